// Path forms and the system's folders.
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>

#include "HostIo.h"
#include "ShortNames.h"
#include "errhandlingapi.h"
#include "fileapi.h"
#include "handleapi.h"
#include "platform/machine.h"
#include "platform/paths.h"
#include "winerror.h"

using platform::files::CopyOutPath;

namespace {

constexpr const char* kTempFolder = "C:\\Windows\\Temp\\";

std::string SystemFolder()
{
    std::string folder(platform::kWindowsFolder);
    folder += "\\System32";
    return folder;
}

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

// The first number GetTempFileName tries: different between processes and
// calls, so that they rarely collide.
UINT NextTempNumber()
{
    static std::atomic<UINT> counter{static_cast<UINT>(::getpid()) * 7919u + static_cast<UINT>(std::time(nullptr))};
    return counter.fetch_add(1) % 0xFFFF + 1;
}

}  // namespace

DWORD GetShortPathNameA(LPCSTR longPath, LPSTR shortPath, DWORD bufferLength)
{
    if (!longPath) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    std::string path = longPath;  // the buffers may be the same
    platform::HostPath host = platform::TranslatePath(path);
    struct stat status {};
    if (!host || ::stat(host.path.c_str(), &status) != 0) {
        SetLastError(host ? platform::files::ErrorFromErrno(errno, host.path) : host.error);
        return 0;
    }
    return CopyOutPath(platform::files::ShortPath(path), shortPath, bufferLength);
}

DWORD GetFullPathNameA(LPCSTR fileName, DWORD bufferLength, LPSTR buffer, LPSTR* filePart)
{
    if (!fileName || !*fileName) {
        SetLastError(ERROR_INVALID_NAME);
        return 0;
    }
    std::string full = platform::FullWindowsPath(fileName);
    DWORD result = CopyOutPath(full, buffer, bufferLength);
    bool copied = buffer && bufferLength > full.size();
    if (copied && filePart) {
        size_t separator = full.find_last_of("\\/");
        *filePart = IsSeparator(full.back()) ? nullptr : buffer + separator + 1;
    }
    return result;
}

DWORD GetTempPathA(DWORD bufferLength, LPSTR buffer)
{
    platform::HostPath host = platform::TranslatePath(kTempFolder);
    if (host) ::mkdir(host.path.c_str(), 0777);  // a fresh machine has none yet
    return CopyOutPath(kTempFolder, buffer, bufferLength);
}

UINT GetTempFileNameA(LPCSTR pathName, LPCSTR prefixString, UINT unique, LPSTR tempFileName)
{
    if (!pathName || !tempFileName) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    platform::HostPath folder = platform::TranslatePath(pathName);
    struct stat status {};
    if (!folder || ::stat(folder.path.c_str(), &status) != 0 || !S_ISDIR(status.st_mode)) {
        SetLastError(ERROR_DIRECTORY);
        return 0;
    }
    std::string base = pathName;
    if (!base.empty() && !IsSeparator(base.back())) base += '\\';
    base += std::string(prefixString ? prefixString : "").substr(0, 3);
    auto nameFor = [&base](UINT number) {
        char hex[8];
        std::snprintf(hex, sizeof hex, "%X", number);
        return base + hex + ".TMP";
    };
    auto copyOut = [tempFileName](const std::string& name) {
        if (name.size() >= MAX_PATH) {
            SetLastError(ERROR_FILENAME_EXCED_RANGE);
            return false;
        }
        std::memcpy(tempFileName, name.c_str(), name.size() + 1);
        return true;
    };

    unique &= 0xFFFF;
    if (unique) return copyOut(nameFor(unique)) ? unique : 0;
    for (UINT tries = 0; tries < 0xFFFF; ++tries) {
        UINT number = NextTempNumber();
        std::string name = nameFor(number);
        if (name.size() >= MAX_PATH) return copyOut(name) ? number : 0;
        HANDLE file = CreateFileA(name.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file != INVALID_HANDLE_VALUE) {
            CloseHandle(file);
            return copyOut(name) ? number : 0;
        }
        if (GetLastError() != ERROR_FILE_EXISTS) return 0;
    }
    SetLastError(ERROR_FILE_EXISTS);
    return 0;
}

UINT GetWindowsDirectoryA(LPSTR buffer, UINT size) { return CopyOutPath(platform::kWindowsFolder, buffer, size); }

UINT GetSystemDirectoryA(LPSTR buffer, UINT size) { return CopyOutPath(SystemFolder(), buffer, size); }
