// Clocks for one test, put back to the real clock when the test ends, and a
// host-time poll for conditions other threads make true.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <thread>

#include "platform/clock.h"

namespace testing_support {

// 2024-03-01 12:00:00 UTC.
inline constexpr int64_t kMarchFirstNoonMs = 1'709'294'400'000;

class VirtualClock {
public:
    explicit VirtualClock(int64_t startWallMs = kMarchFirstNoonMs) { platform::UseVirtualClock(startWallMs); }
    ~VirtualClock() { platform::UseRealClock(); }
    VirtualClock(const VirtualClock&) = delete;
    VirtualClock& operator=(const VirtualClock&) = delete;
};

class ScaledClock {
public:
    explicit ScaledClock(double speed) { platform::UseScaledClock(speed); }
    ~ScaledClock() { platform::UseRealClock(); }
    ScaledClock(const ScaledClock&) = delete;
    ScaledClock& operator=(const ScaledClock&) = delete;
};

// Polls in host time until `condition` holds or `limit` passes.
inline bool Eventually(const std::function<bool()>& condition,
                       std::chrono::milliseconds limit = std::chrono::seconds(10))
{
    auto end = std::chrono::steady_clock::now() + limit;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

}  // namespace testing_support
