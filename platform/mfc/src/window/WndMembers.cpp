// CWnd's members that are the window calls on its own handle.

#include "afxwin.h"

#include <algorithm>

// Wraps the Win32 window calls so that they act on m_hWnd. Calls that yield a window handle pass
// it through FromHandle, so callers get a CWnd pointer instead of an HWND. Some members build on
// others here: the rectangle form of MoveWindow calls the coordinate form, the font members go
// through SendMessage, and GetDlgItemText uses GetDlgItem and GetWindowText. UpdateData runs the
// virtual DoDataExchange and turns a user exception into a FALSE result.
CWnd* CWnd::GetParent() const { return FromHandle(::GetParent(m_hWnd)); }

CWnd* CWnd::GetOwner() const { return FromHandle(::GetWindow(m_hWnd, GW_OWNER)); }

// Climbs from this window until it meets one without WS_CHILD. The style test ends the climb at a
// pop-up, because the system's GetParent would return that pop-up's owner and the walk would leave
// the window tree.
CWnd* CWnd::GetTopLevelParent() const
{
    HWND top = m_hWnd;
    while (top && (::GetWindowLongA(top, GWL_STYLE) & WS_CHILD)) top = ::GetParent(top);
    return FromHandle(top);
}

CWnd* CWnd::GetDlgItem(int nID) const { return FromHandle(::GetDlgItem(m_hWnd, nID)); }

namespace {

// Removal comes before addition, so a bit named in both masks ends up set: style 5 with remove 4
// and add 6 gives 7. Returns FALSE when nothing would change, and then the window is not touched.
BOOL ChangeStyle(HWND window, int index, DWORD remove, DWORD add, UINT flags)
{
    DWORD style = static_cast<DWORD>(::GetWindowLongA(window, index));
    DWORD changed = (style & ~remove) | add;
    if (changed == style) return FALSE;
    ::SetWindowLongA(window, index, static_cast<LONG>(changed));
    // The system caches frame data, so a style change that affects the frame shows only after
    // SetWindowPos with SWP_FRAMECHANGED. The caller passes that in flags; zero skips the call.
    // The fixed flags keep size, place, order and activation as they are.
    if (flags) ::SetWindowPos(window, nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | flags);
    return TRUE;
}

}  // namespace

BOOL CWnd::ModifyStyle(DWORD dwRemove, DWORD dwAdd, UINT nFlags) { return ChangeStyle(m_hWnd, GWL_STYLE, dwRemove, dwAdd, nFlags); }

BOOL CWnd::ModifyStyleEx(DWORD dwRemove, DWORD dwAdd, UINT nFlags)
{
    return ChangeStyle(m_hWnd, GWL_EXSTYLE, dwRemove, dwAdd, nFlags);
}

int CWnd::GetWindowText(LPTSTR lpszStringBuf, int nMaxCount) const
{
    return ::GetWindowTextA(m_hWnd, lpszStringBuf, nMaxCount);
}

void CWnd::GetWindowText(CString& rString) const
{
    // The length excludes the terminator, hence the extra one in the next call: for 5 characters,
    // 6 bytes are offered. The reported length may exceed the real text, so ReleaseBuffer measures
    // the string again up to its terminator.
    int length = ::GetWindowTextLengthA(m_hWnd);
    ::GetWindowTextA(m_hWnd, rString.GetBufferSetLength(length), length + 1);
    rString.ReleaseBuffer();
}

void CWnd::SetFont(CFont* pFont, BOOL bRedraw)
{
    // A null pFont sends a null handle, which tells a control to use the system font. The window
    // does not take ownership of the font, so it must outlive its use there.
    SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(pFont ? pFont->m_hObject : nullptr), bRedraw);
}

CFont* CWnd::GetFont() const { return CFont::FromHandle(reinterpret_cast<HFONT>(SendMessage(WM_GETFONT))); }

// The rectangle is converted in place as two points, top-left and bottom-right; the null window
// stands for the screen.
void CWnd::ClientToScreen(LPRECT lpRect) const { ::MapWindowPoints(m_hWnd, nullptr, reinterpret_cast<LPPOINT>(lpRect), 2); }

void CWnd::ScreenToClient(LPRECT lpRect) const { ::MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<LPPOINT>(lpRect), 2); }

void CWnd::MoveWindow(int x, int y, int nWidth, int nHeight, BOOL bRepaint) { ::MoveWindow(m_hWnd, x, y, nWidth, nHeight, bRepaint); }

void CWnd::MoveWindow(LPCRECT lpRect, BOOL bRepaint)
{
    // Win32 wants a size, not the far corner: (10, 20, 110, 70) becomes 100 by 50 at (10, 20).
    MoveWindow(lpRect->left, lpRect->top, lpRect->right - lpRect->left, lpRect->bottom - lpRect->top, bRepaint);
}

