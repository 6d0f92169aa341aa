// The items of an on-screen menu row: plain text (MItem), a label that passes
// the first Left or Right on to the row (MLabel), a number (MNumber), a
// slider (MSlider), a position bar (MPosBar) and a choice among texts
// (MChoice). Each draws itself with a transparent background over the row's
// bitmap, answers the menu keys that concern it (WM_MCODE: OSD_NOT_TAKEN when
// it does not take the key) and keeps the one value its page reads and writes.
#pragma once

#include <afxwin.h>

#include <afxgdi.h>

#include "OsdMenuIds.h"

class MItem : public CWnd {
public:
    MItem();

    using CWnd::Create;
    using CWnd::SetFont;
    virtual int OnKey(int nCode, LPARAM lParam);
    virtual void Draw(CDC& dc);
    // The old state; repaints when it changes.
    virtual int SetState(int nValue);
    virtual void SetText(LPCTSTR lpszText);
    virtual BOOL Create(const RECT& rect, CWnd* pParent, UINT nId, LPCTSTR lpszText);
    virtual void SetFont(int nWidth, int nHeight);
    virtual void SetHighlightColor(COLORREF crColor);
    virtual void SetNormalColor(COLORREF crColor);
    virtual BOOL SetHighlight(BOOL bHighlight);

    int GetState() const { return m_nState; }
    const CString& GetText() const { return m_strText; }
    BOOL IsHighlighted() const { return m_bHighlight; }
    BOOL IsEnabled() const { return m_bEnabled; }
    // Each returns the old value.
    BOOL Enable(BOOL bEnable);
    BOOL SetCentred(BOOL bCentred);

protected:
    COLORREF TextColor() const { return m_bHighlight ? m_crHighlight : m_crNormal; }
    // The text in the client rectangle, centred both ways or at the top left.
    void DrawItemText(CDC& dc, const CString& strText, BOOL bCentred);
    void DrawItemText(CDC& dc, const CString& strText, BOOL bCentred, CRect rect);
    void Repaint();

    afx_msg void OnPaint();
    afx_msg LRESULT OnMCode(WPARAM wParam, LPARAM lParam);
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    DECLARE_MESSAGE_MAP()

protected:
    COLORREF m_crNormal = 0;
    COLORREF m_crHighlight = 0x00FF00;
    BOOL m_bHighlight = 0;
    CString m_strText;
    LOGFONT m_logFont{};
    CFont m_font;
    // High word of the WM_COMMAND a click sends to the row.
    int m_nNotifyCode = 0;
    int m_nState = 0;
    BOOL m_bEnabled = 1;
    BOOL m_bCentred = 1;
};

// The first item of a row: Left or Right sets its mark and passes the key on
// (the row then gives it to the value item); the next one that comes back
// around the row clears the mark and is taken.
class MLabel : public MItem {
public:
    MLabel();
    BOOL SetBitmaps(UINT nNormalId, UINT nHighlightId);
    int OnKey(int nCode, LPARAM lParam) override;
    void Draw(CDC& dc) override;

private:
    CBitmap m_bmpNormal;
    CBitmap m_bmpHighlight;
};

// Left or Right starts and ends its edit state; Up and Down step the value
// inside its range.
class MNumber : public MItem {
public:
    MNumber();
    int OnKey(int nCode, LPARAM lParam) override;
    void Draw(CDC& dc) override;
    // The old value; the new one is clamped into the range.
    int SetValue(int nValue);
    int GetValue() const { return m_nValue; }
    void SetRange(int nMin, int nMax);
    void Increment() { SetValue(m_nValue + 1); }
    void Decrement() { SetValue(m_nValue - 1); }

private:
    COLORREF m_crFill = 0xFFFFFF;
    COLORREF m_crEdit = 0;
    int m_nValue = 0;
    int m_nMin = 0;
    int m_nMax = 100;
};

// What the slider and the position bar share: a position in a range that
// Left and Right move by a step.
class MRangeItem : public MItem {
public:
    int OnKey(int nCode, LPARAM lParam) override;
    void SetRange(int nMin, int nMax);
    int GetMin() const { return m_nMin; }
    int GetMax() const { return m_nMax; }
    // Each returns the old position; the new one is clamped into the range.
    int SetPos(int nPos);
    int GetPos() const { return m_nPos; }
    int Offset(int nDelta) { return SetPos(m_nPos + nDelta); }
    int GetStep() const { return m_nStep; }

protected:
    MRangeItem(int nStep, int nFontWidth, int nFontHeight, int nNotifyCode);
    // The position's share of the range, 0..100.
    int Percent() const;
    int Clamp(int nValue) const;
    BOOL LoadPair(UINT nBackgroundId, UINT nForegroundId);

    CBitmap m_bmpBackground;
    CBitmap m_bmpForeground;
    int m_nMin = 0;
    int m_nMax = 100;
    int m_nPos = 0;
    int m_nStep;
};

class MSlider : public MRangeItem {
public:
    MSlider() : MRangeItem(2, 12, 24, 2) {}
    // The background sets the item's size.
    BOOL SetBitmaps(UINT nBackgroundId, UINT nBarId);
    void Draw(CDC& dc) override;
};

class MPosBar : public MRangeItem {
public:
    MPosBar() : MRangeItem(1, 11, 15, 3) {}
    // The background sets the item's size, the thumb its own width.
    BOOL SetBitmaps(UINT nBackgroundId, UINT nThumbId);
    void Draw(CDC& dc) override;
    // Accepted only up to half the range; the old step.
    int SetStep(int nStep);

private:
    int m_nThumbWidth = 10;
};

// Left and Right step through the texts, wrapping at both ends.
class MChoice : public MItem {
public:
    MChoice();
    BOOL SetBitmaps(UINT nLeftId, UINT nLeftHighlightId, UINT nRightId, UINT nRightHighlightId);
    int OnKey(int nCode, LPARAM lParam) override;
    void Draw(CDC& dc) override;
    int SetState(int nValue) override { return SetCurSel(nValue); }

    void AddString(LPCTSTR lpszText) { m_arrTexts.Add(lpszText); }
    void AddString(UINT nStringId);
    void ResetContent();
    // Wraps: below 0 is the last entry, past the last the first. The old index.
    int SetCurSel(int nIndex);
    int GetCurSel() const { return m_nCurSel; }
    int GetCount() const { return static_cast<int>(m_arrTexts.GetSize()); }
    // "" when the list is empty.
    CString GetText() const;
    CString GetString(int nIndex) const { return m_arrTexts[nIndex]; }

private:
    CBitmap m_bmpLeft;
    CBitmap m_bmpLeftHighlight;
    CBitmap m_bmpRight;
    CBitmap m_bmpRightHighlight;
    int m_nLeftWidth = 1;
    int m_nRightWidth = 1;
    CStringArray m_arrTexts;
    int m_nCurSel = 0;
};
