/*
 * Stores a bitmap's pixels as packed rows of 1, 8, 16, 24 or 32 bits and translates between three
 * forms: bytes in a row, a raw pixel value, and a COLORREF. Value and SetValue move raw values in
 * and out of the bytes, while ColorOf and ValueOf convert them through the palette or the bit
 * layout. Changed rectangles are gathered separately until TakeDamage hands them over as one
 * region.
 */
#include <algorithm>
#include <cstring>

#include "platform/gdi.h"

namespace platform::gdi {

namespace {

// Rows are padded to a multiple of four bytes: 3 pixels of 24 bits need 72 bits, so (72 + 31) / 32
// = 3 words, or 12 bytes.
size_t StrideOf(int width, int bits) { return ((static_cast<size_t>(width) * bits + 31) / 32) * 4; }

// An 8-bit bitmap made without a colour table gets a 6x6x6 colour cube and a grey ramp.
std::vector<RGBQUAD> DefaultPalette(int bits)
{
    if (bits == 1) return {RGBQUAD{0, 0, 0, 0}, RGBQUAD{255, 255, 255, 0}};
    std::vector<RGBQUAD> palette;
    if (bits != 8) return palette;
    // Blue varies fastest, so a cube colour sits at index 36r + 6g + b.
    for (int r = 0; r < 6; ++r)
        for (int g = 0; g < 6; ++g)
            for (int b = 0; b < 6; ++b)
                palette.push_back(RGBQUAD{BYTE(b * 51), BYTE(g * 51), BYTE(r * 51), 0});
    // The cube fills 216 entries, which leaves 40 greys: i runs from 0 to 39 and the last level is
    // exactly 255.
    for (int i = 0; palette.size() < 256; ++i) {
        BYTE level = BYTE(i * 255 / 39);
        palette.push_back(RGBQUAD{level, level, level, 0});
    }
    return palette;
}

int Distance(const RGBQUAD& entry, COLORREF color)
{
    int dr = entry.rgbRed - GetRValue(color), dg = entry.rgbGreen - GetGValue(color),
        db = entry.rgbBlue - GetBValue(color);
    return dr * dr + dg * dg + db * db;
}

}  // namespace

// Members are initialised in the order the class declares them, so the width and height must stay
// declared before the stride, and the stride before the data. A negative size becomes 0.
PixelBuffer::PixelBuffer(int width, int height, int bitsPerPixel, bool bottomUp)
    : palette(DefaultPalette(bitsPerPixel)),
      m_width(std::max(0, width)),
      m_height(std::max(0, height)),
      m_bits(bitsPerPixel),
      m_bottomUp(bottomUp),
      m_stride(StrideOf(m_width, bitsPerPixel)),
      m_data(m_stride * m_height, 0)
{
}

uint32_t PixelBuffer::Value(int x, int y) const
{
    const BYTE* row = Row(y);
    switch (m_bits) {
    // The leftmost pixel is the highest bit: x = 10 reads bit 5 of byte 1.
    case 1: return (row[x / 8] >> (7 - x % 8)) & 1;
    case 8: return row[x];
    case 16: return row[2 * x] | (row[2 * x + 1] << 8);
    case 24: return row[3 * x] | (row[3 * x + 1] << 8) | (row[3 * x + 2] << 16);
    default: return (row[4 * x] | (row[4 * x + 1] << 8) | (row[4 * x + 2] << 16)) & 0xFFFFFF;
    }
}

void PixelBuffer::SetValue(int x, int y, uint32_t value)
{
    BYTE* row = Row(y);
    switch (m_bits) {
    case 1: {
        BYTE bit = BYTE(0x80 >> (x % 8));
        row[x / 8] = (value & 1) ? (row[x / 8] | bit) : (row[x / 8] & ~bit);
        break;
    }
    case 8: row[x] = BYTE(value); break;
    case 16:
        row[2 * x] = BYTE(value);
        row[2 * x + 1] = BYTE(value >> 8);
        break;
    case 24:
        row[3 * x] = BYTE(value);
        row[3 * x + 1] = BYTE(value >> 8);
        row[3 * x + 2] = BYTE(value >> 16);
        break;
    default:
        row[4 * x] = BYTE(value);
        row[4 * x + 1] = BYTE(value >> 8);
        row[4 * x + 2] = BYTE(value >> 16);
        row[4 * x + 3] = 0;
        break;
    }
}

COLORREF PixelBuffer::ColorOf(uint32_t value) const
{
    switch (m_bits) {
    case 1:
    case 8: {
        // An index beyond the colour table reads as black.
        if (value >= palette.size()) return 0;
        const RGBQUAD& entry = palette[value];
        return RGB(entry.rgbRed, entry.rgbGreen, entry.rgbBlue);
    }
    case 16: {
        // Each field's top bits are repeated into the low ones, so white stays white.
        int gb = greenBits;
        BYTE r = BYTE((value >> (5 + gb)) & 0x1F), g = BYTE((value >> 5) & ((1 << gb) - 1)), b = BYTE(value & 0x1F);
        BYTE green = gb == 6 ? BYTE((g << 2) | (g >> 4)) : BYTE((g << 3) | (g >> 2));
        return RGB((r << 3) | (r >> 2), green, (b << 3) | (b >> 2));
    }
    default: return RGB((value >> 16) & 0xFF, (value >> 8) & 0xFF, value & 0xFF);
    }
}

// For palette bitmaps this takes the nearest entry by squared RGB distance; on a tie the lowest
// index wins, and an empty palette gives 0.
uint32_t PixelBuffer::ValueOf(COLORREF color) const
{
    switch (m_bits) {
    case 1:
    case 8: {
        uint32_t best = 0;
        int bestDistance = INT32_MAX;
        for (size_t i = 0; i < palette.size(); ++i) {
            int distance = Distance(palette[i], color);
            if (distance < bestDistance) {
                best = static_cast<uint32_t>(i);
                bestDistance = distance;
            }
        }
        return best;
    }
    case 16:
        // With six green bits, RGB(255, 128, 0) gives 31 << 11 | 32 << 5 = 0xFC00.
        return ((GetRValue(color) >> 3) << (5 + greenBits)) | ((GetGValue(color) >> (8 - greenBits)) << 5) |
               (GetBValue(color) >> 3);
    // COLORREF keeps red in its low byte, pixel values keep it in the third, so the two ends swap.
    default: return (GetRValue(color) << 16) | (GetGValue(color) << 8) | GetBValue(color);
    }
}

// The bits a pixel value can use; raster operations trim their result with it, since inverting
// sets higher bits too.
uint32_t PixelBuffer::ValueMask() const
{
    switch (m_bits) {
    case 1: return 1;
    case 8: return 0xFF;
    case 16: return greenBits == 6 ? 0xFFFF : 0x7FFF;
    default: return 0xFFFFFF;
    }
}

void PixelBuffer::Resize(int width, int height)
{
    PixelBuffer resized(width, height, m_bits, m_bottomUp);
    size_t keep = std::min(m_stride, resized.m_stride);
    // Rows are matched by y, not copied as one block, because the two strides can differ.
    for (int y = 0; y < std::min(m_height, resized.m_height); ++y) std::memcpy(resized.Row(y), Row(y), keep);
    m_width = resized.m_width;
    m_height = resized.m_height;
    m_stride = resized.m_stride;
    m_data = std::move(resized.m_data);
    if (m_tracksDamage) {
        // The whole new area counts as changed, which makes the rectangles still waiting
        // redundant.
        m_damage = Region(RECT{0, 0, m_width, m_height});
        m_newDamage.clear();
    }
}

void PixelBuffer::AddDamage(const RECT& rect)
{
    if (!m_tracksDamage) return;
    // Gathered and united in bulk: one union per drawing call would cost
    // time in proportion to all the damage so far, each time.
    m_newDamage.push_back(rect);
    if (m_newDamage.size() >= kDamageBatch) FoldDamage();
}

void PixelBuffer::FoldDamage()
{
    m_damage = m_damage.Unite(Region::FromRects(m_newDamage));
    m_newDamage.clear();
}

Region PixelBuffer::TakeDamage()
{
    std::lock_guard lock(m_lock);
    // Folding first brings in rectangles from a batch that has not filled up yet.
    FoldDamage();
    Region taken = std::move(m_damage);
    // A moved-from region has no promised content, so it is explicitly emptied for the next round.
    m_damage = Region();
    return taken;
}

}  // namespace platform::gdi
