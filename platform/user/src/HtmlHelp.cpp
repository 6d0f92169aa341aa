// HTML Help without a viewer: each call is recorded; showing a help file
// that exists opens (or brings back) one plain top-level window titled with
// the file's name, so that a caller sees success as it would on Windows.

#include "htmlhelp.h"

#include <atomic>
#include <string>

#include "fileapi.h"
#include "platform/shell.h"
#include "platform/user.h"
#include "winuser.h"

namespace {

constexpr const char* kHelpClass = "HH Parent";
constexpr RECT kHelpPlace{80, 60, 720, 540};

// The process's one help window, while it exists.
std::atomic<HWND> g_helpWindow{nullptr};

HWND ExistingHelpWindow()
{
    HWND window = g_helpWindow.load();
    return window && IsWindow(window) ? window : nullptr;
}

const struct HelpClassRegistrar {
    HelpClassRegistrar()
    {
        WNDCLASSEXA windowClass{};
        windowClass.cbSize = sizeof windowClass;
        windowClass.lpfnWndProc = DefWindowProcA;
        windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
        windowClass.lpszClassName = kHelpClass;
        platform::user::RegisterSystemClass(windowClass);
    }
} g_helpClass;

std::string FileOf(const std::string& address)
{
    const size_t topic = address.find("::");
    return topic == std::string::npos ? address : address.substr(0, topic);
}

std::string NameOf(const std::string& path)
{
    const size_t slash = path.find_last_of("\\/");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

HWND ShowHelpWindow(const std::string& file)
{
    const DWORD attributes = GetFileAttributesA(file.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY)) return nullptr;
    const std::string title = NameOf(file);
    HWND window = ExistingHelpWindow();
    if (!window)
        window = CreateWindowExA(0, kHelpClass, title.c_str(), WS_OVERLAPPEDWINDOW, kHelpPlace.left, kHelpPlace.top,
                                 kHelpPlace.right - kHelpPlace.left, kHelpPlace.bottom - kHelpPlace.top, nullptr,
                                 nullptr, nullptr, nullptr);
    if (!window) return nullptr;
    g_helpWindow = window;
    SetWindowTextA(window, title.c_str());
    ShowWindow(window, SW_SHOWNORMAL);
    return window;
}

}  // namespace

HWND HtmlHelpA(HWND, LPCSTR file, UINT command, DWORD_PTR data)
{
    const std::string address = file ? file : "";
    platform::shell::RecordSystemCall("HtmlHelp file=\"" + address + "\" command=" + std::to_string(command) +
                                      " data=" + std::to_string(data));
    switch (command) {
    case HH_DISPLAY_TOPIC:
    case HH_DISPLAY_TOC:
    case HH_DISPLAY_INDEX:
    case HH_HELP_CONTEXT: return ShowHelpWindow(FileOf(address));
    case HH_CLOSE_ALL:
        if (HWND window = ExistingHelpWindow()) DestroyWindow(window);
        return nullptr;
    default: return nullptr;
    }
}
