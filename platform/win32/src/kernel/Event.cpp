#include <map>
#include <memory>
#include <string>

#include "Waitable.h"
#include "errhandlingapi.h"
#include "synchapi.h"

namespace platform::kernel {

namespace {

class Event final : public Waitable {
public:
    Event(bool manualReset, bool signalled) : m_manualReset(manualReset), m_signalled(signalled) {}

    void BeginWait(Ticket& ticket) const override { ticket.pulseSerial = m_pulseSerial; }

    bool Claim(const Ticket& ticket) override
    {
        return m_signalled || (PulsedSince(ticket) && (m_manualReset || m_pulseUnclaimed));
    }

    bool Acquire(const Ticket& ticket) override
    {
        if (m_manualReset) return false;
        if (m_signalled) {
            m_signalled = false;
        } else {
            m_pulseUnclaimed = false;
        }
        return false;
    }

    // The setters run with Kernel().lock held.
    void Set(bool signalled)
    {
        m_signalled = signalled;
        AnnounceChange();
    }

    void Pulse()
    {
        m_signalled = false;
        ++m_pulseSerial;
        m_pulseUnclaimed = true;
        AnnounceChange();
    }

private:
    // A pulse releases only the waits that had begun before it.
    bool PulsedSince(const Ticket& ticket) const { return ticket.pulseSerial < m_pulseSerial; }

    const bool m_manualReset;
    bool m_signalled;
    uint64_t m_pulseSerial = 0;
    // An auto-reset event's latest pulse has not released a wait yet.
    bool m_pulseUnclaimed = false;
};

// Named events are kept per process; the entry expires with the last handle.
struct EventNames {
    std::mutex lock;
    std::map<std::string, std::weak_ptr<Event>> events;
};

EventNames& Names()
{
    static EventNames* names = new EventNames;
    return *names;
}

template <typename Change>
BOOL ChangeEvent(HANDLE handle, Change change)
{
    auto event = FindHandleAs<Event>(handle);
    if (!event) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    std::lock_guard lock(Kernel().lock);
    change(*event);
    return TRUE;
}

}  // namespace

}  // namespace platform::kernel

HANDLE CreateEventA(LPSECURITY_ATTRIBUTES attributes, BOOL manualReset, BOOL initialState, LPCSTR name)
{
    using namespace platform::kernel;
    auto make = [&] { return std::make_shared<Event>(manualReset != FALSE, initialState != FALSE); };
    if (!name || !*name) {
        SetLastError(ERROR_SUCCESS);
        return platform::AddHandle(make());
    }
    EventNames& names = Names();
    std::lock_guard lock(names.lock);
    std::weak_ptr<Event>& entry = names.events[name];
    if (auto existing = entry.lock()) {
        SetLastError(ERROR_ALREADY_EXISTS);
        return platform::AddHandle(std::move(existing));
    }
    auto event = make();
    entry = event;
    SetLastError(ERROR_SUCCESS);
    return platform::AddHandle(std::move(event));
}

BOOL SetEvent(HANDLE event)
{
    return platform::kernel::ChangeEvent(event, [](auto& e) { e.Set(true); });
}

BOOL ResetEvent(HANDLE event)
{
    return platform::kernel::ChangeEvent(event, [](auto& e) { e.Set(false); });
}

BOOL PulseEvent(HANDLE event)
{
    return platform::kernel::ChangeEvent(event, [](auto& e) { e.Pulse(); });
}
