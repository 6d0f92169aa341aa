// Pop-up menus. TrackPopupMenu shows the menu as a window of its own (the
// system's menu class): text items drawn here, owner-drawn ones measured and
// drawn by the owner through WM_MEASUREITEM and WM_DRAWITEM. Then a command
// is chosen: by the responder a test installed; or, with a person at the
// screen, by the mouse and keyboard (a press beside the menus, Esc on the
// first level or Alt dismiss it); else the menu is dismissed at once.

#include <algorithm>
#include <atomic>
#include <memory>
#include <mutex>
#include <utility>

#include "Geometry.h"
#include "MenuEntries.h"
#include "ThreadQueue.h"
#include "UserState.h"
#include "errhandlingapi.h"
#include "platform/clock.h"
#include "platform/user.h"
#include "winerror.h"

using platform::user::MenuCall;
using platform::user::MenuResponder;
using platform::user_impl::MenuEntries;
using platform::user_impl::MenuEntry;

namespace {

// Each TrackPopupMenu call builds a MenuSession on its own stack, and the session keeps the open
// menus as a list of levels, the deepest last. Open measures a menu's items, places a window for
// them and hangs the level on that window as a property, where the window procedure finds what to
// paint. Run pulls the thread's messages and turns presses, releases and keys into highlights,
// submenus or a chosen command. The responder, the record of calls and the person flag are shared
// by the process, while the running session belongs to one thread.
constexpr const char* kMenuClass = "#32768";
constexpr const char* kLevelProperty = "Orvane.MenuLevel";
constexpr DWORD kMenuStyle = WS_POPUP | WS_BORDER;
// Without activation the owner stays the active window while its menu is up. Open also works out
// the frame's thickness from these two styles, so the window must be created with the same ones.
constexpr DWORD kMenuExStyle = WS_EX_TOOLWINDOW | WS_EX_TOPMOST | WS_EX_NOACTIVATE;
constexpr int kSeparatorHeight = 8;
constexpr int kItemPadding = 6;     // above and below a text item's line
constexpr int kMarkColumn = 20;     // check marks and radio bullets
constexpr int kArrowColumn = 20;    // a pop-up item's arrow, and room after a shortcut
constexpr int kShortcutGap = 16;    // between an item's text and its shortcut
constexpr int kSubmenuOverlap = 3;  // a submenu's left edge over its parent's right one

// The mutex guards the responder and the calls; the flag is atomic and is read and set without it.
struct PopupMenus {
    std::mutex mutex;
    MenuResponder responder;
    std::vector<MenuCall> calls;
    std::atomic<bool> personAtScreen{false};
};

PopupMenus& ThePopupMenus()
{
    // Allocated once and left alive at exit, so code that runs while other statics are destroyed
    // can still use it.
    static PopupMenus* menus = new PopupMenus();
    return *menus;
}

// A command a click can choose: an enabled item that opens no submenu.
bool Pickable(HMENU menu, UINT command)
{
    // Command 0 is refused before the lookup, because 0 means "dismissed" everywhere here.
    // GetMenuState answers -1 for a command the menu does not have, and as that value has all bits
    // set it must be compared before the flags are tested.
    const UINT state = command ? GetMenuState(menu, command, MF_BYCOMMAND) : static_cast<UINT>(-1);
    return state != static_cast<UINT>(-1) && !(state & (MF_GRAYED | MF_DISABLED | MF_SEPARATOR | MF_POPUP));
}

struct ItemPlace {
    MenuEntry entry;
    RECT rect;  // client coordinates of the menu window
};

// One open menu: its window, its items where they lie, the highlighted one.
struct MenuLevel {
    HMENU menu = nullptr;
    HWND window = nullptr;
    std::vector<ItemPlace> items;
    // An index into `items`, -1 while nothing is highlighted.
    int highlighted = -1;
};

bool Chooseable(const MenuEntry& entry) { return !(entry.flags & (MF_GRAYED | MF_DISABLED | MF_SEPARATOR)); }
// An owner-drawn separator is not counted here: its owner measures and draws it, and the arrow
// keys can stop on it. Chooseable still refuses it.
bool Separator(const MenuEntry& entry) { return (entry.flags & MF_SEPARATOR) && !(entry.flags & MF_OWNERDRAW); }

// Splits at the first tab: "Open\tCtrl+O" gives "Open" and "Ctrl+O". Without a tab the shortcut is
// empty.
std::pair<std::string, std::string> TextAndShortcut(const std::string& text)
{
    const size_t tab = text.find('\t');
    if (tab == std::string::npos) return {text, {}};
    return {text.substr(0, tab), text.substr(tab + 1)};
}

SIZE TextSize(HDC dc, const std::string& text)
{
    RECT rect{0, 0, 0, 0};
    // DT_CALCRECT draws nothing; it grows the rectangle from (0, 0), so its right and bottom are
    // the width and height.
    DrawTextA(dc, text.c_str(), -1, &rect, DT_CALCRECT | DT_SINGLELINE);
    return SIZE{rect.right, rect.bottom};
}

// A grayed item is reported as both grayed and disabled, one with MF_DISABLED alone as disabled.
UINT ItemState(const MenuEntry& entry, bool highlighted)
{
    return (highlighted ? ODS_SELECTED : 0u) | ((entry.flags & MF_GRAYED) ? ODS_GRAYED : 0u) |
           ((entry.flags & (MF_GRAYED | MF_DISABLED)) ? ODS_DISABLED : 0u) |
           ((entry.flags & MF_CHECKED) ? ODS_CHECKED : 0u);
}

// Draws over the full item rectangle, background first, since the window procedure erases nothing.
// The columns here must match the widths that Measure adds up.
void DrawTextItem(HDC dc, const ItemPlace& place, bool highlighted)
{
    const MenuEntry& entry = place.entry;
    RECT rect = place.rect;
    FillRect(dc, &rect, GetSysColorBrush(highlighted ? COLOR_HIGHLIGHT : COLOR_MENU));
    if (Separator(entry)) {
        // A line one pixel high in the middle: an item from 40 to 48 gets it from 43 to 44, with 2
        // pixels free at each end.
        RECT line{rect.left + 2, (rect.top + rect.bottom) / 2 - 1, rect.right - 2, (rect.top + rect.bottom) / 2};
        FillRect(dc, &line, GetSysColorBrush(COLOR_GRAYTEXT));
        return;
    }
    SetBkMode(dc, TRANSPARENT);
    // Gray wins over the highlight colour. An item with MF_DISABLED alone looks like an enabled
    // one, though it cannot be chosen.
    SetTextColor(dc, GetSysColor((entry.flags & MF_GRAYED)  ? COLOR_GRAYTEXT
                                 : highlighted              ? COLOR_HIGHLIGHTTEXT
                                                            : COLOR_MENUTEXT));
    RECT mark{rect.left, rect.top, rect.left + kMarkColumn, rect.bottom};
    if (entry.flags & MF_CHECKED)
        DrawTextA(dc, (entry.flags & MFT_RADIOCHECK) ? "\u25CF" : "\u2713", -1, &mark,
                  DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    auto [text, shortcut] = TextAndShortcut(entry.text);
    // Text and shortcut share this rectangle, one from the left and one from the right. With
    // widths of 50 and 30, Measure gives at least 20 + 50 + 20 + 16 + 30 = 136, so 96 remain here
    // and the two stay 16 apart.
    RECT body{rect.left + kMarkColumn, rect.top, rect.right - kArrowColumn, rect.bottom};
    DrawTextA(dc, text.c_str(), -1, &body, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
    DrawTextA(dc, shortcut.c_str(), -1, &body, DT_RIGHT | DT_VCENTER | DT_SINGLELINE);
    if (entry.submenu) {
        RECT arrow{rect.right - kArrowColumn, rect.top, rect.right, rect.bottom};
        DrawTextA(dc, "\u25B8", -1, &arrow, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    }
}

void PaintLevel(HWND window, const MenuLevel& level)
{
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(window, &paint);
    HGDIOBJ oldFont = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
    HWND owner = GetWindow(window, GW_OWNER);
    for (size_t index = 0; index < level.items.size(); ++index) {
        const ItemPlace& place = level.items[index];
        const bool highlighted = static_cast<int>(index) == level.highlighted;
        if (!(place.entry.flags & MF_OWNERDRAW)) {
            DrawTextItem(dc, place, highlighted);
            continue;
        }
        // For a menu item the control id is 0 and the window field carries the menu handle.
        // ODA_DRAWENTIRE asks for the whole item, as a change of highlight repaints the window
        // rather than one item.
        DRAWITEMSTRUCT item{ODT_MENU,
                            0,
                            static_cast<UINT>(place.entry.id),
                            ODA_DRAWENTIRE,
                            ItemState(place.entry, highlighted),
                            reinterpret_cast<HWND>(level.menu),
                            dc,
                            place.rect,
                            place.entry.data};
        SendMessageA(owner, WM_DRAWITEM, 0, reinterpret_cast<LPARAM>(&item));
    }
    // The DC gets its own font back before EndPaint gives it up.
    SelectObject(dc, oldFont);
    EndPaint(window, &paint);
}

LRESULT CALLBACK MenuWindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Null until Open has set the property, so messages sent during CreateWindowExA find no level
    // and take the default path.
    auto* level = static_cast<MenuLevel*>(GetPropA(window, kLevelProperty));
    switch (message) {
    case WM_PAINT:
        if (!level) break;
        PaintLevel(window, *level);
        return 0;
    case WM_ERASEBKGND: return TRUE;  // every item paints its whole rectangle
    default: break;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

// The constructor of this global registers the class during static initialisation, so opening a
// menu needs no check for it.
const struct MenuClassRegistrar {
    MenuClassRegistrar()
    {
        WNDCLASSEXA windowClass{};
        windowClass.cbSize = sizeof windowClass;
        windowClass.style = CS_SAVEBITS | CS_DBLCLKS;
        windowClass.lpfnWndProc = MenuWindowProcedure;
        // A class brush may be a system colour's index plus one, which keeps index 0 apart from
        // "no brush".
        windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_MENU + 1);
        windowClass.lpszClassName = kMenuClass;
        platform::user::RegisterSystemClass(windowClass);
    }
} g_menuClass;

// The menus open for one TrackPopupMenu, first level first.
class MenuSession {
public:
    MenuSession(HWND owner, UINT flags) : m_owner(owner), m_flags(flags) {}
    // Destroys the windows still open, however tracking ended.
    ~MenuSession() { CloseFrom(0); }

    void Open(HMENU menu, POINT at, bool alignToFlags);
    HWND WindowOf(HMENU menu) const;
    UINT Run();  // the chosen command, 0 when dismissed

private:
    // Needs at least one open level.
    MenuLevel& Top() { return *m_levels.back(); }
    void Measure(MenuLevel& level, SIZE& size) const;
    void CloseFrom(size_t depth);
    void Highlight(size_t depth, int index);
    // Where the screen point lies: the level and item, or the level with -1, or nothing.
    std::optional<std::pair<size_t, int>> At(POINT screen) const;
    void OpenSubmenuOf(size_t depth);
    // Press, Release and Key answer alike: no value means tracking goes on, a value ends it, and 0
    // is a dismissal.
    std::optional<UINT> Press(POINT screen);
    std::optional<UINT> Release(POINT screen);
    std::optional<UINT> Key(WPARAM key);
    void Step(int direction);

    HWND m_owner;
    UINT m_flags;
    // The index is the depth. Each level has an allocation of its own, so the pointer held by its
    // window and references to it stay valid when the vector grows.
    std::vector<std::unique_ptr<MenuLevel>> m_levels;
};

// Stacks the items from the top down, keeping the widest width, and hands back the client size.
// The right edges are set in a second pass, once that width is known.
void MenuSession::Measure(MenuLevel& level, SIZE& size) const
{
    HDC dc = GetDC(nullptr);
    // The font PaintLevel draws with; with another one the measured widths would not fit the text.
    HGDIOBJ oldFont = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
    TEXTMETRICA metrics{};
    GetTextMetricsA(dc, &metrics);
    int top = 0;
    LONG width = 0;
    for (const MenuEntry& entry : MenuEntries(level.menu)) {
        SIZE item{0, metrics.tmHeight + kItemPadding};
        if (entry.flags & MF_OWNERDRAW) {
            // The owner fills in the size, which is taken as it stands: no padding or columns are
            // added. An owner that does not answer leaves an item 0 wide and 0 high.
            MEASUREITEMSTRUCT measure{ODT_MENU, 0, static_cast<UINT>(entry.id), 0, 0, entry.data};
            SendMessageA(m_owner, WM_MEASUREITEM, 0, reinterpret_cast<LPARAM>(&measure));
            item = SIZE{static_cast<LONG>(measure.itemWidth), static_cast<LONG>(measure.itemHeight)};
        } else if (Separator(entry)) {
            item.cy = kSeparatorHeight;
        } else {
            auto [text, shortcut] = TextAndShortcut(entry.text);
            item.cx = kMarkColumn + TextSize(dc, text).cx + kArrowColumn +
                      (shortcut.empty() ? 0 : kShortcutGap + TextSize(dc, shortcut).cx);
        }
        width = std::max(width, item.cx);
        level.items.push_back(ItemPlace{entry, RECT{0, top, 0, top + item.cy}});
        top += item.cy;
    }
    // Items span the full width, so a click to the right of a short text still hits its item.
    for (ItemPlace& place : level.items) place.rect.right = width;
    SelectObject(dc, oldFont);
    ReleaseDC(nullptr, dc);
    size = SIZE{width, top};
}

// Adds `menu` as the new deepest level, so deeper levels must be closed first. `at` is the
// window's top-left corner, unless `alignToFlags` lets the TPM_ flags make it another corner, an
// edge or the centre.
void MenuSession::Open(HMENU menu, POINT at, bool alignToFlags)
{
    auto level = std::make_unique<MenuLevel>();
    level->menu = menu;
    SIZE client{};
    Measure(*level, client);
    const RECT probe{0, 0, 1000, 1000};
    const RECT inside = platform::user_impl::DefaultClientRect(kMenuStyle, kMenuExStyle, probe);
    // The frame is what a 1000 by 1000 window loses to it: if 998 remain inside, a client width of
    // 136 needs a window of 138.
    const LONG width = client.cx + (probe.right - probe.left) - (inside.right - inside.left);
    const LONG height = client.cy + (probe.bottom - probe.top) - (inside.bottom - inside.top);
    if (alignToFlags) {
        if (m_flags & TPM_RIGHTALIGN)
            at.x -= width;
        else if (m_flags & TPM_CENTERALIGN)
            at.x -= width / 2;
        if (m_flags & TPM_BOTTOMALIGN)
            at.y -= height;
        else if (m_flags & TPM_VCENTERALIGN)
            at.y -= height / 2;
    }
    // The menu stays on the screen.
    const LONG screenWidth = GetSystemMetrics(SM_CXSCREEN), screenHeight = GetSystemMetrics(SM_CYSCREEN);
    // On a screen 1024 wide, a menu 200 wide asked for at 900 moves to 824. The outer max comes
    // last, so a menu larger than the screen starts at 0 and shows its first items.
    at.x = std::max<LONG>(0, std::min<LONG>(at.x, screenWidth - width));
    at.y = std::max<LONG>(0, std::min<LONG>(at.y, screenHeight - height));
    level->window = CreateWindowExA(kMenuExStyle, kMenuClass, "", kMenuStyle, at.x, at.y, width, height, m_owner,
                                    nullptr, nullptr, nullptr);
    // The level is dropped. A first level that fails leaves the session empty, and Run returns 0
    // at once; when a submenu fails, its parents stay open.
    if (!level->window) return;
    // Must come before the window is shown, as painting needs the level.
    SetPropA(level->window, kLevelProperty, level.get());
    ShowWindow(level->window, SW_SHOWNOACTIVATE);
    UpdateWindow(level->window);
    m_levels.push_back(std::move(level));
}

HWND MenuSession::WindowOf(HMENU menu) const
{
    for (const auto& level : m_levels)
        if (level->menu == menu) return level->window;
    return nullptr;
}

// Keeps the first `depth` levels: with three open, CloseFrom(1) leaves the first. The deepest goes
// first, and each window is destroyed before its level is freed, because the window holds a bare
// pointer to it.
void MenuSession::CloseFrom(size_t depth)
{
    while (m_levels.size() > depth) {
        DestroyWindow(m_levels.back()->window);
        m_levels.pop_back();
    }
}

void MenuSession::Highlight(size_t depth, int index)
{
    MenuLevel& level = *m_levels[depth];
    // Mouse moves within one item end here, without a repaint.
    if (level.highlighted == index) return;
    level.highlighted = index;
    InvalidateRect(level.window, nullptr, FALSE);
    // Paints now rather than when the loop finds its queue empty and WM_PAINT comes up.
    UpdateWindow(level.window);
}

std::optional<std::pair<size_t, int>> MenuSession::At(POINT screen) const
{
    // Deepest level first: a submenu lies over its parent's edge, and a point in the overlap
    // belongs to the submenu.
    for (size_t depth = m_levels.size(); depth-- > 0;) {
        const MenuLevel& level = *m_levels[depth];
        RECT window{};
        GetWindowRect(level.window, &window);
        if (!PtInRect(&window, screen)) continue;
        POINT client = screen;
        ScreenToClient(level.window, &client);
        for (size_t index = 0; index < level.items.size(); ++index)
            if (PtInRect(&level.items[index].rect, client)) return std::pair{depth, static_cast<int>(index)};
        // On the border or another spot without an item. The caller must tell this from a point
        // beside the menus, which dismisses them on a press.
        return std::pair{depth, -1};
    }
    return std::nullopt;
}

void MenuSession::OpenSubmenuOf(size_t depth)
{
    // Deeper levels close even when the highlighted item opens nothing, so a press on a plain item
    // of a parent menu folds its submenus away.
    CloseFrom(depth + 1);
    MenuLevel& level = *m_levels[depth];
    if (level.highlighted < 0) return;
    const ItemPlace& place = level.items[level.highlighted];
    if (!place.entry.submenu || !Chooseable(place.entry)) return;
    // Sent before Open reads the entries, so what the owner adds, checks or grays in its handler
    // is already measured and shown.
    SendMessageA(m_owner, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(place.entry.submenu),
                 MAKELPARAM(level.highlighted, FALSE));
    POINT corner{place.rect.right, place.rect.top};
    ClientToScreen(level.window, &corner);
    RECT window{};
    GetWindowRect(level.window, &window);
    // The left edge comes from the window, frame included, and the top from the item: a parent
    // ending at 300 puts the submenu at 297. Open may still move it to stay on the screen.
    Open(place.entry.submenu, POINT{window.right - kSubmenuOverlap, corner.y}, false);
}

// A press highlights and opens submenus but chooses nothing; a command is chosen on the release.
std::optional<UINT> MenuSession::Press(POINT screen)
{
    auto at = At(screen);
    if (!at) return 0u;  // beside the menus: dismissed
    if (at->second < 0) return std::nullopt;
    Highlight(at->first, at->second);
    OpenSubmenuOf(at->first);
    return std::nullopt;
}

std::optional<UINT> MenuSession::Release(POINT screen)
{
    auto at = At(screen);
    // A release beside the menus does not dismiss them, or letting go of the button that brought
    // the menu up could close it at once.
    if (!at || at->second < 0) return std::nullopt;
    const MenuEntry& entry = m_levels[at->first]->items[at->second].entry;
    if (entry.submenu || !Chooseable(entry)) return std::nullopt;
    return static_cast<UINT>(entry.id);
}

// Up and down move within the deepest level, over separators, round the ends.
void MenuSession::Step(int direction)
{
    const size_t depth = m_levels.size() - 1;
    const MenuLevel& level = Top();
    const int count = static_cast<int>(level.items.size());
    int index = level.highlighted;
    for (int tried = 0; tried < count; ++tried) {
        // With no highlight, down starts at the first item and up at the last. Adding `count`
        // keeps the sum from going negative: among 5 items, up from 0 gives (0 - 1 + 5) % 5 = 4.
        // Disabled items are stops too; `tried` ends the search in a menu of nothing but
        // separators.
        index = index < 0 ? (direction > 0 ? 0 : count - 1) : (index + direction + count) % count;
        if (!Separator(level.items[index].entry)) {
            Highlight(depth, index);
            return;
        }
    }
}

std::optional<UINT> MenuSession::Key(WPARAM key)
{
    // Keys act on the deepest level. There must be one, which Run's loop condition ensures.
    const size_t depth = m_levels.size() - 1;
    switch (key) {
    case VK_DOWN: Step(1); break;
    case VK_UP: Step(-1); break;
    case VK_RIGHT: OpenSubmenuOf(depth); break;
    case VK_LEFT:
        // Left closes the submenu it is in, and does nothing on the first level.
        if (depth > 0) CloseFrom(depth);
        break;
    case VK_ESCAPE:
        if (depth == 0) return 0u;
        CloseFrom(depth);
        break;
    case VK_MENU:
    case VK_F10: return 0u;
    case VK_RETURN: {
        const MenuLevel& level = Top();
        if (level.highlighted < 0) break;
        const MenuEntry& entry = level.items[level.highlighted].entry;
        if (entry.submenu)
            OpenSubmenuOf(depth);
        else if (Chooseable(entry))
            return static_cast<UINT>(entry.id);
        break;
    }
    default: break;
    }
    return std::nullopt;
}

UINT MenuSession::Run()
{
    auto queue = platform::user_impl::CurrentQueue();
    while (!m_levels.empty()) {
        MSG msg;
        // Takes messages for any window of the thread; those the menu has no use for are
        // dispatched below, so other windows keep painting and working.
        if (!PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            // Nobody moves the mouse on the virtual clock: the menu goes.
            if (platform::CurrentClockKind() == platform::ClockKind::Virtual || !queue) return 0;
            queue->WaitForInput();
            continue;
        }
        std::optional<UINT> chosen;
        switch (msg.message) {
        case WM_MOUSEMOVE:
        case WM_NCMOUSEMOVE:
            // Uses the message's screen point, as lParam may be relative to another window. Off
            // the items the last highlight stays, and moving over an item opens no submenu.
            if (auto at = At(msg.pt); at && at->second >= 0) Highlight(at->first, at->second);
            break;
        case WM_LBUTTONDOWN:
        case WM_RBUTTONDOWN:
        case WM_NCLBUTTONDOWN:
        case WM_NCRBUTTONDOWN: chosen = Press(msg.pt); break;
        case WM_LBUTTONUP:
        case WM_RBUTTONUP: chosen = Release(msg.pt); break;
        case WM_KEYDOWN:
        case WM_SYSKEYDOWN: chosen = Key(msg.wParam); break;
        case WM_KEYUP:
        case WM_SYSKEYUP:
        case WM_CHAR:
        case WM_SYSCHAR:
        case WM_LBUTTONDBLCLK:
        case WM_RBUTTONDBLCLK: break;  // the menu has the keyboard and the mouse while it is up
        case WM_QUIT:
            // The peek has removed WM_QUIT, so it is posted again with its exit code; otherwise
            // the outer loop would never end.
            PostQuitMessage(static_cast<int>(msg.wParam));  // left for the loop outside
            return 0;
        default: DispatchMessageA(&msg); break;
        }
        // Tests for a value, not for a command: 0 ends the loop too.
        if (chosen) return *chosen;
    }
    return 0;
}

// The menus on the way to `command`, which a person opens to reach it.
bool PathTo(HMENU menu, UINT command, std::vector<std::pair<HMENU, int>>& path)
{
    // Searches depth first. `path` receives each submenu with its index in its parent, outermost
    // first; a command on the first level leaves it empty. An item that opens a submenu is never
    // the match, even with the same id.
    const auto entries = MenuEntries(menu);
    for (size_t index = 0; index < entries.size(); ++index) {
        const MenuEntry& entry = entries[index];
        if (!entry.submenu && entry.id == command) return true;
        if (!entry.submenu) continue;
        path.emplace_back(entry.submenu, static_cast<int>(index));
        if (PathTo(entry.submenu, command, path)) return true;
        // This branch does not hold the command, so it must not stay on the path.
        path.pop_back();
    }
    return false;
}

// The responder's choice, with the submenus on its way opened as a person would open them.
UINT AskResponder(const MenuResponder& responder, HMENU menu, HWND owner)
{
    // The menu window is already open here, so the responder can find it through MenuWindowOf.
    UINT picked = responder(menu);
    std::vector<std::pair<HMENU, int>> path;
    if (picked && PathTo(menu, picked, path))
        for (auto [submenu, index] : path)
            SendMessageA(owner, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(submenu), MAKELPARAM(index, FALSE));
    // Checked after the owner's WM_INITMENUPOPUP handlers, which may just have enabled or grayed
    // the item. A command that cannot be picked counts as a dismissal.
    return Pickable(menu, picked) ? picked : 0;
}

// Points at the session on TrackPopupMenu's stack while it runs and owns nothing. Being per
// thread, it lets two threads each track a menu.
thread_local MenuSession* t_session = nullptr;

}  // namespace

void platform::user::SetMenuResponder(MenuResponder responder)
{
    // A call already tracking keeps the responder it copied at its start; a new one counts from
    // the next call.
    std::lock_guard lock(ThePopupMenus().mutex);
    ThePopupMenus().responder = std::move(responder);
}

std::vector<MenuCall> platform::user::MenuCalls()
{
    std::lock_guard lock(ThePopupMenus().mutex);
    return ThePopupMenus().calls;
}

void platform::user::ClearMenuCalls()
{
    std::lock_guard lock(ThePopupMenus().mutex);
    ThePopupMenus().calls.clear();
}

void platform::user::SetPersonAtScreen(bool present) { ThePopupMenus().personAtScreen = present; }
bool platform::user::PersonAtScreen() { return ThePopupMenus().personAtScreen; }

// Null when this thread tracks no menu, or when `menu` is not among its open levels.
HWND platform::user::MenuWindowOf(HMENU menu) { return t_session ? t_session->WindowOf(menu) : nullptr; }

BOOL TrackPopupMenu(HMENU menu, UINT flags, int x, int y, int, HWND owner, const RECT*)
{
    if (!IsMenu(menu) || !IsWindow(owner)) {
        // When both handles are bad, the menu's error is the one reported.
        SetLastError(IsMenu(menu) ? ERROR_INVALID_WINDOW_HANDLE : ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (t_session) {
        SetLastError(ERROR_POPUP_ALREADY_ACTIVE);
        return FALSE;
    }
    MenuResponder responder;
    {
        std::lock_guard lock(ThePopupMenus().mutex);
        // Copied so that it is called without the lock: a responder that calls SetMenuResponder or
        // MenuCalls would otherwise block on a mutex its own thread holds.
        responder = ThePopupMenus().responder;
    }
    SendMessageA(owner, WM_ENTERMENULOOP, TRUE, 0);
    SendMessageA(owner, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(menu), 0);
    UINT picked = 0;
    {
        // This scope makes the menu windows close before the owner hears WM_EXITMENULOOP and
        // before the command is posted.
        MenuSession session(owner, flags);
        // Set before Open, so a second TrackPopupMenu made from the owner's handlers during it is
        // refused.
        t_session = &session;
        session.Open(menu, POINT{x, y}, true);
        // A responder takes precedence over a person. With neither, `picked` stays 0 and the menu
        // closes right after it was shown.
        if (responder)
            picked = AskResponder(responder, menu, owner);
        else if (ThePopupMenus().personAtScreen)
            picked = session.Run();
        t_session = nullptr;
    }
    SendMessageA(owner, WM_EXITMENULOOP, TRUE, 0);
    {
        std::lock_guard lock(ThePopupMenus().mutex);
        // Dismissed menus are recorded as well, with 0 as the command. The point is the one asked
        // for, not where the window ended up.
        ThePopupMenus().calls.push_back(MenuCall{menu, POINT{x, y}, owner, picked});
    }
    // The result is then the command itself, and 0 can mean a dismissal as well as a failure. No
    // WM_COMMAND follows.
    if (flags & TPM_RETURNCMD) return static_cast<BOOL>(picked);
    // Posted rather than sent, so the owner handles the command after this call has returned. The
    // high word 0 marks it as coming from a menu.
    if (picked && !(flags & TPM_NONOTIFY)) PostMessageA(owner, WM_COMMAND, MAKEWPARAM(picked, 0), 0);
    return TRUE;
}
