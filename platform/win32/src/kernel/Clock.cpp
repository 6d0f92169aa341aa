// The platform clock. Each kind maps host time to platform time; switching
// kinds carries the tick on from where it was, so it never goes back.
//
// Waits: a wait registers its mutex and condition variable while it blocks.
// A change of platform time takes each registered mutex before notifying its
// condition variable, so a waiter that read the old time is either still
// holding its mutex (and will read the new time) or already blocked (and is
// woken): no wake-up is lost. Consequently nobody may change the clock while
// holding a mutex that a wait uses.
#include "platform/clock.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <thread>
#include <vector>

#include "ClockWait.h"

namespace platform {

namespace {

using namespace std::chrono;
using kernel::kNoDeadline;

int64_t HostUs() { return duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count(); }
int64_t HostWallMs() { return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count(); }

struct ClockState {
    std::mutex lock;
    ClockKind kind = ClockKind::Real;
    // Real: tick = host + realOffsetUs.
    int64_t realOffsetUs = 0;
    // Virtual: the tick itself.
    uint64_t virtualUs = 0;
    // Scaled: tick = tickBaseUs + (host - hostBaseUs) * speed.
    int64_t hostBaseUs = 0;
    double speed = 1.0;
    // Virtual and Scaled: wall = wallBaseMs + (tick - tickBaseUs) / 1000.
    uint64_t tickBaseUs = 0;
    int64_t wallBaseMs = 0;
};

// Never destroyed: threads may still read the clock while the process exits.
ClockState& State()
{
    static ClockState* state = new ClockState;
    return *state;
}

uint64_t TickUsLocked(const ClockState& state)
{
    switch (state.kind) {
    case ClockKind::Virtual:
        return state.virtualUs;
    case ClockKind::Scaled:
        return state.tickBaseUs + static_cast<uint64_t>(static_cast<double>(HostUs() - state.hostBaseUs) * state.speed);
    case ClockKind::Real:
        break;
    }
    return static_cast<uint64_t>(HostUs() + state.realOffsetUs);
}

int64_t WallMsLocked(const ClockState& state)
{
    if (state.kind == ClockKind::Real) return HostWallMs();
    return state.wallBaseMs + static_cast<int64_t>((TickUsLocked(state) - state.tickBaseUs) / 1000);
}

struct WaitRecord {
    std::mutex* mutex;
    std::condition_variable* cv;
    // Held while the record's mutex is being notified, so that a wait that
    // retires cannot return (and free its mutex) in the middle of it.
    std::mutex guard;
    bool active = true;
};

struct WaitRegistry {
    std::mutex lock;
    std::vector<std::shared_ptr<WaitRecord>> records;
};

WaitRegistry& Registry()
{
    static WaitRegistry* registry = new WaitRegistry;
    return *registry;
}

std::shared_ptr<WaitRecord> Register(std::mutex& mutex, std::condition_variable& cv)
{
    auto record = std::make_shared<WaitRecord>();
    record->mutex = &mutex;
    record->cv = &cv;
    WaitRegistry& registry = Registry();
    std::lock_guard lock(registry.lock);
    registry.records.push_back(record);
    return record;
}

// Called without the record's mutex held (see WaitRecord::guard).
void Retire(const std::shared_ptr<WaitRecord>& record)
{
    {
        std::lock_guard guard(record->guard);
        record->active = false;
    }
    WaitRegistry& registry = Registry();
    std::lock_guard lock(registry.lock);
    auto found = std::find(registry.records.begin(), registry.records.end(), record);
    if (found != registry.records.end()) {
        *found = std::move(registry.records.back());
        registry.records.pop_back();
    }
}

void WakeWaits()
{
    std::vector<std::shared_ptr<WaitRecord>> records;
    {
        WaitRegistry& registry = Registry();
        std::lock_guard lock(registry.lock);
        records = registry.records;
    }
    for (const auto& record : records) {
        std::lock_guard guard(record->guard);
        if (!record->active) continue;
        { std::lock_guard serialise(*record->mutex); }
        record->cv->notify_all();
    }
}

struct Subscribers {
    // Held while callbacks run, so that UnsubscribeClock can wait for a
    // running callback to finish; recursive so a callback may (un)subscribe
    // or change the clock itself.
    std::recursive_mutex dispatch;
    std::mutex lock;
    std::map<int, std::shared_ptr<std::function<void()>>> callbacks;
    int nextId = 1;
};

Subscribers& ClockSubscribers()
{
    static Subscribers* subscribers = new Subscribers;
    return *subscribers;
}

void RunSubscribers()
{
    Subscribers& subscribers = ClockSubscribers();
    std::lock_guard dispatch(subscribers.dispatch);
    std::vector<int> ids;
    {
        std::lock_guard lock(subscribers.lock);
        for (const auto& entry : subscribers.callbacks) ids.push_back(entry.first);
    }
    for (int id : ids) {
        std::shared_ptr<std::function<void()>> callback;
        {
            std::lock_guard lock(subscribers.lock);
            auto found = subscribers.callbacks.find(id);
            if (found == subscribers.callbacks.end()) continue;
            callback = found->second;
        }
        (*callback)();
    }
}

void TimeChanged()
{
    WakeWaits();
    RunSubscribers();
}

// How long a wait for `deadlineUs` may block in host time before it must
// look at the clock again; nullopt: until notified.
struct Remaining {
    bool due = false;
    std::optional<microseconds> host;
};

Remaining TimeUntil(uint64_t deadlineUs)
{
    if (deadlineUs == kNoDeadline) return {};
    ClockState& state = State();
    std::lock_guard lock(state.lock);
    uint64_t nowUs = TickUsLocked(state);
    if (nowUs >= deadlineUs) return {true, std::nullopt};
    uint64_t left = deadlineUs - nowUs;
    switch (state.kind) {
    case ClockKind::Virtual:
        return {};
    case ClockKind::Scaled:
        return {false, microseconds(static_cast<int64_t>(std::ceil(static_cast<double>(left) / state.speed)))};
    case ClockKind::Real:
        break;
    }
    return {false, microseconds(left)};
}

// Bounds one host-time block so that the arithmetic of the host's timed
// waits cannot overflow.
constexpr microseconds kLongestBlock = hours(1);

}  // namespace

int64_t WallClockMs()
{
    ClockState& state = State();
    std::lock_guard lock(state.lock);
    return WallMsLocked(state);
}

uint64_t TickMs() { return kernel::TickUs() / 1000; }

ClockKind CurrentClockKind()
{
    ClockState& state = State();
    std::lock_guard lock(state.lock);
    return state.kind;
}

void UseRealClock()
{
    {
        ClockState& state = State();
        std::lock_guard lock(state.lock);
        state.realOffsetUs = static_cast<int64_t>(TickUsLocked(state)) - HostUs();
        state.kind = ClockKind::Real;
    }
    TimeChanged();
}

void UseVirtualClock(int64_t startWallMs)
{
    {
        ClockState& state = State();
        std::lock_guard lock(state.lock);
        state.virtualUs = TickUsLocked(state);
        state.tickBaseUs = state.virtualUs;
        state.wallBaseMs = startWallMs;
        state.kind = ClockKind::Virtual;
    }
    TimeChanged();
}

void UseScaledClock(double speed)
{
    if (!(speed > 0) || !std::isfinite(speed)) return;
    {
        ClockState& state = State();
        std::lock_guard lock(state.lock);
        state.wallBaseMs = WallMsLocked(state);
        state.tickBaseUs = TickUsLocked(state);
        state.hostBaseUs = HostUs();
        state.speed = speed;
        state.kind = ClockKind::Scaled;
    }
    TimeChanged();
}

void AdvanceClock(uint64_t ms)
{
    {
        ClockState& state = State();
        std::lock_guard lock(state.lock);
        if (state.kind != ClockKind::Virtual) return;
        state.virtualUs += ms * 1000;
    }
    TimeChanged();
}

void SleepMs(uint64_t ms)
{
    if (CurrentClockKind() == ClockKind::Virtual) {
        AdvanceClock(ms);
        return;
    }
    if (ms == 0) {
        std::this_thread::yield();
        return;
    }
    std::mutex mutex;
    std::condition_variable cv;
    std::unique_lock lock(mutex);
    kernel::WaitOnClock(lock, cv, kernel::DeadlineAfter(ms), {}, [] { return false; });
}

bool WaitUntilTick(std::unique_lock<std::mutex>& lock, std::condition_variable& cv, uint64_t deadlineTick,
                   const std::function<bool()>& ready)
{
    uint64_t deadlineUs = deadlineTick >= kNoDeadline / 1000 ? kNoDeadline : deadlineTick * 1000;
    return kernel::WaitOnClock(lock, cv, deadlineUs, {}, ready);
}

int SubscribeClock(std::function<void()> onChange)
{
    Subscribers& subscribers = ClockSubscribers();
    std::lock_guard lock(subscribers.lock);
    int id = subscribers.nextId++;
    subscribers.callbacks.emplace(id, std::make_shared<std::function<void()>>(std::move(onChange)));
    return id;
}

void UnsubscribeClock(int id)
{
    Subscribers& subscribers = ClockSubscribers();
    std::lock_guard dispatch(subscribers.dispatch);
    std::lock_guard lock(subscribers.lock);
    subscribers.callbacks.erase(id);
}

namespace kernel {

uint64_t TickUs()
{
    ClockState& state = State();
    std::lock_guard lock(state.lock);
    return TickUsLocked(state);
}

uint64_t DeadlineAfter(uint64_t milliseconds)
{
    uint64_t now = TickUs();
    return milliseconds >= (kNoDeadline - now) / 1000 ? kNoDeadline : now + milliseconds * 1000;
}

bool WaitOnClock(std::unique_lock<std::mutex>& lock, std::condition_variable& cv, uint64_t deadlineUs,
                 const WaitOptions& options, const std::function<bool()>& ready)
{
    if (ready()) return true;
    // Registered before the clock is read, so a change after that read finds
    // this wait (see the top of this file).
    std::shared_ptr<WaitRecord> record;
    if (!options.alwaysWoken) record = Register(*lock.mutex(), cv);
    bool satisfied = false;
    for (;;) {
        Remaining remaining = TimeUntil(deadlineUs);
        if (remaining.due) break;
        std::optional<microseconds> block = remaining.host;
        if (options.hostPoll && (!block || *options.hostPoll < *block)) block = options.hostPoll;
        if (block) {
            cv.wait_for(lock, std::min(*block, kLongestBlock));
        } else {
            cv.wait(lock);
        }
        if (ready()) {
            satisfied = true;
            break;
        }
    }
    if (record) {
        lock.unlock();
        Retire(record);
        lock.lock();
    }
    return satisfied || ready();
}

void WakeOnEveryClockChange(std::mutex& mutex, std::condition_variable& cv)
{
    Register(mutex, cv);
}

}  // namespace kernel

}  // namespace platform
