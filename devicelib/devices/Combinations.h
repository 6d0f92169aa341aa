// The (stream, resolution, frame rate) combinations of capability entries the
// link table allows for a set of standards.
#pragma once

#include <memory>

#include "platform/outside/EncoderEntries.h"

struct CombinationTriple {
    DWORD stream;
    DWORD resolution;
    DWORD frameRate;
};
static_assert(sizeof(CombinationTriple) == 12);

struct CombinationList {
    std::unique_ptr<CombinationTriple[]> items;
    DWORD count = 0;
};

// Replaces `list`. kProfileOk when any combination was found,
// kProfileInvalidCapabilities when none, kProfileOutOfMemory when the list
// cannot be allocated. The board index is accepted and not consulted.
int BuildCombinations(const CapabilityBlock* capabilities, int boardIndex, DWORD standardMask,
                      CombinationList& list);
