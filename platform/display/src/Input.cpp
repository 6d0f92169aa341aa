#include "Input.h"

#include <X11/Xutil.h>
#include <X11/keysym.h>

#include <algorithm>
#include <iterator>

#include "platform/display.h"
#include "platform/user.h"
#include "winuser.h"

using platform::display_impl::InputTranslator;

namespace {

// The keys Windows marks as extended (bit 24 of a key message's lParam).
constexpr unsigned long kExtendedKeys[] = {XK_Left,  XK_Right, XK_Up,        XK_Down,      XK_Insert,    XK_Delete,
                                           XK_Home,  XK_End,   XK_Prior,     XK_Next,      XK_Control_R, XK_Alt_R,
                                           XK_KP_Enter, XK_KP_Divide, XK_Num_Lock, XK_Super_L, XK_Super_R, XK_Menu};

// X numbers its keys from 8 upwards in the order of the PC keyboard's scan codes.
constexpr unsigned kFirstKeycode = 8;

struct MouseButton {
    unsigned xButton;
    BYTE virtualKey;
    UINT down;
    UINT up;
};
constexpr MouseButton kButtons[] = {
    {Button1, VK_LBUTTON, WM_LBUTTONDOWN, WM_LBUTTONUP},
    {Button2, VK_MBUTTON, WM_MBUTTONDOWN, WM_MBUTTONUP},
    {Button3, VK_RBUTTON, WM_RBUTTONDOWN, WM_RBUTTONUP},
};
constexpr unsigned kWheelUp = Button4;
constexpr unsigned kWheelDown = Button5;

LPARAM PointParam(POINT point) { return MAKELPARAM(static_cast<short>(point.x), static_cast<short>(point.y)); }

}  // namespace

void InputTranslator::Handle(Display* display, const XEvent& event, HWND topLevel)
{
    switch (event.type) {
    case ButtonPress: Button(event.xbutton, topLevel, true); break;
    case ButtonRelease: Button(event.xbutton, topLevel, false); break;
    case MotionNotify: Motion(event.xmotion, topLevel); break;
    case KeyPress: Key(display, event.xkey, topLevel, true); break;
    case KeyRelease: Key(display, event.xkey, topLevel, false); break;
    default: break;
    }
}

WPARAM InputTranslator::MouseFlags() const
{
    return (m_down[VK_LBUTTON] ? MK_LBUTTON : 0) | (m_down[VK_RBUTTON] ? MK_RBUTTON : 0) |
           (m_down[VK_MBUTTON] ? MK_MBUTTON : 0) | (m_down[VK_SHIFT] ? MK_SHIFT : 0) |
           (m_down[VK_CONTROL] ? MK_CONTROL : 0);
}

// The pointer's place comes from the root window's coordinates, which stay
// right while the window itself is being moved under it.
void InputTranslator::Motion(const XMotionEvent& event, HWND topLevel)
{
    POINT screen{event.x_root, event.y_root};
    SetCursorPos(screen.x, screen.y);
    platform::user::PostMouseInput(topLevel, WM_MOUSEMOVE, MouseFlags(), screen);
}

void InputTranslator::Button(const XButtonEvent& event, HWND topLevel, bool pressed)
{
    POINT screen{event.x_root, event.y_root};
    SetCursorPos(screen.x, screen.y);
    if (event.button == kWheelUp || event.button == kWheelDown) {
        if (!pressed) return;  // a wheel step is a press and a release at once
        short delta = event.button == kWheelUp ? WHEEL_DELTA : -WHEEL_DELTA;
        HWND target = platform::user::KeyboardTarget(topLevel);
        if (target) PostMessageA(target, WM_MOUSEWHEEL, MAKEWPARAM(MouseFlags(), delta), PointParam(screen));
        return;
    }
    auto button = std::find_if(std::begin(kButtons), std::end(kButtons),
                               [&](const MouseButton& b) { return b.xButton == event.button; });
    if (button == std::end(kButtons)) return;
    m_down[button->virtualKey] = pressed;
    platform::user::PostMouseInput(topLevel, pressed ? button->down : button->up, MouseFlags(), screen);
}

void InputTranslator::Key(Display* display, const XKeyEvent& event, HWND topLevel, bool pressed)
{
    XKeyEvent copy = event;
    KeySym keysym = XLookupKeysym(&copy, 0);
    BYTE key = platform::display::VirtualKeyOfKeysym(keysym);
    if (!key) {
        char ignored[8];
        XLookupString(&copy, ignored, sizeof ignored, &keysym, nullptr);
        key = platform::display::VirtualKeyOfKeysym(keysym);
    }
    if (!key) return;
    // X repeats a held key as a release and a press at the same moment;
    // Windows repeats only the press, with the key already down.
    if (!pressed && XEventsQueued(display, QueuedAfterReading)) {
        XEvent next;
        XPeekEvent(display, &next);
        if (next.type == KeyPress && next.xkey.time == event.time && next.xkey.keycode == event.keycode) return;
    }
    platform::user::SetCapsLock((event.state & LockMask) != 0);
    bool wasDown = m_down[key];
    m_down[key] = pressed;

    // With Alt held (and not Ctrl, which makes AltGr combinations), and for
    // F10, Windows sends the system key messages.
    bool alt = m_down[VK_MENU] || key == VK_MENU;
    bool system = (alt && !m_down[VK_CONTROL]) || key == VK_F10;
    UINT message = pressed ? (system ? WM_SYSKEYDOWN : WM_KEYDOWN) : (system ? WM_SYSKEYUP : WM_KEYUP);
    bool extended = std::find(std::begin(kExtendedKeys), std::end(kExtendedKeys), keysym) != std::end(kExtendedKeys);
    uint32_t scan = event.keycode >= kFirstKeycode ? (event.keycode - kFirstKeycode) & 0xFF : 0;
    uint32_t flags = 1u | scan << 16 | (extended ? 1u : 0u) << 24 | (alt ? 1u : 0u) << 29 |
                     ((pressed ? wasDown : true) ? 1u : 0u) << 30 | (pressed ? 0u : 1u) << 31;
    // Keys go to the active window's focus, wherever the pointer is.
    platform::user::PostKeyInput(topLevel, message, key, static_cast<LPARAM>(flags));
}
