// The boards plugged into the current machine, as its hardware.ini says. A
// board stays the same object, with its EEPROM writes and chip state, for as
// long as its section in the file stays the same; a board whose section goes
// or changes is unplugged (its transfers fail from then on) and a changed one
// comes back as a new board. Switching machines starts afresh.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/hardware/Air.h"
#include "platform/hardware/Board.h"

namespace platform::hardware {

// Reads hardware.ini again (the default hardware when it is missing): the
// device enumerator calls this each time it runs.
void RefreshHardware();

// These read the file only on first use in a machine.
std::vector<std::shared_ptr<Board>> PluggedBoards();
// The `instance`-th plugged board (from 0, in file order) with that friendly
// name; null when there is none.
std::shared_ptr<Board> FindBoard(std::string_view friendlyName, int instance = 0);
std::shared_ptr<Air> MachineAir();
// What the last reading found wrong in the file.
std::vector<std::string> HardwareProblems();

// The boards' logs of bus transfers and driver calls are for tests, which read
// them in the process they run in; a program once started keeps none
// (platform/program.h): its key controller is polled a dozen times a second,
// and the logs would grow for as long as their limits allow, for 20 minutes.
bool KeepingBusLogs();

}  // namespace platform::hardware
