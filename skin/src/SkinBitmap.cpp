#include "SkinBitmap.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

// A memory DC holding a bitmap for the length of a call; the bitmap goes
// back out before the DC is deleted.
class SelectedBitmap {
public:
    SelectedBitmap(CDC* compatibleWith, HBITMAP bitmap)
        : m_dc(::CreateCompatibleDC(compatibleWith ? compatibleWith->m_hDC : nullptr)),
          m_old(::SelectObject(m_dc, bitmap))
    {
    }
    ~SelectedBitmap()
    {
        ::SelectObject(m_dc, m_old);
        ::DeleteDC(m_dc);
    }
    SelectedBitmap(const SelectedBitmap&) = delete;
    SelectedBitmap& operator=(const SelectedBitmap&) = delete;
    HDC Dc() const { return m_dc; }

private:
    HDC m_dc;
    HGDIOBJ m_old;
};

BITMAP InfoOf(HBITMAP bitmap)
{
    BITMAP info{};
    ::GetObjectA(bitmap, sizeof(info), &info);
    return info;
}

// The working memory of the region builders, kept by each thread between
// calls: a full-screen picture needs megabytes of it, and memory fresh from
// the system costs a page fault for every page, more than the scan itself.
struct RegionScratch {
    std::vector<DWORD> quads;
    std::vector<int8_t> edges;
    std::vector<uint8_t> removed;
    std::vector<RECT> block;
};

RegionScratch& Scratch()
{
    thread_local RegionScratch scratch;
    return scratch;
}

// Every pixel of a bitmap as GetPixel reads it, rows from the top, read in
// one call into the thread's scratch: a region scan looks at each pixel once.
class PixelColours {
public:
    explicit PixelColours(HBITMAP bitmap) : m_quads(Scratch().quads)
    {
        const BITMAP info = InfoOf(bitmap);
        m_width = std::max(0, static_cast<int>(info.bmWidth));
        m_height = std::max(0, static_cast<int>(info.bmHeight));
        // Every element is written by the read below.
        m_quads.resize(Count());
        BITMAPINFO request{};
        request.bmiHeader = BITMAPINFOHEADER{sizeof(BITMAPINFOHEADER), m_width, -m_height, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
        HDC display = ::CreateICA("DISPLAY", nullptr, nullptr, nullptr);
        m_bRead = Count() > 0 && ::GetDIBits(display, bitmap, 0, static_cast<UINT>(m_height), m_quads.data(), &request,
                                             DIB_RGB_COLORS) == m_height;
        ::DeleteDC(display);
    }
    PixelColours(const PixelColours&) = delete;
    PixelColours& operator=(const PixelColours&) = delete;
    int Width() const { return m_width; }
    int Height() const { return m_height; }
    size_t Count() const { return static_cast<size_t>(m_width) * static_cast<size_t>(m_height); }
    // A colour in the rows' own form (blue in the low byte); a COLORREF with
    // its high byte set (CLR_INVALID) matches no pixel.
    static DWORD Key(COLORREF colour)
    {
        const DWORD key = DWORD(GetBValue(colour)) | (DWORD(GetGValue(colour)) << 8) | (DWORD(GetRValue(colour)) << 16);
        return (colour >> 24) ? ~DWORD(0) : key;
    }
    // Pixels that could not be read match nothing, as GetPixel's failures do.
    bool Is(size_t index, DWORD key) const { return m_bRead && (m_quads[index] & 0x00FFFFFF) == key; }
    bool Is(int x, int y, DWORD key) const { return Is(static_cast<size_t>(y) * m_width + x, key); }

private:
    int m_width = 0;
    int m_height = 0;
    std::vector<DWORD>& m_quads;
    bool m_bRead = false;
};

// The width x height rectangle less the removed pixels (row by row), made
// from its rows' runs at once rather than cut out a pixel at a time, so its
// cost follows the pixels and runs, not their product. A row whose runs
// repeat the row above it lengthens that row's rectangles.
HRGN RegionWithout(int width, int height, const std::vector<uint8_t>& removed)
{
    // The block: its header where two rectangles would be, then the rectangles.
    static_assert(sizeof(RGNDATAHEADER) == 2 * sizeof(RECT));
    constexpr size_t kHeaderRects = 2;
    std::vector<RECT>& block = Scratch().block;
    block.assign(kHeaderRects, RECT{});
    size_t bandStart = block.size(), rowStart = block.size();
    for (int y = 0; y < height; ++y) {
        rowStart = block.size();
        const size_t row = static_cast<size_t>(y) * width;
        for (int x = 0; x < width;) {
            if (removed[row + x]) {
                ++x;
                continue;
            }
            const int start = x;
            while (x < width && !removed[row + x]) ++x;
            block.push_back(RECT{start, y, x, y + 1});
        }
        const size_t runs = block.size() - rowStart, bandRuns = rowStart - bandStart;
        const bool repeats = runs > 0 && runs == bandRuns && block[bandStart].bottom == y &&
                             std::equal(block.begin() + static_cast<std::ptrdiff_t>(rowStart), block.end(),
                                        block.begin() + static_cast<std::ptrdiff_t>(bandStart),
                                        [](const RECT& a, const RECT& b) { return a.left == b.left && a.right == b.right; });
        if (repeats) {
            block.resize(rowStart);
            for (size_t i = bandStart; i < rowStart; ++i) block[i].bottom = y + 1;
        } else if (runs > 0) {
            bandStart = rowStart;
        }
    }
    const DWORD count = static_cast<DWORD>(block.size() - kHeaderRects);
    const RGNDATAHEADER header{sizeof(RGNDATAHEADER), RDH_RECTANGLES, count, 0, RECT{}};
    std::memcpy(block.data(), &header, sizeof(header));
    HRGN made = ::ExtCreateRegion(nullptr, static_cast<DWORD>(block.size() * sizeof(RECT)),
                                  reinterpret_cast<RGNDATA*>(block.data()));
    return made ? made : ::CreateRectRgn(0, 0, 0, 0);
}

// Puts `made` into the region object in place of its old region.
void Replace(CRgn* region, HRGN made)
{
    region->DeleteObject();
    region->Attach(made);
}

}  // namespace

