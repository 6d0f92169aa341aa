// The G.729 audio encoder: PCM in on "Input", G.729 out on "Output", one
// 10-byte frame for every 10 ms of sound taken (8 kbit/s). The frames are
// empty; the coding itself drops in at EncodeFrame. The bit rate of the
// settings interface is kept and read back.
#include <atomic>
#include <mutex>

#include "FilterSupport.h"
#include "platform/outside/G729Encoder.h"
#include "uuids.h"

namespace platform::outside {
namespace {

constexpr WORD kFormatTag = 0x0083;  // G.729 Annex A
constexpr size_t kFrameBytes = 10;
constexpr int64_t kFramesPerSecond = 100;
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
        bool pcm = format && format->wFormatTag == WAVE_FORMAT_PCM && format->nBlockAlign > 0 && format->nSamplesPerSec > 0;
        return IsEqualGUID(type.majortype, MEDIATYPE_Audio) && pcm ? S_OK : VFW_E_TYPE_NOT_ACCEPTED;
    }

    HRESULT OnPause() override
    {
        std::lock_guard lock(m_mutex);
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
            m_inputFrames += static_cast<int64_t>(dshow::PayloadOf(sample).size() / format->nBlockAlign);
            int64_t due = m_inputFrames * kFramesPerSecond / format->nSamplesPerSec;
            for (; m_framesSent < due; ++m_framesSent) EncodeFrame(frames);
        }
        if (frames.empty()) return S_OK;
        return m_output->Deliver(SampleLike(sample, frames).Get());
    }

private:
    static void EncodeFrame(std::vector<BYTE>& out) { out.resize(out.size() + kFrameBytes, 0); }

    dshow::Pin* m_output = nullptr;
    std::atomic<int> m_bitRate{kDefaultBitRate};
    std::mutex m_mutex;
    int64_t m_inputFrames = 0;
    int64_t m_framesSent = 0;
};

com::ClassRegistrar s_g729Class{
    {.clsid = CLSID_G729AudioEncoder, .name = "G729 Audio Enc", .create = com::CreateInstance<G729EncoderFilter>}};

}  // namespace
}  // namespace platform::outside
