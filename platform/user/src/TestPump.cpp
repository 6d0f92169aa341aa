/*
 * Drains the calling thread's messages and lets a span of platform time pass, moving from one due
 * timer to the next and draining in between, until the span is over or a quit request turns up.
 */
#include <algorithm>

#include "ThreadQueue.h"
#include "UserState.h"
#include "platform/clock.h"
#include "platform/user.h"

using namespace platform::user_impl;

bool platform::user::PumpUntilIdle()
{
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_QUIT) {
            PostQuitMessage(static_cast<int>(msg.wParam));  // left for the caller's own loop
            return false;
        }
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    return true;
}

bool platform::user::AdvanceAndPump(uint64_t ms)
{
    auto queue = CurrentQueue();
    const uint64_t target = platform::TickMs() + ms;
    for (;;) {
        if (!PumpUntilIdle()) return false;
        uint64_t now = platform::TickMs();
        if (now >= target) return true;
        // With 100 ms to pass and a 40 ms timer just set, the steps end at 40, 80 and 100.
        uint64_t next = std::min(target, queue->NextTimerDue());
        if (next <= now) continue;
        if (platform::CurrentClockKind() == platform::ClockKind::Virtual)
            platform::AdvanceClock(next - now);
        else
            queue->WaitForChangeUntil(next);
    }
}