BOOL CSkinBitmap::LoadFromFile(LPCTSTR path)
{
    HANDLE loaded = ::LoadImageA(nullptr, path, IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE);
    if (!loaded) return FALSE;
    DeleteObject();
    Attach(loaded);
    return TRUE;
}

BITMAP CSkinBitmap::Info() const { return InfoOf(*this); }
int CSkinBitmap::GetWidth() const { return Info().bmWidth; }
int CSkinBitmap::GetHeight() const { return Info().bmHeight; }

BOOL CSkinBitmap::DrawInRect(CDC* dc, const CRect& rect)
{
    SelectedBitmap source(dc, *this);
    ::BitBlt(*dc, rect.left, rect.top, rect.Width(), rect.Height(), source.Dc(), 0, 0, SRCCOPY);
    return TRUE;
}

BOOL CSkinBitmap::DrawAt(CDC* dc, int x, int y, const CRect* source)
{
    CRect part = source ? *source : CRect(0, 0, GetWidth(), GetHeight());
    SelectedBitmap memory(dc, *this);
    ::BitBlt(*dc, x, y, part.Width(), part.Height(), memory.Dc(), part.left, part.top, SRCCOPY);
    return TRUE;
}

BOOL CSkinBitmap::Draw(CDC* dc, const CRect* destination, const CRect* source)
{
    if (!destination) return FALSE;
    CRect part = source ? *source : CRect(0, 0, GetWidth(), GetHeight());
    SelectedBitmap memory(dc, *this);
    dc->SetStretchBltMode(COLORONCOLOR);
    ::StretchBlt(*dc, destination->left, destination->top, destination->Width(), destination->Height(), memory.Dc(),
                 part.left, part.top, part.Width(), part.Height(), SRCCOPY);
    return TRUE;
}

BOOL CSkinBitmap::DrawTransparent(CDC* dc, int x, int y, COLORREF transparent)
{
    DrawTransparentBitmap(dc, x, y, GetWidth(), GetHeight(), this, 0, 0, transparent);
    return TRUE;
}

BOOL CSkinBitmap::DrawTransparentRect(CDC* dc, int x, int y, const CRect& source, COLORREF transparent)
{
    DrawTransparentBitmap(dc, x, y, source.Width(), source.Height(), this, source.left, source.top, transparent);
    return TRUE;
}

BOOL CSkinBitmap::CreateRegionFromPixels(CRgn* region, COLORREF transparent)
{
    return CreateRegionFromColorPixels(region, this, transparent);
}

