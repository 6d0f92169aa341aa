// The tab control class: tabs along the top, each as wide as its label plus
// kTabPadding on both sides, kRowHeight high, from x kStripInset; below them
// the body, framed, in which a property sheet places its pages
// (TCM_ADJUSTRECT: the window less kBodyInset on each side and the strip).
// The current tab is drawn raised and joined to the body. The first tab
// inserted becomes current. A click on another tab or the arrow keys ask the
// parent (TCN_SELCHANGING; non-zero keeps the old tab) and then tell it
// (TCN_SELCHANGE); TCM_SETCURSEL changes the tab without a word. The strip
// asks a dialog for the arrow keys and the characters typed on it.
//
// Tabs wider together than the control, by the style:
//   single row     the row scrolls: an up-down pair of arrows (a child
//                  "msctls_updown32", id 1) sits at the row's right end and
//                  moves the first tab shown; a newly current tab is
//                  scrolled into view.
//   TCS_MULTILINE  the tabs wrap into rows, each row stretched to the
//                  control's width; the current tab's row lies next to the
//                  body, the rows after it above.

#include <algorithm>
#include <numeric>
#include <string>
#include <vector>

#include "Control.h"

namespace platform::user_impl {

namespace {

constexpr int kRaise = 2;  // the current tab stands this much higher
constexpr int kRowHeight = 18;
constexpr int kTabPadding = 8;
constexpr int kStripInset = 2;
constexpr int kBodyInset = 4;
constexpr int kArrowsWidth = 32;  // the scroll arrows, side by side
constexpr int kArrowsId = 1;

struct Tab {
    std::string text;
    LPARAM data = 0;
    int image = -1;
};

struct TabControl : ControlState {
    std::vector<Tab> tabs;
    int current = -1;
    int first = 0;  // a single row's first tab shown
    HWND arrows = nullptr;
};

// Where every tab lies, in client coordinates (a tab scrolled off a single
// row lies left of it or beyond `limit`).
struct Strip {
    std::vector<RECT> tabs;
    int rows = 1;
    bool scrolls = false;  // a single row too wide: the arrows show
    int limit = 0;         // tabs are shown left of this x
    int lastFirst = 0;     // the highest first tab a scrolled row can start with
};

bool IsMultiline(HWND window) { return (StyleOf(window) & TCS_MULTILINE) != 0; }

int ClientWidth(HWND window)
{
    RECT client;
    GetClientRect(window, &client);
    return client.right;
}

std::vector<int> TabWidths(HWND window, const TabControl& control)
{
    HDC dc = GetDC(window);
    HGDIOBJ old = control.font ? SelectObject(dc, control.font) : nullptr;
    std::vector<int> widths;
    for (const Tab& tab : control.tabs) {
        SIZE size{0, 0};
        GetTextExtentPoint32A(dc, tab.text.c_str(), static_cast<int>(tab.text.size()), &size);
        widths.push_back(size.cx + 2 * kTabPadding);
    }
    if (old) SelectObject(dc, old);
    ReleaseDC(window, dc);
    return widths;
}

// One row from x kStripInset, starting with tab `first`; the tabs before it
// lie left of the control.
Strip SingleRow(const std::vector<int>& widths, int width, int first)
{
    Strip strip;
    const int count = static_cast<int>(widths.size());
    const int whole = kStripInset + std::accumulate(widths.begin(), widths.end(), 0);
    strip.scrolls = whole > width;
    strip.limit = strip.scrolls ? width - kArrowsWidth : width;
    // Scrolled as far as the last tab's right edge coming into view.
    for (int tail = whole; strip.scrolls && strip.lastFirst < count - 1 && tail > strip.limit; ++strip.lastFirst)
        tail -= widths[static_cast<size_t>(strip.lastFirst)];
    first = std::clamp(first, 0, strip.scrolls ? strip.lastFirst : 0);
    int left = kStripInset - std::accumulate(widths.begin(), widths.begin() + first, 0);
    for (int tabWidth : widths) {
        strip.tabs.push_back(RECT{left, kRaise, left + tabWidth, kRaise + kRowHeight});
        left += tabWidth;
    }
    return strip;
}

// Rows filled left to right and stretched to the width; the current tab's
// row at the bottom.
Strip Rows(const std::vector<int>& widths, int width, int current)
{
    const int room = std::max(1, width - 2 * kStripInset);
    std::vector<std::vector<int>> rows(1);
    int used = 0;
    for (int index = 0; index < static_cast<int>(widths.size()); ++index) {
        if (!rows.back().empty() && used + widths[static_cast<size_t>(index)] > room) {
            rows.emplace_back();
            used = 0;
        }
        rows.back().push_back(index);
        used += widths[static_cast<size_t>(index)];
    }
    Strip strip;
    strip.rows = static_cast<int>(rows.size());
    strip.limit = width;
    strip.tabs.resize(widths.size());
    int currentRow = 0;
    for (int row = 0; row < strip.rows; ++row)
        if (std::count(rows[static_cast<size_t>(row)].begin(), rows[static_cast<size_t>(row)].end(), current)) currentRow = row;
    for (int row = 0; row < strip.rows; ++row) {
        const std::vector<int>& tabs = rows[static_cast<size_t>(row)];
        const int shownAt = (row - currentRow - 1 + 2 * strip.rows) % strip.rows;
        const int top = kRaise + shownAt * kRowHeight;
        int natural = 0;
        for (int index : tabs) natural += widths[static_cast<size_t>(index)];
        const int spare = strip.rows > 1 ? std::max(0, room - natural) : 0;
        int left = kStripInset;
        for (size_t place = 0; place < tabs.size(); ++place) {
            // The spare width shared out, the rounding left to the last tab.
            const int share = spare * static_cast<int>(place + 1) / static_cast<int>(tabs.size()) -
                              spare * static_cast<int>(place) / static_cast<int>(tabs.size());
            const int tabWidth = widths[static_cast<size_t>(tabs[place])] + share;
            strip.tabs[static_cast<size_t>(tabs[place])] = RECT{left, top, left + tabWidth, top + kRowHeight};
            left += tabWidth;
        }
    }
    return strip;
}

Strip Layout(HWND window, const TabControl& control)
{
    const std::vector<int> widths = TabWidths(window, control);
    return IsMultiline(window) ? Rows(widths, ClientWidth(window), control.current)
                               : SingleRow(widths, ClientWidth(window), control.first);
}

int BodyTop(const Strip& strip) { return kRaise + strip.rows * kRowHeight; }

bool IsShown(const Strip& strip, const RECT& tab) { return tab.left >= 0 && tab.left < strip.limit; }

int TabAt(HWND window, const TabControl& control, POINT point)
{
    const Strip strip = Layout(window, control);
    for (int index = 0; index < static_cast<int>(strip.tabs.size()); ++index) {
        RECT rect = strip.tabs[static_cast<size_t>(index)];
        rect.top -= kRaise;
        rect.right = std::min<LONG>(rect.right, strip.limit);
        if (IsShown(strip, strip.tabs[static_cast<size_t>(index)]) && PtInRect(&rect, point)) return index;
    }
    return -1;
}

// Window rectangle to page area (FALSE), or page area to window (TRUE).
void Adjust(const Strip& strip, BOOL larger, RECT& rect)
{
    const int sign = larger ? -1 : 1;
    rect.left += sign * kBodyInset;
    rect.right -= sign * kBodyInset;
    rect.top += sign * (BodyTop(strip) + kBodyInset);
    rect.bottom -= sign * kBodyInset;
}

// The arrows, made when the row first overflows, shown while it does.
void PlaceArrows(HWND window, TabControl& control, const Strip& strip)
{
    if (strip.scrolls && !control.arrows)
        control.arrows = CreateWindowExA(0, UPDOWN_CLASSA, "", WS_CHILD | UDS_HORZ, 0, 0, 0, 0, window,
                                         reinterpret_cast<HMENU>(static_cast<INT_PTR>(kArrowsId)), nullptr, nullptr);
    if (!control.arrows) return;
    if (!strip.scrolls) {
        ShowWindow(control.arrows, SW_HIDE);
        return;
    }
    SendMessageA(control.arrows, UDM_SETRANGE32, 0, strip.lastFirst);
    SendMessageA(control.arrows, UDM_SETPOS32, 0, control.first);
    SetWindowPos(control.arrows, HWND_TOP, strip.limit, 0, kArrowsWidth, kRowHeight, SWP_SHOWWINDOW | SWP_NOACTIVATE);
}

// After any change to the tabs, the size or the first tab shown: the first
// tab kept within its range (moved on to show the current tab when asked),
// the arrows following, the strip drawn again.
void Refresh(HWND window, TabControl& control, bool showCurrent)
{
    Strip strip = Layout(window, control);
    control.first = std::clamp(control.first, 0, strip.lastFirst);
    if (showCurrent && strip.scrolls && control.current >= 0) {
        if (control.current < control.first) control.first = control.current;
        while (control.first < std::min(control.current, strip.lastFirst) &&
               Layout(window, control).tabs[static_cast<size_t>(control.current)].right > strip.limit)
            ++control.first;
    }
    strip = Layout(window, control);
    if (!IsMultiline(window)) PlaceArrows(window, control, strip);
    InvalidateRect(window, nullptr, TRUE);
}

void SelectByUser(HWND window, TabControl& control, int index)
{
    if (index < 0 || index >= static_cast<int>(control.tabs.size()) || index == control.current) return;
    NMHDR header{};
    if (NotifyParent(window, header, TCN_SELCHANGING)) return;
    control.current = index;
    Refresh(window, control, true);
    NotifyParent(window, header, TCN_SELCHANGE);
}

LRESULT Insert(HWND window, TabControl& control, WPARAM where, const TCITEMA* item)
{
    if (!item) return -1;
    Tab tab;
    if ((item->mask & TCIF_TEXT) && item->pszText) tab.text = item->pszText;
    if (item->mask & TCIF_PARAM) tab.data = item->lParam;
    if (item->mask & TCIF_IMAGE) tab.image = item->iImage;
    const size_t at = std::min<size_t>(where, control.tabs.size());
    control.tabs.insert(control.tabs.begin() + static_cast<long>(at), std::move(tab));
    if (control.current < 0)
        control.current = 0;
    else if (control.current >= static_cast<int>(at))
        ++control.current;
    Refresh(window, control, false);
    return static_cast<LRESULT>(at);
}

LRESULT GetItem(const TabControl& control, WPARAM index, TCITEMA* item)
{
    if (!item || index >= control.tabs.size()) return FALSE;
    const Tab& tab = control.tabs[index];
    if ((item->mask & TCIF_TEXT) && item->pszText && item->cchTextMax > 0) {
        const size_t copied = std::min(tab.text.size(), static_cast<size_t>(item->cchTextMax - 1));
        tab.text.copy(item->pszText, copied);
        item->pszText[copied] = '\0';
    }
    if (item->mask & TCIF_PARAM) item->lParam = tab.data;
    if (item->mask & TCIF_IMAGE) item->iImage = tab.image;
    return TRUE;
}

LRESULT SetItem(HWND window, TabControl& control, WPARAM index, const TCITEMA* item)
{
    if (!item || index >= control.tabs.size()) return FALSE;
    Tab& tab = control.tabs[index];
    if (item->mask & TCIF_TEXT) tab.text = item->pszText ? item->pszText : "";
    if (item->mask & TCIF_PARAM) tab.data = item->lParam;
    if (item->mask & TCIF_IMAGE) tab.image = item->iImage;
    Refresh(window, control, false);
    return TRUE;
}

LRESULT Delete(HWND window, TabControl& control, WPARAM index)
{
    if (index >= control.tabs.size()) return FALSE;
    control.tabs.erase(control.tabs.begin() + static_cast<long>(index));
    if (control.current == static_cast<int>(index))
        control.current = -1;
    else if (control.current > static_cast<int>(index))
        --control.current;
    Refresh(window, control, false);
    return TRUE;
}

LRESULT SetCurrent(HWND window, TabControl& control, WPARAM index)
{
    if (index >= control.tabs.size()) return -1;
    const int previous = control.current;
    control.current = static_cast<int>(index);
    Refresh(window, control, true);
    return previous;
}

// A raised edge: light on the left and top, shadow on the right.
void DrawTabEdges(HDC dc, RECT rect)
{
    FillWith(dc, RECT{rect.left, rect.top, rect.left + 1, rect.bottom}, COLOR_BTNHIGHLIGHT);
    FillWith(dc, RECT{rect.left, rect.top, rect.right, rect.top + 1}, COLOR_BTNHIGHLIGHT);
    FillWith(dc, RECT{rect.right - 1, rect.top, rect.right, rect.bottom}, COLOR_BTNSHADOW);
}

void Paint(HWND window, const TabControl& control)
{
    PaintScope paint(window);
    HDC dc = paint.Dc();
    RECT client;
    GetClientRect(window, &client);
    FillWith(dc, client, COLOR_BTNFACE);
    const Strip strip = Layout(window, control);
    const RECT body{0, BodyTop(strip), client.right, client.bottom};
    DrawTabEdges(dc, body);
    FillWith(dc, RECT{body.left, body.bottom - 1, body.right, body.bottom}, COLOR_BTNSHADOW);
    HGDIOBJ old = control.font ? SelectObject(dc, control.font) : nullptr;
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(IsWindowEnabled(window) ? COLOR_BTNTEXT : COLOR_GRAYTEXT));
    for (int index = 0; index < static_cast<int>(control.tabs.size()); ++index) {
        RECT rect = strip.tabs[static_cast<size_t>(index)];
        if (!IsShown(strip, rect)) continue;
        const bool current = index == control.current;
        if (current) {
            rect.top -= kRaise;
            rect.bottom += 1;  // over the body's top edge, joining the two
            FillWith(dc, rect, COLOR_BTNFACE);
        }
        DrawTabEdges(dc, rect);
        const std::string& text = control.tabs[static_cast<size_t>(index)].text;
        DrawTextA(dc, text.c_str(), static_cast<int>(text.size()), &rect, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
        if (current && GetFocus() == window) {
            RECT focus = Inset(rect, 3);
            DrawFocusRect(dc, &focus);
        }
    }
    if (old) SelectObject(dc, old);
}

std::optional<LRESULT> Answer(HWND window, TabControl& control, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case TCM_GETITEMCOUNT: return static_cast<LRESULT>(control.tabs.size());
    case TCM_INSERTITEMA: return Insert(window, control, wParam, reinterpret_cast<const TCITEMA*>(lParam));
    case TCM_GETITEMA: return GetItem(control, wParam, reinterpret_cast<TCITEMA*>(lParam));
    case TCM_SETITEMA: return SetItem(window, control, wParam, reinterpret_cast<const TCITEMA*>(lParam));
    case TCM_DELETEITEM: return Delete(window, control, wParam);
    case TCM_DELETEALLITEMS:
        control.tabs.clear();
        control.current = -1;
        Refresh(window, control, false);
        return TRUE;
    case TCM_GETCURSEL:
    case TCM_GETCURFOCUS: return control.current;
    case TCM_SETCURSEL:
    case TCM_SETCURFOCUS: return SetCurrent(window, control, wParam);
    case TCM_GETITEMRECT: {
        auto* rect = reinterpret_cast<RECT*>(lParam);
        if (!rect || wParam >= control.tabs.size()) return FALSE;
        *rect = Layout(window, control).tabs[wParam];
        return TRUE;
    }
    case TCM_GETROWCOUNT: return Layout(window, control).rows;
    case TCM_HITTEST: {
        auto* info = reinterpret_cast<TCHITTESTINFO*>(lParam);
        if (!info) return -1;
        const int index = TabAt(window, control, info->pt);
        info->flags = index < 0 ? TCHT_NOWHERE : TCHT_ONITEM;
        return index;
    }
    case TCM_ADJUSTRECT:
        if (auto* rect = reinterpret_cast<RECT*>(lParam)) Adjust(Layout(window, control), static_cast<BOOL>(wParam), *rect);
        return 0;
    case WM_HSCROLL:
        if (LOWORD(wParam) == SB_THUMBPOSITION && reinterpret_cast<HWND>(lParam) == control.arrows) {
            control.first = static_cast<short>(HIWORD(wParam));
            Refresh(window, control, false);
        }
        return 0;
    case WM_SIZE:
    case WM_SETFONT:
        if (message == WM_SETFONT) control.font = reinterpret_cast<HFONT>(wParam);
        Refresh(window, control, true);
        return 0;
    case WM_LBUTTONDOWN: {
        const POINT point{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
        const int index = TabAt(window, control, point);
        if (index >= 0) {
            SetFocus(window);
            SelectByUser(window, control, index);
        }
        return 0;
    }
    case WM_KEYDOWN:
        if (wParam == VK_LEFT) SelectByUser(window, control, control.current - 1);
        if (wParam == VK_RIGHT) SelectByUser(window, control, control.current + 1);
        return 0;
    // Characters typed on the strip are its own (and it does nothing with
    // them), so that in a property sheet a plain letter is no mnemonic for a
    // control on the page; Alt and the letter still are.
    case WM_GETDLGCODE: return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_SETFOCUS:
    case WM_KILLFOCUS: InvalidateRect(window, nullptr, FALSE); return 0;
    case WM_PAINT: Paint(window, control); return 0;
    case WM_ERASEBKGND: return 1;
    default: return std::nullopt;
    }
}

const ControlClass<TabControl, Answer> g_tabControlClass{WC_TABCONTROLA};

}  // namespace

}  // namespace platform::user_impl
