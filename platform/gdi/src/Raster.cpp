// Blits, fills, pixels and lines. Every call is clipped to what its DC may
// touch. Between a monochrome and a colour bitmap, colours follow the DCs:
// into monochrome, a source pixel of the source DC's background colour
// becomes 1 (white) and every other pixel 0; out of monochrome, 1 becomes the
// destination DC's background colour and 0 its text colour.

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <vector>

#include "DeviceContext.h"

namespace platform::gdi_impl {

namespace {

BYTE RopTable(DWORD rop) { return BYTE((rop >> 16) & 0xFF); }
bool UsesSource(BYTE table) { return ((table >> 2) ^ table) & 0x33; }
bool UsesPattern(BYTE table) { return ((table >> 4) ^ table) & 0x0F; }

uint32_t PatternValue(const DeviceContext& dc, const PixelBuffer& target, const BrushObject& brush, int x, int y)
{
    if (!brush.pattern || brush.pattern->Width() == 0 || brush.pattern->Height() == 0)
        return TargetValue(target, brush.color);
    // Pattern brushes line up with the target's origin; monochrome patterns
    // take the text and background colours.
    const PixelBuffer& tile = *brush.pattern;
    int px = x % tile.Width(), py = y % tile.Height();
    COLORREF colour = tile.Bits() == 1 ? (tile.Value(px, py) ? dc.state.bkColor : dc.state.textColor)
                                       : tile.Color(px, py);
    return TargetValue(target, colour);
}

// How a source pixel's value becomes a destination value.
struct Conversion {
    const PixelBuffer& source;
    const PixelBuffer& target;
    uint32_t onValue = 0;   // monochrome 1 on a colour target
    uint32_t offValue = 0;  // monochrome 0 on a colour target
    COLORREF sourceBackground = 0;
    bool raw = false;

    Conversion(const DeviceContext& from, const PixelBuffer& source, const DeviceContext& to, const PixelBuffer& target)
        : source(source), target(target)
    {
        onValue = target.ValueOf(to.state.bkColor);
        offValue = target.ValueOf(to.state.textColor);
        sourceBackground = from.state.bkColor;
        bool sameIndexes = source.Bits() <= 8 && source.palette.size() == target.palette.size() &&
                           std::equal(source.palette.begin(), source.palette.end(), target.palette.begin(),
                                      [](const RGBQUAD& a, const RGBQUAD& b) {
                                          return a.rgbRed == b.rgbRed && a.rgbGreen == b.rgbGreen &&
                                                 a.rgbBlue == b.rgbBlue;
                                      });
        raw = source.Bits() == target.Bits() && (source.Bits() > 8 || sameIndexes);
    }