HRGN CSkinBitmap::CreateRegionFromDib(COLORREF transparent)
{
    // The format first (no bits), room for a colour table at 8 bits, then the rows.
    struct {
        BITMAPINFOHEADER header;
        RGBQUAD colours[256];
    } info{};
    info.header.biSize = sizeof(BITMAPINFOHEADER);
    HDC display = ::CreateICA("DISPLAY", nullptr, nullptr, nullptr);
    auto* bitmapInfo = reinterpret_cast<BITMAPINFO*>(&info);
    ::GetDIBits(display, *this, 0, 0, nullptr, bitmapInfo, DIB_RGB_COLORS);
    int bits = info.header.biBitCount;
    // Depths the skins do not use are read as 32-bit rows.
    if (bits != 8 && bits != 16 && bits != 24 && bits != 32) {
        bits = 32;
        info.header.biBitCount = 32;
        info.header.biCompression = BI_RGB;
    }
    int width = info.header.biWidth, height = info.header.biHeight < 0 ? -info.header.biHeight : info.header.biHeight;
    size_t stride = ((static_cast<size_t>(width) * bits + 31) / 32) * 4;
    std::vector<BYTE> rows(stride * height);
    info.header.biHeight = height;  // bottom-up
    ::GetDIBits(display, *this, 0, height, rows.data(), bitmapInfo, DIB_RGB_COLORS);
    ::DeleteDC(display);

    // The colour in the pixels' own form.
    BYTE r = GetRValue(transparent), g = GetGValue(transparent), b = GetBValue(transparent);
    WORD word = WORD(((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3));
    DWORD quad = DWORD(b) | (DWORD(g) << 8) | (DWORD(r) << 16);
    auto matches = [&](const BYTE* row, int x) {
        switch (bits) {
        case 8: {
            const RGBQUAD& entry = info.colours[row[x]];
            return entry.rgbBlue == b && entry.rgbGreen == g && entry.rgbRed == r;
        }
        case 16: return WORD(row[2 * x] | (row[2 * x + 1] << 8)) == word;
        case 24: return row[3 * x] == b && row[3 * x + 1] == g && row[3 * x + 2] == r;
        default:
            return (DWORD(row[4 * x]) | (DWORD(row[4 * x + 1]) << 8) | (DWORD(row[4 * x + 2]) << 16) |
                    (DWORD(row[4 * x + 3]) << 24)) == quad;
        }
    };

    std::vector<RECT> rects;
    rects.reserve(height);
    for (int y = 0; y < height; ++y) {
        const BYTE* row = rows.data() + (height - 1 - y) * stride;  // rows come bottom-up
        int start = -1;
        for (int x = 0; x < width; ++x) {
            bool opaque = !matches(row, x);
            if (opaque && start < 0) start = x;
            if (!opaque && start >= 0) {
                rects.push_back(RECT{start, y, x, y + 1});
                start = -1;
            }
        }
        if (start >= 0) rects.push_back(RECT{start, y, width, y + 1});
    }
    std::vector<BYTE> data(sizeof(RGNDATAHEADER) + rects.size() * sizeof(RECT));
    RGNDATAHEADER header{sizeof(RGNDATAHEADER), RDH_RECTANGLES, static_cast<DWORD>(rects.size()), 0, RECT{}};
    std::memcpy(data.data(), &header, sizeof(header));
    if (!rects.empty()) std::memcpy(data.data() + sizeof(header), rects.data(), rects.size() * sizeof(RECT));
    return ::ExtCreateRegion(nullptr, static_cast<DWORD>(data.size()), reinterpret_cast<RGNDATA*>(data.data()));
}

void DrawTransparentBitmap(CDC* dc, int x, int y, int width, int height, CBitmap* bitmap, int sourceX, int sourceY,
                           COLORREF transparent, HPALETTE palette)
{
    HDC destination = *dc;
    HDC colour = ::CreateCompatibleDC(destination);
    HDC mask = ::CreateCompatibleDC(destination);
    HBITMAP colourBitmap = ::CreateCompatibleBitmap(destination, width, height);
    HBITMAP maskBitmap = ::CreateBitmap(width, height, 1, 1, nullptr);
    HGDIOBJ oldColour = ::SelectObject(colour, colourBitmap);
    HGDIOBJ oldMask = ::SelectObject(mask, maskBitmap);
    HPALETTE oldPalette = nullptr, oldColourPalette = nullptr;
    if ((::GetDeviceCaps(destination, RASTERCAPS) & RC_PALETTE) && palette) {
        oldPalette = ::SelectPalette(destination, palette, FALSE);
        ::RealizePalette(destination);
        oldColourPalette = ::SelectPalette(colour, palette, FALSE);
    }
    {
        SelectedBitmap source(dc, *bitmap);
        ::BitBlt(colour, 0, 0, width, height, source.Dc(), sourceX, sourceY, SRCCOPY);
    }
    // Mask: white where the picture has the transparent colour.
    ::SetBkColor(colour, transparent);
    ::BitBlt(mask, 0, 0, width, height, colour, 0, 0, SRCCOPY);
    // The transparent pixels of the picture become black.
    ::SetBkColor(colour, RGB(0, 0, 0));
    ::SetTextColor(colour, RGB(255, 255, 255));
    ::BitBlt(colour, 0, 0, width, height, mask, 0, 0, SRCAND);
    // A hole for the picture in the destination, then the picture into it.
    ::SetBkColor(destination, RGB(255, 255, 255));
    ::SetTextColor(destination, RGB(0, 0, 0));
    ::BitBlt(destination, x, y, width, height, mask, 0, 0, SRCAND);
    ::BitBlt(destination, x, y, width, height, colour, 0, 0, SRCPAINT);

    if (oldPalette) {
        ::SelectPalette(destination, oldPalette, FALSE);
        ::SelectPalette(colour, oldColourPalette, FALSE);
    }
    ::SelectObject(colour, oldColour);
    ::SelectObject(mask, oldMask);
    ::DeleteObject(colourBitmap);
    ::DeleteObject(maskBitmap);
    ::DeleteDC(colour);
    ::DeleteDC(mask);
}

BOOL CreateRegionFromColorPixels(CRgn* region, CBitmap* bitmap, COLORREF transparent)
{
    if (!region || !bitmap || !bitmap->m_hObject) return FALSE;
    const PixelColours pixels(*bitmap);
    const DWORD key = PixelColours::Key(transparent);
    std::vector<uint8_t>& removed = Scratch().removed;
    removed.resize(pixels.Count());
    for (size_t i = 0; i < removed.size(); ++i) removed[i] = pixels.Is(i, key);
    Replace(region, RegionWithout(pixels.Width(), pixels.Height(), removed));
    return TRUE;
}

BOOL CreateRegionFromColorRuns(CRgn* region, CBitmap* bitmap, COLORREF transparent)
{
    if (!region || !bitmap || !bitmap->m_hObject) return FALSE;
    const PixelColours pixels(*bitmap);
    const int width = pixels.Width(), height = pixels.Height();
    const DWORD key = PixelColours::Key(transparent);
    auto isTransparent = [&](int x, int y) { return pixels.Is(x, y, key); };
    // Each column is sampled every second row; a run's ends are found by the
    // row next to the sample, so runs of two rows or more come out exact.
    // The columns are walked side by side, row by row, so that the picture
    // is read in its own order. A run marks +1 in the row where it starts
    // and -1 in the row where it ends; the sums down each column then tell
    // the pixels that runs cover.
    std::vector<int> nextSample(width, 0), runStart(width, 0);
    std::vector<uint8_t> open(width, 0);
    std::vector<int8_t>& edges = Scratch().edges;
    edges.assign((static_cast<size_t>(height) + 1) * width, 0);
    auto addRun = [&](int x, int top, int bottom) {
        ++edges[static_cast<size_t>(top) * width + x];
        --edges[static_cast<size_t>(bottom) * width + x];
    };
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            if (nextSample[x] != y) continue;
            if (isTransparent(x, y)) {
                if (!open[x]) {
                    open[x] = 1;
                    runStart[x] = y > 0 && isTransparent(x, y - 1) ? y - 1 : y;
                }
                nextSample[x] = y + 2;
            } else if (!open[x]) {
                nextSample[x] = y + 2;
            } else {
                addRun(x, runStart[x], isTransparent(x, y - 1) ? y : y - 1);
                open[x] = 0;
                nextSample[x] = y + 1;
            }
        }
    for (int x = 0; x < width; ++x)
        if (open[x]) addRun(x, runStart[x], height);

    std::vector<int8_t> covering(width, 0);
    std::vector<uint8_t>& removed = Scratch().removed;
    removed.resize(pixels.Count());
    for (size_t row = 0; row < removed.size(); row += width)
        for (int x = 0; x < width; ++x) {
            covering[x] = static_cast<int8_t>(covering[x] + edges[row + x]);
            removed[row + x] = covering[x] > 0;
        }
    Replace(region, RegionWithout(width, height, removed));
    return TRUE;
}
