// Windows paths to host paths and back, the current directory and the module
// file names.
#include "platform/paths.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <map>
#include <mutex>
#include <optional>
#include <vector>

#include "HostIo.h"
#include "ShortNames.h"
#include "errhandlingapi.h"
#include "libloaderapi.h"
#include "platform/machine.h"
#include "processenv.h"
#include "winerror.h"

namespace fs = std::filesystem;

namespace platform {

namespace {

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

bool HasDriveSpec(std::string_view path)
{
    return path.size() >= 2 && std::isalpha(static_cast<unsigned char>(path[0])) && path[1] == ':';
}

bool IsUncPath(std::string_view path) { return path.size() >= 2 && path[0] == '\\' && IsSeparator(path[1]); }

std::vector<std::string> SplitComponents(std::string_view text)
{
    std::vector<std::string> components;
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = start;
        while (end < text.size() && !IsSeparator(text[end])) ++end;
        if (end > start) components.emplace_back(text.substr(start, end - start));
        start = end + 1;
    }
    return components;
}

// Applies `relative` to the components of a folder, resolving "." and "..";
// ".." at the root stays at the root.
void Walk(std::vector<std::string>& components, std::string_view relative)
{
    for (std::string& part : SplitComponents(relative)) {
        if (part == ".") continue;
        if (part == "..") {
            if (!components.empty()) components.pop_back();
            continue;
        }
        components.push_back(std::move(part));
    }
}

// Characters Windows refuses in a file name.
bool IsValidName(std::string_view name)
{
    for (char c : name) {
        if (static_cast<unsigned char>(c) < 0x20) return false;
        if (std::string_view("<>:\"|?*").find(c) != std::string_view::npos) return false;
    }
    return true;
}

// The entry of `folder` that `name` means: the exact spelling when it exists,
// else the first (in byte order, so the choice is stable) that equals it
// without case, else the entry whose 8.3 alias it is.
std::optional<std::string> FindEntry(const fs::path& folder, const std::string& name)
{
    struct stat status {};
    if (::lstat((folder / name).c_str(), &status) == 0) return name;
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) return std::nullopt;
    std::optional<std::string> found;
    while (const dirent* entry = ::readdir(dir)) {
        std::string_view candidate = entry->d_name;
        if (candidate == "." || candidate == "..") continue;
        if (files::NamesEqual(candidate, name) && (!found || candidate < *found)) found = std::string(candidate);
    }
    ::closedir(dir);
    if (!found) found = files::EntryWithAlias(folder, name);
    return found;
}

// The drive whose folder holds `host`, with the components below it.
char DriveOfHost(const fs::path& host, std::vector<std::string>* below = nullptr)
{
    fs::path relative = host.lexically_normal().lexically_relative(DrivesFolder());
    auto part = relative.begin();
    if (part == relative.end()) return 0;
    std::string letter = part->string();
    if (letter.size() != 1 || letter[0] < 'A' || letter[0] > 'Z') return 0;
    if (below) {
        for (++part; part != relative.end(); ++part)
            if (!part->empty() && *part != ".") below->push_back(part->string());
    }
    return letter[0];
}

struct CurrentDirectoryState {
    std::mutex lock;
    fs::path machine;  // the machine `folder` belongs to
    std::string folder;
};

CurrentDirectoryState& CurrentState()
{
    static CurrentDirectoryState state;
    return state;
}

struct ModuleTable {
    std::mutex lock;
    std::map<HMODULE, std::string> paths;
};

ModuleTable& Modules()
{
    static ModuleTable table;
    return table;
}

std::string ProgramFileFromExecutable()
{
    std::error_code error;
    std::string name = fs::read_symlink("/proc/self/exe", error).filename().string();
    if (name.empty()) name = "program";
    bool hasExe = name.size() > 4 && files::NamesEqual(std::string_view(name).substr(name.size() - 4), ".exe");
    if (!hasExe) name += ".exe";
    std::string path(kProgramFolder);
    path += '\\';
    path += name;
    return path;
}

}  // namespace

std::string FullWindowsPath(std::string_view path)
{
    if (path.empty() || path[0] == '/' || IsUncPath(path)) return std::string(path);
    std::string current = CurrentDirectory();
    bool linuxCurrent = current[0] == '/';
    std::string root;  // "X:" of the result, empty for a Linux result
    std::vector<std::string> components;
    std::string_view rest = path;
    if (HasDriveSpec(path)) {
        rest = path.substr(2);
        bool onCurrentDrive = !linuxCurrent && std::toupper(current[0]) == std::toupper(path[0]);
        if (onCurrentDrive && (rest.empty() || !IsSeparator(rest[0]))) {
            root = current.substr(0, 2);
            components = SplitComponents(std::string_view(current).substr(2));
        } else {
            root = std::string(path.substr(0, 2));
        }
    } else if (IsSeparator(path[0])) {
        if (!linuxCurrent) root = current.substr(0, 2);
    } else {
        if (!linuxCurrent) root = current.substr(0, 2);
        components = SplitComponents(linuxCurrent ? std::string_view(current) : std::string_view(current).substr(2));
    }
    Walk(components, rest);

    char separator = root.empty() ? '/' : '\\';
    std::string full = root;
    if (components.empty()) full += separator;
    for (const std::string& part : components) {
        full += separator;
        full += part;
    }
    if (!components.empty() && IsSeparator(path.back())) full += separator;
    return full;
}

