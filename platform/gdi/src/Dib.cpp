// Bitmaps and their bits: creation, DIB sections, and the copies between a
// bitmap and DIB rows in any layout.

#include "Dib.h"

#include <algorithm>
#include <cstring>

#include "DeviceContext.h"
#include "errhandlingapi.h"
#include "winerror.h"

namespace platform::gdi_impl {

namespace {

// Copies the value out byte by byte, so `at` needs no alignment. Nothing here checks the range:
// the caller must already know that `at + sizeof(T)` lies within `bytes`, as ParseDibHeader does
// before each read.
template <typename T>
T ReadLittle(std::span<const BYTE> bytes, size_t at)
{
    T value{};
    std::memcpy(&value, bytes.data() + at, sizeof(T));
    return value;
}

// The switches in DibPixel and SetDibPixel treat every depth they do not name as 32, so a depth
// outside this list must be refused before a layout reaches them.
bool KnownDepth(int bits) { return bits == 1 || bits == 4 || bits == 8 || bits == 16 || bits == 24 || bits == 32; }

// 16-bit bit fields of 5-5-5 or 5-6-5 are the two layouts a 16-bit picture has.
std::optional<int> GreenBitsOfMasks(DWORD red, DWORD green, DWORD blue)
{
    if (red == 0x7C00 && green == 0x03E0 && blue == 0x001F) return 5;
    if (red == 0xF800 && green == 0x07E0 && blue == 0x001F) return 6;
    // Other masks have no matching layout, and ParseDibHeader then rejects the whole picture.
    return std::nullopt;
}

}  // namespace

// Rounds a row up to whole 32-bit units. Five pixels of 24 bits are 120 bits: (120 + 31) / 32 = 4
// units, so 16 bytes, of which 15 hold pixels. The cast comes first so that the product is
// computed in size_t.
size_t DibStride(int width, int bits) { return ((static_cast<size_t>(width) * bits + 31) / 32) * 4; }

// Reads the header, then the masks, then the colour table, moving `at` past each and checking the
// size before each read. `headerBytes` is set only on success and counts what was consumed. The
// pixel bits themselves are not looked at, so the caller must check that they are there.
std::optional<DibLayout> ParseDibHeader(std::span<const BYTE> bytes, size_t& headerBytes, size_t maxImage)
{
    if (bytes.size() < sizeof(BITMAPINFOHEADER)) return std::nullopt;
    BITMAPINFOHEADER header = ReadLittle<BITMAPINFOHEADER>(bytes, 0);
    if (header.biSize < sizeof(BITMAPINFOHEADER) || header.biSize > bytes.size()) return std::nullopt;
    // INT32_MIN has no positive counterpart in an int, so negating it below would overflow. A
    // negative height is otherwise valid and means the rows are stored top-down.
    if (header.biWidth <= 0 || header.biHeight == 0 || header.biHeight == INT32_MIN) return std::nullopt;
    if (header.biPlanes != 1 || !KnownDepth(header.biBitCount)) return std::nullopt;

    DibLayout layout;
    layout.width = header.biWidth;
    layout.height = header.biHeight < 0 ? -header.biHeight : header.biHeight;
    layout.bottomUp = header.biHeight > 0;
    layout.bits = header.biBitCount;
    layout.stride = DibStride(layout.width, layout.bits);
    // The image size is tested here, before a caller allocates anything from the layout.
    if (layout.width > 65535 || layout.height > 65535 || layout.ImageSize() > maxImage) return std::nullopt;

    size_t at = header.biSize;
    if (header.biCompression == BI_BITFIELDS) {
        if (layout.bits != 16 && layout.bits != 32) return std::nullopt;
        // The masks follow a plain header; later headers hold them inside.
        size_t masksAt = header.biSize == sizeof(BITMAPINFOHEADER) ? at : sizeof(BITMAPINFOHEADER);
        // A header size between 40 and 52 passes the earlier test and still leaves the masks
        // partly outside, so their end is checked separately.
        if (masksAt + 12 > bytes.size()) return std::nullopt;
        DWORD red = ReadLittle<DWORD>(bytes, masksAt), green = ReadLittle<DWORD>(bytes, masksAt + 4),
              blue = ReadLittle<DWORD>(bytes, masksAt + 8);
        // At 16 bits the masks choose the green width; at 32 bits only the blue-green-red byte
        // order that DibPixel reads is accepted.
        if (layout.bits == 16) {
            auto greenBits = GreenBitsOfMasks(red, green, blue);
            if (!greenBits) return std::nullopt;
            layout.greenBits = *greenBits;
        } else if (red != 0xFF0000 || green != 0xFF00 || blue != 0xFF) {
            return std::nullopt;
        }
        // With a plain header the 12 mask bytes count as header too, giving 40 + 12 = 52 bytes in
        // all.
        if (header.biSize == sizeof(BITMAPINFOHEADER)) at += 12;
    } else if (header.biCompression != BI_RGB) {
        return std::nullopt;
    }

    if (layout.bits <= 8) {
        size_t most = size_t(1) << layout.bits;
        // A zero count stands for the full table: 2, 16 or 256 entries for 1, 4 or 8 bits.
        size_t count = header.biClrUsed ? header.biClrUsed : most;
        // `count > most` is tested first, which keeps the multiplication after it small. A table
        // shorter than `most` is allowed, so a pixel may hold an index without an entry.
        if (count > most || at + count * sizeof(RGBQUAD) > bytes.size()) return std::nullopt;
        layout.colors.resize(count);
        std::memcpy(layout.colors.data(), bytes.data() + at, count * sizeof(RGBQUAD));
        at += count * sizeof(RGBQUAD);
    }
    headerBytes = at;
    return layout;
}

// Decodes one pixel from the start of a stored row. `x` is not checked against the width.
COLORREF DibPixel(const DibLayout& layout, const BYTE* row, int x)
{
    auto entry = [&](uint32_t index) -> COLORREF {
        // Short colour tables are legal, so an index past the end reads as black instead of
        // running off the vector.
        if (index >= layout.colors.size()) return 0;
        const RGBQUAD& c = layout.colors[index];
        return RGB(c.rgbRed, c.rgbGreen, c.rgbBlue);
    };
    switch (layout.bits) {
    // The leftmost pixel is the highest bit: x = 10 reads byte 1, shifted right by 7 - 2 = 5.
    case 1: return entry((row[x / 8] >> (7 - x % 8)) & 1);
    // Even pixels sit in the high half of the byte, odd ones in the low half: x = 3 is the low
    // half of byte 1.
    case 4: return entry((row[x / 2] >> (x % 2 ? 0 : 4)) & 0x0F);
    case 8: return entry(row[x]);
    case 16: {
        // A 1 x 1 buffer serves only for its colour conversion, set to the layout's green width so
        // that the word is split in the right places.
        PixelBuffer word(1, 1, 16);
        word.greenBits = layout.greenBits;
        return word.ColorOf(row[2 * x] | (row[2 * x + 1] << 8));
    }
    case 24: return RGB(row[3 * x + 2], row[3 * x + 1], row[3 * x]);
    default: return RGB(row[4 * x + 2], row[4 * x + 1], row[4 * x]);
    }
}

// The counterpart of DibPixel. For depths up to 8, `layout.colors` must be filled in beforehand,
// because the colour is turned into an index of that table. Depths below 8 change only their own
// bits of a byte, so neighbouring pixels survive.
void SetDibPixel(const DibLayout& layout, BYTE* row, int x, COLORREF color)
{
    switch (layout.bits) {
    case 1:
    case 4:
    case 8: {
        PixelBuffer indexed(1, 1, 8);
        // The layout's table replaces the buffer's own, so the index found refers to the colours
        // the reader of these rows will use.
        indexed.palette = layout.colors;
        uint32_t index = indexed.ValueOf(color);
        if (layout.bits == 8) {
            row[x] = BYTE(index);
        } else if (layout.bits == 4) {
            // With x = 3, index 5 and an old byte of 0xA0, the shift is 0, the mask keeps the high
            // half and the byte becomes 0xA5.
            int shift = x % 2 ? 0 : 4;
            row[x / 2] = BYTE((row[x / 2] & ~(0x0F << shift)) | ((index & 0x0F) << shift));
        } else {
            BYTE bit = BYTE(0x80 >> (x % 8));
            // Whatever index is not zero sets the bit.
            row[x / 8] = index ? (row[x / 8] | bit) : (row[x / 8] & ~bit);
        }
        break;
    }
    case 16: {
        PixelBuffer word(1, 1, 16);
        word.greenBits = layout.greenBits;
        uint32_t value = word.ValueOf(color);
        row[2 * x] = BYTE(value);
        row[2 * x + 1] = BYTE(value >> 8);
        break;
    }
    case 24:
        row[3 * x] = GetBValue(color);
        row[3 * x + 1] = GetGValue(color);
        row[3 * x + 2] = GetRValue(color);
        break;
    default:
        row[4 * x] = GetBValue(color);
        row[4 * x + 1] = GetGValue(color);
        row[4 * x + 2] = GetRValue(color);
        row[4 * x + 3] = 0;
        break;
    }
}

// Turns DIB rows into a top-down buffer. `bits` must hold `layout.height` rows of `layout.stride`
// bytes, as no length is passed to check against. A `reuse` buffer that fits is overwritten and
// returned; one that does not is simply released.
std::shared_ptr<PixelBuffer> PixelsFromDib(const DibLayout& layout, const BYTE* bits, OneBitPixels oneBit,
                                           std::shared_ptr<PixelBuffer> reuse)
{
    // Four-bit pictures, and one-bit ones on request, are widened to a byte per pixel; the index
    // values stay the same and keep their meaning in the copied colour table.
    const bool indexed = layout.bits == 4 || (layout.bits == 1 && oneBit == OneBitPixels::Indexed);
    int stored = indexed ? 8 : layout.bits;
    // Size, depth and row order must all match, since the loop below writes exactly `layout.width`
    // by `layout.height` pixels. It writes every one of them, so the old picture need not be
    // cleared.
    const bool fits = reuse && reuse->Width() == layout.width && reuse->Height() == layout.height &&
                      reuse->Bits() == stored && !reuse->BottomUp();
    auto pixels = fits ? std::move(reuse) : std::make_shared<PixelBuffer>(layout.width, layout.height, stored);
    if (stored <= 8) {
        pixels->palette = layout.colors;
        // Filling up with black gives every value the stored depth can hold an entry: a 16-colour
        // picture stored in 8 bits gets 240 extra ones.
        pixels->palette.resize(size_t(1) << stored, RGBQUAD{});
    }
    for (int row = 0; row < layout.height; ++row) {
        const BYTE* source = bits + row * layout.stride;
        // Stored rows run in either direction; ImageRow gives the picture row each one belongs to.
        int y = layout.ImageRow(row);
        if (layout.bits == 8 || layout.bits == 24 || layout.bits == 32) {
            // Colour indexes, blue-green-red triples and blue-green-red with
            // an unused byte are stored as the buffer keeps them: rows (of a
            // video frame, of a picture) are taken whole.
            std::memcpy(pixels->Row(y), source, static_cast<size_t>(layout.width) * (layout.bits / 8));
            // The source's fourth byte may hold anything, so it is cleared, as SetDibPixel does
            // too.
            if (layout.bits == 32)
                for (int x = 0; x < layout.width; ++x) pixels->Row(y)[4 * x + 3] = 0;
            continue;
        }
        for (int x = 0; x < layout.width; ++x) {
            switch (layout.bits) {
            case 1: pixels->SetValue(x, y, (source[x / 8] >> (7 - x % 8)) & 1); break;
            case 4: pixels->SetValue(x, y, (source[x / 2] >> (x % 2 ? 0 : 4)) & 0x0F); break;
            // Only 16-bit pixels come here. They go through a colour because the green width of
            // the source may differ from that of the buffer.
            default: pixels->SetValue(x, y, pixels->ValueOf(DibPixel(layout, source, x))); break;
            }
        }
    }
    return pixels;
}

}  // namespace platform::gdi_impl

