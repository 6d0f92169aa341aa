// A simulated DV camcorder's deck: what kind of device it reports itself as,
// its transport mode and the tape position under the head, which moves with
// the machine's clock: 25 frames a second while playing or recording, ten
// times that forwards or backwards while winding (never before the tape's
// start), still otherwise.
#pragma once

#include <cstdint>
#include <mutex>

namespace platform::hardware {

class DvDeck {
public:
    enum class Kind { Recorder, Camera, Unknown };
    enum class Mode { Stop, Play, Pause, FastForward, Rewind, Record, RecordPause };
    static constexpr int kFramesPerSecond = 25;

    Kind DeviceKind() const;
    void SetDeviceKind(Kind kind);
    Mode TransportMode() const;
    void SetTransportMode(Mode mode);
    // The position in frames from the tape's start.
    int64_t Frame() const;
    void SetFrame(int64_t frame);
    // The position as packed BCD hours, minutes, seconds, frames (high byte first).
    uint32_t Timecode() const;
    // Frames per frame of the clock: 1 playing, 10 or -10 winding, 0 still.
    double Rate() const;

private:
    int64_t FrameNow(uint64_t now) const;

    mutable std::mutex m_mutex;
    Kind m_kind = Kind::Recorder;
    Mode m_mode = Mode::Stop;
    int64_t m_frame = 0;
    uint64_t m_since = 0;  // the clock's tick when m_frame was taken
};

}  // namespace platform::hardware
