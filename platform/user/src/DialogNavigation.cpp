// Keyboard navigation inside dialogs: Tab between tab stops, arrows inside a
// group, Enter for the default button, Esc for Cancel, and the mnemonics
// ("&x" in a control's text) with Alt, or alone where the focused control
// takes no characters.

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include "DialogState.h"
#include "UserState.h"
#include "winuser.h"

namespace {

DWORD StyleOf(HWND window) { return static_cast<DWORD>(GetWindowLongA(window, GWL_STYLE)); }

// By the control's own style: a dialog prepares its focus before it is shown.
bool Reachable(HWND control) { return (StyleOf(control) & (WS_VISIBLE | WS_DISABLED)) == WS_VISIBLE; }

std::vector<HWND> ControlsOf(HWND dialog)
{
    std::vector<HWND> controls;
    for (HWND child = GetWindow(dialog, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) controls.push_back(child);
    return controls;
}

// From `start`, the next (or previous) control in `controls` that `accept`
// takes, wrapping round; null when none does.
template <class Accept>
HWND Step(const std::vector<HWND>& controls, size_t start, bool previous, Accept accept)
{
    const size_t count = controls.size();
    for (size_t step = 1; step <= count; ++step) {
        size_t index = previous ? (start + count - step) % count : (start + step) % count;
        if (accept(controls[index])) return controls[index];
    }
    return nullptr;
}

size_t IndexOf(const std::vector<HWND>& controls, HWND control)
{
    for (size_t i = 0; i < controls.size(); ++i)
        if (controls[i] == control || IsChild(controls[i], control)) return i;
    return controls.size();
}

UINT DialogCodeOf(HWND control, const MSG* msg)
{
    return static_cast<UINT>(
        SendMessageA(control, WM_GETDLGCODE, msg ? msg->wParam : 0, reinterpret_cast<LPARAM>(msg)));
}

// Enter presses the focused push button, else the default one. The focused
// button tells the dialog it sits in (a page's button tells the page, not the
// sheet around it), as a click on it would.
void PressDefault(HWND dialog, HWND focus)
{
    UINT code = focus ? DialogCodeOf(focus, nullptr) : 0;
    if (code & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)) {
        SendMessageA(GetParent(focus), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(focus), BN_CLICKED),
                     reinterpret_cast<LPARAM>(focus));
        return;
    }
    int id = IDOK;
    LRESULT defId = SendMessageA(dialog, DM_GETDEFID, 0, 0);
    if (HIWORD(defId) == DC_HASDEFID) id = LOWORD(defId);
    HWND button = GetDlgItem(dialog, id);
    if (button && !IsWindowEnabled(button)) return;
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(button));
}

void MoveInGroup(HWND dialog, HWND focus, bool previous)
{
    HWND next = GetNextDlgGroupItem(dialog, focus, previous);
    if (!next || next == focus) return;
    SendMessageA(dialog, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(next), TRUE);
    if (DialogCodeOf(next, nullptr) & DLGC_RADIOBUTTON) SendMessageA(next, BM_CLICK, 0, 0);
}

// A dialog inside another (a page of a property sheet: a child with
// WS_EX_CONTROLPARENT) leaves Enter and Escape to the dialog around it.
HWND OutermostDialog(HWND dialog)
{
    while ((StyleOf(dialog) & WS_CHILD) && (GetWindowLongA(dialog, GWL_EXSTYLE) & WS_EX_CONTROLPARENT))
        if (HWND parent = GetParent(dialog))
            dialog = parent;
        else
            break;
    return dialog;
}

// True when the key was a navigation key the focused control leaves to the dialog.
bool Navigate(HWND dialog, const MSG& msg)
{
    HWND focus = GetFocus();
    UINT code = DialogCodeOf(msg.hwnd, &msg);
    if (code & DLGC_WANTMESSAGE) return false;
    switch (msg.wParam) {
    case VK_TAB:
        if (code & DLGC_WANTTAB) return false;
        // Shift+Tab goes back.
        SendMessageA(dialog, WM_NEXTDLGCTL, GetKeyState(VK_SHIFT) < 0 ? 1 : 0, 0);
        return true;
    case VK_LEFT:
    case VK_UP:
    case VK_RIGHT:
    case VK_DOWN:
        if (code & DLGC_WANTARROWS) return false;
        MoveInGroup(dialog, focus, msg.wParam == VK_LEFT || msg.wParam == VK_UP);
        return true;
    case VK_RETURN: PressDefault(OutermostDialog(dialog), focus); return true;
    case VK_ESCAPE: {
        HWND outer = OutermostDialog(dialog);
        SendMessageA(outer, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED),
                     reinterpret_cast<LPARAM>(GetDlgItem(outer, IDCANCEL)));
        return true;
    }
    default: return false;
    }
}

// The controls of a dialog in order, with those of the shown dialogs inside
// it (WS_EX_CONTROLPARENT children, as a property sheet's page) in their
// place, so that one search covers a sheet's buttons and its page.
void CollectControls(HWND dialog, std::vector<HWND>& into)
{
    for (HWND child : ControlsOf(dialog)) {
        if (!(GetWindowLongA(child, GWL_EXSTYLE) & WS_EX_CONTROLPARENT))
            into.push_back(child);
        else if (Reachable(child))
            CollectControls(child, into);
    }
}

bool IsStaticClass(HWND control)
{
    char name[16];
    return GetClassNameA(control, name, sizeof name) && platform::user_impl::SameNameIgnoringCase(name, "Static");
}

