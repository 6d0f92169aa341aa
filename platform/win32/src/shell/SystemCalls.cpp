// Settings, shutdown, privileges, device notifications, the locale and
// sounds: recorded, and answered from the test's settings.

#include "SystemCalls.h"

#include <cstdio>
#include <cstring>
#include <mutex>
#include <vector>

#include "errhandlingapi.h"
#include "platform/handles.h"
#include "platform/locale.h"
#include "platform/shell.h"
#include "winerror.h"
#include "winreg.h"
#include "winsystem.h"

namespace platform::shell_impl {

namespace {

// Keeps the log of shell and system calls, the test's system parameters and a counter for
// notification handles, with one mutex guarding all three. The Windows calls here write a line
// through Record, then answer from these settings or with a fixed result, and change nothing on
// the real machine. Record takes the mutex itself, so a function that also needs the settings must
// record first and lock afterwards.
struct Settings {
    std::mutex mutex;
    std::vector<std::string> calls;
    platform::shell::SystemParameters parameters;
    int notifications = 0;
};

Settings& TheSettings()
{
    // Never deleted, so Record still works for handles closed during static destruction.
    static Settings* settings = new Settings();
    return *settings;
}

// What a registration asks to hear of: the record's size and kind, and for
// device interfaces their class.
std::string FilterText(const DEV_BROADCAST_HDR& filter)
{
    std::string text = " size=" + std::to_string(filter.dbch_size) + " type=" + std::to_string(filter.dbch_devicetype);
    // The class is read only when the caller's record is large enough to contain it; a bare header
    // would otherwise be read past its end.
    if (filter.dbch_devicetype == DBT_DEVTYP_DEVICEINTERFACE && filter.dbch_size >= sizeof(DEV_BROADCAST_DEVICEINTERFACE))
        text += " class=" + platform::GuidToString(reinterpret_cast<const DEV_BROADCAST_DEVICEINTERFACE&>(filter).dbcc_classguid);
    return text;
}

// The shutdown privilege's number; any fixed value serves.
constexpr DWORD kShutdownPrivilege = 19;

// The process's access token. Each OpenProcessToken hands out a handle of its
// own, and its close is recorded, so that a token left open shows.
class AccessToken final : public platform::KernelObject {
public:
    void OnLastHandleClosed() override { Record("CloseHandle token"); }
};

}  // namespace

void Record(std::string line)
{
    // The mutex is not recursive: calling this while holding it deadlocks.
    std::lock_guard lock(TheSettings().mutex);
    TheSettings().calls.push_back(std::move(line));
}

// A null pointer and an empty string both come out as "", so the log does not tell them apart.
std::string Quoted(const char* text) { return "\"" + std::string(text ? text : "") + "\""; }

}  // namespace platform::shell_impl

using namespace platform::shell_impl;

std::vector<std::string> platform::shell::SystemCalls()
{
    std::lock_guard lock(TheSettings().mutex);
    return TheSettings().calls;
}

void platform::shell::ClearSystemCalls()
{
    std::lock_guard lock(TheSettings().mutex);
    TheSettings().calls.clear();
}

void platform::shell::RecordSystemCall(std::string line) { Record(std::move(line)); }

void platform::shell::SetListSeparator(std::string separator)
{
    // Where Windows keeps the user's own choice, which GetLocaleInfo prefers
    // to the locale's.
    HKEY key = nullptr;
    // If the key cannot be opened or created, the separator silently stays as it was.
    if (RegCreateKeyExA(HKEY_CURRENT_USER, platform::kUserInternationalKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                        &key, nullptr) != ERROR_SUCCESS)
        return;
    // The length of a REG_SZ value includes the terminator, hence the added one.
    RegSetValueExA(key, platform::kListSeparatorValue, 0, REG_SZ, reinterpret_cast<const BYTE*>(separator.c_str()),
                   static_cast<DWORD>(separator.size() + 1));
    RegCloseKey(key);
}

platform::shell::SystemParameters platform::shell::GetSystemParameters()
{
    std::lock_guard lock(TheSettings().mutex);
    return TheSettings().parameters;
}

void platform::shell::SetSystemParameters(const SystemParameters& parameters)
{
    std::lock_guard lock(TheSettings().mutex);
    TheSettings().parameters = parameters;
}

void platform::shell::ResetShell()
{
    {
        // The lock covers only this block. The last step, RestartNotificationArea, calls the icon
        // listener, which stays set and could make calls that are recorded, so the mutex must be
        // free by then. The folder dialog, the task memory functions and the handle counter also
        // keep their values.
        std::lock_guard lock(TheSettings().mutex);
        TheSettings().calls.clear();
        TheSettings().parameters = {};
    }
    SetStartResponder(nullptr);
    SetFolderResponder(nullptr);
    ResetShellVersion();
    RestartNotificationArea();
}