    uint32_t operator()(uint32_t value) const
    {
        if (raw) return value;
        if (source.Bits() == 1 && target.Bits() != 1) return value ? onValue : offValue;
        COLORREF colour = source.ColorOf(value);
        if (target.Bits() == 1) return (colour & 0xFFFFFF) == (sourceBackground & 0xFFFFFF) ? 1 : 0;
        return target.ValueOf(colour);
    }
};

struct Axis {
    int start;   // target coordinate of the first destination pixel
    int length;  // destination pixels
    int sourceStart;
    int sourceLength;
    bool mirrored;
};

// Normalises a destination and source extent; a negative one on either side mirrors.
Axis MakeAxis(int start, int length, int sourceStart, int sourceLength)
{
    bool mirrored = false;
    if (length < 0) {
        start += length + 1;
        length = -length;
        mirrored = !mirrored;
    }
    if (sourceLength < 0) {
        sourceStart += sourceLength + 1;
        sourceLength = -sourceLength;
        mirrored = !mirrored;
    }
    return Axis{start, length, sourceStart, sourceLength, mirrored};
}

// The source coordinate under destination coordinate `at` (nearest pixel).
int SourceAt(const Axis& axis, int at)
{
    int64_t step = at - axis.start;
    int offset = static_cast<int>((2 * step + 1) * axis.sourceLength / (2 * int64_t(axis.length)));
    return axis.sourceStart + (axis.mirrored ? axis.sourceLength - 1 - offset : offset);
}

// SRCCOPY's ternary operation: the source as it is.
constexpr BYTE kSourceCopy = 0xCC;

// True-colour pixels, 24 or 32 bits, keep one value (0xRRGGBB) whatever
// their size.
bool IsTrueColour(const PixelBuffer& pixels) { return pixels.Bits() == 24 || pixels.Bits() == 32; }

// True-colour pixels of `count` columns onto a 32-bit row, the byte above
// the colour cleared.
void CopyTrueColourRow(const BYTE* from, size_t sourceBytes, BYTE* to, int count)
{
    for (int x = 0; x < count; ++x, from += sourceBytes, to += 4) {
        const uint32_t value = from[0] | from[1] << 8 | from[2] << 16;
        std::memcpy(to, &value, 4);
    }
}

// SRCCOPY from true-colour pixels onto 32-bit ones, the blit every shown video
// frame and every skin picture makes: whole pixels moved row by row. Unscaled
// (a frame the size of its window, a skin piece) each row is one run;
// otherwise the source column under each destination column is worked out once.
void CopyTrueColour(const PixelBuffer& source, PixelBuffer& target, const RECT& piece, const Axis& across,
                    const Axis& down)
{
    const size_t sourceBytes = static_cast<size_t>(source.Bits()) / 8;
    if (across.length == across.sourceLength && !across.mirrored) {
        const int shift = across.sourceStart - across.start;  // source column = target column + shift
        const int left = std::max<int>(piece.left, -shift), right = std::min<int>(piece.right, source.Width() - shift);
        for (int ty = piece.top; ty < piece.bottom && left < right; ++ty) {
            const int sy = SourceAt(down, ty);
            if (sy < 0 || sy >= source.Height()) continue;
            CopyTrueColourRow(source.Row(sy) + sourceBytes * static_cast<size_t>(left + shift), sourceBytes,
                              target.Row(ty) + 4 * static_cast<size_t>(left), right - left);
        }
        return;
    }
    std::vector<int> columns;
    columns.reserve(static_cast<size_t>(piece.right - piece.left));
    for (int tx = piece.left; tx < piece.right; ++tx) columns.push_back(SourceAt(across, tx));
    for (int ty = piece.top; ty < piece.bottom; ++ty) {
        const int sy = SourceAt(down, ty);
        if (sy < 0 || sy >= source.Height()) continue;
        const BYTE* from = source.Row(sy);
        BYTE* to = target.Row(ty);
        for (int tx = piece.left; tx < piece.right; ++tx) {
            const int sx = columns[static_cast<size_t>(tx - piece.left)];
            if (sx < 0 || sx >= source.Width()) continue;
            CopyTrueColourRow(from + sourceBytes * static_cast<size_t>(sx), sourceBytes, to + 4 * static_cast<size_t>(tx), 1);
        }
    }
}

bool Blit(HDC destination, int x, int y, int width, int height, HDC sourceDc, int sourceX, int sourceY,
          int sourceWidth, int sourceHeight, DWORD rop)
{
    auto to = FindDc(destination);
    if (!to) return false;
    BYTE table = RopTable(rop);
    std::shared_ptr<DeviceContext> from;
    std::shared_ptr<PixelBuffer> source;
    if (UsesSource(table)) {
        from = FindDc(sourceDc);
        source = from ? from->Target() : nullptr;
        if (!source) return false;
    }
    if (width == 0 || height == 0 || sourceWidth == 0 || sourceHeight == 0) return true;
    POINT at = to->ToTarget(x, y);
    POINT sourceAt = from ? from->ToTarget(sourceX, sourceY) : POINT{0, 0};
    Axis across = MakeAxis(at.x, width, sourceAt.x, sourceWidth);
    Axis down = MakeAxis(at.y, height, sourceAt.y, sourceHeight);
    RECT area{across.start, down.start, across.start + across.length, down.start + down.length};
    const BrushObject& brush = *to->state.brush;
    bool patterned = UsesPattern(table);

    std::unique_lock<std::mutex> sourceLock;
    if (source && source == to->Target())
        source = CopyOfPixels(*source);  // source and destination may overlap
    else if (source)
        sourceLock = std::unique_lock(source->Lock());
    return ForEachDrawable(*to, area, [&](PixelBuffer& target, const RECT& piece) {
        uint32_t mask = target.ValueMask();
        std::optional<Conversion> convert;
        if (source) convert.emplace(*from, *source, *to, target);
        if (table == kSourceCopy && target.Bits() == 32 && IsTrueColour(*source)) {
            CopyTrueColour(*source, target, piece, across, down);
            return;
        }
        for (int ty = piece.top; ty < piece.bottom; ++ty) {
            int sy = source ? SourceAt(down, ty) : 0;
            if (source && (sy < 0 || sy >= source->Height())) continue;
            for (int tx = piece.left; tx < piece.right; ++tx) {
                uint32_t s = 0;
                if (source) {
                    int sx = SourceAt(across, tx);
                    if (sx < 0 || sx >= source->Width()) continue;
                    s = (*convert)(source->Value(sx, sy));
                }
                uint32_t p = patterned ? PatternValue(*to, target, brush, tx, ty) : 0;
                target.SetValue(tx, ty, ApplyRop3(table, p, s, target.Value(tx, ty)) & mask);
            }
        }
    });
}

// Binary raster operations (SetROP2) as ternary ones over the pen as pattern.
BYTE Rop2AsRop3(int rop2)
{
    static constexpr BYTE kTable[] = {0x00, 0x05, 0x0A, 0x0F, 0x50, 0x55, 0x5A, 0x5F,
                                      0xA0, 0xA5, 0xAA, 0xAF, 0xF0, 0xF5, 0xFA, 0xFF};
    return kTable[std::clamp(rop2, 1, 16) - 1];
}

bool PlotPixels(DeviceContext& dc, const std::vector<POINT>& logical, COLORREF colour)
{
    BYTE rop = Rop2AsRop3(dc.state.rop2);
    for (const POINT& point : logical) {
        POINT at = dc.ToTarget(point.x, point.y);
        ForEachDrawable(dc, RECT{at.x, at.y, at.x + 1, at.y + 1}, [&](PixelBuffer& target, const RECT&) {
            uint32_t pen = TargetValue(target, colour);
            target.SetValue(at.x, at.y, ApplyRop3(rop, pen, 0, target.Value(at.x, at.y)) & target.ValueMask());
        });
    }
    return true;
}

// The pixels of a one-pixel line from `from` up to, not including, `to`.
std::vector<POINT> LinePixels(POINT from, POINT to)
{
    std::vector<POINT> pixels;
    int dx = std::abs(to.x - from.x), dy = -std::abs(to.y - from.y);
    int stepX = from.x < to.x ? 1 : -1, stepY = from.y < to.y ? 1 : -1;
    int error = dx + dy;
    POINT at = from;
    while (at.x != to.x || at.y != to.y) {
        pixels.push_back(at);
        int twice = 2 * error;
        if (twice >= dy) {
            error += dy;
            at.x += stepX;
        }
        if (twice <= dx) {
            error += dx;
            at.y += stepY;
        }
    }
    return pixels;
}

// A pen wider than one pixel draws a square of its width around each point.
std::vector<POINT> Widen(const std::vector<POINT>& pixels, int width)
{
    if (width <= 1) return pixels;
    std::vector<POINT> wide;
    int before = (width - 1) / 2;
    for (const POINT& p : pixels)
        for (int y = 0; y < width; ++y)
            for (int x = 0; x < width; ++x) wide.push_back(POINT{p.x - before + x, p.y - before + y});
    std::sort(wide.begin(), wide.end(), [](const POINT& a, const POINT& b) { return a.y != b.y ? a.y < b.y : a.x < b.x; });
    wide.erase(std::unique(wide.begin(), wide.end(), [](const POINT& a, const POINT& b) { return a.x == b.x && a.y == b.y; }),
               wide.end());
    return wide;
}

bool DrawLine(DeviceContext& dc, POINT from, POINT to)
{
    const PenObject& pen = *dc.state.pen;
    if (pen.style == PS_NULL) return true;
    return PlotPixels(dc, Widen(LinePixels(from, to), pen.width), pen.color);
}

bool FillRegionWith(HDC handle, const Region& region, const BrushObject& brush)
{
    auto dc = FindDc(handle);
    if (!dc) return false;
    for (const RECT& rect : region.Rects()) FillWithBrush(*dc, rect, brush);
    return true;
}

}  // namespace

bool FillWithBrush(DeviceContext& dc, const RECT& logical, const BrushObject& brush, BYTE rop)
{
    if (brush.style == BS_NULL) return true;
    POINT offset = dc.TargetOffset();
    RECT area{logical.left + offset.x, logical.top + offset.y, logical.right + offset.x, logical.bottom + offset.y};
    return ForEachDrawable(dc, area, [&](PixelBuffer& target, const RECT& piece) {
        uint32_t mask = target.ValueMask();
        for (int y = piece.top; y < piece.bottom; ++y)
            for (int x = piece.left; x < piece.right; ++x) {
                uint32_t pattern = PatternValue(dc, target, brush, x, y);
                target.SetValue(x, y, ApplyRop3(rop, pattern, 0, target.Value(x, y)) & mask);
            }
    });
}

}  // namespace platform::gdi_impl

