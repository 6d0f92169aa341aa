// What both skinned sliders are drawn from: the track bitmap, whose size is
// the control's, and the thumb bitmap with the region that clips it to its
// own shape when the skin names a transparent colour.
#pragma once

#include <afxwin.h>

#include "SkinBitmap.h"

class CSkinSliderParts {
public:
    // Loads both bitmaps (ids of the current resource library, or paths) and
    // measures them; 0 when one fails or the thumb's region cannot be built.
    BOOL Load(UINT trackId, UINT thumbId, COLORREF transparent, BOOL bTransparent);
    BOOL Load(LPCTSTR trackPath, LPCTSTR thumbPath, COLORREF transparent, BOOL bTransparent);
    // The sizes from the bitmaps, and the thumb's region when transparent.
    BOOL Measure();

    BOOL IsLoaded() const { return m_track.GetSafeHandle() && m_thumb.GetSafeHandle(); }
    int GetTrackWidth() const { return m_nTrackWidth; }
    int GetTrackHeight() const { return m_nTrackHeight; }
    int GetThumbWidth() const { return m_nThumbWidth; }
    int GetThumbHeight() const { return m_nThumbHeight; }

    // The picture in one step: in an off-screen bitmap of the client size,
    // the track from its top-left corner, the band (when given) filled with
    // its colour, then the thumb copied into its rectangle, clipped to its
    // shape moved along the axis only; the result goes to `dc`.
    void Draw(CDC* dc, const CRect& client, const CRect& thumb, BOOL bHorizontal, const CRect* band = nullptr,
              COLORREF bandColor = 0);

private:
    template <typename Source>
    BOOL LoadBoth(const Source& track, const Source& thumb, COLORREF transparent, BOOL bTransparent);

    BOOL m_bTransparent = 0;
    COLORREF m_crTransparent = 0;
    CRgn m_thumbShape;  // at the origin
    int m_nTrackWidth = 0;
    int m_nTrackHeight = 0;
    int m_nThumbWidth = 0;
    int m_nThumbHeight = 0;
    CSkinBitmap m_track;
    CSkinBitmap m_thumb;
};
