#pragma once

#include <windows.h>

// The analog video standards the box offers, as masks of the standard word:
// every NTSC form, and every PAL form.
inline constexpr DWORD kNtsc = 0x807;
inline constexpr DWORD kPal = 0x7F0;
