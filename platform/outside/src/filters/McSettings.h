// The settings records of the vendor's MPEG encoders, as the stand-ins keep
// and read them.
// - Sound (36 bytes): 32-bit words of channel mode, layer, sample rate and
//   bit-rate index (the Layer II table: 11 is 224 kbit/s).
// - Video (880 bytes): stream type at 0, the 625-line flag at 4, average and
//   peak bit rate as doubles at 64 and 72, the picture size at 408 and 412,
//   bits 1-4 of the byte at 812 the encoder's bits value, and the average bit
//   rate again at 821 (unaligned). The rest is kept as it is given.
// A record is copied in and out whole, exactly its own size.
#pragma once

#include <functional>
#include <mutex>

#include "platform/dshow.h"
#include "platform/dshow/MediaCodecs.h"
#include "platform/outside/MainConceptFilters.h"

namespace platform::outside {

// 48 kHz for MPEG-2 and DVD, 44.1 kHz for the others.
DWORD McSampleRateOf(LONG streamType);
HRESULT FillMcAudioDefaults(LONG streamType, void* record);
// The sample rate and bit rate in bit/s a sound record asks for (the stream
// type's rate and 224 kbit/s where it says nothing usable).
void McAudioShape(const MCAudioSettingsRecord& record, LONG streamType, DWORD& rate, DWORD& bitRate);

// The video record behind IMCVideoSettings (indexes 12, 13 and 14; the
// others are logged).
class McVideoSettings {
public:
    McVideoSettings();
    void Serve(dshow::Filter& filter);
    // Called after index 13 made a record current.
    void OnChange(std::function<void()> handler) { m_onChange = std::move(handler); }
    // What the current record asks the encoder for.
    dshow::VideoSettings Settings() const;

    static HRESULT FillDefaults(LONG streamType, LONG pal, BYTE* record);

private:
    mutable std::mutex m_mutex;
    MCVideoSettingsRecord m_record{};
    std::function<void()> m_onChange;
};

}  // namespace platform::outside
