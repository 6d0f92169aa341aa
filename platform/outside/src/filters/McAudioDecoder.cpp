// The vendor's MPEG audio decoder: MPEG audio in ("Audio In"), 16-bit stereo
// PCM out ("Audio Out") at the rate of the input format. It finds the frames
// of the stream (which may arrive cut anywhere) by their headers and decodes
// each layer II frame; a damaged frame is dropped and decoding goes on with
// the next whole one. Mono sound plays on both channels.
#include <mutex>

#include "FilterSupport.h"
#include "platform/dshow/MediaCodecs.h"
#include "platform/outside/MainConceptFilters.h"
#include "uuids.h"

namespace platform::outside {
namespace {

constexpr DWORD kDefaultRate = 48000;
constexpr WORD kChannels = 2;

struct FrameShape {
    size_t length;
    size_t samples;
};

// Bit rates in kbit/s by version (MPEG-1, else MPEG-2 and 2.5), layer (I, II, III) and index.
constexpr int kBitRates[2][3][15] = {
    {{0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448},
     {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384},
     {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320}},
    {{0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256},
     {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160},
     {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160}}};
constexpr int kSampleRates[3] = {44100, 48000, 32000};

// The frame that a header starting at `header` announces; nullopt when the
// bytes are no frame header (or a free-format one, which is not supported).
std::optional<FrameShape> ReadFrameHeader(const BYTE* header)
{
    if (header[0] != 0xFF || (header[1] & 0xE0) != 0xE0) return std::nullopt;
    int version = (header[1] >> 3) & 3;  // 3 MPEG-1, 2 MPEG-2, 0 MPEG-2.5
    int layer = 4 - ((header[1] >> 1) & 3);
    int bitRateIndex = header[2] >> 4;
    int rateIndex = (header[2] >> 2) & 3;
    if (version == 1 || layer == 4 || bitRateIndex == 0 || bitRateIndex == 15 || rateIndex == 3) return std::nullopt;
    bool mpeg1 = version == 3;
    int64_t bitRate = kBitRates[mpeg1 ? 0 : 1][layer - 1][bitRateIndex] * 1000;
    int64_t rate = kSampleRates[rateIndex] >> (mpeg1 ? 0 : version == 2 ? 1 : 2);
    size_t padding = (header[2] >> 1) & 1;
    if (layer == 1) return FrameShape{static_cast<size_t>((12 * bitRate / rate + padding) * 4), 384};
    if (layer == 3 && !mpeg1) return FrameShape{static_cast<size_t>(72 * bitRate / rate + padding), 576};
    return FrameShape{static_cast<size_t>(144 * bitRate / rate + padding), 1152};
}

class McAudioDecoder final : public dshow::Filter {
public:
    McAudioDecoder() : Filter(CLSID_MCAudioDecoder, "MainConcept Demo MPEG Audio Decoder")
    {
        AddInput("Audio In");
        m_output = &AddOutput("Audio Out", {PcmType(kDefaultRate, 16, kChannels)});
    }

protected:
    HRESULT CheckMediaType(const dshow::Pin& pin, const AM_MEDIA_TYPE& type) override
    {
        if (pin.Direction() != PINDIR_INPUT) return Filter::CheckMediaType(pin, type);
        bool mpegAudio = IsEqualGUID(type.subtype, MEDIASUBTYPE_MPEG2_AUDIO) ||
                         IsEqualGUID(type.subtype, MEDIASUBTYPE_MPEG1AudioPayload) ||
                         IsEqualGUID(type.subtype, MEDIASUBTYPE_MPEG1Audio) ||
                         IsEqualGUID(type.subtype, MEDIASUBTYPE_MPEG1Packet);
        return IsEqualGUID(type.majortype, MEDIATYPE_Audio) && mpegAudio ? S_OK : VFW_E_TYPE_NOT_ACCEPTED;
    }

    void OnConnected(dshow::Pin& pin) override
    {
        if (pin.Direction() != PINDIR_INPUT) return;
        dshow::MediaType type = pin.ConnectionType();
        const WAVEFORMATEX* format = WaveFormatOf(type);
        m_output->SetTypes({PcmType(format && format->nSamplesPerSec ? format->nSamplesPerSec : kDefaultRate, 16,
                                    kChannels)});
    }

    HRESULT OnPause() override
    {
        std::lock_guard lock(m_mutex);
        m_pending.clear();
        m_decoder = dshow::SoundDecoder::Open(dshow::SoundCodec::Mp2);
        return m_decoder ? S_OK : E_FAIL;
    }

    HRESULT OnReceive(dshow::Pin&, IMediaSample* sample) override
    {
        std::vector<int16_t> pcm;
        {
            std::lock_guard lock(m_mutex);
            if (!m_decoder) return VFW_E_WRONG_STATE;
            std::span<const BYTE> payload = dshow::PayloadOf(sample);
            m_pending.insert(m_pending.end(), payload.begin(), payload.end());
            size_t position = 0;
            while (m_pending.size() - position >= 4) {
                std::optional<FrameShape> frame = ReadFrameHeader(&m_pending[position]);
                if (!frame) {
                    ++position;  // not in step with the frames: look further
                    continue;
                }
                if (m_pending.size() - position < frame->length) break;
                DecodeFrame(std::span<const BYTE>(m_pending).subspan(position, frame->length), pcm);
                position += frame->length;
            }
            m_pending.erase(m_pending.begin(), m_pending.begin() + static_cast<ptrdiff_t>(position));
        }
        if (pcm.empty()) return S_OK;
        const auto* bytes = reinterpret_cast<const BYTE*>(pcm.data());
        return m_output->Deliver(SampleLike(sample, {bytes, pcm.size() * sizeof(int16_t)}).Get());
    }

private:
    void DecodeFrame(std::span<const BYTE> frame, std::vector<int16_t>& pcm)
    {
        m_decoder->Decode(frame, [&](std::span<const int16_t> decoded, int, int channels) {
            for (size_t i = 0; i < decoded.size(); i += static_cast<size_t>(channels)) {
                pcm.push_back(decoded[i]);
                pcm.push_back(decoded[i + (channels > 1 ? 1 : 0)]);
            }
        });
    }

    dshow::Pin* m_output = nullptr;
    std::mutex m_mutex;
    std::vector<BYTE> m_pending;
    std::unique_ptr<dshow::SoundDecoder> m_decoder;
};

com::ClassRegistrar s_audioDecoderClass{{.clsid = CLSID_MCAudioDecoder,
                                         .name = "MainConcept Demo MPEG Audio Decoder",
                                         .origin = com::ClassOrigin::Vendor,
                                         .moduleFile = "mcdsmpeg.ax",
                                         .create = com::CreateInstance<McAudioDecoder>}};

}  // namespace
}  // namespace platform::outside
