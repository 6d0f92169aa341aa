// A hardware.ini of any content: plug the boards it describes into the
// machine and read each board's EEPROM as a driver does. What was read must
// read back the same once written out, as the tools write the file.
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "FuzzMachine.h"
#include "platform/hardware/Hardware.h"
#include "platform/hardware/HardwareFile.h"
#include "platform/machine.h"

namespace {

using namespace platform::hardware;

void ReadEveryEeprom()
{
    for (const auto& board : PluggedBoards()) {
        const auto& eeprom = board->Description().eeprom;
        if (!eeprom) continue;
        std::vector<BYTE> bytes(eeprom->size);
        board->ReadEeprom(0, bytes);
    }
    MachineAir();
}

void CheckRoundTrip(std::string_view text)
{
    const HardwareDescription read = ParseHardwareIni(text);
    const HardwareDescription again = ParseHardwareIni(FormatHardwareIni(read));
    if (again.boards != read.boards || again.stations != read.stations) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzzing::UseFuzzMachine();
    static const auto file = platform::HardwareFile();
    fuzzing::ReplaceWithInput(file, data, size);
    RefreshHardware();
    ReadEveryEeprom();
    CheckRoundTrip(std::string_view(reinterpret_cast<const char*>(data), size));
    return 0;
}