using namespace platform::gdi_impl;

namespace {

// A bitmap's pixels to read only: possibly shared with other bitmaps of one
// module picture.
std::shared_ptr<const PixelBuffer> PixelsToRead(HBITMAP bitmap)
{
    auto found = FindAs<BitmapObject>(bitmap);
    // The pixels are handed out without OwnPixels, so changing them could show in other bitmaps;
    // the const type guards against that. BitmapPixels is the way in for writers.
    return found ? found->pixels : nullptr;
}

// Rows can be copied as 4-bit ones even though CreateBitmap and CreateDIBSection do not accept
// that depth for a bitmap.
bool KnownDepthForCopy(int bits) { return bits == 1 || bits == 4 || bits == 8 || bits == 16 || bits == 24 || bits == 32; }

HBITMAP AddBitmap(std::shared_ptr<PixelBuffer> pixels, bool dibSection = false)
{
    auto bitmap = std::make_shared<BitmapObject>();
    bitmap->pixels = std::move(pixels);
    bitmap->dibSection = dibSection;
    return static_cast<HBITMAP>(AddObject(bitmap));
}

// Negative sizes are tested first, because the casts to size_t would turn them into huge numbers.
// A refusal sets the last error, so callers need only return null.
bool AffordableBitmap(int width, int height, int bits)
{
    if (width < 0 || height < 0 || DibStride(width, bits) * static_cast<size_t>(height) > kMaxImageBytes) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return false;
    }
    return true;
}

