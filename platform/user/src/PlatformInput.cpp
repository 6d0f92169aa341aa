#include "PlatformInput.h"

#include <cstdlib>
#include <mutex>
#include <tuple>

#include "Activation.h"
#include "NotifyIconInput.h"
#include "UserState.h"
#include "platform/user.h"

using namespace platform::user_impl;

namespace {

// Private messages of the window system, below WM_USER (0x03F2 is the
// notification icons' own, NotifyIconInput.cpp).
constexpr UINT kRawMouseMessage = 0x03F0;    // wParam: kind << 16 | key flags; lParam: screen point
constexpr UINT kWindowMovedMessage = 0x03F1;  // lParam: the new top-left corner on the screen
constexpr UINT kRawKeyMessage = 0x03F5;       // wParam: message << 16 | virtual key; lParam: key flags
constexpr UINT kWindowStateMessage = 0x03F6;  // wParam: SC_MINIMIZE or SC_RESTORE, as the window manager shows it
constexpr UINT kActivatedMessage = 0x03F7;    // the window manager gave the window the keyboard

// Two presses make a double click within this time and distance.
constexpr DWORD kDoubleClickMs = 500;
constexpr LONG kDoubleClickDistance = 2;
// WM_MOUSEMOVE .. WM_MBUTTONDBLCLK to WM_NCMOUSEMOVE .. WM_NCMBUTTONDBLCLK.
constexpr UINT kNonClientOffset = WM_MOUSEMOVE - WM_NCMOUSEMOVE;
constexpr UINT kDoubleClickStep = WM_LBUTTONDBLCLK - WM_LBUTTONDOWN;

POINT PointOf(LPARAM lParam) { return POINT{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))}; }
LPARAM ParamOf(POINT point) { return MAKELPARAM(static_cast<short>(point.x), static_cast<short>(point.y)); }

bool IsButtonDown(UINT kind) { return kind == WM_LBUTTONDOWN || kind == WM_RBUTTONDOWN || kind == WM_MBUTTONDOWN; }

// The last press of the process, for telling double clicks.
struct LastPress {
    std::mutex mutex;
    UINT kind = 0;
    HWND window = nullptr;
    bool client = false;
    DWORD time = 0;
    POINT at{0, 0};
};

LastPress& ThePress()
{
    static LastPress* press = new LastPress();
    return *press;
}

bool ClassTakesDoubleClicks(HWND window)
{
    UserState& state = State();
    std::lock_guard lock(state.mutex);
    const Window* found = state.FindCreated(window);
    return found && (found->windowClass->style & CS_DBLCLKS);
}

// The deepest visible and enabled child under the point (a disabled child's
// input goes to its parent), then its parents while they say the point
// belongs to the window below (HTTRANSPARENT).
std::pair<HWND, LRESULT> HitTest(HWND topLevel, POINT screen)
{
    HWND at = topLevel;
    for (;;) {
        POINT local = screen;
        ScreenToClient(at, &local);
        HWND child = ChildWindowFromPoint(at, local);
        if (!child || child == at || !IsWindowVisible(child) || !IsWindowEnabled(child)) break;
        at = child;
    }
    for (;;) {
        LRESULT hit = SendMessageA(at, WM_NCHITTEST, 0, ParamOf(screen));
        HWND parent = GetParent(at);
        if (hit != HTTRANSPARENT || !parent || at == topLevel) return {at, hit == HTTRANSPARENT ? HTNOWHERE : hit};
        at = parent;
    }
}

// Whether the mouse reaches the window under it, activating its top-level
// window on a press as that window asks (WM_MOUSEACTIVATE). A disabled
// top-level window (the owner of a modal dialog) takes nothing; a press on it
// brings its enabled pop-up to the front instead.
bool ReachesWindow(HWND target, UINT kind, LRESULT hit)
{
    HWND top = TopLevelOf(target);
    if (!top) return false;
    if (!IsWindowEnabled(top)) {
        if (IsButtonDown(kind))
            if (HWND popup = EnabledPopupOf(top)) Activate(popup, WA_ACTIVE);
        return false;
    }
    if (!IsButtonDown(kind) || GetActiveWindow() == top) return true;
    const LRESULT answer = SendMessageA(target, WM_MOUSEACTIVATE, reinterpret_cast<WPARAM>(top), MAKELPARAM(hit, kind));
    if (answer == MA_ACTIVATE || answer == MA_ACTIVATEANDEAT) Activate(top, WA_CLICKACTIVE);
    return answer != MA_ACTIVATEANDEAT && answer != MA_NOACTIVATEANDEAT && IsWindow(target);
}

// A key goes to the keyboard's target as the thread reads it, so that keys
// typed ahead follow the focus the keys before them moved.
void CookKey(MSG& msg)
{
    const UINT message = HIWORD(msg.wParam);
    const WPARAM key = LOWORD(msg.wParam);
    HWND target = platform::user::KeyboardTarget(msg.hwnd);
    msg.message = WM_NULL;
    if (!target) return;
    if (GetWindowThreadProcessId(target, nullptr) != CurrentThreadId()) {
        PostMessageA(target, message, key, msg.lParam);
        return;
    }
    msg.hwnd = target;
    msg.message = message;
    msg.wParam = key;
}

