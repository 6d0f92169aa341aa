/*
 * Reads uncompressed BMP files held in memory. ParseBmp checks the headers against the file's size
 * and records in a BmpLayout where the colour table and the rows lie. The other public functions
 * turn the file and that layout into a normalised BMP image, a colour picture or a picture of
 * colour indexes. They index the file without checking again, so the layout must be one that
 * ParseBmp returned for the same bytes. No state is kept between calls.
 */
#include "BmpImage.h"

#include <algorithm>
#include <cstdint>

#include "uuids.h"

namespace platform::outside {
namespace {

constexpr size_t kFileHeaderBytes = 14;
constexpr size_t kInfoHeaderBytes = 40;

// Starts from the last byte, which is the most significant: 2C 01 gives 0x012C = 300. The caller
// makes sure that the bytes exist.
uint32_t Little(std::span<const BYTE> bytes, size_t offset, int count)
{
    uint32_t value = 0;
    for (int i = count - 1; i >= 0; --i) value = value << 8 | bytes[offset + static_cast<size_t>(i)];
    return value;
}

// Comparing with size - offset avoids the sum offset + length, which could wrap round; the first
// test keeps the subtraction from going below zero.
bool Fits(uint64_t offset, uint64_t length, size_t size) { return offset <= size && length <= size - offset; }

// nullptr also tells PictureOfBmp that the depth is an indexed one, once ParseBmp has accepted it.
const GUID* SubtypeOfBits(int bits)
{
    switch (bits) {
    case 16: return &MEDIASUBTYPE_RGB555;
    case 24: return &MEDIASUBTYPE_RGB24;
    case 32: return &MEDIASUBTYPE_RGB32;
    }
    return nullptr;
}

// The colour index of pixel x of a row of 1, 4 or 8 bits a pixel; the
// leftmost pixel sits in the highest bits of its byte.
int IndexAt(const BYTE* row, int bits, int x)
{
    int perByte = 8 / bits;
    // At 1 bit a pixel, x = 10 is read from byte 1 with a shift of 7 - 2 = 5; at 4 bits, x = 3 is
    // the low half of byte 1.
    int shift = (perByte - 1 - x % perByte) * bits;
    return row[x / perByte] >> shift & ((1 << bits) - 1);
}

RgbPicture ExpandIndexed(std::span<const BYTE> file, const BmpLayout& layout)
{
    RgbPicture picture{layout.width, layout.height,
                       std::vector<BYTE>(static_cast<size_t>(layout.width) * static_cast<size_t>(layout.height) * 3)};
    const BYTE* table = file.data() + layout.tableOffset;
    BYTE* out = picture.bgr.data();
    for (int row = 0; row < layout.height; ++row) {
        // The output starts with the top row, which a bottom-up file stores last: with 4 rows, row
        // 0 comes from stored row 3.
        int stored = layout.topDown ? row : layout.height - 1 - row;
        const BYTE* line = file.data() + layout.pixelOffset + layout.stride * static_cast<size_t>(stored);
        for (int x = 0; x < layout.width; ++x, out += 3) {
            int index = IndexAt(line, layout.bits, x);
            // Table entries take four bytes, of which the first three are blue, green and red. An
            // index past the table leaves the pixel at the zeros the vector was filled with.
            if (index < layout.colours) std::copy_n(table + static_cast<size_t>(index) * 4, 3, out);
        }
    }
    return picture;
}

}  // namespace

std::optional<BmpLayout> ParseBmp(std::span<const BYTE> file, int maxSide)
{
    // These 54 bytes cover every fixed header field read below, the last of which ends at byte 50.
    if (file.size() < kFileHeaderBytes + kInfoHeaderBytes || file[0] != 'B' || file[1] != 'M') return std::nullopt;
    uint32_t infoBytes = Little(file, 14, 4);
    auto width = static_cast<int32_t>(Little(file, 18, 4));
    auto height = static_cast<int32_t>(Little(file, 22, 4));
    BmpLayout layout;
    layout.bits = static_cast<int>(Little(file, 28, 2));
    bool knownDepth = layout.bits == 1 || layout.bits == 4 || layout.bits == 8 || SubtypeOfBits(layout.bits);
    if (infoBytes < kInfoHeaderBytes || !knownDepth || Little(file, 26, 2) != 1 || Little(file, 30, 4) != BI_RGB) {
        return std::nullopt;
    }
    // INT32_MIN has no positive counterpart; it is refused with the other heights.
    if (width <= 0 || width > maxSide || height == 0 || height < -maxSide || height > maxSide) return std::nullopt;
    layout.width = width;
    layout.height = height < 0 ? -height : height;
    layout.topDown = height < 0;
    layout.stride = BmpStride(layout.width, layout.bits);
    layout.tableOffset = kFileHeaderBytes + infoBytes;
    if (layout.bits <= 8) {
        uint32_t used = Little(file, 46, 4);
        uint32_t most = 1u << layout.bits;
        // A count of zero means the full table, 16 colours at 4 bits. Refusing larger counts keeps
        // the padding in NormalisedBmp from going negative and the table copy in IndexedOfBmp
        // within its bounds.
        if (used > most) return std::nullopt;
        layout.colours = static_cast<int>(used ? used : most);
    }
    uint64_t pixelOffset = Little(file, 10, 4);
    // Pixels may start after a gap but not inside the table. With a 40-byte information header and
    // 256 colours, the table ends at 14 + 40 + 1024 = 1078.
    uint64_t tableEnd = uint64_t{layout.tableOffset} + uint64_t(layout.colours) * 4;
    if (!Fits(layout.tableOffset, uint64_t(layout.colours) * 4, file.size()) || pixelOffset < tableEnd ||
        !Fits(pixelOffset, uint64_t{layout.stride} * uint64_t(layout.height), file.size())) {
        return std::nullopt;
    }
    layout.pixelOffset = static_cast<size_t>(pixelOffset);
    return layout;
}

std::vector<BYTE> NormalisedBmp(std::span<const BYTE> file, const BmpLayout& layout)
{
    // Every image of 8 bits a pixel or fewer has its depth's full colour
    // table, so that its rows always start at the same place: the entries the
    // file leaves out are black, as the colours of their indexes are.
    const int fullTable = layout.bits <= 8 ? 1 << layout.bits : 0;
    std::vector<BYTE> image = BmpHeaders(layout.width, layout.height, layout.bits, fullTable);
    auto table = file.subspan(layout.tableOffset, static_cast<size_t>(layout.colours) * 4);
    image.insert(image.end(), table.begin(), table.end());
    // A 4-bit file with 10 colours gets 6 * 4 = 24 zero bytes here.
    image.resize(image.size() + static_cast<size_t>(fullTable - layout.colours) * 4, 0);
    for (int row = 0; row < layout.height; ++row) {
        // The reverse of the mapping in ExpandIndexed, because the rows written here start from
        // the bottom.
        int stored = layout.topDown ? layout.height - 1 - row : row;
        // Rows are copied with their padding, which still fits because width and depth are
        // unchanged.
        auto line = file.subspan(layout.pixelOffset + layout.stride * static_cast<size_t>(stored), layout.stride);
        image.insert(image.end(), line.begin(), line.end());
    }
    return image;
}

std::optional<RgbPicture> PictureOfBmp(std::span<const BYTE> file, const BmpLayout& layout)
{
    const GUID* subtype = SubtypeOfBits(layout.bits);
    if (!subtype) return ExpandIndexed(file, layout);
    BITMAPINFOHEADER header{};
    header.biWidth = layout.width;
    // The sign of the height carries the row order, so the rows can be handed over as stored.
    header.biHeight = layout.topDown ? -layout.height : layout.height;
    header.biBitCount = static_cast<WORD>(layout.bits);
    auto pixels = file.subspan(layout.pixelOffset, layout.stride * static_cast<size_t>(layout.height));
    return PictureFromFrame(*subtype, header, pixels);
}

// Only for depths of 8 bits or fewer: IndexAt divides by the pixels in a byte, which would be zero
// at 16 bits.
dshow::IndexedPicture IndexedOfBmp(std::span<const BYTE> file, const BmpLayout& layout)
{
    const size_t pixels = static_cast<size_t>(layout.width) * static_cast<size_t>(layout.height);
    dshow::IndexedPicture picture{layout.width, layout.height, std::vector<BYTE>(pixels),
                                  std::vector<BYTE>(size_t{3} << layout.bits)};
    const BYTE* table = file.data() + layout.tableOffset;
    for (int index = 0; index < layout.colours; ++index)
        std::copy_n(table + static_cast<size_t>(index) * 4, 3, picture.bgrTable.begin() + index * 3);
    BYTE* out = picture.indexes.data();
    for (int row = 0; row < layout.height; ++row) {
        int stored = layout.topDown ? row : layout.height - 1 - row;
        const BYTE* line = file.data() + layout.pixelOffset + layout.stride * static_cast<size_t>(stored);
        // Indexes past the file's table are kept as they are; being below 2 to the power of bits,
        // they still fall on an entry of bgrTable.
        for (int x = 0; x < layout.width; ++x) *out++ = static_cast<BYTE>(IndexAt(line, layout.bits, x));
    }
    return picture;
}

}  // namespace platform::outside
