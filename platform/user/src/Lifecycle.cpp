// Creation and destruction of windows, with the messages Windows sends on the
// way and in its order.

#include <algorithm>

#include "Caret.h"
#include "Geometry.h"
#include "Hooks.h"
#include "MachineWindows.h"
#include "Observer.h"
#include "RemoteMessages.h"
#include "ThreadQueue.h"
#include "UserState.h"
#include "WindowClasses.h"
#include "errhandlingapi.h"
#include "winerror.h"

using namespace platform::user_impl;

namespace {

// Where an overlapped window created with CW_USEDEFAULT goes.
constexpr int kDefaultX = 32;
constexpr int kDefaultY = 32;
constexpr int kDefaultWidth = 640;
constexpr int kDefaultHeight = 480;

HWND TopLevelAncestor(const UserState& state, HWND window)
{
    const Window* found = state.Find(window);
    while (found && found->parent && !state.IsTopLevel(*found)) found = state.Find(found->parent);
    return found ? found->handle : nullptr;
}

struct NewWindow {
    HWND handle = nullptr;
    HWND parent = nullptr;  // as given, for WM_PARENTNOTIFY
    bool notifyParent = false;
    LONG_PTR id = 0;
};

// Enters the window in the tables; its procedure has not run yet.
NewWindow AddWindow(DWORD exStyle, LPCSTR className, DWORD style, int x, int y, int width, int height, HWND parent,
                    HMENU menu, HINSTANCE instance)
{
    UserState& state = State();
    auto queue = CurrentQueue();
    std::lock_guard lock(state.mutex);
    auto windowClass = FindClass(state, className);
    if (!windowClass) {
        SetLastError(ERROR_CANNOT_FIND_WND_CLASS);
        return {};
    }
    HWND container = state.desktop;
    HWND owner = nullptr;
    if (IsChildStyle(style)) {
        if (!parent) {
            SetLastError(ERROR_TLW_WITH_WSCHILD);
            return {};
        }
        if (!state.Find(parent)) {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return {};
        }
        container = parent;
    } else if (parent && parent != state.desktop) {
        // A top-level window given a parent is owned by that window's top-level window.
        if (!state.Find(parent)) {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return {};
        }
        owner = TopLevelAncestor(state, parent);
    }

    bool overlapped = !(style & (WS_CHILD | WS_POPUP));
    if (overlapped) style |= WS_CLIPSIBLINGS | WS_CAPTION;  // an overlapped window always has a caption
    if (x == CW_USEDEFAULT) {
        x = overlapped ? kDefaultX : 0;
        y = overlapped ? kDefaultY : 0;
    }
    if (width == CW_USEDEFAULT) {
        width = overlapped ? kDefaultWidth : 0;
        height = overlapped ? kDefaultHeight : 0;
    }

    auto window = std::make_shared<Window>();
    window->handle = state.NewHandle();
    window->windowClass = windowClass;
    window->threadId = queue->ThreadId();
    window->queue = queue;
    // Visibility and placement come at the end of creation, through ShowWindow.
    window->style = style & ~(WS_VISIBLE | WS_MINIMIZE | WS_MAXIMIZE);
    window->exStyle = exStyle;
    window->id = IsChildStyle(style) ? reinterpret_cast<LONG_PTR>(menu) : 0;
    window->menu = IsChildStyle(style) ? nullptr : menu;
    window->instance = instance;
    window->parent = container;
    window->owner = owner;
    window->rect = WindowRectAt(x, y, width, height);
    window->client = window->normalRect = window->rect;
    window->extra.assign(static_cast<size_t>(windowClass->windowExtra), 0);
    window->procedure = windowClass->procedure;
    state.windows.emplace(window->handle, window);
    if (state.IsTopLevel(*window))
        PlaceInZOrder(state, *window, HWND_TOP);
    else
        state.Find(container)->children.push_back(window->handle);  // children keep their creation order
    return NewWindow{window->handle, parent, IsChildStyle(style) && !(exStyle & WS_EX_NOPARENTNOTIFY), window->id};
}

void MarkAlive(HWND window)
{
    UserState& state = State();
    std::lock_guard lock(state.mutex);
    if (Window* found = state.FindCreated(window)) found->life = Life::Alive;
}

// WM_DESTROY goes to the window first, then to its children, which all still
// exist while their parent handles it.
void SendDestroyMessages(HWND window)
{
    UserState& state = State();
    {
        std::lock_guard lock(state.mutex);
        Window* found = state.FindCreated(window);
        if (!found) return;
        found->life = Life::Destroying;
    }
    SendMessageA(window, WM_DESTROY, 0, 0);
    std::vector<HWND> children;
    {
        std::lock_guard lock(state.mutex);
        if (Window* found = state.FindCreated(window)) children = found->children;
    }
    for (HWND child : children) SendDestroyMessages(child);
}

// WM_NCDESTROY goes to the children first; then the window is gone.
void FreeWindow(HWND window)
{
    UserState& state = State();
    std::vector<HWND> children;
    {
        std::lock_guard lock(state.mutex);
        Window* found = state.FindCreated(window);
        if (!found) return;
        children = found->children;
    }
    for (HWND child : children) FreeWindow(child);
    SendMessageA(window, WM_NCDESTROY, 0, 0);
    ForgetCaretOf(window);

    std::filesystem::path published;
    bool topLevel;
    HMENU menus[2] = {};  // the window's menu bar and its system menu go with it
    {
        std::lock_guard lock(state.mutex);
        auto entry = state.windows.find(window);
        if (entry == state.windows.end()) return;
        std::shared_ptr<Window> gone = entry->second;
        topLevel = state.IsTopLevel(*gone);
        state.Unlink(*gone);
        state.windows.erase(entry);
        gone->queue->ForgetWindow(window);
        if (gone->queue->focus == window) gone->queue->focus = nullptr;
        for (auto& [handle, other] : state.windows)
            if (other->owner == window) other->owner = nullptr;
        published = gone->publishedEntry;
        menus[0] = gone->menu;
        menus[1] = gone->systemMenu;
    }
    for (HMENU menu : menus)
        if (menu) DestroyMenu(menu);
    if (!published.empty()) UnpublishWindow(published);
    if (topLevel) NotifyWindowGone(window);
}

}  // namespace

