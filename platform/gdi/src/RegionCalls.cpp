// Region handles. RGNDATA blocks are checked against their stated size and
// count before a rectangle is read.

#include <cstring>

#include "Objects.h"

using namespace platform::gdi_impl;

namespace platform::gdi {

HRGN NewRegion(const Region& region)
{
    auto object = std::make_shared<RegionObject>();
    object->region = region;
    return static_cast<HRGN>(AddObject(object));
}

std::optional<Region> RegionOf(HRGN region)
{
    auto found = FindAs<RegionObject>(region);
    if (!found) return std::nullopt;
    return found->region;
}

}  // namespace platform::gdi

HRGN CreateRectRgn(int left, int top, int right, int bottom)
{
    // Windows accepts the corners in either order.
    RECT rect{std::min(left, right), std::min(top, bottom), std::max(left, right), std::max(top, bottom)};
    return platform::gdi::NewRegion(Region(rect));
}

HRGN CreateRectRgnIndirect(const RECT* rect)
{
    return rect ? CreateRectRgn(rect->left, rect->top, rect->right, rect->bottom) : nullptr;
}

HRGN ExtCreateRegion(const XFORM* transform, DWORD size, const RGNDATA* data)
{
    if (!data || size < sizeof(RGNDATAHEADER)) return nullptr;
    const RGNDATAHEADER& header = data->rdh;
    if (header.dwSize < sizeof(RGNDATAHEADER) || header.iType != RDH_RECTANGLES) return nullptr;
    if (header.nCount > (size - header.dwSize) / sizeof(RECT)) return nullptr;
    if (transform && (transform->eM11 != 1 || transform->eM22 != 1 || transform->eM12 != 0 || transform->eM21 != 0))
        return nullptr;  // only translations are modelled
    int dx = transform ? static_cast<int>(transform->eDx) : 0, dy = transform ? static_cast<int>(transform->eDy) : 0;
    std::vector<RECT> rects(header.nCount);
    std::memcpy(rects.data(), reinterpret_cast<const BYTE*>(data) + header.dwSize, header.nCount * sizeof(RECT));
    Region region = Region::FromRects(rects);
    region.Offset(dx, dy);
    return platform::gdi::NewRegion(region);
}

int CombineRgn(HRGN destination, HRGN source1, HRGN source2, int mode)
{
    auto target = FindAs<RegionObject>(destination);
    auto first = FindAs<RegionObject>(source1);
    if (!target || !first) return ERROR;
    if (mode == RGN_COPY) {
        target->region = first->region;
        return target->region.Complexity();
    }
    auto second = FindAs<RegionObject>(source2);
    if (!second) return ERROR;
    switch (mode) {
    case RGN_AND: target->region = first->region.Intersect(second->region); break;
    case RGN_OR: target->region = first->region.Unite(second->region); break;
    case RGN_XOR: target->region = first->region.Xor(second->region); break;
    case RGN_DIFF: target->region = first->region.Subtract(second->region); break;
    default: return ERROR;
    }
    return target->region.Complexity();
}

int OffsetRgn(HRGN region, int x, int y)
{
    auto found = FindAs<RegionObject>(region);
    if (!found) return ERROR;
    found->region.Offset(x, y);
    return found->region.Complexity();
}

BOOL SetRectRgn(HRGN region, int left, int top, int right, int bottom)
{
    auto found = FindAs<RegionObject>(region);
    if (!found) return FALSE;
    found->region = Region(RECT{std::min(left, right), std::min(top, bottom), std::max(left, right),
                                std::max(top, bottom)});
    return TRUE;
}

BOOL PtInRegion(HRGN region, int x, int y)
{
    auto found = FindAs<RegionObject>(region);
    return found && found->region.Contains(x, y) ? TRUE : FALSE;
}

BOOL RectInRegion(HRGN region, const RECT* rect)
{
    auto found = FindAs<RegionObject>(region);
    return found && rect && found->region.Touches(*rect) ? TRUE : FALSE;
}

BOOL EqualRgn(HRGN a, HRGN b)
{
    auto first = FindAs<RegionObject>(a);
    auto second = FindAs<RegionObject>(b);
    return first && second && first->region == second->region ? TRUE : FALSE;
}

int GetRgnBox(HRGN region, LPRECT box)
{
    auto found = FindAs<RegionObject>(region);
    if (!found || !box) return ERROR;
    *box = found->region.Box();
    return found->region.Complexity();
}

DWORD GetRegionData(HRGN region, DWORD size, LPRGNDATA data)
{
    auto found = FindAs<RegionObject>(region);
    if (!found) return 0;
    const auto& rects = found->region.Rects();
    DWORD needed = static_cast<DWORD>(sizeof(RGNDATAHEADER) + rects.size() * sizeof(RECT));
    if (!data) return needed;
    if (size < needed) return 0;
    data->rdh = RGNDATAHEADER{sizeof(RGNDATAHEADER), RDH_RECTANGLES, static_cast<DWORD>(rects.size()),
                              static_cast<DWORD>(rects.size() * sizeof(RECT)), found->region.Box()};
    std::memcpy(reinterpret_cast<BYTE*>(data) + sizeof(RGNDATAHEADER), rects.data(), rects.size() * sizeof(RECT));
    return needed;
}
