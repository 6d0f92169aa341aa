#include <cstring>
#include <string>

#include "fileapi.h"
#include "platform/machine.h"
#include "shlobj.h"

namespace {

constexpr const char* kUserProfile = "C:\\Documents and Settings\\User";

std::string FolderOf(int folder)
{
    switch (folder & ~CSIDL_FLAG_CREATE) {
    case CSIDL_PERSONAL: return std::string(kUserProfile) + "\\My Documents";
    case CSIDL_DESKTOPDIRECTORY: return std::string(kUserProfile) + "\\Desktop";
    case CSIDL_APPDATA: return std::string(kUserProfile) + "\\Application Data";
    case CSIDL_PROGRAM_FILES: return "C:\\Program Files";
    case CSIDL_WINDOWS: return platform::kWindowsFolder;
    default: return {};
    }
}

// Each missing folder of the path in turn, from the drive root down.
bool CreateFolders(const std::string& path)
{
    for (size_t end = path.find('\\', 3); ; end = path.find('\\', end + 1)) {
        const std::string part = path.substr(0, end);
        const DWORD attributes = GetFileAttributesA(part.c_str());
        if (attributes == INVALID_FILE_ATTRIBUTES && !CreateDirectoryA(part.c_str(), nullptr)) return false;
        if (end == std::string::npos) return true;
    }
}

}  // namespace

BOOL SHGetSpecialFolderPathA(HWND, LPSTR path, int folder, BOOL create)
{
    const std::string found = FolderOf(folder);
    if (!path || found.empty() || found.size() >= MAX_PATH) return FALSE;
    if ((create || (folder & CSIDL_FLAG_CREATE)) && !CreateFolders(found)) return FALSE;
    if (!create && !(folder & CSIDL_FLAG_CREATE) && GetFileAttributesA(found.c_str()) == INVALID_FILE_ATTRIBUTES)
        return FALSE;
    std::memcpy(path, found.c_str(), found.size() + 1);
    return TRUE;
}
