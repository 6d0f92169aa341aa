#include "platform/dshow/filters/VideoFormat.h"

#include <cstdint>
#include <cstdlib>
#include <limits>

#include "dvdmedia.h"
#include "uuids.h"

namespace platform::dshow {
namespace {

// Larger pictures are taken for malformed formats: no capture device or
// codec of the machine comes near.
constexpr LONG kLargestSide = 16384;

}  // namespace

GUID FourccSubtype(DWORD fourcc)
{
    GUID subtype = MEDIASUBTYPE_YUY2;
    subtype.Data1 = fourcc;
    return subtype;
}

Picture PictureOf(const MediaType& type, const Picture& fallback)
{
    const GUID& format = type.FormatType();
    const BITMAPINFOHEADER* header = nullptr;
    REFERENCE_TIME frameTime = 0;
    if (format == FORMAT_VideoInfo || format == FORMAT_MPEGVideo) {
        if (const auto* info = type.FormatAs<VIDEOINFOHEADER>()) {
            header = &info->bmiHeader;
            frameTime = info->AvgTimePerFrame;
        }
    } else if (format == FORMAT_VideoInfo2 || format == FORMAT_MPEG2Video) {
        if (const auto* info = type.FormatAs<VIDEOINFOHEADER2>()) {
            header = &info->bmiHeader;
            frameTime = info->AvgTimePerFrame;
        }
    }
    if (!header) return fallback;
    LONG height = header->biHeight == std::numeric_limits<LONG>::min() ? 0 : std::abs(header->biHeight);
    if (header->biWidth <= 0 || header->biWidth > kLargestSide || height == 0 || height > kLargestSide) return fallback;
    return {header->biWidth, height, frameTime};
}

MediaType VideoTypeOf(const GUID& subtype, DWORD compression, WORD bitCount, const Picture& picture, bool compressed)
{
    VIDEOINFOHEADER info{};
    info.rcSource = {0, 0, picture.width, picture.height};
    info.rcTarget = info.rcSource;
    info.AvgTimePerFrame = picture.frameTime;
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = picture.width;
    info.bmiHeader.biHeight = picture.height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = bitCount;
    info.bmiHeader.biCompression = compression;
    if (!compressed) {
        info.bmiHeader.biSizeImage = static_cast<DWORD>(static_cast<uint64_t>(picture.width) *
                                                        static_cast<uint64_t>(picture.height) * bitCount / 8);
    }
    MediaType type = MediaType::WithFormat(MEDIATYPE_Video, subtype, FORMAT_VideoInfo, info);
    type.fixedSizeSamples = !compressed;
    type.temporalCompression = compressed;
    type.sampleSize = info.bmiHeader.biSizeImage;
    return type;
}

}  // namespace platform::dshow
