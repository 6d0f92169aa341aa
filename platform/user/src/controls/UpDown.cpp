// The up-down control class: two arrow buttons, one above the other (side by
// side with UDS_HORZ), that step a position within a range. The default range
// runs from 100 down to 0, as the platform's does, so the up arrow steps
// towards the range's second value: +1 when the minimum is below the maximum,
// -1 otherwise. A step asks the parent first (UDN_DELTAPOS; non-zero refuses)
// and then tells it (WM_VSCROLL, or WM_HSCROLL with UDS_HORZ, SB_THUMBPOSITION
// and the position; SB_ENDSCROLL at the button's release). At an end of the
// range the position stays, or with UDS_WRAP goes round to the other end.
//
// The buddy: given with UDM_SETBUDDY, or with UDS_AUTOBUDDY the window before
// the control among its siblings. With UDS_SETBUDDYINT the position is written
// into the buddy as a number whenever it changes, and read back from there
// before each step and each UDM_GETPOS (an unreadable text leaves the
// position and sets the error word of UDM_GETPOS). With UDS_ALIGNRIGHT (or
// UDS_ALIGNLEFT) the control moves over the buddy's right (left) edge, and the
// buddy narrows by the control's width.

#include <algorithm>
#include <cstdlib>
#include <string>

#include "Control.h"

namespace platform::user_impl {

namespace {

struct UpDown : ControlState {
    int low = 100;
    int high = 0;
    int position = 0;
    HWND buddy = nullptr;
    bool pressed = false;
};

bool Horizontal(HWND window) { return (StyleOf(window) & UDS_HORZ) != 0; }

int Clamped(const UpDown& control, int value)
{
    return std::clamp(value, std::min(control.low, control.high), std::max(control.low, control.high));
}

void WriteBuddy(HWND window, const UpDown& control)
{
    if (!control.buddy || !(StyleOf(window) & UDS_SETBUDDYINT)) return;
    SetWindowTextA(control.buddy, std::to_string(control.position).c_str());
}

// False when the buddy holds a text that is no number.
bool ReadBuddy(HWND window, UpDown& control)
{
    if (!control.buddy || !(StyleOf(window) & UDS_SETBUDDYINT)) return true;
    char text[32] = "";
    GetWindowTextA(control.buddy, text, sizeof text);
    char* end = nullptr;
    const long value = std::strtol(text, &end, 10);
    if (end == text || *end != '\0') return false;
    control.position = Clamped(control, static_cast<int>(value));
    return true;
}

void Align(HWND window, const UpDown& control)
{
    const DWORD style = StyleOf(window);
    if (!control.buddy || !(style & (UDS_ALIGNRIGHT | UDS_ALIGNLEFT))) return;
    RECT buddy, self;
    GetWindowRect(control.buddy, &buddy);
    GetWindowRect(window, &self);
    HWND parent = GetParent(window);
    MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&buddy), 2);
    const int width = self.right - self.left;
    const int height = buddy.bottom - buddy.top;
    const bool right = (style & UDS_ALIGNRIGHT) != 0;
    const int buddyLeft = right ? buddy.left : buddy.left + width;
    SetWindowPos(control.buddy, nullptr, buddyLeft, buddy.top, buddy.right - buddy.left - width, height,
                 SWP_NOZORDER | SWP_NOACTIVATE);
    SetWindowPos(window, nullptr, right ? buddy.right - width : buddy.left, buddy.top, width, height,
                 SWP_NOZORDER | SWP_NOACTIVATE);
}

HWND SetBuddy(HWND window, UpDown& control, HWND buddy)
{
    HWND previous = control.buddy;
    control.buddy = buddy;
    Align(window, control);
    WriteBuddy(window, control);
    return previous;
}

void Tell(HWND window, const UpDown& control, WORD code)
{
    SendMessageA(GetParent(window), Horizontal(window) ? WM_HSCROLL : WM_VSCROLL,
                 MAKEWPARAM(code, code == SB_THUMBPOSITION ? control.position : 0), reinterpret_cast<LPARAM>(window));
}

void Step(HWND window, UpDown& control, bool up)
{
    ReadBuddy(window, control);
    NMUPDOWN note{};
    note.iPos = control.position;
    note.iDelta = (up ? 1 : -1) * (control.low <= control.high ? 1 : -1);
    if (NotifyParent(window, note.hdr, UDN_DELTAPOS)) return;
    const int lowest = std::min(control.low, control.high), highest = std::max(control.low, control.high);
    int target = control.position + note.iDelta;
    if (target < lowest || target > highest) {
        if (!(StyleOf(window) & UDS_WRAP)) return;
        target = target < lowest ? highest : lowest;
    }
    control.position = target;
    WriteBuddy(window, control);
    Tell(window, control, SB_THUMBPOSITION);
}

