// Folder searches with Windows wildcards.
#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "HostIo.h"
#include "errhandlingapi.h"
#include "fileapi.h"
#include "handleapi.h"
#include "platform/handles.h"
#include "platform/paths.h"
#include "winerror.h"

namespace fs = std::filesystem;

namespace {

char Fold(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// `*` matches any run of characters, `?` exactly one; letters match without case.
bool Matches(std::string_view pattern, std::string_view name)
{
    size_t p = 0, n = 0, starP = std::string_view::npos, starN = 0;
    while (n < name.size()) {
        if (p < pattern.size() && (pattern[p] == '?' || Fold(pattern[p]) == Fold(name[n]))) {
            ++p;
            ++n;
        } else if (p < pattern.size() && pattern[p] == '*') {
            starP = p++;
            starN = n;
        } else if (starP != std::string_view::npos) {
            p = starP + 1;
            n = ++starN;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*') ++p;
    return p == pattern.size();
}

// Windows' reading of a pattern's dot: "*.*" is every name, "x.*" also
// matches "x" without an extension, and "x." matches "x" only.
bool MatchesWindowsPattern(std::string_view pattern, std::string_view name)
{
    if (pattern == "*" || pattern == "*.*") return true;
    if (pattern.size() >= 2 && pattern.substr(pattern.size() - 2) == ".*" && name.find('.') == std::string_view::npos &&
        Matches(pattern.substr(0, pattern.size() - 2), name))
        return true;
    if (pattern.size() >= 2 && pattern.back() == '.' && pattern[pattern.size() - 2] != '.')
        return name.find('.') == std::string_view::npos && Matches(pattern.substr(0, pattern.size() - 1), name);
    return Matches(pattern, name);
}

struct FoundEntry {
    std::string name;
    struct stat status;
};

class FindSearch : public platform::KernelObject {
public:
    explicit FindSearch(std::vector<FoundEntry> entries) : m_entries(std::move(entries)) {}

    bool Next(WIN32_FIND_DATAA& data)
    {
        if (m_next >= m_entries.size()) return false;
        Fill(m_entries[m_next++], data);
        return true;
    }

private:
    static void Fill(const FoundEntry& entry, WIN32_FIND_DATAA& data)
    {
        std::memset(&data, 0, sizeof data);
        data.dwFileAttributes = platform::files::AttributesFrom(entry.status);
        data.ftCreationTime = platform::files::FileTimeFrom(entry.status.st_mtim);
        data.ftLastAccessTime = platform::files::FileTimeFrom(entry.status.st_atim);
        data.ftLastWriteTime = platform::files::FileTimeFrom(entry.status.st_mtim);
        uint64_t size = S_ISDIR(entry.status.st_mode) ? 0 : static_cast<uint64_t>(entry.status.st_size);
        data.nFileSizeHigh = static_cast<DWORD>(size >> 32);
        data.nFileSizeLow = static_cast<DWORD>(size & 0xFFFFFFFF);
        entry.name.copy(data.cFileName, sizeof data.cFileName - 1);
    }

    std::vector<FoundEntry> m_entries;
    size_t m_next = 0;
};

// The entries of `folder` matching `pattern`, in the order the search gives them.
std::vector<FoundEntry> Collect(const fs::path& folder, std::string_view pattern, bool withDots)
{
    std::vector<FoundEntry> found;
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) return found;
    while (const dirent* entry = ::readdir(dir)) {
        std::string name = entry->d_name;
        bool dot = name == "." || name == "..";
        // A name the fixed-size record cannot hold is left out rather than cut.
        if ((dot && !withDots) || name.size() >= MAX_PATH || !MatchesWindowsPattern(pattern, name)) continue;
        FoundEntry item{name, {}};
        if (::stat((folder / name).c_str(), &item.status) != 0 && ::lstat((folder / name).c_str(), &item.status) != 0)
            continue;
        found.push_back(std::move(item));
    }
    ::closedir(dir);
    std::sort(found.begin(), found.end(), [](const FoundEntry& a, const FoundEntry& b) {
        auto rank = [](const std::string& name) { return name == "." ? 0 : name == ".." ? 1 : 2; };
        if (rank(a.name) != rank(b.name)) return rank(a.name) < rank(b.name);
        std::string foldedA = platform::files::FoldName(a.name), foldedB = platform::files::FoldName(b.name);
        return foldedA != foldedB ? foldedA < foldedB : a.name < b.name;
    });
    return found;
}

}  // namespace

HANDLE FindFirstFileA(LPCSTR fileName, LPWIN32_FIND_DATAA findData)
{
    if (!fileName || !findData) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_HANDLE_VALUE;
    }
    std::string full = platform::FullWindowsPath(fileName);
    size_t separator = full.find_last_of(full[0] == '/' ? "/" : "\\");
    std::string pattern = separator == std::string::npos ? full : full.substr(separator + 1);
    std::string folderPath = separator == std::string::npos ? std::string() : full.substr(0, separator + 1);
    if (pattern.empty() || folderPath.empty()) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return INVALID_HANDLE_VALUE;
    }
    platform::HostPath folder = platform::TranslatePath(folderPath);
    struct stat status {};
    if (!folder || ::stat(folder.path.c_str(), &status) != 0 || !S_ISDIR(status.st_mode)) {
        SetLastError(folder ? ERROR_PATH_NOT_FOUND : folder.error);
        return INVALID_HANDLE_VALUE;
    }
    bool atRoot = folderPath == "/" || (folderPath.size() == 3 && folderPath[1] == ':');
    std::vector<FoundEntry> entries = Collect(folder.path, pattern, !atRoot);
    if (entries.empty()) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return INVALID_HANDLE_VALUE;
    }
    auto search = std::make_shared<FindSearch>(std::move(entries));
    search->Next(*findData);
    return platform::AddHandle(std::move(search));
}

BOOL FindNextFileA(HANDLE findFile, LPWIN32_FIND_DATAA findData)
{
    auto search = platform::FindHandleAs<FindSearch>(findFile);
    if (!search || !findData) {
        SetLastError(search ? ERROR_INVALID_PARAMETER : ERROR_INVALID_HANDLE);
        return FALSE;
    }
    if (!search->Next(*findData)) {
        SetLastError(ERROR_NO_MORE_FILES);
        return FALSE;
    }
    return TRUE;
}

BOOL FindClose(HANDLE findFile)
{
    if (!platform::FindHandleAs<FindSearch>(findFile)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    return CloseHandle(findFile);
}
