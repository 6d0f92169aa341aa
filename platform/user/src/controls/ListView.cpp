// The list-view class in its report and list styles (icon styles keep item
// positions but are otherwise laid out as small icons), with a header child
// that counts the columns. Geometry, in client pixels:
//   report: rows kItemHeight high below a header kHeaderHeight high (none with
//           LVS_NOCOLUMNHEADER), as wide as the columns together, scrolled by
//           whole rows vertically and by pixels across;
//   list:   columns kListColumnWidth wide, as many rows as fit, scrolled by
//           whole columns;
//   icons:  each item at its own position, kIconCell square, minus the origin.
// With LVS_EX_CHECKBOXES the first kStateIconWidth pixels of an item are its
// check box (state image 1 unchecked, 2 checked); a click there toggles it.
// A press on an item followed by a move of kDragDistance pixels begins a drag
// (LVN_BEGINDRAG). Every state change asks the parent first (LVN_ITEMCHANGING,
// non-zero refuses it) and tells it after (LVN_ITEMCHANGED); one item at most
// has the focus, and one at most is selected under LVS_SINGLESEL.
// A click or a key chooses an item as a person expects of a list: the focus
// moves to it and it becomes the only selected item; in a multiple-selection
// list Ctrl toggles the clicked item alone (with keys it moves only the focus)
// and Shift selects the run from the selection mark, the item last chosen
// alone. A click where no item is deselects them all and keeps the focus.
// Keys (each told to the parent first as LVN_KEYDOWN): Up and Down go one
// item, Home and End to the ends, PgUp and PgDn to the top or bottom item of
// the page and then a page further, Left and Right a column in the list
// style; Space ticks the focused item's box under LVS_EX_CHECKBOXES. The
// chosen item is scrolled into view. Enter tells the parent NM_RETURN.
// Typed characters search: the item whose text starts with what was typed
// (without regard to case) is chosen alone, the search starting after the
// focused item for a first character and at it for the ones that follow; one
// letter typed over and over goes from item to item starting with it. A pause
// of kSearchPause ends the search.
// Clicks are told as NM_CLICK, NM_RCLICK and NM_DBLCLK, naming the item and
// sub-item under the pointer (-1 where no item is). An item is activated
// (LVN_ITEMACTIVATE) by a double click or by Enter on the selection; with
// LVS_EX_ONECLICKACTIVATE by a click, with LVS_EX_TWOCLICKACTIVATE also by a
// click on an item already selected.
// An item draws, left to right in its first cell: its check box (or state
// image), its small image when there is a small image list, then its text,
// kTextGap in from its cell's edges; report rows then draw each sub-item in
// its column. The selection shows behind the text (the whole row with
// LVS_EX_FULLROWSELECT) in the highlight colours while the list has the focus,
// in the face colours without it under LVS_SHOWSELALWAYS, else not at all.
// The header draws the columns' texts above their columns and moves with the
// list's horizontal scroll.

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <utility>
#include <string>
#include <vector>

#include "../UserState.h"
#include "Control.h"
#include "platform/clock.h"

