#include "BoxFormats.h"

#include <algorithm>

#include "dvdmedia.h"
#include "mmreg.h"
#include "platform/dshow/filters/VideoDecoder.h"
#include "platform/dshow/filters/VideoFormat.h"
#include "uuids.h"

namespace platform::outside {
namespace {

constexpr LONG kSmallestSide = 16;
constexpr REFERENCE_TIME kShortestFrameTime = 166'666;
constexpr REFERENCE_TIME kLongestFrameTime = 10'000'000;

bool IsMpeg4Subtype(const GUID& subtype)
{
    std::vector<DWORD> fourccs = dshow::Mpeg4Fourccs();
    return std::any_of(fourccs.begin(), fourccs.end(),
                       [&](DWORD fourcc) { return IsEqualGUID(subtype, dshow::FourccSubtype(fourcc)); });
}

DWORD BitRateOf(const dshow::MediaType& type)
{
    const GUID& format = type.FormatType();
    if (format == FORMAT_VideoInfo || format == FORMAT_MPEGVideo) {
        if (const auto* info = type.FormatAs<VIDEOINFOHEADER>()) return info->dwBitRate;
    } else if (format == FORMAT_VideoInfo2 || format == FORMAT_MPEG2Video) {
        if (const auto* info = type.FormatAs<VIDEOINFOHEADER2>()) return info->dwBitRate;
    }
    return 0;
}

}  // namespace

int DefaultBitRate(dshow::VideoCodec codec) { return codec == dshow::VideoCodec::Mpeg1 ? 1'150'000 : 6'000'000; }

dshow::MediaType VideoTypeFor(dshow::VideoCodec codec, const StandardPicture& picture, int bitRate)
{
    RECT whole = {0, 0, picture.width, picture.height};
    BITMAPINFOHEADER bitmap{};
    bitmap.biSize = sizeof bitmap;
    bitmap.biWidth = picture.width;
    bitmap.biHeight = picture.height;
    switch (codec) {
    case dshow::VideoCodec::Mpeg2: {
        MPEG2VIDEOINFO info{};
        info.hdr.rcSource = info.hdr.rcTarget = whole;
        info.hdr.dwBitRate = static_cast<DWORD>(bitRate);
        info.hdr.AvgTimePerFrame = picture.frameTime;
        info.hdr.dwPictAspectRatioX = 4;
        info.hdr.dwPictAspectRatioY = 3;
        info.hdr.bmiHeader = bitmap;
        info.dwProfile = AM_MPEG2Profile_Main;
        info.dwLevel = AM_MPEG2Level_Main;
        // The format block ends where the (empty) sequence header would begin.
        std::span<const BYTE> block(reinterpret_cast<const BYTE*>(&info), SIZE_MPEG2VIDEOINFO(&info));
        dshow::MediaType type(MEDIATYPE_Video, MEDIASUBTYPE_MPEG2_VIDEO, FORMAT_MPEG2Video, block);
        type.fixedSizeSamples = false;
        type.temporalCompression = true;
        return type;
    }
    case dshow::VideoCodec::Mpeg1: {
        MPEG1VIDEOINFO info{};
        info.hdr.rcSource = info.hdr.rcTarget = whole;
        info.hdr.dwBitRate = static_cast<DWORD>(bitRate);
        info.hdr.AvgTimePerFrame = picture.frameTime;
        info.hdr.bmiHeader = bitmap;
        std::span<const BYTE> block(reinterpret_cast<const BYTE*>(&info), SIZE_MPEG1VIDEOINFO(&info));
        dshow::MediaType type(MEDIATYPE_Video, MEDIASUBTYPE_MPEG1Payload, FORMAT_MPEGVideo, block);
        type.fixedSizeSamples = false;
        type.temporalCompression = true;
        return type;
    }
    case dshow::VideoCodec::Mpeg4: break;
    }
    dshow::MediaType type = dshow::VideoTypeOf(dshow::FourccSubtype(kMpeg4Fourcc), kMpeg4Fourcc, 12,
                                               {picture.width, picture.height, picture.frameTime}, true);
    std::vector<BYTE> block = type.Format();
    reinterpret_cast<VIDEOINFOHEADER*>(block.data())->dwBitRate = static_cast<DWORD>(bitRate);
    dshow::MediaType withRate(type.Major(), type.Sub(), type.FormatType(), block);
    withRate.fixedSizeSamples = false;
    withRate.temporalCompression = true;
    return withRate;
}

std::optional<dshow::VideoSettings> VideoSettingsOf(const dshow::MediaType& type)
{
    if (!IsEqualGUID(type.Major(), MEDIATYPE_Video)) return std::nullopt;
    dshow::VideoSettings settings;
    const GUID& subtype = type.Sub();
    if (IsEqualGUID(subtype, MEDIASUBTYPE_MPEG2_VIDEO)) {
        settings.codec = dshow::VideoCodec::Mpeg2;
    } else if (IsEqualGUID(subtype, MEDIASUBTYPE_MPEG1Payload) || IsEqualGUID(subtype, MEDIASUBTYPE_MPEG1Video)) {
        settings.codec = dshow::VideoCodec::Mpeg1;
    } else if (IsMpeg4Subtype(subtype)) {
        settings.codec = dshow::VideoCodec::Mpeg4;
    } else {
        return std::nullopt;
    }
    dshow::Picture picture = dshow::PictureOf(type, {kPalPicture.width, kPalPicture.height, kPalPicture.frameTime});
    if (picture.frameTime <= 0) picture.frameTime = kPalPicture.frameTime;
    // The encoder chip makes pictures up to full PAL size, at 1 to 60 a second.
    if (picture.width < kSmallestSide || picture.height < kSmallestSide || picture.width > kPalPicture.width ||
        picture.height > kPalPicture.height || picture.frameTime < kShortestFrameTime ||
        picture.frameTime > kLongestFrameTime) {
        return std::nullopt;
    }
    settings.width = picture.width;
    settings.height = picture.height;
    settings.frameTime = picture.frameTime;
    DWORD bitRate = BitRateOf(type);
    settings.bitRate = bitRate > 0 && bitRate <= 0x7FFFFFFF ? static_cast<int>(bitRate) : DefaultBitRate(settings.codec);
    return settings;
}

std::optional<SoundShape> SoundShapeOf(const dshow::MediaType& type)
{
    const auto* format = IsEqualGUID(type.FormatType(), FORMAT_WaveFormatEx) ? type.FormatAs<WAVEFORMATEX>() : nullptr;
    if (!format || format->wFormatTag != WAVE_FORMAT_PCM) return std::nullopt;
    if (format->nChannels < 1 || format->nChannels > 2 || (format->wBitsPerSample != 8 && format->wBitsPerSample != 16) ||
        format->nSamplesPerSec < 8000 || format->nSamplesPerSec > 192000) {
        return std::nullopt;
    }
    return SoundShape{static_cast<int>(format->nSamplesPerSec), format->nChannels, format->wBitsPerSample};
}

}  // namespace platform::outside
