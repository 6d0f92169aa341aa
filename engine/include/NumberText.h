// Numbers at the start of a text, read as the Windows C library's atoi, atol
// and atof read them. The engine's files are read with these rules, so they
// must not vary with the host's C library or locale.
#pragma once

#include <windows.h>

// Leading white space, an optional sign, then decimal digits up to the first
// other character. No digits read as 0; digits beyond 32 bits wrap around.
int LeadingInt(LPCSTR lpsz);
// The longest leading decimal number with its optional fraction and
// exponent, after leading white space; 0 when there is none.
double LeadingDouble(LPCSTR lpsz);
