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
