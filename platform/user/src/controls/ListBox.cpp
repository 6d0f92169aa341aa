// The list-box class, and the drop-down list of combo boxes ("ComboLBox").
// A dropped list holds the mouse capture and reports to its combo box, not
// its parent: the highlight follows the pointer over the items, a release
// over an item chooses it (LBN_SELCHANGE), and a press outside the list or
// the capture going elsewhere cancels (LBN_SELCANCEL). The keyboard stays
// with the combo box. A selection set by message is scrolled into view.

#include <algorithm>
#include <string>
#include <vector>

#include "../UserState.h"
#include "Control.h"
#include "ListItems.h"

namespace platform::user_impl {

namespace {

constexpr int kDefaultItemHeight = 16;

struct ListBox : ControlState {
    std::vector<ListItem> items;
    int current = LB_ERR;
    int top = 0;
    int itemHeight = kDefaultItemHeight;
    HWND combo = nullptr;  // the combo box a drop-down list belongs to
};

bool KeepsStrings(HWND window)
{
    DWORD style = StyleOf(window);
    return !(style & (LBS_OWNERDRAWFIXED | LBS_OWNERDRAWVARIABLE)) || (style & LBS_HASSTRINGS);
}

void Notify(HWND window, const ListBox& list, WORD code)
{
    if (list.combo)
        SendMessageA(list.combo, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(list.combo), code), reinterpret_cast<LPARAM>(window));
    else if (StyleOf(window) & LBS_NOTIFY)
        NotifyParent(window, code);
}

int Insert(HWND window, ListBox& list, int index, LPARAM lParam, bool sorted)
{
    ListItem item = KeepsStrings(window) ? ListItem{reinterpret_cast<LPCSTR>(lParam) ? reinterpret_cast<LPCSTR>(lParam) : "", 0, false}
                                         : ListItem{{}, static_cast<ULONG_PTR>(lParam), false};
    int at = InsertItem(list.items, std::move(item), index, sorted && KeepsStrings(window));
    if (at != LB_ERR && list.current >= at) ++list.current;
    return at;
}

LRESULT Delete(ListBox& list, WPARAM index)
{
    if (index >= list.items.size()) return LB_ERR;
    list.items.erase(list.items.begin() + static_cast<long>(index));
    if (list.current == static_cast<int>(index))
        list.current = LB_ERR;
    else if (list.current > static_cast<int>(index))
        --list.current;
    return static_cast<LRESULT>(list.items.size());
}

// The items that fit in the list's height, at least one.
int RowsShown(HWND window, const ListBox& list)
{
    RECT client;
    GetClientRect(window, &client);
    return std::max(1, static_cast<int>(client.bottom) / std::max(1, list.itemHeight));
}

void ScrollIntoView(HWND window, ListBox& list)
{
    if (list.current < 0) return;
    const int rows = RowsShown(window, list);
    if (list.current < list.top) list.top = list.current;
    if (list.current >= list.top + rows) list.top = list.current - rows + 1;
}

LRESULT Select(HWND window, ListBox& list, WPARAM index)
{
    const int wanted = static_cast<int>(index);
    if (wanted < 0 || wanted >= static_cast<int>(list.items.size())) {
        list.current = LB_ERR;
        return LB_ERR;
    }
    list.current = wanted;
    ScrollIntoView(window, list);
    return wanted;
}

int ItemAt(const ListBox& list, int y)
{
    if (y < 0) return LB_ERR;
    int index = list.top + y / std::max(1, list.itemHeight);
    return index < static_cast<int>(list.items.size()) ? index : LB_ERR;
}

POINT PointOf(LPARAM lParam) { return POINT{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))}; }

// The item under a point of the client area, or LB_ERR outside the list.
int ItemUnder(HWND window, const ListBox& list, POINT point)
{
    RECT client;
    GetClientRect(window, &client);
    return PtInRect(&client, point) ? ItemAt(list, point.y) : LB_ERR;
}

void Click(HWND window, ListBox& list, LPARAM point)
{
    int index = ItemAt(list, static_cast<short>(HIWORD(point)));
    if (index == LB_ERR || index == list.current) return;
    list.current = index;
    Notify(window, list, LBN_SELCHANGE);
}

// A dropped list's highlight follows the pointer over its items.
void Hover(HWND window, ListBox& list, POINT point)
{
    const int index = ItemUnder(window, list, point);
    if (index == LB_ERR || index == list.current) return;
    list.current = index;
    InvalidateRect(window, nullptr, TRUE);
}