BOOL CWnd::SetWindowPos(const CWnd* pWndInsertAfter, int x, int y, int cx, int cy, UINT nFlags)
{
    // The special places (wndTop, wndTopMost ...) arrive as pointers holding the HWND_ values.
    HWND after = reinterpret_cast<HWND>(const_cast<CWnd*>(pWndInsertAfter));
    // The comparison is signed so that HWND_TOPMOST (-1) and HWND_NOTOPMOST (-2) pass through
    // unread, as do HWND_TOP (0) and HWND_BOTTOM (1). Dereferencing one of those would crash.
    if (pWndInsertAfter && reinterpret_cast<INT_PTR>(pWndInsertAfter) > 1) after = pWndInsertAfter->m_hWnd;
    return ::SetWindowPos(m_hWnd, after, x, y, cx, cy, nFlags);
}

// A child is centred in its parent's client area. A pop-up is centred on its
// owner while the owner shows (not hidden, not minimised), else on the
// screen, and kept on the screen, whose whole area is the work area here.
void CWnd::CenterWindow(CWnd* pAlternateOwner)
{
    const bool child = (GetStyle() & WS_CHILD) != 0;
    HWND centre = pAlternateOwner ? pAlternateOwner->m_hWnd : child ? ::GetParent(m_hWnd) : ::GetWindow(m_hWnd, GW_OWNER);
    const RECT screen{0, 0, ::GetSystemMetrics(SM_CXSCREEN), ::GetSystemMetrics(SM_CYSCREEN)};
    RECT area = screen;
    if (child && centre) {
        ::GetClientRect(centre, &area);
        ::MapWindowPoints(centre, nullptr, reinterpret_cast<POINT*>(&area), 2);
    } else if (centre && ::IsWindowVisible(centre) && !::IsIconic(centre)) {
        ::GetWindowRect(centre, &area);
    }
    RECT rect;
    ::GetWindowRect(m_hWnd, &rect);
    const int width = rect.right - rect.left, height = rect.bottom - rect.top;
    // Screen coordinates for both kinds of window. An area from 100 to 500 and a width of 200 give
    // (100 + 500 - 200) / 2 = 200.
    POINT place{(area.left + area.right - width) / 2, (area.top + area.bottom - height) / 2};
    if (child) {
        ::ScreenToClient(centre, &place);
    } else {
        // The left edge is applied last and so wins when the window is wider than the screen: 800
        // on 640 gives at most -160, then 0, which keeps the title bar's start in view.
        place.x = std::max<int>(std::min<int>(place.x, screen.right - width), screen.left);
        place.y = std::max<int>(std::min<int>(place.y, screen.bottom - height), screen.top);
    }
    ::SetWindowPos(m_hWnd, nullptr, place.x, place.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

LRESULT CWnd::SendMessage(UINT message, WPARAM wParam, LPARAM lParam) const
{
    return ::SendMessageA(m_hWnd, message, wParam, lParam);
}

BOOL CWnd::PostMessage(UINT message, WPARAM wParam, LPARAM lParam) const
{
    return ::PostMessageA(m_hWnd, message, wParam, lParam);
}

UINT_PTR CWnd::SetTimer(UINT_PTR nIDEvent, UINT nElapse, TIMERPROC lpfnTimer)
{
    return ::SetTimer(m_hWnd, nIDEvent, nElapse, lpfnTimer);
}

int CWnd::MessageBox(LPCTSTR lpszText, LPCTSTR lpszCaption, UINT nType)
{
    CWinApp* app = AfxGetApp();
    // With neither a caption nor an application object the caption stays null, and the system
    // shows its default title.
    return ::MessageBoxA(m_hWnd, lpszText, lpszCaption ? lpszCaption : app ? app->m_pszAppName : nullptr, nType);
}

int CWnd::GetDlgItemText(int nID, CString& rString) const
{
    // Emptied first, so that a missing control yields an empty string and 0 instead of the
    // caller's old text.
    rString.Empty();
    if (CWnd* item = GetDlgItem(nID)) item->GetWindowText(rString);
    return rString.GetLength();
}

UINT CWnd::GetDlgItemInt(int nID, BOOL* lpTrans, BOOL bSigned) const { return ::GetDlgItemInt(m_hWnd, nID, lpTrans, bSigned); }

void CWnd::CheckRadioButton(int nIDFirst, int nIDLast, int nIDCheck) { ::CheckRadioButton(m_hWnd, nIDFirst, nIDLast, nIDCheck); }

LRESULT CWnd::SendDlgItemMessage(int nID, UINT message, WPARAM wParam, LPARAM lParam) const
{
    return ::SendDlgItemMessageA(m_hWnd, nID, message, wParam, lParam);
}

void CWnd::DoDataExchange(CDataExchange*) {}

// The flag gives the direction: TRUE moves data from the controls to the members, FALSE the other
// way. Only CUserException is turned into FALSE; other exceptions pass through to the caller.
BOOL CWnd::UpdateData(BOOL bSaveAndValidate)
{
    CDataExchange exchange(this, bSaveAndValidate);
    try {
        DoDataExchange(&exchange);
        return TRUE;
    } catch (CUserException* e) {
        // The failing exchange has told the user and put the focus back.
        e->Delete();
        return FALSE;
    }
}
