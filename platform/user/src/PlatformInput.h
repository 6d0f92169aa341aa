// Input a display delivers to a top-level window is posted raw and cooked on
// the window's own thread as the thread reads it, as Windows does: the mouse
// is hit-tested there (WM_NCHITTEST, WM_SETCURSOR) and becomes a client or
// non-client message, or a double click; a move of the window by the window
// manager is applied there.
#pragma once

#include "winuser.h"

namespace platform::user_impl {

// Turns a raw input message into what the program reads (WM_NULL when
// nothing is left of it); other messages stay as they are.
void CookPlatformInput(MSG& msg);

// Whether a press completes a double click: the same button on the same
// window and part of it, soon and near enough after the last press of the
// process. A double click starts over.
bool CompletesDoubleClick(UINT kind, HWND window, bool client, DWORD time, POINT at);

}  // namespace platform::user_impl