// The layout a BITMAPINFO asks for when rows are copied in or out.
std::optional<DibLayout> RequestedLayout(const BITMAPINFO* info, int width)
{
    if (!info) return std::nullopt;
    const BITMAPINFOHEADER& header = info->bmiHeader;
    if (!KnownDepthForCopy(header.biBitCount)) return std::nullopt;
    DibLayout layout;
    // GetDIBits passes the bitmap's width and SetDIBits the header's, so the header's own width is
    // not read here.
    layout.width = width;
    // The sign of the height gives only the row order; its size limits which rows may be asked
    // for.
    layout.height = header.biHeight < 0 ? -header.biHeight : header.biHeight;
    layout.bottomUp = header.biHeight > 0;
    layout.bits = header.biBitCount;
    // A 16-bit copy with bit fields is 5-6-5, the display's own layout; the
    // masks are not written back, so a caller with room for the header alone is safe.
    layout.greenBits = header.biBitCount == 16 && header.biCompression == BI_BITFIELDS ? 6 : 5;
    layout.stride = DibStride(width, layout.bits);
    return layout;
}

}  // namespace

namespace platform::gdi {

// Gives pixels that may be written to, or null when the handle is not a bitmap. SetDIBits depends
// on the OwnPixels step to keep its changes out of bitmaps that share the same picture.
std::shared_ptr<PixelBuffer> BitmapPixels(HBITMAP bitmap)
{
    auto found = FindAs<BitmapObject>(bitmap);
    if (!found) return nullptr;
    // The caller may change them.
    OwnPixels(*found);
    return found->pixels;
}

// The bitmap shares the buffer with the caller and does not copy it, which StretchDIBits uses to
// get its frame back.
HBITMAP NewBitmap(std::shared_ptr<PixelBuffer> pixels) { return pixels ? AddBitmap(std::move(pixels)) : nullptr; }

}  // namespace platform::gdi

