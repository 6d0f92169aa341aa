// Kernel-internal view of mutexes.
#pragma once

namespace platform::kernel {

// Gives up every mutex the calling thread still owns, as abandoned. Runs when
// a thread ends.
void AbandonOwnedMutexes();

}  // namespace platform::kernel
