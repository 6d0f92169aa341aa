/*
 * Loads, measures and copies the menu's bitmaps; a bitmap that is not loaded counts as 0 by 0, and
 * copying it draws nothing.
 */
#include "MenuBitmaps.h"

#include <algorithm>

BOOL LoadMenuBitmap(CBitmap& bitmap, UINT nId)
{
    // LoadBitmap attaches a new handle and needs an empty object, so the former bitmap goes first.
    bitmap.DeleteObject();
    return bitmap.LoadBitmap(nId);
}

CSize MenuBitmapSize(const CBitmap& bitmap)
{
    BITMAP info{};
    if (bitmap.GetSafeHandle() == nullptr || bitmap.GetBitmap(&info) == 0) return CSize(0, 0);
    return CSize(info.bmWidth, info.bmHeight);
}

BOOL IsMenuBitmapLoaded(const CBitmap* pBitmap) { return pBitmap != nullptr && pBitmap->GetSafeHandle() != nullptr; }

void CopyMenuBitmap(CDC& dc, CBitmap& bitmap, int x, int y, int nWidth, int nHeight)
{
    const CSize size = MenuBitmapSize(bitmap);
    CDC memory;
    if (size.cx == 0 || !memory.CreateCompatibleDC(&dc)) return;
    CBitmap* pOld = memory.SelectObject(&bitmap);
    dc.BitBlt(x, y, std::min<int>(nWidth, size.cx), std::min<int>(nHeight, size.cy), &memory, 0, 0, SRCCOPY);
    memory.SelectObject(pOld);
}
