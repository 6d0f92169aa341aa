// Which top-level window of the process is active, and how activation moves:
// by the program (SetActiveWindow, ShowWindow), by a click, and away from a
// window that hides, minimises or goes.
#pragma once

#include "windef.h"

namespace platform::user_impl {

// The top-level window `window` belongs to (itself when it is one).
HWND TopLevelOf(HWND window);

// Makes the top-level window of `window` the active one, `how` saying why
// (WA_ACTIVE, WA_CLICKACTIVE); nothing when it is active already. A null
// window leaves no window active.
void Activate(HWND window, WORD how);

// The active window hides, minimises or goes: its enabled owner takes over,
// else the topmost other visible, enabled and not minimised top-level window.
void ActivateAnotherThan(HWND leaving);

// The window a person reaches through a disabled top-level window: the
// enabled, visible window it owns (a modal dialog, or one that dialog owns in
// turn); null when there is none.
HWND EnabledPopupOf(HWND window);

}  // namespace platform::user_impl
