// The record of shell and system calls, shared by the files that make them.
#pragma once

#include <string>

namespace platform::shell_impl {

void Record(std::string line);

// `"text"` with the quotes, for readable log lines.
std::string Quoted(const char* text);

// Back to the version a new machine's shell has.
void ResetShellVersion();

}  // namespace platform::shell_impl