using namespace platform::gdi_impl;

BOOL BitBlt(HDC dc, int x, int y, int width, int height, HDC source, int sourceX, int sourceY, DWORD rop)
{
    return Blit(dc, x, y, width, height, source, sourceX, sourceY, width, height, rop) ? TRUE : FALSE;
}

BOOL StretchBlt(HDC dc, int x, int y, int width, int height, HDC source, int sourceX, int sourceY, int sourceWidth,
                int sourceHeight, DWORD rop)
{
    return Blit(dc, x, y, width, height, source, sourceX, sourceY, sourceWidth, sourceHeight, rop) ? TRUE : FALSE;
}

BOOL PatBlt(HDC dc, int x, int y, int width, int height, DWORD rop)
{
    if (UsesSource(RopTable(rop))) return FALSE;
    return Blit(dc, x, y, width, height, nullptr, 0, 0, width, height, rop) ? TRUE : FALSE;
}

COLORREF GetPixel(HDC handle, int x, int y)
{
    auto dc = FindDc(handle);
    auto target = dc ? dc->Target() : nullptr;
    if (!target) return CLR_INVALID;
    POINT at = dc->ToTarget(x, y);
    if (!target->Inside(at.x, at.y) || !dc->DrawableArea().Contains(at.x, at.y)) return CLR_INVALID;
    std::lock_guard lock(target->Lock());
    return target->Color(at.x, at.y);
}

