// What every fuzz target shares: one machine for the whole fuzzing process,
// and the input written into it as the file the reader under test opens.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string_view>

namespace fuzzing {

// Makes the machine on first use: a temporary folder, removed when the
// process ends normally.
void UseFuzzMachine();

// The host file behind a Windows path of the machine.
std::filesystem::path MachineFile(std::string_view windowsPath);

// Replaces `file` with the input through a new file, so that a reader that
// remembers which version of a file it read sees each input as a change.
void ReplaceWithInput(const std::filesystem::path& file, const uint8_t* data, size_t size);

// Replaces `file` with a copy of itself in the same way, so that such a
// reader reads it again from the disk.
void ReplaceWithFileCopy(const std::filesystem::path& file);

}  // namespace fuzzing
