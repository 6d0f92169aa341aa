// The static class: text, icons and bitmaps; with SS_NOTIFY it tells its
// parent of clicks and of being enabled or disabled.

#include <utility>

#include "Control.h"

namespace platform::user_impl {

namespace {

// Shows text, an icon or a bitmap over a background brush, as the SS_ type in the window's style
// decides. Paint looks that type up through KindOf on each call, so the style is not cached.
// Pictures come from the window's name at WM_CREATE or later by STM_ messages, which pass through
// Replace and hand the previous handle back to the sender. Clicks and enabling reach the parent
// only under SS_NOTIFY.
struct Static : ControlState {
    HANDLE icon = nullptr;
    HANDLE image = nullptr;
};

bool Notifies(HWND window) { return (StyleOf(window) & SS_NOTIFY) != 0; }

// What each SS_ type shows beyond its background.
enum class Shows { Nothing, Text, Icon, Bitmap };

struct StaticKind {
    DWORD type;
    Shows shows;
    UINT textFormat;
};

// A type without a row here gets its background only. The format is used for text rows alone.
constexpr StaticKind kKinds[] = {
    {SS_LEFT, Shows::Text, DT_LEFT | DT_WORDBREAK},
    {SS_CENTER, Shows::Text, DT_CENTER | DT_WORDBREAK},
    {SS_RIGHT, Shows::Text, DT_RIGHT | DT_WORDBREAK},
    {SS_ICON, Shows::Icon, 0},
    {SS_SIMPLE, Shows::Text, DT_LEFT | DT_SINGLELINE},
    {SS_LEFTNOWORDWRAP, Shows::Text, DT_LEFT | DT_SINGLELINE},
    {SS_BITMAP, Shows::Bitmap, 0},
};

StaticKind KindOf(HWND window)
{
    // The mask strips flags such as SS_NOTIFY, which would otherwise keep the type from matching.
    const DWORD type = StyleOf(window) & SS_TYPEMASK;
    for (const StaticKind& kind : kKinds)
        if (kind.type == type) return kind;
    return {type, Shows::Nothing, 0};
}

void DrawBitmap(HDC dc, HBITMAP bitmap)
{
    BITMAP info{};
    // Fails for a handle that is no bitmap, and then nothing is drawn.
    if (!GetObjectA(bitmap, sizeof info, &info)) return;
    HDC memory = CreateCompatibleDC(dc);
    HGDIOBJ old = SelectObject(memory, bitmap);
    BitBlt(dc, 0, 0, info.bmWidth, info.bmHeight, memory, 0, 0, SRCCOPY);
    // The bitmap must leave the memory context before that is deleted, since a bitmap can be
    // selected into only one context at a time.
    SelectObject(memory, old);
    DeleteDC(memory);
}

void Paint(HWND window, const Static& state)
{
    PaintScope paint(window);
    RECT client;
    GetClientRect(window, &client);
    FillRect(paint.Dc(), &client, ControlBrush(window, paint.Dc(), WM_CTLCOLORSTATIC));
    const StaticKind kind = KindOf(window);
    switch (kind.shows) {
    case Shows::Nothing: break;
    case Shows::Text:
        // Without SS_NOPREFIX an ampersand underlines the next character instead of showing.
        DrawControlText(window, paint.Dc(), client, kind.textFormat | (StyleOf(window) & SS_NOPREFIX ? DT_NOPREFIX : 0));
        break;
    case Shows::Icon:
        if (state.icon) DrawIcon(paint.Dc(), 0, 0, static_cast<HICON>(state.icon));
        break;
    case Shows::Bitmap:
        if (state.image) DrawBitmap(paint.Dc(), static_cast<HBITMAP>(state.image));
        break;
    }
}

// An icon static whose text names an icon (a dialog item's ordinal, or a
// resource name) shows that icon of the module that made it.
void LoadNamedIcon(HWND window, Static& state, const CREATESTRUCTA& create)
{
    if (KindOf(window).shows != Shows::Icon || !create.lpszName) return;
    // The ordinal test comes first because an ordinal such as 101 is a number in a pointer's
    // place, and reading through it would fault.
    if (!IS_INTRESOURCE(create.lpszName) && !*create.lpszName) return;
    // If loading fails the handle is null, and Paint leaves the icon out.
    state.icon = LoadIconA(create.hInstance, create.lpszName);
}

// A new picture is shown at once.
LRESULT Replace(HWND window, HANDLE& picture, HANDLE with)
{
    InvalidateRect(window, nullptr, TRUE);
    // The old handle goes back to the sender and is not destroyed here, so disposing of it is the
    // sender's concern.
    return reinterpret_cast<LRESULT>(std::exchange(picture, with));
}

std::optional<LRESULT> Answer(HWND window, Static& state, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_CREATE:
        LoadNamedIcon(window, state, *reinterpret_cast<const CREATESTRUCTA*>(lParam));
        return std::nullopt;
    case STM_SETICON: return Replace(window, state.icon, reinterpret_cast<HANDLE>(wParam));
    case STM_GETICON: return reinterpret_cast<LRESULT>(state.icon);
    case STM_SETIMAGE:
        // Icons and cursors share one slot, so setting a cursor replaces the icon and STM_GETICON
        // then returns it.
        return Replace(window, wParam == IMAGE_ICON || wParam == IMAGE_CURSOR ? state.icon : state.image,
                       reinterpret_cast<HANDLE>(lParam));
    case STM_GETIMAGE:
        return wParam == IMAGE_BITMAP ? reinterpret_cast<LRESULT>(state.image) : reinterpret_cast<LRESULT>(state.icon);
    case WM_LBUTTONDOWN:
        if (Notifies(window)) NotifyParent(window, STN_CLICKED);
        return 0;
    case WM_LBUTTONDBLCLK:
        if (Notifies(window)) NotifyParent(window, STN_DBLCLK);
        return 0;
    case WM_ENABLE:
        // A non-zero wParam means the window is being enabled.
        if (Notifies(window)) NotifyParent(window, wParam ? STN_ENABLE : STN_DISABLE);
        return 0;
    case WM_GETDLGCODE: return DLGC_STATIC;
    case WM_PAINT: Paint(window, state); return 0;
    default: return std::nullopt;
    }
}

const ControlClass<Static, Answer> g_staticClass{"Static"};

}  // namespace

}  // namespace platform::user_impl
