// The one translation from Windows paths to host paths. Every file call of
// the stand-in (Win32 and C runtime) goes through it; system code never calls
// the host's file functions itself.
//
//   - "X:\a\b" names drives/X/a/b in the machine; '\' and '/' both separate.
//   - Each component is found case-insensitively: an existing entry is used
//     with its own spelling, a missing one keeps the caller's spelling.
//   - A component that names no entry but is the 8.3 alias of one
//     ("PROGRA~1", see GetShortPathNameA) means that entry.
//   - Relative paths ("a\b", "\a", "X:a") are taken against the process's
//     current directory, which starts at the program folder.
//   - A path that begins with '/' is a Linux path and is used as it is.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "windef.h"

namespace platform {

struct HostPath {
    std::filesystem::path path;  // empty when `error` is set
    DWORD error = 0;             // ERROR_INVALID_NAME, ERROR_PATH_NOT_FOUND (no such drive) ...
    char drive = 0;              // 'A'..'Z' for a path inside a drive folder, else 0

    explicit operator bool() const { return error == 0; }
};

HostPath TranslatePath(std::string_view windowsPath);

// The absolute Windows form of a path, as GetFullPathName gives it: drive
// letter, backslashes, "." and ".." resolved, a trailing backslash kept.
// Nothing is looked up on disk. Linux paths come back as they are.
std::string FullWindowsPath(std::string_view path);

// The Windows path of a host path inside a drive folder ("X:\..."); any
// other host path comes back as it is.
std::string WindowsPathOf(const std::filesystem::path& host);

// The process's current directory as a full Windows path (no trailing
// backslash except at a drive root). Each machine starts at the program
// folder.
std::string CurrentDirectory();

// The Windows path GetModuleFileName reports for `module`. For the null module
// (the running program) it is the program folder plus the host executable's
// name with ".exe" until a program sets another; other modules have a path
// only once the code that loads them sets one. An empty path forgets it.
void SetModuleFile(HMODULE module, std::string windowsPath);
std::string ModuleFile(HMODULE module);  // empty when unknown

}  // namespace platform
