// Messages to windows of other processes of the machine. Every process that
// has windows listens on a Unix socket under run/sockets, named by its process
// id. Two processes keep one connection between them, used both ways, and
// each process reads all of its connections on one thread: a request names
// the window, the message and its integer parameters, or the text of a
// WM_SETTEXT, and is handed to the window's own thread, whose answer goes back
// over the same connection. A sender waiting for its answer reads the
// connection itself meanwhile, so that the answer wakes it directly.
#pragma once

#include "windef.h"
#include "winuser.h"

namespace platform::user_impl {

// Starts (or, after a change of machine, restarts) this process's listener.
void EnsureMessageServer();

// The sender keeps serving messages sent to its own thread while it waits, and
// gives up with 0 when the other process does not answer in time.
LRESULT RemoteSend(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
BOOL RemotePost(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
BOOL RemoteIsWindow(HWND window);

}  // namespace platform::user_impl
