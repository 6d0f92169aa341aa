// Painting: window surfaces, invalid areas, WM_PAINT and the DCs that draw
// into a window. Rectangles "on the surface" are in the coordinates of the
// top-level window's surface, whose (0, 0) is that window's top-left corner.
#pragma once

#include "UserState.h"

namespace platform::user_impl {

// SetWindowPos has moved, sized, shown or hidden `window`: what it covered and
// what it now covers is invalidated (unless SWP_NOREDRAW).
void OnWindowPlaced(HWND window, const RECT& oldRect, DWORD oldStyle, UINT flags);

// DefWindowProc's painting: validate on WM_PAINT, fill with the class brush
// on WM_ERASEBKGND, draw the plain frame and caption on WM_NCPAINT.
LRESULT DefaultPaint(HWND window);
LRESULT DefaultEraseBackground(HWND window, HDC dc);
LRESULT DefaultFramePaint(HWND window);

// DefWindowProc's WM_NCACTIVATE: the caption takes the active or the inactive
// colours from now on, and is redrawn so unless `redraw` is false.
LRESULT ShowCaptionActivation(HWND window, bool active, bool redraw);

}  // namespace platform::user_impl
