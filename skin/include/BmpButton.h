// A push button painted from four bitmaps (hover, normal, pressed, disabled)
// set by resource id, with hover tracking and an optional two-state mode in
// which a click flips a check state that shows as the pressed picture.
// Pictures go straight onto the window's own DC at the hover bitmap's size;
// the colour-key form also cuts the key colour out of the window's shape.
#pragma once

#include <afxwin.h>

class CBmpButton : public CButton {
public:
    // Paint states, which are also the bitmaps' indexes.
    enum { PAINT_HOVER = 0, PAINT_NORMAL = 1, PAINT_PRESSED = 2, PAINT_DISABLED = 3 };

    CBmpButton();

    // 0 when an id is 0 or a bitmap does not load (loading stops there).
    BOOL SetBitmaps(UINT nHover, UINT nNormal, UINT nPressed, UINT nDisabled);
    BOOL SetBitmapsWithColorKey(UINT nHover, UINT nNormal, UINT nPressed, UINT nDisabled, COLORREF crKey);
    void SetTwoState(BOOL bTwoState);
    // Only a two-state button takes a check state.
    void SetCheck(int nCheck);
    int GetCheck() const { return m_nCheck; }
    BOOL IsTwoState() const { return m_bTwoState; }
    // Draws the picture of a paint state unless it already shows.
    void Paint(int nState);

    void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;

protected:
    int m_nPainted = -1;  // none painted yet
    CBitmap m_Bitmaps[4];
    int m_nWidth = 0;
    int m_nHeight = 0;
    int m_bTwoState = 0;
    int m_nCheck = 0;
    // A press on any of these buttons, waiting for its release.
    static int s_bPressed;

    void PreSubclassWindow() override;
    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void SetColorKeyRegion(COLORREF crKey);

    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg LRESULT OnMouseLeave(WPARAM wParam, LPARAM lParam);
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg void OnKillFocus(CWnd* pNewWnd);
    afx_msg void OnEnable(BOOL bEnable);

    DECLARE_MESSAGE_MAP()
};