HBITMAP CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void* bits)
{
    if (planes != 1) return nullptr;
    int depth = static_cast<int>(bitsPerPixel);
    if (depth != 1 && depth != 8 && depth != 16 && depth != 24 && depth != 32) return nullptr;
    // An empty size yields a 1 x 1 monochrome bitmap and not a failure. Negative sizes go on to
    // AffordableBitmap, which refuses them.
    if (width == 0 || height == 0) return AddBitmap(std::make_shared<PixelBuffer>(1, 1, 1));
    if (!AffordableBitmap(width, height, depth)) return nullptr;
    auto pixels = std::make_shared<PixelBuffer>(width, height, depth);
    if (bits) {
        // Device bitmap rows are padded to 2 bytes, not 4.
        size_t rowBytes = ((static_cast<size_t>(width) * depth + 15) / 16) * 2;
        for (int y = 0; y < height; ++y)
            std::memcpy(pixels->Row(y), static_cast<const BYTE*>(bits) + y * rowBytes, rowBytes);
    }
    return AddBitmap(pixels);
}

HBITMAP CreateBitmapIndirect(const BITMAP* bitmap)
{
    if (!bitmap) return nullptr;
    // `bmWidthBytes` is not consulted: CreateBitmap works out the row length itself, padded to 2
    // bytes.
    return CreateBitmap(bitmap->bmWidth, bitmap->bmHeight, bitmap->bmPlanes, bitmap->bmBitsPixel, bitmap->bmBits);
}

