// A dialog that paints and hit-tests its whole frame itself: a caption of
// three bitmaps (left piece, tiled middle, right piece), left and right
// borders and a bottom strip tiled from bitmaps, and minimise, maximise and
// close buttons of three pictures each (normal, hover, pressed). While the
// user drags the frame the client area keeps a set aspect ratio and the
// window at least 256 x 192; maximised, only the client area covers the
// screen and the frame lies outside it. A press anywhere in the client area
// drags the window.
#pragma once

#include <afxwin.h>

// Fills the rectangle with copies of the bitmap from its top-left corner on.
void TileBitmap(CDC* pDC, const CRect& rect, CBitmap* pBitmap);

class CBmpFrameDialog : public CDialog {
public:
    CBmpFrameDialog(UINT nIDTemplate, CWnd* pParentWnd = nullptr);

    // Each loads its bitmaps by resource id (normal, hover, pressed for the
    // buttons); 1 when all of them load. The caption height, border width and
    // bottom height follow the bitmaps only then.
    BOOL SetCaptionBitmaps(UINT nLeftId, UINT nRightId, UINT nMiddleId);
    BOOL SetBorderBitmaps(UINT nLeftId, UINT nRightId, UINT nBottomId);
    BOOL SetMinButtonBitmaps(UINT nNormalId, UINT nHoverId, UINT nPressedId);
    BOOL SetMaxButtonBitmaps(UINT nNormalId, UINT nHoverId, UINT nPressedId);
    BOOL SetCloseButtonBitmaps(UINT nNormalId, UINT nHoverId, UINT nPressedId);

    // The client area's width and height parts; equal parts keep no aspect.
    CSize& GetAspect() { return m_szAspect; }
    // Ignored unless both parts are positive; the window is resized at once
    // as if its right edge had been dragged.
    void SetAspect(CSize szAspect);

    BOOL IsMaximised() const { return m_bMaximised; }
    int GetCaptionHeight() const { return m_nCaptionHeight; }
    int GetBorderWidth() const { return m_nBorderWidth; }
    int GetBottomHeight() const { return m_nBottomHeight; }

    // The caption buttons' places, given the right caption piece.
    virtual CRect GetCloseButtonRect(const CRect& rcRightPiece);
    virtual CRect GetMaxButtonRect(const CRect& rcRightPiece);
    virtual CRect GetMinButtonRect(const CRect& rcRightPiece);

    BOOL OnInitDialog() override;

protected:
    // Button states, which are also the indexes of the button's pictures.
    enum { BUTTON_NORMAL = 0, BUTTON_HOVER = 1, BUTTON_PRESSED = 2 };
    struct CaptionButton {
        CBitmap bitmaps[3];
        int state = BUTTON_NORMAL;
    };
    // The frame's pieces over a window rectangle.
    struct FrameLayout {
        CRect caption, leftBorder, rightBorder, bottom;
        CRect topLeft, topRight, bottomLeft, bottomRight;
        CRect leftPiece, rightPiece, middlePiece;
    };

    int m_nCaptionHeight = 46;
    int m_nBorderWidth = 10;
    int m_nBottomHeight = 10;
    CBitmap m_CaptionLeft;
    CBitmap m_CaptionRight;
    CBitmap m_CaptionMiddle;
    CBitmap m_BorderLeft;
    CBitmap m_BorderRight;
    CBitmap m_BorderBottom;
    CaptionButton m_MinButton;
    CaptionButton m_MaxButton;
    CaptionButton m_CloseButton;
    int m_bMaximised = 0;
    CSize m_szAspect{1, 1};

    FrameLayout LayoutOf(const CRect& rcWindow) const;
    void PaintFrame();
    void PaintCaption(CDC& dc, const FrameLayout& layout);
    // The sizing rule of a drag of `nEdge` (a WMSZ_ code), applied in place.
    void ApplySizing(UINT nEdge, CRect& rcWindow) const;
    // The button a hit-test code names, or null.
    CaptionButton* ButtonOf(UINT nHitTest);
    CSize MaximisedSize() const;

    afx_msg void OnNcCalcSize(BOOL bCalcValidRects, NCCALCSIZE_PARAMS* lpncsp);
    afx_msg void OnNcPaint();
    afx_msg BOOL OnNcActivate(BOOL bActive);
    afx_msg void OnPaint();
    afx_msg LRESULT OnNcHitTest(CPoint point);
    afx_msg void OnNcMouseMove(UINT nHitTest, CPoint point);
    afx_msg void OnNcLButtonDown(UINT nHitTest, CPoint point);
    afx_msg void OnNcLButtonUp(UINT nHitTest, CPoint point);
    afx_msg void OnNcLButtonDblClk(UINT nHitTest, CPoint point);
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnSizing(UINT fwSide, LPRECT pRect);
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnGetMinMaxInfo(MINMAXINFO* lpMMI);

    DECLARE_MESSAGE_MAP()
};