// The mouse on a dropped list, which holds the capture: a press outside
// cancels, a release over an item chooses it.
void DroppedMouse(HWND window, ListBox& list, UINT message, POINT point)
{
    const bool inside = ItemUnder(window, list, point) != LB_ERR;
    RECT client;
    GetClientRect(window, &client);
    if (message == WM_LBUTTONDOWN && !PtInRect(&client, point)) return Notify(window, list, LBN_SELCANCEL);
    Hover(window, list, point);
    if (message == WM_LBUTTONUP && inside) Notify(window, list, LBN_SELCHANGE);
}

void Wheel(HWND window, ListBox& list, WPARAM wParam)
{
    const int rows = static_cast<short>(HIWORD(wParam)) / WHEEL_DELTA;
    const int last = std::max(0, static_cast<int>(list.items.size()) - RowsShown(window, list));
    list.top = std::clamp(list.top - rows, 0, last);
    InvalidateRect(window, nullptr, TRUE);
}

void Step(HWND window, ListBox& list, int by)
{
    if (list.items.empty()) return;
    int next = std::clamp(list.current == LB_ERR ? 0 : list.current + by, 0, static_cast<int>(list.items.size()) - 1);
    if (next == list.current) return;
    list.current = next;
    Notify(window, list, LBN_SELCHANGE);
}

bool OwnerDrawn(HWND window) { return (StyleOf(window) & (LBS_OWNERDRAWFIXED | LBS_OWNERDRAWVARIABLE)) != 0; }

// An owner-drawn item is drawn by the list's parent, or a drop-down list's by
// the combo box's parent, as one of the combo box's items.
void AskOwnerToDraw(HWND window, const ListBox& list, int index, HDC dc, RECT rect)
{
    DRAWITEMSTRUCT item{};
    item.CtlType = list.combo ? ODT_COMBOBOX : ODT_LISTBOX;
    item.hwndItem = list.combo ? list.combo : window;
    item.CtlID = static_cast<UINT>(GetDlgCtrlID(item.hwndItem));
    item.itemID = static_cast<UINT>(index);
    item.itemAction = ODA_DRAWENTIRE;
    item.itemState = index == list.current ? ODS_SELECTED : 0;
    item.hDC = dc;
    item.rcItem = rect;
    item.itemData = list.items[static_cast<size_t>(index)].data;
    SendMessageA(GetParent(item.hwndItem), WM_DRAWITEM, item.CtlID, reinterpret_cast<LPARAM>(&item));
}

