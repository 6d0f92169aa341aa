#include "platform/mm/DesktopSound.h"

#include <pulse/pulseaudio.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <errno.h>

#include "MasterLine.h"

namespace platform::mm {
namespace {

// The master mute is read from the machine's mixer state at most this often:
// a change reaches the ear within a tenth of a second, and the file is not
// read for each block of sound.
constexpr auto kMuteReadInterval = std::chrono::milliseconds(100);

bool ValidFormat(const PcmFormat& format)
{
    return format.rate > 0 && format.channels > 0 && format.channels <= static_cast<int>(PA_CHANNELS_MAX) &&
           (format.bitsPerSample == 8 || format.bitsPerSample == 16);
}

pa_sample_spec SpecOf(const PcmFormat& format)
{
    return {.format = format.bitsPerSample == 8 ? PA_SAMPLE_U8 : PA_SAMPLE_S16LE,
            .rate = static_cast<uint32_t>(format.rate),
            .channels = static_cast<uint8_t>(format.channels)};
}

// The samples of `pcm` times `gain` into `out` (same size).
void Scale(std::span<const BYTE> pcm, int bitsPerSample, double gain, BYTE* out)
{
    if (bitsPerSample == 8) {
        // Unsigned: silence is 128.
        for (size_t i = 0; i < pcm.size(); ++i)
            out[i] = static_cast<BYTE>(std::lrint(128 + (pcm[i] - 128) * gain));
        return;
    }
    for (size_t i = 0; i + 1 < pcm.size(); i += 2) {
        const auto sample = static_cast<int16_t>(pcm[i] | pcm[i + 1] << 8);
        const auto scaled = static_cast<uint16_t>(static_cast<int16_t>(std::lrint(sample * gain)));
        out[i] = static_cast<BYTE>(scaled & 0xFF);
        out[i + 1] = static_cast<BYTE>(scaled >> 8);
    }
}

}  // namespace

// The client library's objects. The loop runs the library's thread; the
// stream is made there once the context is ready and is read by Play under
// the loop's lock.
struct DesktopSound::Connection {
    PcmFormat format;
    pa_sample_spec spec{};
    pa_threaded_mainloop* loop = nullptr;
    pa_context* context = nullptr;
    pa_stream* stream = nullptr;

    // Play's thread only.
    bool masterMuted = false;
    std::chrono::steady_clock::time_point muteReadAt{};

    explicit Connection(const PcmFormat& wanted) : format(wanted), spec(SpecOf(wanted)) {}

    // On the library's thread.
    static void OnContextState(pa_context* context, void* data)
    {
        auto* self = static_cast<Connection*>(data);
        if (pa_context_get_state(context) != PA_CONTEXT_READY || self->stream) return;
        self->stream = pa_stream_new(context, "Television", &self->spec, nullptr);
        if (!self->stream) return;
        const auto latencyBytes = static_cast<uint32_t>(pa_usec_to_bytes(kLatencyMs * PA_USEC_PER_MSEC, &self->spec));
        pa_buffer_attr buffer{.maxlength = UINT32_MAX,
                              .tlength = latencyBytes,
                              .prebuf = UINT32_MAX,
                              .minreq = UINT32_MAX,
                              .fragsize = UINT32_MAX};
        if (pa_stream_connect_playback(self->stream, nullptr, &buffer, PA_STREAM_ADJUST_LATENCY, nullptr, nullptr) <
            0) {
            pa_stream_unref(self->stream);
            self->stream = nullptr;
        }
    }

    bool Start()
    {
        loop = pa_threaded_mainloop_new();
        if (!loop) return false;
        context = pa_context_new(pa_threaded_mainloop_get_api(loop), program_invocation_short_name);
        if (!context) return false;
        pa_context_set_state_callback(context, OnContextState, this);
        // No server of our own is started: a desktop without one stays silent.
        if (pa_context_connect(context, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0) return false;
        return pa_threaded_mainloop_start(loop) == 0;
    }

    ~Connection()
    {
        if (!loop) return;
        pa_threaded_mainloop_stop(loop);
        if (stream) {
            pa_stream_disconnect(stream);
            pa_stream_unref(stream);
        }
        if (context) {
            pa_context_disconnect(context);
            pa_context_unref(context);
        }
        pa_threaded_mainloop_free(loop);
    }

    bool MasterMutedNow()
    {
        const auto now = std::chrono::steady_clock::now();
        if (now - muteReadAt >= kMuteReadInterval) {
            masterMuted = MasterMuted();
            muteReadAt = now;
        }
        return masterMuted;
    }

    // How many bytes the server takes now: 0 while it is not connected.
    size_t Room()
    {
        if (!stream || pa_stream_get_state(stream) != PA_STREAM_READY) return 0;
        const size_t room = pa_stream_writable_size(stream);
        return room == static_cast<size_t>(-1) ? 0 : room;
    }
};

DesktopSound::DesktopSound(const PcmFormat& format)
{
    if (!ValidFormat(format)) return;
    m_connection = std::make_unique<Connection>(format);
    if (!m_connection->Start()) m_connection.reset();
}

DesktopSound::~DesktopSound() = default;

void DesktopSound::Play(std::span<const BYTE> pcm, double gain)
{
    if (!m_connection) return;
    Connection& connection = *m_connection;
    if (connection.MasterMutedNow()) gain = 0;
    const size_t frameBytes = pa_frame_size(&connection.spec);
    pa_threaded_mainloop_lock(connection.loop);
    const size_t room = connection.Room();
    const size_t bytes = std::min(room, pcm.size()) / frameBytes * frameBytes;
    if (bytes > 0) {
        m_scaled.resize(bytes);
        Scale(pcm.first(bytes), connection.format.bitsPerSample, std::clamp(gain, 0.0, 1.0), m_scaled.data());
        pa_stream_write(connection.stream, m_scaled.data(), bytes, nullptr, 0, PA_SEEK_RELATIVE);
    }
    pa_threaded_mainloop_unlock(connection.loop);
}

}  // namespace platform::mm
