// MPEG-1 Layer II encoding as the stand-in sound encoders do it: PCM of any
// shape is brought to the chosen rate and two 16-bit channels first (linear
// interpolation, positions from sample counts), so that as many frames leave
// as the sound lasts. Each batch of frames is stamped from the count of frames
// before it, from the time of the first sound taken.
#pragma once

#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "FilterSupport.h"
#include "platform/dshow/MediaCodecs.h"

namespace platform::outside {

// Whether a type is PCM the stage takes: 8 or 16 bits, one or two channels.
bool IsPcm(const AM_MEDIA_TYPE& type);
// Stereo Layer II at that rate and bit rate.
dshow::MediaType LayerTwoType(DWORD rate, DWORD bitRate);

class LayerTwoStage {
public:
    HRESULT Start(DWORD rate, DWORD bitRate);
    void Stop();
    // The frames the sample completes, as one sample; null when none yet.
    HRESULT Encode(const WAVEFORMATEX& from, IMediaSample* sample, com::Ref<IMediaSample>& out);
    // The end of the sound: its last part frame, filled with silence; null
    // when nothing is left.
    HRESULT Flush(com::Ref<IMediaSample>& out);

private:
    // The frames as one sample, timed from the count of frames before them.
    com::Ref<IMediaSample> Stamped(const std::vector<std::vector<BYTE>>& frames);

    std::mutex m_mutex;
    DWORD m_rate = 0;
    DWORD m_bitRate = 0;
    std::optional<PcmResampler> m_converter;
    std::unique_ptr<dshow::SoundEncoder> m_encoder;
    int64_t m_framesSent = 0;
    std::optional<REFERENCE_TIME> m_firstTime;
};

// A filter that encodes PCM from its "Input" to Layer II on its "Output" at
// the rate and bit rate its subclass chooses when it starts.
class SoundEncoderFilter : public dshow::Filter {
protected:
    SoundEncoderFilter(REFCLSID clsid, std::string className, const dshow::MediaType& outputType);

    virtual DWORD Rate() const = 0;
    virtual DWORD BitRate() const = 0;
    dshow::Pin& Output() const { return *m_output; }

    HRESULT CheckMediaType(const dshow::Pin& pin, const AM_MEDIA_TYPE& type) override;
    HRESULT OnPause() override;
    void OnStop() override;
    HRESULT OnReceive(dshow::Pin& input, IMediaSample* sample) override;
    void OnEndOfStream(dshow::Pin& input) override;

private:
    dshow::Pin* m_output = nullptr;
    LayerTwoStage m_stage;
};

}  // namespace platform::outside
