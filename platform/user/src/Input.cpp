// The mouse without a screen: one cursor position for the process, set by a
// test or the display backend, the cursor's shape, the capture, and the
// conversions between client and screen coordinates. GetMessagePos answers
// where the cursor was when the message being dispatched was posted, and the
// cursor's position for a message sent directly, since headless input
// arrives as messages sent at that place.

#include <algorithm>
#include <mutex>
#include <utility>

#include "Geometry.h"
#include "Messaging.h"
#include "UserState.h"
#include "errhandlingapi.h"
#include "winerror.h"

using namespace platform::user_impl;

namespace {

struct Mouse {
    std::mutex mutex;
    POINT cursor{0, 0};
    HWND capture = nullptr;
    HCURSOR shape = nullptr;
    int displayCount = 0;  // ShowCursor: shown while 0 or more
    HWND leaveTracked = nullptr;  // TrackMouseEvent(TME_LEAVE) waiting for the cursor to go
};

Mouse& TheMouse()
{
    static Mouse* mouse = new Mouse();
    return *mouse;
}

bool ClientOrigin(HWND window, POINT& origin)
{
    UserState& state = State();
    std::lock_guard lock(state.mutex);
    const Window* found = state.Find(window);
    if (!found) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return false;
    }
    origin = found == state.Find(state.desktop) ? POINT{0, 0} : ClientOriginOnScreen(state, *found);
    return true;
}

bool Contains(const RECT& rect, POINT point)
{
    return point.x >= rect.left && point.x < rect.right && point.y >= rect.top && point.y < rect.bottom;
}

// The topmost visible child of `parent` under `point` (parent's client
// coordinates), or null. State lock held.
const Window* ChildAt(const UserState& state, const Window& parent, POINT point)
{
    for (HWND handle : parent.children) {
        const Window* child = state.Find(handle);
        if (child && (child->style & WS_VISIBLE) && Contains(child->rect, point)) return child;
    }
    return nullptr;
}

// Ends the leave request of `window` with WM_MOUSELEAVE when the cursor is
// no longer over it.
void PostLeaveIfGone(HWND window)
{
    POINT cursor;
    GetCursorPos(&cursor);
    if (!window || WindowFromPoint(cursor) == window) return;
    {
        std::lock_guard lock(TheMouse().mutex);
        if (TheMouse().leaveTracked != window) return;
        TheMouse().leaveTracked = nullptr;
    }
    PostMessageA(window, WM_MOUSELEAVE, 0, 0);
}

HWND LeaveTracked()
{
    std::lock_guard lock(TheMouse().mutex);
    return TheMouse().leaveTracked;
}

}  // namespace

