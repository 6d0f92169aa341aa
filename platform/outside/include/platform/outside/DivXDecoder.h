// The DivX video decoder, an outside vendor's filter: creatable while its
// module "divxdec.ax" is registered on the machine.
#pragma once

#include "guiddef.h"

namespace platform::outside {

// {78766964-0000-0010-8000-00AA00389B71}
DEFINE_GUID(CLSID_DivXDecoder, 0x78766964, 0x0000, 0x0010, 0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71);
inline constexpr char kDivXDecoderModule[] = "divxdec.ax";

}  // namespace platform::outside
