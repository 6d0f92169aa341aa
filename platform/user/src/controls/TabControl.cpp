// The tab control class: a row of tabs along the top, each as wide as its
// label plus kTabPadding on both sides, kTabHeight high, from x kStripInset;
// below them the body, framed, in which a property sheet places its pages
// (TCM_ADJUSTRECT: the window less kBodyInset on each side and the strip).
// The current tab is drawn raised and joined to the body. The first tab
// inserted becomes current. A click on another tab or the arrow keys ask the
// parent (TCN_SELCHANGING; non-zero keeps the old tab) and then tell it
// (TCN_SELCHANGE); TCM_SETCURSEL changes the tab without a word.

#include <algorithm>
#include <string>
#include <vector>

#include "Control.h"

namespace platform::user_impl {

namespace {

constexpr int kTabHeight = 20;
constexpr int kTabPadding = 8;
constexpr int kStripInset = 2;
constexpr int kBodyInset = 4;
constexpr int kRaise = 2;  // the current tab stands this much higher

struct Tab {
    std::string text;
    LPARAM data = 0;
    int image = -1;
};

struct TabControl : ControlState {
    std::vector<Tab> tabs;
    int current = -1;
};

int LabelWidth(HWND window, const TabControl& control, const std::string& text)
{
    HDC dc = GetDC(window);
    HGDIOBJ old = control.font ? SelectObject(dc, control.font) : nullptr;
    SIZE size{0, 0};
    GetTextExtentPoint32A(dc, text.c_str(), static_cast<int>(text.size()), &size);
    if (old) SelectObject(dc, old);
    ReleaseDC(window, dc);
    return size.cx;
}

RECT TabRect(HWND window, const TabControl& control, int index)
{
    int left = kStripInset;
    for (int i = 0; i < index; ++i) left += LabelWidth(window, control, control.tabs[static_cast<size_t>(i)].text) + 2 * kTabPadding;
    const int width = LabelWidth(window, control, control.tabs[static_cast<size_t>(index)].text) + 2 * kTabPadding;
    return RECT{left, kRaise, left + width, kTabHeight};
}

int TabAt(HWND window, const TabControl& control, POINT point)
{
    for (int index = 0; index < static_cast<int>(control.tabs.size()); ++index) {
        RECT rect = TabRect(window, control, index);
        rect.top = 0;
        if (PtInRect(&rect, point)) return index;
    }
    return -1;
}

RECT BodyRect(HWND window)
{
    RECT client;
    GetClientRect(window, &client);
    return RECT{0, kTabHeight, client.right, client.bottom};
}

// Window rectangle to page area (FALSE), or page area to window (TRUE).
void Adjust(BOOL larger, RECT& rect)
{
    const int sign = larger ? -1 : 1;
    rect.left += sign * kBodyInset;
    rect.right -= sign * kBodyInset;
    rect.top += sign * (kTabHeight + kBodyInset);
    rect.bottom -= sign * kBodyInset;
}

void SelectByUser(HWND window, TabControl& control, int index)
{
    if (index < 0 || index >= static_cast<int>(control.tabs.size()) || index == control.current) return;
    NMHDR header{};
    if (NotifyParent(window, header, TCN_SELCHANGING)) return;
    control.current = index;
    InvalidateRect(window, nullptr, TRUE);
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
    InvalidateRect(window, nullptr, TRUE);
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
    InvalidateRect(window, nullptr, TRUE);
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
    InvalidateRect(window, nullptr, TRUE);
    return TRUE;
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
    const RECT body = BodyRect(window);
    DrawTabEdges(dc, body);
    FillWith(dc, RECT{body.left, body.bottom - 1, body.right, body.bottom}, COLOR_BTNSHADOW);
    HGDIOBJ old = control.font ? SelectObject(dc, control.font) : nullptr;
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(IsWindowEnabled(window) ? COLOR_BTNTEXT : COLOR_GRAYTEXT));
    for (int index = 0; index < static_cast<int>(control.tabs.size()); ++index) {
        RECT rect = TabRect(window, control, index);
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
        InvalidateRect(window, nullptr, TRUE);
        return TRUE;
    case TCM_GETCURSEL:
    case TCM_GETCURFOCUS: return control.current;
    case TCM_SETCURSEL:
    case TCM_SETCURFOCUS: {
        if (wParam >= control.tabs.size()) return -1;
        const int previous = control.current;
        control.current = static_cast<int>(wParam);
        InvalidateRect(window, nullptr, TRUE);
        return previous;
    }
    case TCM_GETITEMRECT: {
        auto* rect = reinterpret_cast<RECT*>(lParam);
        if (!rect || wParam >= control.tabs.size()) return FALSE;
        *rect = TabRect(window, control, static_cast<int>(wParam));
        return TRUE;
    }
    case TCM_HITTEST: {
        auto* info = reinterpret_cast<TCHITTESTINFO*>(lParam);
        if (!info) return -1;
        const int index = TabAt(window, control, info->pt);
        info->flags = index < 0 ? TCHT_NOWHERE : TCHT_ONITEM;
        return index;
    }
    case TCM_ADJUSTRECT:
        if (auto* rect = reinterpret_cast<RECT*>(lParam)) Adjust(static_cast<BOOL>(wParam), *rect);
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
    case WM_GETDLGCODE: return DLGC_WANTARROWS;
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
