// hardware.ini: the simulated capture hardware of a machine, an ini text a
// person can edit. The device enumerator reads it each time it runs, so that
// rewriting it plugs and unplugs boards while programs run.
//
//   ; and # start comment lines; keys are not case-sensitive.
//   Frequencies, sizes and type ids are decimal; addresses (8-bit bus
//   addresses, bit 0 the read flag, which makes no difference), bytes,
//   offsets and the GPIO word are hexadecimal, "0x" optional.
//
//   [air]                          the stations on the air
//   station = 224250, PAL-B, Kestrel One      kHz, standard (PAL-B ... SECAM-L1,
//                                             NTSC-M ..., or FM for radio), name
//
//   [board box]                    one section per board; the id after "board"
//                                  names it and must be unique in the file
//   kind = go7007                  the kind of board: go7007 (the encoder box),
//                                  ks-command or ks-property (PCI cards whose
//                                  drivers take bus commands or bus properties),
//                                  ks-both or ks-neither (a driver offering both
//                                  transports, or none), sound-card (a wave-in
//                                  filter and its recording mixer) or
//                                  dv-camcorder (a DV camcorder on the 1394 bus)
//   name = Tavrin A/V Capture      friendly name of its capture filter
//   tuner = 72                     tuner type id: the module's synthesiser and
//                                  IF demodulator go on the bus
//   The kind supplies the rest; these lines override it:
//   eeprom = A0 256 1              address, size, address bytes (1 or 2); or none
//   eeprom-data = 10: 48 4C        bytes from an offset, repeatable; the rest of
//                                  the EEPROM reads FF, except the tuner bytes
//                                  the kind records
//   keys = BB                      remote-key controller; or none
//   chip = decoder 40              further chips, repeatable: decoder,
//                                  demodulator or registers; chip = none for none
//   gpio = 00000000                the GPIO word at power-on
//
// A line that cannot be understood is ignored and reported in `problems`; a
// board without kind or name is left out.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/hardware/Air.h"
#include "platform/hardware/Board.h"

namespace platform::hardware {

struct HardwareDescription {
    std::vector<Station> stations;
    std::vector<BoardDescription> boards;
    // "<file>:7: ..." (or "line 7: ..." for a text without a file), for a
    // person fixing the file.
    std::vector<std::string> problems;
};

// `source` names the file the text came from in the problems.
HardwareDescription ParseHardwareIni(std::string_view text, std::string_view source = {});
// Every value explicit, with the format explained in a comment at the top.
std::string FormatHardwareIni(const HardwareDescription& hardware);

// The machine of a fresh install: one "Tavrin A/V Capture" box with a tuner
// of type 72, and a handful of PAL B/G stations.
HardwareDescription DefaultHardware();

// The default hardware when the file is missing; no hardware, with a
// problem, when it exists but cannot be read.
HardwareDescription ReadHardwareFile(const std::filesystem::path& file);
// Replaces the file in one step, so that a reader never sees half of it.
bool WriteHardwareFile(const std::filesystem::path& file, const HardwareDescription& hardware);
// Writes the default hardware into the current machine unless it already
// has a hardware.ini; true when the machine has one afterwards.
bool InstallDefaultHardwareFile();

}  // namespace platform::hardware
