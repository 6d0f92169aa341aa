#include "HeaderInfo.h"

#include <climits>
#include <cstdint>
#include <string_view>

namespace platform::outside {
namespace {

using namespace std::string_view_literals;

uint32_t Little(std::span<const BYTE> bytes, size_t at, int count)
{
    uint32_t value = 0;
    for (int i = count - 1; i >= 0; --i) value = value << 8 | bytes[at + static_cast<size_t>(i)];
    return value;
}

uint32_t Big(std::span<const BYTE> bytes, size_t at, int count)
{
    uint32_t value = 0;
    for (int i = 0; i < count; ++i) value = value << 8 | bytes[at + static_cast<size_t>(i)];
    return value;
}

bool StartsWith(std::span<const BYTE> bytes, std::string_view start)
{
    if (bytes.size() < start.size()) return false;
    for (size_t i = 0; i < start.size(); ++i)
        if (bytes[i] != static_cast<BYTE>(start[i])) return false;
    return true;
}

// A picture has pixels; a header that gives none (or more than fit an int)
// belongs to no picture.
std::optional<PICINFO> Info(uint32_t width, uint32_t height, uint64_t bits)
{
    if (width == 0 || height == 0 || bits == 0 || width > INT_MAX || height > INT_MAX || bits > 64)
        return std::nullopt;
    return PICINFO{static_cast<int>(width), static_cast<int>(height), static_cast<int>(bits)};
}

// The bits of a GIF colour table's size field: the table holds 2 to the power
// of (field + 1) colours.
uint32_t GifTableBits(BYTE flags) { return (flags & 0x80) ? (flags & 7u) + 1 : 0; }

// The first picture's own colour table, after the extension blocks before it.
uint32_t FirstLocalTableBits(std::span<const BYTE> file)
{
    constexpr BYTE kPicture = 0x2C, kExtension = 0x21;
    constexpr size_t kScreenEnd = 13, kPictureFlags = 9;
    size_t at = kScreenEnd;
    while (at < file.size() && file[at] == kExtension) {
        at += 2;  // the introducer and the label
        while (at < file.size() && file[at] != 0) at += size_t{file[at]} + 1;
        ++at;  // the block's end
    }
    if (at + kPictureFlags >= file.size() || file[at] != kPicture) return 0;
    return GifTableBits(file[at + kPictureFlags]);
}

// The first value of a TIFF directory entry of SHORT or LONG values; nullopt
// for another type, or a value beyond the file.
std::optional<uint32_t> TiffValue(std::span<const BYTE> file, bool little, size_t entry)
{
    auto read = [&](size_t at, int count) { return little ? Little(file, at, count) : Big(file, at, count); };
    constexpr uint32_t kShort = 3, kLong = 4;
    const uint32_t type = read(entry + 2, 2);
    const uint32_t count = read(entry + 4, 4);
    if (type != kShort && type != kLong) return std::nullopt;
    const int bytes = type == kShort ? 2 : 4;
    // Values of more than four bytes lie elsewhere; the first is all we need.
    size_t at = entry + 8;
    if (count * static_cast<uint64_t>(bytes) > 4) {
        at = read(entry + 8, 4);
        if (at > file.size() || file.size() - at < static_cast<size_t>(bytes)) return std::nullopt;
    }
    return read(at, bytes);
}

}  // namespace

std::optional<PICINFO> BmpInfo(std::span<const BYTE> file)
{
    constexpr size_t kHeaders = 14 + 40;
    if (file.size() < kHeaders || !StartsWith(file, "BM"sv)) return std::nullopt;
    const auto height = static_cast<int32_t>(Little(file, 22, 4));
    if (height == INT32_MIN) return std::nullopt;
    return Info(Little(file, 18, 4), static_cast<uint32_t>(height < 0 ? -height : height), Little(file, 28, 2));
}

std::optional<PICINFO> GifInfo(std::span<const BYTE> file)
{
    constexpr size_t kScreenEnd = 13;
    if (file.size() < kScreenEnd || !(StartsWith(file, "GIF87a"sv) || StartsWith(file, "GIF89a"sv)))
        return std::nullopt;
    uint32_t bits = GifTableBits(file[10]);
    if (bits == 0) bits = FirstLocalTableBits(file);
    return Info(Little(file, 6, 2), Little(file, 8, 2), bits);
}

std::optional<PICINFO> PcxInfo(std::span<const BYTE> file)
{
    constexpr size_t kHeader = 128, kPlanes = 65;
    constexpr BYTE kManufacturer = 0x0A, kRunLength = 1;
    if (file.size() < kHeader || file[0] != kManufacturer || file[2] != kRunLength) return std::nullopt;
    const uint32_t left = Little(file, 4, 2), top = Little(file, 6, 2);
    const uint32_t right = Little(file, 8, 2), bottom = Little(file, 10, 2);
    if (right < left || bottom < top) return std::nullopt;
    return Info(right - left + 1, bottom - top + 1, uint32_t{file[3]} * file[kPlanes]);
}

std::optional<PICINFO> TargaInfo(std::span<const BYTE> file)
{
    constexpr size_t kHeader = 18;
    if (file.size() < kHeader || file[1] > 1) return std::nullopt;
    // Colour-mapped, true-colour or grey; raw or run-length coded.
    const bool knownKind = (file[2] >= 1 && file[2] <= 3) || (file[2] >= 9 && file[2] <= 11);
    const BYTE depth = file[16];
    const bool knownDepth = depth == 8 || depth == 15 || depth == 16 || depth == 24 || depth == 32;
    if (!knownKind || !knownDepth) return std::nullopt;
    return Info(Little(file, 12, 2), Little(file, 14, 2), depth);
}

std::optional<PICINFO> JpegInfo(std::span<const BYTE> file)
{
    constexpr BYTE kMarker = 0xFF;
    if (!StartsWith(file, "\xFF\xD8"sv)) return std::nullopt;
    size_t at = 2;
    while (at + 4 <= file.size()) {
        if (file[at] != kMarker) return std::nullopt;
        const BYTE marker = file[at + 1];
        // Fill bytes and the markers that stand alone.
        if (marker == kMarker) {
            ++at;
            continue;
        }
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD8)) {
            at += 2;
            continue;
        }
        // No picture's frame before the scan or the end.
        if (marker == 0xD9 || marker == 0xDA) return std::nullopt;
        // The frame headers: every 0xCn but the coding tables 0xC4, 0xC8 and 0xCC.
        const bool frame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (frame) {
            if (at + 10 > file.size()) return std::nullopt;
            return Info(Big(file, at + 7, 2), Big(file, at + 5, 2), uint32_t{file[at + 4]} * file[at + 9]);
        }
        at += 2 + Big(file, at + 2, 2);
    }
    return std::nullopt;
}

