/*
 * Translates between media types and encoder settings in both directions. EncoderFormatFor starts
 * from the plain type of VideoTypeFor and adds room for a configuration block; VideoSettingsOf
 * goes back, taking the codec from the subtype, the picture and bit rate from the format header,
 * and then letting a matching configuration block override them. Both directions depend on the
 * block's position, so the layout EncoderFormatFor writes and the one ConfigBlockOffset computes
 * must change together. SoundShapeOf does the simpler reading for PCM sound.
 */
#include "BoxFormats.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

#include "dvdmedia.h"
#include "mmreg.h"
#include "platform/outside/EncoderControl.h"
#include "platform/dshow/filters/VideoDecoder.h"
#include "platform/dshow/filters/VideoFormat.h"
#include "uuids.h"

namespace platform::outside {
namespace {

constexpr LONG kSmallestSide = 16;
// In 100 ns units: a sixtieth of a second is 166,666.67, rounded down here so that a type stating
// 166,666 still passes.
constexpr REFERENCE_TIME kShortestFrameTime = 166'666;
constexpr REFERENCE_TIME kLongestFrameTime = 10'000'000;

bool IsMpeg4Subtype(const GUID& subtype)
{
    std::vector<DWORD> fourccs = dshow::Mpeg4Fourccs();
    return std::any_of(fourccs.begin(), fourccs.end(),
                       [&](DWORD fourcc) { return IsEqualGUID(subtype, dshow::FourccSubtype(fourcc)); });
}

// The MPEG-1 and MPEG-2 format structures begin with the two plain video headers, so each header
// type serves two formats. A result of 0 means no rate was found, and VideoSettingsOf then takes
// the codec's default.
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

// Room the driver's configuration block needs inside a pin format.
constexpr size_t kConfigBlockSize = 1428;
// Start code 4 bytes, size 3, aspect and rate code 1, rates 4; it must equal what
// Mpeg1SequenceHeader returns.
constexpr size_t kMpeg1SequenceHeaderSize = 12;

// The MPEG-1 sequence header of a picture: size, square pixels, the frame
// rate code, the bit rate in 400 bit/s units and a VCD-sized buffer.
std::vector<BYTE> Mpeg1SequenceHeader(const StandardPicture& picture, int bitRate)
{
    // Only two codes are used: 25 pictures a second (400,000) or slower gives 3, anything faster
    // gives 4, which MPEG-1 defines as 29.97.
    const DWORD rateCode = picture.frameTime >= 400'000 ? 3 : 4;
    // Rounds up, so 1,150,000 gives 2875 and 1,150,001 gives 2876; the cap is the largest value of
    // the 18-bit field.
    const DWORD rateUnits = std::min<DWORD>((static_cast<DWORD>(bitRate) + 399) / 400, 0x3FFFF);
    constexpr DWORD kSquarePixels = 1;
    constexpr DWORD kBufferUnits = 20;
    // Twelve bits each: 352 x 288 becomes 0x160120.
    const DWORD size = (static_cast<DWORD>(picture.width) << 12) | static_cast<DWORD>(picture.height);
    // From the top: 18 bits of rate, a marker bit that must be 1, 10 bits of buffer size and three
    // zero flags. The last two flags say that no quantizer tables follow, which keeps the header
    // at 12 bytes. With 2875 rate units the word is 0x02CEE0A0.
    const DWORD rates = (rateUnits << 14) | (1u << 13) | (kBufferUnits << 3);
    std::vector<BYTE> header = {0x00, 0x00, 0x01, 0xB3};
    for (int shift : {16, 8, 0}) header.push_back(static_cast<BYTE>(size >> shift));
    header.push_back(static_cast<BYTE>((kSquarePixels << 4) | rateCode));
    for (int shift : {24, 16, 8, 0}) header.push_back(static_cast<BYTE>(rates >> shift));
    return header;
}

// The new type takes over no flags from the given one, so both are set again here.
dshow::MediaType WithFormat(const dshow::MediaType& type, const GUID& subtype, const std::vector<BYTE>& block)
{
    dshow::MediaType extended(type.Major(), subtype, type.FormatType(), block);
    extended.fixedSizeSamples = false;
    extended.temporalCompression = true;
    return extended;
}

// Where the driver's configuration block sits in a pin format: just after
// the MPEG sequence header bytes, or at the end of an MPEG-4 format's
// extended bitmap header.
std::optional<size_t> ConfigBlockOffset(const dshow::MediaType& type, dshow::VideoCodec codec)
{
    // The offsets are computed from lengths stated inside the format itself, so the caller has to
    // check them against the real size.
    switch (codec) {
    case dshow::VideoCodec::Mpeg1:
        if (const auto* info = type.FormatAs<MPEG1VIDEOINFO>())
            return offsetof(MPEG1VIDEOINFO, bSequenceHeader) + size_t{info->cbSequenceHeader};
        return std::nullopt;
    case dshow::VideoCodec::Mpeg2:
        if (const auto* info = type.FormatAs<MPEG2VIDEOINFO>())
            return offsetof(MPEG2VIDEOINFO, dwSequenceHeader) + size_t{info->cbSequenceHeader};
        return std::nullopt;
    case dshow::VideoCodec::Mpeg4: break;
    }
    const auto* info = type.FormatAs<VIDEOINFOHEADER>();
    // Without this test the subtraction below could land inside the bitmap header or before it.
    if (!info || info->bmiHeader.biSize < sizeof(BITMAPINFOHEADER) + sizeof(EncoderConfigBlock)) return std::nullopt;
    return offsetof(VIDEOINFOHEADER, bmiHeader) + size_t{info->bmiHeader.biSize} - sizeof(EncoderConfigBlock);
}

// The configuration the driver placed in the format, when it is there and
// describes this picture: a format with only the room for one holds zeros.
std::optional<EncoderConfigBlock> ConfigBlockOf(const dshow::MediaType& type, dshow::VideoCodec codec,
                                                const dshow::Picture& picture)
{
    std::optional<size_t> offset = ConfigBlockOffset(type, codec);
    const std::vector<BYTE>& format = type.Format();
    // A stated length can reach past the end of the format; the whole block must fit before it is
    // copied.
    if (!offset || *offset + sizeof(EncoderConfigBlock) > format.size()) return std::nullopt;
    EncoderConfigBlock block;
    // Copied out because the offset into the byte vector need not be aligned for the structure.
    std::memcpy(&block, format.data() + *offset, sizeof block);
    // Zeros never match here, since VideoSettingsOf has already refused sides below 16. A block
    // describing another picture size is dropped as well.
    if (block.resolution.width != picture.width || block.resolution.height != picture.height) return std::nullopt;
    return block;
}

// The encoder's sequence modes: I pictures only, I and P, or I, P and two B
// between references.
enum SequenceMode : INT { kIntraOnly = 1, kForwardOnly = 2, kBidirectional = 3 };

// Overrides what the format header gave. A GOP size of 0 or less keeps the present one, and an
// unknown sequence mode counts as bidirectional.
void ApplyConfig(const EncoderConfigBlock& block, dshow::VideoSettings& settings)
{
    if (block.stream.gopSize > 0) settings.gopSize = block.stream.gopSize;
    switch (block.stream.sequenceMode) {
    case kIntraOnly:
        // Replaces the GOP size taken from the block just above, so this must come after it.
        settings.gopSize = 1;
        settings.bPictures = 0;
        break;
    case kForwardOnly: settings.bPictures = 0; break;
    default: settings.bPictures = 2; break;
    }
    const BitrateEntry& rate = block.bitrate;
    // A target rate wins: peak rate and quantizer then stay as they were.
    if (rate.targetBitrate > 0) {
        settings.bitRate = rate.targetBitrate;
        return;
    }
    // Clears the rate VideoSettingsOf had filled in, leaving the quantizer and peak rate to
    // describe the stream.
    settings.bitRate = 0;
    settings.peakBitRate = std::max(rate.peakBitrate, 0);
    // A positive iQ is preferred; otherwise initialQ is limited to 0..31, so 40 becomes 31.
    settings.quantizer = rate.iQ > 0 ? rate.iQ : std::clamp(rate.initialQ, 0, 31);
}

}  // namespace

// The span points at static storage and stays valid after the return.
std::span<const DWORD> EncoderMpeg4Fourccs()
{
    static constexpr DWORD kFourccs[] = {kMpeg4Fourcc, dshow::MakeFourcc('M', 'P', '4', 'S'),
                                         dshow::MakeFourcc('D', 'I', 'V', 'X')};
    return kFourccs;
}

// The FourCC matters for MPEG-4 only. The added configuration room is zero-filled.
dshow::MediaType EncoderFormatFor(dshow::VideoCodec codec, DWORD fourcc, const StandardPicture& picture, int bitRate)
{
    dshow::MediaType plain = VideoTypeFor(codec, picture, bitRate);
    std::vector<BYTE> block = plain.Format();
    switch (codec) {
    case dshow::VideoCodec::Mpeg1: {
        std::vector<BYTE> header = Mpeg1SequenceHeader(picture, bitRate);
        block.resize(offsetof(MPEG1VIDEOINFO, bSequenceHeader));
        block.insert(block.end(), header.begin(), header.end());
        // Set after the insert, which may move the storage. The count leaves out the room added
        // next, so ConfigBlockOffset finds the block right behind these 12 bytes.
        reinterpret_cast<MPEG1VIDEOINFO*>(block.data())->cbSequenceHeader = kMpeg1SequenceHeaderSize;
        block.resize(block.size() + kConfigBlockSize);
        return WithFormat(plain, plain.Sub(), block);
    }
    case dshow::VideoCodec::Mpeg2:
        // The sequence header length stays 0, so the room begins where the header would.
        block.resize(offsetof(MPEG2VIDEOINFO, dwSequenceHeader) + kConfigBlockSize);
        return WithFormat(plain, plain.Sub(), block);
    case dshow::VideoCodec::Mpeg4: break;
    }
    block.resize(sizeof(VIDEOINFOHEADER) + kConfigBlockSize);
    auto* info = reinterpret_cast<VIDEOINFOHEADER*>(block.data());
    // The room counts as part of the bitmap header, 40 + 1428 = 1468 bytes, because
    // ConfigBlockOffset measures back from its end.
    info->bmiHeader.biSize = sizeof(BITMAPINFOHEADER) + kConfigBlockSize;
    // VideoTypeFor put its own FourCC in both header and subtype, so both are replaced to keep
    // them agreeing.
    info->bmiHeader.biCompression = fourcc;
    return WithFormat(plain, dshow::FourccSubtype(fourcc), block);
}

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
        // The display shape is 4:3 whatever the pixel counts, for 352 x 288 as for 720 x 576.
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
    // The rate is patched into a copy of the format block, and a second type is built from that
    // copy.
    reinterpret_cast<VIDEOINFOHEADER*>(block.data())->dwBitRate = static_cast<DWORD>(bitRate);
    dshow::MediaType withRate(type.Major(), type.Sub(), type.FormatType(), block);
    withRate.fixedSizeSamples = false;
    withRate.temporalCompression = true;
    return withRate;
}

