// What a board's tuner receives: the frequency its synthesiser was last
// programmed to, and the station of the air within capture range of it. The
// synthesiser sets the tuning; the IF demodulator, the video decoder and the
// video source read the signal.
#pragma once

#include <memory>
#include <mutex>
#include <optional>

#include "platform/hardware/Air.h"
#include "platform/hardware/TunerModules.h"

namespace platform::hardware {

// A station this far from the tuned frequency still pulls the AFC; farther
// ones are not heard at all.
inline constexpr double kTelevisionCaptureKHz = 1000.0;
inline constexpr double kRadioCaptureKHz = 150.0;
// Up to this offset the AFC says "near" and a video decoder holds the picture.
inline constexpr double kNearOffsetKHz = 187.5;

struct Tuning {
    bool radio = false;
    double frequencyKHz = 0.0;
    // The synthesiser's step: every station has exactly one step-wide slot
    // around it that the AFC reports as centred.
    double stepKHz = kTelevisionStepKHz;
    // False when the band switch does not cover the frequency: the front end
    // then hears nothing.
    bool receivable = true;
};

struct Signal {
    Station station;
    double offsetKHz = 0.0;  // station minus tuned frequency
    AfcOffset afc = AfcOffset::Centred;
    bool pictureLocked = false;  // a video decoder would lock (television only)
};

// Where a station `offsetKHz` above the tuned frequency lies for the AFC.
AfcOffset ClassifyOffset(double offsetKHz, double stepKHz);

class Reception {
public:
    explicit Reception(std::shared_ptr<const Air> air);

    void Tune(const Tuning& tuning);
    // Nullopt until the synthesiser has been programmed.
    std::optional<Tuning> Current() const;
    // The station within capture range of the tuned frequency, if any.
    std::optional<Signal> Hear() const;

private:
    std::shared_ptr<const Air> m_air;
    mutable std::mutex m_lock;
    std::optional<Tuning> m_tuning;
};

}  // namespace platform::hardware
