/*
 * Shows a button as one of four bitmaps, chosen by its state. A picture set has to be loaded
 * before the window is attached, because PreSubclassWindow sizes and shapes the window from what
 * BuildRegion measured. From then on the message handlers choose a state and Paint copies its
 * bitmap to the window, unless m_nPainted says it is there already. In two-state mode a nonzero
 * m_nCheck puts the pressed picture in place of the normal one.
 */
#include "SkinBmpButton.h"

#include <utility>

#include "SkinLoading.h"

using skin_impl::AnyZero;
using skin_impl::LoadBitmapSet;

int CSkinBmpButton::s_nPressed = 0;

BEGIN_MESSAGE_MAP(CSkinBmpButton, CButton)
    ON_WM_ENABLE()
    ON_WM_ERASEBKGND()
    ON_WM_KILLFOCUS()
    ON_WM_MOUSEMOVE()
    ON_MESSAGE(WM_MOUSELEAVE, OnMouseLeave)
END_MESSAGE_MAP()

BOOL CSkinBmpButton::LoadFromResources(UINT hoverId, UINT normalId, UINT pressedId, UINT disabledId,
                                       COLORREF transparent, BOOL bTransparent)
{
    if (AnyZero({hoverId, normalId, pressedId, disabledId})) return FALSE;
    m_crTransparent = transparent;
    m_bTransparent = bTransparent;
    if (!LoadBitmapSet<UINT>({{&m_bitmaps[kHover], hoverId},
                              {&m_bitmaps[kNormal], normalId},
                              {&m_bitmaps[kPressed], pressedId},
                              {&m_bitmaps[kDisabled], disabledId}}))
        return FALSE;
    return BuildRegion();
}

BOOL CSkinBmpButton::LoadFromFiles(LPCTSTR hoverPath, LPCTSTR normalPath, LPCTSTR pressedPath, LPCTSTR disabledPath,
                                   COLORREF transparent, BOOL bTransparent)
{
    m_crTransparent = transparent;
    m_bTransparent = bTransparent;
    if (!LoadBitmapSet<LPCTSTR>({{&m_bitmaps[kHover], hoverPath},
                                 {&m_bitmaps[kNormal], normalPath},
                                 {&m_bitmaps[kPressed], pressedPath},
                                 {&m_bitmaps[kDisabled], disabledPath}}))
        return FALSE;
    return BuildRegion();
}

// The size is the hover picture's and the shape the normal picture's, so the set lines up only if
// its pictures are equally large.
BOOL CSkinBmpButton::BuildRegion()
{
    m_nWidth = m_bitmaps[kHover].GetWidth();
    m_nHeight = m_bitmaps[kHover].GetHeight();
    if (m_bTransparent && !CreateRegionFromColorRuns(&m_rgn, &m_bitmaps[kNormal], m_crTransparent)) return FALSE;
    return TRUE;
}

// Returns the previous value and paints nothing itself.
int CSkinBmpButton::SetCheck(int nCheck) { return std::exchange(m_nCheck, nCheck); }

void CSkinBmpButton::Paint(int nState)
{
    if (nState < 0 || nState >= kStateCount) return;
    // Swapped before the test below: when the mouse leaves a checked button showing kPressed, the
    // kNormal asked for becomes kPressed too, and nothing is drawn.
    if (m_bTwoState && m_nCheck && nState == kNormal) nState = kPressed;
    if (nState == m_nPainted || !m_bitmaps[nState].GetSafeHandle()) return;

    CWindowDC window(this);
    CDC memory;
    memory.CreateCompatibleDC(&window);
    CBitmap* old = memory.SelectObject(&m_bitmaps[nState]);
    if (!old) return;
    window.BitBlt(0, 0, m_nWidth, m_nHeight, &memory, 0, 0, SRCCOPY);
    // A bitmap can be in only one DC at a time, so it must leave this one before the next paint.
    memory.SelectObject(old);
    m_nPainted = nState;
}

void CSkinBmpButton::DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct)
{
    // Windows is asking for a redraw, so the last picture may be gone; -1 matches no state and
    // forces the copy.
    m_nPainted = -1;
    const UINT state = lpDrawItemStruct->itemState;
    Paint((state & ODS_DISABLED) ? kDisabled : (state & ODS_SELECTED) ? kPressed : kNormal);
}

void CSkinBmpButton::PreSubclassWindow()
{
    ModifyStyle(0, BS_OWNERDRAW);
    SetWindowPos(nullptr, m_nX, m_nY, m_nWidth, m_nHeight, SWP_NOZORDER);
    // The window owns the region from here on.
    if (m_bTransparent && m_rgn.GetSafeHandle()) ::SetWindowRgn(m_hWnd, static_cast<HRGN>(m_rgn.Detach()), FALSE);
    if (m_bTwoState) m_nCheck = static_cast<int>(SendMessage(BM_GETCHECK));
    CButton::PreSubclassWindow();
}

LRESULT CSkinBmpButton::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // A double click counts as a second press, so each click of it toggles.
    if (message == WM_LBUTTONDBLCLK) message = WM_LBUTTONDOWN;
    if (message == WM_LBUTTONDOWN) {
        s_nPressed = 1;
        m_bHeld = 1;
    } else if (message == WM_LBUTTONUP) {
        if (s_nPressed && m_bTwoState) {
            s_nPressed = 0;
            CRect client;
            GetClientRect(&client);
            // A release outside the button keeps the old check. The change comes before the base
            // call, so a redraw made there already shows it.
            if (client.PtInRect(AFX_POINT(lParam))) m_nCheck = !m_nCheck;
        }
        m_bHeld = 0;
    }
    return CButton::DefWindowProc(message, wParam, lParam);
}

void CSkinBmpButton::OnEnable(BOOL bEnable)
{
    Default();
    Paint(bEnable ? kNormal : kDisabled);
}

BOOL CSkinBmpButton::OnEraseBkgnd(CDC*) { return TRUE; }

void CSkinBmpButton::OnKillFocus(CWnd*)
{
    Default();
    Paint(kNormal);
}

void CSkinBmpButton::OnMouseMove(UINT, CPoint)
{
    Default();
    if (!m_bHeld && !m_nCheck) Paint(kHover);
    // Windows drops the request once it has sent WM_MOUSELEAVE, so it is made again on every move.
    TRACKMOUSEEVENT track{sizeof(track), TME_LEAVE, m_hWnd, HOVER_DEFAULT};
    ::TrackMouseEvent(&track);
}

LRESULT CSkinBmpButton::OnMouseLeave(WPARAM, LPARAM)
{
    Paint(kNormal);
    return 0;
}
