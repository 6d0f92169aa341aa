// The kernel's side of the platform clock: microsecond ticks and the one wait
// primitive every kernel wait and Sleep is built on.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>

namespace platform::kernel {

inline constexpr uint64_t kNoDeadline = UINT64_MAX;

// Platform time in microseconds; TickMs() is this divided by 1000.
uint64_t TickUs();

// `milliseconds` from now, in platform microseconds, as a deadline for
// WaitOnClock (kNoDeadline when it does not fit).
uint64_t DeadlineAfter(uint64_t milliseconds);

struct WaitOptions {
    // Re-evaluate ready() at least this often in host time, for conditions
    // that change where nobody notifies (a lock held by another process).
    std::optional<std::chrono::microseconds> hostPoll;
    // The pair was given to WakeOnEveryClockChange, so this wait need not
    // register itself.
    bool alwaysWoken = false;
};

// WaitUntilTick with a deadline in platform microseconds, and options.
// ready() is called with the lock held and may act (take what it found free):
// once it returns true it is not called again.
bool WaitOnClock(std::unique_lock<std::mutex>& lock, std::condition_variable& cv, uint64_t deadlineUs,
                 const WaitOptions& options, const std::function<bool()>& ready);

// For a mutex and condition variable that live as long as the process: every
// later change of platform time notifies them.
void WakeOnEveryClockChange(std::mutex& mutex, std::condition_variable& cv);

}  // namespace platform::kernel
