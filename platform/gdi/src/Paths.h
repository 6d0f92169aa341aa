// Paths: text drawn while a path is open adds the filled outlines of its
// glyphs to the path instead of drawing.
#pragma once

#include <string_view>

#include "DeviceContext.h"
#include "FontFace.h"

namespace platform::gdi_impl {

// Adds a run of glyphs whose pen starts at the logical point (x, baseline).
void AddRunToPath(DeviceContext& dc, FontFace& face, int x, int baseline, std::u32string_view run);

}  // namespace platform::gdi_impl
