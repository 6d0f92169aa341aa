/*
 * Encodes PCM into Layer II frames and sends them out with times of their own. The filter opens
 * the stage's encoder in OnPause, passes each sample through Encode in OnReceive and flushes the
 * remainder in OnEndOfStream, which must come before OnStop discards the encoder. Inside the
 * stage, sound goes through the resampler, then the encoder, then Stamped, all under one mutex.
 */
#include "SoundEncodingStage.h"

#include "platform/dshow/MediaCodecs.h"
#include "uuids.h"

namespace platform::outside {
namespace {

constexpr int64_t kSamplesPerFrame = 1152;

}  // namespace

bool IsPcm(const AM_MEDIA_TYPE& type)
{
    const WAVEFORMATEX* format = WaveFormatOf(type);
    // The block size must agree with the other fields, 4 bytes for two channels of 16 bits; a zero
    // rate is refused as well.
    return IsEqualGUID(type.majortype, MEDIATYPE_Audio) && format && format->wFormatTag == WAVE_FORMAT_PCM &&
           format->nSamplesPerSec > 0 && (format->nChannels == 1 || format->nChannels == 2) &&
           (format->wBitsPerSample == 8 || format->wBitsPerSample == 16) &&
           format->nBlockAlign == format->nChannels * format->wBitsPerSample / 8;
}

dshow::MediaType LayerTwoType(DWORD rate, DWORD bitRate)
{
    MPEG1WAVEFORMAT format{};
    format.wfx.wFormatTag = WAVE_FORMAT_MPEG;
    format.wfx.nChannels = 2;
    format.wfx.nSamplesPerSec = rate;
    format.wfx.nAvgBytesPerSec = bitRate / 8;
    // The bytes of a frame, 1152 samples over 8 bits: 192000 bit/s at 48000 Hz gives 576. The
    // division drops any fraction, and the rate must not be zero.
    format.wfx.nBlockAlign = static_cast<WORD>(144 * bitRate / rate);
    format.wfx.cbSize = sizeof(MPEG1WAVEFORMAT) - sizeof(WAVEFORMATEX);
    format.fwHeadLayer = ACM_MPEG_LAYER2;
    format.dwHeadBitrate = bitRate;
    format.fwHeadMode = ACM_MPEG_STEREO;
    format.wHeadEmphasis = 1;
    format.fwHeadFlags = ACM_MPEG_ID_MPEG1;
    return dshow::MediaType::WithFormat(MEDIATYPE_Audio, MEDIASUBTYPE_MPEG1AudioPayload, FORMAT_WaveFormatEx, format);
}

HRESULT LayerTwoStage::Start(DWORD rate, DWORD bitRate)
{
    std::lock_guard lock(m_mutex);
    m_rate = rate;
    m_bitRate = bitRate;
    // Encode builds the converter from the format of the first sample after Start, so a changed
    // input format takes effect only with a new Start.
    m_converter.reset();
    m_encoder = dshow::SoundEncoder::Open(dshow::SoundCodec::Mp2, static_cast<int>(rate), 2, static_cast<int>(bitRate));
    m_framesSent = 0;
    m_firstTime.reset();
    return m_encoder ? S_OK : E_FAIL;
}

void LayerTwoStage::Stop()
{
    std::lock_guard lock(m_mutex);
    m_encoder.reset();
    m_converter.reset();
}

HRESULT LayerTwoStage::Encode(const WAVEFORMATEX& from, IMediaSample* sample, com::Ref<IMediaSample>& out)
{
    std::lock_guard lock(m_mutex);
    if (!m_encoder) return VFW_E_WRONG_STATE;
    if (!m_converter) m_converter.emplace(from, m_rate, 2);
    // Only the first sample's time counts, even if it completes no frame; later ones are ignored,
    // so gaps in the input times do not show in the output.
    if (!m_firstTime) {
        REFERENCE_TIME sampleStart = 0, sampleStop = 0;
        m_firstTime = sample->GetTime(&sampleStart, &sampleStop) == S_OK ? sampleStart : 0;
    }
    std::vector<int16_t> pcm;
    m_converter->Convert(dshow::PayloadOf(sample), pcm);
    std::vector<std::vector<BYTE>> frames;
    if (HRESULT result = m_encoder->Encode(pcm, frames); FAILED(result)) return result;
    out = Stamped(frames);
    return S_OK;
}

HRESULT LayerTwoStage::Flush(com::Ref<IMediaSample>& out)
{
    std::lock_guard lock(m_mutex);
    // Stopped, or no sound taken yet: success, with out left as it was.
    if (!m_encoder || !m_firstTime) return S_OK;
    std::vector<std::vector<BYTE>> frames;
    if (HRESULT result = m_encoder->Flush(frames); FAILED(result)) return result;
    out = Stamped(frames);
    return S_OK;
}

com::Ref<IMediaSample> LayerTwoStage::Stamped(const std::vector<std::vector<BYTE>>& frames)
{
    if (frames.empty()) return {};
    // Needs m_firstTime set and the lock held. Working from the total count keeps rounding from
    // adding up: after 10 frames at 48000 Hz the start lies 2400000, or 240 ms, past the first
    // time.
    REFERENCE_TIME start = *m_firstTime + m_framesSent * kSamplesPerFrame * 10'000'000 / m_rate;
    m_framesSent += static_cast<int64_t>(frames.size());
    std::vector<BYTE> bytes;
    for (const auto& frame : frames) bytes.insert(bytes.end(), frame.begin(), frame.end());
    REFERENCE_TIME stop = start + static_cast<REFERENCE_TIME>(bytes.size()) * 8 * 10'000'000 / m_bitRate;
    return dshow::NewSample(bytes, start, stop);
}

SoundEncoderFilter::SoundEncoderFilter(REFCLSID clsid, std::string className, const dshow::MediaType& outputType)
    : Filter(clsid, std::move(className))
{
    AddInput("Input");
    m_output = &AddOutput("Output", {outputType});
}

HRESULT SoundEncoderFilter::CheckMediaType(const dshow::Pin& pin, const AM_MEDIA_TYPE& type)
{
    if (pin.Direction() == PINDIR_INPUT) return IsPcm(type) ? S_OK : VFW_E_TYPE_NOT_ACCEPTED;
    return Filter::CheckMediaType(pin, type);
}

HRESULT SoundEncoderFilter::OnPause() { return m_stage.Start(Rate(), BitRate()); }

void SoundEncoderFilter::OnStop() { m_stage.Stop(); }

HRESULT SoundEncoderFilter::OnReceive(dshow::Pin& input, IMediaSample* sample)
{
    dshow::MediaType type = input.ConnectionType();
    const WAVEFORMATEX* format = type.FormatAs<WAVEFORMATEX>();
    if (!format) return VFW_E_NOT_CONNECTED;
    com::Ref<IMediaSample> frames;
    // No frame yet is not an error: Encode's success goes back to the caller and nothing is
    // delivered.
    if (HRESULT result = m_stage.Encode(*format, sample, frames); FAILED(result) || !frames) return result;
    return m_output->Deliver(frames.Get());
}

// The sound's last part frame goes out before the end.
void SoundEncoderFilter::OnEndOfStream(dshow::Pin& input)
{
    com::Ref<IMediaSample> last;
    if (SUCCEEDED(m_stage.Flush(last)) && last) m_output->Deliver(last.Get());
    Filter::OnEndOfStream(input);
}

}  // namespace platform::outside
