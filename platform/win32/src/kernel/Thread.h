// Kernel-internal view of threads.
#pragma once

#include <mutex>

namespace platform::kernel {

// Cooperative suspension: blocks while the calling thread's suspend count is
// above 0. Takes `lock`, which must hold Kernel().lock.
void PauseWhileSuspended(std::unique_lock<std::mutex>& lock);

}  // namespace platform::kernel