// Gives nothing for a type that is not video, has an unknown subtype or has a picture outside the
// limits.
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
    // A missing frame time becomes the PAL one before the range test, which would otherwise refuse
    // the type.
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
    // Rates too large for an int, such as 3,000,000,000, fall back to the default just as 0 does.
    settings.bitRate = bitRate > 0 && bitRate <= 0x7FFFFFFF ? static_cast<int>(bitRate) : DefaultBitRate(settings.codec);
    // Comes last so that the block overrides the header's values.
    if (std::optional<EncoderConfigBlock> block = ConfigBlockOf(type, settings.codec, picture)) ApplyConfig(*block, settings);
    return settings;
}

std::optional<SoundShape> SoundShapeOf(const dshow::MediaType& type)
{
    const auto* format = IsEqualGUID(type.FormatType(), FORMAT_WaveFormatEx) ? type.FormatAs<WAVEFORMATEX>() : nullptr;
    // Only the plain PCM tag passes; PCM described by an extensible format is refused.
    if (!format || format->wFormatTag != WAVE_FORMAT_PCM) return std::nullopt;
    if (format->nChannels < 1 || format->nChannels > 2 || (format->wBitsPerSample != 8 && format->wBitsPerSample != 16) ||
        format->nSamplesPerSec < 8000 || format->nSamplesPerSec > 192000) {
        return std::nullopt;
    }
    return SoundShape{static_cast<int>(format->nSamplesPerSec), format->nChannels, format->wBitsPerSample};
}

}  // namespace platform::outside
