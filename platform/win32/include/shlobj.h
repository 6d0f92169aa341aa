// Shell folders. The machine has one user, whose folders live under
// "C:\Documents and Settings\User".
#pragma once

#include "windef.h"

#define CSIDL_DESKTOPDIRECTORY 0x0010
#define CSIDL_PERSONAL 0x0005
#define CSIDL_APPDATA 0x001A
#define CSIDL_PROGRAM_FILES 0x0026
#define CSIDL_WINDOWS 0x0024
#define CSIDL_FLAG_CREATE 0x8000

// Fills `path` (MAX_PATH characters) with the folder; with `create` set, a
// missing folder is created. FALSE for a folder the machine does not have
// or one that cannot be created.
BOOL SHGetSpecialFolderPathA(HWND owner, LPSTR path, int folder, BOOL create);
inline BOOL SHGetSpecialFolderPath(HWND owner, LPSTR path, int folder, BOOL create)
{
    return SHGetSpecialFolderPathA(owner, path, folder, create);
}
