// The G.729 audio encoder: PCM in on "Input", G.729 Annex A out on
// "Output", one 10-byte frame for every 10 ms of sound taken (8 kbit/s),
// coded by Debian's G.729 library. Sound of any PCM shape is brought to the
// codec's 8 kHz mono first. The bit rate of the settings interface is kept
// and read back; the codec has one rate.
extern "C" {
#include <bcg729/encoder.h>
}

#include <atomic>
#include <memory>
#include <mutex>
#include <optional>

#include "FilterSupport.h"
#include "platform/outside/G729Encoder.h"
#include "uuids.h"

namespace platform::outside {
namespace {

constexpr WORD kFormatTag = 0x0083;  // G.729 Annex A
constexpr size_t kFrameBytes = 10;
constexpr int64_t kFramesPerSecond = 100;
constexpr DWORD kCodecRate = 8000;
constexpr size_t kFrameSamples = kCodecRate / kFramesPerSecond;

struct EncoderClose {
    void operator()(bcg729EncoderChannelContextStruct* encoder) const { closeBcg729EncoderChannel(encoder); }
};
using EncoderPtr = std::unique_ptr<bcg729EncoderChannelContextStruct, EncoderClose>;
constexpr int kDefaultBitRate = 8000;

// The wave-format subtype of the tag: {00000083-0000-0010-8000-00AA00389B71}.
DEFINE_GUID(kG729Subtype, 0x00000083, 0x0000, 0x0010, 0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71);

dshow::MediaType G729Type()
{
    WAVEFORMATEX format{};
    format.wFormatTag = kFormatTag;
    format.nChannels = 1;
    format.nSamplesPerSec = 8000;
    format.nAvgBytesPerSec = kFrameBytes * kFramesPerSecond;
    format.nBlockAlign = kFrameBytes;
    return dshow::MediaType::WithFormat(MEDIATYPE_Audio, kG729Subtype, FORMAT_WaveFormatEx, format);
}

class G729EncoderFilter final : public dshow::Filter {
public:
    G729EncoderFilter() : Filter(CLSID_G729AudioEncoder, "G729 Audio Enc")
    {
        AddInput("Input");
        m_output = &AddOutput("Output", {G729Type()});
        dshow::ScriptedInterface& settings =
            Script<IG729EncoderSettings>(IID_IG729EncoderSettings, "IG729EncoderSettings");
        settings.LogArguments(com::SlotOf(&IG729EncoderSettings::SetBitRate), 1);
        settings.Script(com::SlotOf(&IG729EncoderSettings::GetBitRate), [this](const dshow::SlotCall& call) {
            auto* rate = call.Argument<int*>(0);
            if (!rate) return E_POINTER;
            *rate = m_bitRate;
            return S_OK;
        });
        settings.Script(com::SlotOf(&IG729EncoderSettings::SetBitRate), [this](const dshow::SlotCall& call) {
            int rate = call.Argument<int>(0);
            if (rate <= 0) return E_INVALIDARG;
            m_bitRate = rate;
            return S_OK;
        });
    }

protected:
    HRESULT CheckMediaType(const dshow::Pin& pin, const AM_MEDIA_TYPE& type) override
    {
        if (pin.Direction() != PINDIR_INPUT) return Filter::CheckMediaType(pin, type);
        const WAVEFORMATEX* format = WaveFormatOf(type);
        bool pcm = format && format->wFormatTag == WAVE_FORMAT_PCM && format->nSamplesPerSec > 0 &&
                   (format->nChannels == 1 || format->nChannels == 2) &&
                   (format->wBitsPerSample == 8 || format->wBitsPerSample == 16) &&
                   format->nBlockAlign == format->nChannels * format->wBitsPerSample / 8;
        return IsEqualGUID(type.majortype, MEDIATYPE_Audio) && pcm ? S_OK : VFW_E_TYPE_NOT_ACCEPTED;
    }

    HRESULT OnPause() override
    {
        std::lock_guard lock(m_mutex);
        m_resampler.reset();
        m_pending.clear();
        m_encoder.reset(initBcg729EncoderChannel(0));
        return m_encoder ? S_OK : E_OUTOFMEMORY;
    }

    HRESULT OnReceive(dshow::Pin& input, IMediaSample* sample) override
    {
        dshow::MediaType type = input.ConnectionType();
        const WAVEFORMATEX* format = type.FormatAs<WAVEFORMATEX>();
        if (!format) return VFW_E_NOT_CONNECTED;
        std::vector<BYTE> frames;
        {
            std::lock_guard lock(m_mutex);
            if (!m_encoder) return VFW_E_WRONG_STATE;
            if (!m_resampler) m_resampler.emplace(*format, kCodecRate, 1);
            m_resampler->Convert(dshow::PayloadOf(sample), m_pending);
            size_t used = 0;
            for (; m_pending.size() - used >= kFrameSamples; used += kFrameSamples) {
                BYTE frame[kFrameBytes] = {};
                uint8_t length = 0;
                bcg729Encoder(m_encoder.get(), m_pending.data() + used, frame, &length);
                frames.insert(frames.end(), frame, frame + kFrameBytes);
            }
            m_pending.erase(m_pending.begin(), m_pending.begin() + static_cast<ptrdiff_t>(used));
        }
        if (frames.empty()) return S_OK;
        return m_output->Deliver(SampleLike(sample, frames).Get());
    }

private:
    dshow::Pin* m_output = nullptr;
    std::atomic<int> m_bitRate{kDefaultBitRate};
    std::mutex m_mutex;
    EncoderPtr m_encoder;
    std::optional<PcmResampler> m_resampler;
    std::vector<int16_t> m_pending;
};

com::ClassRegistrar s_g729Class{
    {.clsid = CLSID_G729AudioEncoder, .name = "G729 Audio Enc", .create = com::CreateInstance<G729EncoderFilter>}};

}  // namespace
}  // namespace platform::outside
