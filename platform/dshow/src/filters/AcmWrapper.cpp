// The stock ACM wrapper, as far as PCM goes: its output pin offers the
// input's format and the common PCM formats, serves IAMStreamConfig to
// choose one before it connects, and the filter converts the sound it
// passes into that format (channels, sample size and rate; the rate by
// taking the nearest earlier sample).
#include <algorithm>
#include <cstring>
#include <mutex>
#include <optional>

#include "mmreg.h"
#include "platform/dshow/Filter.h"
#include "uuids.h"

namespace platform::dshow {
namespace {

// Returns null unless the block is tagged as a wave format and is long enough to hold one. The
// result points into the type's own block and is valid only as long as that is.
const WAVEFORMATEX* WaveFormatOf(const AM_MEDIA_TYPE& type)
{
    if (!IsEqualGUID(type.formattype, FORMAT_WaveFormatEx) || type.cbFormat < sizeof(WAVEFORMATEX) || !type.pbFormat) {
        return nullptr;
    }
    return reinterpret_cast<const WAVEFORMATEX*>(type.pbFormat);
}

// Admits just what PcmConverter can read and write: one or two channels of 8 or 16 bits. The rate
// must be above zero because the converter divides by it.
bool IsPlainPcm(const AM_MEDIA_TYPE& type)
{
    const WAVEFORMATEX* format = WaveFormatOf(type);
    return IsEqualGUID(type.majortype, MEDIATYPE_Audio) && IsEqualGUID(type.subtype, MEDIASUBTYPE_PCM) && format &&
           format->wFormatTag == WAVE_FORMAT_PCM && (format->nChannels == 1 || format->nChannels == 2) &&
           (format->wBitsPerSample == 8 || format->wBitsPerSample == 16) && format->nSamplesPerSec > 0;
}

MediaType PcmType(DWORD rate, WORD bits, WORD channels)
{
    WAVEFORMATEX format{};
    format.wFormatTag = WAVE_FORMAT_PCM;
    format.nChannels = channels;
    format.nSamplesPerSec = rate;
    format.wBitsPerSample = bits;
    // Bytes in one frame: two channels of 16 bits give 4, which at 44100 frames makes 176400 bytes
    // per second.
    format.nBlockAlign = static_cast<WORD>(channels * bits / 8);
    format.nAvgBytesPerSec = rate * format.nBlockAlign;
    return MediaType::WithFormat(MEDIATYPE_Audio, MEDIASUBTYPE_PCM, FORMAT_WaveFormatEx, format);
}

// PCM from one format into another, carrying the rate position from block
// to block so that a stream converts as one.
class PcmConverter {
public:
    PcmConverter(const WAVEFORMATEX& from, const WAVEFORMATEX& to) : m_from(from), m_to(to) {}

    std::vector<BYTE> Convert(std::span<const BYTE> input)
    {
        // Counts whole frames; trailing bytes that do not fill one are left out and not carried
        // into the next block.
        int64_t frames = static_cast<int64_t>(input.size() / m_from.nBlockAlign);
        if (frames == 0) return {};
        int64_t totalIn = m_framesIn + frames;
        // Worked out from the stream's total rather than from this block, so rounding losses do
        // not add up. From 8000 to 11025 Hz in blocks of 100 frames, the totals are 137 and then
        // 275, so the second block yields 138 frames.
        int64_t totalOut = totalIn * m_to.nSamplesPerSec / m_from.nSamplesPerSec;
        std::vector<BYTE> output;
        output.reserve(static_cast<size_t>(std::max<int64_t>(totalOut - m_framesOut, 0)) * m_to.nBlockAlign);
        for (; m_framesOut < totalOut; ++m_framesOut) {
            // Maps an output frame back to an input frame, counted from the start of this block.
            // In the example above, output frame 137 maps to input frame 99, which was in the
            // previous block and gives -1 here; the clamp takes this block's first frame instead.
            int64_t source = m_framesOut * m_from.nSamplesPerSec / m_to.nSamplesPerSec - m_framesIn;
            source = std::clamp<int64_t>(source, 0, frames - 1);
            const BYTE* frame = input.data() + source * m_from.nBlockAlign;
            int left = Read(frame, 0);
            // Mono input fills both sides, so the average taken for mono output gives back the
            // same value.
            int right = m_from.nChannels == 2 ? Read(frame, 1) : left;
            if (m_to.nChannels == 1) {
                Write(output, (left + right) / 2);
            } else {
                Write(output, left);
                Write(output, right);
            }
        }
        // Moved on only after the loop, which needs the count from before this block to find its
        // place in the input.
        m_framesIn = totalIn;
        return output;
    }

private:
    // Samples as signed 16-bit values.
    int Read(const BYTE* frame, int channel) const
    {
        // 8-bit PCM is unsigned with silence at 128: 128 becomes 0, 0 becomes -32768 and 255
        // becomes 32512.
        if (m_from.wBitsPerSample == 8) return (frame[channel] - 128) * 256;
        const BYTE* sample = frame + channel * 2;
        // The bytes are stored low first, and the cast restores the sign: FF FF reads as -1.
        return static_cast<int16_t>(sample[0] | (sample[1] << 8));
    }
    void Write(std::vector<BYTE>& out, int value) const
    {
        if (m_to.wBitsPerSample == 8) {
            // Undoes the scaling in Read by keeping the high byte: 32512 becomes 255 and -32768
            // becomes 0.
            out.push_back(static_cast<BYTE>((value >> 8) + 128));
            return;
        }
        out.push_back(static_cast<BYTE>(value));
        out.push_back(static_cast<BYTE>(value >> 8));
    }

