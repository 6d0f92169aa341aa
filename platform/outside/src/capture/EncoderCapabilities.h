// What the box's encoder can do, as its driver describes it: one board,
// the three stream kinds, the picture sizes of each TV family with the bit
// rates the chip sustains at that size, one frame rate per family, and the
// pairs the hardware cannot combine. The capability block the driver hands
// out and the formats its pins offer are both made from this description.
#pragma once

#include <span>

#include "platform/outside/EncoderControl.h"
#include "strmif.h"

namespace platform::outside {

inline constexpr char kBoxBoardName[] = "WIS GO7007SB";

struct BoxResolution {
    const char* name;
    DWORD family;
    INT width;
    INT height;
    INT minBitrate;
    INT maxBitrate;
};
std::span<const BoxResolution> BoxResolutions();

// 100-ns units per picture of a family (PAL 25, NTSC 30000/1001 a second).
REFERENCE_TIME FrameTimeOf(DWORD family);

void FillCapabilities(CapabilityBlock& block);
// The board record with the standard family its decoder runs at, and the
// configuration the encoder starts with at that family's full size.
void FillCurrentConfig(CurrentEncoderConfig& config, DWORD family);

}  // namespace platform::outside
