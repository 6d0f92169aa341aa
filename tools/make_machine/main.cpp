// Makes the machine that ORVANE_MACHINE names (or the default one): drive C:
// with its Windows and program folders, the registry folder, the default
// simulated hardware when the machine has none yet, the regional settings
// (system locale, telephony country list), the encoder box's profiles file in
// the Windows folder, the MPEG-4 decoder filter that a user's machine has from
// its codec pack (in the system folder, registered), and the resource
// bundles, the default skin and the viewer's channel data in its program
// folder, and the vendor's filters that recording needs, which it has the
// installed Fendrix write and register as the suite's setup does. Running it
// again changes nothing else that is there,
// but says what is wrong in a hardware.ini that was edited by hand. When the
// machine cannot be made, it says which path failed and the system's reason,
// and exits with 1.
#include <fcntl.h>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "ShippedChannels.h"
#include "ShippedProfiles.h"
#include "platform/com.h"
#include "platform/hardware/HardwareFile.h"
#include "platform/locale.h"
#include "platform/machine.h"
#include "platform/outside/DivXDecoder.h"
#include "platform/outside/MainConceptFilters.h"
#include "platform/paths.h"
#include "platform/resources.h"

extern char** environ;

namespace fs = std::filesystem;

namespace {

constexpr const char* kUsage =
    "usage: orvane-make-machine\n"
    "Makes the machine that ORVANE_MACHINE names (default: orvane/machine under $XDG_DATA_HOME),\n"
    "or completes one that is there, and prints its folder. It takes no arguments.\n";

std::string Failure(const fs::path& path, const std::string& reason) { return path.string() + ": " + reason; }

// Programs quietly make what they miss of the machine, so its folders are
// checked here, where a person can be told: each must exist as a folder and
// take new files.
std::optional<std::string> Unusable()
{
    for (const fs::path& folder : {platform::MachineRoot(), platform::DrivesFolder(), platform::RegistryFolder(),
                                   platform::RunFolder()}) {
        std::error_code error;
        fs::create_directories(folder, error);
        if (error) return Failure(folder, error.message());
        if (!fs::is_directory(folder, error)) return Failure(folder, std::strerror(ENOTDIR));
        const fs::path probe = folder / ".orvane-probe";
        int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (fd < 0) return Failure(folder, std::strerror(errno));
        ::close(fd);
        ::unlink(probe.c_str());
    }
    return std::nullopt;
}

// Each problem on a line of its own, "<file>:<line>: what", and how to get
// the default hardware back. False when the file gives no hardware at all.
bool ReportHardwareProblems()
{
    const fs::path file = platform::HardwareFile();
    platform::hardware::HardwareDescription hardware = platform::hardware::ReadHardwareFile(file);
    for (const std::string& problem : hardware.problems) std::fprintf(stderr, "%s\n", problem.c_str());
    if (!hardware.problems.empty())
        std::fprintf(stderr, "To get the default hardware back, delete %s: scripts/run.sh writes it again.\n",
                     file.c_str());
    return !hardware.boards.empty() || hardware.problems.empty();
}

// The bundles of one folder built beside this program, into a machine folder.
bool InstallBundlesOf(const fs::path& built, std::string_view windowsFolder)
{
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(built, error))
        if (entry.is_regular_file() && !platform::resources::InstallBundle(entry.path(), windowsFolder)) {
            std::fprintf(stderr, "cannot install %s\n", entry.path().c_str());
            return false;
        }
    return true;
}

// The program's resource libraries with the default skin's descriptions, and
// the modules of Windows the suite loads from the Windows folder.
bool InstallBundles()
{
    return InstallBundlesOf(ORVANE_BUNDLE_DIR, {}) &&
           InstallBundlesOf(fs::path(ORVANE_BUNDLE_DIR) / "windows", platform::kWindowsFolder);
}

// The MPEG-4 recordings' picture goes through the DivX decoder, which no
// installer of the suite brings: the machine has it as a codec pack leaves
// it, its module in the system folder and its filter registered there.
bool InstallMpeg4Decoder()
{
    const std::string module = std::string(platform::kWindowsFolder) + "\\System32\\" +
                               platform::outside::kDivXDecoderModule;
    platform::HostPath host = platform::TranslatePath(module);
    if (!host) return false;
    std::error_code error;
    fs::create_directories(host.path.parent_path(), error);
    if (!fs::exists(host.path)) {
        std::FILE* file = std::fopen(host.path.c_str(), "w");
        if (!file) return false;
        std::fprintf(file, "Orvane stand-in for the vendor module %s\n", platform::outside::kDivXDecoderModule);
        if (std::fclose(file) != 0) return false;
    }
    return SUCCEEDED(platform::com::RegisterModuleServer(module.c_str()));
}

