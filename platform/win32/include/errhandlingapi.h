// The calling thread's last error, as every Win32 call that fails sets it.
#pragma once

#include "windef.h"

DWORD GetLastError();
void SetLastError(DWORD error);
