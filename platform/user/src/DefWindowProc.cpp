// The default answers to the messages a window procedure leaves alone.

#include <algorithm>

#include "Activation.h"
#include "Caret.h"
#include "Geometry.h"
#include "Painting.h"
#include "UserState.h"
#include "WindowText.h"

using namespace platform::user_impl;

namespace {

LRESULT CalculateClient(HWND window, WPARAM withPosition, LPARAM lParam)
{
    RECT* rect = withPosition ? &reinterpret_cast<NCCALCSIZE_PARAMS*>(lParam)->rgrc[0] : reinterpret_cast<RECT*>(lParam);
    if (!rect) return 0;
    UserState& state = State();
    std::lock_guard lock(state.mutex);
    if (const Window* found = state.FindCreated(window)) *rect = DefaultClientRect(found->style, found->exStyle, *rect);
    return 0;
}

// Over the client area the pointer takes the class cursor, if the class has one.
LRESULT SetClassCursor(HWND window, LPARAM lParam)
{
    if (LOWORD(lParam) != HTCLIENT) return FALSE;
    HCURSOR cursor = nullptr;
    {
        UserState& state = State();
        std::lock_guard lock(state.mutex);
        const Window* found = state.FindCreated(window);
        if (found) cursor = found->windowClass->cursor;
    }
    if (!cursor) return FALSE;
    SetCursor(cursor);
    return TRUE;
}

bool ClassForbidsClose(HWND window)
{
    UserState& state = State();
    std::lock_guard lock(state.mutex);
    const Window* found = state.FindCreated(window);
    return found && (found->windowClass->style & CS_NOCLOSE);
}

LRESULT SystemCommand(HWND window, WPARAM command)
{
    switch (command & 0xFFF0) {
    case SC_CLOSE:
        if (!ClassForbidsClose(window)) SendMessageA(window, WM_CLOSE, 0, 0);
        break;
    case SC_MOVE: TrackSizeMove(window, 0); break;
    case SC_SIZE: TrackSizeMove(window, command & 0x000F); break;
    case SC_MINIMIZE: ShowWindow(window, SW_MINIMIZE); break;
    case SC_MAXIMIZE: ShowWindow(window, SW_MAXIMIZE); break;
    case SC_RESTORE: ShowWindow(window, SW_RESTORE); break;
    default: break;
    }
    return 0;
}

// A press on the caption moves the window, one on a border or corner sizes it.
LRESULT StartSizeMove(HWND window, WPARAM hitTest, LPARAM point)
{
    if (hitTest == HTCAPTION) return SendMessageA(window, WM_SYSCOMMAND, SC_MOVE | HTCAPTION, point);
    if (hitTest >= HTLEFT && hitTest <= HTBOTTOMRIGHT)
        return SendMessageA(window, WM_SYSCOMMAND, SC_SIZE | (hitTest - HTLEFT + WMSZ_LEFT), point);
    return 0;
}

// A double click on the caption of a window with a maximise box maximises
// it, or restores it when it is maximised.
LRESULT ToggleMaximised(HWND window, WPARAM hitTest)
{
    if (hitTest != HTCAPTION || !(GetWindowLongA(window, GWL_STYLE) & WS_MAXIMIZEBOX)) return 0;
    return SendMessageA(window, WM_SYSCOMMAND, IsZoomed(window) ? SC_RESTORE : SC_MAXIMIZE, 0);
}

// An active window takes the focus, unless it is minimised or the focus is
// already inside it.
LRESULT TakeFocusOnActivation(HWND window, WPARAM wParam)
{
    if (LOWORD(wParam) == WA_INACTIVE || HIWORD(wParam)) return 0;
    HWND focus = GetFocus();
    if (focus != window && !IsChild(window, focus)) SetFocus(window);
    return 0;
}

// A click on a child asks its parents first; their answer stands.
LRESULT AnswerMouseActivate(HWND window, WPARAM topLevel, LPARAM hitAndMessage)
{
    if (GetWindowLongA(window, GWL_STYLE) & WS_CHILD)
        if (HWND parent = GetParent(window))
            if (LRESULT answer = SendMessageA(parent, WM_MOUSEACTIVATE, topLevel, hitAndMessage)) return answer;
    return MA_ACTIVATE;
}

// The smallest a sizing border lets a window become unless its owner says
// otherwise.
constexpr LONG kMinimumTrackWidth = 112;
constexpr LONG kMinimumTrackHeight = 27;

// A top-level window with a sizing border keeps the smallest size its
// WM_GETMINMAXINFO gives, however it is sized.
void KeepMinimumTrackSize(HWND window, WINDOWPOS& pos)
{
    const auto style = static_cast<DWORD>(GetWindowLongA(window, GWL_STYLE));
    if ((pos.flags & SWP_NOSIZE) || (style & (WS_CHILD | WS_MINIMIZE)) || !(style & WS_THICKFRAME)) return;
    const RECT screen = ScreenRect();
    MINMAXINFO info{};
    info.ptMaxSize = POINT{screen.right, screen.bottom};
    info.ptMinTrackSize = POINT{kMinimumTrackWidth, kMinimumTrackHeight};
    info.ptMaxTrackSize = POINT{screen.right, screen.bottom};
    SendMessageA(window, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
    pos.cx = std::max(pos.cx, static_cast<int>(info.ptMinTrackSize.x));
    pos.cy = std::max(pos.cy, static_cast<int>(info.ptMinTrackSize.y));
}

// A new title shows in the caption at once; the client area keeps what it drew.
LRESULT SetTitle(HWND window, LPCSTR text)
{
    StoreWindowText(window, text);
    if ((GetWindowLongA(window, GWL_STYLE) & WS_CAPTION) == WS_CAPTION) {
        const RECT nothingOfTheClient{0, 0, 0, 0};
        RedrawWindow(window, &nothingOfTheClient, nullptr, RDW_INVALIDATE | RDW_FRAME);
    }
    return TRUE;
}

// The big and small icons a window was given, kept as window properties.
const char* IconProperty(WPARAM kind) { return kind == ICON_BIG ? "Orvane.BigIcon" : "Orvane.SmallIcon"; }

LRESULT SetIcon(HWND window, WPARAM kind, LPARAM icon)
{
    HANDLE old = GetPropA(window, IconProperty(kind));
    SetPropA(window, IconProperty(kind), reinterpret_cast<HANDLE>(icon));
    return reinterpret_cast<LRESULT>(old);
}

// Alt+F4 closes the top-level window the key was typed in, as Close on its
// system menu does. WM_SYSKEYDOWN also comes for F10 without Alt.
LRESULT SystemKey(HWND window, WPARAM key, LPARAM lParam)
{
    constexpr LPARAM kAltHeld = 1 << 29;
    if (key == VK_F4 && ((lParam & kAltHeld) || GetKeyState(VK_MENU) < 0))
        if (HWND top = TopLevelOf(window)) SendMessageA(top, WM_SYSCOMMAND, SC_CLOSE, 0);
    return 0;
}

}  // namespace

LRESULT DefWindowProcA(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_NCCREATE: {
        // The title is set here, so a procedure that keeps WM_NCCREATE to
        // itself leaves its window without one, as on Windows.
        auto* create = reinterpret_cast<const CREATESTRUCTA*>(lParam);
        if (create && create->lpszName && !IS_INTRESOURCE(create->lpszName)) StoreWindowText(window, create->lpszName);
        return TRUE;
    }
    case WM_NCCALCSIZE: return CalculateClient(window, wParam, lParam);
    case WM_SETTEXT: return SetTitle(window, reinterpret_cast<LPCSTR>(lParam));
    case WM_GETTEXT: return CopyTextOut(WindowText(window), reinterpret_cast<LPSTR>(lParam), static_cast<int>(wParam));
    case WM_GETTEXTLENGTH: return static_cast<LRESULT>(WindowText(window).size());
    case WM_CLOSE: DestroyWindow(window); return 0;
    case WM_WINDOWPOSCHANGING:
        if (auto* pos = reinterpret_cast<WINDOWPOS*>(lParam)) KeepMinimumTrackSize(window, *pos);
        return 0;
    case WM_WINDOWPOSCHANGED: {
        auto* pos = reinterpret_cast<const WINDOWPOS*>(lParam);
        if (!pos) return 0;
        if (!(pos->flags & SWP_NOCLIENTMOVE)) SendMoveMessage(window);
        if (!(pos->flags & SWP_NOCLIENTSIZE)) SendSizeMessage(window);
        return 0;
    }
    case WM_SYSCOMMAND: return SystemCommand(window, wParam);
    case WM_SYSKEYDOWN: return SystemKey(window, wParam, lParam);
    case WM_ACTIVATE: return TakeFocusOnActivation(window, wParam);
    case WM_NCACTIVATE: return ShowCaptionActivation(window, wParam != FALSE, lParam != -1);
    case WM_MOUSEACTIVATE: return AnswerMouseActivate(window, wParam, lParam);
    case WM_NCHITTEST:
        return DefaultHitTest(window, POINT{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))});
    case WM_NCLBUTTONDOWN: return StartSizeMove(window, wParam, lParam);
    case WM_NCLBUTTONDBLCLK: return ToggleMaximised(window, wParam);
    case WM_SYSTIMER: BlinkCaret(window, wParam); return 0;
    case WM_SETICON: return SetIcon(window, wParam, lParam);
    case WM_GETICON: return reinterpret_cast<LRESULT>(GetPropA(window, IconProperty(wParam)));
    case WM_SETCURSOR: return SetClassCursor(window, lParam);
    case WM_PAINT: return DefaultPaint(window);
    case WM_ERASEBKGND: return DefaultEraseBackground(window, reinterpret_cast<HDC>(wParam));
    case WM_NCPAINT: return DefaultFramePaint(window);
    case WM_QUERYENDSESSION:
    case WM_QUERYOPEN: return TRUE;
    default: return 0;
    }
}