HBITMAP CreateCompatibleBitmap(HDC handle, int width, int height)
{
    auto dc = FindDc(handle);
    if (!dc) return nullptr;
    if (width == 0 || height == 0) return AddBitmap(std::make_shared<PixelBuffer>(1, 1, 1));
    // A memory DC makes bitmaps like the one selected into it: monochrome
    // while it still holds its own 1 x 1 bitmap.
    auto target = dc->Target();
    int depth = dc->kind == DcKind::Memory && target ? target->Bits() : 32;
    if (!AffordableBitmap(width, height, depth)) return nullptr;
    auto pixels = std::make_shared<PixelBuffer>(width, height, depth);
    // Stored values mean the same colours in both bitmaps only if the palette and the green width
    // come along with the depth.
    if (dc->kind == DcKind::Memory && target) {
        pixels->palette = target->palette;
        pixels->greenBits = target->greenBits;
    }
    return AddBitmap(pixels);
}

// Creates a bitmap whose memory the caller can write to directly, so the buffer follows the row
// order and depth the header asks for.
HBITMAP CreateDIBSection(HDC dc, const BITMAPINFO* info, UINT usage, void** bits, HANDLE section, DWORD offset)
{
    // Cleared before any check, so each failure below leaves the caller with a null pointer.
    if (bits) *bits = nullptr;
    if (!info || usage != DIB_RGB_COLORS || section) return nullptr;
    const BITMAPINFOHEADER& header = info->bmiHeader;
    int depth = header.biBitCount;
    if (depth != 1 && depth != 8 && depth != 16 && depth != 24 && depth != 32) return nullptr;
    if (header.biWidth <= 0 || header.biHeight == 0 || header.biHeight == INT32_MIN) return nullptr;
    int height = header.biHeight < 0 ? -header.biHeight : header.biHeight;
    if (!AffordableBitmap(header.biWidth, height, depth)) return nullptr;
    // A positive height makes a bottom-up buffer, unlike those of PixelsFromDib, so memory row 0
    // is the picture's last row.
    auto pixels = std::make_shared<PixelBuffer>(header.biWidth, height, depth, header.biHeight > 0);
    if (depth <= 8) {
        // A count beyond the depth's maximum is cut down: 300 colours at 8 bits become 256. The
        // resize below then fills a shorter table up with black.
        size_t count = header.biClrUsed ? std::min<size_t>(header.biClrUsed, size_t(1) << depth) : size_t(1) << depth;
        pixels->palette.assign(info->bmiColors, info->bmiColors + count);
        pixels->palette.resize(size_t(1) << depth, RGBQUAD{});
    }
    if (depth == 16) pixels->greenBits = header.biCompression == BI_BITFIELDS ? 6 : 5;
    // The pointer leads into the buffer the bitmap owns; it is not a separate allocation for the
    // caller to free.
    if (bits) *bits = pixels->Data();
    return AddBitmap(pixels, true);
}

