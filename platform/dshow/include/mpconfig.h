// The mixer pin settings of the overlay mixer and the mixing renderer:
// position, colour key, aspect ratio and the overlay colour controls.
#pragma once

#include "ddraw.h"
#include "strmif.h"

typedef enum _AM_ASPECT_RATIO_MODE : int {
    AM_ARMODE_STRETCHED = 0,
    AM_ARMODE_LETTER_BOX = 1,
    AM_ARMODE_CROP = 2,
    AM_ARMODE_STRETCHED_AS_PRIMARY = 3,
} AM_ASPECT_RATIO_MODE;

DEFINE_GUID(IID_IMixerPinConfig, 0x593CDDE1, 0x0759, 0x11D1, 0x9E, 0x69, 0x00, 0xC0, 0x4F, 0xD7, 0xC1, 0x5B);
DEFINE_GUID(IID_IMixerPinConfig2, 0xEBF47182, 0x8764, 0x11D1, 0x9E, 0x69, 0x00, 0xC0, 0x4F, 0xD7, 0xC1, 0x5B);

struct IMixerPinConfig : IUnknown {
    virtual HRESULT SetRelativePosition(DWORD left, DWORD top, DWORD right, DWORD bottom) = 0;
    virtual HRESULT GetRelativePosition(DWORD* left, DWORD* top, DWORD* right, DWORD* bottom) = 0;
    virtual HRESULT SetZOrder(DWORD zOrder) = 0;
    virtual HRESULT GetZOrder(DWORD* zOrder) = 0;
    virtual HRESULT SetColorKey(COLORKEY* key) = 0;
    virtual HRESULT GetColorKey(COLORKEY* key, DWORD* color) = 0;
    virtual HRESULT SetBlendingParameter(DWORD parameter) = 0;
    virtual HRESULT GetBlendingParameter(DWORD* parameter) = 0;
    virtual HRESULT SetAspectRatioMode(AM_ASPECT_RATIO_MODE mode) = 0;
    virtual HRESULT GetAspectRatioMode(AM_ASPECT_RATIO_MODE* mode) = 0;
    virtual HRESULT SetStreamTransparent(BOOL transparent) = 0;
    virtual HRESULT GetStreamTransparent(BOOL* transparent) = 0;
};
COM_INTERFACE_IDENTITY(IMixerPinConfig, IUnknown, IID_IMixerPinConfig)

struct IMixerPinConfig2 : IMixerPinConfig {
    virtual HRESULT SetOverlaySurfaceColorControls(LPDDCOLORCONTROL controls) = 0;
    virtual HRESULT GetOverlaySurfaceColorControls(LPDDCOLORCONTROL controls) = 0;
};
COM_INTERFACE_IDENTITY(IMixerPinConfig2, IMixerPinConfig, IID_IMixerPinConfig2)
