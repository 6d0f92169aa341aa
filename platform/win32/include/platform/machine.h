// The machine: the one host folder that holds all state the stand-in keeps
// outside a process (drives, registry, simulated hardware, run-time state),
// so that programs sharing it see one computer, and every test can have its
// own.
#pragma once

#include <cstdint>
#include <filesystem>

namespace platform {

// The folder named by ORVANE_MACHINE, else "$XDG_DATA_HOME/orvane/machine"
// (XDG_DATA_HOME defaulting to ~/.local/share). Made on first use with drive
// C:, its Windows folder, the program folders and the registry folder.
std::filesystem::path MachineRoot();

// Switches this process, and the programs it starts, to another machine
// (made as above when missing). Tests call it with a temporary folder.
void UseMachine(const std::filesystem::path& root);

// Moves on at every UseMachine: a cheap sign that what a caller keeps of the
// machine's paths may have gone stale.
uint64_t MachineSwitches();

// Top-level folders of the machine.
std::filesystem::path DrivesFolder();     // drives/<letter>/
std::filesystem::path RegistryFolder();   // registry/
std::filesystem::path RunFolder();        // run/: named mutexes, window table, sockets
std::filesystem::path HardwareFile();     // hardware.ini

// Windows folders of a fresh machine.
inline constexpr const char* kWindowsFolder = "C:\\Windows";
inline constexpr const char* kProgramFolder = "C:\\Program Files\\Orvane\\Tavrin";
inline constexpr const char* kSiblingFolders[] = {"C:\\Program Files\\Orvane\\Tessaly",
                                                  "C:\\Program Files\\Orvane\\Ombrate",
                                                  "C:\\Program Files\\Orvane\\Update"};

}  // namespace platform