// Makes a bitmap compatible with the DC and optionally fills it. Only the size is taken from
// `header`; the depth follows the DC, and SetDIBits converts the rows to it.
HBITMAP CreateDIBitmap(HDC dc, const BITMAPINFOHEADER* header, DWORD init, const void* bits, const BITMAPINFO* info,
                       UINT usage)
{
    if (!header) return nullptr;
    int height = header->biHeight < 0 ? -header->biHeight : header->biHeight;
    // Without a DC a temporary memory DC stands in, and only that one is deleted again, never the
    // caller's.
    HDC compatible = dc ? dc : CreateCompatibleDC(nullptr);
    HBITMAP bitmap = CreateCompatibleBitmap(compatible, header->biWidth, height);
    if (compatible != dc) DeleteDC(compatible);
    // The result of the copy is not checked: the bitmap is returned even if no row was set.
    if (bitmap && (init & CBM_INIT) && bits && info) SetDIBits(dc, bitmap, 0, height, bits, info, usage);
    return bitmap;
}

LONG GetBitmapBits(HBITMAP bitmap, LONG size, LPVOID bits)
{
    auto pixels = PixelsToRead(bitmap);
    if (!pixels || !bits || size <= 0) return 0;
    // Rows are padded to 2 bytes as in CreateBitmap, so the bits can be passed from one to the
    // other. Ten pixels of 24 bits are 240 bits and take 30 bytes.
    size_t rowBytes = ((static_cast<size_t>(pixels->Width()) * pixels->Bits() + 15) / 16) * 2;
    size_t copied = 0;
    // Only whole rows are copied. With 30-byte rows and a size of 100, three rows fit and 90 is
    // returned.
    for (int y = 0; y < pixels->Height() && copied + rowBytes <= static_cast<size_t>(size); ++y) {
        std::memcpy(static_cast<BYTE*>(bits) + copied, pixels->Row(y), rowBytes);
        copied += rowBytes;
    }
    return static_cast<LONG>(copied);
}

namespace {

// The colour table a copy into `bits` rows uses: the bitmap's own when the
// depths match, else black and white or the default 256 colours.
std::vector<RGBQUAD> CopyColours(const PixelBuffer& pixels, int bits)
{
    if (bits > 8) return {};
    if (pixels.Bits() == bits) return pixels.palette;
    // Four-bit copies start from the 256-colour table too; the resize then keeps its first 16
    // entries.
    PixelBuffer standard(1, 1, bits == 1 ? 1 : 8);
    std::vector<RGBQUAD> colours = standard.palette;
    colours.resize(size_t(1) << bits);
    return colours;
}

}  // namespace

