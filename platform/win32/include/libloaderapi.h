// Module file names. The running program (the null module) is
// "C:\Program Files\Orvane\Tavrin\<program>.exe"; see platform/paths.h for how
// a program or a module loader sets a name.
#pragma once

#include "windef.h"

// A name longer than `size` - 1 is truncated and terminated, and `size` is
// returned with ERROR_INSUFFICIENT_BUFFER. An unknown module gives 0 with
// ERROR_MOD_NOT_FOUND.
DWORD GetModuleFileNameA(HMODULE module, LPSTR buffer, DWORD size);

inline DWORD GetModuleFileName(HMODULE module, LPSTR buffer, DWORD size)
{
    return GetModuleFileNameA(module, buffer, size);
}
