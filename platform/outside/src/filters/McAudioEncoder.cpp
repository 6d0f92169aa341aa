// The vendor's MPEG audio encoder: PCM in, MPEG-1 Layer II out at 224
// kbit/s in stereo, 44.1 kHz for the MPEG-1, VCD and SVCD stream types and
// 48 kHz for MPEG-2 and DVD. Sound of any PCM shape is brought to that rate
// and to two 16-bit channels first (linear interpolation, positions from
// sample counts), so that as many frames leave as the sound lasts. Each batch
// of frames is stamped from the count of frames before it, from the time of
// the first sound taken.
#include <atomic>
#include <optional>
#include <mutex>

#include "platform/dshow/MediaCodecs.h"

#include "FilterSupport.h"
#include "McParameters.h"
#include "uuids.h"

namespace platform::outside {
namespace {

constexpr DWORD kBitRate = 224000;
constexpr int64_t kSamplesPerFrame = 1152;
DWORD SampleRateOf(LONG streamType)
{
    return streamType == MC_STREAM_MPEG2 || streamType == MC_STREAM_DVD ? 48000 : 44100;
}

dshow::MediaType LayerTwoType(DWORD rate)
{
    MPEG1WAVEFORMAT format{};
    format.wfx.wFormatTag = WAVE_FORMAT_MPEG;
    format.wfx.nChannels = 2;
    format.wfx.nSamplesPerSec = rate;
    format.wfx.nAvgBytesPerSec = kBitRate / 8;
    format.wfx.nBlockAlign = static_cast<WORD>(144 * kBitRate / rate);
    format.wfx.cbSize = sizeof(MPEG1WAVEFORMAT) - sizeof(WAVEFORMATEX);
    format.fwHeadLayer = ACM_MPEG_LAYER2;
    format.dwHeadBitrate = kBitRate;
    format.fwHeadMode = ACM_MPEG_STEREO;
    format.wHeadEmphasis = 1;
    format.fwHeadFlags = ACM_MPEG_ID_MPEG1;
    return dshow::MediaType::WithFormat(MEDIATYPE_Audio, MEDIASUBTYPE_MPEG1AudioPayload, FORMAT_WaveFormatEx, format);
}

bool IsPcm(const AM_MEDIA_TYPE& type)
{
    const WAVEFORMATEX* format = WaveFormatOf(type);
    return IsEqualGUID(type.majortype, MEDIATYPE_Audio) && format && format->wFormatTag == WAVE_FORMAT_PCM &&
           format->nSamplesPerSec > 0 && (format->nChannels == 1 || format->nChannels == 2) &&
           (format->wBitsPerSample == 8 || format->wBitsPerSample == 16) &&
           format->nBlockAlign == format->nChannels * format->wBitsPerSample / 8;
}

class McAudioEncoder final : public dshow::Filter {
public:
    McAudioEncoder() : Filter(CLSID_MCAudioEncoder, "MainConcept Demo MPEG Audio Encoder")
    {
        AddInput("Input");
        m_output = &AddOutput("Output", {LayerTwoType(SampleRateOf(m_streamType))});
        ServeSettings();
        m_parameters.Serve<IMCAudioParams>(*this, IID_IMCAudioParams, "IMCAudioParams");
    }

protected:
    HRESULT CheckMediaType(const dshow::Pin& pin, const AM_MEDIA_TYPE& type) override
    {
        if (pin.Direction() == PINDIR_INPUT) return IsPcm(type) ? S_OK : VFW_E_TYPE_NOT_ACCEPTED;
        return Filter::CheckMediaType(pin, type);
    }

    HRESULT OnPause() override
    {
        std::lock_guard lock(m_mutex);
        m_converter.reset();
        m_encoder = dshow::SoundEncoder::Open(dshow::SoundCodec::Mp2, static_cast<int>(SampleRateOf(m_streamType)), 2,
                                              static_cast<int>(kBitRate));
        m_framesSent = 0;
        m_firstTime.reset();
        return m_encoder ? S_OK : E_FAIL;
    }

