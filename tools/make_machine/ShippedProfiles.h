// The encoder box's profiles file as the program ships it: installed into
// the Windows folder of every machine, since the box does not open without it.
#pragma once

#include <string_view>

std::string_view ShippedVideoProfiles();
// Writes the file into the machine's Windows folder unless one is there
// already (a file edited by hand is kept). False when it cannot be written.
bool InstallVideoProfiles();
