/*
 * Reads and sets the colour controls of a video mixer through the IMixerPinConfig2 interface of
 * one of its input pins. InitMixer finds the pin and creates a single DDCOLORCONTROL record, which
 * the get and set calls share. A table indexed by control type tells them which flag and which
 * field of that record to use.
 */
#include "MixerWrapper.h"

#include <iterator>

namespace {

struct ColorControl {
    DWORD flag;
    // A pointer to member, which lets one get and one set routine serve all the controls.
    LONG DDCOLORCONTROL::*field;
    int min;
    int max;
    int def;
};

// By control type.
constexpr ColorControl kColorControls[] = {
    {DDCOLOR_BRIGHTNESS, &DDCOLORCONTROL::lBrightness, 0, 10000, 750},
    {DDCOLOR_CONTRAST, &DDCOLORCONTROL::lContrast, 0, 20000, 10000},
    {DDCOLOR_HUE, &DDCOLORCONTROL::lHue, -180, 180, 0},
    {DDCOLOR_SATURATION, &DDCOLORCONTROL::lSaturation, 0, 20000, 10000},
    {DDCOLOR_SHARPNESS, &DDCOLORCONTROL::lSharpness, 0, 10, 5},
};

// Types run from 0 to 4 in table order: 2 is hue, while -1 and 5 give null.
const ColorControl* ControlOfType(int type)
{
    if (type < 0 || type >= static_cast<int>(std::size(kColorControls))) return nullptr;
    return &kColorControls[type];
}

}  // namespace

CMixerWrapper::~CMixerWrapper()
{
    m_pColorControl.reset();
    if (m_pMixerPinConfig) m_pMixerPinConfig->Release();
    m_pMixerPinConfig = nullptr;
}

BOOL CMixerWrapper::InitMixer(const char* inputPin)
{
    if (m_pMixerPinConfig) m_pMixerPinConfig->Release();
    m_pMixerPinConfig = nullptr;
    m_pColorControl.reset();
    if (!CFilterWrapper::Init()) return 0;
    CPinInfo* pin = FindPin(inputPin);
    // A missing pin, or one without the interface, still counts as success; the colour calls then
    // give 0.
    if (!pin) return 1;
    if (SUCCEEDED(pin->m_pPin->QueryInterface(IID_IMixerPinConfig2, reinterpret_cast<void**>(&m_pMixerPinConfig))) &&
        m_pMixerPinConfig) {
        m_pColorControl = std::make_unique<DDCOLORCONTROL>();
        // DirectDraw structures carry their own size, which must be set before use.
        m_pColorControl->dwSize = sizeof(DDCOLORCONTROL);
    }
    return 1;
}

BOOL CMixerWrapper::SetColorControl(int type, int value)
{
    const ColorControl* control = ControlOfType(type);
    if (!m_pMixerPinConfig || !m_pColorControl || !control) return 0;
    // The flag marks the one field that counts in this call, so values left in the others from
    // earlier calls are not applied.
    m_pColorControl->dwFlags = control->flag;
    (*m_pColorControl).*control->field = value;
    return SUCCEEDED(m_pMixerPinConfig->SetOverlaySurfaceColorControls(m_pColorControl.get()));
}

BOOL CMixerWrapper::GetColorControl(int type, int* value)
{
    const ColorControl* control = ControlOfType(type);
    // The record exists only while the interface is held, so this test covers both.
    if (!m_pColorControl || !control) return 0;
    m_pColorControl->dwFlags = control->flag;
    if (FAILED(m_pMixerPinConfig->GetOverlaySurfaceColorControls(m_pColorControl.get()))) return 0;
    *value = (*m_pColorControl).*control->field;
    return 1;
}

// The limits come from the table and not from the mixer, and a null output is skipped.
BOOL CMixerWrapper::GetColorControlRange(int type, int* min, int* max, int* def)
{
    const ColorControl* control = ControlOfType(type);
    if (!m_pMixerPinConfig || !m_pColorControl || !control) return 0;
    if (min) *min = control->min;
    if (max) *max = control->max;
    if (def) *def = control->def;
    return 1;
}
