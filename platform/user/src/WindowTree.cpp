// Parents, owners, siblings and the walk over a window's descendants.

#include <algorithm>

#include "Geometry.h"
#include "MachineWindows.h"
#include "Observer.h"
#include "UserState.h"
#include "platform/user.h"
#include "errhandlingapi.h"
#include "winerror.h"

using namespace platform::user_impl;

HWND GetDesktopWindow() { return State().desktop; }

HWND GetParent(HWND window)
{
    UserState& state = State();
    std::lock_guard lock(state.mutex);
    const Window* found = state.FindCreated(window);
    if (!found) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return nullptr;
    }
    // A child names its parent, a pop-up its owner, an overlapped window nobody.
    if (!state.IsTopLevel(*found)) return found->parent;
    if (found->style & WS_POPUP) return found->owner;
    return nullptr;
}

HWND SetParent(HWND child, HWND newParent)
{
    UserState& state = State();
    HWND previous;
    bool wasTopLevel, isTopLevel;
    std::filesystem::path published;
    {
        std::lock_guard lock(state.mutex);
        Window* found = state.FindCreated(child);
        HWND target = newParent ? newParent : state.desktop;
        Window* container = state.Find(target);
        if (!found || !container) {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return nullptr;
        }
        auto below = state.Subtree(child);
        if (std::find(below.begin(), below.end(), target) != below.end()) {
            SetLastError(ERROR_INVALID_PARAMETER);  // a window cannot go below itself
            return nullptr;
        }
        previous = found->parent;
        wasTopLevel = state.IsTopLevel(*found);
        state.Unlink(*found);
        // The window keeps its coordinates, now in the new parent's client area.
        found->parent = target;
        PlaceInZOrder(state, *found, HWND_TOP);
        isTopLevel = state.IsTopLevel(*found);
        if (wasTopLevel && !isTopLevel) published.swap(found->publishedEntry);
    }
    if (!published.empty()) UnpublishWindow(published);
    if (isTopLevel && !wasTopLevel) PublishLocalWindow(child);
    // A display shows top-level windows only.
    if (wasTopLevel && !isTopLevel) NotifyWindowGone(child);
    if (isTopLevel && !wasTopLevel) NotifyWindowChanged(child);
    return previous;
}

HWND GetWindow(HWND window, UINT relation)
{
    UserState& state = State();
    std::lock_guard lock(state.mutex);
    const Window* found = state.Find(window);
    if (!found) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return nullptr;
    }
    if (relation == GW_CHILD) return found->children.empty() ? nullptr : found->children.front();
    if (relation == GW_OWNER) return state.IsTopLevel(*found) ? found->owner : nullptr;
    const Window* parent = state.Find(found->parent);
    if (!parent) return nullptr;
    const auto& siblings = parent->children;
    auto place = std::find(siblings.begin(), siblings.end(), window);
    switch (relation) {
    case GW_HWNDFIRST: return siblings.front();
    case GW_HWNDLAST: return siblings.back();
    case GW_HWNDNEXT: return place + 1 < siblings.end() ? *(place + 1) : nullptr;
    case GW_HWNDPREV: return place > siblings.begin() ? *(place - 1) : nullptr;
    default: SetLastError(ERROR_INVALID_PARAMETER); return nullptr;
    }
}

namespace {

// Whether `owner` owns the window, directly or through the windows between.
bool OwnedBy(HWND window, HWND owner)
{
    for (HWND above = GetWindow(window, GW_OWNER); above; above = GetWindow(above, GW_OWNER))
        if (above == owner) return true;
    return false;
}

}  // namespace

// The owned pop-up a person would see in front: the highest visible,
// enabled top-level window that the window owns, directly or through the
// pop-ups it owns (a dialog opened from its modal dialog); the window itself
// when it owns none.
HWND GetLastActivePopup(HWND window)
{
    if (!IsWindow(window)) return nullptr;
    for (const platform::user::TopLevelWindow& top : platform::user::TopLevelWindows())
        if (top.visible && IsWindowEnabled(top.window) && OwnedBy(top.window, window)) return top.window;
    return window;
}

BOOL EnumChildWindows(HWND parent, WNDENUMPROC callback, LPARAM lParam)
{
    if (!callback) return FALSE;
    std::vector<HWND> descendants;
    {
        UserState& state = State();
        std::lock_guard lock(state.mutex);
        HWND root = parent ? parent : state.desktop;
        if (!state.Find(root)) {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return FALSE;
        }
        descendants = state.Subtree(root);
        descendants.erase(descendants.begin());
    }
    // Windows destroyed by the callback along the way are skipped.
    for (HWND window : descendants)
        if (IsWindow(window) && !callback(window, lParam)) break;
    return TRUE;
}
