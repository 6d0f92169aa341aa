// A slider over a 64-bit range with a selected sub-range, drawn as a band
// over the track, and a thumb that stays inside the selection. The user drags
// the thumb or clicks in the band; the parent learns of a position the user
// set through WM_HSCROLL with the code kUserPosition and the control's
// handle, and may ask IsDragging while it handles it.
//
// The range runs along the track from the start edge to the end edge (pixel
// coordinates along the axis); thumb and band are centred on the middle line
// across the axis. A range shorter than 100 is laid out as if it were 100
// long, so that a short range does not spread over the whole track.
#pragma once

#include <afxwin.h>

#include "SkinSliderParts.h"

class CSkinMultiSlider : public CStatic {
public:
    // The scroll code of a position the user set.
    static constexpr WORD kUserPosition = 255;

    CSkinMultiSlider() = default;

    BOOL LoadFromResources(UINT trackId, UINT thumbId, int nStartEdge, int nEndEdge, int nMiddleLine, int nBandThickness,
                           COLORREF transparent, BOOL bTransparent);
    BOOL LoadFromFiles(LPCTSTR trackPath, LPCTSTR thumbPath, int nStartEdge, int nEndEdge, int nMiddleLine,
                       int nBandThickness, COLORREF transparent, BOOL bTransparent);
    BOOL BuildRegion();

    void SetPosition(int x, int y)
    {
        m_nX = x;
        m_nY = y;
    }
    void SetPosition(POINT point) { SetPosition(point.x, point.y); }
    BOOL SetHorizontal(BOOL bHorizontal);
    void SetCursor(HCURSOR hCursor) { m_hCursor = hCursor; }

    // Each refuses (0, nothing changed) a value that breaks minimum <=
    // selection start <= selection end <= maximum, or selection start <=
    // position <= selection end; a new range leaves selection and position
    // as they are.
    BOOL SetRange(LONGLONG llMin, LONGLONG llMax, BOOL bRedraw);
    BOOL SetSelection(LONGLONG llStart, LONGLONG llEnd, BOOL bRedraw);
    BOOL SetPos(LONGLONG llPos, BOOL bRedraw);
    // Moves by a difference, stopping at the ends of the selection.
    BOOL OffsetPos(LONGLONG llDiff, BOOL bRedraw);
    LONGLONG GetPos() const { return m_llPos; }
    BOOL IsDragging() const { return m_bDragging; }

    // Client coordinates. The band's is 0 when there is no band to draw.
    BOOL GetThumbRect(CRect& rect) const;
    BOOL GetSelectionRect(CRect& rect) const;

    virtual void Draw(CDC* pDC);

protected:
    void PreSubclassWindow() override;

    afx_msg void OnPaint();
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
    afx_msg BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message);
    DECLARE_MESSAGE_MAP()

private:
    BOOL TakeEdges(BOOL bLoaded, int nStartEdge, int nEndEdge, int nMiddleLine, int nBandThickness);
    int Along(CPoint point) const { return m_bHorizontal ? point.x : point.y; }
    int Span() const { return m_nEndEdge - m_nStartEdge; }
    LONGLONG Range() const { return m_llMax - m_llMin; }
    // Before it is attached there is nothing to redraw (and no handle must
    // reach InvalidateRect, where null means the whole screen).
    void Redraw(BOOL bErase)
    {
        if (m_hWnd) Invalidate(bErase);
    }
    void ClickInBand(CPoint point);
    void TellParent();

    int m_nX = 0;
    int m_nY = 0;
    COLORREF m_crSelection = RGB(255, 255, 255);
    int m_nStartEdge = 0;
    int m_nEndEdge = 0;
    int m_nMiddleLine = 0;
    int m_nBandThickness = 0;
    BOOL m_bHorizontal = 1;
    CSkinSliderParts m_parts;
    LONGLONG m_llSelStart = 0;
    LONGLONG m_llSelEnd = 0;
    LONGLONG m_llMin = 0;
    LONGLONG m_llMax = 100000;
    LONGLONG m_llPos = 0;
    BOOL m_bDragging = 0;
    int m_nLast = 0;  // the last mouse coordinate along the axis while dragging
    HCURSOR m_hCursor = nullptr;
};