// Works in three ways. Without `bits` and with a zero depth it describes the bitmap; without
// `bits` but with a depth it fills in the header and colour table for that depth; with `bits` it
// also converts the rows.
int GetDIBits(HDC dc, HBITMAP bitmap, UINT start, UINT lines, LPVOID bits, LPBITMAPINFO info, UINT usage)
{
    auto pixels = PixelsToRead(bitmap);
    if (!pixels || !info || usage != DIB_RGB_COLORS) return 0;
    BITMAPINFOHEADER& header = info->bmiHeader;
    if (!bits && header.biBitCount == 0) {
        // The bitmap's own format, without a colour table.
        int depth = pixels->Bits();
        header = BITMAPINFOHEADER{sizeof(BITMAPINFOHEADER),
                                  pixels->Width(),
                                  pixels->Height(),
                                  1,
                                  static_cast<WORD>(depth),
                                  static_cast<DWORD>(depth == 16 && pixels->greenBits == 6 ? BI_BITFIELDS : BI_RGB),
                                  static_cast<DWORD>(DibStride(pixels->Width(), depth) * pixels->Height()),
                                  0,
                                  0,
                                  0,
                                  0};
        return pixels->Height();
    }
    // Rows are always as wide as the bitmap, so the caller's width is replaced. The caller's
    // height stays and decides row order and range.
    header.biWidth = pixels->Width();
    auto layout = RequestedLayout(info, pixels->Width());
    if (!layout) return 0;
    // The table has to be in place before the loop, where SetDibPixel matches colours against it.
    layout->colors = CopyColours(*pixels, layout->bits);
    header.biSizeImage = static_cast<DWORD>(layout->stride * layout->height);
    // The caller must have room for the table after the header: a 4-bit copy writes 16 entries.
    if (layout->bits <= 8) std::copy(layout->colors.begin(), layout->colors.end(), info->bmiColors);
    if (!bits) return static_cast<int>(layout->height);

    std::lock_guard lock(pixels->Lock());
    int copied = 0;
    // `row` counts stored rows while `copied` places them in the output, so the first row asked
    // for lands at the start of `bits`. With start 10, 5 lines and a height of 12, rows 10 and 11
    // are taken and 2 is returned.
    for (UINT row = start; row < start + lines && static_cast<int>(row) < layout->height; ++row, ++copied) {
        int y = layout->ImageRow(static_cast<int>(row));
        // The header may claim more rows than the bitmap has. Such a row is passed over but still
        // counted, so the later ones keep their place.
        if (y < 0 || y >= pixels->Height()) continue;
        BYTE* out = static_cast<BYTE*>(bits) + static_cast<size_t>(copied) * layout->stride;
        // Clears the padding, and gives the depths below 8 bits clean bytes to merge their pixels
        // into.
        std::memset(out, 0, layout->stride);
        for (int x = 0; x < pixels->Width(); ++x) SetDibPixel(*layout, out, x, pixels->Color(x, y));
    }
    return copied;
}

// Writes DIB rows into a bitmap of whatever depth, converting each pixel through its colour. Rows
// are counted as in GetDIBits: `start` is a stored row, and `bits` begins with that row.
int SetDIBits(HDC dc, HBITMAP bitmap, UINT start, UINT lines, const void* bits, const BITMAPINFO* info, UINT usage)
{
    auto pixels = platform::gdi::BitmapPixels(bitmap);
    if (!pixels || !bits || !info || usage != DIB_RGB_COLORS) return 0;
    // Here the width is the header's, as it determines the stride of the caller's rows and may
    // differ from the bitmap's.
    auto layout = RequestedLayout(info, info->bmiHeader.biWidth);
    if (!layout || layout->width <= 0) return 0;
    if (layout->bits <= 8) {
        size_t count = info->bmiHeader.biClrUsed ? std::min<size_t>(info->bmiHeader.biClrUsed, size_t(1) << layout->bits)
                                                 : size_t(1) << layout->bits;
        layout->colors.assign(info->bmiColors, info->bmiColors + count);
    }
    std::lock_guard lock(pixels->Lock());
    int copied = 0;
    for (UINT row = start; row < start + lines && static_cast<int>(row) < layout->height; ++row, ++copied) {
        int y = layout->ImageRow(static_cast<int>(row));
        if (y < 0 || y >= pixels->Height()) continue;
        const BYTE* in = static_cast<const BYTE*>(bits) + static_cast<size_t>(copied) * layout->stride;
        // The narrower of the two widths counts; bitmap pixels to the right of a narrow picture
        // stay as they were.
        for (int x = 0; x < std::min(layout->width, pixels->Width()); ++x)
            pixels->SetValue(x, y, pixels->ValueOf(DibPixel(*layout, in, x)));
    }
    return copied;
}

namespace {

// Pictures drawn straight from memory often sit in a whole BMP file image,
// 14 bytes in, where the header is not aligned: it is copied out, not
// referenced.
BITMAPINFOHEADER CopyOfHeader(const BITMAPINFO* info)
{
    // The cast pointer is only used as bytes, which have no alignment requirement.
    return ReadLittle<BITMAPINFOHEADER>(std::span(reinterpret_cast<const BYTE*>(info), sizeof(BITMAPINFOHEADER)), 0);
}

}  // namespace

