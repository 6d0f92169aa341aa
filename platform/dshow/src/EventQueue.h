// The events of one graph, in the order filters reported them, with the
// handle that is signalled while some wait and the notify window that hears
// of each one.
#pragma once

#include <condition_variable>
#include <deque>
#include <mutex>

#include "control.h"

namespace platform::dshow {

class EventQueue {
public:
    EventQueue();
    ~EventQueue();
    EventQueue(const EventQueue&) = delete;
    EventQueue& operator=(const EventQueue&) = delete;

    // Parameters that hold a reference (EC_DEVICE_LOST's filter) come with
    // one; FreeEventParams gives it back.
    void Push(LONG code, LONG_PTR param1, LONG_PTR param2);
    // E_ABORT when none arrived within `milliseconds` of platform time.
    HRESULT Take(LONG milliseconds, LONG* code, LONG_PTR* param1, LONG_PTR* param2);
    static void FreeParams(LONG code, LONG_PTR param1, LONG_PTR param2);

    HANDLE Handle() const { return m_handle; }
    void SetNotifyWindow(HWND window, UINT message, LONG_PTR instance);
    void SetNotifyFlags(LONG flags);
    LONG NotifyFlags() const;

private:
    struct Event {
        LONG code;
        LONG_PTR param1;
        LONG_PTR param2;
    };

    mutable std::mutex m_mutex;
    std::condition_variable m_arrived;
    std::deque<Event> m_events;
    HANDLE m_handle;
    HWND m_window = nullptr;
    UINT m_message = 0;
    LONG_PTR m_instance = 0;
    LONG m_flags = 0;
};

}  // namespace platform::dshow
