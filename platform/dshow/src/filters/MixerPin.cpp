/*
 * Stores one mixer input's display settings and hands them back on request. Setters check their
 * arguments before they take m_mutex and store, so a refused call leaves the old settings in
 * place, and getters copy out under the same mutex. A group of values such as the four edges of a
 * position is therefore read as one caller set it. The colour controls run from a table that
 * supplies both the constructor's starting values and the setter's limits.
 */
#include "MixerPin.h"

namespace platform::dshow {
namespace {

// The key a mixer starts with: a colour no picture is likely to hold.
constexpr COLORKEY kDefaultKey = {CK_RGB, 0, 0x00100010, 0x00100010};

// One row ties a DDCOLOR flag to the structure member it governs, so the loops below need no
// branch for each control.
struct ColorControl {
    DWORD flag;
    LONG DDCOLORCONTROL::*field;
    LONG lowest;
    LONG highest;
    LONG initial;
};

constexpr ColorControl kColorControls[] = {
    {DDCOLOR_BRIGHTNESS, &DDCOLORCONTROL::lBrightness, 0, 10000, 750},
    {DDCOLOR_CONTRAST, &DDCOLORCONTROL::lContrast, 0, 20000, 10000},
    {DDCOLOR_HUE, &DDCOLORCONTROL::lHue, -180, 180, 0},
    {DDCOLOR_SATURATION, &DDCOLORCONTROL::lSaturation, 0, 20000, 10000},
    {DDCOLOR_SHARPNESS, &DDCOLORCONTROL::lSharpness, 0, 10, 5},
};

// GetOverlaySurfaceColorControls reports these flags: the setter copies values but leaves
// m_colors.dwFlags alone, so a caller that set one control still reads back all five as valid.
constexpr DWORD kAllColorControls =
    DDCOLOR_BRIGHTNESS | DDCOLOR_CONTRAST | DDCOLOR_HUE | DDCOLOR_SATURATION | DDCOLOR_SHARPNESS;

}  // namespace

MixerPin::MixerPin(Filter& owner, std::string name, std::vector<MediaType> types)
    : Implements(owner, PINDIR_INPUT, std::move(name), std::move(types)), m_colorKey(kDefaultKey), m_colors{}
{
    m_colors.dwSize = sizeof(DDCOLORCONTROL);
    m_colors.dwFlags = kAllColorControls;
    for (const ColorControl& control : kColorControls) m_colors.*control.field = control.initial;
}

HRESULT MixerPin::SetRelativePosition(DWORD left, DWORD top, DWORD right, DWORD bottom)
{
    // Since left must be below right and right at most 10000, left needs no upper check of its
    // own; the same holds for top. 0, 0, 10000, 10000 passes, while 5000, 0, 5000, 10000 has no
    // width and is refused.
    if (left >= right || top >= bottom || right > 10000 || bottom > 10000) return E_INVALIDARG;
    std::lock_guard lock(m_mutex);
    m_position[0] = left;
    m_position[1] = top;
    m_position[2] = right;
    m_position[3] = bottom;
    return S_OK;
}

HRESULT MixerPin::GetRelativePosition(DWORD* left, DWORD* top, DWORD* right, DWORD* bottom)
{
    if (!left || !top || !right || !bottom) return E_POINTER;
    std::lock_guard lock(m_mutex);
    *left = m_position[0];
    *top = m_position[1];
    *right = m_position[2];
    *bottom = m_position[3];
    return S_OK;
}

HRESULT MixerPin::SetZOrder(DWORD zOrder)
{
    std::lock_guard lock(m_mutex);
    m_zOrder = zOrder;
    return S_OK;
}

HRESULT MixerPin::GetZOrder(DWORD* zOrder)
{
    if (!zOrder) return E_POINTER;
    std::lock_guard lock(m_mutex);
    *zOrder = m_zOrder;
    return S_OK;
}

HRESULT MixerPin::SetColorKey(COLORKEY* key)
{
    if (!key) return E_POINTER;
    // The comparison is exact, so CK_NOCOLORKEY and a combination of both flags are refused.
    if (key->KeyType != CK_RGB && key->KeyType != CK_INDEX) return E_INVALIDARG;
    if (auto refused = Faults().Check("SetColorKey")) return *refused;
    std::lock_guard lock(m_mutex);
    m_colorKey = *key;
    return S_OK;
}

HRESULT MixerPin::GetColorKey(COLORKEY* key, DWORD* color)
{
    // Either output may be null, but not both.
    if (!key && !color) return E_POINTER;
    std::lock_guard lock(m_mutex);
    if (key) *key = m_colorKey;
    // The plain colour is the low end of the key's range, also for a CK_INDEX key, whose palette
    // index comes back through key alone.
    if (color) *color = m_colorKey.LowColorValue;
    return S_OK;
}

// With a null key both arguments are null, so the other overload answers E_POINTER.
HRESULT MixerPin::GetColorKey(COLORKEY* key) { return GetColorKey(key, nullptr); }

// Returns the constant, whatever SetColorKey has stored, and so needs no lock.
HRESULT MixerPin::GetDefaultColorKey(COLORKEY* key)
{
    if (!key) return E_POINTER;
    *key = kDefaultKey;
    return S_OK;
}

HRESULT MixerPin::SetBlendingParameter(DWORD parameter)
{
    if (parameter > 255) return E_INVALIDARG;
    std::lock_guard lock(m_mutex);
    m_blending = parameter;
    return S_OK;
}

HRESULT MixerPin::GetBlendingParameter(DWORD* parameter)
{
    if (!parameter) return E_POINTER;
    std::lock_guard lock(m_mutex);
    *parameter = m_blending;
    return S_OK;
}

HRESULT MixerPin::SetAspectRatioMode(AM_ASPECT_RATIO_MODE mode)
{
    if (mode < AM_ARMODE_STRETCHED || mode > AM_ARMODE_STRETCHED_AS_PRIMARY) return E_INVALIDARG;
    std::lock_guard lock(m_mutex);
    m_aspectMode = mode;
    return S_OK;
}

HRESULT MixerPin::GetAspectRatioMode(AM_ASPECT_RATIO_MODE* mode)
{
    if (!mode) return E_POINTER;
    std::lock_guard lock(m_mutex);
    *mode = m_aspectMode;
    return S_OK;
}

HRESULT MixerPin::SetStreamTransparent(BOOL transparent)
{
    std::lock_guard lock(m_mutex);
    // Any nonzero value is stored as TRUE: 5 reads back as 1.
    m_transparent = transparent ? TRUE : FALSE;
    return S_OK;
}

HRESULT MixerPin::GetStreamTransparent(BOOL* transparent)
{
    if (!transparent) return E_POINTER;
    std::lock_guard lock(m_mutex);
    *transparent = m_transparent;
    return S_OK;
}

HRESULT MixerPin::SetOverlaySurfaceColorControls(LPDDCOLORCONTROL controls)
{
    if (!controls) return E_POINTER;
    if (controls->dwSize != sizeof(DDCOLORCONTROL)) return E_INVALIDARG;
    // All flagged values are checked before the second loop stores one. With brightness 800 and
    // hue 200 both flagged, the hue fails and the brightness stays as it was.
    for (const ColorControl& control : kColorControls) {
        // A control without its flag is neither checked nor stored, so its field may hold
        // anything.
        if (!(controls->dwFlags & control.flag)) continue;
        LONG value = controls->*control.field;
        if (value < control.lowest || value > control.highest) return E_INVALIDARG;
    }
    if (auto refused = Faults().Check("SetOverlaySurfaceColorControls")) return *refused;
    std::lock_guard lock(m_mutex);
    for (const ColorControl& control : kColorControls) {
        if (controls->dwFlags & control.flag) m_colors.*control.field = controls->*control.field;
    }
    return S_OK;
}

// Overwrites the caller's whole structure, dwSize and dwFlags included, without reading either
// first.
HRESULT MixerPin::GetOverlaySurfaceColorControls(LPDDCOLORCONTROL controls)
{
    if (!controls) return E_POINTER;
    if (auto refused = Faults().Check("GetOverlaySurfaceColorControls")) return *refused;
    std::lock_guard lock(m_mutex);
    *controls = m_colors;
    return S_OK;
}

HRESULT MixerPin::GetPalette(DWORD*, struct tagPALETTEENTRY**) { return E_NOTIMPL; }
HRESULT MixerPin::SetPalette(DWORD, struct tagPALETTEENTRY*) { return E_NOTIMPL; }
HRESULT MixerPin::GetWindowHandle(HWND*) { return E_NOTIMPL; }
HRESULT MixerPin::GetClipList(RECT*, RECT*, struct _RGNDATA**) { return E_NOTIMPL; }
HRESULT MixerPin::GetVideoPosition(RECT*, RECT*) { return E_NOTIMPL; }
HRESULT MixerPin::Advise(IOverlayNotify*, DWORD) { return E_NOTIMPL; }
HRESULT MixerPin::Unadvise() { return E_NOTIMPL; }

}  // namespace platform::dshow
