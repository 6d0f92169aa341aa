// The vendor's MPEG audio encoder: PCM in, MPEG-1 Layer II out at 224
// kbit/s, 44.1 kHz for the MPEG-1, VCD and SVCD stream types and 48 kHz for
// MPEG-2 and DVD. It sends as many frames as the sound it took lasts, each a
// valid frame header followed by an empty allocation, which decoders play as
// silence; the encoding of the sound itself drops in at EncodeFrame.
#include <atomic>
#include <mutex>

#include "FilterSupport.h"
#include "McParameters.h"
#include "uuids.h"

namespace platform::outside {
namespace {

constexpr DWORD kBitRate = 224000;
constexpr int64_t kSamplesPerFrame = 1152;
constexpr BYTE kBitRateIndex224 = 11;

DWORD SampleRateOf(LONG streamType)
{
    return streamType == MC_STREAM_MPEG2 || streamType == MC_STREAM_DVD ? 48000 : 44100;
}

BYTE SampleRateIndex(DWORD rate) { return rate == 44100 ? 0 : rate == 48000 ? 1 : 2; }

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
           format->nBlockAlign > 0 && format->nSamplesPerSec > 0;
}

// Layer II frames at one rate; the padding slot keeps the byte rate exact
// where the frame length is not a whole number of bytes.
class LayerTwoFramer {
public:
    explicit LayerTwoFramer(DWORD rate) : m_rate(rate) {}

    void EncodeFrame(std::vector<BYTE>& out)
    {
        m_remainder += 144 * kBitRate % m_rate;
        bool padded = m_remainder >= m_rate;
        if (padded) m_remainder -= m_rate;
        size_t length = 144 * kBitRate / m_rate + (padded ? 1 : 0);
        size_t begin = out.size();
        out.resize(begin + length, 0);
        out[begin] = 0xFF;
        out[begin + 1] = 0xFD;  // MPEG-1, Layer II, no CRC
        out[begin + 2] = static_cast<BYTE>(kBitRateIndex224 << 4 | SampleRateIndex(m_rate) << 2 | (padded ? 2 : 0));
        out[begin + 3] = 0x04;  // stereo, original
    }

private:
    DWORD m_rate;
    DWORD m_remainder = 0;
};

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
        m_framer.emplace(SampleRateOf(m_streamType));
        m_inputFrames = 0;
        m_framesSent = 0;
        return S_OK;
    }

    HRESULT OnReceive(dshow::Pin& input, IMediaSample* sample) override
    {
        dshow::MediaType type = input.ConnectionType();
        const WAVEFORMATEX* format = type.FormatAs<WAVEFORMATEX>();
        if (!format) return VFW_E_NOT_CONNECTED;
        std::vector<BYTE> frames;
        {
            std::lock_guard lock(m_mutex);
            if (!m_framer) return VFW_E_WRONG_STATE;
            m_inputFrames += static_cast<int64_t>(dshow::PayloadOf(sample).size() / format->nBlockAlign);
            int64_t due = m_inputFrames * SampleRateOf(m_streamType) / format->nSamplesPerSec / kSamplesPerFrame;
            for (; m_framesSent < due; ++m_framesSent) m_framer->EncodeFrame(frames);
        }
        if (frames.empty()) return S_OK;
        return m_output->Deliver(SampleLike(sample, frames).Get());
    }

private:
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
    std::optional<LayerTwoFramer> m_framer;
    int64_t m_inputFrames = 0;
    int64_t m_framesSent = 0;
};

com::ClassRegistrar s_audioEncoderClass{{.clsid = CLSID_MCAudioEncoder,
                                         .name = "MainConcept Demo MPEG Audio Encoder",
                                         .origin = com::ClassOrigin::Vendor,
                                         .moduleFile = "mceampeg.ax",
                                         .create = com::CreateInstance<McAudioEncoder>}};

}  // namespace
}  // namespace platform::outside