// The classes the filter files Fendrix registers serve, which Tavrin's
// recording and time-shift graphs create.
bool VendorFiltersRegistered()
{
    for (const CLSID* clsid : {&CLSID_MCMultiplexer, &CLSID_MCAudioEncoder, &CLSID_MCVideoDecoder,
                               &CLSID_MCAudioDecoder, &CLSID_MCSplitter}) {
        IUnknown* filter = nullptr;
        if (FAILED(CoCreateInstance(*clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown,
                                    reinterpret_cast<void**>(&filter))))
            return false;
        filter->Release();
    }
    return true;
}

// The suite's programs are built side by side, as starts of them find them.
fs::path BuiltProgram(const char* name)
{
    if (const char* folder = std::getenv("ORVANE_PROGRAM_DIR")) return fs::path(folder) / name;
    std::error_code error;
    return fs::read_symlink("/proc/self/exe", error).parent_path() / name;
}

// Runs the installed Fendrix without an argument, so that it installs into
// its own folder, the program folder, as the suite's setup runs it. Fendrix
// starts one regsvr32 per filter and does not wait for them; as their
// subreaper this process waits for them too, so the machine is whole when
// this returns. Headless: the installer shows nothing anyway.
bool RunFilterInstaller()
{
    const fs::path installer = BuiltProgram("Fendrix");
    if (::access(installer.c_str(), X_OK) != 0) {
        std::fprintf(stderr, "%s: %s\n", installer.c_str(), std::strerror(errno));
        return false;
    }
    if (::prctl(PR_SET_CHILD_SUBREAPER, 1) != 0) return false;
    std::vector<std::string> settings = {"ORVANE_HEADLESS=1"};
    for (char** setting = environ; *setting; ++setting)
        if (!std::string_view(*setting).starts_with("ORVANE_HEADLESS=")) settings.emplace_back(*setting);
    std::vector<char*> environment;
    for (std::string& setting : settings) environment.push_back(setting.data());
    environment.push_back(nullptr);
    std::string file = installer.string();
    char* arguments[] = {file.data(), nullptr};
    pid_t child = 0;
    if (::posix_spawn(&child, file.c_str(), nullptr, nullptr, arguments, environment.data()) != 0) return false;
    while (::waitpid(-1, nullptr, 0) > 0 || errno == EINTR) {
    }
    return true;
}

// The vendor's MPEG filters, unless they are registered already.
bool InstallVendorFilters()
{
    if (FAILED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))) return false;
    const bool installed = VendorFiltersRegistered() || (RunFilterInstaller() && VendorFiltersRegistered());
    CoUninitialize();
    return installed;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc > 1) {
        const std::string argument = argv[1];
        const bool help = argc == 2 && (argument == "--help" || argument == "-h");
        std::fputs(kUsage, help ? stdout : stderr);
        return help ? 0 : 2;
    }
    if (auto problem = Unusable()) {
        std::fprintf(stderr, "cannot make the machine: %s\n", problem->c_str());
        return 1;
    }
    if (!platform::hardware::InstallDefaultHardwareFile()) {
        std::fprintf(stderr, "cannot make the machine: %s: %s\n", platform::HardwareFile().c_str(),
                     std::strerror(errno));
        return 1;
    }
    if (!platform::InstallDefaultSystemLanguage() || !platform::InstallCountryList()) {
        std::fprintf(stderr, "cannot write the regional settings to %s\n", platform::RegistryFolder().c_str());
        return 1;
    }
    if (!ReportHardwareProblems() || !InstallBundles()) return 1;
    if (!InstallVideoProfiles()) {
        std::fprintf(stderr, "cannot write video_profiles.txt into the Windows folder\n");
        return 1;
    }
    if (!InstallMpeg4Decoder()) {
        std::fprintf(stderr, "cannot install and register the MPEG-4 decoder %s\n",
                     platform::outside::kDivXDecoderModule);
        return 1;
    }
    if (!InstallVendorFilters()) {
        std::fprintf(stderr, "Fendrix could not install and register the vendor's MPEG filters\n");
        return 1;
    }
    if (!InstallChannelData()) {
        std::fprintf(stderr, "cannot write the channel data files into the program folder\n");
        return 1;
    }
    std::printf("%s\n", platform::MachineRoot().c_str());
    return 0;
}
