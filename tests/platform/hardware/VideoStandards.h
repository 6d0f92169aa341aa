#pragma once

#include <windows.h>

// The PAL B/G bit of the analog video-standard word, as the capture filters
// report it; the stations of these tests broadcast in it.
inline constexpr DWORD kPalG = 0x40;
