// The shell's version: what Shlwapi.dll's DllGetVersion reports, and what
// programs ask to choose between the shell's old dialogs and its new ones.

#include <atomic>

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

const struct ShlwapiRegistrar {
    ShlwapiRegistrar()
    {
        platform::resources::RegisterSystemLibrary(
            "Shlwapi.dll", {{"DllGetVersion", reinterpret_cast<FARPROC>(reinterpret_cast<void (*)()>(&DllGetVersion))}});
    }
} g_shlwapi;

}  // namespace

void platform::shell::SetShellVersion(DWORD major, DWORD minor) { g_version = (major << 16) | (minor & 0xFFFF); }

void platform::shell_impl::ResetShellVersion() { platform::shell::SetShellVersion(kDefaultMajor, kDefaultMinor); }
