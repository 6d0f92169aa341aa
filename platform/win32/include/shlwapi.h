// The shell's helper library: the version record its DllGetVersion fills.
#pragma once

#include "windef.h"

typedef struct _DLLVERSIONINFO {
    DWORD cbSize;  // set by the caller to the record's size
    DWORD dwMajorVersion;
    DWORD dwMinorVersion;
    DWORD dwBuildNumber;
    DWORD dwPlatformID;
} DLLVERSIONINFO;
static_assert(sizeof(DLLVERSIONINFO) == 20);

#define DLLVER_PLATFORM_WINDOWS 0x00000001
#define DLLVER_PLATFORM_NT 0x00000002

typedef HRESULT(CALLBACK* DLLGETVERSIONPROC)(DLLVERSIONINFO* info);

// Shell auto-completion for an edit box: the shell records the request (as
// "SHAutoComplete window=0x... flags=0x...") and answers S_OK; a null
// window is E_INVALIDARG. Programs reach it through Shlwapi.dll's exports.
#define SHACF_DEFAULT 0x00000000
#define SHACF_FILESYSTEM 0x00000001
#define SHACF_URLHISTORY 0x00000002
#define SHACF_URLMRU 0x00000004
#define SHACF_URLALL (SHACF_URLHISTORY | SHACF_URLMRU)
#define SHACF_FILESYS_ONLY 0x00000010
#define SHACF_FILESYS_DIRS 0x00000020
typedef HRESULT(CALLBACK* SHAUTOCOMPLETEPROC)(HWND window, DWORD flags);
