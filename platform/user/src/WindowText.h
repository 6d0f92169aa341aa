// The text DefWindowProc keeps for a window (its title), kept current in the
// machine's window table for top-level windows.
#pragma once

#include <string>

#include "windef.h"

namespace platform::user_impl {

void StoreWindowText(HWND window, LPCSTR text);  // null stores an empty text
std::string WindowText(HWND window);

}  // namespace platform::user_impl
