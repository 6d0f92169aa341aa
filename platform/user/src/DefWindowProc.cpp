// The default answers to the messages a window procedure leaves alone.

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
    case SC_MINIMIZE: ShowWindow(window, SW_MINIMIZE); break;
    case SC_MAXIMIZE: ShowWindow(window, SW_MAXIMIZE); break;
    case SC_RESTORE: ShowWindow(window, SW_RESTORE); break;
    default: break;
    }
    return 0;
}

// The big and small icons a window was given, kept as window properties.
const char* IconProperty(WPARAM kind) { return kind == ICON_BIG ? "Orvane.BigIcon" : "Orvane.SmallIcon"; }

LRESULT SetIcon(HWND window, WPARAM kind, LPARAM icon)
{
    HANDLE old = GetPropA(window, IconProperty(kind));
    SetPropA(window, IconProperty(kind), reinterpret_cast<HANDLE>(icon));
    return reinterpret_cast<LRESULT>(old);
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
    case WM_SETTEXT: StoreWindowText(window, reinterpret_cast<LPCSTR>(lParam)); return TRUE;
    case WM_GETTEXT: return CopyTextOut(WindowText(window), reinterpret_cast<LPSTR>(lParam), static_cast<int>(wParam));
    case WM_GETTEXTLENGTH: return static_cast<LRESULT>(WindowText(window).size());
    case WM_CLOSE: DestroyWindow(window); return 0;
    case WM_WINDOWPOSCHANGED: {
        auto* pos = reinterpret_cast<const WINDOWPOS*>(lParam);
        if (!pos) return 0;
        if (!(pos->flags & SWP_NOCLIENTMOVE)) SendMoveMessage(window);
        if (!(pos->flags & SWP_NOCLIENTSIZE)) SendSizeMessage(window);
        return 0;
    }
    case WM_SYSCOMMAND: return SystemCommand(window, wParam);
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
