// Free helpers on the system's ANSI paths, files and folders. Paths the
// system fills in are at most MAX_PATH characters.
#pragma once

#include <afx.h>

// 1 when the path names something that exists and is not a folder.
BOOL FileExists(LPCTSTR lpszPath);
// 1 when the path names an existing folder; '/' is taken as '\'.
BOOL FolderExists(LPCTSTR lpszPath);
// The folder of the running program, without a trailing backslash.
void GetProgramFolder(CString& strFolder);
// Creates the folder and every missing folder above it. A trailing backslash
// is allowed; a relative path without a backslash cannot be created.
BOOL CreateFolder(LPCTSTR lpszPath);
// The folder and the name with exactly one backslash added between them
// when neither brings one; backslashes both bring are kept.
void JoinPath(CString& strResult, LPCTSTR lpszFolder, LPCTSTR lpszName);
// Index of the first element equal to the text without regard to case; -1
// when there is none.
int FindStringNoCase(const CStringArray& array, LPCTSTR lpszText);
// The short form of an existing path; empty when the system gives none (a
// missing path).
void GetShortPath(CString& strShort, LPCTSTR lpszPath);
// The root of the drive the system is installed on, such as "C:\".
void GetWindowsDriveRoot(CString& strRoot);
