// The skin library's bitmap and its region and blit primitives. Colours are
// COLORREF values; the skins' transparent colour is pure green unless a skin
// names another.
#pragma once

#include <afxwin.h>

class CSkinBitmap : public CBitmap {
public:
    CSkinBitmap() = default;
    ~CSkinBitmap() override = default;  // the bitmap goes with the base

    // A failed load keeps the picture held before.
    BOOL LoadFromFile(LPCTSTR path);
    int GetWidth() const;
    int GetHeight() const;

    BOOL DrawInRect(CDC* dc, const CRect& rect);
    BOOL DrawAt(CDC* dc, int x, int y, const CRect* source = nullptr);
    BOOL Draw(CDC* dc, const CRect* destination, const CRect* source = nullptr);
    BOOL DrawTransparent(CDC* dc, int x, int y, COLORREF transparent);
    BOOL DrawTransparentRect(CDC* dc, int x, int y, const CRect& source, COLORREF transparent);

    // The caller owns the region.
    HRGN CreateRegionFromDib(COLORREF transparent);
    BOOL CreateRegionFromPixels(CRgn* region, COLORREF transparent);

private:
    BITMAP Info() const;
};

// Copies a part of `bitmap` to the destination, leaving out the pixels of
// the transparent colour. The destination DC keeps a white background and
// black text colour afterwards.
void DrawTransparentBitmap(CDC* dc, int x, int y, int width, int height, CBitmap* bitmap, int sourceX, int sourceY,
                           COLORREF transparent, HPALETTE palette = nullptr);

// The bitmap's rectangle less its pixels of `transparent`, replacing the
// region object's region. 0 without a bitmap.
BOOL CreateRegionFromColorPixels(CRgn* region, CBitmap* bitmap, COLORREF transparent);
// The same by vertical runs, sampling every second row: runs of two pixels
// or more are exact, a lone pixel between two samples may be missed.
BOOL CreateRegionFromColorRuns(CRgn* region, CBitmap* bitmap, COLORREF transparent);
