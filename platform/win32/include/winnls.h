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

// Locales. The machine has one system locale, kept in its registry (see
// platform/locale.h); every locale id that names "the default" means it.
#define LOCALE_SYSTEM_DEFAULT 0x0800
#define LOCALE_USER_DEFAULT 0x0400
#define LOCALE_ILANGUAGE 0x00000001
#define LOCALE_SENGLANGUAGE 0x00001001
#define LOCALE_ICOUNTRY 0x00000005
#define LOCALE_SENGCOUNTRY 0x00001002
#define LOCALE_SLIST 0x0000000C
#define LOCALE_IDEFAULTANSICODEPAGE 0x00001004

#define MAKELANGID(primary, sub) ((WORD)((((WORD)(sub)) << 10) | (WORD)(primary)))
#define PRIMARYLANGID(lang) ((WORD)(lang) & 0x3FF)
#define SUBLANGID(lang) ((WORD)(lang) >> 10)

LANGID GetSystemDefaultLangID();
LANGID GetUserDefaultLangID();
LCID GetSystemDefaultLCID();
LCID GetUserDefaultLCID();
// As on Windows: the count of characters written, terminator included; a
// size of 0 returns the size needed; a short buffer gives 0 with
// ERROR_INSUFFICIENT_BUFFER; a locale or item the machine does not know
// gives 0 with ERROR_INVALID_PARAMETER.
int GetLocaleInfoA(LCID locale, DWORD item, LPSTR data, int dataSize);
inline int GetLocaleInfo(LCID locale, DWORD item, LPSTR data, int dataSize)
{
    return GetLocaleInfoA(locale, item, data, dataSize);
}
