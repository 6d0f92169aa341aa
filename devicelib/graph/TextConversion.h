// Names between the system code page and the wide characters of the
// interfaces, always into bounded, terminated buffers.
#pragma once

#include <string>

#include <windows.h>

// Copies a text of the system code page into `out` (capacity bytes with the
// terminator), cut on a character boundary when it does not fit. A null
// text gives "".
void CopyAnsi(const char* text, char* out, size_t capacity);
// Converts into `out` (capacity bytes with the terminator), cut on a
// character boundary when it does not fit. A null text gives "".
void WideToAnsi(LPCWSTR text, char* out, size_t capacity);
// The same into `out` (capacity wide characters with the terminator).
void AnsiToWide(const char* text, WCHAR* out, size_t capacity);
// Unbounded; null stays empty.
std::u16string AnsiToWide(const char* text);
