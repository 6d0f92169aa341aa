// The one clock behind GetTickCount, Sleep, the system time, CTime, window
// and thread timers and the media clock. Real time by default; tests install
// a virtual clock (time stands still until the test advances it) or a scaled
// one (time runs `speed` times faster than the host's).
#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>

namespace platform {

enum class ClockKind { Real, Virtual, Scaled };

// Milliseconds since 1970-01-01 00:00 UTC.
int64_t WallClockMs();
// Milliseconds since an arbitrary start; never goes back.
uint64_t TickMs();

void UseRealClock();
// Starts at `startWallMs` (UTC) and moves only by AdvanceClock and Sleep.
void UseVirtualClock(int64_t startWallMs);
// Moves the virtual clock forward and wakes every wait and timer that falls due.
// Does nothing on the other clocks.
void AdvanceClock(uint64_t ms);
void UseScaledClock(double speed);
ClockKind CurrentClockKind();

// Sleep on platform time: the virtual clock advances by `ms` and returns at
// once; the others sleep the (scaled) host time.
void SleepMs(uint64_t ms);

// Blocks on `cv` (with `lock` held on entry and exit) until `ready()` holds or
// the platform tick reaches `deadlineTick` (UINT64_MAX: no deadline). Returns
// ready(). Whoever makes ready() true notifies `cv` under the same mutex;
// changes of platform time wake the wait by themselves.
bool WaitUntilTick(std::unique_lock<std::mutex>& lock, std::condition_variable& cv, uint64_t deadlineTick,
                   const std::function<bool()>& ready);

// Called, on the thread that changed it, after every change of platform time
// (an advance of the virtual clock, a switch of clocks). Returns an id for
// UnsubscribeClock.
int SubscribeClock(std::function<void()> onChange);
void UnsubscribeClock(int id);

}  // namespace platform
