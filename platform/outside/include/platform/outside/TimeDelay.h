// The "Time Delay" filter, a private filter of the machine's vendor:
// creatable while its module "TimeDelay.ax" is registered. It passes what
// arrives on "Input" to "Output" in the input's type.
#pragma once

#include "guiddef.h"

namespace platform::outside {

// {0410FD12-9320-48B2-9EC5-0FB976127A4B}
DEFINE_GUID(CLSID_TimeDelay, 0x0410FD12, 0x9320, 0x48B2, 0x9E, 0xC5, 0x0F, 0xB9, 0x76, 0x12, 0x7A, 0x4B);
inline constexpr char kTimeDelayModule[] = "TimeDelay.ax";

}  // namespace platform::outside
