// Tells the display backend's observer what became of top-level windows.
// Every call is made with the state lock released.
#pragma once

#include "windef.h"

namespace platform::user_impl {

// Placed, shown, hidden, retitled or reshaped; nothing for a child window.
void NotifyWindowChanged(HWND window);
// Drawn on: the surface of the window's top-level window has new damage.
void NotifyWindowDrawn(HWND window);
// A top-level window that no longer exists.
void NotifyWindowGone(HWND window);

}  // namespace platform::user_impl
