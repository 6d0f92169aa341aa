#include <algorithm>
#include <memory>
#include <optional>
#include <vector>

#include "ClockWait.h"
#include "Thread.h"
#include "Waitable.h"
#include "errhandlingapi.h"
#include "platform/clock.h"
#include "synchapi.h"

namespace platform::kernel {

KernelSync& Kernel()
{
    // Never destroyed: detached threads may wait while the process exits.
    static KernelSync* sync = [] {
        auto* created = new KernelSync;
        WakeOnEveryClockChange(created->lock, created->changed);
        return created;
    }();
    return *sync;
}

namespace {

// How often a wait looks again at a lock another process may have dropped
// without a word (it died holding it); a release wakes waiters at once.
constexpr std::chrono::microseconds kOutsidePoll{2000};

using Objects = std::vector<std::shared_ptr<Waitable>>;
using Tickets = std::vector<Waitable::Ticket>;

bool TakeAny(const Objects& objects, const Tickets& tickets, DWORD& result)
{
    for (size_t i = 0; i < objects.size(); ++i) {
        if (!objects[i]->Claim(tickets[i])) continue;
        bool abandoned = objects[i]->Acquire(tickets[i]);
        result = static_cast<DWORD>((abandoned ? WAIT_ABANDONED_0 : WAIT_OBJECT_0) + i);
        return true;
    }
    return false;
}

bool TakeAll(const Objects& objects, const Tickets& tickets, DWORD& result)
{
    size_t claimed = 0;
    while (claimed < objects.size() && objects[claimed]->Claim(tickets[claimed])) ++claimed;
    if (claimed < objects.size()) {
        for (size_t i = 0; i < claimed; ++i) objects[i]->CancelClaim();
        return false;
    }
    std::optional<size_t> abandoned;
    for (size_t i = 0; i < objects.size(); ++i) {
        if (objects[i]->Acquire(tickets[i]) && !abandoned) abandoned = i;
    }
    result = static_cast<DWORD>(abandoned ? WAIT_ABANDONED_0 + *abandoned : WAIT_OBJECT_0);
    return true;
}

DWORD Fail(DWORD error)
{
    SetLastError(error);
    return WAIT_FAILED;
}

DWORD WaitForObjects(const HANDLE* handles, DWORD count, bool waitAll, DWORD milliseconds)
{
    if (!handles || count == 0 || count > MAXIMUM_WAIT_OBJECTS) return Fail(ERROR_INVALID_PARAMETER);
    Objects objects;
    for (DWORD i = 0; i < count; ++i) {
        auto object = FindHandleAs<Waitable>(handles[i]);
        if (!object) return Fail(ERROR_INVALID_HANDLE);
        objects.push_back(std::move(object));
    }
    if (waitAll) {
        std::vector<Waitable*> distinct;
        for (const auto& object : objects) distinct.push_back(object.get());
        std::sort(distinct.begin(), distinct.end());
        if (std::adjacent_find(distinct.begin(), distinct.end()) != distinct.end()) {
            return Fail(ERROR_INVALID_PARAMETER);
        }
    }
    bool outside =
        std::any_of(objects.begin(), objects.end(), [](const auto& o) { return o->ChangesOutsideProcess(); });

    std::unique_lock lock(Kernel().lock);
    PauseWhileSuspended(lock);
    // Counted from the end of a pause, when the wait really begins.
    uint64_t deadline = milliseconds == INFINITE ? kNoDeadline : DeadlineAfter(milliseconds);
    Tickets tickets(objects.size());
    for (size_t i = 0; i < objects.size(); ++i) objects[i]->BeginWait(tickets[i]);

    WaitOptions options;
    options.alwaysWoken = true;
    if (outside) options.hostPoll = kOutsidePoll;
    DWORD result = WAIT_TIMEOUT;
    auto take = [&] { return waitAll ? TakeAll(objects, tickets, result) : TakeAny(objects, tickets, result); };
    // Only a wait that blocks watches other processes.
    if (take()) return result;
    if (milliseconds == 0) return WAIT_TIMEOUT;
    for (const auto& object : objects) object->WatchOutside();
    bool taken = WaitOnClock(lock, Kernel().changed, deadline, options, take);
    for (const auto& object : objects) object->UnwatchOutside();
    return taken ? result : WAIT_TIMEOUT;
}

}  // namespace

}  // namespace platform::kernel

DWORD WaitForSingleObject(HANDLE handle, DWORD milliseconds)
{
    return platform::kernel::WaitForObjects(&handle, 1, false, milliseconds);
}

DWORD WaitForMultipleObjects(DWORD count, const HANDLE* handles, BOOL waitAll, DWORD milliseconds)
{
    return platform::kernel::WaitForObjects(handles, count, waitAll != FALSE, milliseconds);
}

void Sleep(DWORD milliseconds)
{
    using namespace platform::kernel;
    {
        std::unique_lock lock(Kernel().lock);
        PauseWhileSuspended(lock);
        if (milliseconds == INFINITE) {
            WaitOnClock(lock, Kernel().changed, kNoDeadline, {std::nullopt, true}, [] { return false; });
        }
    }
    platform::SleepMs(milliseconds);
}
