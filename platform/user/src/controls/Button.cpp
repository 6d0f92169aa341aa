// The button class: push buttons, check boxes, radio buttons, group boxes and
// owner-drawn buttons, chosen by the BS_ type in the style.

#include <algorithm>
#include <utility>

#include "../UserState.h"
#include "Control.h"

namespace platform::user_impl {

namespace {

// What a click does to the check state.
enum class Click {
    None,    // group boxes take no clicks
    Notify,  // the parent decides (push buttons, manual check boxes and radios)
    Toggle,  // auto check box: unchecked <-> checked
    Cycle,   // auto three-state: unchecked -> checked -> indeterminate -> unchecked
    Radio,   // auto radio: checked, the others of its group unchecked
};

// How the button draws itself.
enum class Look {
    Push,   // a framed face with the text centred
    Box,    // a box showing the check state, the text beside it
    Group,  // a frame with the text in its top edge
    Owner,  // the parent draws it (WM_DRAWITEM)
};

// One row of behaviour per button type, so the message code asks the table and does not test
// styles one by one. The rows must stay in the order of the BS_ values, because KindOf uses the
// type as the index.
struct ButtonKind {
    Click click;
    Look look;
    UINT highestCheck;  // BM_SETCHECK is held to this
    // The answer to WM_GETDLGCODE. DrawBox also reads its DLGC_RADIOBUTTON bit to choose a round
    // mark.
    UINT dialogCode;
};

// Indexed by the BS_ type.
constexpr ButtonKind kKinds[] = {
    /* BS_PUSHBUTTON      */ {.click = Click::Notify, .look = Look::Push, .highestCheck = 0, .dialogCode = DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON},
    /* BS_DEFPUSHBUTTON   */ {.click = Click::Notify, .look = Look::Push, .highestCheck = 0, .dialogCode = DLGC_BUTTON | DLGC_DEFPUSHBUTTON},
    /* BS_CHECKBOX        */ {.click = Click::Notify, .look = Look::Box, .highestCheck = 1, .dialogCode = DLGC_BUTTON},
    /* BS_AUTOCHECKBOX    */ {.click = Click::Toggle, .look = Look::Box, .highestCheck = 1, .dialogCode = DLGC_BUTTON},
    /* BS_RADIOBUTTON     */ {.click = Click::Notify, .look = Look::Box, .highestCheck = 1, .dialogCode = DLGC_BUTTON | DLGC_RADIOBUTTON},
    /* BS_3STATE          */ {.click = Click::Notify, .look = Look::Box, .highestCheck = 2, .dialogCode = DLGC_BUTTON},
    /* BS_AUTO3STATE      */ {.click = Click::Cycle, .look = Look::Box, .highestCheck = 2, .dialogCode = DLGC_BUTTON},
    /* BS_GROUPBOX        */ {.click = Click::None, .look = Look::Group, .highestCheck = 0, .dialogCode = DLGC_STATIC},
    /* BS_USERBUTTON      */ {.click = Click::Notify, .look = Look::Push, .highestCheck = 0, .dialogCode = DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON},
    /* BS_AUTORADIOBUTTON */ {.click = Click::Radio, .look = Look::Box, .highestCheck = 1, .dialogCode = DLGC_BUTTON | DLGC_RADIOBUTTON},
    /* BS_PUSHBOX         */ {.click = Click::Notify, .look = Look::Push, .highestCheck = 0, .dialogCode = DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON},
    /* BS_OWNERDRAW       */ {.click = Click::Notify, .look = Look::Owner, .highestCheck = 0, .dialogCode = DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON},
};

struct Button : ControlState {
    // Either 0 (unchecked), 1 (checked) or 2 (indeterminate); the last is reached only by the
    // three-state types.
    UINT check = BST_UNCHECKED;
    // Changed through Press, which also asks for the repaint.
    bool pushed = false;
    bool focused = false;
    HANDLE image = nullptr;
};

const ButtonKind& KindOf(HWND window)
{
    // Read from the style at each call, so a type changed by BM_SETSTYLE takes effect at once. The
    // table has 12 rows; a type beyond them is treated as a push button instead of reading past
    // the end.
    DWORD type = StyleOf(window) & BS_TYPEMASK;
    return type < std::size(kKinds) ? kKinds[type] : kKinds[BS_PUSHBUTTON];
}

bool IsAutoRadio(HWND window)
{
    char name[16];
    // The class must be tested as well as the style, since the low style bits mean something else
    // in other classes. The array has ample room for "Button" and its terminator.
    return GetClassNameA(window, name, sizeof name) && SameNameIgnoringCase(name, "Button") &&
           (StyleOf(window) & BS_TYPEMASK) == BS_AUTORADIOBUTTON;
}

void CheckInGroup(HWND window)
{
    HWND parent = GetParent(window);
    // The search wraps round the group, so coming back to the window ends the loop. With A, B and
    // C in a group and B clicked, C and A are unchecked and then B is checked.
    for (HWND other = GetNextDlgGroupItem(parent, window, FALSE); other && other != window;
         other = GetNextDlgGroupItem(parent, other, FALSE))
        if (IsAutoRadio(other)) SendMessageA(other, BM_SETCHECK, BST_UNCHECKED, 0);
    SendMessageA(window, BM_SETCHECK, BST_CHECKED, 0);
}

void Clicked(HWND window, Button& button)
{
    switch (KindOf(window).click) {
    case Click::None: return;
    case Click::Notify: break;
    // Only BST_CHECKED turns into unchecked; the repaint is already on its way, because Release
    // calls Press before it calls this function.
    case Click::Toggle: button.check = button.check == BST_CHECKED ? BST_UNCHECKED : BST_CHECKED; break;
    // Steps 0, 1, 2 and back to 0, since (2 + 1) % 3 is 0.
    case Click::Cycle: button.check = (button.check + 1) % 3; break;
    case Click::Radio: CheckInGroup(window); break;
    }
    // Sent after the check state has changed, so a parent that asks with BM_GETCHECK gets the new
    // value. It comes last because the parent may destroy the window in its handler.
    NotifyParent(window, BN_CLICKED);
}

void Press(HWND window, Button& button, bool pressed)
{
    // Repaints only on a real change, so a held space bar, which repeats WM_KEYDOWN, does not make
    // the button flicker.
    if (std::exchange(button.pushed, pressed) != pressed) InvalidateRect(window, nullptr, TRUE);
}

bool Inside(HWND window, LPARAM point)
{
    RECT client;
    GetClientRect(window, &client);
    // The pointer can be left of or above the window while the mouse is captured, so the halves
    // are read as signed: 0xFFFB is -5, not 65531. Right and bottom are exclusive: in a client 80
    // wide, x = 79 is inside and 80 is not.
    const int x = static_cast<short>(LOWORD(point)), y = static_cast<short>(HIWORD(point));
    return x >= client.left && x < client.right && y >= client.top && y < client.bottom;
}

// Ends a press, with or without a click. A button that is not held down does nothing, so a stray
// mouse-up or key-up causes no click.
void Release(HWND window, Button& button, bool click)
{
    if (!button.pushed) return;
    // Raised before the click is handled, so the parent does not find the button still held down
    // during BN_CLICKED.
    Press(window, button, false);
    if (click && IsWindowEnabled(window)) Clicked(window, button);
}

// The system's raised button; the default one, and one held down, inside a
// black frame. Held down it shows a shadow line inside the frame and its
// label one pixel down and right.
void DrawPush(HWND window, const Button& button, HDC dc, RECT client)
{
    RECT face = client;
    if ((StyleOf(window) & BS_TYPEMASK) == BS_DEFPUSHBUTTON || button.pushed) {
        FrameWith(dc, face, COLOR_WINDOWFRAME);
        face = Inset(face, 1);
    }
    if (button.pushed) {
        FrameWith(dc, face, COLOR_BTNSHADOW);
    } else {
        DrawFrameControl(dc, &face, DFC_BUTTON, DFCS_BUTTONPUSH);
    }
    face = Inset(face, 2);
    const int shift = button.pushed ? 1 : 0;
    // All four sides move together, so the label keeps its size and the centred text moves by
    // exactly one pixel.
    const RECT label{face.left + shift, face.top + shift, face.right + shift, face.bottom + shift};
    DrawControlText(window, dc, label, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    // Measured from the face, not the label, so the focus rectangle stays put while the button is
    // held.
    RECT focus = Inset(face, 1);
    if (button.focused) DrawFocusRect(dc, &focus);
}

void DrawBox(HWND window, const Button& button, HDC dc, RECT client)
{
    const bool radio = KindOf(window).dialogCode & DLGC_RADIOBUTTON;
    // Centres the box vertically: in a client from 0 to 21, a box of 13 would start at (0 + 21 -
    // 13) / 2 = 4.
    DrawCheckBox(dc, POINT{client.left, (client.top + client.bottom - kCheckBoxSize) / 2}, button.check, button.pushed,
                 radio ? CheckShape::Round : CheckShape::Square, IsWindowEnabled(window));
    RECT text{client.left + kCheckBoxSize + 4, client.top, client.right, client.bottom};
    DrawControlText(window, dc, text, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
    if (button.focused) DrawFocusRect(dc, &text);
}

void DrawGroup(HWND window, HDC dc, RECT client)
{
    SIZE letter{};
    GetTextExtentPoint32A(dc, "M", 1, &letter);
    // The top edge runs half a letter down, level with the middle of the caption: for a letter 16
    // high the frame starts at 8 and the text fills 0 to 16. The text is drawn afterwards, over
    // the line.
    FrameWith(dc, RECT{client.left, client.top + letter.cy / 2, client.right, client.bottom}, COLOR_BTNSHADOW);
    DrawControlText(window, dc, RECT{client.left + 8, client.top, client.right - 8, client.top + letter.cy},
                    DT_LEFT | DT_SINGLELINE);
}

void AskParentToDraw(HWND window, const Button& button, HDC dc, RECT client)
{
    DRAWITEMSTRUCT item{};
    item.CtlType = ODT_BUTTON;
    item.CtlID = static_cast<UINT>(GetDlgCtrlID(window));
    item.itemAction = ODA_DRAWENTIRE;
    item.itemState = (button.pushed ? ODS_SELECTED : 0) | (button.focused ? ODS_FOCUS : 0) |
                     (IsWindowEnabled(window) ? 0 : ODS_DISABLED);
    item.hwndItem = window;
    item.hDC = dc;
    item.rcItem = client;
    // The structure is a local and the DC belongs to the current paint, so the parent may use both
    // only until it returns from the message.
    SendMessageA(GetParent(window), WM_DRAWITEM, item.CtlID, reinterpret_cast<LPARAM>(&item));
}

void Paint(HWND window, const Button& button)
{
    PaintScope paint(window);
    RECT client;
    GetClientRect(window, &client);
    const Look look = KindOf(window).look;
    // Leaves before the background is filled, so the parent has the whole rectangle to draw.
    if (look == Look::Owner) return AskParentToDraw(window, button, paint.Dc(), client);
    FillRect(paint.Dc(), &client, ControlBrush(window, paint.Dc(), WM_CTLCOLORBTN));
    switch (look) {
    case Look::Push: DrawPush(window, button, paint.Dc(), client); break;
    case Look::Box: DrawBox(window, button, paint.Dc(), client); break;
    case Look::Group: DrawGroup(window, paint.Dc(), client); break;
    case Look::Owner: break;
    }
}

// Handles the messages a button has its own answer for; nullopt means that it has none, which
// differs from an answer of 0.
std::optional<LRESULT> Answer(HWND window, Button& button, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case BM_GETCHECK: return button.check;
    case BM_SETCHECK:
        // Held to what the type can show: 2 sent to a two-state check box becomes 1, and a push
        // button stays at 0.
        button.check = std::min<UINT>(static_cast<UINT>(wParam), KindOf(window).highestCheck);
        InvalidateRect(window, nullptr, TRUE);
        return 0;
    case BM_GETSTATE:
        return button.check | (button.pushed ? BST_PUSHED : 0) | (button.focused ? BST_FOCUS : 0);
    // Changes only how the button looks; no click follows when it is raised again.
    case BM_SETSTATE: Press(window, button, wParam != 0); return 0;
    case BM_SETSTYLE:
        // Replaces the type bits and keeps the rest of the style. Going through SetWindowLongA
        // means the window also gets the style change messages.
        SetWindowLongA(window, GWL_STYLE, static_cast<LONG>((StyleOf(window) & ~BS_TYPEMASK) | (wParam & BS_TYPEMASK)));
        if (lParam) InvalidateRect(window, nullptr, TRUE);
        return 0;
    case BM_CLICK:
        if (!IsWindowEnabled(window)) return 0;
        // Release ignores a button that is not pushed, so the press must come first; the click
        // then takes the same path as one from the mouse.
        Press(window, button, true);
        Release(window, button, true);
        return 0;
    // Hands back the previous image and deletes nothing, so both handles remain the caller's
    // concern.
    case BM_SETIMAGE: return reinterpret_cast<LRESULT>(std::exchange(button.image, reinterpret_cast<HANDLE>(lParam)));
    case BM_GETIMAGE: return reinterpret_cast<LRESULT>(button.image);
    case WM_GETDLGCODE: return KindOf(window).dialogCode;
    case WM_PAINT: Paint(window, button); return 0;
    case WM_LBUTTONDOWN:
    // The second press of a quick pair arrives as a double-click; treated as a press, it lets each
    // of two fast clicks count.
    case WM_LBUTTONDBLCLK:
        if (KindOf(window).click == Click::None) return 0;
        SetFocus(window);
        SetCapture(window);
        Press(window, button, true);
        return 0;
    case WM_LBUTTONUP:
        // The capture is given up before the click is reported, so a dialog the parent opens in
        // response can receive the mouse.
        if (GetCapture() == window) ReleaseCapture();
        // Letting go outside the button raises it without a click.
        Release(window, button, Inside(window, lParam));
        return 0;
    case WM_KEYDOWN:
        if (wParam == VK_SPACE && KindOf(window).click != Click::None) Press(window, button, true);
        return 0;
    case WM_KEYUP:
        if (wParam == VK_SPACE) Release(window, button, true);
        return 0;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
        button.focused = message == WM_SETFOCUS;
        InvalidateRect(window, nullptr, TRUE);
        if (StyleOf(window) & BS_NOTIFY) NotifyParent(window, button.focused ? BN_SETFOCUS : BN_KILLFOCUS);
        // Losing the focus while held down cancels the press: the button comes up without a click,
        // and the later key-up or mouse-up finds nothing to release.
        if (!button.focused) Release(window, button, false);
        return 0;
    default: return std::nullopt;
    }
}

// IsAutoRadio compares against this same name, so the two must change together.
const ControlClass<Button, Answer> g_buttonClass{"Button"};

}  // namespace

}  // namespace platform::user_impl