std::optional<PICINFO> TiffInfo(std::span<const BYTE> file)
{
    constexpr size_t kHeader = 8, kEntry = 12;
    constexpr uint32_t kWidth = 256, kLength = 257, kBitsPerSample = 258, kSamplesPerPixel = 277;
    const bool little = StartsWith(file, "II*\0"sv);
    if (file.size() < kHeader || (!little && !StartsWith(file, "MM\0*"sv))) return std::nullopt;
    auto read = [&](size_t at, int count) { return little ? Little(file, at, count) : Big(file, at, count); };
    const size_t directory = read(4, 4);
    if (directory < kHeader || directory > file.size() - 2) return std::nullopt;
    const size_t entries = read(directory, 2);
    uint32_t width = 0, length = 0, bitsPerSample = 1, samples = 1;
    for (size_t index = 0; index < entries; ++index) {
        const size_t entry = directory + 2 + index * kEntry;
        if (entry + kEntry > file.size()) return std::nullopt;
        const uint32_t tag = read(entry, 2);
        if (tag != kWidth && tag != kLength && tag != kBitsPerSample && tag != kSamplesPerPixel) continue;
        std::optional<uint32_t> value = TiffValue(file, little, entry);
        if (!value) return std::nullopt;
        if (tag == kWidth) width = *value;
        else if (tag == kLength) length = *value;
        else if (tag == kBitsPerSample) bitsPerSample = *value;
        else samples = *value;
    }
    return Info(width, length, uint64_t{bitsPerSample} * samples);
}

}  // namespace platform::outside
