#include "Observer.h"

#include <mutex>

#include "UserState.h"
#include "platform/user.h"

using namespace platform::user_impl;
using platform::user::TopLevelWindow;
using platform::user::WindowObserver;

namespace {

struct ObserverSlot {
    std::mutex mutex;
    std::shared_ptr<WindowObserver> observer;
};

// Never destroyed: windows may go away while the process exits.
ObserverSlot& Slot()
{
    static ObserverSlot* slot = new ObserverSlot();
    return *slot;
}

std::shared_ptr<WindowObserver> CurrentObserver()
{
    std::lock_guard lock(Slot().mutex);
    return Slot().observer;
}

// A top-level window's rectangle is in the desktop's coordinates, which are the screen's.
TopLevelWindow Snapshot(const UserState& state, const Window& window)
{
    return TopLevelWindow{.window = window.handle,
                          .rect = window.rect,
                          .visible = (window.style & WS_VISIBLE) && !(window.style & WS_MINIMIZE),
                          .minimized = (window.style & WS_VISIBLE) && (window.style & WS_MINIMIZE),
                          .active = state.active == window.handle,
                          .topmost = (window.exStyle & WS_EX_TOPMOST) != 0,
                          .title = window.text,
                          .shape = window.windowRegion};
}

}  // namespace

namespace platform::user_impl {

void NotifyWindowChanged(HWND handle)
{
    auto observer = CurrentObserver();
    if (!observer) return;
    TopLevelWindow snapshot;
    {
        UserState& state = State();
        std::lock_guard lock(state.mutex);
        const Window* window = state.FindCreated(handle);
        if (!window || !state.IsTopLevel(*window)) return;
        snapshot = Snapshot(state, *window);
    }
    observer->WindowChanged(snapshot);
}

void NotifyWindowDrawn(HWND handle)
{
    auto observer = CurrentObserver();
    if (!observer) return;
    HWND top = nullptr;
    {
        UserState& state = State();
        std::lock_guard lock(state.mutex);
        const Window* window = state.FindCreated(handle);
        while (window && !state.IsTopLevel(*window)) window = state.Find(window->parent);
        if (!window) return;
        top = window->handle;
    }
    observer->WindowDrawn(top);
}

void NotifyWindowGone(HWND window)
{
    if (auto observer = CurrentObserver()) observer->WindowGone(window);
}

}  // namespace platform::user_impl

std::shared_ptr<WindowObserver> platform::user::SetWindowObserver(std::shared_ptr<WindowObserver> observer)
{
    std::lock_guard lock(Slot().mutex);
    std::swap(Slot().observer, observer);
    return observer;
}

std::vector<TopLevelWindow> platform::user::TopLevelWindows()
{
    UserState& state = State();
    std::lock_guard lock(state.mutex);
    std::vector<TopLevelWindow> windows;
    for (HWND handle : state.Find(state.desktop)->children)
        if (const Window* window = state.FindCreated(handle)) windows.push_back(Snapshot(state, *window));
    return windows;
}