namespace platform::user_impl {

namespace {

constexpr int kItemHeight = 16;
constexpr int kHeaderHeight = 20;
constexpr int kListColumnWidth = 100;
constexpr int kIconCell = 75;
constexpr int kStateIconWidth = 16;
constexpr int kDragDistance = 4;
constexpr UINT kCheckMask = INDEXTOSTATEIMAGEMASK(3);
constexpr int kTextGap = 2;
constexpr uint64_t kSearchPause = 1000;  // ms

struct Column {
    int format = LVCFMT_LEFT;
    int width = 0;
    std::string text;
};

struct Item {
    std::vector<std::string> texts{1};  // the item, then its sub-items
    int image = 0;
    UINT state = 0;
    LPARAM param = 0;
    int indent = 0;
    POINT position{0, 0};  // icon views
};

struct ListView : ControlState {
    std::vector<Column> columns;
    std::vector<Item> items;
    DWORD extendedStyle = 0;
    HANDLE imageLists[3]{};
    POINT scroll{0, 0};  // pixels (report rows, list columns in whole steps)
    HWND header = nullptr;
    int pressed = -1;  // item under a pressed button, until a drag begins
    POINT pressPoint{0, 0};
    int selectionMark = -1;  // where a Shift-extended selection starts
    std::string search;      // what was typed so far
    uint64_t lastTyped = 0;  // when, in ms
};

DWORD View(HWND window) { return StyleOf(window) & LVS_TYPEMASK; }

int HeaderHeight(HWND window) { return View(window) == LVS_REPORT && !(StyleOf(window) & LVS_NOCOLUMNHEADER) ? kHeaderHeight : 0; }

RECT Client(HWND window)
{
    RECT client;
    GetClientRect(window, &client);
    return client;
}

int RowsPerListColumn(HWND window) { return std::max(1, static_cast<int>(Client(window).bottom) / kItemHeight); }

int TotalWidth(const ListView& list)
{
    int width = 0;
    for (const Column& column : list.columns) width += column.width;
    return width;
}

RECT ItemBounds(HWND window, const ListView& list, int index)
{
    switch (View(window)) {
    case LVS_REPORT: {
        const int top = HeaderHeight(window) + index * kItemHeight - list.scroll.y;
        return RECT{-list.scroll.x, top, TotalWidth(list) - list.scroll.x, top + kItemHeight};
    }
    case LVS_LIST: {
        const int rows = RowsPerListColumn(window);
        const int left = (index / rows) * kListColumnWidth - list.scroll.x;
        const int top = (index % rows) * kItemHeight;
        return RECT{left, top, left + kListColumnWidth, top + kItemHeight};
    }
    default: {
        const POINT at = list.items[static_cast<size_t>(index)].position;
        return RECT{at.x - list.scroll.x, at.y - list.scroll.y, at.x - list.scroll.x + kIconCell,
                    at.y - list.scroll.y + kIconCell};
    }
    }
}

bool HasIndex(const ListView& list, WPARAM index) { return index < list.items.size(); }

LRESULT Notify(HWND window, UINT code, int item, int subItem = 0, UINT newState = 0, UINT oldState = 0, UINT changed = 0,
               POINT point = {}, LPARAM param = 0)
{
    NMLISTVIEW note{};
    note.iItem = item;
    note.iSubItem = subItem;
    note.uNewState = newState;
    note.uOldState = oldState;
    note.uChanged = changed;
    note.ptAction = point;
    note.lParam = param;
    return NotifyParent(window, note.hdr, code);
}

UINT HeldKeyFlags()
{
    return (GetKeyState(VK_MENU) < 0 ? LVKF_ALT : 0) | (GetKeyState(VK_CONTROL) < 0 ? LVKF_CONTROL : 0) |
           (GetKeyState(VK_SHIFT) < 0 ? LVKF_SHIFT : 0);
}

// NM_CLICK, NM_DBLCLK, NM_RCLICK and LVN_ITEMACTIVATE: the item and sub-item
// at `hit`, -1 for none.
void NotifyActivation(HWND window, const ListView& list, UINT code, const LVHITTESTINFO& hit)
{
    NMITEMACTIVATE note{};
    note.iItem = hit.iItem;
    note.iSubItem = hit.iItem >= 0 ? hit.iSubItem : 0;
    note.ptAction = hit.pt;
    if (hit.iItem >= 0 && static_cast<size_t>(hit.iItem) < list.items.size())
        note.lParam = list.items[static_cast<size_t>(hit.iItem)].param;
    note.uKeyFlags = HeldKeyFlags();
    NotifyParent(window, note.hdr, code);
}

bool ChangeState(HWND window, ListView& list, size_t index, UINT state, UINT mask);

// Takes `state` (focus or selection) from every item outside the run
// `keepFirst` to `keepLast`.
void TakeFromOthers(HWND window, ListView& list, UINT state, size_t keepFirst, size_t keepLast)
{
    for (size_t other = 0; other < list.items.size(); ++other)
        if ((other < keepFirst || other > keepLast) && (list.items[other].state & state)) ChangeState(window, list, other, 0, state);
}

// False when the parent refused the change. The parent may delete items
// while it hears of one, so the item is looked up again after each word.
bool ChangeState(HWND window, ListView& list, size_t index, UINT state, UINT mask)
{
    const UINT old = list.items[index].state;
    const UINT wanted = (old & ~mask) | (state & mask);
    if (wanted == old) return true;
    const LPARAM param = list.items[index].param;
    const int item = static_cast<int>(index);
    if (Notify(window, LVN_ITEMCHANGING, item, 0, wanted, old, LVIF_STATE, {}, param)) return false;
    // The item losing what it had is heard of before the one gaining it.
    const UINT gained = wanted & ~old;
    if (gained & LVIS_FOCUSED) TakeFromOthers(window, list, LVIS_FOCUSED, index, index);
    if ((gained & LVIS_SELECTED) && (StyleOf(window) & LVS_SINGLESEL)) TakeFromOthers(window, list, LVIS_SELECTED, index, index);
    if (!HasIndex(list, index)) return false;
    list.items[index].state = wanted;
    Notify(window, LVN_ITEMCHANGED, item, 0, wanted, old, LVIF_STATE, {}, param);
    return true;
}

void SetState(HWND window, ListView& list, WPARAM index, const LVITEMA* change)
{
    if (!change) return;
    if (static_cast<int>(index) == -1) {
        for (size_t i = 0; i < list.items.size(); ++i) ChangeState(window, list, i, change->state, change->stateMask);
    } else if (HasIndex(list, index)) {
        ChangeState(window, list, index, change->state, change->stateMask);
    }
}

LRESULT CopyText(const std::string& text, LVITEMA& item)
{
    if (!item.pszText || item.cchTextMax <= 0) return 0;
    return CopyTextOut(text, item.pszText, item.cchTextMax);
}

LRESULT GetItem(const ListView& list, LVITEMA* item)
{
    if (!item || !HasIndex(list, static_cast<WPARAM>(item->iItem))) return FALSE;
    const Item& found = list.items[static_cast<size_t>(item->iItem)];
    const size_t sub = static_cast<size_t>(std::max(0, item->iSubItem));
    if (item->mask & LVIF_TEXT) CopyText(sub < found.texts.size() ? found.texts[sub] : std::string{}, *item);
    if (item->mask & LVIF_IMAGE) item->iImage = found.image;
    if (item->mask & LVIF_PARAM) item->lParam = found.param;
    if (item->mask & LVIF_STATE) item->state = found.state & item->stateMask;
    if (item->mask & LVIF_INDENT) item->iIndent = found.indent;
    return TRUE;
}

void SetText(Item& item, int subItem, LPCSTR text)
{
    const size_t sub = static_cast<size_t>(std::max(0, subItem));
    if (item.texts.size() <= sub) item.texts.resize(sub + 1);
    item.texts[sub] = text && text != LPSTR_TEXTCALLBACKA ? text : "";
}

LRESULT SetItem(HWND window, ListView& list, const LVITEMA* change)
{
    if (!change || !HasIndex(list, static_cast<WPARAM>(change->iItem))) return FALSE;
    Item& item = list.items[static_cast<size_t>(change->iItem)];
    if (change->mask & LVIF_TEXT) SetText(item, change->iSubItem, change->pszText);
    if (change->iSubItem > 0) return TRUE;
    if (change->mask & LVIF_IMAGE) item.image = change->iImage;
    if (change->mask & LVIF_PARAM) item.param = change->lParam;
    if (change->mask & LVIF_INDENT) item.indent = change->iIndent;
    if (change->mask & LVIF_STATE) ChangeState(window, list, static_cast<size_t>(change->iItem), change->state, change->stateMask);
    return TRUE;
}

LRESULT InsertItem(HWND window, ListView& list, const LVITEMA* change)
{
    if (!change || change->iSubItem != 0) return -1;
    const size_t at = std::min(static_cast<size_t>(std::max(0, change->iItem)), list.items.size());
    Item item;
    if (change->mask & LVIF_TEXT) SetText(item, 0, change->pszText);
    if (change->mask & LVIF_IMAGE) item.image = change->iImage;
    if (change->mask & LVIF_PARAM) item.param = change->lParam;
    if (change->mask & LVIF_STATE) item.state = change->state & change->stateMask;
    if (list.extendedStyle & LVS_EX_CHECKBOXES && !(item.state & LVIS_STATEIMAGEMASK)) item.state |= INDEXTOSTATEIMAGEMASK(1);
    const int perRow = std::max(1, static_cast<int>(Client(window).right) / kIconCell);
    item.position = POINT{static_cast<LONG>((at % perRow) * kIconCell), static_cast<LONG>((at / perRow) * kIconCell)};
    list.items.insert(list.items.begin() + static_cast<long>(at), std::move(item));
    if (list.selectionMark >= static_cast<int>(at)) ++list.selectionMark;
    Notify(window, LVN_INSERTITEM, static_cast<int>(at));
    return static_cast<LRESULT>(at);
}

LRESULT DeleteItem(HWND window, ListView& list, WPARAM index)
{
    if (!HasIndex(list, index)) return FALSE;
    Notify(window, LVN_DELETEITEM, static_cast<int>(index), 0, 0, 0, 0, {}, list.items[index].param);
    if (!HasIndex(list, index)) return FALSE;  // the parent deleted it while hearing of it
    list.items.erase(list.items.begin() + static_cast<long>(index));
    const int deleted = static_cast<int>(index);
    if (list.selectionMark == deleted) list.selectionMark = -1;
    if (list.selectionMark > deleted) --list.selectionMark;
    return TRUE;
}

LRESULT NextItem(const ListView& list, WPARAM start, LPARAM flags)
{
    const UINT wanted = (flags & LVNI_SELECTED ? LVIS_SELECTED : 0) | (flags & LVNI_FOCUSED ? LVIS_FOCUSED : 0);
    for (size_t i = static_cast<int>(start) < 0 ? 0 : start + 1; i < list.items.size(); ++i)
        if ((list.items[i].state & wanted) == wanted) return static_cast<LRESULT>(i);
    return -1;
}

LRESULT HitTest(HWND window, const ListView& list, LVHITTESTINFO* info, bool subItems)
{
    if (!info) return -1;
    info->iItem = -1;
    info->iSubItem = 0;
    info->flags = 0;
    RECT client = Client(window);
    client.top = HeaderHeight(window);
    if (info->pt.y < client.top) info->flags |= LVHT_ABOVE;
    if (info->pt.y >= client.bottom) info->flags |= LVHT_BELOW;
    if (info->pt.x < client.left) info->flags |= LVHT_TOLEFT;
    if (info->pt.x >= client.right) info->flags |= LVHT_TORIGHT;
    if (info->flags) return -1;
    for (size_t i = 0; i < list.items.size(); ++i) {
        RECT bounds = ItemBounds(window, list, static_cast<int>(i));
        if (!PtInRect(&bounds, info->pt)) continue;
        info->iItem = static_cast<int>(i);
        const bool onCheck = (list.extendedStyle & LVS_EX_CHECKBOXES) && info->pt.x < bounds.left + kStateIconWidth;
        info->flags = onCheck ? LVHT_ONITEMSTATEICON : LVHT_ONITEMLABEL;
        if (subItems)
            for (int x = bounds.left, column = 0; column < static_cast<int>(list.columns.size()); ++column) {
                x += list.columns[static_cast<size_t>(column)].width;
                if (info->pt.x < x) {
                    info->iSubItem = column;
                    break;
                }
            }
        return info->iItem;
    }
    info->flags = LVHT_NOWHERE;
    return -1;
}

LRESULT Scroll(HWND window, ListView& list, int dx, int dy)
{
    const RECT client = Client(window);
    switch (View(window)) {
    case LVS_REPORT: {
        const int rows = dy / kItemHeight + (dy % kItemHeight != 0 ? (dy > 0 ? 1 : -1) : 0);
        const int pageHeight = static_cast<int>(client.bottom) - HeaderHeight(window);
        const int maxY = std::max(0, static_cast<int>(list.items.size()) * kItemHeight - pageHeight);
        list.scroll.y = std::clamp(static_cast<int>(list.scroll.y) + rows * kItemHeight, 0, (maxY + kItemHeight - 1) / kItemHeight * kItemHeight);
        list.scroll.x = std::clamp(static_cast<int>(list.scroll.x) + dx, 0, std::max(0, TotalWidth(list) - static_cast<int>(client.right)));
        return TRUE;
    }
    case LVS_LIST: {
        const int columns = (static_cast<int>(list.items.size()) + RowsPerListColumn(window) - 1) / RowsPerListColumn(window);
        const int steps = dx / kListColumnWidth + (dx % kListColumnWidth != 0 ? (dx > 0 ? 1 : -1) : 0);
        list.scroll.x = std::clamp(static_cast<int>(list.scroll.x) + steps * kListColumnWidth, 0,
                                   std::max(0, columns * kListColumnWidth - static_cast<int>(client.right)));
        return TRUE;
    }
    default:
        list.scroll.x += dx;
        list.scroll.y += dy;
        return TRUE;
    }
}

LRESULT ItemRect(HWND window, const ListView& list, WPARAM index, RECT* rect)
{
    if (!rect || !HasIndex(list, index)) return FALSE;
    const LONG code = rect->left;
    RECT bounds = ItemBounds(window, list, static_cast<int>(index));
    const int firstColumn = list.columns.empty() ? bounds.right - bounds.left : list.columns.front().width;
    switch (code) {
    case LVIR_ICON: bounds.right = bounds.left + kStateIconWidth; break;
    case LVIR_LABEL:
        if (View(window) == LVS_REPORT) bounds.right = bounds.left + firstColumn;
        break;
    default: break;
    }
    *rect = bounds;
    return TRUE;
}

LRESULT EnsureVisible(HWND window, ListView& list, WPARAM index)
{
    if (!HasIndex(list, index)) return FALSE;
    const RECT bounds = ItemBounds(window, list, static_cast<int>(index));
    const RECT client = Client(window);
    switch (View(window)) {
    case LVS_REPORT:
        if (bounds.top < HeaderHeight(window)) Scroll(window, list, 0, bounds.top - HeaderHeight(window));
        else if (bounds.bottom > client.bottom) Scroll(window, list, 0, bounds.bottom - client.bottom);
        break;
    case LVS_LIST:
        if (bounds.left < 0) Scroll(window, list, bounds.left, 0);
        else if (bounds.right > client.right) Scroll(window, list, bounds.right - client.right, 0);
        break;
    default: break;
    }
    return TRUE;
}

int TopIndex(HWND window, const ListView& list)
{
    if (View(window) == LVS_REPORT) return list.scroll.y / kItemHeight;
    if (View(window) == LVS_LIST) return list.scroll.x / kListColumnWidth * RowsPerListColumn(window);
    return 0;
}

// Whole items one page shows.
int PageItems(HWND window)
{
    const RECT client = Client(window);
    if (View(window) == LVS_REPORT) return std::max(1, (static_cast<int>(client.bottom) - HeaderHeight(window)) / kItemHeight);
    if (View(window) == LVS_LIST) return RowsPerListColumn(window) * std::max(1, static_cast<int>(client.right) / kListColumnWidth);
    return 1;
}

// How choosing an item treats the selection of the others.
enum class Choice {
    Alone,      // it becomes the only selected item: a plain click or key
    Toggle,     // its selection flips, the others keep theirs: Ctrl+click, Ctrl+Space
    FocusOnly,  // only the focus moves: Ctrl with a key
    Run,        // the run from the selection mark to it is the selection: Shift
    AddRun,     // that run joins the selection: Ctrl+Shift
};

Choice ChoiceOf(bool control, bool shift, Choice withControl)
{
    if (shift) return control ? Choice::AddRun : Choice::Run;
    return control ? withControl : Choice::Alone;
}

// Moves the focus to `target` and the selection as `choice` says; the parent
// hears the old focus go, then the others' selection, then the target.
void Choose(HWND window, ListView& list, int target, Choice choice)
{
    if (StyleOf(window) & LVS_SINGLESEL) choice = Choice::Alone;
    const bool run = choice == Choice::Run || choice == Choice::AddRun;
    const int mark = run && HasIndex(list, static_cast<WPARAM>(list.selectionMark)) ? list.selectionMark : target;
    const size_t first = static_cast<size_t>(std::min(mark, target)), last = static_cast<size_t>(std::max(mark, target));
    const size_t chosen = static_cast<size_t>(target);
    TakeFromOthers(window, list, LVIS_FOCUSED, chosen, chosen);
    if (choice == Choice::Alone || choice == Choice::Run) TakeFromOthers(window, list, LVIS_SELECTED, first, last);
    if (run)
        for (size_t i = first; i <= last && i < list.items.size(); ++i)
            if (i != chosen) ChangeState(window, list, i, LVIS_SELECTED, LVIS_SELECTED);
    if (!HasIndex(list, chosen)) return;
    const bool wasSelected = list.items[chosen].state & LVIS_SELECTED;
    const UINT selected = choice == Choice::Toggle && wasSelected ? 0 : LVIS_SELECTED;
    const UINT mask = choice == Choice::FocusOnly ? LVIS_FOCUSED : LVIS_FOCUSED | LVIS_SELECTED;
    ChangeState(window, list, chosen, LVIS_FOCUSED | selected, mask);
    if (choice == Choice::Alone || choice == Choice::Toggle) list.selectionMark = target;
    EnsureVisible(window, list, chosen);
}

void ToggleCheck(HWND window, ListView& list, size_t index)
{
    const bool checked = (list.items[index].state & LVIS_STATEIMAGEMASK) == INDEXTOSTATEIMAGEMASK(2);
    ChangeState(window, list, index, INDEXTOSTATEIMAGEMASK(checked ? 1 : 2), kCheckMask);
}

LVHITTESTINFO HitAt(HWND window, const ListView& list, LPARAM point)
{
    LVHITTESTINFO hit{{static_cast<short>(LOWORD(point)), static_cast<short>(HIWORD(point))}, 0, -1, 0};
    HitTest(window, list, &hit, true);
    return hit;
}

void Press(HWND window, ListView& list, WPARAM keys, LPARAM point)
{
    SetFocus(window);
    const LVHITTESTINFO hit = HitAt(window, list, point);
    const int index = hit.iItem;
    list.pressed = index;
    list.pressPoint = hit.pt;
    const bool control = keys & MK_CONTROL, shift = keys & MK_SHIFT;
    if (index < 0) {
        // Ctrl or Shift start adding to a multiple selection; else the click empties it.
        if (!(control || shift) || (StyleOf(window) & LVS_SINGLESEL))
            TakeFromOthers(window, list, LVIS_SELECTED, list.items.size(), list.items.size());
        NotifyActivation(window, list, NM_CLICK, hit);
        return;
    }
    const bool wasSelected = list.items[static_cast<size_t>(index)].state & LVIS_SELECTED;
    if (hit.flags == LVHT_ONITEMSTATEICON) ToggleCheck(window, list, static_cast<size_t>(index));
    if (HasIndex(list, static_cast<WPARAM>(index))) Choose(window, list, index, ChoiceOf(control, shift, Choice::Toggle));
    NotifyActivation(window, list, NM_CLICK, hit);
    if (!IsWindow(window)) return;
    const bool activates = (list.extendedStyle & LVS_EX_ONECLICKACTIVATE) ||
                           ((list.extendedStyle & LVS_EX_TWOCLICKACTIVATE) && wasSelected);
    if (activates) NotifyActivation(window, list, LVN_ITEMACTIVATE, hit);
}

// A double click on an item activates it, unless a single click already did.
void DoubleClick(HWND window, ListView& list, LPARAM point)
{
    const LVHITTESTINFO hit = HitAt(window, list, point);
    NotifyActivation(window, list, NM_DBLCLK, hit);
    if (hit.iItem >= 0 && IsWindow(window) && !(list.extendedStyle & LVS_EX_ONECLICKACTIVATE))
        NotifyActivation(window, list, LVN_ITEMACTIVATE, hit);
}

// Enter is told to the parent, and activates the selection when there is one
// (the focused item named).
void Enter(HWND window, ListView& list)
{
    NMHDR note{};
    NotifyParent(window, note, NM_RETURN);
    if (!IsWindow(window) || NextItem(list, static_cast<WPARAM>(-1), LVNI_SELECTED) < 0) return;
    LVHITTESTINFO hit{};
    hit.iItem = static_cast<int>(NextItem(list, static_cast<WPARAM>(-1), LVNI_FOCUSED));
    if (hit.iItem < 0) hit.iItem = static_cast<int>(NextItem(list, static_cast<WPARAM>(-1), LVNI_SELECTED));
    NotifyActivation(window, list, LVN_ITEMACTIVATE, hit);
}

bool StartsWith(const std::string& text, const std::string& typed)
{
    if (text.size() < typed.size()) return false;
    for (size_t i = 0; i < typed.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(text[i])) != std::tolower(static_cast<unsigned char>(typed[i])))
            return false;
    return true;
}

void TypeCharacter(HWND window, ListView& list, WPARAM character)
{
    const uint64_t now = platform::TickMs();
    if (now - list.lastTyped >= kSearchPause) list.search.clear();
    // Control characters are no part of a name; a space only within one
    // (alone it is the key that selects).
    if (character < ' ' || character > 0xFF || (character == ' ' && list.search.empty()) || list.items.empty()) return;
    list.lastTyped = now;
    list.search += static_cast<char>(character);
    const bool oneLetterOver =
        std::all_of(list.search.begin(), list.search.end(), [&](char c) { return c == list.search[0]; });
    const std::string wanted = oneLetterOver ? list.search.substr(0, 1) : list.search;
    const int focus = static_cast<int>(NextItem(list, static_cast<WPARAM>(-1), LVNI_FOCUSED));
    const size_t count = list.items.size();
    const size_t start = static_cast<size_t>(oneLetterOver ? focus + 1 : std::max(focus, 0)) % count;
    for (size_t n = 0; n < count; ++n) {
        const size_t at = (start + n) % count;
        if (StartsWith(list.items[at].texts[0], wanted)) return Choose(window, list, static_cast<int>(at), Choice::Alone);
    }
}

// The item a navigation key goes to from the focused one (the first when none
// is), or -1 for a key that moves nothing.
int KeyTarget(HWND window, const ListView& list, WPARAM key)
{
    const int last = static_cast<int>(list.items.size()) - 1;
    const int focus = static_cast<int>(NextItem(list, static_cast<WPARAM>(-1), LVNI_FOCUSED));
    const int page = PageItems(window), top = TopIndex(window, list);
    const int bottom = std::min(last, top + page - 1);
    const int column = View(window) == LVS_LIST ? RowsPerListColumn(window) : 0;
    const bool moves = key == VK_UP || key == VK_DOWN || key == VK_HOME || key == VK_END || key == VK_PRIOR || key == VK_NEXT ||
                       (column && (key == VK_LEFT || key == VK_RIGHT));
    if (!moves) return -1;
    if (focus < 0) return key == VK_END ? last : key == VK_NEXT ? bottom : 0;
    switch (key) {
    case VK_UP: return std::max(0, focus - 1);
    case VK_DOWN: return std::min(last, focus + 1);
    case VK_HOME: return 0;
    case VK_END: return last;
    // The first press goes to the page's edge, the next a page on from there.
    case VK_PRIOR: return focus > top ? top : std::max(0, focus - std::max(1, page - 1));
    case VK_NEXT: return focus < bottom ? bottom : std::min(last, focus + std::max(1, page - 1));
    case VK_LEFT: return focus >= column ? focus - column : -1;
    case VK_RIGHT: return focus / column < last / column ? std::min(last, focus + column) : -1;
    default: return -1;
    }
}

void KeyDown(HWND window, ListView& list, WPARAM key)
{
    NMLVKEYDOWN note{};
    note.wVKey = static_cast<WORD>(key);
    NotifyParent(window, note.hdr, LVN_KEYDOWN);
    if (!IsWindow(window)) return;
    if (key == VK_RETURN) return Enter(window, list);
    if (list.items.empty()) return;
    const bool control = GetKeyState(VK_CONTROL) < 0, shift = GetKeyState(VK_SHIFT) < 0;
    if (key == VK_SPACE) {
        const int focus = static_cast<int>(NextItem(list, static_cast<WPARAM>(-1), LVNI_FOCUSED));
        if (focus < 0) return;
        if (list.extendedStyle & LVS_EX_CHECKBOXES) ToggleCheck(window, list, static_cast<size_t>(focus));
        else Choose(window, list, focus, ChoiceOf(control, shift, Choice::Toggle));
        return;
    }
    const int target = KeyTarget(window, list, key);
    if (target >= 0) Choose(window, list, target, ChoiceOf(control, shift, Choice::FocusOnly));
}

void Move(HWND window, ListView& list, WPARAM keys, LPARAM point)
{
    if (list.pressed < 0 || !(keys & MK_LBUTTON)) return;
    const POINT at{static_cast<short>(LOWORD(point)), static_cast<short>(HIWORD(point))};
    if (std::abs(at.x - list.pressPoint.x) < kDragDistance && std::abs(at.y - list.pressPoint.y) < kDragDistance) return;
    const int item = std::exchange(list.pressed, -1);
    Notify(window, LVN_BEGINDRAG, item, 0, 0, 0, 0, list.pressPoint, list.items[static_cast<size_t>(item)].param);
}

LRESULT ColumnMessage(ListView& list, UINT message, WPARAM index, LVCOLUMNA* column)
{
    const bool exists = index < list.columns.size();
    switch (message) {
    case LVM_INSERTCOLUMNA: {
        if (!column) return -1;
        const size_t at = std::min(index, list.columns.size());
        Column added;
        if (column->mask & LVCF_FMT) added.format = column->fmt;
        if (column->mask & LVCF_WIDTH) added.width = column->cx;
        if (column->mask & LVCF_TEXT && column->pszText) added.text = column->pszText;
        list.columns.insert(list.columns.begin() + static_cast<long>(at), std::move(added));
        return static_cast<LRESULT>(at);
    }
    case LVM_DELETECOLUMN:
        if (!exists) return FALSE;
        list.columns.erase(list.columns.begin() + static_cast<long>(index));
        return TRUE;
    case LVM_GETCOLUMNA:
        if (!exists || !column) return FALSE;
        if (column->mask & LVCF_FMT) column->fmt = list.columns[index].format;
        if (column->mask & LVCF_WIDTH) column->cx = list.columns[index].width;
        if (column->mask & LVCF_TEXT && column->pszText) CopyTextOut(list.columns[index].text, column->pszText, column->cchTextMax);
        return TRUE;
    case LVM_SETCOLUMNA:
        if (!exists || !column) return FALSE;
        if (column->mask & LVCF_FMT) list.columns[index].format = column->fmt;
        if (column->mask & LVCF_WIDTH) list.columns[index].width = column->cx;
        if (column->mask & LVCF_TEXT && column->pszText) list.columns[index].text = column->pszText;
        return TRUE;
    default: return FALSE;
    }
}

// ---------------------------------------------------------------------------
// Painting

struct Colors {
    int text;
    int background;  // -1: none drawn
};

Colors SelectionColors(HWND window)
{
    if (GetFocus() == window) return {COLOR_HIGHLIGHTTEXT, COLOR_HIGHLIGHT};
    if (StyleOf(window) & LVS_SHOWSELALWAYS) return {COLOR_BTNTEXT, COLOR_BTNFACE};
    return {COLOR_WINDOWTEXT, -1};
}

Colors ItemColors(HWND window, const Item& item)
{
    return item.state & LVIS_SELECTED ? SelectionColors(window) : Colors{COLOR_WINDOWTEXT, -1};
}

UINT Alignment(int format)
{
    if (format & LVCFMT_RIGHT) return DT_RIGHT;
    return format & LVCFMT_CENTER ? DT_CENTER : DT_LEFT;
}

void DrawCellText(HDC dc, const std::string& text, RECT cell, UINT alignment, int color)
{
    cell.left += kTextGap;
    cell.right -= kTextGap;
    SetTextColor(dc, GetSysColor(color));
    DrawTextA(dc, text.c_str(), static_cast<int>(text.size()), &cell, alignment | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
}

// The state image: 1 is an unchecked box, 2 a checked one, unless the list
// has state images of its own.
void DrawStateImage(HDC dc, const ListView& list, const Item& item, RECT cell)
{
    const int index = static_cast<int>((item.state & LVIS_STATEIMAGEMASK) >> 12);
    if (index == 0) return;
    if (list.imageLists[LVSIL_STATE]) {
        ImageList_Draw(static_cast<HIMAGELIST>(list.imageLists[LVSIL_STATE]), index - 1, dc, cell.left, cell.top, ILD_TRANSPARENT);
        return;
    }
    const POINT at{cell.left + (kStateIconWidth - kCheckBoxSize) / 2, (cell.top + cell.bottom - kCheckBoxSize) / 2};
    DrawCheckBox(dc, at, index == 2 ? BST_CHECKED : BST_UNCHECKED, false);
}

// The item's first cell: state image, small image, text; what the selection
// covers comes back.
RECT DrawLabel(HWND window, const ListView& list, const Item& item, HDC dc, RECT cell, int format, bool fullRow)
{
    if ((list.extendedStyle & LVS_EX_CHECKBOXES) || list.imageLists[LVSIL_STATE]) {
        DrawStateImage(dc, list, item, cell);
        cell.left += kStateIconWidth;
    }
    if (HANDLE small = list.imageLists[LVSIL_SMALL]) {
        int cx = 0, cy = 0;
        ImageList_GetIconSize(static_cast<HIMAGELIST>(small), &cx, &cy);
        ImageList_Draw(static_cast<HIMAGELIST>(small), item.image, dc, cell.left, (cell.top + cell.bottom - cy) / 2, ILD_TRANSPARENT);
        cell.left += cx;
    }
    const Colors colors = ItemColors(window, item);
    if (colors.background >= 0 && !fullRow) FillWith(dc, cell, colors.background);
    DrawCellText(dc, item.texts.front(), cell, Alignment(format), colors.text);
    return cell;
}

void DrawReportRow(HWND window, const ListView& list, const Item& item, HDC dc, RECT bounds)
{
    const bool fullRow = (list.extendedStyle & LVS_EX_FULLROWSELECT) != 0;
    const Colors colors = ItemColors(window, item);
    const int firstWidth = list.columns.empty() ? bounds.right - bounds.left : list.columns.front().width;
    RECT first{bounds.left, bounds.top, bounds.left + firstWidth, bounds.bottom};
    if (fullRow && colors.background >= 0) {
        RECT row = bounds;
        row.left += (list.extendedStyle & LVS_EX_CHECKBOXES) ? kStateIconWidth : 0;
        FillWith(dc, row, colors.background);
    }
    RECT focus = DrawLabel(window, list, item, dc, first, list.columns.empty() ? LVCFMT_LEFT : list.columns.front().format, fullRow);
    for (size_t column = 1, x = static_cast<size_t>(first.right); column < list.columns.size(); ++column) {
        const RECT cell{static_cast<LONG>(x), bounds.top, static_cast<LONG>(x) + list.columns[column].width, bounds.bottom};
        x += static_cast<size_t>(list.columns[column].width);
        if (column < item.texts.size())
            DrawCellText(dc, item.texts[column], cell, Alignment(list.columns[column].format), fullRow ? colors.text : COLOR_WINDOWTEXT);
        if (fullRow) focus.right = cell.right;
    }
    if (GetFocus() == window && (item.state & LVIS_FOCUSED)) DrawFocusRect(dc, &focus);
}

void Paint(HWND window, const ListView& list)
{
    PaintScope paint(window);
    const HDC dc = paint.Dc();
    RECT client = Client(window);
    FillWith(dc, client, COLOR_WINDOW);
    auto font = reinterpret_cast<HFONT>(SendMessageA(window, WM_GETFONT, 0, 0));
    if (font) SelectObject(dc, font);
    SetBkMode(dc, TRANSPARENT);
    // Rows scroll by whole rows, so none is cut by the header.
    const int top = HeaderHeight(window);
    for (size_t index = 0; index < list.items.size(); ++index) {
        const RECT bounds = ItemBounds(window, list, static_cast<int>(index));
        if (bounds.top < top || bounds.top >= client.bottom || bounds.right <= 0 || bounds.left >= client.right) continue;
        const Item& item = list.items[index];
        if (View(window) == LVS_REPORT) {
            DrawReportRow(window, list, item, dc, bounds);
            continue;
        }
        RECT label = DrawLabel(window, list, item, dc, bounds, LVCFMT_LEFT, false);
        if (GetFocus() == window && (item.state & LVIS_FOCUSED)) DrawFocusRect(dc, &label);
    }
}

// The header spans the columns and moves left as the list scrolls right.
void PlaceHeader(HWND window, const ListView& list)
{
    if (!list.header) return;
    const int width = std::max(static_cast<int>(Client(window).right) + list.scroll.x, TotalWidth(list));
    SetWindowPos(list.header, nullptr, -list.scroll.x, 0, width, kHeaderHeight, SWP_NOZORDER | SWP_NOACTIVATE);
    InvalidateRect(list.header, nullptr, TRUE);
}

LRESULT DescribeColumn(const ListView& list, WPARAM index, HDITEMA* column)
{
    if (!column || index >= list.columns.size()) return FALSE;
    const Column& found = list.columns[index];
    if (column->mask & HDI_WIDTH) column->cxy = found.width;
    if (column->mask & HDI_FORMAT) column->fmt = found.format;  // the LVCFMT_ and HDF_ alignments agree
    if ((column->mask & HDI_TEXT) && column->pszText) CopyTextOut(found.text, column->pszText, column->cchTextMax);
    return TRUE;
}

// Messages after which the list looks different.
bool ChangesTheLook(UINT message)
{
    switch (message) {
    case LVM_INSERTITEMA:
    case LVM_DELETEITEM:
    case LVM_DELETEALLITEMS:
    case LVM_SETITEMA:
    case LVM_SETITEMTEXTA:
    case LVM_SETITEMSTATE:
    case LVM_SETITEMPOSITION:
    case LVM_SETITEMPOSITION32:
    case LVM_SCROLL:
    case LVM_ENSUREVISIBLE:
    case LVM_INSERTCOLUMNA:
    case LVM_DELETECOLUMN:
    case LVM_SETCOLUMNA:
    case LVM_SETCOLUMNWIDTH:
    case LVM_SETEXTENDEDLISTVIEWSTYLE:
    case LVM_SETIMAGELIST:
    case WM_LBUTTONDOWN:
    case WM_KEYDOWN:
    case WM_CHAR:
    case WM_SETFOCUS:
    case WM_KILLFOCUS: return true;
    default: return false;
    }
}

bool ChangesTheColumns(UINT message)
{
    return message == LVM_INSERTCOLUMNA || message == LVM_DELETECOLUMN || message == LVM_SETCOLUMNA ||
           message == LVM_SETCOLUMNWIDTH || message == LVM_SCROLL || message == LVM_ENSUREVISIBLE;
}

std::optional<LRESULT> Respond(HWND window, ListView& list, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto* item = reinterpret_cast<LVITEMA*>(lParam);
    switch (message) {
    case WM_CREATE:
        list.header = CreateWindowExA(0, WC_HEADERA, "", WS_CHILD | (HeaderHeight(window) ? WS_VISIBLE : 0), 0, 0,
                                      static_cast<int>(Client(window).right), kHeaderHeight, window, nullptr, nullptr, nullptr);
        return 0;
    case LVM_GETITEMCOUNT: return static_cast<LRESULT>(list.items.size());
    case LVM_INSERTITEMA: return InsertItem(window, list, item);
    case LVM_DELETEITEM: return DeleteItem(window, list, wParam);
    case LVM_DELETEALLITEMS:
        Notify(window, LVN_DELETEALLITEMS, -1);
        list.items.clear();
        list.scroll = POINT{0, 0};
        list.selectionMark = -1;
        return TRUE;
    case LVM_GETITEMA: return GetItem(list, item);
    case LVM_SETITEMA: return SetItem(window, list, item);
    case LVM_GETITEMTEXTA: {
        if (!item || !HasIndex(list, wParam)) return 0;
        const Item& found = list.items[wParam];
        const size_t sub = static_cast<size_t>(std::max(0, item->iSubItem));
        return CopyText(sub < found.texts.size() ? found.texts[sub] : std::string{}, *item);
    }
    case LVM_SETITEMTEXTA:
        if (!item || !HasIndex(list, wParam)) return FALSE;
        SetText(list.items[wParam], item->iSubItem, item->pszText);
        return TRUE;
    case LVM_SETITEMSTATE: SetState(window, list, wParam, item); return TRUE;
    case LVM_GETITEMSTATE: return HasIndex(list, wParam) ? list.items[wParam].state & static_cast<UINT>(lParam) : 0;
    case LVM_GETNEXTITEM: return NextItem(list, wParam, lParam);
    case LVM_GETSELECTEDCOUNT:
        return std::count_if(list.items.begin(), list.items.end(), [](const Item& i) { return i.state & LVIS_SELECTED; });
    case LVM_GETITEMRECT: return ItemRect(window, list, wParam, reinterpret_cast<RECT*>(lParam));
    case LVM_GETITEMPOSITION: {
        if (!lParam || !HasIndex(list, wParam)) return FALSE;
        RECT bounds = ItemBounds(window, list, static_cast<int>(wParam));
        *reinterpret_cast<POINT*>(lParam) = POINT{bounds.left, bounds.top};
        return TRUE;
    }
    case LVM_SETITEMPOSITION:
        if (!HasIndex(list, wParam)) return FALSE;
        list.items[wParam].position = POINT{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
        return TRUE;
    case LVM_SETITEMPOSITION32:
        if (!lParam || !HasIndex(list, wParam)) return FALSE;
        list.items[wParam].position = *reinterpret_cast<const POINT*>(lParam);
        return TRUE;
    case LVM_GETORIGIN:
        if (lParam) *reinterpret_cast<POINT*>(lParam) = View(window) == LVS_ICON || View(window) == LVS_SMALLICON ? list.scroll : POINT{0, 0};
        return View(window) == LVS_ICON || View(window) == LVS_SMALLICON;
    case LVM_HITTEST: return HitTest(window, list, reinterpret_cast<LVHITTESTINFO*>(lParam), false);
    case LVM_SUBITEMHITTEST: return HitTest(window, list, reinterpret_cast<LVHITTESTINFO*>(lParam), true);
    case LVM_SCROLL: return Scroll(window, list, static_cast<int>(wParam), static_cast<int>(lParam));
    case LVM_GETTOPINDEX: return TopIndex(window, list);
    case LVM_GETCOUNTPERPAGE:
        return View(window) == LVS_REPORT ? std::max(0, (static_cast<int>(Client(window).bottom) - HeaderHeight(window)) / kItemHeight)
                                          : static_cast<int>(list.items.size());
    case LVM_ENSUREVISIBLE: return EnsureVisible(window, list, wParam);
    case LVM_GETSELECTIONMARK: return list.selectionMark;
    case LVM_SETSELECTIONMARK: return std::exchange(list.selectionMark, static_cast<int>(lParam));
    case LVM_INSERTCOLUMNA:
    case LVM_DELETECOLUMN:
    case LVM_GETCOLUMNA:
    case LVM_SETCOLUMNA: return ColumnMessage(list, message, wParam, reinterpret_cast<LVCOLUMNA*>(lParam));
    case LVM_GETCOLUMNWIDTH: return wParam < list.columns.size() ? list.columns[wParam].width : 0;
    case LVM_SETCOLUMNWIDTH:
        if (wParam >= list.columns.size()) return FALSE;
        list.columns[wParam].width = static_cast<short>(LOWORD(lParam));
        return TRUE;
    case LVM_GETHEADER: return reinterpret_cast<LRESULT>(list.header);
    case LVM_CREATEDRAGIMAGE: {
        // An image of the item's size, its top-left corner given back.
        if (!HasIndex(list, wParam)) return 0;
        RECT bounds = ItemBounds(window, list, static_cast<int>(wParam));
        if (lParam) *reinterpret_cast<POINT*>(lParam) = POINT{bounds.left, bounds.top};
        return reinterpret_cast<LRESULT>(
            ImageList_Create(std::max<LONG>(1, bounds.right - bounds.left), std::max<LONG>(1, bounds.bottom - bounds.top), ILC_MASK, 1, 0));
    }
    case LVM_SETEXTENDEDLISTVIEWSTYLE: {
        const DWORD mask = wParam ? static_cast<DWORD>(wParam) : 0xFFFFFFFF;
        const DWORD old = list.extendedStyle;
        list.extendedStyle = (old & ~mask) | (static_cast<DWORD>(lParam) & mask);
        return old;
    }
    case LVM_GETEXTENDEDLISTVIEWSTYLE: return list.extendedStyle;
    case LVM_SETIMAGELIST:
        if (wParam > LVSIL_STATE) return 0;
        return reinterpret_cast<LRESULT>(std::exchange(list.imageLists[wParam], reinterpret_cast<HANDLE>(lParam)));
    case LVM_GETIMAGELIST: return wParam <= LVSIL_STATE ? reinterpret_cast<LRESULT>(list.imageLists[wParam]) : 0;
    case HDM_GETITEMCOUNT: return static_cast<LRESULT>(list.columns.size());
    case HDM_GETITEMA: return DescribeColumn(list, wParam, reinterpret_cast<HDITEMA*>(lParam));
    case WM_PAINT: Paint(window, list); return 0;
    case WM_SIZE: PlaceHeader(window, list); return std::nullopt;
    case WM_LBUTTONDOWN: Press(window, list, wParam, lParam); return 0;
    case WM_MOUSEMOVE: Move(window, list, wParam, lParam); return 0;
    case WM_LBUTTONUP: list.pressed = -1; return 0;
    case WM_LBUTTONDBLCLK: DoubleClick(window, list, lParam); return 0;
    case WM_RBUTTONDOWN: NotifyActivation(window, list, NM_RCLICK, HitAt(window, list, lParam)); return 0;
    case WM_KEYDOWN: KeyDown(window, list, wParam); return 0;
    case WM_CHAR: TypeCharacter(window, list, wParam); return 0;
    case WM_GETDLGCODE: return DLGC_WANTARROWS | DLGC_WANTCHARS;
    default: return std::nullopt;
    }
}

std::optional<LRESULT> Answer(HWND window, ListView& list, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (ChangesTheLook(message)) InvalidateRect(window, nullptr, TRUE);
    std::optional<LRESULT> answer = Respond(window, list, message, wParam, lParam);
    if (ChangesTheColumns(message)) PlaceHeader(window, list);
    return answer;
}

// The header shows its list's columns: each one's text on the face colour,
// with a shadow line at its right edge.
struct Header : ControlState {};

void PaintHeader(HWND window)
{
    PaintScope paint(window);
    const HDC dc = paint.Dc();
    RECT client;
    GetClientRect(window, &client);
    FillWith(dc, client, COLOR_BTNFACE);
    const HWND list = GetParent(window);
    auto font = reinterpret_cast<HFONT>(SendMessageA(list, WM_GETFONT, 0, 0));
    if (font) SelectObject(dc, font);
    SetBkMode(dc, TRANSPARENT);
    const int count = static_cast<int>(SendMessageA(list, HDM_GETITEMCOUNT, 0, 0));
    for (int index = 0, x = 0; index < count; ++index) {
        char text[260] = "";
        HDITEMA column{};
        column.mask = HDI_WIDTH | HDI_FORMAT | HDI_TEXT;
        column.pszText = text;
        column.cchTextMax = sizeof text;
        SendMessageA(list, HDM_GETITEMA, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&column));
        const RECT cell{x, 0, x + column.cxy, client.bottom};
        x = cell.right;
        FillWith(dc, RECT{cell.right - 1, cell.top, cell.right, cell.bottom}, COLOR_BTNSHADOW);
        DrawCellText(dc, text, cell, Alignment(column.fmt), COLOR_BTNTEXT);
    }
}

std::optional<LRESULT> HeaderAnswer(HWND window, Header&, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case HDM_GETITEMCOUNT:
    case HDM_GETITEMA: return SendMessageA(GetParent(window), message, wParam, lParam);
    case WM_PAINT: PaintHeader(window); return 0;
    default: return std::nullopt;
    }
}

const ControlClass<ListView, Answer> g_listViewClass{WC_LISTVIEWA};
const ControlClass<Header, HeaderAnswer> g_headerClass{WC_HEADERA};

}  // namespace

}  // namespace platform::user_impl