    WAVEFORMATEX m_from;
    WAVEFORMATEX m_to;
    // Frames taken in and given out since construction. They are not reset; a new stream gets a
    // new converter in OnPause.
    int64_t m_framesIn = 0;
    int64_t m_framesOut = 0;
};

class AcmWrapper;

// Passes a format choice on to the wrapper and lists the pin's currently offered types as its
// capabilities, so the count and the indices can change whenever the wrapper offers formats anew.
class AcmOutputPin final : public Implements<Pin, IAMStreamConfig> {
public:
    AcmOutputPin(Filter& owner, AcmWrapper& wrapper) : Implements(owner, PINDIR_OUTPUT, "Output", {}), m_wrapper(wrapper)
    {
    }

    HRESULT SetFormat(AM_MEDIA_TYPE* type) override;
    HRESULT GetFormat(AM_MEDIA_TYPE** type) override;
    HRESULT GetNumberOfCapabilities(int* count, int* size) override;
    HRESULT GetStreamCaps(int index, AM_MEDIA_TYPE** type, BYTE* capabilities) override;

private:
    AcmWrapper& m_wrapper;
};

// Keeps the input format, the chosen format and the converter under one mutex. Connecting the
// input, disconnecting it or choosing a format renews what the output offers; OnPause then decides
// whether conversion is needed, and OnReceive follows that decision for each sample.
class AcmWrapper final : public Filter {
public:
    AcmWrapper() : Filter(CLSID_ACMWrapper, "ACM Wrapper")
    {
        AddInput("Input");
        m_output = &AddPin<AcmOutputPin>(*this);
        // The output pin was made without types; this gives it the common formats before an input
        // connects.
        OfferFormats();
    }

    // The output format: the chosen one, else the input's.
    std::optional<MediaType> OutputFormat() const
    {
        std::lock_guard lock(m_mutex);
        if (m_chosen) return m_chosen;
        // May differ from the input's format, since the other side can have picked one of the
        // common formats.
        if (m_output->IsConnected()) return m_output->ConnectionType();
        return m_input;
    }

    HRESULT Choose(const AM_MEDIA_TYPE& type)
    {
        if (std::optional<HRESULT> refused = Faults().Check("SetFormat")) return *refused;
        if (!IsPlainPcm(type)) return VFW_E_INVALIDMEDIATYPE;
        // A choice has to come before the output connects; afterwards the agreed type stands.
        if (m_output->IsConnected()) return VFW_E_ALREADY_CONNECTED;
        {
            std::lock_guard lock(m_mutex);
            m_chosen = MediaType(type);
        }
        // Called once the lock is released, because OfferFormats takes the same mutex and it is
        // not recursive.
        OfferFormats();
        return S_OK;
    }

protected:
    HRESULT CheckMediaType(const Pin& pin, const AM_MEDIA_TYPE& type) override
    {
        if (pin.Direction() == PINDIR_INPUT) return IsPlainPcm(type) ? S_OK : VFW_E_TYPE_NOT_ACCEPTED;
        return Filter::CheckMediaType(pin, type);
    }

    void OnConnected(Pin& pin) override
    {
        if (pin.Direction() != PINDIR_INPUT) return;
        {
            std::lock_guard lock(m_mutex);
            m_input = pin.ConnectionType();
        }
        OfferFormats();
    }

    void OnDisconnected(Pin& pin) override
    {
        if (pin.Direction() != PINDIR_INPUT) return;
        {
            std::lock_guard lock(m_mutex);
            m_input.reset();
        }
        OfferFormats();
    }

    HRESULT OnPause() override
    {
        std::lock_guard lock(m_mutex);
        // Dropped on each pause so that the rate position starts again at zero. If input and
        // output formats are equal it stays empty, which OnReceive takes as the sign to pass
        // samples through untouched.
        m_converter.reset();
        std::optional<MediaType> output = m_chosen;
        if (!output && m_output->IsConnected()) output = m_output->ConnectionType();
        if (m_input && output && !(*m_input == *output)) {
            m_converter.emplace(*m_input->FormatAs<WAVEFORMATEX>(), *output->FormatAs<WAVEFORMATEX>());
        }
        return S_OK;
    }

