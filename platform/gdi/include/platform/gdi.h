// The drawing stand-in's own interface, for the window system (window
// surfaces and their DCs), for tests (reading pixels, BMP files) and for a
// display backend (what changed on a surface).
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "windef.h"
#include "wingdi.h"

namespace platform::gdi {

// An area as a list of rectangles in y-x bands: bands run top to bottom and
// never overlap; inside a band the rectangles run left to right, apart. Equal
// areas have equal lists, so comparing regions compares their lists.
class Region {
public:
    Region() = default;
    explicit Region(const RECT& rect);
    static Region FromRects(std::span<const RECT> rects);  // the union, in any order and overlapping

    const std::vector<RECT>& Rects() const { return m_rects; }
    bool Empty() const { return m_rects.empty(); }
    RECT Box() const;  // all zero when empty
    int Complexity() const;  // NULLREGION, SIMPLEREGION or COMPLEXREGION
    bool Contains(int x, int y) const;
    bool Touches(const RECT& rect) const;

    Region Intersect(const Region& other) const;
    Region Unite(const Region& other) const;
    Region Xor(const Region& other) const;
    Region Subtract(const Region& other) const;
    void Offset(int dx, int dy);

    bool operator==(const Region& other) const;

private:
    enum class Op { And, Or, Xor, Diff };
    static Region Combine(const Region& a, const Region& b, Op op);
    // Banded order: bands top to bottom, apart; in a band, rectangles of one
    // top and bottom left to right, not touching.
    static bool IsBanded(std::span<const RECT> rects);
    static Region FromBands(std::span<const RECT> rects);
    std::vector<RECT> m_rects;
};

// Pixels of a bitmap or a window surface, rows top to bottom in memory unless
// `bottomUp` (a DIB section whose caller writes its own rows). Rows are
// padded to 4 bytes as in a DIB. 16-bit pixels are 5-6-5 (a 16-bit display's
// format) unless made as a 5-5-5 DIB section; 1- and 8-bit ones index the palette.
class PixelBuffer {
public:
    PixelBuffer(int width, int height, int bitsPerPixel, bool bottomUp = false);

    int Width() const { return m_width; }
    int Height() const { return m_height; }
    int Bits() const { return m_bits; }
    size_t Stride() const { return m_stride; }
    bool BottomUp() const { return m_bottomUp; }
    BYTE* Data() { return m_data.data(); }
    const BYTE* Data() const { return m_data.data(); }
    BYTE* Row(int y) { return m_data.data() + RowOffset(y); }
    const BYTE* Row(int y) const { return m_data.data() + RowOffset(y); }
    bool Inside(int x, int y) const { return x >= 0 && y >= 0 && x < m_width && y < m_height; }

    // A pixel's stored value (an index, a 5-6-5 word, 0xRRGGBB) and its colour.
    uint32_t Value(int x, int y) const;
    void SetValue(int x, int y, uint32_t value);
    COLORREF ColorOf(uint32_t value) const;
    uint32_t ValueOf(COLORREF color) const;  // the nearest palette entry for indexed pixels
    COLORREF Color(int x, int y) const { return ColorOf(Value(x, y)); }
    uint32_t ValueMask() const;

    std::vector<RGBQUAD> palette;  // 2 entries for 1 bit, 256 for 8 bits
    int greenBits = 6;             // 16-bit pixels: 5 for a 5-5-5 DIB section

    // Keeps the pixels that still fit; new ones are black.
    void Resize(int width, int height);

    // A window surface records where it was drawn, for a display to copy.
    std::mutex& Lock() const { return m_lock; }
    void TrackDamage() { m_tracksDamage = true; }
    void AddDamage(const RECT& rect);
    Region TakeDamage();

private:
    size_t RowOffset(int y) const { return (m_bottomUp ? m_height - 1 - y : y) * m_stride; }
    void FoldDamage();

    // Damage rectangles not yet united into m_damage, at most this many.
    static constexpr size_t kDamageBatch = 4096;

    int m_width;
    int m_height;
    int m_bits;
    bool m_bottomUp;
    size_t m_stride;
    std::vector<BYTE> m_data;
    mutable std::mutex m_lock;
    bool m_tracksDamage = false;
    Region m_damage;
    std::vector<RECT> m_newDamage;
};

// A DC onto a window surface: `origin` is where the DC's (0, 0) lies on the
// surface, `visible` (surface coordinates) what the DC may touch.
HDC CreateSurfaceDC(std::shared_ptr<PixelBuffer> surface, POINT origin, const Region& visible);

// The drawing objects the process holds now: DCs, bitmaps, brushes, pens,
// fonts, regions and palettes, as Windows counts its GDI objects. Stock
// objects, icons and cursors are not counted. A leak test compares the
// count before and after the work it checks.
size_t LiveObjectCount();
// The icons and cursors alive now, shared ones included, as Windows counts
// its user objects: the leak count for pictures loaded from modules.
size_t LiveIconCount();

// The pixels behind a bitmap handle, or null: the bitmap's own, to change.
std::shared_ptr<PixelBuffer> BitmapPixels(HBITMAP bitmap);
// A new bitmap handle over existing pixels (a copy of a window, a decoded picture).
HBITMAP NewBitmap(std::shared_ptr<PixelBuffer> pixels);

// The pixels of an icon or cursor: its picture, and its 1-bit mask (1 keeps
// what lies below; none: the picture covers its whole square). Both stay as
// they are for as long as anyone holds them. Nothing for another handle.
struct IconPixels {
    std::shared_ptr<const PixelBuffer> picture;
    std::shared_ptr<const PixelBuffer> mask;
};
std::optional<IconPixels> PixelsOfIcon(HICON icon);

// The IDC_ number of one of the system's own cursors; 0 for any other handle.
WORD SystemCursorId(HCURSOR cursor);

// Region handles and their areas.
HRGN NewRegion(const Region& region);
std::optional<Region> RegionOf(HRGN region);

// BMP files. Reading refuses anything whose sizes, offsets or colour counts
// disagree with the file, with no read outside it and no allocation beyond
// what the file can fill; 1, 4, 8, 16 (5-5-5 or bit fields), 24 and 32-bit
// pictures, bottom-up or top-down, uncompressed. 4-bit pictures become 8-bit.
std::shared_ptr<PixelBuffer> DecodeBmp(std::span<const BYTE> file);
// A packed DIB (the header, its colour table, the rows), as a bitmap resource holds it.
std::shared_ptr<PixelBuffer> DecodePackedDib(std::span<const BYTE> dib);
std::vector<BYTE> EncodeBmp(const PixelBuffer& pixels);
// Host or Windows path; false when the file cannot be written whole.
bool SaveBmp(const PixelBuffer& pixels, const std::string& path);

// The font file text in that logical font is drawn from.
std::filesystem::path FontFileFor(const LOGFONTA& font);

}  // namespace platform::gdi
