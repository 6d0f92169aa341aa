// Drawing object wrappers beyond fonts: brushes, pens, bitmaps and regions.
// Part of afxwin.h.
#pragma once

class CBrush : public CGdiObject {
public:
    CBrush() = default;
    explicit CBrush(COLORREF crColor) { CreateSolidBrush(crColor); }
    operator HBRUSH() const { return static_cast<HBRUSH>(GetSafeHandle()); }
    BOOL CreateSolidBrush(COLORREF crColor) { return Attach(::CreateSolidBrush(crColor)); }
};

class CPen : public CGdiObject {
public:
    CPen() = default;
    CPen(int nPenStyle, int nWidth, COLORREF crColor) { CreatePen(nPenStyle, nWidth, crColor); }
    operator HPEN() const { return static_cast<HPEN>(GetSafeHandle()); }
    BOOL CreatePen(int nPenStyle, int nWidth, COLORREF crColor) { return Attach(::CreatePen(nPenStyle, nWidth, crColor)); }
};

class CBitmap : public CGdiObject {
public:
    operator HBITMAP() const { return static_cast<HBITMAP>(GetSafeHandle()); }
    BOOL LoadBitmap(UINT nIDResource) { return Attach(::LoadBitmapA(AfxGetResourceHandle(), MAKEINTRESOURCE(nIDResource))); }
    BOOL CreateBitmap(int nWidth, int nHeight, UINT nPlanes, UINT nBitcount, const void* lpBits)
    {
        return Attach(::CreateBitmap(nWidth, nHeight, nPlanes, nBitcount, lpBits));
    }
    BOOL CreateCompatibleBitmap(CDC* pDC, int nWidth, int nHeight);
    int GetBitmap(BITMAP* pBitMap) const { return GetObject(sizeof(BITMAP), pBitMap); }
};

class CRgn : public CGdiObject {
public:
    operator HRGN() const { return static_cast<HRGN>(GetSafeHandle()); }
    BOOL CreateRectRgn(int x1, int y1, int x2, int y2) { return Attach(::CreateRectRgn(x1, y1, x2, y2)); }
    BOOL CreateRectRgnIndirect(LPCRECT lpRect) { return Attach(::CreateRectRgnIndirect(lpRect)); }
    BOOL CreateFromPath(CDC* pDC) { return pDC ? Attach(::PathToRegion(pDC->m_hDC)) : FALSE; }
    int CombineRgn(const CRgn* pRgn1, const CRgn* pRgn2, int nCombineMode)
    {
        return ::CombineRgn(*this, pRgn1 ? static_cast<HRGN>(pRgn1->m_hObject) : nullptr,
                            pRgn2 ? static_cast<HRGN>(pRgn2->m_hObject) : nullptr, nCombineMode);
    }
    int OffsetRgn(int x, int y) { return ::OffsetRgn(*this, x, y); }
    BOOL PtInRegion(int x, int y) const { return ::PtInRegion(*this, x, y); }
    int GetRgnBox(LPRECT lpRect) const { return ::GetRgnBox(*this, lpRect); }
};

// A window's DC for the length of a block: the paint DC of WM_PAINT, the
// client area's or the whole window's.
class CPaintDC : public CDC {
public:
    explicit CPaintDC(CWnd* pWnd) : m_hWnd(pWnd->GetSafeHwnd()) { Attach(::BeginPaint(m_hWnd, &m_ps)); }
    ~CPaintDC() override
    {
        ::EndPaint(m_hWnd, &m_ps);
        Detach();
    }

    PAINTSTRUCT m_ps{};

protected:
    HWND m_hWnd;
};

// A DC that GetDC or GetWindowDC lent, given back with ReleaseDC.
class CLentDC : public CDC {
protected:
    CLentDC(HWND hWnd, HDC (*lend)(HWND)) : m_hWnd(hWnd) { Attach(lend(hWnd)); }
    ~CLentDC() override { ::ReleaseDC(m_hWnd, Detach()); }

    HWND m_hWnd;
};

class CClientDC : public CLentDC {
public:
    explicit CClientDC(CWnd* pWnd) : CLentDC(pWnd ? pWnd->GetSafeHwnd() : nullptr, ::GetDC) {}
};

class CWindowDC : public CLentDC {
public:
    explicit CWindowDC(CWnd* pWnd) : CLentDC(pWnd ? pWnd->GetSafeHwnd() : nullptr, ::GetWindowDC) {}
};