int StretchDIBits(HDC dc, int x, int y, int width, int height, int sourceX, int sourceY, int sourceWidth,
                  int sourceHeight, const void* bits, const BITMAPINFO* info, UINT usage, DWORD rop)
{
    if (!bits || !info || usage != DIB_RGB_COLORS) return 0;
    size_t headerBytes = 0;
    // Only what the header says follows it is read.
    const BITMAPINFOHEADER header = CopyOfHeader(info);
    size_t colours = header.biBitCount <= 8 ? (header.biClrUsed ? header.biClrUsed : size_t(1) << header.biBitCount) : 0;
    // An 8-bit picture with a zero colour count gives 40 + 256 * 4 = 1064 bytes, a 16-bit one with
    // masks 40 + 12 = 52. The cap of 256 keeps an absurd count from stretching the span;
    // ParseDibHeader then refuses that count.
    size_t infoBytes = sizeof(BITMAPINFOHEADER) + std::min<size_t>(colours, 256) * sizeof(RGBQUAD) +
                       (header.biCompression == BI_BITFIELDS ? 12 : 0);
    auto layout = ParseDibHeader(std::span(reinterpret_cast<const BYTE*>(info), infoBytes), headerBytes, kMaxImageBytes);
    if (!layout) return 0;
    // The rows become a bitmap of their own, blitted through a memory DC. A
    // video renderer draws frames of one size many times a second: the
    // thread keeps the last frame's pixels to fill again, not a new buffer
    // to allocate and clear each time.
    thread_local std::shared_ptr<PixelBuffer> lastPixels;
    // A count of 1 means no bitmap still holds the last frame, so it may be overwritten. Otherwise
    // the new frame gets its own buffer and the old one stays with its other holder.
    std::shared_ptr<PixelBuffer> reusable = lastPixels.use_count() == 1 ? std::move(lastPixels) : nullptr;
    lastPixels = PixelsFromDib(*layout, static_cast<const BYTE*>(bits), OneBitPixels::Indexed, std::move(reusable));
    // The bitmap and `lastPixels` now share the buffer. Deleting the bitmap below gives up its
    // share, which lets the next call reuse the frame.
    HBITMAP picture = platform::gdi::NewBitmap(lastPixels);
    HDC memory = CreateCompatibleDC(dc);
    HGDIOBJ old = SelectObject(memory, picture);
    BOOL done = StretchBlt(dc, x, y, width, height, memory, sourceX, sourceY, sourceWidth, sourceHeight, rop);
    // The picture has to leave the DC before it is deleted, as GDI does not delete a bitmap that
    // is still selected.
    SelectObject(memory, old);
    DeleteDC(memory);
    DeleteObject(picture);
    return done ? height : 0;
}

int SetDIBitsToDevice(HDC dc, int x, int y, DWORD width, DWORD height, int sourceX, int sourceY, UINT start,
                      UINT lines, const void* bits, const BITMAPINFO* info, UINT usage)
{
    // DIB coordinates count from the picture's bottom-left corner.
    const LONG storedHeight = info ? CopyOfHeader(info).biHeight : 0;
    int pictureHeight = std::abs(storedHeight);
    // Converts to a distance from the top. In a bottom-up picture 100 rows high, sourceY 10 and
    // height 20 give 100 - 10 - 20 = 70. Top-down pictures use `sourceY` unchanged.
    int topY = storedHeight > 0 ? pictureHeight - sourceY - static_cast<int>(height) : sourceY;
    // Source and destination sizes are equal, so nothing is scaled. A null `info` also ends up
    // here and is turned away by StretchDIBits, giving 0.
    return StretchDIBits(dc, x, y, static_cast<int>(width), static_cast<int>(height), sourceX, topY,
                         static_cast<int>(width), static_cast<int>(height), bits, info, usage, SRCCOPY)
               ? static_cast<int>(lines)
               : 0;
}
