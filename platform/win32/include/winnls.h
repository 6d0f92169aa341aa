// Code-page conversion. The "ANSI" code page is UTF-8; wide text is UTF-16.
#pragma once

#include "windef.h"

#define CP_ACP 0
#define CP_OEMCP 1
#define CP_THREAD_ACP 3
#define CP_UTF8 65001

#define MB_PRECOMPOSED 0x00000001
#define MB_ERR_INVALID_CHARS 0x00000008
#define WC_NO_BEST_FIT_CHARS 0x00000400

// As on Windows: a source length of -1 converts through the terminator and
// counts it; a destination size of 0 returns the size needed; a destination
// too small returns 0 with ERROR_INSUFFICIENT_BUFFER. Malformed input becomes
// U+FFFD (or fails with ERROR_NO_UNICODE_TRANSLATION under MB_ERR_INVALID_CHARS).
int MultiByteToWideChar(UINT codePage, DWORD flags, LPCSTR multiByte, int multiByteCount, LPWSTR wide,
                        int wideCount);
int WideCharToMultiByte(UINT codePage, DWORD flags, LPCWSTR wide, int wideCount, LPSTR multiByte,
                        int multiByteCount, LPCSTR defaultChar, LPBOOL usedDefaultChar);

int lstrlenW(LPCWSTR text);
