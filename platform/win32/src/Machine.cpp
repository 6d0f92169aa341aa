#include "platform/machine.h"

#include <atomic>
#include <cstdlib>
#include <mutex>
#include <string>
#include <system_error>

namespace fs = std::filesystem;

namespace platform {

namespace {

constexpr const char* kMachineVariable = "ORVANE_MACHINE";

std::mutex g_machineLock;
fs::path g_root;  // empty until first use
std::atomic<uint64_t> g_switches{0};

fs::path DefaultRoot()
{
    if (const char* chosen = std::getenv(kMachineVariable); chosen && *chosen) return chosen;
    fs::path data;
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) {
        data = xdg;
    } else if (const char* home = std::getenv("HOME"); home && *home) {
        data = fs::path(home) / ".local" / "share";
    } else {
        data = fs::temp_directory_path();
    }
    return data / "orvane" / "machine";
}

// A Windows folder of drive C: below the machine root, as the fresh machine
// spells it (the translation of later lookups is case-insensitive).
fs::path DriveCFolder(const fs::path& root, const char* windowsPath)
{
    fs::path host = root / "drives" / "C";
    std::string rest(windowsPath + 3);  // past "C:\"
    for (size_t start = 0; start < rest.size();) {
        size_t end = rest.find('\\', start);
        if (end == std::string::npos) end = rest.size();
        host /= rest.substr(start, end - start);
        start = end + 1;
    }
    return host;
}

// Creating what already exists is harmless, so every process may run this.
void Furnish(const fs::path& root)
{
    std::error_code ignored;
    fs::create_directories(DriveCFolder(root, kWindowsFolder) / "System32", ignored);
    fs::create_directories(DriveCFolder(root, kProgramFolder), ignored);
    for (const char* sibling : kSiblingFolders) fs::create_directories(DriveCFolder(root, sibling), ignored);
    fs::create_directories(root / "registry", ignored);
    fs::create_directories(root / "run", ignored);
}

}  // namespace

fs::path MachineRoot()
{
    std::lock_guard lock(g_machineLock);
    if (g_root.empty()) {
        g_root = fs::absolute(DefaultRoot());
        Furnish(g_root);
    }
    return g_root;
}

void UseMachine(const fs::path& root)
{
    std::lock_guard lock(g_machineLock);
    g_root = fs::absolute(root);
    Furnish(g_root);
    setenv(kMachineVariable, g_root.c_str(), 1);
    ++g_switches;
}

uint64_t MachineSwitches() { return g_switches.load(); }

fs::path DrivesFolder() { return MachineRoot() / "drives"; }
fs::path RegistryFolder() { return MachineRoot() / "registry"; }
fs::path RunFolder() { return MachineRoot() / "run"; }
fs::path HardwareFile() { return MachineRoot() / "hardware.ini"; }

}  // namespace platform
