// Device-independent bitmap layouts: what a BITMAPINFO describes, and pixels
// read from and written to rows in that layout.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <vector>

#include "platform/gdi.h"

namespace platform::gdi_impl {

using platform::gdi::PixelBuffer;

struct DibLayout {
    int width = 0;
    int height = 0;  // always positive
    bool bottomUp = true;
    int bits = 0;      // 1, 4, 8, 16, 24 or 32
    int greenBits = 5;  // 16-bit rows: 5 (5-5-5) or 6 (5-6-5 bit fields)
    std::vector<RGBQUAD> colors;
    size_t stride = 0;

    size_t ImageSize() const { return stride * static_cast<size_t>(height); }
    // The image row stored at DIB row `row` (rows counted from the start of the bits).
    int ImageRow(int row) const { return bottomUp ? height - 1 - row : row; }
};

// Reads a BITMAPINFOHEADER and what follows it (bit-field masks, colour
// table) from `bytes`, never beyond them. Refuses sizes, depths and counts a
// picture cannot have and images larger than `maxImage` bytes.
std::optional<DibLayout> ParseDibHeader(std::span<const BYTE> bytes, size_t& headerBytes, size_t maxImage);

// How a one-bit picture is kept: as a monochrome bitmap (masks, bitmaps made
// from files), or as indexes into its colour table when it is drawn straight
// to a device, which shows the table's colours and not the device's text and
// background colours.
enum class OneBitPixels { Monochrome, Indexed };

// The pixels of `layout`'s rows (`bits` holds at least ImageSize() bytes) as
// a bitmap of the nearest stored depth: 4-bit pictures become 8-bit, 16-bit
// ones 5-6-5. `reuse`, when it has that shape, is filled instead of a new
// buffer (its owner must be its only holder).
std::shared_ptr<PixelBuffer> PixelsFromDib(const DibLayout& layout, const BYTE* bits,
                                           OneBitPixels oneBit = OneBitPixels::Monochrome,
                                           std::shared_ptr<PixelBuffer> reuse = nullptr);

COLORREF DibPixel(const DibLayout& layout, const BYTE* row, int x);
void SetDibPixel(const DibLayout& layout, BYTE* row, int x, COLORREF color);

size_t DibStride(int width, int bits);

// The largest picture anything here makes (8192 x 8192 at 32 bits); larger
// requests fail as Windows fails them when memory runs out.
constexpr size_t kMaxImageBytes = size_t(8192) * 8192 * 4;

}  // namespace platform::gdi_impl
