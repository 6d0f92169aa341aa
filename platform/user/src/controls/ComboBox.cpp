// The combo-box class. A drop-down combo (CBS_DROPDOWN, CBS_DROPDOWNLIST) is
// only as high as its selection field: the height it is made or sized with
// is the field plus the dropped list, so the window keeps the field's height
// and remembers the rest as the list's. The list is a pop-up of its own
// ("ComboLBox", owned by the combo's top-level window, over every window),
// shown only while dropped, holding the mouse capture so that a click
// anywhere else closes it. The items live in the list; the combo keeps the
// selection, and the keyboard focus stays with the combo while dropped.
//
// Opening: a click on the field or its arrow, F4, Alt+Down or Alt+Up,
// CB_SHOWDROPDOWN; the parent hears CBN_DROPDOWN first. Closing tells the
// parent how it ended, then CBN_CLOSEUP, then CBN_SELCHANGE when the choice
// changed the selection:
//   chosen    a click on an item, Enter, F4, Alt+Up/Down  CBN_SELENDOK
//   cancelled Escape (the selection before dropping comes back), a click
//             elsewhere, losing the focus or the capture, CB_SHOWDROPDOWN
//             FALSE                                        CBN_SELENDCANCEL
// The arrow keys, Home and End move the selection whether dropped or not,
// and a typed character selects the next item starting with it; each change
// sends CBN_SELCHANGE at once. A disabled combo takes neither clicks nor keys.

#include <algorithm>
#include <string>
#include <utility>

#include "../UserState.h"
#include "Control.h"

