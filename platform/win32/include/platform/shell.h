// The shell and system calls as tests see them: every call is recorded as a
// line of text, and a test may answer program starts and the folder browser.
//
// Lines, by example:
//   ShellExecute verb="open" file="C:\Program Files\Orvane\Tavrin.exe" parameters="/Rec" folder="" show=1
//   WinExec "C:\browser.exe C:\page.htm" show=5
//   MessageBeep 48
//   ExitWindowsEx 9
//   AdjustTokenPrivileges SeShutdownPrivilege enabled
//   SystemParametersInfo 17 0 flags=3
//   RegisterDeviceNotification size=32 type=5 class={65E8773D-8F56-11D0-A3B9-00A0C9223196}
//   SHBrowseForFolder title="Choose a folder" flags=0x51
//   Shell_NotifyIcon add id=130 message=0x464 icon tip="Halvio II Tray"
//   Shell_NotifyIcon modify id=130 tip="MPEG4 Box Losed"
//   Shell_NotifyIcon delete id=130
//   HtmlHelp file="C:\Program Files\Orvane\Tavrin.chm" command=0 data=0
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "shlobj.h"
#include "windef.h"

namespace platform::shell {

std::vector<std::string> SystemCalls();
void ClearSystemCalls();
// For the other areas' shell calls (HtmlHelp), recorded in the same list.
void RecordSystemCall(std::string line);

// A program or document start (ShellExecute, WinExec). The answer is the
// call's result; without a responder, a start of one of the suite's programs
// ("Tavrin.exe", "Nimbrel.exe", "Fendrix.exe", "regsvr32.exe") runs the
// matching program when it is built (in ORVANE_PROGRAM_DIR, else beside the
// running program) and answers 42; a local file that does not exist answers
// SE_ERR_FNF; anything else is only recorded and answers 42.
struct Start {
    std::string verb;
    std::string file;  // for WinExec, the whole command line
    std::string parameters;
    std::string folder;
    int show;
};
using StartResponder = std::function<int(const Start&)>;
void SetStartResponder(StartResponder responder);

// The folder browser: called with the dialog's title and flags; answers the
// chosen folder's Windows path, or nothing for Cancel (the default).
// Where the window system is present, the browser is a real modal dialog: the
// answer is what a person chose in it (an existing folder is selected, any
// other path is typed into its edit box when it has one), then OK is pressed;
// a dialog still up after that is cancelled. Without a responder, the dialog
// is left to the test's dialog responder like any other.
using FolderResponder = std::function<std::optional<std::string>(const std::string& title, UINT flags)>;
void SetFolderResponder(FolderResponder responder);

// The window system's browse-for-folder dialog, installed by it at start-up:
// shows the browser the call describes, with the test's folder responder (may
// be empty), and answers the chosen item's name (a Windows path, or the name
// of a shell item such as kMyComputerItem), or nothing.
using FolderDialog =
    std::function<std::optional<std::string>(const BROWSEINFOA& info, const FolderResponder& responder)>;
void SetFolderDialog(FolderDialog dialog);

// An item list's one item: a Windows path, or a shell item that is no folder
// of a drive, named "::{class id}".
std::optional<std::string> ItemName(LPCITEMIDLIST list);
inline constexpr const char* kMyComputerItem = "::{20D04FE0-3AEA-1069-A2D8-08002B30309D}";
inline constexpr const char* kMyComputerName = "My Computer";
bool IsShellItem(const std::string& name);  // not a path

// Item lists are task memory. The COM runtime, which owns task memory, hands
// the shell its allocator at start-up, so that the shell's allocator and
// ILFree free the same blocks; without it they are the C library's.
using TaskAllocate = void* (*)(size_t size);
using TaskFree = void (*)(void* block);
void SetTaskMemory(TaskAllocate allocate, TaskFree free);

// The shell's version, as Shlwapi.dll's DllGetVersion reports it: 6.0 unless
// a test sets another.
void SetShellVersion(DWORD major, DWORD minor);

// The user's own list separator (LOCALE_SLIST), kept in the machine's registry.
void SetListSeparator(std::string separator);

// SystemParametersInfo values a test may set and read: the screen saver flag
// and the power-off time-out in seconds.
struct SystemParameters {
    BOOL screenSaverActive = TRUE;
    UINT powerOffTimeout = 1200;
    BOOL powerOffActive = TRUE;
};
SystemParameters GetSystemParameters();
void SetSystemParameters(const SystemParameters& parameters);

// The icons in the notification area now, in the order they were added.
// A test clicks one by sending its callback message to its window.
struct NotifyIcon {
    HWND window;
    UINT id;
    UINT callbackMessage;  // 0 without NIF_MESSAGE
    HICON icon;
    std::string tip;
};
std::vector<NotifyIcon> NotifyIcons();
// The shell restarted: every icon is gone until its program adds it again.
// Programs hear of it through the registered message "TaskbarCreated",
// which the test sends.
void RestartNotificationArea();
// A display that shows the icons hears of every change to the area (an icon
// added, changed or deleted, the area restarted) and reads NotifyIcons().
// Called on the changing thread with no lock held; it returns quickly. One
// listener at a time; empty removes it.
using NotifyIconListener = std::function<void()>;
void SetNotifyIconListener(NotifyIconListener listener);

// Puts everything above back to its default.
void ResetShell();

}  // namespace platform::shell