HostPath TranslatePath(std::string_view windowsPath)
{
    auto failed = [](DWORD error) { return HostPath{{}, error, 0}; };
    if (windowsPath.empty()) return failed(ERROR_PATH_NOT_FOUND);
    if (IsUncPath(windowsPath)) return failed(ERROR_BAD_PATHNAME);
    std::string full = FullWindowsPath(windowsPath);
    if (full[0] == '/') {
        fs::path host(full);
        return HostPath{host, 0, DriveOfHost(host)};
    }

    char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(full[0])));
    fs::path host = DrivesFolder() / std::string(1, letter);
    struct stat status {};
    if (::stat(host.c_str(), &status) != 0 || !S_ISDIR(status.st_mode)) return failed(ERROR_PATH_NOT_FOUND);
    bool searching = true;
    for (const std::string& part : SplitComponents(std::string_view(full).substr(2))) {
        if (!IsValidName(part)) return failed(ERROR_INVALID_NAME);
        if (searching) {
            if (std::optional<std::string> found = FindEntry(host, part)) {
                host /= *found;
                continue;
            }
            searching = false;  // nothing exists below a missing component
        }
        host /= part;
    }
    // A trailing separator asks for a folder; the host says ENOTDIR for a file.
    if (full.size() > 3 && full.back() == '\\') host /= "";
    return HostPath{host, 0, letter};
}

std::string WindowsPathOf(const fs::path& host)
{
    std::vector<std::string> below;
    char letter = DriveOfHost(host, &below);
    if (!letter) return host.string();
    std::string path{letter, ':', '\\'};
    for (size_t i = 0; i < below.size(); ++i) {
        if (i) path += '\\';
        path += below[i];
    }
    return path;
}

std::string CurrentDirectory()
{
    fs::path machine = MachineRoot();
    CurrentDirectoryState& state = CurrentState();
    std::lock_guard lock(state.lock);
    if (state.machine != machine) {
        state.machine = machine;
        state.folder = kProgramFolder;
    }
    return state.folder;
}

void SetModuleFile(HMODULE module, std::string windowsPath)
{
    ModuleTable& table = Modules();
    std::lock_guard lock(table.lock);
    if (windowsPath.empty()) {
        table.paths.erase(module);
    } else {
        table.paths[module] = std::move(windowsPath);
    }
}

std::string ModuleFile(HMODULE module)
{
    if (module == kProgramModule) module = nullptr;
    {
        ModuleTable& table = Modules();
        std::lock_guard lock(table.lock);
        if (auto found = table.paths.find(module); found != table.paths.end()) return found->second;
    }
    return module ? std::string() : ProgramFileFromExecutable();
}

}  // namespace platform

DWORD GetCurrentDirectoryA(DWORD bufferLength, LPSTR buffer)
{
    return platform::files::CopyOutPath(platform::CurrentDirectory(), buffer, bufferLength);
}

BOOL SetCurrentDirectoryA(LPCSTR path)
{
    using namespace platform;
    if (!path) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    HostPath host = TranslatePath(path);
    if (!host) {
        SetLastError(host.error);
        return FALSE;
    }
    struct stat status {};
    if (::stat(host.path.c_str(), &status) != 0) {
        SetLastError(files::ErrorFromErrno(errno, host.path));
        return FALSE;
    }
    if (!S_ISDIR(status.st_mode)) {
        SetLastError(ERROR_DIRECTORY);
        return FALSE;
    }
    std::string folder = FullWindowsPath(path);
    if (folder[0] == '/') folder = WindowsPathOf(fs::path(folder).lexically_normal());
    char separator = folder[0] == '/' ? '/' : '\\';
    size_t rootLength = separator == '/' ? 1 : 3;
    while (folder.size() > rootLength && folder.back() == separator) folder.pop_back();

    fs::path machine = MachineRoot();
    CurrentDirectoryState& state = CurrentState();
    std::lock_guard lock(state.lock);
    state.machine = machine;
    state.folder = folder;
    return TRUE;
}

DWORD GetModuleFileNameA(HMODULE module, LPSTR buffer, DWORD size)
{
    std::string path = platform::ModuleFile(module);
    if (path.empty()) {
        SetLastError(ERROR_MOD_NOT_FOUND);
        return 0;
    }
    if (!buffer || size == 0) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    if (path.size() + 1 > size) {
        // Truncated, still terminated, and the full size returned as the
        // sign of truncation.
        path.copy(buffer, size - 1);
        buffer[size - 1] = '\0';
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return size;
    }
    path.copy(buffer, path.size());
    buffer[path.size()] = '\0';
    return static_cast<DWORD>(path.size());
}
