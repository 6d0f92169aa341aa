// Whether this process is one of the programs as a person runs it (its entry
// has started the application) rather than a test driving the libraries.
// Records kept only for tests to read (the boards' bus logs) are not kept in
// a program, which a person may leave running for hours.
#pragma once

namespace platform {

void MarkProgramStarted();
bool ProgramStarted();

}  // namespace platform
