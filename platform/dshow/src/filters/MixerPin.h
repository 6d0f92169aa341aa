// The input pin of the mixers (the overlay mixer's "Input0", the mixing
// renderer's "VMRInput0"): the overlay's colour key, aspect-ratio mode,
// position and colour controls, through IMixerPinConfig2 and IOverlay.
//
// Colour controls hold the ranges of the overlay hardware: brightness
// 0..10000, contrast and saturation 0..20000, hue -180..180, sharpness 0..10.
// A call that names a value outside its range is refused with E_INVALIDARG
// and changes nothing; reading fills every control and flags all five.
#pragma once

#include <mutex>
#include <string>

#include "mpconfig.h"
#include "platform/dshow/Filter.h"

namespace platform::dshow {

class MixerPin final : public Implements<Pin, IMixerPinConfig2, IOverlay> {
public:
    MixerPin(Filter& owner, std::string name, std::vector<MediaType> types);

    // IMixerPinConfig
    HRESULT SetRelativePosition(DWORD left, DWORD top, DWORD right, DWORD bottom) override;
    HRESULT GetRelativePosition(DWORD* left, DWORD* top, DWORD* right, DWORD* bottom) override;
    HRESULT SetZOrder(DWORD zOrder) override;
    HRESULT GetZOrder(DWORD* zOrder) override;
    HRESULT SetColorKey(COLORKEY* key) override;
    HRESULT GetColorKey(COLORKEY* key, DWORD* color) override;
    HRESULT SetBlendingParameter(DWORD parameter) override;
    HRESULT GetBlendingParameter(DWORD* parameter) override;
    HRESULT SetAspectRatioMode(AM_ASPECT_RATIO_MODE mode) override;
    HRESULT GetAspectRatioMode(AM_ASPECT_RATIO_MODE* mode) override;
    HRESULT SetStreamTransparent(BOOL transparent) override;
    HRESULT GetStreamTransparent(BOOL* transparent) override;
    // IMixerPinConfig2
    HRESULT SetOverlaySurfaceColorControls(LPDDCOLORCONTROL controls) override;
    HRESULT GetOverlaySurfaceColorControls(LPDDCOLORCONTROL controls) override;
    // IOverlay: the colour key is the one IMixerPinConfig sets.
    HRESULT GetPalette(DWORD* colors, struct tagPALETTEENTRY** palette) override;
    HRESULT SetPalette(DWORD colors, struct tagPALETTEENTRY* palette) override;
    HRESULT GetDefaultColorKey(COLORKEY* key) override;
    HRESULT GetColorKey(COLORKEY* key) override;
    HRESULT GetWindowHandle(HWND* window) override;
    HRESULT GetClipList(RECT* source, RECT* destination, struct _RGNDATA** region) override;
    HRESULT GetVideoPosition(RECT* source, RECT* destination) override;
    HRESULT Advise(IOverlayNotify* notify, DWORD interests) override;
    HRESULT Unadvise() override;

private:
    std::mutex m_mutex;
    DWORD m_position[4] = {0, 0, 10000, 10000};
    DWORD m_zOrder = 0;
    COLORKEY m_colorKey;
    DWORD m_blending = 255;
    AM_ASPECT_RATIO_MODE m_aspectMode = AM_ARMODE_STRETCHED;
    BOOL m_transparent = FALSE;
    DDCOLORCONTROL m_colors;
};

}  // namespace platform::dshow
