// Counts of the objects a program holds, for a long run to watch from outside
// (the soak benchmark): each library of the stand-in that keeps objects adds
// a counter, and while the environment variable ORVANE_LIVE_COUNTS names a
// file, the process rewrites that file every second with one line a counter:
//     gdi_objects 212
//     com_objects 57
// Without the variable nothing is counted or written.
#pragma once

#include <cstddef>

namespace platform {

inline constexpr char kLiveCountsVariable[] = "ORVANE_LIVE_COUNTS";

// `count` is called on the reporting thread, at any time until the process
// ends: it must stay callable through static destruction.
void AddLiveCounter(const char* name, size_t (*count)());

}  // namespace platform
