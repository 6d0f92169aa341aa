// Program and document starts, special folders, item-id lists and the folder
// browser, without a desktop: starts of the suite's own programs run them,
// everything is recorded, and a test may answer.

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

#include "SystemCalls.h"
#include "errhandlingapi.h"
#include "fileapi.h"
#include "platform/paths.h"
#include "platform/shell.h"
#include "shellapi.h"
#include "shlobj.h"
#include "winerror.h"
#include "winsystem.h"

// Answers the shell's start, folder and item-id calls in process. ShellExecuteA and WinExec both
// record the call, build a Start and pass it to Answer, which asks the test's responder or else
// falls back to DefaultStart. Folder calls draw on a fixed table of Windows paths and wrap the
// result in an item-id list from the task allocator. Responders share one mutex, are copied out
// under it and run after it is released.
extern char** environ;

using namespace platform::shell_impl;

namespace {

constexpr int kStarted = 42;  // any value above 32 is success

// ILCreateFromPathA allocates with the first and ILFree releases with the second, so the two must
// match. They are stored one after the other, not as a unit; change them while no list is alive
// and no other thread makes one.
std::atomic<platform::shell::TaskAllocate> g_taskAllocate{std::malloc};
std::atomic<platform::shell::TaskFree> g_taskFree{std::free};

struct Responders {
    std::mutex mutex;
    platform::shell::StartResponder start;
    platform::shell::FolderResponder folder;
    platform::shell::FolderDialog folderDialog;
};

Responders& TheResponders()
{
    // Never deleted, so the mutex and responders outlive static destruction.
    static Responders* responders = new Responders();
    return *responders;
}

// The suite's programs, by the file name a start names them with.
constexpr std::pair<const char*, const char*> kPrograms[] = {
    {"tavrin.exe", "Tavrin"}, {"nimbrel.exe", "Nimbrel"}, {"fendrix.exe", "Fendrix"}, {"regsvr32.exe", "regsvr32"}};

// Both slash kinds separate folders, and the name is lowered to match the table:
// "C:\Apps\Tavrin.EXE" gives "tavrin.exe". The lambda takes an unsigned char because tolower is
// undefined for negative values.
std::string FileNameOf(const std::string& path)
{
    size_t slash = path.find_last_of("\\/");
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
    return name;
}

std::filesystem::path ProgramFolder()
{
    // The environment variable wins over the running program's own folder. If the link cannot be
    // read, the result is an empty path, and a program name appended to it is relative to the
    // current directory.
    if (const char* folder = std::getenv("ORVANE_PROGRAM_DIR")) return folder;
    std::error_code error;
    return std::filesystem::read_symlink("/proc/self/exe", error).parent_path();
}

// Splits parameters at blanks, keeping text in double quotes together.
std::vector<std::string> SplitParameters(const std::string& parameters)
{
    std::vector<std::string> words;
    std::string word;
    bool quoted = false, inWord = false;
    for (char c : parameters) {
        if (c == '"') {
            quoted = !quoted;
            // A quote alone begins a word, so a pair of quotes with nothing between them yields an
            // empty parameter. For example, a "b c"d "" gives three words: a, then b cd, then an
            // empty one. An unclosed quote runs to the end.
            inWord = true;
        } else if ((c == ' ' || c == '\t') && !quoted) {
            if (inWord) words.push_back(std::exchange(word, {}));
            inWord = false;
        } else {
            word.push_back(c);
            inWord = true;
        }
    }
    if (inWord) words.push_back(word);
    return words;
}

// Runs the suite's program of that name, detached; false when it is not built.
bool StartProgram(const char* program, const std::string& parameters)
{
    std::filesystem::path file = ProgramFolder() / program;
    if (access(file.c_str(), X_OK) != 0) return false;
    std::vector<std::string> words = SplitParameters(parameters);
    // The array holds pointers into `file` and `words`, so both must stay alive and unchanged
    // until posix_spawn returns. The program's path comes first, as argv[0], and a null pointer
    // has to end the list.
    std::vector<char*> argv{const_cast<char*>(file.c_str())};
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    pid_t child;
    if (posix_spawn(&child, file.c_str(), nullptr, nullptr, argv.data(), environ) != 0) return false;
    // Nobody waits for a started program; this reaps it when it ends.
    std::thread([child] { waitpid(child, nullptr, 0); }).detach();
    return true;
}

bool IsLocalPath(const std::string& file)
{
    // Needs a drive letter, a colon and a slash, so "C:\a" passes, while "C:a", a network path or
    // a web address does not.
    return file.size() >= 3 && std::isalpha(static_cast<unsigned char>(file[0])) && file[1] == ':' &&
           (file[2] == '\\' || file[2] == '/');
}

int DefaultStart(const platform::shell::Start& start)
{
    const std::string name = FileNameOf(start.file);
    // The suite's programs are matched by file name alone, whatever folder the start names. One
    // that cannot be run answers SE_ERR_FNF.
    for (auto [exe, program] : kPrograms)
        if (name == exe) return StartProgram(program, start.parameters) ? kStarted : SE_ERR_FNF;
    // Only a drive path is checked for existence. Other targets, such as a web address or a bare
    // file name, count as started although nothing runs.
    if (IsLocalPath(start.file) && GetFileAttributesA(start.file.c_str()) == INVALID_FILE_ATTRIBUTES) return SE_ERR_FNF;
    return kStarted;
}

int Answer(const platform::shell::Start& start)
{
    // Working on a copy lets a responder run unlocked, so it may itself start something or replace
    // the responder without deadlocking.
    platform::shell::StartResponder responder;
    {
        std::lock_guard lock(TheResponders().mutex);
        responder = TheResponders().start;
    }
    return responder ? responder(start) : DefaultStart(start);
}

// The first word of a command line: quoted, or up to the first blank.
std::pair<std::string, std::string> SplitCommandLine(const std::string& commandLine)
{
    // A quoted program may contain blanks: "C:\a b.exe"  -x splits into C:\a b.exe and -x, with
    // all blanks between them dropped. Without a closing quote, the whole rest is the program.
    if (!commandLine.empty() && commandLine[0] == '"') {
        size_t end = commandLine.find('"', 1);
        if (end == std::string::npos) return {commandLine.substr(1), {}};
        size_t rest = commandLine.find_first_not_of(' ', end + 1);
        return {commandLine.substr(1, end - 1), rest == std::string::npos ? std::string{} : commandLine.substr(rest)};
    }
    size_t blank = commandLine.find(' ');
    if (blank == std::string::npos) return {commandLine, {}};
    return {commandLine.substr(0, blank), commandLine.substr(blank + 1)};
}

// Windows folders of the special folders the programs ask for.
std::optional<std::string> SpecialFolder(int folder)
{
    // The low byte holds the folder's number; the mask drops flags such as CSIDL_FLAG_CREATE that
    // callers combine with it.
    switch (folder & 0xFF) {
    case CSIDL_DESKTOP:
    case CSIDL_DESKTOPDIRECTORY: return "C:\\Documents and Settings\\User\\Desktop";
    case CSIDL_PERSONAL: return "C:\\Documents and Settings\\User\\My Documents";
    case CSIDL_MYVIDEO: return "C:\\Documents and Settings\\User\\My Documents\\My Videos";
    case CSIDL_APPDATA: return "C:\\Documents and Settings\\User\\Application Data";
    case CSIDL_LOCAL_APPDATA: return "C:\\Documents and Settings\\User\\Local Settings\\Application Data";
    case CSIDL_COMMON_APPDATA: return "C:\\Documents and Settings\\All Users\\Application Data";
    case CSIDL_WINDOWS: return "C:\\WINDOWS";
    case CSIDL_SYSTEM: return "C:\\WINDOWS\\system32";
    case CSIDL_PROGRAM_FILES: return "C:\\Program Files";
    default: return std::nullopt;
    }
}

}  // namespace

