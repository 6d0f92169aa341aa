// Makes the machine that ORVANE_MACHINE names (or the default one): drive C:
// with its Windows and program folders, the registry folder, and the default
// simulated hardware when the machine has none yet. Running it again changes
// nothing that is already there.
#include <cstdio>

#include "platform/hardware/HardwareFile.h"
#include "platform/machine.h"

int main()
{
    auto root = platform::MachineRoot();
    if (!platform::hardware::InstallDefaultHardwareFile() &&
        !std::filesystem::exists(platform::HardwareFile())) {
        std::fprintf(stderr, "cannot write %s\n", platform::HardwareFile().c_str());
        return 1;
    }
    std::printf("%s\n", root.c_str());
    return 0;
}