// The character after the first "&" that is not part of "&&" (which shows an
// ampersand); 0 when the text has none.
char MnemonicOf(HWND control)
{
    std::string text(static_cast<size_t>(GetWindowTextLengthA(control)) + 1, '\0');
    text.resize(static_cast<size_t>(std::max(GetWindowTextA(control, text.data(), static_cast<int>(text.size())), 0)));
    for (size_t i = 0; i + 1 < text.size(); ++i) {
        if (text[i] != '&') continue;
        if (text[i + 1] != '&') return text[i + 1];
        ++i;
    }
    return 0;
}

// Only the texts of buttons and labels (group boxes among them) name a
// control; a label drawn without prefixes (SS_NOPREFIX) shows its "&".
bool HasMnemonic(HWND control, char character)
{
    if (!Reachable(control)) return false;
    const UINT code = DialogCodeOf(control, nullptr);
    if (!(code & (DLGC_BUTTON | DLGC_STATIC))) return false;
    if (IsStaticClass(control) && (StyleOf(control) & SS_NOPREFIX)) return false;
    const char mnemonic = MnemonicOf(control);
    return mnemonic &&
           std::tolower(static_cast<unsigned char>(mnemonic)) == std::tolower(static_cast<unsigned char>(character));
}

// The focus moves as Tab moves it, through the dialog the control sits in.
void FocusByKeyboard(HWND control)
{
    SendMessageA(GetParent(control), WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(control), TRUE);
}

// What a control's mnemonic does: a label (or group box) hands the focus to
// the tab stop after it; a push button is pressed where the focus is; a check
// box or radio button takes the focus and is pressed. When another control
// has the same mnemonic, the control only takes the focus, so that pressing
// the key again goes on to the next one.
void UseMnemonic(HWND control, bool shared)
{
    const UINT code = DialogCodeOf(control, nullptr);
    if (code & DLGC_STATIC) {
        HWND next = GetNextDlgTabItem(GetParent(control), control, FALSE);
        if (next && next != control) FocusByKeyboard(next);
        return;
    }
    if (shared || !(code & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON))) FocusByKeyboard(control);
    if (!shared) SendMessageA(control, BM_CLICK, 0, 0);
}

// Searches from the control after the focus round to it again, through the
// whole of the outermost dialog; true when a control had the mnemonic.
bool PressMnemonic(HWND dialog, char character)
{
    std::vector<HWND> controls;
    CollectControls(OutermostDialog(dialog), controls);
    if (controls.empty()) return false;
    size_t start = IndexOf(controls, GetFocus());
    if (start == controls.size()) start = controls.size() - 1;
    auto matches = [character](HWND control) { return HasMnemonic(control, character); };
    HWND found = Step(controls, start, false, matches);
    if (!found) return false;
    const size_t at = IndexOf(controls, found);
    HWND other = Step(controls, at, false, matches);
    UseMnemonic(found, other && other != found);
    return true;
}

// Alt+letter always looks for a mnemonic; a plain letter only when the
// focused control does not take characters itself (an edit keeps its typing).
bool IsMnemonicKey(const MSG& msg)
{
    if (msg.wParam <= ' ' || msg.wParam >= 0x80) return false;
    if (msg.message == WM_SYSCHAR) return true;
    return msg.message == WM_CHAR && !(DialogCodeOf(msg.hwnd, &msg) & (DLGC_WANTMESSAGE | DLGC_WANTCHARS));
}

bool IsNavigationCharacter(WPARAM character)
{
    return character == '\t' || character == '\r' || character == 0x1B;
}

}  // namespace

HWND GetNextDlgTabItem(HWND dialog, HWND control, BOOL previous)
{
    std::vector<HWND> controls = ControlsOf(dialog);
    if (controls.empty()) return nullptr;
    size_t start = IndexOf(controls, control);
    if (start == controls.size()) start = previous ? 0 : controls.size() - 1;
    HWND found = Step(controls, start, previous != FALSE,
                      [](HWND candidate) { return Reachable(candidate) && (StyleOf(candidate) & WS_TABSTOP); });
    return found ? found : control;
}

HWND GetNextDlgGroupItem(HWND dialog, HWND control, BOOL previous)
{
    std::vector<HWND> controls = ControlsOf(dialog);
    size_t at = IndexOf(controls, control);
    if (at == controls.size()) return nullptr;
    // The group runs from the last WS_GROUP control at or before `at` to the
    // control before the next WS_GROUP one.
    size_t first = at;
    while (first > 0 && !(StyleOf(controls[first]) & WS_GROUP)) --first;
    size_t end = at + 1;
    while (end < controls.size() && !(StyleOf(controls[end]) & WS_GROUP)) ++end;
    std::vector<HWND> group(controls.begin() + static_cast<long>(first), controls.begin() + static_cast<long>(end));
    HWND found = Step(group, at - first, previous != FALSE, Reachable);
    return found ? found : control;
}

BOOL IsDialogMessageA(HWND dialog, LPMSG msg)
{
    if (!msg || !dialog || (msg->hwnd != dialog && !IsChild(dialog, msg->hwnd))) return FALSE;
    if (msg->message == WM_KEYDOWN && Navigate(dialog, *msg)) return TRUE;
    if (msg->message == WM_CHAR && IsNavigationCharacter(msg->wParam) &&
        !(DialogCodeOf(msg->hwnd, msg) & (DLGC_WANTMESSAGE | DLGC_WANTCHARS)))
        return TRUE;
    if (IsMnemonicKey(*msg) && PressMnemonic(dialog, static_cast<char>(msg->wParam))) return TRUE;
    TranslateMessage(msg);
    DispatchMessageA(msg);
    return TRUE;
}
