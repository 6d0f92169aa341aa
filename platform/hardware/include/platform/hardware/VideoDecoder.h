// The analog video decoder of a board. Its status register 0x1F tells
// whether it holds a picture (bit 6 set: no signal) and whether the picture
// has 525 lines (bit 5); the other registers keep what is written (input
// selection, picture controls).
#pragma once

#include <memory>

#include "platform/hardware/Reception.h"
#include "platform/hardware/RegisterChip.h"

namespace platform::hardware {

class VideoDecoder : public RegisterChip {
public:
    static constexpr BYTE kStatusRegister = 0x1F;
    static constexpr BYTE kNoSignal = 0x40;
    static constexpr BYTE kSixtyHertz = 0x20;

    // Without a reception (a board without a tuner) there is never a picture.
    explicit VideoDecoder(std::shared_ptr<const Reception> reception);

protected:
    BYTE OnRead(BYTE reg) override;

private:
    const std::shared_ptr<const Reception> m_reception;
};

}  // namespace platform::hardware