void platform::shell::SetStartResponder(StartResponder responder)
{
    std::lock_guard lock(TheResponders().mutex);
    TheResponders().start = std::move(responder);
}

void platform::shell::SetFolderResponder(FolderResponder responder)
{
    std::lock_guard lock(TheResponders().mutex);
    TheResponders().folder = std::move(responder);
}

void platform::shell::SetTaskMemory(TaskAllocate allocate, TaskFree free)
{
    g_taskAllocate = allocate;
    g_taskFree = free;
}

void platform::shell::SetFolderDialog(FolderDialog dialog)
{
    std::lock_guard lock(TheResponders().mutex);
    TheResponders().folderDialog = std::move(dialog);
}

bool platform::shell::IsShellItem(const std::string& name) { return name.rfind("::", 0) == 0; }

std::optional<std::string> platform::shell::ItemName(LPCITEMIDLIST list)
{
    if (!list) return std::nullopt;
    // The leading size counts its own two bytes, so a value of 2 or less is the end mark or an
    // item without text. It is copied out because a list need not be aligned. The text is bounded
    // by the item's size and needs no terminator; only the first item is read.
    USHORT size;
    std::memcpy(&size, list, sizeof size);
    if (size <= sizeof(USHORT)) return std::nullopt;
    const char* text = reinterpret_cast<const char*>(list) + sizeof size;
    return std::string(text, strnlen(text, size - sizeof size));
}

