#include "FilterSupport.h"

#include "dvdmedia.h"
#include "errhandlingapi.h"
#include "fileapi.h"
#include "handleapi.h"
#include "uuids.h"
#include "winnls.h"

namespace platform::outside {

std::string SystemCodePageText(LPCWSTR text)
{
    if (!text) return {};
    int needed = WideCharToMultiByte(CP_ACP, 0, text, -1, nullptr, 0, nullptr, nullptr);
    if (needed <= 1) return {};
    std::string converted(static_cast<size_t>(needed), '\0');
    WideCharToMultiByte(CP_ACP, 0, text, -1, converted.data(), needed, nullptr, nullptr);
    converted.resize(static_cast<size_t>(needed) - 1);
    return converted;
}

com::Ref<IMediaSample> SampleLike(IMediaSample* model, std::span<const BYTE> bytes)
{
    REFERENCE_TIME start = 0, stop = 0;
    bool timed = model && model->GetTime(&start, &stop) == S_OK;
    com::Ref<IMediaSample> sample = dshow::NewSample(bytes, start, stop);
    if (!timed) sample->SetTime(nullptr, nullptr);
    return sample;
}

const WAVEFORMATEX* WaveFormatOf(const AM_MEDIA_TYPE& type)
{
    if (!IsEqualGUID(type.formattype, FORMAT_WaveFormatEx) || !type.pbFormat || type.cbFormat < sizeof(WAVEFORMATEX)) {
        return nullptr;
    }
    return reinterpret_cast<const WAVEFORMATEX*>(type.pbFormat);
}

const WAVEFORMATEX* WaveFormatOf(const dshow::MediaType& type)
{
    return IsEqualGUID(type.FormatType(), FORMAT_WaveFormatEx) ? type.FormatAs<WAVEFORMATEX>() : nullptr;
}

const BITMAPINFOHEADER* BitmapHeaderOf(const dshow::MediaType& type)
{
    const GUID& format = type.FormatType();
    if (IsEqualGUID(format, FORMAT_VideoInfo) || IsEqualGUID(format, FORMAT_MPEGVideo)) {
        const auto* info = type.FormatAs<VIDEOINFOHEADER>();
        return info ? &info->bmiHeader : nullptr;
    }
    if (IsEqualGUID(format, FORMAT_VideoInfo2) || IsEqualGUID(format, FORMAT_MPEG2Video)) {
        const auto* info = type.FormatAs<VIDEOINFOHEADER2>();
        return info ? &info->bmiHeader : nullptr;
    }
    return nullptr;
}

dshow::MediaType PcmType(DWORD rate, WORD bits, WORD channels)
{
    WAVEFORMATEX format{};
    format.wFormatTag = WAVE_FORMAT_PCM;
    format.nChannels = channels;
    format.nSamplesPerSec = rate;
    format.wBitsPerSample = bits;
    format.nBlockAlign = static_cast<WORD>(channels * bits / 8);
    format.nAvgBytesPerSec = rate * format.nBlockAlign;
    return dshow::MediaType::WithFormat(MEDIATYPE_Audio, MEDIASUBTYPE_PCM, FORMAT_WaveFormatEx, format);
}

PcmResampler::PcmResampler(const WAVEFORMATEX& from, DWORD toRate, int channels)
    : m_from(from), m_toRate(toRate), m_channels(channels)
{
}

void PcmResampler::Convert(std::span<const BYTE> bytes, std::vector<int16_t>& out)
{
    if (m_from.nBlockAlign == 0 || m_toRate == 0) return;
    size_t frames = bytes.size() / m_from.nBlockAlign;
    for (size_t i = 0; i < frames; ++i) {
        const BYTE* frame = bytes.data() + i * m_from.nBlockAlign;
        m_previous = m_current;
        m_current = {Channel(frame, 0), Channel(frame, m_from.nChannels > 1 ? 1 : 0)};
        ++m_taken;
        // Output sample k lies at input position k x from / to: on the sample
        // just taken, or between it and the one before.
        for (;; ++m_given) {
            int64_t position = m_given * static_cast<int64_t>(m_from.nSamplesPerSec);
            int64_t index = position / m_toRate;
            int64_t rest = position % m_toRate;
            if (index + (rest ? 2 : 1) > m_taken) break;
            for (int channel = 0; channel < m_channels; ++channel) {
                int from = m_previous[static_cast<size_t>(channel)];
                int to = m_current[static_cast<size_t>(channel)];
                out.push_back(static_cast<int16_t>(rest ? from + (to - from) * rest / static_cast<int64_t>(m_toRate) : to));
            }
        }
    }
}

int PcmResampler::Channel(const BYTE* frame, int channel) const
{
    if (m_from.wBitsPerSample == 8) return (frame[channel] - 128) << 8;
    const BYTE* at = frame + channel * 2;
    return static_cast<int16_t>(at[0] | at[1] << 8);
}

HRESULT WriteWholeFile(const std::string& path, std::span<const BYTE> bytes)
{
    HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return HRESULT_FROM_WIN32(GetLastError());
    DWORD written = 0;
    BOOL done = WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    HRESULT result = done ? S_OK : HRESULT_FROM_WIN32(GetLastError());
    CloseHandle(file);
    // No half-written picture stays behind.
    if (FAILED(result)) DeleteFileA(path.c_str());
    return result;
}

}  // namespace platform::outside
