/*
 * Holds a graph's events between the filters that report them and the program that takes them.
 * Push appends an event, then sets the handle, wakes a waiting Take and, if a window is set, posts
 * a message to it. Take hands over the front event with its parameters, which the caller gives
 * back through FreeParams. One mutex guards the queue and the notify settings.
 */
#include "EventQueue.h"

#include "evcode.h"
#include "oleauto.h"
#include "platform/clock.h"
#include "synchapi.h"
#include "handleapi.h"
#include "winuser.h"

namespace platform::dshow {

// Manual-reset and unsignalled at first: it stays set until Take empties the queue, so a wait on
// the handle consumes nothing.
EventQueue::EventQueue() : m_handle(CreateEventA(nullptr, TRUE, FALSE, nullptr)) {}

EventQueue::~EventQueue()
{
    for (const Event& event : m_events) FreeParams(event.code, event.param1, event.param2);
    CloseHandle(m_handle);
}

void EventQueue::Push(LONG code, LONG_PTR param1, LONG_PTR param2)
{
    HWND window = nullptr;
    UINT message = 0;
    LONG_PTR instance = 0;
    {
        std::lock_guard lock(m_mutex);
        m_events.push_back({code, param1, param2});
        // Set under the lock, as Take resets it under the lock; otherwise a reset could follow
        // this set and hide the new event.
        SetEvent(m_handle);
        if (!(m_flags & AM_MEDIAEVENT_NONOTIFY)) {
            window = m_window;
            message = m_message;
            instance = m_instance;
        }
    }
    m_arrived.notify_all();
    if (window) PostMessageA(window, message, 0, instance);
}

HRESULT EventQueue::Take(LONG milliseconds, LONG* code, LONG_PTR* param1, LONG_PTR* param2)
{
    if (!code || !param1 || !param2) return E_POINTER;
    std::unique_lock lock(m_mutex);
    // A negative wait, such as INFINITE passed as -1, has no deadline; 0 gives up at once when the
    // queue is empty.
    uint64_t deadline = milliseconds < 0 ? UINT64_MAX : TickMs() + static_cast<uint64_t>(milliseconds);
    if (!WaitUntilTick(lock, m_arrived, deadline, [this] { return !m_events.empty(); })) {
        *code = 0;
        *param1 = *param2 = 0;
        return E_ABORT;
    }
    Event event = m_events.front();
    m_events.pop_front();
    if (m_events.empty()) ResetEvent(m_handle);
    *code = event.code;
    *param1 = event.param1;
    *param2 = event.param2;
    return S_OK;
}

void EventQueue::FreeParams(LONG code, LONG_PTR param1, LONG_PTR param2)
{
    switch (code) {
    case EC_DEVICE_LOST:
        if (param1) reinterpret_cast<IUnknown*>(param1)->Release();
        break;
    case EC_OLE_EVENT:
        SysFreeString(reinterpret_cast<BSTR>(param1));
        SysFreeString(reinterpret_cast<BSTR>(param2));
        break;
    default:
        break;
    }
}

void EventQueue::SetNotifyWindow(HWND window, UINT message, LONG_PTR instance)
{
    std::lock_guard lock(m_mutex);
    m_window = window;
    m_message = message;
    m_instance = instance;
}

void EventQueue::SetNotifyFlags(LONG flags)
{
    std::lock_guard lock(m_mutex);
    m_flags = flags;
}

LONG EventQueue::NotifyFlags() const
{
    std::lock_guard lock(m_mutex);
    return m_flags;
}

}  // namespace platform::dshow
