// Makes the machine that ORVANE_MACHINE names (or the default one): drive C:
// with its Windows and program folders, the registry folder, the default
// simulated hardware when the machine has none yet, and the encoder box's
// profiles file in the Windows folder, and the viewer's channel data in its
// program folder. Running it again changes
// nothing that is already there, but says what is wrong in a hardware.ini
// that was edited by hand. The regional settings (system locale, telephony
// country list) are written when missing.
#include <cstdio>

#include "ShippedChannels.h"
#include "ShippedProfiles.h"
#include "platform/hardware/HardwareFile.h"
#include "platform/locale.h"
#include "platform/machine.h"

namespace {

// Each problem on a line of its own, "<file>:<line>: what", and how to get
// the default hardware back. False when the file gives no hardware at all.
bool ReportHardwareProblems()
{
    const std::filesystem::path file = platform::HardwareFile();
    platform::hardware::HardwareDescription hardware = platform::hardware::ReadHardwareFile(file);
    for (const std::string& problem : hardware.problems) std::fprintf(stderr, "%s\n", problem.c_str());
    if (!hardware.problems.empty())
        std::fprintf(stderr, "To get the default hardware back, delete %s: scripts/run.sh writes it again.\n",
                     file.c_str());
    return !hardware.boards.empty() || hardware.problems.empty();
}

}  // namespace

int main()
{
    auto root = platform::MachineRoot();
    if (!platform::hardware::InstallDefaultHardwareFile() &&
        !std::filesystem::exists(platform::HardwareFile())) {
        std::fprintf(stderr, "cannot write %s\n", platform::HardwareFile().c_str());
        return 1;
    }
    if (!platform::InstallDefaultSystemLanguage() || !platform::InstallCountryList()) {
        std::fprintf(stderr, "cannot write the regional settings to %s\n", platform::RegistryFolder().c_str());
        return 1;
    }
    if (!ReportHardwareProblems()) return 1;
    if (!InstallVideoProfiles()) {
        std::fprintf(stderr, "cannot write video_profiles.txt into the Windows folder\n");
        return 1;
    }
    if (!InstallChannelData()) {
        std::fprintf(stderr, "cannot write the channel data files into the program folder\n");
        return 1;
    }
    std::printf("%s\n", root.c_str());
    return 0;
}
