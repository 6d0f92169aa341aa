// Texts over the live picture. Each is a borderless window laid over its
// owner's client area whose window region is the outline of its text: a box
// around the text with the letters cut out, painted in the background colour,
// so that the video shows through the letters. The shape is rebuilt whenever
// the text is set (unless the owner is minimised) and on Refresh.
//   COsdTextWnd     one text
//   COsdLinesWnd    several lines ("\n"), one below the other
//   COsdBigTextWnd  one line followed by a progress bar of "|" marks
#pragma once

#include <afxwin.h>

#include <afxgdi.h>

// The auto-hide timer of a text window.
#define TIMER_OSD_AUTO_HIDE 1

class COsdTextWnd : public CWnd {
public:
    COsdTextWnd() = default;

    using CWnd::Create;
    // Fails without a window or without the system's GUI font.
    BOOL Create(CWnd* pOwner);
    void SetText(LPCTSTR lpszText);
    void SetTextById(UINT nStringId);
    CString GetText() const;
    // Shows without activating (restarting the auto-hide period), or hides.
    void Show(BOOL bShow);
    // 0 keeps the window up until it is hidden.
    void SetAutoHide(UINT nMs);
    void Reposition();
    // Rebuilds the shape of a visible window for its owner's current size.
    void Refresh();

    LOGFONT m_logFont{};
    UINT m_nFormat = 0;
    CRect m_rcMargins{5, 5, 5, 5};  // left, top, right, bottom
    COLORREF m_crBack = 0x8A0000;
    UINT m_nAutoHideMs = 0;
    CWnd* m_pOwner = nullptr;
    int m_nMinHeight = 30;
    int m_nMaxHeight = 55;
    int m_nHeightPercent = 8;
    CRect m_rcText{0, 0, 0, 0};  // the shown text's box in client coordinates

protected:
    virtual void Layout();

    void MoveOverOwner();
    void ComputeFont(int nClientHeight);
    CRect TextArea() const;
    // The filled letters of the text drawn into `rect`, or nullptr.
    static HRGN TextToRegion(CDC& dc, const CString& text, const CRect& rect, UINT nFormat);
    // The box around `letters` with the letters cut out (`letters` is
    // deleted); `box` receives the letters' bounding box.
    static HRGN CutOut(HRGN letters, CRect& box);

    afx_msg void OnTimer(UINT_PTR nIDEvent);
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg void OnPaint();

    DECLARE_MESSAGE_MAP()
};

class COsdLinesWnd : public COsdTextWnd {
protected:
    void Layout() override;
};

class COsdBigTextWnd : public COsdTextWnd {
public:
    COsdBigTextWnd() { m_nFormat = DT_SINGLELINE | DT_BOTTOM; }

    // The caller repaints.
    void SetProgress(int nPercent) { m_nPercent = nPercent; }

    int m_nPercent = 0;
    COLORREF m_crBar = 0x6C6464;
    int m_nBarLeft = 0;

protected:
    void Layout() override;

    afx_msg void OnPaint();

    DECLARE_MESSAGE_MAP()
};