HINSTANCE ShellExecuteA(HWND owner, LPCSTR verb, LPCSTR file, LPCSTR parameters, LPCSTR folder, INT show)
{
    Record("ShellExecute verb=" + Quoted(verb) + " file=" + Quoted(file) + " parameters=" + Quoted(parameters) +
           " folder=" + Quoted(folder) + " show=" + std::to_string(show));
    // The result travels as a number in the handle: above 32 means success, and SE_ERR_FNF is
    // below that. The call has been recorded by now, so refused starts show in the log too.
    if (!file || !*file) return reinterpret_cast<HINSTANCE>(static_cast<intptr_t>(SE_ERR_FNF));
    platform::shell::Start start{verb ? verb : "", file, parameters ? parameters : "", folder ? folder : "", show};
    return reinterpret_cast<HINSTANCE>(static_cast<intptr_t>(Answer(start)));
}

UINT WinExec(LPCSTR commandLine, UINT show)
{
    Record("WinExec " + Quoted(commandLine) + " show=" + std::to_string(show));
    if (!commandLine || !*commandLine) return SE_ERR_FNF;
    auto [program, parameters] = SplitCommandLine(commandLine);
    platform::shell::Start start{"", program, parameters, "", static_cast<int>(show)};
    return static_cast<UINT>(Answer(start));
}

LPITEMIDLIST ILCreateFromPathA(LPCSTR path)
{
    if (!path) return nullptr;
    const size_t length = std::strlen(path) + 1;
    const size_t itemSize = sizeof(USHORT) + length;
    // The item's size must fit its 16-bit field. With two bytes for the size and one for the
    // terminator, the longest path is 65532 characters.
    if (itemSize > 0xFFFF) return nullptr;
    // Layout: size, text with its terminator, then a zero size that ends the list. For "C:\" the
    // item takes 2 + 4 = 6 bytes and the allocation 8. The caller owns the memory and releases it
    // with ILFree.
    auto* bytes = static_cast<BYTE*>(g_taskAllocate.load()(itemSize + sizeof(USHORT)));
    if (!bytes) return nullptr;
    const USHORT size = static_cast<USHORT>(itemSize), end = 0;
    std::memcpy(bytes, &size, sizeof size);
    std::memcpy(bytes + sizeof size, path, length);
    std::memcpy(bytes + itemSize, &end, sizeof end);
    return reinterpret_cast<LPITEMIDLIST>(bytes);
}

void ILFree(LPITEMIDLIST list)
{
    if (list) g_taskFree.load()(list);
}