BOOL TrackMouseEvent(LPTRACKMOUSEEVENT eventTrack)
{
    if (!eventTrack || eventTrack->cbSize != sizeof(TRACKMOUSEEVENT)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (eventTrack->dwFlags & TME_QUERY) {
        HWND tracked = LeaveTracked();
        eventTrack->dwFlags = tracked ? TME_LEAVE : 0;
        eventTrack->hwndTrack = tracked;
        return TRUE;
    }
    if (!IsWindow(eventTrack->hwndTrack)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    if (!(eventTrack->dwFlags & TME_LEAVE)) return TRUE;
    {
        std::lock_guard lock(TheMouse().mutex);
        HWND& tracked = TheMouse().leaveTracked;
        if (eventTrack->dwFlags & TME_CANCEL) {
            if (tracked == eventTrack->hwndTrack) tracked = nullptr;
            return TRUE;
        }
        tracked = eventTrack->hwndTrack;
    }
    PostLeaveIfGone(eventTrack->hwndTrack);
    return TRUE;
}

HWND SetCapture(HWND window)
{
    HWND previous;
    {
        std::lock_guard lock(TheMouse().mutex);
        previous = TheMouse().capture;
        TheMouse().capture = window;
    }
    if (previous && previous != window) SendMessageA(previous, WM_CAPTURECHANGED, 0, reinterpret_cast<LPARAM>(window));
    return previous;
}

BOOL ReleaseCapture()
{
    HWND previous;
    {
        std::lock_guard lock(TheMouse().mutex);
        previous = TheMouse().capture;
        TheMouse().capture = nullptr;
    }
    if (previous) SendMessageA(previous, WM_CAPTURECHANGED, 0, 0);
    return TRUE;
}

HWND GetCapture()
{
    std::lock_guard lock(TheMouse().mutex);
    if (TheMouse().capture && !IsWindow(TheMouse().capture)) TheMouse().capture = nullptr;
    return TheMouse().capture;
}

BOOL GetCursorPos(LPPOINT point)
{
    if (!point) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    std::lock_guard lock(TheMouse().mutex);
    *point = TheMouse().cursor;
    return TRUE;
}

BOOL SetCursorPos(int x, int y)
{
    RECT screen = ScreenRect();
    {
        std::lock_guard lock(TheMouse().mutex);
        TheMouse().cursor = POINT{std::clamp<LONG>(x, screen.left, screen.right - 1),
                                  std::clamp<LONG>(y, screen.top, screen.bottom - 1)};
    }
    PostLeaveIfGone(LeaveTracked());
    return TRUE;
}

HCURSOR SetCursor(HCURSOR cursor)
{
    std::lock_guard lock(TheMouse().mutex);
    return std::exchange(TheMouse().shape, cursor);
}

HCURSOR GetCursor()
{
    std::lock_guard lock(TheMouse().mutex);
    return TheMouse().shape;
}

int ShowCursor(BOOL show)
{
    std::lock_guard lock(TheMouse().mutex);
    return TheMouse().displayCount += show ? 1 : -1;
}

namespace {

thread_local const POINT* t_handledMessagePos = nullptr;

}  // namespace

namespace platform::user_impl {

HandledMessage::HandledMessage(POINT posted) : m_outer(t_handledMessagePos), m_posted(posted)
{
    t_handledMessagePos = &m_posted;
}

HandledMessage::~HandledMessage() { t_handledMessagePos = m_outer; }

const POINT* HandledMessage::Current() { return t_handledMessagePos; }

}  // namespace platform::user_impl

DWORD GetMessagePos()
{
    POINT point;
    if (const POINT* posted = HandledMessage::Current())
        point = *posted;
    else
        GetCursorPos(&point);
    return static_cast<DWORD>(MAKELONG(static_cast<short>(point.x), static_cast<short>(point.y)));
}

BOOL ClientToScreen(HWND window, LPPOINT point)
{
    POINT origin;
    if (!point || !ClientOrigin(window, origin)) return FALSE;
    point->x += origin.x;
    point->y += origin.y;
    return TRUE;
}

BOOL ScreenToClient(HWND window, LPPOINT point)
{
    POINT origin;
    if (!point || !ClientOrigin(window, origin)) return FALSE;
    point->x -= origin.x;
    point->y -= origin.y;
    return TRUE;
}

int MapWindowPoints(HWND from, HWND to, LPPOINT points, UINT count)
{
    POINT fromOrigin{0, 0}, toOrigin{0, 0};
    if ((from && !ClientOrigin(from, fromOrigin)) || (to && !ClientOrigin(to, toOrigin))) return 0;
    const LONG dx = fromOrigin.x - toOrigin.x, dy = fromOrigin.y - toOrigin.y;
    for (UINT i = 0; points && i < count; ++i) {
        points[i].x += dx;
        points[i].y += dy;
    }
    return MAKELONG(static_cast<short>(dx), static_cast<short>(dy));
}

HWND ChildWindowFromPoint(HWND parent, POINT point)
{
    UserState& state = State();
    std::lock_guard lock(state.mutex);
    const Window* found = state.Find(parent);
    if (!found) return nullptr;
    if (const Window* child = ChildAt(state, *found, point)) return child->handle;
    RECT client{0, 0, found->client.right - found->client.left, found->client.bottom - found->client.top};
    return Contains(client, point) ? parent : nullptr;
}

HWND WindowFromPoint(POINT point)
{
    UserState& state = State();
    std::lock_guard lock(state.mutex);
    const Window* found = state.Find(state.desktop);
    const Window* deepest = nullptr;
    POINT local = point;
    while (found) {
        const Window* child = ChildAt(state, *found, local);
        if (!child) break;
        deepest = child;
        local.x -= child->client.left;
        local.y -= child->client.top;
        found = child;
    }
    return deepest ? deepest->handle : nullptr;
}
