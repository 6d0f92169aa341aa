// Property frames. There is no screen to show them on: the stand-in records
// each call (see platform/com.h) and returns S_OK, as after a frame the user
// closed with no change.
#pragma once

#include "ocidl.h"

HRESULT OleCreatePropertyFrame(HWND owner, UINT x, UINT y, LPCOLESTR caption, ULONG objectCount,
                               LPUNKNOWN* objects, ULONG pageCount, LPCLSID pages, LCID locale, DWORD reserved,
                               LPVOID reservedPointer);