COLORREF SetPixel(HDC handle, int x, int y, COLORREF color)
{
    auto dc = FindDc(handle);
    if (!dc) return CLR_INVALID;
    POINT at = dc->ToTarget(x, y);
    COLORREF set = CLR_INVALID;
    ForEachDrawable(*dc, RECT{at.x, at.y, at.x + 1, at.y + 1}, [&](PixelBuffer& target, const RECT&) {
        target.SetValue(at.x, at.y, TargetValue(target, color));
        set = target.Color(at.x, at.y);
    });
    return set;
}

BOOL SetPixelV(HDC dc, int x, int y, COLORREF color) { return SetPixel(dc, x, y, color) != CLR_INVALID; }

BOOL MoveToEx(HDC handle, int x, int y, LPPOINT old)
{
    auto dc = FindDc(handle);
    if (!dc) return FALSE;
    if (old) *old = dc->state.position;
    dc->state.position = POINT{x, y};
    return TRUE;
}

BOOL LineTo(HDC handle, int x, int y)
{
    auto dc = FindDc(handle);
    if (!dc) return FALSE;
    DrawLine(*dc, dc->state.position, POINT{x, y});
    dc->state.position = POINT{x, y};
    return TRUE;
}

BOOL Polyline(HDC handle, const POINT* points, int count)
{
    auto dc = FindDc(handle);
    if (!dc || !points || count < 2) return FALSE;
    for (int i = 1; i < count; ++i) DrawLine(*dc, points[i - 1], points[i]);
    return TRUE;
}

BOOL Rectangle(HDC handle, int left, int top, int right, int bottom)
{
    auto dc = FindDc(handle);
    if (!dc) return FALSE;
    if (right - left < 2 || bottom - top < 2) return TRUE;
    // The brush fills the inside; the pen's outline lies within the rectangle.
    FillWithBrush(*dc, RECT{left + 1, top + 1, right - 1, bottom - 1}, *dc->state.brush);
    POINT corners[] = {{left, top}, {right - 1, top}, {right - 1, bottom - 1}, {left, bottom - 1}, {left, top}};
    for (int i = 1; i < 5; ++i) DrawLine(*dc, corners[i - 1], corners[i]);
    return TRUE;
}

int FillRect(HDC handle, const RECT* rect, HBRUSH brush)
{
    auto dc = FindDc(handle);
    auto fill = BrushFromHandle(brush);
    if (!dc || !rect || !fill) return 0;
    return FillWithBrush(*dc, *rect, *fill) ? 1 : 0;
}

