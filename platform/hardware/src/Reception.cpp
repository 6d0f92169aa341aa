#include "platform/hardware/Reception.h"

#include <cmath>
#include <utility>

namespace platform::hardware {

AfcOffset ClassifyOffset(double offsetKHz, double stepKHz)
{
    const double half = stepKHz / 2.0;
    if (offsetKHz >= -half && offsetKHz < half) return AfcOffset::Centred;
    if (offsetKHz > 0.0) return offsetKHz <= kNearOffsetKHz ? AfcOffset::UpNear : AfcOffset::UpFar;
    return offsetKHz >= -kNearOffsetKHz ? AfcOffset::DownNear : AfcOffset::DownFar;
}

Reception::Reception(std::shared_ptr<const Air> air) : m_air(std::move(air)) {}

void Reception::Tune(const Tuning& tuning)
{
    std::lock_guard lock(m_lock);
    m_tuning = tuning;
}

std::optional<Tuning> Reception::Current() const
{
    std::lock_guard lock(m_lock);
    return m_tuning;
}

std::optional<Signal> Reception::Hear() const
{
    std::optional<Tuning> tuning = Current();
    if (!tuning || !tuning->receivable || !m_air) return std::nullopt;
    std::optional<Station> station = m_air->Nearest(tuning->frequencyKHz, tuning->radio);
    if (!station) return std::nullopt;
    const double offset = station->frequencyKHz - tuning->frequencyKHz;
    const double capture = tuning->radio ? kRadioCaptureKHz : kTelevisionCaptureKHz;
    if (std::fabs(offset) > capture) return std::nullopt;
    Signal signal;
    signal.station = std::move(*station);
    signal.offsetKHz = offset;
    signal.afc = ClassifyOffset(offset, tuning->stepKHz);
    signal.pictureLocked = !tuning->radio && std::fabs(offset) <= kNearOffsetKHz;
    return signal;
}

}  // namespace platform::hardware
