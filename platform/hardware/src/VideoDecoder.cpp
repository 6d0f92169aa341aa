#include "platform/hardware/VideoDecoder.h"

#include <utility>

namespace platform::hardware {

VideoDecoder::VideoDecoder(std::shared_ptr<const Reception> reception) : m_reception(std::move(reception)) {}

BYTE VideoDecoder::OnRead(BYTE reg)
{
    if (reg != kStatusRegister) return RegisterChip::OnRead(reg);
    std::optional<Signal> signal = m_reception ? m_reception->Hear() : std::nullopt;
    if (!signal || !signal->pictureLocked) return kNoSignal;
    return IsSixtyHertz(signal->station.standard) ? kSixtyHertz : 0;
}

}  // namespace platform::hardware