BOOL SystemParametersInfoA(UINT action, UINT uiParam, PVOID pvParam, UINT winIni)
{
    char line[96];
    std::snprintf(line, sizeof line, "SystemParametersInfo %u %u flags=%u", action, uiParam, winIni);
    // Recorded before the lock is taken, and before the action is examined, so unsupported actions
    // are logged as well.
    Record(line);
    Settings& settings = TheSettings();
    std::lock_guard lock(settings.mutex);
    auto* out = static_cast<UINT*>(pvParam);
    switch (action) {
    // The get actions write a UINT through `pvParam` and return FALSE when it is null. The set
    // actions take their value from `uiParam` and ignore the pointer; `winIni` is only logged.
    case SPI_GETSCREENSAVEACTIVE: if (out) *out = static_cast<UINT>(settings.parameters.screenSaverActive); return out != nullptr;
    case SPI_SETSCREENSAVEACTIVE: settings.parameters.screenSaverActive = uiParam != 0; return TRUE;
    case SPI_GETPOWEROFFTIMEOUT: if (out) *out = settings.parameters.powerOffTimeout; return out != nullptr;
    case SPI_SETPOWEROFFTIMEOUT: settings.parameters.powerOffTimeout = uiParam; return TRUE;
    case SPI_GETPOWEROFFACTIVE: if (out) *out = static_cast<UINT>(settings.parameters.powerOffActive); return out != nullptr;
    case SPI_SETPOWEROFFACTIVE: settings.parameters.powerOffActive = uiParam != 0; return TRUE;
    default: SetLastError(ERROR_INVALID_PARAMETER); return FALSE;
    }
}

BOOL ExitWindowsEx(UINT flags, DWORD reason)
{
    // Success is reported but the process runs on, so code after this call still executes.
    Record("ExitWindowsEx " + std::to_string(flags));
    return TRUE;
}

BOOL OpenProcessToken(HANDLE process, DWORD access, PHANDLE token)
{
    if (!token) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    *token = platform::AddHandle(std::make_shared<AccessToken>());
    Record("OpenProcessToken");
    return TRUE;
}

BOOL LookupPrivilegeValueA(LPCSTR system, LPCSTR name, PLUID luid)
{
    // Only the shutdown privilege is known. AdjustTokenPrivileges later recognises it by the
    // number handed out here.
    if (!luid || !name || std::strcmp(name, SE_SHUTDOWN_NAME) != 0) {
        SetLastError(ERROR_NO_SUCH_PRIVILEGE);
        return FALSE;
    }
    *luid = LUID{kShutdownPrivilege, 0};
    return TRUE;
}

BOOL AdjustTokenPrivileges(HANDLE token, BOOL disableAll, PTOKEN_PRIVILEGES newState, DWORD bufferLength,
                           PTOKEN_PRIVILEGES previousState, PDWORD returnLength)
{
    // The handle must resolve to an AccessToken, so handles of other object kinds are refused.
    if (!platform::FindHandleAs<AccessToken>(token)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    if (!newState && !disableAll) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // At most the first entry is recorded, whatever the count says. With `disableAll` and no new
    // state the loop is skipped, and the call succeeds without a line.
    for (DWORD i = 0; newState && i < newState->PrivilegeCount && i < 1; ++i) {
        const LUID_AND_ATTRIBUTES& privilege = newState->Privileges[i];
        Record(std::string("AdjustTokenPrivileges ") +
               (privilege.Luid.LowPart == kShutdownPrivilege ? SE_SHUTDOWN_NAME : "unknown") +
               ((privilege.Attributes & SE_PRIVILEGE_ENABLED) ? " enabled" : " disabled"));
    }
    // Windows can return TRUE here and still report ERROR_NOT_ALL_ASSIGNED, so callers check the
    // last error after success; a stale value would look like a refusal.
    SetLastError(ERROR_SUCCESS);
    return TRUE;
}

HDEVNOTIFY RegisterDeviceNotificationA(HANDLE recipient, LPVOID filter, DWORD flags)
{
    if (!recipient || !filter) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    Record("RegisterDeviceNotification" + FilterText(*static_cast<const DEV_BROADCAST_HDR*>(filter)));
    std::lock_guard lock(TheSettings().mutex);
    // Incrementing first makes the first handle 1, so a successful registration never returns
    // null, which means failure.
    return reinterpret_cast<HDEVNOTIFY>(static_cast<intptr_t>(++TheSettings().notifications));
}

BOOL UnregisterDeviceNotification(HDEVNOTIFY handle)
{
    Record("UnregisterDeviceNotification");
    // Handles are plain numbers with nothing behind them to release, so only null fails.
    return handle != nullptr;
}

BOOL MessageBeep(UINT type)
{
    Record("MessageBeep " + std::to_string(type));
    return TRUE;
}
