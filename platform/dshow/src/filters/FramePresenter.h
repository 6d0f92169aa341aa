// Shows a video renderer's frames in its owner window: each frame is drawn,
// scaled, into the owner's client area at the renderer's window position,
// so that the picture appears wherever the owner's surface is shown.
#pragma once

#include <span>

#include "platform/dshow/MediaType.h"
#include "windef.h"

namespace platform::dshow {

// Draws one frame of `type` (RGB32, RGB24 or YUY2 with a VIDEOINFOHEADER)
// into `owner` at `place` (client coordinates). False, and nothing drawn, for
// another layout, a short payload or a window that is gone.
bool PresentFrame(HWND owner, const RECT& place, const MediaType& type, std::span<const BYTE> payload);

}  // namespace platform::dshow