    HRESULT OnReceive(Pin&, IMediaSample* sample) override
    {
        std::unique_lock lock(m_mutex);
        if (!m_converter) {
            lock.unlock();
            return DeliverToOutputs(sample);
        }
        std::vector<BYTE> converted = m_converter->Convert(PayloadOf(sample));
        // Conversion needs the lock because it advances the converter's position; delivery runs
        // without it, so code downstream is not called with the mutex held.
        lock.unlock();
        REFERENCE_TIME start = 0, stop = 0;
        HRESULT timed = sample->GetTime(&start, &stop);
        com::Ref<IMediaSample> out = NewSample(converted, start, stop);
        // NewSample has marked the times as set, so for a sample without them the zeros would read
        // as a real time. Any result but S_OK clears them again.
        if (timed != S_OK) out->SetTime(nullptr, nullptr);
        return DeliverToOutputs(out.Get());
    }

private:
    // The chosen format alone, or the input's followed by the common ones.
    void OfferFormats()
    {
        std::vector<MediaType> types;
        {
            std::lock_guard lock(m_mutex);
            if (m_chosen) {
                types.push_back(*m_chosen);
            } else {
                WORD channels = 2;
                if (m_input) {
                    types.push_back(*m_input);
                    channels = m_input->FormatAs<WAVEFORMATEX>()->nChannels;
                }
                // Adds ten formats, highest rate first and 16 bits before 8, with the input's
                // channel count or stereo when there is no input. The input's own format stays in
                // front, and receivers see it first.
                for (DWORD rate : {48000u, 44100u, 22050u, 11025u, 8000u}) {
                    for (WORD bits : {WORD{16}, WORD{8}}) types.push_back(PcmType(rate, bits, channels));
                }
            }
        }
        m_output->SetTypes(std::move(types));
    }

    mutable std::mutex m_mutex;
    AcmOutputPin* m_output = nullptr;
    std::optional<MediaType> m_input;
    std::optional<MediaType> m_chosen;
    std::optional<PcmConverter> m_converter;
};

HRESULT AcmOutputPin::SetFormat(AM_MEDIA_TYPE* type)
{
    if (!type) return E_POINTER;
    return m_wrapper.Choose(*type);
}

HRESULT AcmOutputPin::GetFormat(AM_MEDIA_TYPE** type)
{
    if (!type) return E_POINTER;
    *type = nullptr;
    std::optional<MediaType> format = m_wrapper.OutputFormat();
    if (!format) {
        // Reached when nothing is chosen or connected: the first offer then serves as the default,
        // which is 48000 Hz, 16 bits, stereo.
        std::vector<MediaType> offered = Types();
        if (offered.empty()) return VFW_E_NOT_CONNECTED;
        format = offered.front();
    }
    *type = format->CreateCopy();
    return *type ? S_OK : E_OUTOFMEMORY;
}

HRESULT AcmOutputPin::GetNumberOfCapabilities(int* count, int* size)
{
    if (!count || !size) return E_POINTER;
    *count = static_cast<int>(Types().size());
    *size = sizeof(AUDIO_STREAM_CONFIG_CAPS);
    return S_OK;
}

HRESULT AcmOutputPin::GetStreamCaps(int index, AM_MEDIA_TYPE** type, BYTE* capabilities)
{
    if (!type || !capabilities) return E_POINTER;
    *type = nullptr;
    std::vector<MediaType> offered = Types();
    // S_FALSE tells a caller counting upwards that the list has ended; it is not a failure code,
    // so SUCCEEDED alone does not show that a type was returned.
    if (index < 0 || static_cast<size_t>(index) >= offered.size()) return S_FALSE;
    const WAVEFORMATEX& format = *offered[static_cast<size_t>(index)].FormatAs<WAVEFORMATEX>();
    AUDIO_STREAM_CONFIG_CAPS caps{};
    caps.guid = MEDIATYPE_Audio;
    // Each entry describes one exact format, so minimum and maximum are equal.
    caps.MinimumChannels = caps.MaximumChannels = format.nChannels;
    caps.ChannelsGranularity = 1;
    caps.MinimumBitsPerSample = caps.MaximumBitsPerSample = format.wBitsPerSample;
    caps.BitsPerSampleGranularity = 8;
    caps.MinimumSampleFrequency = caps.MaximumSampleFrequency = format.nSamplesPerSec;
    caps.SampleFrequencyGranularity = 1;
    // The caller's buffer must hold at least the size reported by GetNumberOfCapabilities.
    std::memcpy(capabilities, &caps, sizeof caps);
    *type = offered[static_cast<size_t>(index)].CreateCopy();
    return *type ? S_OK : E_OUTOFMEMORY;
}

com::ClassRegistrar s_acmWrapperClass{
    {.clsid = CLSID_ACMWrapper, .name = "ACM Wrapper", .create = com::CreateInstance<AcmWrapper>}};

}  // namespace
}  // namespace platform::dshow