BOOL SHGetPathFromIDListA(LPCITEMIDLIST list, LPSTR path)
{
    if (!path) return FALSE;
    auto name = platform::shell::ItemName(list);
    // Shell items such as My Computer have no path.
    if (!name || platform::shell::IsShellItem(*name) || name->size() >= MAX_PATH) return FALSE;
    std::memcpy(path, name->c_str(), name->size() + 1);
    return TRUE;
}

LONG SHGetSpecialFolderLocation(HWND owner, int folder, LPITEMIDLIST* list)
{
    if (!list) return E_INVALIDARG;
    // My Computer is no folder on disk, so it is answered with its item name instead of a path
    // from the table. On failure the caller's pointer is set to null.
    auto path = (folder & 0xFF) == CSIDL_DRIVES ? std::optional<std::string>(platform::shell::kMyComputerItem)
                                                : SpecialFolder(folder);
    *list = path ? ILCreateFromPathA(path->c_str()) : nullptr;
    return *list ? S_OK : E_INVALIDARG;
}

namespace {

// Each missing folder of the path in turn, from the drive root down: a new
// machine has no user profile yet.
bool CreateFolderChain(const std::string& path)
{
    // The search starts at index 3, past "C:\", so the root itself is never created.
    // "C:\WINDOWS\system32" is taken as "C:\WINDOWS" and then, when no further backslash is found,
    // as the whole path. A failed creation stops the walk but leaves the folders made so far.
    for (size_t end = path.find('\\', 3);; end = path.find('\\', end + 1)) {
        const std::string part = path.substr(0, end);
        if (GetFileAttributesA(part.c_str()) == INVALID_FILE_ATTRIBUTES && !CreateDirectoryA(part.c_str(), nullptr))
            return false;
        if (end == std::string::npos) return true;
    }
}

}  // namespace

BOOL SHGetSpecialFolderPathA(HWND owner, LPSTR path, int folder, BOOL create)
{
    auto found = SpecialFolder(folder);
    // These checks come before any folder is created, so a refused call leaves the disk unchanged.
    if (!found || !path || found->size() >= MAX_PATH) return FALSE;
    // Either the argument or the flag asks for creation. Without them the path is returned whether
    // or not it exists.
    if ((create || (folder & CSIDL_FLAG_CREATE)) && !CreateFolderChain(*found)) return FALSE;
    std::memcpy(path, found->c_str(), found->size() + 1);
    return TRUE;
}

// Without a window system the browser is the test's responder alone: it
// chooses a folder or cancels, and the callback hears of no dialog.
LPITEMIDLIST SHBrowseForFolderA(LPBROWSEINFOA info)
{
    if (!info) return nullptr;
    char flags[16];
    std::snprintf(flags, sizeof flags, "0x%X", info->ulFlags);
    Record("SHBrowseForFolder title=" + Quoted(info->lpszTitle) + " flags=" + flags);
    platform::shell::FolderResponder responder;
    platform::shell::FolderDialog dialog;
    {
        std::lock_guard lock(TheResponders().mutex);
        responder = TheResponders().folder;
        dialog = TheResponders().folderDialog;
    }
    // A folder dialog takes precedence and is handed the responder to use as it sees fit. With
    // neither set, the browser counts as cancelled.
    auto chosen = dialog      ? dialog(*info, responder)
                  : responder ? responder(info->lpszTitle ? info->lpszTitle : "", info->ulFlags)
                              : std::nullopt;
    if (!chosen) return nullptr;
    if (info->pszDisplayName) {
        size_t slash = chosen->find_last_of('\\');
        // The display name is the last part of the path, so "C:\Music\Live" shows "Live"; a shell
        // item gets the fixed name instead of its "::" text.
        std::string name = platform::shell::IsShellItem(*chosen) ? platform::shell::kMyComputerName
                           : slash == std::string::npos          ? *chosen
                                                                 : chosen->substr(slash + 1);
        // The caller's buffer must hold MAX_PATH characters; a longer name is cut to fit.
        std::snprintf(info->pszDisplayName, MAX_PATH, "%s", name.c_str());
    }
    return ILCreateFromPathA(chosen->c_str());
}