    HRESULT OnReceive(dshow::Pin& input, IMediaSample* sample) override
    {
        dshow::MediaType type = input.ConnectionType();
        const WAVEFORMATEX* format = type.FormatAs<WAVEFORMATEX>();
        if (!format) return VFW_E_NOT_CONNECTED;
        com::Ref<IMediaSample> out;
        {
            std::lock_guard lock(m_mutex);
            if (!m_encoder) return VFW_E_WRONG_STATE;
            DWORD rate = SampleRateOf(m_streamType);
            if (!m_converter) m_converter.emplace(*format, rate, 2);
            if (!m_firstTime) {
                REFERENCE_TIME sampleStart = 0, sampleStop = 0;
                m_firstTime = sample->GetTime(&sampleStart, &sampleStop) == S_OK ? sampleStart : 0;
            }
            std::vector<int16_t> pcm;
            m_converter->Convert(dshow::PayloadOf(sample), pcm);
            std::vector<std::vector<BYTE>> frames;
            if (HRESULT result = m_encoder->Encode(pcm, frames); FAILED(result)) return result;
            out = Stamped(frames);
        }
        return out ? m_output->Deliver(out.Get()) : S_OK;
    }

    // The sound's last part frame goes out, filled with silence, before the end.
    void OnEndOfStream(dshow::Pin& input) override
    {
        com::Ref<IMediaSample> out;
        {
            std::lock_guard lock(m_mutex);
            std::vector<std::vector<BYTE>> frames;
            if (m_encoder && m_firstTime && SUCCEEDED(m_encoder->Flush(frames))) out = Stamped(frames);
        }
        if (out) m_output->Deliver(out.Get());
        Filter::OnEndOfStream(input);
    }

private:
    // One sample of the frames, timed from the count of frames before them; null for none.
    com::Ref<IMediaSample> Stamped(const std::vector<std::vector<BYTE>>& frames)
    {
        if (frames.empty()) return {};
        const int64_t rate = SampleRateOf(m_streamType);
        REFERENCE_TIME start = *m_firstTime + m_framesSent * kSamplesPerFrame * 10'000'000 / rate;
        m_framesSent += static_cast<int64_t>(frames.size());
        std::vector<BYTE> bytes;
        for (const auto& frame : frames) bytes.insert(bytes.end(), frame.begin(), frame.end());
        REFERENCE_TIME stop = start + static_cast<REFERENCE_TIME>(bytes.size()) * 8 * 10'000'000 / kBitRate;
        return dshow::NewSample(bytes, start, stop);
    }

    void ServeSettings()
    {
        dshow::ScriptedInterface& settings = Script<IMCAudioSettings>(IID_IMCAudioSettings, "IMCAudioSettings");
        for (size_t slot = com::SlotOf(&IMCAudioSettings::Setting3); slot <= com::SlotOf(&IMCAudioSettings::Setting11);
             ++slot) {
            settings.LogArguments(slot, 1);
        }
        settings.LogArguments(com::SlotOf(&IMCAudioSettings::Setting13), 2);
        settings.LogArguments(com::SlotOf(&IMCAudioSettings::SetStreamType), 1);
        settings.Script(com::SlotOf(&IMCAudioSettings::SetStreamType), [this](const dshow::SlotCall& call) {
            LONG type = call.Argument<LONG>(0);
            if (type < MC_STREAM_MPEG1 || type > MC_STREAM_DVD) return E_INVALIDARG;
            m_streamType = type;
            m_output->SetTypes({LayerTwoType(SampleRateOf(type))});
            return S_OK;
        });
    }

    dshow::Pin* m_output = nullptr;
    McParameters m_parameters;
    std::atomic<LONG> m_streamType{MC_STREAM_MPEG2};
    std::mutex m_mutex;
    std::optional<PcmResampler> m_converter;
    std::unique_ptr<dshow::SoundEncoder> m_encoder;
    std::optional<REFERENCE_TIME> m_firstTime;
    int64_t m_framesSent = 0;
};

com::ClassRegistrar s_audioEncoderClass{{.clsid = CLSID_MCAudioEncoder,
                                         .name = "MainConcept Demo MPEG Audio Encoder",
                                         .origin = com::ClassOrigin::Vendor,
                                         .moduleFile = "mceampeg.ax",
                                         .create = com::CreateInstance<McAudioEncoder>}};

}  // namespace
}  // namespace platform::outside
