// Property frames, and pictures loaded from streams. There is no screen to
// show property frames on: the stand-in records each call (see
// platform/com.h) and returns S_OK, as after a frame the user closed with no
// change.
#pragma once

#include "objidl.h"
#include "ocidl.h"

HRESULT OleCreatePropertyFrame(HWND owner, UINT x, UINT y, LPCOLESTR caption, ULONG objectCount,
                               LPUNKNOWN* objects, ULONG pageCount, LPCLSID pages, LCID locale, DWORD reserved,
                               LPVOID reservedPointer);

#ifndef CTL_E_INVALIDPICTURE
#define CTL_E_INVALIDPICTURE _HRESULT_TYPEDEF_(0x800A01E1L)
#endif

// A picture object (IPicture) read from `size` bytes of the stream at its
// position (0: the rest of the stream): a BMP, JPEG or GIF file (the first picture of a GIF), decoded by
// the picture-file library in platform/outside, which programs that call
// this link. CTL_E_INVALIDPICTURE for bytes that hold none of them;
// E_NOINTERFACE for an interface a picture lacks. `runMode` is not used: the
// stand-in has no pictures with a run-time state.
HRESULT OleLoadPicture(LPSTREAM stream, LONG size, BOOL runMode, REFIID iid, LPVOID* picture);