int FrameRect(HDC handle, const RECT* rect, HBRUSH brush)
{
    auto dc = FindDc(handle);
    auto fill = BrushFromHandle(brush);
    if (!dc || !rect || !fill) return 0;
    if (rect->right <= rect->left || rect->bottom <= rect->top) return 1;
    const RECT& r = *rect;
    for (const RECT& side : {RECT{r.left, r.top, r.right, r.top + 1}, RECT{r.left, r.bottom - 1, r.right, r.bottom},
                             RECT{r.left, r.top, r.left + 1, r.bottom}, RECT{r.right - 1, r.top, r.right, r.bottom}})
        FillWithBrush(*dc, side, *fill);
    return 1;
}

BOOL InvertRect(HDC dc, const RECT* rect)
{
    if (!rect) return FALSE;
    return PatBlt(dc, rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top, DSTINVERT);
}

BOOL DrawFocusRect(HDC handle, const RECT* rect)
{
    auto dc = FindDc(handle);
    if (!dc || !rect) return FALSE;
    // A dotted outline drawn with XOR, so that a second call takes it away.
    std::vector<POINT> dots;
    const RECT& r = *rect;
    for (int x = r.left; x < r.right; ++x)
        if ((x - r.left) % 2 == 0) dots.insert(dots.end(), {POINT{x, r.top}, POINT{x, r.bottom - 1}});
    for (int y = r.top + 1; y < r.bottom - 1; ++y)
        if ((y - r.top) % 2 == 0) dots.insert(dots.end(), {POINT{r.left, y}, POINT{r.right - 1, y}});
    int rop2 = dc->state.rop2;
    dc->state.rop2 = R2_XORPEN;
    PlotPixels(*dc, dots, RGB(255, 255, 255));
    dc->state.rop2 = rop2;
    return TRUE;
}

namespace {

// The inside of a check box or radio button: the window colour, or the
// button face while pushed or disabled; the mark in the text colour, grey
// when disabled or indeterminate.
int FrameControlInside(UINT state) { return state & (DFCS_INACTIVE | DFCS_PUSHED) ? COLOR_BTNFACE : COLOR_WINDOW; }
COLORREF FrameControlMark(UINT state)
{
    const bool grey = (state & DFCS_INACTIVE) || (state & 0xFF) == DFCS_BUTTON3STATE;
    return GetSysColor(grey ? COLOR_GRAYTEXT : COLOR_WINDOWTEXT);
}

// One pixel of edge on each side: `upperLeft` above and left, `lowerRight`
// below and right; what is inside it.
RECT DrawEdgeLine(HDC handle, RECT r, int upperLeft, int lowerRight)
{
    for (const RECT& side : {RECT{r.left, r.top, r.right - 1, r.top + 1}, RECT{r.left, r.top, r.left + 1, r.bottom - 1}})
        FillRect(handle, &side, GetSysColorBrush(upperLeft));
    for (const RECT& side : {RECT{r.left, r.bottom - 1, r.right, r.bottom}, RECT{r.right - 1, r.top, r.right, r.bottom}})
        FillRect(handle, &side, GetSysColorBrush(lowerRight));
    return RECT{r.left + 1, r.top + 1, r.right - 1, r.bottom - 1};
}

// Two sunken edges, outer then inner: shadow above and left, light below and right.
RECT DrawSunkenEdge(HDC handle, RECT r)
{
    r = DrawEdgeLine(handle, r, COLOR_BTNSHADOW, COLOR_BTNHIGHLIGHT);
    return DrawEdgeLine(handle, r, COLOR_3DDKSHADOW, COLOR_3DLIGHT);
}

// A push button's face: raised, white and light above and left, black and
// shadow below and right; pushed, sunken.
void DrawPushFrame(HDC handle, RECT r, UINT state)
{
    if (state & DFCS_PUSHED) {
        r = DrawSunkenEdge(handle, r);
    } else {
        r = DrawEdgeLine(handle, r, COLOR_BTNHIGHLIGHT, COLOR_3DDKSHADOW);
        r = DrawEdgeLine(handle, r, COLOR_3DLIGHT, COLOR_BTNSHADOW);
    }
    FillRect(handle, &r, GetSysColorBrush(COLOR_BTNFACE));
}

void DrawCheckFrame(HDC handle, DeviceContext& dc, RECT r, UINT state)
{
    r = DrawSunkenEdge(handle, r);
    FillRect(handle, &r, GetSysColorBrush(FrameControlInside(state)));
    if (!(state & DFCS_CHECKED)) return;
    // The tick: down from the left third to the bottom third, then up to the right, three pixels thick.
    const int width = r.right - r.left, height = r.bottom - r.top;
    std::vector<POINT> tick;
    for (int x = 0; x < width - 2; ++x) {
        int y = x < width / 3 ? height / 2 - 1 + x : height / 2 - 1 + width / 3 - (x - width / 3);
        for (int thick = 0; thick < 3; ++thick)
            if (y + thick >= 0 && y + thick < height) tick.push_back(POINT{r.left + 1 + x, r.top + y + thick});
    }
    PlotPixels(dc, tick, FrameControlMark(state));
}

// A circle in the square's middle: its upper-left half of the rim in the
// shadow colours, the lower-right in the light ones, a dot in the middle
// when checked.
void DrawRadioFrame(DeviceContext& dc, const RECT& r, UINT state)
{
    const int side = std::min(r.right - r.left, r.bottom - r.top);
    const double centreX = r.left + (r.right - r.left) / 2.0, centreY = r.top + (r.bottom - r.top) / 2.0;
    const double outer = side / 2.0, dot = side / 6.0;
    std::map<COLORREF, std::vector<POINT>> pixels;
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x) {
            const double dx = x + 0.5 - centreX, dy = y + 0.5 - centreY, distance = std::hypot(dx, dy);
            if (distance > outer) continue;
            const bool upperLeft = dx + dy < 0;
            COLORREF colour = GetSysColor(FrameControlInside(state));
            if (distance > outer - 1)
                colour = GetSysColor(upperLeft ? COLOR_BTNSHADOW : COLOR_BTNHIGHLIGHT);
            else if (distance > outer - 2)
                colour = GetSysColor(upperLeft ? COLOR_3DDKSHADOW : COLOR_3DLIGHT);
            else if ((state & DFCS_CHECKED) && distance <= dot)
                colour = FrameControlMark(state);
            pixels[colour].push_back(POINT{x, y});
        }
    for (const auto& [colour, points] : pixels) PlotPixels(dc, points, colour);
}

}  // namespace

