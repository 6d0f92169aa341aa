// The move and size loop. A press on a window's caption or border makes
// DefWindowProc run it: the window takes the capture and follows the mouse
// messages of its thread, each from where the cursor was when the message
// was posted, until the button is released (the grab is where the press
// was when it was posted); Esc puts it back where it was.
// Moves are offered to the window as WM_MOVING, sizes as WM_SIZING (screen
// coordinates, changed in place), between WM_ENTERSIZEMOVE and
// WM_EXITSIZEMOVE. On the virtual clock no person moves the mouse: once the
// queue holds no more input, the drag ends where it is.

#include "Geometry.h"
#include "ThreadQueue.h"
#include "UserState.h"
#include "platform/clock.h"

using namespace platform::user_impl;

namespace {

struct Drag {
    HWND window;
    UINT edge;    // 0: a move; else the WMSZ_ edge or corner
    RECT start;   // screen coordinates
    POINT grab;   // the cursor when the drag began
};

bool Moves(UINT edge, UINT a, UINT b, UINT c) { return edge == a || edge == b || edge == c; }

RECT Follow(const Drag& drag, POINT cursor)
{
    const LONG dx = cursor.x - drag.grab.x, dy = cursor.y - drag.grab.y;
    RECT rect = drag.start;
    if (drag.edge == 0) return RECT{rect.left + dx, rect.top + dy, rect.right + dx, rect.bottom + dy};
    if (Moves(drag.edge, WMSZ_LEFT, WMSZ_TOPLEFT, WMSZ_BOTTOMLEFT)) rect.left += dx;
    if (Moves(drag.edge, WMSZ_RIGHT, WMSZ_TOPRIGHT, WMSZ_BOTTOMRIGHT)) rect.right += dx;
    if (Moves(drag.edge, WMSZ_TOP, WMSZ_TOPLEFT, WMSZ_TOPRIGHT)) rect.top += dy;
    if (Moves(drag.edge, WMSZ_BOTTOM, WMSZ_BOTTOMLEFT, WMSZ_BOTTOMRIGHT)) rect.bottom += dy;
    return rect;
}

// Puts the window at `rect` (screen coordinates), in its parent's client
// coordinates when it is a child.
void PlaceOnScreen(HWND window, RECT rect, UINT flags)
{
    if (IsChildStyle(static_cast<DWORD>(GetWindowLongA(window, GWL_STYLE)))) MapWindowPoints(nullptr, GetParent(window), reinterpret_cast<POINT*>(&rect), 2);
    SetWindowPos(window, nullptr, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top,
                 flags | SWP_NOZORDER | SWP_NOACTIVATE);
}

void Offer(const Drag& drag, RECT rect)
{
    SendMessageA(drag.window, drag.edge ? WM_SIZING : WM_MOVING, drag.edge, reinterpret_cast<LPARAM>(&rect));
    PlaceOnScreen(drag.window, rect, drag.edge ? 0u : static_cast<UINT>(SWP_NOSIZE));
}

bool WaitForInput()
{
    if (platform::CurrentClockKind() == platform::ClockKind::Virtual) return false;
    CurrentQueue()->WaitForInput();
    return true;
}

}  // namespace

namespace platform::user_impl {

void TrackSizeMove(HWND window, UINT edge)
{
    Drag drag{window, edge, {}, {}};
    if (!GetWindowRect(window, &drag.start)) return;
    // The press, however late the window's thread takes it: the cursor has
    // moved on by then.
    const DWORD pressed = GetMessagePos();
    drag.grab = {static_cast<short>(LOWORD(pressed)), static_cast<short>(HIWORD(pressed))};
    SetCapture(window);
    SendMessageA(window, WM_ENTERSIZEMOVE, 0, 0);
    for (bool done = false; !done && GetCapture() == window;) {
        MSG msg;
        if (!PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            done = !WaitForInput();
            continue;
        }
        switch (msg.message) {
        case WM_MOUSEMOVE:
        case WM_NCMOUSEMOVE: Offer(drag, Follow(drag, msg.pt)); break;
        case WM_LBUTTONUP:
        case WM_NCLBUTTONUP:
            Offer(drag, Follow(drag, msg.pt));
            done = true;
            break;
        case WM_KEYDOWN:
            if (msg.wParam != VK_ESCAPE) break;
            PlaceOnScreen(window, drag.start, 0);
            done = true;
            break;
        case WM_QUIT:
            PostQuitMessage(static_cast<int>(msg.wParam));  // left for the loop outside
            done = true;
            break;
        default: DispatchMessageA(&msg); break;
        }
    }
    if (GetCapture() == window) ReleaseCapture();
    SendMessageA(window, WM_EXITSIZEMOVE, 0, 0);
}

}  // namespace platform::user_impl
