// What the skinned controls share: loading their bitmaps from the skin's
// library or its files, and composing a slider's picture.
#pragma once

#include <afxwin.h>

#include <initializer_list>
#include <utility>

#include "SkinBitmap.h"

namespace skin_impl {

// A bitmap of the module that holds it, found by id (low 16 bits) the way the
// framework finds resources, so the current resource library comes first.
BOOL LoadResourceBitmap(CSkinBitmap& bitmap, UINT id);
inline BOOL LoadSkinBitmap(CSkinBitmap& bitmap, UINT id) { return id != 0 && LoadResourceBitmap(bitmap, id); }
inline BOOL LoadSkinBitmap(CSkinBitmap& bitmap, LPCTSTR path) { return bitmap.LoadFromFile(path); }

// Deletes every bitmap of the set, then loads them in order and stops at the
// first that fails, so a failed load leaves the control without pictures
// rather than with a mixture of two skins.
template <typename Source>
BOOL LoadBitmapSet(std::initializer_list<std::pair<CSkinBitmap*, Source>> set)
{
    for (const auto& [bitmap, source] : set) bitmap->DeleteObject();
    for (const auto& [bitmap, source] : set)
        if (!LoadSkinBitmap(*bitmap, source)) return FALSE;
    return TRUE;
}

// A zero id never names a bitmap; callers refuse it before anything changes.
inline bool AnyZero(std::initializer_list<UINT> ids)
{
    for (UINT id : ids)
        if (id == 0) return true;
    return false;
}

// The thumb's clip region from its bitmap when the skin makes it
// transparent; 0 only when that fails.
BOOL BuildThumbRegion(CRgn& region, CSkinBitmap& thumb, BOOL bTransparent, COLORREF transparent);

// A slider's picture in one step: in an off-screen bitmap of the client
// size, the track from its top-left corner, the band (when given) filled
// with its colour, then the thumb copied into its rectangle, clipped to the
// thumb's shape (moved along the axis only); the result goes to `dc`.
struct SliderPicture {
    CSkinBitmap* track;
    CSkinBitmap* thumb;
    CRgn* thumbShape;  // at the origin; no handle: no clipping
    BOOL horizontal;
    const CRect* band;
    COLORREF bandColor;
};
void DrawSliderPicture(CDC* dc, const CRect& client, const CRect& thumb, const SliderPicture& picture);

}  // namespace skin_impl
