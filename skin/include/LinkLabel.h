// A static text of a dialog turned into a hyperlink: link colours, underlined
// while the pointer is over it (or always, or never), a tool tip naming the
// target, and on a click the target opened with the shell or, failing that,
// with the browser registered for ".htm" files. A failure is reported in a
// warning box.
#pragma once

#include <afxcmn.h>

class CLinkLabel : public CStatic {
public:
    CLinkLabel();
    ~CLinkLabel() override;

    void SetURL(LPCTSTR lpszURL);
    CString GetURL() const { return m_strURL; }
    // -1 as the hover colour: the system highlight colour.
    void SetLinkColors(COLORREF crLink, COLORREF crVisited, COLORREF crHover = static_cast<COLORREF>(-1));
    COLORREF GetNormalColor() const { return m_crLink; }
    COLORREF GetVisitedColor() const { return m_crVisited; }
    COLORREF GetHoverColor() const { return m_crHover; }
    void MarkVisited(BOOL bVisited = TRUE);
    BOOL IsVisited() const { return m_bVisited; }
    void SetHandCursor(HCURSOR hCursor) { m_hLinkCursor = hCursor; }
    HCURSOR GetHandCursor() const { return m_hLinkCursor; }
    // 1 always underlined, -1 while the pointer is over the label, else never.
    void SetUnderlineMode(int nMode);
    int GetUnderlineMode() const { return m_nUnderline; }
    void SetFitToText(BOOL bFit);
    BOOL GetFitToText() const { return m_bFitToText; }

    // The shell's result, or the fallback start's; above 32 is success.
    int OpenLink(LPCTSTR lpszTarget, int nShowCmd);
    // "Unable to open hyperlink:" and the text for the result code.
    static void ShowOpenError(int nResult);

    BOOL PreTranslateMessage(MSG* pMsg) override;
    BOOL DestroyWindow() override;

protected:
    COLORREF m_crLink = RGB(0, 0, 238);
    COLORREF m_crVisited = RGB(85, 26, 139);
    COLORREF m_crHover = RGB(255, 0, 0);
    int m_bOverControl = 0;
    int m_bVisited = 0;
    int m_nUnderline = -1;
    int m_bFitToText = 1;
    CString m_strURL;
    CFont m_UnderlineFont;
    CFont m_StdFont;
    HCURSOR m_hLinkCursor = nullptr;
    // The copy of the default hand that this label made, freed with it; a
    // cursor a caller sets stays the caller's.
    HCURSOR m_hOwnCursor = nullptr;
    CToolTipCtrl m_ToolTip;
    UINT_PTR m_nTimerID = 100;

    void PreSubclassWindow() override;
    void FitToText();
    void LoadDefaultCursor();
    void ApplyFont(CFont& font) { SetFont(&font, TRUE); }

    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    afx_msg BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message);
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg HBRUSH CtlColor(CDC* pDC, UINT nCtlColor);
    afx_msg void OnClicked();

    DECLARE_MESSAGE_MAP()
};
