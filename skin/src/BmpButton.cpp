#include "BmpButton.h"

#include "ResourceBitmap.h"

int CBmpButton::s_bPressed = 0;

BEGIN_MESSAGE_MAP(CBmpButton, CButton)
    ON_WM_MOUSEMOVE()
    ON_MESSAGE(WM_MOUSELEAVE, OnMouseLeave)
    ON_WM_ERASEBKGND()
    ON_WM_KILLFOCUS()
    ON_WM_ENABLE()
END_MESSAGE_MAP()

CBmpButton::CBmpButton() = default;

BOOL CBmpButton::SetBitmaps(UINT nHover, UINT nNormal, UINT nPressed, UINT nDisabled)
{
    const UINT ids[4] = {nHover, nNormal, nPressed, nDisabled};
    for (UINT id : ids)
        if (id == 0) return 0;
    for (CBitmap& bitmap : m_Bitmaps) bitmap.DeleteObject();
    for (int state = 0; state < 4; ++state)
        if (!LoadResourceBitmap(m_Bitmaps[state], ids[state])) return 0;
    BITMAP hover{};
    m_Bitmaps[PAINT_HOVER].GetBitmap(&hover);
    m_nWidth = hover.bmWidth;
    m_nHeight = hover.bmHeight;
    SetWindowPos(nullptr, 0, 0, m_nWidth, m_nHeight, SWP_NOMOVE | SWP_NOZORDER);
    return 1;
}

BOOL CBmpButton::SetBitmapsWithColorKey(UINT nHover, UINT nNormal, UINT nPressed, UINT nDisabled, COLORREF crKey)
{
    // Without its bitmaps there is no picture to cut the shape from.
    if (!SetBitmaps(nHover, nNormal, nPressed, nDisabled)) return 0;
    SetColorKeyRegion(crKey);
    return 1;
}

// Every pixel of the key colour in the normal picture is cut out of the
// window's shape, one square at a time.
void CBmpButton::SetColorKeyRegion(COLORREF crKey)
{
    CDC* windowDC = GetWindowDC();
    CDC memory;
    memory.CreateCompatibleDC(windowDC);
    CBitmap* old = memory.SelectObject(&m_Bitmaps[PAINT_NORMAL]);
    CRgn region, pixel;
    region.CreateRectRgn(0, 0, m_nWidth, m_nHeight);
    pixel.CreateRectRgn(0, 0, 1, 1);
    for (int x = 0; x <= m_nWidth; ++x) {
        for (int y = 0; y <= m_nHeight; ++y) {
            if (memory.GetPixel(x, y) != crKey) continue;
            ::SetRectRgn(pixel, x, y, x + 1, y + 1);
            region.CombineRgn(&region, &pixel, RGN_XOR);
        }
    }
    memory.SelectObject(old);
    ReleaseDC(windowDC);
    SetWindowRgn(static_cast<HRGN>(region.Detach()), FALSE);
}

void CBmpButton::SetTwoState(BOOL bTwoState)
{
    if (bTwoState == m_bTwoState) return;
    m_bTwoState = bTwoState;
    if (GetSafeHwnd()) Invalidate();
}

void CBmpButton::SetCheck(int nCheck)
{
    if (!m_bTwoState || nCheck == m_nCheck) return;
    m_nCheck = nCheck;
    if (GetSafeHwnd()) Invalidate();
}

void CBmpButton::Paint(int nState)
{
    if (nState < PAINT_HOVER || nState > PAINT_DISABLED) return;
    if (m_bTwoState && m_nCheck && nState == PAINT_NORMAL) nState = PAINT_PRESSED;
    if (nState == m_nPainted || !m_Bitmaps[nState].GetSafeHandle()) return;
    CDC* windowDC = GetWindowDC();
    CDC memory;
    memory.CreateCompatibleDC(windowDC);
    if (CBitmap* old = memory.SelectObject(&m_Bitmaps[nState])) {
        windowDC->BitBlt(0, 0, m_nWidth, m_nHeight, &memory, 0, 0, SRCCOPY);
        memory.SelectObject(old);
        m_nPainted = nState;
    }
    ReleaseDC(windowDC);
}

void CBmpButton::DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct)
{
    m_nPainted = -1;
    const UINT state = lpDrawItemStruct ? lpDrawItemStruct->itemState : 0;
    Paint((state & ODS_DISABLED) ? PAINT_DISABLED : (state & ODS_SELECTED) ? PAINT_PRESSED : PAINT_NORMAL);
}

void CBmpButton::PreSubclassWindow()
{
    ModifyStyle(0, BS_OWNERDRAW);
    CButton::PreSubclassWindow();
}

// A double click counts as one more press; a two-state button flips its
// check state when the press that began on it ends over it.
LRESULT CBmpButton::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_LBUTTONDBLCLK) message = WM_LBUTTONDOWN;
    if (message == WM_LBUTTONDOWN) s_bPressed = 1;
    if (message == WM_LBUTTONUP && s_bPressed && m_bTwoState) {
        s_bPressed = 0;
        CRect client;
        GetClientRect(&client);
        if (client.PtInRect(CPoint(static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam)))))
            m_nCheck = !m_nCheck;
    }
    return CButton::DefWindowProc(message, wParam, lParam);
}

void CBmpButton::OnMouseMove(UINT nFlags, CPoint point)
{
    CButton::OnMouseMove(nFlags, point);
    if (!m_nCheck) Paint(PAINT_HOVER);
    TRACKMOUSEEVENT leave{sizeof(TRACKMOUSEEVENT), TME_LEAVE, m_hWnd, HOVER_DEFAULT};
    ::TrackMouseEvent(&leave);
}

LRESULT CBmpButton::OnMouseLeave(WPARAM, LPARAM)
{
    Paint(PAINT_NORMAL);
    return 0;
}

BOOL CBmpButton::OnEraseBkgnd(CDC*) { return TRUE; }

void CBmpButton::OnKillFocus(CWnd* pNewWnd)
{
    CButton::OnKillFocus(pNewWnd);
    Paint(PAINT_NORMAL);
}

void CBmpButton::OnEnable(BOOL bEnable)
{
    CButton::OnEnable(bEnable);
    Paint(bEnable ? PAINT_NORMAL : PAINT_DISABLED);
}
