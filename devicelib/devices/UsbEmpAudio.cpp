#include "UsbEmpAudio.h"

#include "InterfaceCall.h"
#include "PinInfo.h"

CUsbEmpAudioDevice::~CUsbEmpAudioDevice() { ReleaseInterface(m_pControl); }

BOOL CUsbEmpAudioDevice::Init()
{
    ReleaseInterface(m_pControl);
    if (!CFilterWrapper::Init()) return 0;
    if (FAILED(CoCreateInstance(CLSID_EmpAudioControl, nullptr, CLSCTX_INPROC_SERVER, IID_IEmpAudioControl,
                                reinterpret_cast<void**>(&m_pControl))))
        m_pControl = nullptr;
    return EnableControl(1);
}

int CUsbEmpAudioDevice::EnableControl(int value)
{
    return CallSucceeded(m_pControl, &IEmpAudioControl::Enable, value);
}

int CUsbEmpAudioDevice::EnableInput(CPinInfo* pin, int enable)
{
    PIN_DIRECTION direction = PINDIR_OUTPUT;
    if (!pin || !pin->QueryDirection(&direction) || direction != PINDIR_INPUT) return 0;
    IAMAudioInputMixer* mixer = nullptr;
    if (FAILED(pin->m_pPin->QueryInterface(IID_IAMAudioInputMixer, reinterpret_cast<void**>(&mixer))) || !mixer)
        return 0;
    const HRESULT result = mixer->put_Enable(enable);
    mixer->Release();
    return result == S_OK ? 1 : 0;
}

int CUsbEmpAudioDevice::EnableInputByName(const char* pinName, int enable)
{
    return EnableInput(FindPin(pinName), enable);
}

int CUsbEmpAudioDevice::EnableInputByIndex(int index, int enable)
{
    int inputs = 0;
    for (CPinInfo* pin = m_pPins; pin; pin = pin->m_pNext) {
        PIN_DIRECTION direction = PINDIR_OUTPUT;
        if (!pin->QueryDirection(&direction)) return 0;
        if (direction != PINDIR_INPUT) continue;
        if (inputs++ == index) return EnableInput(pin, enable);
    }
    return 0;
}

// Ranked before the audio capture wrapper that takes every other device of
// the category.
FILTER_CARD(CUsbEmpAudioDevice, 114, CLSID_AudioInputDeviceCategory, "USB EMP Audio Device");
