// The capability block's link table: which pairs of entries may be combined.
#pragma once

#include "platform/outside/EncoderEntries.h"

// False when the table is full (the record is not added).
bool AppendLink(CapabilityBlock* capabilities, const LinkRecord& link);

// kProfileOtherError when the first record naming the pair excludes it,
// kProfileOk when it allows it or no record names it. Earlier records win,
// so the driver's own records take precedence over the file's.
int LookupLink(const CapabilityBlock* capabilities, INT kindA, INT handleA, INT kindB, INT handleB);