// The first half (top, or left with UDS_HORZ) is the up arrow.
bool IsUpHalf(HWND window, POINT point)
{
    RECT client;
    GetClientRect(window, &client);
    return Horizontal(window) ? point.x >= client.right / 2 : point.y < client.bottom / 2;
}

void DrawArrow(HDC dc, RECT half, bool up, bool horizontal)
{
    const int cx = (half.left + half.right) / 2, cy = (half.top + half.bottom) / 2;
    for (int row = 0; row < 3; ++row) {
        const int offset = (up ? -1 : 1) * (1 - row);
        const RECT line = horizontal ? RECT{cx - offset, cy - row, cx - offset + 1, cy + row + 1}
                                     : RECT{cx - row, cy + offset, cx + row + 1, cy + offset + 1};
        FillWith(dc, line, COLOR_BTNTEXT);
    }
}

void Paint(HWND window)
{
    PaintScope paint(window);
    HDC dc = paint.Dc();
    RECT client;
    GetClientRect(window, &client);
    const bool horizontal = Horizontal(window);
    const RECT first = horizontal ? RECT{0, 0, client.right / 2, client.bottom} : RECT{0, 0, client.right, client.bottom / 2};
    const RECT second = horizontal ? RECT{client.right / 2, 0, client.right, client.bottom}
                                   : RECT{0, client.bottom / 2, client.right, client.bottom};
    // Each half is a raised push button of its own.
    for (RECT half : {first, second}) DrawFrameControl(dc, &half, DFC_BUTTON, DFCS_BUTTONPUSH);
    // Up is the first half standing, the second lying (right arrow).
    DrawArrow(dc, horizontal ? second : first, true, horizontal);
    DrawArrow(dc, horizontal ? first : second, false, horizontal);
}

std::optional<LRESULT> Answer(HWND window, UpDown& control, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_CREATE:
        if (StyleOf(window) & UDS_AUTOBUDDY) SetBuddy(window, control, GetWindow(window, GW_HWNDPREV));
        return std::nullopt;
    case UDM_SETRANGE:
        control.low = static_cast<short>(HIWORD(lParam));
        control.high = static_cast<short>(LOWORD(lParam));
        control.position = Clamped(control, control.position);
        return 0;
    case UDM_GETRANGE: return MAKELONG(static_cast<WORD>(control.high), static_cast<WORD>(control.low));
    case UDM_SETRANGE32:
        control.low = static_cast<int>(wParam);
        control.high = static_cast<int>(lParam);
        control.position = Clamped(control, control.position);
        return 0;
    case UDM_GETRANGE32:
        if (wParam) *reinterpret_cast<int*>(wParam) = control.low;
        if (lParam) *reinterpret_cast<int*>(lParam) = control.high;
        return 0;
    case UDM_SETPOS:
    case UDM_SETPOS32: {
        const int previous = control.position;
        control.position = Clamped(control, message == UDM_SETPOS ? static_cast<short>(LOWORD(lParam)) : static_cast<int>(lParam));
        WriteBuddy(window, control);
        return previous;
    }
    case UDM_GETPOS: {
        const bool readable = ReadBuddy(window, control);
        return MAKELONG(static_cast<WORD>(control.position), readable ? 0 : 1);
    }
    case UDM_GETPOS32: {
        const bool readable = ReadBuddy(window, control);
        if (lParam) *reinterpret_cast<BOOL*>(lParam) = !readable;
        return control.position;
    }
    case UDM_SETBUDDY: return reinterpret_cast<LRESULT>(SetBuddy(window, control, reinterpret_cast<HWND>(wParam)));
    case UDM_GETBUDDY: return reinterpret_cast<LRESULT>(control.buddy);
    case WM_LBUTTONDOWN:
        control.pressed = true;
        SetCapture(window);
        Step(window, control, IsUpHalf(window, POINT{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))}));
        return 0;
    case WM_LBUTTONUP:
        if (!control.pressed) return 0;
        control.pressed = false;
        ReleaseCapture();
        Tell(window, control, SB_ENDSCROLL);
        return 0;
    case WM_KEYDOWN:
        if (wParam == VK_UP || wParam == VK_RIGHT) Step(window, control, true);
        if (wParam == VK_DOWN || wParam == VK_LEFT) Step(window, control, false);
        return 0;
    case WM_GETDLGCODE: return DLGC_WANTARROWS;
    case WM_PAINT: Paint(window); return 0;
    case WM_ERASEBKGND: return 1;
    default: return std::nullopt;
    }
}

const ControlClass<UpDown, Answer> g_upDownClass{UPDOWN_CLASSA};

}  // namespace

}  // namespace platform::user_impl
