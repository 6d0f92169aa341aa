// The process's current directory. It is process-wide, starts at the program
// folder, and is what relative paths of every file call are taken against.
#pragma once

#include "windef.h"

// Returns the length without the terminator, or the size needed with it
// when `buffer` is too small (nothing is copied then).
DWORD GetCurrentDirectoryA(DWORD bufferLength, LPSTR buffer);
// Fails with ERROR_FILE_NOT_FOUND or ERROR_PATH_NOT_FOUND for a missing
// folder and ERROR_DIRECTORY for a file.
BOOL SetCurrentDirectoryA(LPCSTR path);

inline DWORD GetCurrentDirectory(DWORD bufferLength, LPSTR buffer)
{
    return GetCurrentDirectoryA(bufferLength, buffer);
}
inline BOOL SetCurrentDirectory(LPCSTR path) { return SetCurrentDirectoryA(path); }