namespace platform::user_impl {

namespace {

constexpr int kDefaultItemHeight = 16;
constexpr int kFieldMargin = 6;  // the selection field around its item
constexpr int kListBorder = 2;   // the dropped list's frame, both edges together

struct ComboBox : ControlState {
    HWND list = nullptr;
    int current = CB_ERR;
    bool dropped = false;
    int fieldHeight = kDefaultItemHeight + kFieldMargin;
    int droppedHeight = 0;  // the list's height when dropped, at most
    int selectionAtDrop = CB_ERR;  // what Escape brings back
};

// A simple combo shows its list inside its own window; the others drop it.
bool DropsDown(HWND window) { return (StyleOf(window) & 0x3) != CBS_SIMPLE; }
bool IsDropDownList(HWND window) { return (StyleOf(window) & 0x3) == CBS_DROPDOWNLIST; }
bool IsOwnerDrawn(HWND window) { return (StyleOf(window) & (CBS_OWNERDRAWFIXED | CBS_OWNERDRAWVARIABLE)) != 0; }

DWORD ListStyleFor(DWORD comboStyle)
{
    DWORD style = WS_POPUP | WS_BORDER | WS_VSCROLL | LBS_COMBOBOX | LBS_NOTIFY;
    if (comboStyle & CBS_OWNERDRAWFIXED) style |= LBS_OWNERDRAWFIXED;
    if (comboStyle & CBS_OWNERDRAWVARIABLE) style |= LBS_OWNERDRAWVARIABLE;
    if (comboStyle & CBS_HASSTRINGS) style |= LBS_HASSTRINGS;
    if (comboStyle & CBS_SORT) style |= LBS_SORT;
    return style;
}

// Asks the parent for an item's height (-1: the selection field).
int Measure(HWND window, int item, ULONG_PTR data)
{
    MEASUREITEMSTRUCT measure{ODT_COMBOBOX, static_cast<UINT>(GetDlgCtrlID(window)), static_cast<UINT>(item), 0,
                              kDefaultItemHeight, data};
    SendMessageA(GetParent(window), WM_MEASUREITEM, measure.CtlID, reinterpret_cast<LPARAM>(&measure));
    return static_cast<int>(measure.itemHeight);
}

LRESULT ToList(const ComboBox& combo, UINT message, WPARAM wParam, LPARAM lParam)
{
    return SendMessageA(combo.list, message, wParam, lParam);
}

int ItemCount(const ComboBox& combo) { return static_cast<int>(ToList(combo, LB_GETCOUNT, 0, 0)); }

// The window takes the field's height; the size the WM_WINDOWPOSCHANGING
// handler sees is the field and the list.
void FitToField(HWND window, const ComboBox& combo)
{
    if (!DropsDown(window)) return;
    RECT rect;
    GetWindowRect(window, &rect);
    SetWindowPos(window, nullptr, 0, 0, rect.right - rect.left, combo.fieldHeight,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

LRESULT Create(HWND window, ComboBox& combo, const CREATESTRUCTA& create)
{
    combo.list = CreateWindowExA(WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE, "ComboLBox", "", ListStyleFor(static_cast<DWORD>(create.style)), 0, 0,
                                 create.cx, kDefaultItemHeight, window, nullptr, create.hInstance, window);
    if (!combo.list) return -1;
    if (IsOwnerDrawn(window)) {
        combo.fieldHeight = Measure(window, -1, 0) + kFieldMargin;
        if (StyleOf(window) & CBS_OWNERDRAWFIXED) SendMessageA(combo.list, LB_SETITEMHEIGHT, 0, Measure(window, 0, 0));
    }
    combo.droppedHeight = std::max(create.cy - combo.fieldHeight, kDefaultItemHeight);
    FitToField(window, combo);
    return 0;
}

// A new size asked of a drop-down combo sets its list's height.
void KeepFieldHeight(HWND window, ComboBox& combo, WINDOWPOS& pos)
{
    if (!DropsDown(window) || (pos.flags & SWP_NOSIZE) || pos.cy == combo.fieldHeight) return;
    combo.droppedHeight = std::max(pos.cy - combo.fieldHeight, kDefaultItemHeight);
    pos.cy = combo.fieldHeight;
}

LRESULT Add(HWND window, ComboBox& combo, UINT message, WPARAM wParam, LPARAM lParam)
{
    LRESULT at = ToList(combo, message, wParam, lParam);
    if (at < 0) return at;
    if (combo.current >= at) ++combo.current;
    if (StyleOf(window) & CBS_OWNERDRAWVARIABLE)
        SendMessageA(combo.list, LB_SETITEMHEIGHT, static_cast<WPARAM>(at),
                     Measure(window, static_cast<int>(at), (StyleOf(window) & CBS_HASSTRINGS) ? 0 : static_cast<ULONG_PTR>(lParam)));
    return at;
}

LRESULT Delete(ComboBox& combo, WPARAM index)
{
    LRESULT left = ToList(combo, LB_DELETESTRING, index, 0);
    if (left < 0) return CB_ERR;
    if (combo.current == static_cast<int>(index))
        combo.current = CB_ERR;
    else if (combo.current > static_cast<int>(index))
        --combo.current;
    return left;
}

LRESULT Select(ComboBox& combo, WPARAM index)
{
    LRESULT selected = ToList(combo, LB_SETCURSEL, index, 0);
    combo.current = selected < 0 ? CB_ERR : static_cast<int>(selected);
    return selected < 0 ? CB_ERR : selected;
}

// A selection the person made: the field shows it and the parent hears of it.
void SelectByUser(HWND window, ComboBox& combo, int index)
{
    if (index < 0 || index == combo.current) return;
    Select(combo, static_cast<WPARAM>(index));
    InvalidateRect(window, nullptr, TRUE);
    NotifyParent(window, CBN_SELCHANGE);
}

// The list's items below the field, or above it where the screen ends first.
RECT DroppedPlace(HWND window, const ComboBox& combo)
{
    RECT field;
    GetWindowRect(window, &field);
    const int itemHeight = std::max(1, static_cast<int>(ToList(combo, LB_GETITEMHEIGHT, 0, 0)));
    const int itemsHeight = std::max(1, ItemCount(combo)) * itemHeight + kListBorder;
    const int height = std::min(combo.droppedHeight, itemsHeight);
    const bool above = field.bottom + height > GetSystemMetrics(SM_CYSCREEN) && field.top - height >= 0;
    const int top = above ? field.top - height : field.bottom;
    return RECT{field.left, top, field.right, top + height};
}

void Drop(HWND window, ComboBox& combo)
{
    if (combo.dropped || !combo.list) return;
    NotifyParent(window, CBN_DROPDOWN);
    combo.selectionAtDrop = combo.current;
    const RECT place = DroppedPlace(window, combo);
    SetWindowPos(combo.list, HWND_TOPMOST, place.left, place.top, place.right - place.left, place.bottom - place.top,
                 SWP_SHOWWINDOW | SWP_NOACTIVATE);
    ToList(combo, LB_SETTOPINDEX, 0, 0);
    ToList(combo, LB_SETCURSEL, static_cast<WPARAM>(combo.current), 0);  // scrolled into the height it now has
    combo.dropped = true;
    SendMessageA(window, WM_CTLCOLORLISTBOX, 0, reinterpret_cast<LPARAM>(combo.list));
    SetCapture(combo.list);
    InvalidateRect(window, nullptr, TRUE);
}

void Close(HWND window, ComboBox& combo, bool chosen)
{
    if (!combo.dropped) return;
    combo.dropped = false;
    if (GetCapture() == combo.list) ReleaseCapture();
    NotifyParent(window, chosen ? CBN_SELENDOK : CBN_SELENDCANCEL);
    ShowWindow(combo.list, SW_HIDE);
    InvalidateRect(window, nullptr, TRUE);
    NotifyParent(window, CBN_CLOSEUP);
}

// Closed with a choice: the item the list shows as chosen becomes the selection.
void CloseChosen(HWND window, ComboBox& combo)
{
    Close(window, combo, true);
    SelectByUser(window, combo, static_cast<int>(ToList(combo, LB_GETCURSEL, 0, 0)));
}

// Closed without one: the list shows the selection again, or with `restore`
// (Escape) the selection from before dropping comes back.
void CloseCancelled(HWND window, ComboBox& combo, bool restore)
{
    Close(window, combo, false);
    if (restore && combo.selectionAtDrop >= 0) SelectByUser(window, combo, combo.selectionAtDrop);
    ToList(combo, LB_SETCURSEL, static_cast<WPARAM>(combo.current), 0);
}

// F4 and Alt+Up/Down: a second press takes the item the list shows.
void ToggleByKey(HWND window, ComboBox& combo)
{
    if (combo.dropped)
        CloseChosen(window, combo);
    else
        Drop(window, combo);
}

// Where a moving key takes the selection from `from` (-1: it is no such key).
int Target(int from, int count, WPARAM key)
{
    if (count <= 0) return -1;
    switch (key) {
    case VK_UP: return std::max(from - 1, 0);
    case VK_DOWN: return std::min(from + 1, count - 1);
    case VK_HOME: return 0;
    case VK_END: return count - 1;
    default: return -1;
    }
}

void KeyDown(HWND window, ComboBox& combo, WPARAM key)
{
    if (key == VK_F4) return ToggleByKey(window, combo);
    if (combo.dropped && key == VK_RETURN) return CloseChosen(window, combo);
    if (combo.dropped && key == VK_ESCAPE) return CloseCancelled(window, combo, true);
    // A dropped list moves on from the item the pointer went over.
    const int from = combo.dropped ? static_cast<int>(ToList(combo, LB_GETCURSEL, 0, 0)) : combo.current;
    const int target = Target(from, ItemCount(combo), key);
    if (target >= 0 && target == combo.current) ToList(combo, LB_SETCURSEL, static_cast<WPARAM>(target), 0);
    SelectByUser(window, combo, target);
}

// The next item after the current one whose text starts with the character.
void TypeCharacter(HWND window, ComboBox& combo, WPARAM character)
{
    if (character < ' ') return;
    const char text[2] = {static_cast<char>(character), '\0'};
    LRESULT found = ToList(combo, LB_FINDSTRING, static_cast<WPARAM>(combo.current), reinterpret_cast<LPARAM>(text));
    if (found >= 0) SelectByUser(window, combo, static_cast<int>(found));
}

// The list reports how a dropped list ended: an item chosen by the mouse, or
// a click elsewhere.
void ListReport(HWND window, ComboBox& combo, WORD code)
{
    if (!combo.dropped) return;  // closing already, the capture let go
    if (code == LBN_SELCHANGE) CloseChosen(window, combo);
    if (code == LBN_SELCANCEL) CloseCancelled(window, combo, false);
}

LRESULT Text(const ComboBox& combo, WPARAM capacity, LPARAM buffer, bool lengthOnly)
{
    if (combo.current < 0) {
        if (!lengthOnly && buffer && capacity) reinterpret_cast<char*>(buffer)[0] = '\0';
        return 0;
    }
    LRESULT length = ToList(combo, LB_GETTEXTLEN, static_cast<WPARAM>(combo.current), 0);
    if (lengthOnly || length < 0) return std::max<LRESULT>(length, 0);
    std::string text(static_cast<size_t>(length) + 1, '\0');
    ToList(combo, LB_GETTEXT, static_cast<WPARAM>(combo.current), reinterpret_cast<LPARAM>(text.data()));
    text.resize(static_cast<size_t>(length));
    return CopyTextOut(text, reinterpret_cast<LPSTR>(buffer), static_cast<int>(capacity));
}

// The drop button's arrow: a small triangle pointing down.
void DrawDropArrow(HDC dc, RECT button, bool enabled)
{
    const int cx = (button.left + button.right) / 2, cy = (button.top + button.bottom) / 2;
    for (int row = 0; row < 4; ++row)
        FillWith(dc, RECT{cx - 3 + row, cy - 2 + row, cx + 4 - row, cy - 1 + row}, enabled ? COLOR_BTNTEXT : COLOR_GRAYTEXT);
}

// The owner writes in the DC it is given: with the combo's font, as the
// combo's own text would be.
void DrawOwnerItem(HWND window, const ComboBox& combo, HDC dc, RECT item, bool focused)
{
    if (combo.font) SelectObject(dc, combo.font);
    DRAWITEMSTRUCT draw{};
    draw.CtlType = ODT_COMBOBOX;
    draw.CtlID = static_cast<UINT>(GetDlgCtrlID(window));
    draw.itemID = static_cast<UINT>(combo.current);
    draw.itemAction = ODA_DRAWENTIRE;
    draw.itemState = ODS_COMBOBOXEDIT | (focused ? ODS_SELECTED | ODS_FOCUS : 0) | (IsWindowEnabled(window) ? 0 : ODS_DISABLED);
    draw.hwndItem = window;
    draw.hDC = dc;
    draw.rcItem = item;
    draw.itemData = combo.current >= 0 ? static_cast<ULONG_PTR>(ToList(combo, LB_GETITEMDATA, combo.current, 0)) : 0;
    SendMessageA(GetParent(window), WM_DRAWITEM, draw.CtlID, reinterpret_cast<LPARAM>(&draw));
}

// The selection field shows the current item: drawn by the parent for an
// owner-drawn combo (ODS_COMBOBOXEDIT), else as text, highlighted while the
// closed combo has the focus; the drop button beside it. A disabled combo
// is face-coloured with grey text.
void Paint(HWND window, const ComboBox& combo)
{
    PaintScope paint(window);
    HDC dc = paint.Dc();
    RECT client;
    GetClientRect(window, &client);
    const bool enabled = IsWindowEnabled(window);
    const RECT field{0, 0, client.right, std::min<LONG>(client.bottom, combo.fieldHeight)};
    const RECT button{std::max<LONG>(0, field.right - field.bottom), 0, field.right, field.bottom};
    HBRUSH face = ControlBrush(window, dc, WM_CTLCOLOREDIT);
    if (enabled) FillRect(dc, &field, face);
    else FillWith(dc, field, COLOR_BTNFACE);
    FrameWith(dc, field, COLOR_WINDOWFRAME);
    // The drop button is a raised push button inside the field's frame.
    RECT raised{button.left, button.top + 1, button.right - 1, button.bottom - 1};
    DrawFrameControl(dc, &raised, DFC_BUTTON, DFCS_BUTTONPUSH);
    DrawDropArrow(dc, button, enabled);
    const RECT item{2, 2, button.left - 1, field.bottom - 2};
    const bool focused = enabled && GetFocus() == window && !combo.dropped;
    if (IsOwnerDrawn(window)) return DrawOwnerItem(window, combo, dc, item, focused);
    if (focused && IsDropDownList(window)) {
        FillWith(dc, item, COLOR_HIGHLIGHT);
        SetTextColor(dc, GetSysColor(COLOR_HIGHLIGHTTEXT));
    }
    DrawControlText(window, dc, RECT{item.left + 1, item.top, item.right, item.bottom},
                    DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
}

// Messages after which the selection field looks different.
bool ChangesTheLook(UINT message)
{
    switch (message) {
    case CB_SETCURSEL:
    case CB_SELECTSTRING:
    case CB_DELETESTRING:
    case CB_RESETCONTENT:
    case CB_SETITEMDATA:
    case CB_SETITEMHEIGHT:
    case WM_SETFOCUS:
    case WM_KILLFOCUS: return true;
    default: return false;
    }
}

std::optional<LRESULT> Answer(HWND window, ComboBox& combo, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (ChangesTheLook(message)) InvalidateRect(window, nullptr, TRUE);
    if (IsClickOrKey(message) && !IsWindowEnabled(window)) return 0;
    switch (message) {
    case WM_CREATE: return Create(window, combo, *reinterpret_cast<const CREATESTRUCTA*>(lParam));
    case WM_DESTROY:
        if (combo.list) DestroyWindow(std::exchange(combo.list, nullptr));
        return 0;
    case WM_WINDOWPOSCHANGING:
        KeepFieldHeight(window, combo, *reinterpret_cast<WINDOWPOS*>(lParam));
        return std::nullopt;
    case CB_ADDSTRING: return Add(window, combo, LB_ADDSTRING, wParam, lParam);
    case CB_INSERTSTRING: return Add(window, combo, LB_INSERTSTRING, wParam, lParam);
    case CB_DELETESTRING: return Delete(combo, wParam);
    case CB_RESETCONTENT:
        combo.current = CB_ERR;
        return ToList(combo, LB_RESETCONTENT, 0, 0);
    case CB_GETCOUNT: return ItemCount(combo);
    case CB_GETLBTEXT: return ToList(combo, LB_GETTEXT, wParam, lParam);
    case CB_GETLBTEXTLEN: return ToList(combo, LB_GETTEXTLEN, wParam, lParam);
    case CB_SETITEMDATA: return ToList(combo, LB_SETITEMDATA, wParam, lParam);
    case CB_GETITEMDATA: return ToList(combo, LB_GETITEMDATA, wParam, lParam);
    case CB_FINDSTRING: return ToList(combo, LB_FINDSTRING, wParam, lParam);
    case CB_FINDSTRINGEXACT: return ToList(combo, LB_FINDSTRINGEXACT, wParam, lParam);
    case CB_SELECTSTRING: {
        LRESULT found = ToList(combo, LB_FINDSTRING, wParam, lParam);
        return found < 0 ? CB_ERR : Select(combo, static_cast<WPARAM>(found));
    }
    case CB_SETCURSEL: return Select(combo, wParam);
    case CB_GETCURSEL: return combo.current;
    case CB_SHOWDROPDOWN:
        if (wParam)
            Drop(window, combo);
        else
            CloseCancelled(window, combo, false);
        return TRUE;
    case CB_GETDROPPEDSTATE: return combo.dropped;
    case CB_SETITEMHEIGHT:
        if (static_cast<int>(wParam) == -1) {
            combo.fieldHeight = static_cast<int>(lParam) + kFieldMargin;
            FitToField(window, combo);
            return 0;
        }
        return ToList(combo, LB_SETITEMHEIGHT, wParam, lParam);
    case CB_GETITEMHEIGHT:
        return static_cast<int>(wParam) == -1 ? combo.fieldHeight - kFieldMargin : ToList(combo, LB_GETITEMHEIGHT, wParam, 0);
    case CB_GETTOPINDEX: return ToList(combo, LB_GETTOPINDEX, 0, 0);
    case CB_SETTOPINDEX: return ToList(combo, LB_SETTOPINDEX, wParam, 0);
    case CB_GETDROPPEDCONTROLRECT:
        if (auto* rect = reinterpret_cast<RECT*>(lParam)) {
            GetWindowRect(window, rect);
            rect->bottom = rect->top + combo.fieldHeight + combo.droppedHeight;
        }
        return TRUE;
    case CB_GETCOMBOBOXINFO: {
        auto* info = reinterpret_cast<COMBOBOXINFO*>(lParam);
        if (!info || info->cbSize != sizeof(COMBOBOXINFO)) return FALSE;
        RECT client;
        GetClientRect(window, &client);
        info->rcItem = RECT{0, 0, client.right, combo.fieldHeight};
        info->hwndCombo = window;
        info->hwndItem = nullptr;
        info->hwndList = combo.list;
        return TRUE;
    }
    // A drop-down list shows its selected item; the other kinds keep an edit text.
    case WM_GETTEXT:
        if (!IsDropDownList(window)) return std::nullopt;
        return Text(combo, wParam, lParam, false);
    case WM_GETTEXTLENGTH:
        if (!IsDropDownList(window)) return std::nullopt;
        return Text(combo, 0, 0, true);
    case WM_COMMAND:
        if (reinterpret_cast<HWND>(lParam) == combo.list) ListReport(window, combo, HIWORD(wParam));
        return 0;
    case WM_CTLCOLORLISTBOX: return SendMessageA(GetParent(window), message, wParam, lParam);
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        SetFocus(window);
        if (combo.dropped)
            CloseCancelled(window, combo, false);
        else
            Drop(window, combo);
        return 0;
    case WM_KEYDOWN: KeyDown(window, combo, wParam); return 0;
    case WM_SYSKEYDOWN:
        if (wParam != VK_DOWN && wParam != VK_UP) return std::nullopt;
        ToggleByKey(window, combo);
        return 0;
    case WM_CHAR: TypeCharacter(window, combo, wParam); return 0;
    case WM_KILLFOCUS: CloseCancelled(window, combo, false); return 0;
    case WM_ENABLE:
        if (!wParam) CloseCancelled(window, combo, false);
        return 0;
    case WM_GETDLGCODE: return DropDownDialogCode(combo.dropped, reinterpret_cast<const MSG*>(lParam));
    case WM_PAINT: Paint(window, combo); return 0;
    case WM_SETFONT:
        SendMessageA(combo.list, WM_SETFONT, wParam, lParam);
        return std::nullopt;
    default: return std::nullopt;
    }
}

const ControlClass<ComboBox, Answer> g_comboBoxClass{"ComboBox"};

}  // namespace

}  // namespace platform::user_impl
