// The encoder box's profiles file: "video_profiles.txt" in the Windows folder,
// read once when the box opens. Each entry of the file is checked, matched
// against what the driver offers, and its cross-references are appended to the
// capability block's link table.
#pragma once

#include <windows.h>

#include "platform/outside/EncoderEntries.h"

// The result of the last entry read (a ProfileResult). The profile block is
// replaced by what was read unless the file was not there, did not open, or
// was corrupted (a line outside any section); link records already appended
// stay in the capability block whatever the result.
int ReadVideoProfiles(CapabilityBlock* capabilities, ProfileBlock* profiles);

// TRUE when the whole file was read without fault; the box does not open
// otherwise.
BOOL ParseVideoProfiles(CapabilityBlock* capabilities, ProfileBlock* profiles);
