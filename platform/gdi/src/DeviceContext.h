// A device context: where drawing goes (a memory DC's selected bitmap or a
// window's surface), what it may touch, the selected objects and the drawing
// state. Coordinates given to the calls are logical ones: device = logical +
// viewport origin, and a window DC's device (0, 0) lies at `origin` on its surface.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "Objects.h"

namespace platform::gdi_impl {

enum class DcKind { Memory, Surface, Information };

struct DcState {
    std::shared_ptr<BitmapObject> bitmap;  // memory DCs
    std::shared_ptr<BrushObject> brush;
    std::shared_ptr<PenObject> pen;
    std::shared_ptr<FontObject> font;
    std::shared_ptr<PaletteObject> palette;
    std::optional<Region> clip;  // device coordinates of the DC (before `origin`)
    COLORREF textColor = RGB(0, 0, 0);
    COLORREF bkColor = RGB(255, 255, 255);
    int bkMode = OPAQUE;
    int rop2 = R2_COPYPEN;
    int stretchMode = BLACKONWHITE;
    UINT textAlign = TA_LEFT | TA_TOP;
    POINT viewport{0, 0};
    POINT position{0, 0};
};

// A path: the filled areas of what was drawn between BeginPath and EndPath,
// in the DC's device coordinates.
struct PathState {
    bool open = true;  // EndPath not yet called
    std::vector<Region> figures;
};

struct DeviceContext : GdiObject {
    DcKind kind = DcKind::Memory;
    std::shared_ptr<PixelBuffer> surface;  // Surface DCs
    POINT origin{0, 0};
    Region visible;  // Surface DCs: surface coordinates
    DcState state;
    std::vector<DcState> saved;
    std::optional<PathState> path;

    // Drawing calls add to an open path instead of drawing.
    bool RecordingPath() const { return path && path->open; }

    DWORD Type() const override { return kind == DcKind::Memory ? OBJ_MEMDC : OBJ_DC; }

    // The pixels drawn on; null for a memory DC without a bitmap of its own
    // (it still has the 1 x 1 monochrome one) and for an information context.
    std::shared_ptr<PixelBuffer> Target() const;
    // Where drawing may go, in target coordinates.
    Region DrawableArea() const;
    // Logical point to target point.
    POINT ToTarget(int x, int y) const;
    POINT TargetOffset() const { return POINT{origin.x + state.viewport.x, origin.y + state.viewport.y}; }
};

std::shared_ptr<DeviceContext> FindDc(HDC dc);

// Runs `draw` for each piece of `area` (target coordinates) the DC may touch,
// with the target locked, and records the damage on a window surface.
// False when the DC has nowhere to draw.
bool ForEachDrawable(DeviceContext& dc, const RECT& area, const std::function<void(PixelBuffer&, const RECT&)>& draw);

// A colour as the target stores it; for a monochrome target, white and the
// colours nearer white than black are 1.
uint32_t TargetValue(const PixelBuffer& target, COLORREF color);

// The ternary raster operation `rop` (its truth-table byte) over pattern,
// source and destination values.
uint32_t ApplyRop3(BYTE rop, uint32_t pattern, uint32_t source, uint32_t destination);

// The system colours of the classic grey scheme.
COLORREF SystemColor(int index);

// A brush handle, or a system colour index + 1 as window classes give it.
std::shared_ptr<BrushObject> BrushFromHandle(HBRUSH brush);

// The area made of disjoint pieces, united pairwise so that many pieces stay cheap.
Region UniteAll(std::vector<Region> pieces);

// Fills `area` (logical coordinates) with a brush, clipped, with PATCOPY.
bool FillWithBrush(DeviceContext& dc, const RECT& area, const BrushObject& brush, BYTE rop = 0xF0);

}  // namespace platform::gdi_impl
