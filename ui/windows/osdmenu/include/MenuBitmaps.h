// Bitmaps of the on-screen menu, loaded by id from the resource library and
// copied whole onto a window.
#pragma once

#include <afxwin.h>

#include <afxgdi.h>

// Deletes what the bitmap held first; 0 when the id is not found.
BOOL LoadMenuBitmap(CBitmap& bitmap, UINT nId);
// 0 x 0 for a bitmap that holds nothing.
CSize MenuBitmapSize(const CBitmap& bitmap);
BOOL IsMenuBitmapLoaded(const CBitmap* pBitmap);
// Copies the bitmap's top-left width x height pixels to (x, y); a width or
// height beyond the bitmap's is cut to it.
void CopyMenuBitmap(CDC& dc, CBitmap& bitmap, int x, int y, int nWidth, int nHeight);
