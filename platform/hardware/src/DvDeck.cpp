#include "platform/hardware/DvDeck.h"

#include <algorithm>

#include "platform/clock.h"

namespace platform::hardware {
namespace {

double RateOf(DvDeck::Mode mode)
{
    switch (mode) {
    case DvDeck::Mode::Play:
    case DvDeck::Mode::Record: return 1;
    case DvDeck::Mode::FastForward: return 10;
    case DvDeck::Mode::Rewind: return -10;
    default: return 0;
    }
}

uint32_t Bcd(int64_t value) { return static_cast<uint32_t>(value / 10 * 16 + value % 10); }

}  // namespace

DvDeck::Kind DvDeck::DeviceKind() const
{
    std::lock_guard lock(m_mutex);
    return m_kind;
}

void DvDeck::SetDeviceKind(Kind kind)
{
    std::lock_guard lock(m_mutex);
    m_kind = kind;
}

DvDeck::Mode DvDeck::TransportMode() const
{
    std::lock_guard lock(m_mutex);
    return m_mode;
}

int64_t DvDeck::FrameNow(uint64_t now) const
{
    auto moved = static_cast<int64_t>(RateOf(m_mode) * static_cast<double>(now - m_since) * kFramesPerSecond / 1000);
    return std::max<int64_t>(0, m_frame + moved);
}

void DvDeck::SetTransportMode(Mode mode)
{
    std::lock_guard lock(m_mutex);
    uint64_t now = TickMs();
    m_frame = FrameNow(now);
    m_since = now;
    m_mode = mode;
}

int64_t DvDeck::Frame() const
{
    std::lock_guard lock(m_mutex);
    return FrameNow(TickMs());
}

void DvDeck::SetFrame(int64_t frame)
{
    std::lock_guard lock(m_mutex);
    m_frame = std::max<int64_t>(0, frame);
    m_since = TickMs();
}

uint32_t DvDeck::Timecode() const
{
    int64_t frame = Frame();
    int64_t seconds = frame / kFramesPerSecond;
    int64_t hours = seconds / 3600 % 100;
    return Bcd(hours) << 24 | Bcd(seconds / 60 % 60) << 16 | Bcd(seconds % 60) << 8 | Bcd(frame % kFramesPerSecond);
}

double DvDeck::Rate() const
{
    std::lock_guard lock(m_mutex);
    return RateOf(m_mode);
}

}  // namespace platform::hardware
