// How the skinned controls load their bitmaps: from the skin's library by id,
// or from the skin's files.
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

}  // namespace skin_impl
