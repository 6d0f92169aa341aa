// Helpers for the program's windows: bitmap blits through a memory DC,
// folder creation, path parts, a module's folder and raw resource data.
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
