// Makes the machine that ORVANE_MACHINE names (or the default one): drive C:
// with its Windows and program folders, the registry folder, and the default
// simulated hardware when the machine has none yet, and the resource bundles
// in its program folder. Running it again changes nothing else that is there.
#include <cstdio>

#include "platform/hardware/HardwareFile.h"
#include "platform/machine.h"
#include "platform/resources.h"

int main()
{
    auto root = platform::MachineRoot();
    if (!platform::hardware::InstallDefaultHardwareFile() &&
        !std::filesystem::exists(platform::HardwareFile())) {
        std::fprintf(stderr, "cannot write %s\n", platform::HardwareFile().c_str());
        return 1;
    }
    // The resource libraries built beside this program.
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(ORVANE_BUNDLE_DIR, error))
        if (!platform::resources::InstallBundle(entry.path())) {
            std::fprintf(stderr, "cannot install %s\n", entry.path().c_str());
            return 1;
        }
    std::printf("%s\n", root.c_str());
    return 0;
}
