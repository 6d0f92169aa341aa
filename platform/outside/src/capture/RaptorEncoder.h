// The hardware encoder filter that the Raptor card's driver installs beside
// its capture filter: listed among the encoders as "Conexant Raptor Encoder",
// it keeps what each property of its own set was last given and answers a
// Get with it.
#pragma once

#include <string>

#include "platform/dshow/Devices.h"

namespace platform::outside {

dshow::Device RaptorEncoderDevice(std::string path);

}  // namespace platform::outside
