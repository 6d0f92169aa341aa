// The one mechanism behind every wait: objects with a signalled state and an
// acquire step, all guarded by one kernel lock and woken through one
// condition variable (which changes of platform time notify as well).
#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>

#include "platform/handles.h"

namespace platform::kernel {

struct KernelSync {
    std::mutex lock;
    // Notified after every change of an object's state.
    std::condition_variable changed;
};

KernelSync& Kernel();

// Call with Kernel().lock held, after changing an object's state.
inline void AnnounceChange() { Kernel().changed.notify_all(); }

class Waitable : public KernelObject {
public:
    // What a wait remembers about an object from the moment it began.
    struct Ticket {
        uint64_t pulseSerial = 0;
    };

    // Every member below is called with Kernel().lock held, on the waiting
    // thread.
    virtual void BeginWait(Ticket& ticket) const {}
    // Whether the calling thread's wait could take the object now. May reserve
    // what taking it needs (a machine-wide lock); CancelClaim gives that back
    // when a wait for all cannot complete.
    virtual bool Claim(const Ticket& ticket) = 0;
    virtual void CancelClaim() {}
    // Completes a successful Claim: auto-reset events reset, mutexes change
    // owner, manual-reset events and ended threads stay signalled. True when
    // the object is a mutex whose previous owner ended without releasing it.
    virtual bool Acquire(const Ticket& ticket) = 0;
    // Whether the state can change in another process, which cannot always
    // notify (a process that dies holding a lock says nothing).
    virtual bool ChangesOutsideProcess() const { return false; }
    // Bracket every wait that blocks on the object, so that it can watch for
    // changes made by other processes while anyone here waits.
    virtual void WatchOutside() {}
    virtual void UnwatchOutside() {}
};

}  // namespace platform::kernel
