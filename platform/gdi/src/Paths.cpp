// Paths. BeginPath opens one on a DC and drops any earlier one; text drawn
// until EndPath adds the outlines of its glyphs (FreeType's filled outlines,
// not the anti-aliased pictures) and draws nothing; PathToRegion turns the
// closed path into a region of the DC's device coordinates and uses it up.

#include "Paths.h"

#include "errhandlingapi.h"
#include "winerror.h"

using namespace platform::gdi_impl;

namespace {

// The pixels of a glyph's outline as a region, its top-left corner at `at`.
Region OutlineRegion(const Glyph& glyph, POINT at)
{
    std::vector<Region> rows;
    for (int row = 0; row < glyph.rows; ++row) {
        std::vector<RECT> runs;
        const BYTE* coverage = glyph.coverage.data() + static_cast<size_t>(row) * glyph.width;
        for (int column = 0; column < glyph.width;) {
            if (!coverage[column]) {
                ++column;
                continue;
            }
            int end = column;
            while (end < glyph.width && coverage[end]) ++end;
            runs.push_back(RECT{at.x + column, at.y + row, at.x + end, at.y + row + 1});
            column = end;
        }
        if (!runs.empty()) rows.push_back(Region::FromRects(runs));
    }
    return UniteAll(std::move(rows));
}

}  // namespace

namespace platform::gdi_impl {

Region UniteAll(std::vector<Region> pieces)
{
    if (pieces.empty()) return Region();
    for (size_t step = 1; step < pieces.size(); step *= 2)
        for (size_t i = 0; i + step < pieces.size(); i += 2 * step) pieces[i] = pieces[i].Unite(pieces[i + step]);
    return std::move(pieces.front());
}

void AddRunToPath(DeviceContext& dc, FontFace& face, int x, int baseline, std::u32string_view run)
{
    POINT pen{x + dc.state.viewport.x, baseline + dc.state.viewport.y};
    for (char32_t c : run) {
        Glyph glyph = face.OutlineOf(c);
        Region outline = OutlineRegion(glyph, POINT{pen.x + glyph.left, pen.y - glyph.top});
        if (!outline.Empty()) dc.path->figures.push_back(std::move(outline));
        pen.x += glyph.advance;
    }
}

}  // namespace platform::gdi_impl

namespace {

// The DC, or null with the error set.
std::shared_ptr<DeviceContext> DcOf(HDC handle)
{
    auto dc = FindDc(handle);
    if (!dc) SetLastError(ERROR_INVALID_HANDLE);
    return dc;
}

}  // namespace

BOOL BeginPath(HDC handle)
{
    auto dc = DcOf(handle);
    if (!dc) return FALSE;
    dc->path.emplace();
    return TRUE;
}

BOOL EndPath(HDC handle)
{
    auto dc = DcOf(handle);
    if (!dc) return FALSE;
    if (!dc->RecordingPath()) {
        SetLastError(ERROR_CAN_NOT_COMPLETE);
        return FALSE;
    }
    dc->path->open = false;
    return TRUE;
}

BOOL AbortPath(HDC handle)
{
    auto dc = DcOf(handle);
    if (!dc) return FALSE;
    dc->path.reset();
    return TRUE;
}

HRGN PathToRegion(HDC handle)
{
    auto dc = DcOf(handle);
    if (!dc) return nullptr;
    if (!dc->path || dc->path->open) {
        SetLastError(ERROR_CAN_NOT_COMPLETE);
        return nullptr;
    }
    Region area = UniteAll(std::move(dc->path->figures));
    dc->path.reset();
    if (area.Empty()) {
        SetLastError(ERROR_CAN_NOT_COMPLETE);
        return nullptr;
    }
    return platform::gdi::NewRegion(area);
}
