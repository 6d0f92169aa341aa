// Helpers for the program's windows: bitmap blits through a memory DC,
// folder creation and choice, path parts, a module's folder, raw resource
// data, a message box that closes itself after a time, and shell
// auto-completion for edit boxes.
// Results are 1 (or non-zero) for success and 0 for failure.
#pragma once

#include <afxwin.h>

// The bitmap's top-left part of the rectangle's size, copied into it.
BOOL DrawBitmapRect(CDC* dc, const CRect& rect, CBitmap* bitmap);
// The source rectangle of the bitmap, copied to (x, y) at its size.
BOOL BlitBitmapPart(CDC* dc, int x, int y, const CRect& source, CBitmap* bitmap);
// The whole bitmap at (x, y), leaving out the key colour.
BOOL DrawBitmapTransparent(CDC* dc, int x, int y, COLORREF key, CBitmap* bitmap);

// Creates the folder and its missing parents from the first "\" at or after
// `start` on; the drive is never created. 1 when the folder exists at the end.
BOOL CreateDirectoryTree(LPCTSTR path, int start);
BOOL IsDirectory(LPCTSTR path);

// Parts of a path, by number.
enum PathPart {
    PATH_DRIVE = 1,      // "C:"
    PATH_FOLDER = 2,     // drive and folder, no trailing "\"
    PATH_FILE = 3,       // after the last "\" (the whole path without one)
    PATH_TITLE = 4,      // the file name without its extension
    PATH_EXTENSION = 5,  // the extension without its dot
};
CString GetPathPart(LPCTSTR path, int part);
CString GetModuleFolder(HMODULE module);

// Without a buffer, `length` receives the resource's size; with one, the
// resource is copied when `length` is at least its size.
BOOL ReadResourceData(LPCTSTR name, LPCTSTR type, HMODULE module, void* buffer, DWORD* length);

// The shell's folder dialog (new style) opened at `folder` (the dialog's own
// start when empty), `title` as its prompt, owned by `owner` or else the main
// window. 1 with `folder` replaced by the chosen one; 2 when none was chosen.
enum { BROWSE_CHOSEN = 1, BROWSE_NOT_CHOSEN = 2 };
int BrowseForFolder(CString& folder, LPCTSTR title, HWND owner, UINT flags);

// A message box that ends itself after `milliseconds` with `timeoutResult`,
// counting the seconds left down in its title ("Left time:%d"); a box
// answered before then gives its own answer.
int MessageBoxTimeout(HWND owner, LPCTSTR text, LPCTSTR caption, int timeoutResult, UINT type, DWORD milliseconds);
int MessageBoxTimeoutRes(HWND owner, UINT textId, UINT captionId, int timeoutResult, UINT type, DWORD milliseconds);

// The shell's auto-completion (SHACF_ flags) for an edit box: the shell's
// answer, or E_FAIL without the shell's entry point or without a window.
HRESULT EnableAutoComplete(HWND edit, DWORD flags);
HRESULT EnableAutoComplete(CWnd* edit, DWORD flags);
