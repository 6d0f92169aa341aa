// A text on a skinned window: one line, left aligned and centred vertically,
// in the skin's font and colour, over a colour, a bitmap or the parent's
// picture.
#pragma once

#include <afxwin.h>

#include "SkinBitmap.h"

class CSkinStatic : public CStatic {
public:
    // Background styles.
    enum { kNoBack = 0, kBackColor = 1, kBackBitmap = 2 };

    CSkinStatic();

    void SetText(LPCTSTR lpszText);
    CString GetText() const { return m_strText; }
    // These three store only; the next paint shows them.
    void SetTextColor(COLORREF crText) { m_crText = crText; }
    void SetStyle(int nStyle) { m_nStyle = nStyle; }
    void SetBackColor(COLORREF crBack);
    // A bitmap gives the static its size.
    BOOL LoadBackBitmap(UINT nId);
    BOOL LoadBackBitmapFile(LPCTSTR lpszPath);
    void SetPosition(int x, int y)
    {
        m_nX = x;
        m_nY = y;
    }
    void SetPosition(POINT point) { SetPosition(point.x, point.y); }
    void SetSize(int cx, int cy)
    {
        m_nWidth = cx;
        m_nHeight = cy;
    }
    void SetSize(SIZE size) { SetSize(size.cx, size.cy); }

    // Each replaces one field of the font's description.
    void SetFontSize(int nWidth, int nHeight);
    void SetFontCharSet(int nCharSet);
    void SetFontFaceName(LPCTSTR lpszFaceName);
    void SetFontItalic(BYTE bItalic);

    // Asks the parent to repaint what lies under the static, which a text on
    // the parent's picture needs before it is drawn anew.
    void InvalidateParentArea();

    virtual void Draw(CDC* pDC);

protected:
    void PreSubclassWindow() override;

    afx_msg void OnPaint();
    DECLARE_MESSAGE_MAP()

private:
    template <typename Source>
    BOOL LoadBack(const Source& source);
    template <typename Change>
    void ChangeFont(Change change);
    void DrawParentBackground(CDC* pDC);

    CFont m_font;
    int m_nX = 0;
    int m_nY = 0;
    int m_nWidth = 0;
    int m_nHeight = 0;
    COLORREF m_crBack;
    CSkinBitmap m_bmpBack;
    int m_nStyle = kNoBack;
    COLORREF m_crText;
    CString m_strText;
};
