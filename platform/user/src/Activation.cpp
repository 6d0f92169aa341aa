/*
 * Keeps the process's one active window in the shared UserState and tells windows when it changes.
 * Both SetActiveWindow and SetForegroundWindow go through Activate, which records the new window,
 * lets the old one object, then raises and notifies the new one. ActivateAnotherThan chooses a
 * successor for a window that is leaving and passes it to Activate too. The state's mutex is held
 * only to read or write the record, never while a message is sent, because a window procedure may
 * call back into these functions.
 */
#include "Activation.h"

#include <mutex>
#include <vector>

#include "Observer.h"
#include "UserState.h"
#include "errhandlingapi.h"
#include "platform/user.h"
#include "winerror.h"
#include "winuser.h"

using namespace platform::user_impl;

namespace {

HWND CurrentActive()
{
    UserState& state = State();
    std::lock_guard lock(state.mutex);
    // A recorded handle whose window can no longer be found counts as no active window.
    return state.FindCreated(state.active) ? state.active : nullptr;
}

bool CanBeActive(HWND window)
{
    const auto style = static_cast<DWORD>(GetWindowLongA(window, GWL_STYLE));
    return IsWindow(window) && (style & WS_VISIBLE) && !(style & (WS_DISABLED | WS_MINIMIZE));
}

// Looser than CanBeActive: a disabled window may keep activation though it would not be picked to
// receive it.
bool CanStayActive(HWND window)
{
    return IsWindow(window) && IsWindowVisible(window) && !IsIconic(window);
}

// Visible top-level windows that `owner` owns, topmost first.
std::vector<HWND> OwnedBy(HWND owner)
{
    std::vector<HWND> owned;
    for (const platform::user::TopLevelWindow& top : platform::user::TopLevelWindows())
        if (top.visible && GetWindow(top.window, GW_OWNER) == owner) owned.push_back(top.window);
    return owned;
}

bool Owns(HWND owner, HWND window)
{
    // Climbs the whole owner chain, so a dialog's own dialog counts as owned too. A window does
    // not own itself.
    for (HWND at = GetWindow(window, GW_OWNER); at; at = GetWindow(at, GW_OWNER))
        if (at == owner) return true;
    return false;
}

// Whether a shown window other than its own pop-ups lies above `top`
// (windows kept on top aside).
bool CoveredByOthers(HWND top)
{
    // The list runs from the top down, so whatever comes before `top` lies above it and the search
    // can stop there.
    for (const platform::user::TopLevelWindow& other : platform::user::TopLevelWindows()) {
        if (other.window == top) return false;
        if (other.visible && !other.topmost && !Owns(top, other.window)) return true;
    }
    return false;
}

}  // namespace

namespace platform::user_impl {

HWND TopLevelOf(HWND window)
{
    UserState& state = State();
    std::lock_guard lock(state.mutex);
    const Window* at = state.FindCreated(window);
    while (at && !state.IsTopLevel(*at)) at = state.FindCreated(at->parent);
    return at ? at->handle : nullptr;
}

void Activate(HWND window, WORD how)
{
    HWND top = window ? TopLevelOf(window) : nullptr;
    // An unknown window changes nothing, whereas a null one goes on to deactivate the current
    // window.
    if (window && !top) return;
    HWND previous;
    {
        UserState& state = State();
        std::lock_guard lock(state.mutex);
        previous = state.FindCreated(state.active) ? state.active : nullptr;
        if (previous == top) return;
        // Recorded before any message goes out, so handlers already see `top` as active, and one
        // that activates it again returns at the check above.
        state.active = top;
    }
    if (previous) {
        // The window losing activation may answer FALSE to keep it, unless it
        // is hiding, minimising or going, when it cannot.
        if (!SendMessageA(previous, WM_NCACTIVATE, FALSE, reinterpret_cast<LPARAM>(top)) && CanStayActive(previous)) {
            UserState& state = State();
            std::lock_guard lock(state.mutex);
            // Put back only if no handler has moved activation elsewhere in the meantime.
            if (state.active == top) state.active = previous;
            return;
        }
        SendMessageA(previous, WM_ACTIVATE, MAKEWPARAM(WA_INACTIVE, IsIconic(previous) ? 1 : 0),
                     reinterpret_cast<LPARAM>(top));
        NotifyWindowChanged(previous);
    }
    if (!top) return;
    // The window comes to the front (its owned windows stay above it).
    if (CoveredByOthers(top)) SetWindowPos(top, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    SendMessageA(top, WM_NCACTIVATE, TRUE, reinterpret_cast<LPARAM>(previous));
    // A nonzero high word says the window is minimised, and DefWindowProcA then leaves the focus
    // alone.
    SendMessageA(top, WM_ACTIVATE, MAKEWPARAM(how, IsIconic(top) ? 1 : 0), reinterpret_cast<LPARAM>(previous));
    NotifyWindowChanged(top);
}

void ActivateAnotherThan(HWND leaving)
{
    if (CurrentActive() != leaving) return;
    HWND owner = GetWindow(leaving, GW_OWNER);
    // Closing a dialog thus returns to its owner, even if another window lies higher.
    if (owner && CanBeActive(owner)) return Activate(owner, WA_ACTIVE);
    for (const platform::user::TopLevelWindow& top : platform::user::TopLevelWindows())
        if (top.window != leaving && CanBeActive(top.window) && GetWindow(top.window, GW_OWNER) != leaving)
            return Activate(top.window, WA_ACTIVE);
    Activate(nullptr, WA_INACTIVE);
}

HWND EnabledPopupOf(HWND window)
{
    // Searches depth first: if a window owns a disabled dialog that owns an enabled message box,
    // the message box is returned.
    for (HWND owned : OwnedBy(window)) {
        if (IsWindowEnabled(owned)) return owned;
        if (HWND deeper = EnabledPopupOf(owned)) return deeper;
    }
    return nullptr;
}

}  // namespace platform::user_impl

// Returns the window active before the call, so null can also mean there was none.
HWND SetActiveWindow(HWND window)
{
    HWND previous = CurrentActive();
    if (window && !IsWindow(window)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return nullptr;
    }
    Activate(window, WA_ACTIVE);
    return previous;
}

HWND GetActiveWindow() { return CurrentActive(); }

BOOL SetForegroundWindow(HWND window)
{
    if (!IsWindow(window)) return FALSE;
    Activate(window, WA_ACTIVE);
    return TRUE;
}

HWND GetForegroundWindow() { return CurrentActive(); }
