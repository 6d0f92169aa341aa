// A push button painted from four bitmaps of a skin: hover, normal, pressed
// and disabled. The skin places it (its position and the hover bitmap's size)
// when it takes over the dialog's button, and may shape it by leaving out the
// pixels of a transparent colour. A two-state button keeps a check state of
// its own that each click inside it flips; while on, it shows the pressed
// picture and no hover picture.
#pragma once

#include <afxwin.h>

#include "SkinBitmap.h"

class CSkinBmpButton : public CButton {
public:
    // Paint states, which index the bitmaps.
    enum { kHover = 0, kNormal = 1, kPressed = 2, kDisabled = 3, kStateCount = 4 };

    CSkinBmpButton() = default;

    // Ids and paths in the order hover, normal, pressed, disabled.
    BOOL LoadFromResources(UINT hoverId, UINT normalId, UINT pressedId, UINT disabledId, COLORREF transparent,
                           BOOL bTransparent);
    BOOL LoadFromFiles(LPCTSTR hoverPath, LPCTSTR normalPath, LPCTSTR pressedPath, LPCTSTR disabledPath,
                       COLORREF transparent, BOOL bTransparent);
    BOOL BuildRegion();

    void SetPosition(int x, int y)
    {
        m_nX = x;
        m_nY = y;
    }
    void SetPosition(POINT point) { SetPosition(point.x, point.y); }
    // Neither redraws: the caller knows when the picture must change.
    void SetTwoState(BOOL bTwoState) { m_bTwoState = bTwoState; }
    int SetCheck(int nCheck);
    int GetCheck() const { return m_nCheck; }
    BOOL IsTwoState() const { return m_bTwoState; }

    // Draws the picture of a paint state unless it is already shown.
    void Paint(int nState);

    void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;

protected:
    void PreSubclassWindow() override;
    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    afx_msg void OnEnable(BOOL bEnable);
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg void OnKillFocus(CWnd* pNewWnd);
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg LRESULT OnMouseLeave(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

private:
    int m_nCheck = 0;
    BOOL m_bTwoState = 0;
    CSkinBitmap m_bitmaps[kStateCount];
    int m_nX = 0;
    int m_nY = 0;
    int m_nWidth = 0;
    int m_nHeight = 0;
    CRgn m_rgn;
    int m_nPainted = -1;  // none yet
    int m_bHeld = 0;      // the left button went down here and has not come up
    BOOL m_bTransparent = 0;
    COLORREF m_crTransparent = 0;

    // One for all skin buttons: a release only flips the check state of a
    // two-state button after a press on a skin button.
    static int s_nPressed;
};
