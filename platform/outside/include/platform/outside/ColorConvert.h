// The "Color Convert" filter, a private filter of the machine's vendor:
// creatable while its module "ColorConvert.ax" is registered. It turns the
// video on "Input" (YUY2, UYVY, RGB24 or RGB32) into RGB32, RGB24 or the
// input's own type on "Output", whichever the downstream filter takes.
//
// Its private control interface is reached by method number: 3 and 4, each
// with one 32-bit value. The filter logs each call ("Control3(v)",
// "Control4(v)"); the values do not change the conversion.
#pragma once

#include "objbase.h"

namespace platform::outside {

// {32EDFAC2-2540-11D6-919F-00A0CCA0F7C6}
DEFINE_GUID(CLSID_ColorConvert, 0x32EDFAC2, 0x2540, 0x11D6, 0x91, 0x9F, 0x00, 0xA0, 0xCC, 0xA0, 0xF7, 0xC6);
// {C9A9614D-FDA4-4D0D-82C6-89154F92A3F8}
DEFINE_GUID(IID_IColorConvertControl, 0xC9A9614D, 0xFDA4, 0x4D0D, 0x82, 0xC6, 0x89, 0x15, 0x4F, 0x92, 0xA3, 0xF8);
inline constexpr char kColorConvertModule[] = "ColorConvert.ax";

}  // namespace platform::outside

struct IColorConvertControl : IUnknown {
    virtual HRESULT Control3(LONG value) = 0;
    virtual HRESULT Control4(LONG value) = 0;
};
COM_INTERFACE_IDENTITY(IColorConvertControl, IUnknown, platform::outside::IID_IColorConvertControl)
