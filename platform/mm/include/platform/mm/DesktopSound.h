// The machine's loudspeaker: PCM played on the desktop's sound server
// (PulseAudio's client library; PipeWire desktops serve it too), behind the
// master line of the machine's mixer, so that its mute silences it.
//
// Opening returns at once: the connection is made on the client library's
// own thread. Until it is ready, and for good when there is no sound server
// (or it refuses us), Play plays nothing and returns, as on a machine without
// a sound card. Play never waits for the server either: what the server has
// no room for is dropped, which keeps the sound at most kLatencyMs behind.
// PULSE_SERVER chooses the server as for every client of the library.
#pragma once

#include <windows.h>

#include <memory>
#include <span>
#include <vector>

namespace platform::mm {

struct PcmFormat {
    int rate = 0;
    int channels = 0;
    int bitsPerSample = 0;  // 8 (unsigned) or 16 (signed, little-endian)
};

class DesktopSound {
public:
    static constexpr int kLatencyMs = 100;

    // Plays nothing when the format is not one of PcmFormat's.
    explicit DesktopSound(const PcmFormat& format);
    ~DesktopSound();
    DesktopSound(const DesktopSound&) = delete;
    DesktopSound& operator=(const DesktopSound&) = delete;

    // Plays whole frames of `pcm` at `gain` (0 silent, 1 as they are) unless
    // the master line is muted. Called by one thread at a time.
    void Play(std::span<const BYTE> pcm, double gain);

private:
    struct Connection;
    std::unique_ptr<Connection> m_connection;
    std::vector<BYTE> m_scaled;
};

}  // namespace platform::mm
