// Shlwapi.dll's exports: the shell's version (what DllGetVersion reports, and
// what programs ask to choose between the shell's old dialogs and its new
// ones) and auto-completion for edit boxes, recorded.

#include <atomic>
#include <cstdio>

#include "SystemCalls.h"
#include "platform/resources.h"
#include "platform/shell.h"
#include "shlwapi.h"
#include "winerror.h"

namespace {

constexpr DWORD kDefaultMajor = 6;
constexpr DWORD kDefaultMinor = 0;

// Major in the high half, minor in the low one.
std::atomic<DWORD> g_version{kDefaultMajor << 16 | kDefaultMinor};

HRESULT CALLBACK DllGetVersion(DLLVERSIONINFO* info)
{
    if (!info || info->cbSize != sizeof *info) return E_INVALIDARG;
    const DWORD version = g_version;
    info->dwMajorVersion = version >> 16;
    info->dwMinorVersion = version & 0xFFFF;
    info->dwBuildNumber = 0;
    info->dwPlatformID = DLLVER_PLATFORM_NT;
    return S_OK;
}

HRESULT CALLBACK SHAutoComplete(HWND window, DWORD flags)
{
    if (!window) return E_INVALIDARG;
    char line[80];
    std::snprintf(line, sizeof line, "SHAutoComplete window=%p flags=0x%X", static_cast<void*>(window), flags);
    platform::shell_impl::Record(line);
    return S_OK;
}

template <class Function>
FARPROC Export(Function* function)
{
    return reinterpret_cast<FARPROC>(reinterpret_cast<void (*)()>(function));
}

const struct ShlwapiRegistrar {
    ShlwapiRegistrar()
    {
        platform::resources::RegisterSystemLibrary(
            "Shlwapi.dll", {{"DllGetVersion", Export(&DllGetVersion)}, {"SHAutoComplete", Export(&SHAutoComplete)}});
    }
} g_shlwapi;

}  // namespace

void platform::shell::SetShellVersion(DWORD major, DWORD minor) { g_version = (major << 16) | (minor & 0xFFFF); }

void platform::shell_impl::ResetShellVersion() { platform::shell::SetShellVersion(kDefaultMajor, kDefaultMinor); }
