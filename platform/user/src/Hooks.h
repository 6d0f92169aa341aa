// The window creation hook, as creation calls it.
#pragma once

#include "winuser.h"

namespace platform::user_impl {

// Runs the calling thread's creation hooks for a window entered in the tables
// whose procedure has not run yet. False when a hook refuses the window.
bool CallCreationHooks(HWND window, CREATESTRUCTA& create);

}  // namespace platform::user_impl
