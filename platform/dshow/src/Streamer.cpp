/*
 * Runs a pump from a clock subscription and from a periodic thread between Start and Stop. A
 * joinable thread marks the running state, so a repeated Start or Stop does nothing.
 */
#include "Streamer.h"

#include "platform/clock.h"

namespace platform::dshow {
namespace {

constexpr uint64_t kPeriodMs = 10;

}  // namespace

Streamer::Streamer(std::function<void()> pump) : m_pump(std::move(pump)) {}

Streamer::~Streamer() { Stop(); }

void Streamer::Start()
{
    if (m_thread.joinable()) return;
    m_stop = false;
    m_subscription = SubscribeClock(m_pump);
    m_thread = std::thread([this] { Loop(); });
}

void Streamer::Stop()
{
    if (!m_thread.joinable()) return;
    UnsubscribeClock(m_subscription);
    {
        std::lock_guard lock(m_mutex);
        // Set under the lock so that Loop cannot miss it between testing and waiting.
        m_stop = true;
    }
    m_wake.notify_all();
    m_thread.join();
}

void Streamer::Loop()
{
    std::unique_lock lock(m_mutex);
    while (!m_stop) {
        WaitUntilTick(lock, m_wake, TickMs() + kPeriodMs, [this] { return m_stop; });
        if (m_stop) break;
        // Released during the pump so that Stop can set m_stop meanwhile.
        lock.unlock();
        m_pump();
        lock.lock();
    }
}

}  // namespace platform::dshow