BOOL DrawFrameControl(HDC handle, LPRECT rect, UINT type, UINT state)
{
    auto dc = FindDc(handle);
    const UINT kind = state & 0xFF;
    if (!dc || !rect || type != DFC_BUTTON) return FALSE;
    if (kind != DFCS_BUTTONCHECK && kind != DFCS_BUTTON3STATE && kind != DFCS_BUTTONRADIO && kind != DFCS_BUTTONPUSH)
        return FALSE;
    if (rect->right - rect->left < 4 || rect->bottom - rect->top < 4) return TRUE;
    if (kind == DFCS_BUTTONPUSH)
        DrawPushFrame(handle, *rect, state);
    else if (kind == DFCS_BUTTONRADIO)
        DrawRadioFrame(*dc, *rect, state);
    else
        DrawCheckFrame(handle, *dc, *rect, state);
    return TRUE;
}

BOOL FillRgn(HDC dc, HRGN region, HBRUSH brush)
{
    auto area = FindAs<RegionObject>(region);
    auto fill = BrushFromHandle(brush);
    if (!area || !fill) return FALSE;
    return FillRegionWith(dc, area->region, *fill) ? TRUE : FALSE;
}

BOOL PaintRgn(HDC handle, HRGN region)
{
    auto dc = FindDc(handle);
    auto area = FindAs<RegionObject>(region);
    if (!dc || !area) return FALSE;
    return FillRegionWith(handle, area->region, *dc->state.brush) ? TRUE : FALSE;
}

BOOL FrameRgn(HDC dc, HRGN region, HBRUSH brush, int width, int height)
{
    auto area = FindAs<RegionObject>(region);
    auto fill = BrushFromHandle(brush);
    if (!area || !fill || width <= 0 || height <= 0) return FALSE;
    // The frame is the region less the region shrunk by the frame's width and height.
    Region inner = area->region;
    for (const auto& [dx, dy] : {std::pair{width, 0}, std::pair{-width, 0}, std::pair{0, height}, std::pair{0, -height}}) {
        Region moved = area->region;
        moved.Offset(dx, dy);
        inner = inner.Intersect(moved);
    }
    return FillRegionWith(dc, area->region.Subtract(inner), *fill) ? TRUE : FALSE;
}
