// The system's "IMA ADPCM" audio compressor, listed among the audio
// compressors: 16-bit PCM in, IMA ADPCM out as wave files carry it (blocks
// of nBlockAlign bytes, each starting with its predictor state, and
// wSamplesPerBlock in the format's extra bytes), at the input's rate and
// channels. Each batch of blocks is stamped from the count of blocks before
// it, from the time of the first sound taken.
#include <mutex>
#include <optional>

#include "mmreg.h"
#include "platform/dshow/Devices.h"
#include "platform/dshow/MediaCodecs.h"
#include "platform/dshow/filters/TransformFilter.h"
#include "uuids.h"

namespace platform::dshow {
namespace {

// {5B4D3B0E-2F61-4E6B-8E0C-4A1D7E93C511}: the compressor's class as the device lists it.
DEFINE_GUID(CLSID_ImaAdpcmCompressor, 0x5B4D3B0E, 0x2F61, 0x4E6B, 0x8E, 0x0C, 0x4A, 0x1D, 0x7E, 0x93, 0xC5, 0x11);

struct ImaAdpcmFormat {
    WAVEFORMATEX wfx;
    WORD wSamplesPerBlock;
};
static_assert(sizeof(ImaAdpcmFormat) == 20);

const WAVEFORMATEX* Pcm16Of(const MediaType& type)
{
    const auto* format = IsEqualGUID(type.FormatType(), FORMAT_WaveFormatEx) ? type.FormatAs<WAVEFORMATEX>() : nullptr;
    if (!format || format->wFormatTag != WAVE_FORMAT_PCM || format->wBitsPerSample != 16 || format->nChannels < 1 ||
        format->nChannels > 2 || format->nSamplesPerSec == 0) {
        return nullptr;
    }
    return format;
}

std::unique_ptr<SoundEncoder> OpenEncoder(const WAVEFORMATEX& pcm)
{
    return SoundEncoder::Open(SoundCodec::ImaAdpcm, static_cast<int>(pcm.nSamplesPerSec), pcm.nChannels, 0);
}

class ImaAdpcmCompressor final : public TransformFilter {
public:
    ImaAdpcmCompressor() : TransformFilter(CLSID_ImaAdpcmCompressor, "IMA ADPCM")
    {
        Pin& input = AddInput("Input", {MediaType(MEDIATYPE_Audio, MEDIASUBTYPE_PCM, FORMAT_WaveFormatEx)});
        UsePins(input, AddOutput("Output"));
    }

protected:
    std::vector<MediaType> OutputTypesFor(const MediaType& input) override
    {
        const WAVEFORMATEX* pcm = Pcm16Of(input);
        std::unique_ptr<SoundEncoder> encoder = pcm ? OpenEncoder(*pcm) : nullptr;
        if (!encoder) return {};
        ImaAdpcmFormat format{};
        format.wfx.wFormatTag = WAVE_FORMAT_IMA_ADPCM;
        format.wfx.nChannels = pcm->nChannels;
        format.wfx.nSamplesPerSec = pcm->nSamplesPerSec;
        format.wfx.nBlockAlign = static_cast<WORD>(encoder->BlockBytes());
        format.wfx.wBitsPerSample = 4;
        format.wfx.cbSize = sizeof format - sizeof format.wfx;
        format.wSamplesPerBlock = static_cast<WORD>(encoder->FrameSamples());
        format.wfx.nAvgBytesPerSec = static_cast<DWORD>(int64_t{pcm->nSamplesPerSec} * format.wfx.nBlockAlign /
                                                        format.wSamplesPerBlock);
        GUID subtype = MEDIASUBTYPE_PCM;
        subtype.Data1 = WAVE_FORMAT_IMA_ADPCM;
        MediaType type = MediaType::WithFormat(MEDIATYPE_Audio, subtype, FORMAT_WaveFormatEx, format);
        type.sampleSize = format.wfx.nBlockAlign;
        return {type};
    }

    HRESULT OnPause() override
    {
        std::lock_guard lock(m_mutex);
        const WAVEFORMATEX* pcm = nullptr;
        MediaType input = InputPin().ConnectionType();
        if (InputPin().IsConnected()) pcm = Pcm16Of(input);
        m_encoder = pcm ? OpenEncoder(*pcm) : nullptr;
        m_rate = pcm ? pcm->nSamplesPerSec : 0;
        m_blocks = 0;
        m_first.reset();
        return m_encoder || !InputPin().IsConnected() ? S_OK : VFW_E_TYPE_NOT_ACCEPTED;
    }

    HRESULT OnReceive(Pin&, IMediaSample* sample) override
    {
        com::Ref<IMediaSample> out;
        {
            std::lock_guard lock(m_mutex);
            if (!m_encoder) return VFW_E_WRONG_STATE;
            if (!m_first) {
                REFERENCE_TIME sampleStart = 0, sampleStop = 0;
                m_first = sample->GetTime(&sampleStart, &sampleStop) == S_OK ? sampleStart : 0;
            }
            std::span<const BYTE> payload = PayloadOf(sample);
            std::span<const int16_t> pcm(reinterpret_cast<const int16_t*>(payload.data()), payload.size() / 2);
            std::vector<std::vector<BYTE>> blocks;
            if (HRESULT result = m_encoder->Encode(pcm, blocks); FAILED(result)) return result;
            out = Stamped(blocks);
        }
        return out ? OutputPin().Deliver(out.Get()) : S_OK;
    }

    // The sound's last part block goes out, filled with silence, before the end.
    void OnEndOfStream(Pin& input) override
    {
        com::Ref<IMediaSample> out;
        {
            std::lock_guard lock(m_mutex);
            std::vector<std::vector<BYTE>> blocks;
            if (m_encoder && m_first && SUCCEEDED(m_encoder->Flush(blocks))) out = Stamped(blocks);
        }
        if (out) OutputPin().Deliver(out.Get());
        TransformFilter::OnEndOfStream(input);
    }

private:
    // One sample of the blocks, timed from the count of blocks before them; null for none.
    com::Ref<IMediaSample> Stamped(const std::vector<std::vector<BYTE>>& blocks)
    {
        if (blocks.empty()) return {};
        REFERENCE_TIME start = *m_first + m_blocks * m_encoder->FrameSamples() * 10'000'000 / m_rate;
        m_blocks += static_cast<int64_t>(blocks.size());
        REFERENCE_TIME stop = *m_first + m_blocks * m_encoder->FrameSamples() * 10'000'000 / m_rate;
        std::vector<BYTE> bytes;
        for (const auto& block : blocks) bytes.insert(bytes.end(), block.begin(), block.end());
        return NewSample(bytes, start, stop);
    }

    std::mutex m_mutex;
    std::unique_ptr<SoundEncoder> m_encoder;
    DWORD m_rate = 0;
    int64_t m_blocks = 0;
    std::optional<REFERENCE_TIME> m_first;
};

const com::ClassRegistrar s_imaAdpcmClass{{.clsid = CLSID_ImaAdpcmCompressor,
                                           .name = "IMA ADPCM",
                                           .create = com::CreateInstance<ImaAdpcmCompressor>}};
const DevicePlug s_imaAdpcmDevice(
    {.category = CLSID_AudioCompressorCategory, .friendlyName = "IMA ADPCM", .clsid = CLSID_ImaAdpcmCompressor});

}  // namespace
}  // namespace platform::dshow