HWND CreateWindowExA(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y, int width,
                     int height, HWND parent, HMENU menu, HINSTANCE instance, LPVOID param)
{
    NewWindow created = AddWindow(exStyle, className, style, x, y, width, height, parent, menu, instance);
    HWND window = created.handle;
    if (!window) return nullptr;
    EnsureMessageServer();

    RECT rect;
    DWORD actualStyle;
    {
        UserState& state = State();
        std::lock_guard lock(state.mutex);
        Window* found = state.FindCreated(window);
        rect = found->rect;
        actualStyle = found->style | (style & (WS_VISIBLE | WS_MINIMIZE | WS_MAXIMIZE));
    }
    CREATESTRUCTA create{param,
                         instance,
                         menu,
                         parent,
                         static_cast<int>(rect.bottom - rect.top),
                         static_cast<int>(rect.right - rect.left),
                         static_cast<int>(rect.top),
                         static_cast<int>(rect.left),
                         static_cast<LONG>(actualStyle),
                         windowName,
                         className,
                         exStyle};
    if (!CallCreationHooks(window, create) || !SendMessageA(window, WM_NCCREATE, 0, reinterpret_cast<LPARAM>(&create))) {
        // Refused before WM_CREATE: the window only hears of its end.
        FreeWindow(window);
        return nullptr;
    }
    CalculateInitialClient(window);
    if (SendMessageA(window, WM_CREATE, 0, reinterpret_cast<LPARAM>(&create)) == -1) {
        DestroyWindow(window);
        return nullptr;
    }
    if (!IsWindow(window)) return nullptr;
    MarkAlive(window);
    SendSizeMessage(window);
    SendMoveMessage(window);
    if (created.notifyParent)
        SendMessageA(created.parent, WM_PARENTNOTIFY, MAKEWPARAM(WM_CREATE, created.id),
                     reinterpret_cast<LPARAM>(window));
    if (style & WS_VISIBLE)
        ShowWindow(window, (style & WS_MAXIMIZE)   ? SW_SHOWMAXIMIZED
                           : (style & WS_MINIMIZE) ? SW_SHOWMINIMIZED
                                                   : SW_SHOW);
    PublishLocalWindow(window);
    NotifyWindowChanged(window);
    return IsWindow(window) ? window : nullptr;
}

BOOL DestroyWindow(HWND window)
{
    UserState& state = State();
    std::vector<HWND> owned;
    HWND parent;
    LONG_PTR id;
    bool notifyParent, visible;
    {
        std::lock_guard lock(state.mutex);
        Window* found = state.Find(window);
        if (!found || IsForeignHandle(window)) {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return FALSE;
        }
        if (window == state.desktop || found->threadId != CurrentThreadId()) {
            SetLastError(ERROR_ACCESS_DENIED);
            return FALSE;
        }
        if (found->life == Life::Destroying) return TRUE;
        found->life = Life::Destroying;
        for (auto& [handle, other] : state.windows)
            if (other->owner == window && other->threadId == found->threadId) owned.push_back(handle);
        parent = found->parent;
        id = found->id;
        notifyParent = !state.IsTopLevel(*found) && !(found->exStyle & WS_EX_NOPARENTNOTIFY);
        visible = (found->style & WS_VISIBLE) != 0;
    }
    // Owned windows go before their owner.
    for (HWND other : owned) DestroyWindow(other);
    if (visible)
        SetWindowPos(window, nullptr, 0, 0, 0, 0,
                     SWP_HIDEWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    if (notifyParent)
        SendMessageA(parent, WM_PARENTNOTIFY, MAKEWPARAM(WM_DESTROY, id), reinterpret_cast<LPARAM>(window));
    SendDestroyMessages(window);
    FreeWindow(window);
    return TRUE;
}
