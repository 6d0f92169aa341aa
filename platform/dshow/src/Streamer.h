// Lets a running graph's sources produce as platform time passes: at once
// whenever the clock is moved (on the thread that moved it, so a test's
// AdvanceClock returns with the span delivered), and every few milliseconds
// of platform time from a thread of its own while the clock runs by itself.
#pragma once

#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

namespace platform::dshow {

class Streamer {
public:
    explicit Streamer(std::function<void()> pump);
    ~Streamer();
    Streamer(const Streamer&) = delete;
    Streamer& operator=(const Streamer&) = delete;

    void Start();
    // Returns once no pump call is running any more.
    void Stop();

private:
    void Loop();

    std::function<void()> m_pump;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_stop = true;
    std::thread m_thread;
    int m_subscription = 0;
};

}  // namespace platform::dshow
