// The common dialogs the programs use: opening and saving a file.
#pragma once

#include "windef.h"
#include "winuser.h"

typedef UINT_PTR(CALLBACK* LPOFNHOOKPROC)(HWND, UINT, WPARAM, LPARAM);

// The record with the members of later platform versions; lStructSize must
// be its size.
typedef struct tagOFNA {
    DWORD lStructSize;
    HWND hwndOwner;
    HINSTANCE hInstance;
    LPCSTR lpstrFilter;  // pairs of description and patterns ("*.tvb;*.txt"), each ended by a zero, then one more
    LPSTR lpstrCustomFilter;
    DWORD nMaxCustFilter;
    DWORD nFilterIndex;  // 1-based; 0 takes the first pair
    LPSTR lpstrFile;     // in: the initial name; out: the chosen path
    DWORD nMaxFile;
    LPSTR lpstrFileTitle;
    DWORD nMaxFileTitle;
    LPCSTR lpstrInitialDir;
    LPCSTR lpstrTitle;
    DWORD Flags;
    WORD nFileOffset;
    WORD nFileExtension;
    LPCSTR lpstrDefExt;
    LPARAM lCustData;
    LPOFNHOOKPROC lpfnHook;
    LPCSTR lpTemplateName;
    void* pvReserved;
    DWORD dwReserved;
    DWORD FlagsEx;
} OPENFILENAMEA, *LPOPENFILENAMEA, OPENFILENAME, *LPOPENFILENAME;

#define OFN_READONLY 0x00000001
#define OFN_OVERWRITEPROMPT 0x00000002
#define OFN_HIDEREADONLY 0x00000004
#define OFN_NOCHANGEDIR 0x00000008
#define OFN_ENABLEHOOK 0x00000020
#define OFN_PATHMUSTEXIST 0x00000800
#define OFN_FILEMUSTEXIST 0x00001000
#define OFN_CREATEPROMPT 0x00002000
#define OFN_NOREADONLYRETURN 0x00008000
#define OFN_EXPLORER 0x00080000

// 1 with the chosen path in lpstrFile; 0 for Cancel or a failure, which
// CommDlgExtendedError names (0 for Cancel).
BOOL GetOpenFileNameA(LPOPENFILENAMEA info);
BOOL GetSaveFileNameA(LPOPENFILENAMEA info);
inline BOOL GetOpenFileName(LPOPENFILENAMEA info) { return GetOpenFileNameA(info); }
inline BOOL GetSaveFileName(LPOPENFILENAMEA info) { return GetSaveFileNameA(info); }
DWORD CommDlgExtendedError();

#define CDERR_STRUCTSIZE 0x0001
#define CDERR_INITIALIZATION 0x0002
// lpstrFile is too small for the path; its first WORD then holds the size needed.
#define FNERR_BUFFERTOOSMALL 0x3003
