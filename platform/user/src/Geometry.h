// Window rectangles: the headless screen, the default frame around the client
// area, and the messages that report a new size or place.
#pragma once

#include "UserState.h"

namespace platform::user_impl {

RECT ScreenRect();

// The part of the screen windows are placed in: all of it, as no task bar
// takes any.
RECT WorkArea();

// `rect` moved, not sized, to lie inside the work area; a rectangle larger
// than the work area keeps its top-left corner in it, so its caption shows.
RECT KeptInsideWorkArea(RECT rect);

// `rect` moved so that its centre is the centre of `over`.
RECT CentredOn(RECT rect, const RECT& over);

// The rectangle a window placed at (x, y) with that size gets: positions and
// sizes are clamped to the 16-bit range of window coordinates, as Windows
// clamps them, so that no sum of them overflows.
RECT WindowRectAt(int x, int y, int width, int height);

// DefWindowProc's WM_NCHITTEST: the client area, the caption band of a
// captioned window, any other part of the window as its border, nowhere
// outside it.
LRESULT DefaultHitTest(HWND window, POINT screen);

// The move (edge 0) or size (a WMSZ_ edge) loop that a press on the caption or
// a border starts: the window follows the mouse messages of its thread from
// where the message being handled was posted (GetMessagePos) until the button
// is released, Esc puts it back. See SizeMove.cpp.
void TrackSizeMove(HWND window, UINT edge);

// Where the window's client area starts on the screen. State lock held.
POINT ClientOriginOnScreen(const UserState& state, const Window& window);

// The client rectangle DefWindowProc leaves inside `windowRect` for a frame of
// this style: borders, caption, client edge, scroll bars.
RECT DefaultClientRect(DWORD style, DWORD exStyle, const RECT& windowRect);

// Asks the window for its client area (WM_NCCALCSIZE without a WINDOWPOS), as
// creation does, and keeps it.
void CalculateInitialClient(HWND window);

void SendMoveMessage(HWND window);
void SendSizeMessage(HWND window);

// Puts the window in its siblings' z order after `insertAfter` (HWND_TOP,
// HWND_BOTTOM, HWND_TOPMOST, HWND_NOTOPMOST or a sibling). State lock held.
void PlaceInZOrder(UserState& state, Window& window, HWND insertAfter);

}  // namespace platform::user_impl