// The window manager minimised or restored the window: the program hears it
// as the system command a click on the taskbar gives, when its window is not
// in that state already.
void CookWindowState(MSG& msg)
{
    const WPARAM command = msg.wParam;
    const bool iconic = IsIconic(msg.hwnd) != FALSE;
    msg.message = WM_NULL;
    if ((command == SC_MINIMIZE) == iconic || !IsWindowVisible(msg.hwnd)) return;
    msg.message = WM_SYSCOMMAND;
    msg.lParam = 0;
}

// The window manager gave a window the keyboard (a person clicked it or
// switched to it there): it becomes the active one, unless it is disabled,
// when its enabled pop-up does, or it is a pop-up shown without activation.
void CookActivated(MSG& msg)
{
    HWND window = msg.hwnd;
    msg.message = WM_NULL;
    if (!IsWindow(window) || GetActiveWindow() == window || !IsWindowVisible(window)) return;
    if (!IsWindowEnabled(window)) {
        if (HWND popup = EnabledPopupOf(window)) Activate(popup, WA_ACTIVE);
        return;
    }
    const auto style = static_cast<DWORD>(GetWindowLongA(window, GWL_STYLE));
    if (GetWindow(window, GW_OWNER) && !(style & WS_CAPTION)) return;
    Activate(window, WA_ACTIVE);
}

void CookMouse(MSG& msg)
{
    const UINT kind = HIWORD(msg.wParam);
    const WPARAM keys = LOWORD(msg.wParam);
    const POINT screen = PointOf(msg.lParam);
    // The program sees the cursor where this input happened, however far the
    // pointer went since: a drag that starts now grabs the window at the press.
    SetCursorPos(screen.x, screen.y);
    HWND target = GetCapture();
    const bool captured = target != nullptr;
    LRESULT hit = HTCLIENT;
    if (!captured) std::tie(target, hit) = HitTest(msg.hwnd, screen);
    if (!target || !IsWindow(target) || (!captured && !ReachesWindow(target, kind, hit))) {
        msg.message = WM_NULL;
        return;
    }
    // The window under the pointer chooses its shape, unless the capture holds the mouse.
    if (kind == WM_MOUSEMOVE && !captured)
        SendMessageA(target, WM_SETCURSOR, reinterpret_cast<WPARAM>(target), MAKELPARAM(hit, kind));
    const bool client = hit == HTCLIENT;
    UINT message = kind;
    if (IsButtonDown(kind) && CompletesDoubleClick(kind, target, client, msg.time, screen) &&
        (!client || ClassTakesDoubleClicks(target)))
        message += kDoubleClickStep;
    msg.hwnd = target;
    if (client) {
        POINT local = screen;
        ScreenToClient(target, &local);
        msg.message = message;
        msg.wParam = keys;
        msg.lParam = ParamOf(local);
    } else {
        msg.message = message - kNonClientOffset;
        msg.wParam = static_cast<WPARAM>(hit);
        msg.lParam = ParamOf(screen);
    }
}

}  // namespace

namespace platform::user_impl {

bool CompletesDoubleClick(UINT kind, HWND window, bool client, DWORD time, POINT at)
{
    LastPress& last = ThePress();
    std::lock_guard lock(last.mutex);
    const bool twice = last.kind == kind && last.window == window && last.client == client &&
                       time - last.time <= kDoubleClickMs && std::abs(at.x - last.at.x) <= kDoubleClickDistance &&
                       std::abs(at.y - last.at.y) <= kDoubleClickDistance;
    last.kind = twice ? 0 : kind;
    last.window = window;
    last.client = client;
    last.time = time;
    last.at = at;
    return twice;
}

void CookPlatformInput(MSG& msg)
{
    if (CookNotifyIconInput(msg)) return;
    if (msg.message == kRawMouseMessage) {
        CookMouse(msg);
    } else if (msg.message == kRawKeyMessage) {
        CookKey(msg);
    } else if (msg.message == kWindowStateMessage) {
        CookWindowState(msg);
    } else if (msg.message == kActivatedMessage) {
        CookActivated(msg);
    } else if (msg.message == kWindowMovedMessage) {
        const POINT corner = PointOf(msg.lParam);
        SetWindowPos(msg.hwnd, nullptr, corner.x, corner.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        msg.message = WM_NULL;
    }
}

}  // namespace platform::user_impl

void platform::user::PostMouseInput(HWND topLevel, UINT message, WPARAM keyFlags, POINT screen)
{
    PostMessageA(topLevel, kRawMouseMessage, MAKEWPARAM(keyFlags, message), ParamOf(screen));
}

void platform::user::PostKeyInput(HWND topLevel, UINT message, WPARAM key, LPARAM flags)
{
    PostMessageA(topLevel, kRawKeyMessage, MAKEWPARAM(key, message), flags);
}

void platform::user::PostWindowState(HWND topLevel, UINT command)
{
    PostMessageA(topLevel, kWindowStateMessage, command, 0);
}

void platform::user::PostActivated(HWND topLevel) { PostMessageA(topLevel, kActivatedMessage, 0, 0); }

void platform::user::PostWindowMoved(HWND topLevel, POINT corner)
{
    PostMessageA(topLevel, kWindowMovedMessage, 0, ParamOf(corner));
}