void DrawItem(HWND window, const ListBox& list, int index, HDC dc, RECT rect)
{
    if (OwnerDrawn(window)) return AskOwnerToDraw(window, list, index, dc, rect);
    const COLORREF ink = GetTextColor(dc);
    if (index == list.current) {
        FillWith(dc, rect, COLOR_HIGHLIGHT);
        SetTextColor(dc, GetSysColor(COLOR_HIGHLIGHTTEXT));
    }
    const std::string& text = list.items[static_cast<size_t>(index)].text;
    rect.left += 2;
    SetBkMode(dc, TRANSPARENT);
    DrawTextA(dc, text.c_str(), static_cast<int>(text.size()), &rect, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    SetTextColor(dc, ink);
}

void Paint(HWND window, const ListBox& list)
{
    PaintScope paint(window);
    RECT client;
    GetClientRect(window, &client);
    FillRect(paint.Dc(), &client, ControlBrush(list.combo ? list.combo : window, paint.Dc(), WM_CTLCOLORLISTBOX));
    auto font = reinterpret_cast<HFONT>(SendMessageA(window, WM_GETFONT, 0, 0));
    if (font) SelectObject(paint.Dc(), font);
    for (int index = std::max(0, list.top), y = 0; index < static_cast<int>(list.items.size()) && y < client.bottom;
         ++index, y += list.itemHeight)
        DrawItem(window, list, index, paint.Dc(), RECT{0, y, client.right, y + list.itemHeight});
}

// Messages after which the list looks different.
bool ChangesTheLook(UINT message)
{
    switch (message) {
    case LB_ADDSTRING:
    case LB_INSERTSTRING:
    case LB_DELETESTRING:
    case LB_RESETCONTENT:
    case LB_SETCURSEL:
    case LB_SELECTSTRING:
    case LB_SETTOPINDEX:
    case LB_SETITEMHEIGHT:
    case WM_LBUTTONDOWN:
    case WM_KEYDOWN: return true;
    default: return false;
    }
}

std::optional<LRESULT> Answer(HWND window, ListBox& list, UINT message, WPARAM wParam, LPARAM lParam)
{
    const bool sorted = (StyleOf(window) & LBS_SORT) != 0;
    if (ChangesTheLook(message)) InvalidateRect(window, nullptr, TRUE);
    switch (message) {
    case WM_PAINT: Paint(window, list); return 0;
    case WM_NCCREATE:
        if (auto* create = reinterpret_cast<const CREATESTRUCTA*>(lParam); create && (create->style & LBS_COMBOBOX))
            list.combo = static_cast<HWND>(create->lpCreateParams);
        return std::nullopt;
    case LB_ADDSTRING: return Insert(window, list, -1, lParam, sorted);
    case LB_INSERTSTRING: return Insert(window, list, static_cast<int>(wParam), lParam, false);
    case LB_DELETESTRING: return Delete(list, wParam);
    case LB_RESETCONTENT:
        list.items.clear();
        list.current = LB_ERR;
        list.top = 0;
        return 0;
    case LB_GETCOUNT: return static_cast<LRESULT>(list.items.size());
    case LB_SETCURSEL: return Select(window, list, wParam);
    case LB_GETCURSEL: return list.current;
    case LB_GETTEXT: return CopyItemText(list.items, wParam, lParam, KeepsStrings(window));
    case LB_GETTEXTLEN: return ItemTextLength(list.items, wParam, KeepsStrings(window));
    case LB_SETITEMDATA: return SetItemData(list.items, wParam, lParam);
    case LB_GETITEMDATA: return wParam < list.items.size() ? static_cast<LRESULT>(list.items[wParam].data) : LB_ERR;
    case LB_FINDSTRING: return FindItem(list.items, wParam, reinterpret_cast<LPCSTR>(lParam), false);
    case LB_FINDSTRINGEXACT: return FindItem(list.items, wParam, reinterpret_cast<LPCSTR>(lParam), true);
    case LB_SELECTSTRING: {
        int found = FindItem(list.items, wParam, reinterpret_cast<LPCSTR>(lParam), false);
        return found == LB_ERR ? LB_ERR : Select(window, list, static_cast<WPARAM>(found));
    }
    case LB_GETTOPINDEX: return list.top;
    case LB_SETTOPINDEX:
        if (wParam >= list.items.size() && !list.items.empty()) return LB_ERR;
        list.top = static_cast<int>(wParam);
        return 0;
    case LB_GETITEMHEIGHT: return list.itemHeight;
    case LB_SETITEMHEIGHT: list.itemHeight = std::max(1, static_cast<int>(LOWORD(lParam))); return 0;
    case LB_GETITEMRECT: {
        auto* rect = reinterpret_cast<RECT*>(lParam);
        if (!rect || wParam >= list.items.size()) return LB_ERR;
        RECT client;
        GetClientRect(window, &client);
        const int top = (static_cast<int>(wParam) - list.top) * list.itemHeight;
        *rect = RECT{0, top, client.right, top + list.itemHeight};
        return 0;
    }
    case LB_ITEMFROMPOINT: {
        int index = ItemAt(list, static_cast<short>(HIWORD(lParam)));
        return index == LB_ERR ? MAKELONG(list.items.size(), 1) : MAKELONG(index, 0);
    }
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_LBUTTONUP:
    case WM_MOUSEMOVE:
        if (list.combo) DroppedMouse(window, list, message == WM_LBUTTONDBLCLK ? WM_LBUTTONDOWN : message, PointOf(lParam));
        else if (message == WM_LBUTTONDOWN) Click(window, list, lParam);
        else if (message == WM_LBUTTONDBLCLK) Notify(window, list, LBN_DBLCLK);
        return 0;
    case WM_CAPTURECHANGED:
        if (list.combo && reinterpret_cast<HWND>(lParam) != window) Notify(window, list, LBN_SELCANCEL);
        return 0;
    case WM_MOUSEWHEEL: Wheel(window, list, wParam); return 0;
    case WM_KEYDOWN:
        if (wParam == VK_DOWN || wParam == VK_UP) Step(window, list, wParam == VK_DOWN ? 1 : -1);
        return 0;
    case WM_GETDLGCODE: return DLGC_WANTARROWS | DLGC_WANTCHARS;
    default: return std::nullopt;
    }
}

const ControlClass<ListBox, Answer> g_listBoxClass{"ListBox"};
const ControlClass<ListBox, Answer> g_comboListClass{"ComboLBox"};

}  // namespace

}  // namespace platform::user_impl
