// The combo-box class with a real drop-down list window ("ComboLBox", a
// pop-up owned by the combo's top-level window). The items live in the list;
// the combo keeps the selection, which it takes from the list (asking it
// LB_GETCURSEL) when the list reports a change. Dropping down tells the
// parent (CBN_DROPDOWN), and the list asks the combo for its colours
// (WM_CTLCOLORLISTBOX) as it appears; closing tells CBN_CLOSEUP.

#include <algorithm>
#include <string>

#include <utility>

#include "../UserState.h"
#include "Control.h"

namespace platform::user_impl {

namespace {

constexpr int kDefaultItemHeight = 16;
constexpr int kFieldMargin = 6;  // the selection field around its item

struct ComboBox : ControlState {
    HWND list = nullptr;
    int current = CB_ERR;
    bool dropped = false;
    int fieldHeight = kDefaultItemHeight + kFieldMargin;
};

DWORD ListStyleFor(DWORD comboStyle)
{
    DWORD style = WS_POPUP | WS_BORDER | WS_VSCROLL | LBS_COMBOBOX | LBS_NOTIFY;
    if (comboStyle & CBS_OWNERDRAWFIXED) style |= LBS_OWNERDRAWFIXED;
    if (comboStyle & CBS_OWNERDRAWVARIABLE) style |= LBS_OWNERDRAWVARIABLE;
    if (comboStyle & CBS_HASSTRINGS) style |= LBS_HASSTRINGS;
    if (comboStyle & CBS_SORT) style |= LBS_SORT;
    return style;
}

bool IsOwnerDrawn(HWND window) { return (StyleOf(window) & (CBS_OWNERDRAWFIXED | CBS_OWNERDRAWVARIABLE)) != 0; }

// Asks the parent for an item's height (-1: the selection field).
int Measure(HWND window, int item, ULONG_PTR data)
{
    MEASUREITEMSTRUCT measure{ODT_COMBOBOX, static_cast<UINT>(GetDlgCtrlID(window)), static_cast<UINT>(item), 0,
                              kDefaultItemHeight, data};
    SendMessageA(GetParent(window), WM_MEASUREITEM, measure.CtlID, reinterpret_cast<LPARAM>(&measure));
    return static_cast<int>(measure.itemHeight);
}

LRESULT Create(HWND window, ComboBox& combo, const CREATESTRUCTA& create)
{
    const int listHeight = std::max(create.cy - combo.fieldHeight, kDefaultItemHeight);
    combo.list = CreateWindowExA(WS_EX_TOOLWINDOW, "ComboLBox", "", ListStyleFor(static_cast<DWORD>(create.style)), 0, 0,
                                 create.cx, listHeight, window, nullptr, create.hInstance, window);
    if (!combo.list) return -1;
    if (IsOwnerDrawn(window)) {
        combo.fieldHeight = Measure(window, -1, 0) + kFieldMargin;
        if (StyleOf(window) & CBS_OWNERDRAWFIXED) SendMessageA(combo.list, LB_SETITEMHEIGHT, 0, Measure(window, 0, 0));
    }
    return 0;
}

LRESULT ToList(const ComboBox& combo, UINT message, WPARAM wParam, LPARAM lParam)
{
    return SendMessageA(combo.list, message, wParam, lParam);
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

// The list reported a new selection: the combo takes what the list says it is.
void TakeListSelection(HWND window, ComboBox& combo)
{
    int selected = static_cast<int>(ToList(combo, LB_GETCURSEL, 0, 0));
    if (selected < 0 || selected == combo.current) return;
    combo.current = selected;
    NotifyParent(window, CBN_SELCHANGE);
}

void DropDown(HWND window, ComboBox& combo, bool show)
{
    if (show == combo.dropped) return;
    if (show) {
        NotifyParent(window, CBN_DROPDOWN);
        RECT rect;
        GetWindowRect(window, &rect);
        RECT listRect;
        GetWindowRect(combo.list, &listRect);
        SetWindowPos(combo.list, HWND_TOPMOST, rect.left, rect.top + combo.fieldHeight, rect.right - rect.left,
                     listRect.bottom - listRect.top, SWP_SHOWWINDOW | SWP_NOACTIVATE);
        combo.dropped = true;
        SendMessageA(window, WM_CTLCOLORLISTBOX, 0, reinterpret_cast<LPARAM>(combo.list));
        return;
    }
    combo.dropped = false;
    ShowWindow(combo.list, SW_HIDE);
    NotifyParent(window, CBN_CLOSEUP);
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

// The selection field shows the current item: drawn by the parent for an
// owner-drawn combo (ODS_COMBOBOXEDIT), else as text; the drop button beside it.
void Paint(HWND window, const ComboBox& combo)
{
    PaintScope paint(window);
    RECT client;
    GetClientRect(window, &client);
    const RECT field{0, 0, client.right, std::min<LONG>(client.bottom, combo.fieldHeight)};
    const RECT button{std::max<LONG>(0, field.right - field.bottom), 0, field.right, field.bottom};
    FillRect(paint.Dc(), &field, ControlBrush(window, paint.Dc(), WM_CTLCOLOREDIT));
    FrameWith(paint.Dc(), field, COLOR_WINDOWFRAME);
    FillWith(paint.Dc(), button, COLOR_BTNFACE);
    FrameWith(paint.Dc(), button, COLOR_WINDOWFRAME);
    const RECT item{2, 2, button.left - 1, field.bottom - 2};
    if (!IsOwnerDrawn(window)) return DrawControlText(window, paint.Dc(), item, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    DRAWITEMSTRUCT draw{};
    draw.CtlType = ODT_COMBOBOX;
    draw.CtlID = static_cast<UINT>(GetDlgCtrlID(window));
    draw.itemID = static_cast<UINT>(combo.current);
    draw.itemAction = ODA_DRAWENTIRE;
    draw.itemState = ODS_COMBOBOXEDIT | (GetFocus() == window ? ODS_SELECTED | ODS_FOCUS : 0);
    draw.hwndItem = window;
    draw.hDC = paint.Dc();
    draw.rcItem = item;
    draw.itemData = combo.current >= 0 ? static_cast<ULONG_PTR>(ToList(combo, LB_GETITEMDATA, combo.current, 0)) : 0;
    SendMessageA(GetParent(window), WM_DRAWITEM, draw.CtlID, reinterpret_cast<LPARAM>(&draw));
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
    case CB_SHOWDROPDOWN:
    case WM_COMMAND:
    case WM_KEYDOWN:
    case WM_SETFOCUS:
    case WM_KILLFOCUS: return true;
    default: return false;
    }
}

std::optional<LRESULT> Answer(HWND window, ComboBox& combo, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (ChangesTheLook(message)) InvalidateRect(window, nullptr, TRUE);
    switch (message) {
    case WM_CREATE: return Create(window, combo, *reinterpret_cast<const CREATESTRUCTA*>(lParam));
    case WM_DESTROY:
        if (combo.list) DestroyWindow(std::exchange(combo.list, nullptr));
        return 0;
    case CB_ADDSTRING: return Add(window, combo, LB_ADDSTRING, wParam, lParam);
    case CB_INSERTSTRING: return Add(window, combo, LB_INSERTSTRING, wParam, lParam);
    case CB_DELETESTRING: return Delete(combo, wParam);
    case CB_RESETCONTENT:
        combo.current = CB_ERR;
        return ToList(combo, LB_RESETCONTENT, 0, 0);
    case CB_GETCOUNT: return ToList(combo, LB_GETCOUNT, 0, 0);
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
    case CB_SHOWDROPDOWN: DropDown(window, combo, wParam != 0); return TRUE;
    case CB_GETDROPPEDSTATE: return combo.dropped;
    case CB_SETITEMHEIGHT:
        if (static_cast<int>(wParam) == -1) {
            combo.fieldHeight = static_cast<int>(lParam) + kFieldMargin;
            return 0;
        }
        return ToList(combo, LB_SETITEMHEIGHT, wParam, lParam);
    case CB_GETITEMHEIGHT:
        return static_cast<int>(wParam) == -1 ? combo.fieldHeight - kFieldMargin : ToList(combo, LB_GETITEMHEIGHT, wParam, 0);
    case CB_GETTOPINDEX: return ToList(combo, LB_GETTOPINDEX, 0, 0);
    case CB_SETTOPINDEX: return ToList(combo, LB_SETTOPINDEX, wParam, 0);
    case CB_GETDROPPEDCONTROLRECT:
        if (lParam) GetWindowRect(combo.list, reinterpret_cast<RECT*>(lParam));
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
        if ((StyleOf(window) & 0x3) != CBS_DROPDOWNLIST) return std::nullopt;
        return Text(combo, wParam, lParam, false);
    case WM_GETTEXTLENGTH:
        if ((StyleOf(window) & 0x3) != CBS_DROPDOWNLIST) return std::nullopt;
        return Text(combo, 0, 0, true);
    case WM_COMMAND:
        if (reinterpret_cast<HWND>(lParam) == combo.list && HIWORD(wParam) == LBN_SELCHANGE) TakeListSelection(window, combo);
        return 0;
    case WM_CTLCOLORLISTBOX: return SendMessageA(GetParent(window), message, wParam, lParam);
    case WM_LBUTTONDOWN:
        SetFocus(window);
        DropDown(window, combo, !combo.dropped);
        return 0;
    case WM_KEYDOWN:
        if (wParam == VK_F4) DropDown(window, combo, !combo.dropped);
        if (wParam == VK_DOWN || wParam == VK_UP) {
            if (combo.dropped) return ToList(combo, message, wParam, lParam);
            int count = static_cast<int>(ToList(combo, LB_GETCOUNT, 0, 0));
            int next = std::clamp(combo.current + (wParam == VK_DOWN ? 1 : -1), 0, std::max(count - 1, 0));
            if (count > 0 && next != combo.current) {
                Select(combo, static_cast<WPARAM>(next));
                NotifyParent(window, CBN_SELCHANGE);
            }
        }
        return 0;
    case WM_KILLFOCUS: DropDown(window, combo, false); return 0;
    case WM_GETDLGCODE: return DLGC_WANTARROWS | DLGC_WANTCHARS;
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
