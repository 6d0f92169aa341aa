// The message queue of one thread: messages posted to it, messages sent to it
// from other threads (served whenever the thread waits in the window system),
// the quit request and the thread's timers on the platform clock.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "windef.h"
#include "winuser.h"

namespace platform::user_impl {

class ThreadQueue;

// A message sent to a window of another thread or process, and the sender's
// wait for the answer.
struct SendRequest {
    HWND window = nullptr;
    UINT message = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
    std::string text;                     // a text parameter carried from another process
    std::shared_ptr<ThreadQueue> waiter;  // the sender's queue, woken on completion
    // Takes the answer instead, for a sender in another process.
    std::function<void(LRESULT)> answer;
    bool done = false;
    LRESULT result = 0;
};

// Which messages GetMessage and PeekMessage may take.
struct MessageFilter {
    bool anyWindow = true;            // hWnd NULL: the thread's windows and its thread messages
    bool threadMessagesOnly = false;  // hWnd -1
    std::vector<HWND> windows;        // hWnd given: that window and its descendants
    UINT first = 0;
    UINT last = 0;

    bool AcceptsWindow(HWND window) const;
    bool AcceptsMessage(UINT message) const;
};

class ThreadQueue {
public:
    // Windows' quota of posted messages per queue; further posts fail.
    static constexpr size_t kPostLimit = 10000;

    explicit ThreadQueue(DWORD threadId);
    ~ThreadQueue();
    ThreadQueue(const ThreadQueue&) = delete;
    ThreadQueue& operator=(const ThreadQueue&) = delete;
    DWORD ThreadId() const { return m_threadId; }

    // Any thread. Post fails when the queue is full or its thread has ended.
    bool Post(const MSG& msg, bool atFront = false);
    bool QueueSend(const std::shared_ptr<SendRequest>& request);
    void RequestQuit(int exitCode);
    void ForgetWindow(HWND window);
    void Close();
    static void Complete(SendRequest& request, LRESULT result);

    // The owning thread only.
    void ServeSentMessages();
    // Sent messages first, then posted ones, then the quit request, then
    // WM_PAINT, then due timers. With `wait`, blocks until one of them matches the filter.
    bool Retrieve(MSG& msg, const MessageFilter& filter, bool remove, bool wait);
    // Serves messages sent to this thread until the request is answered;
    // nothing once `deadline` (host time) has passed.
    std::optional<LRESULT> AwaitReply(SendRequest& request,
                                      std::optional<std::chrono::steady_clock::time_point> deadline = std::nullopt);
    // Blocks until the request is answered, a message is sent to this thread,
    // `socket` (unless -1) has bytes to read, or `deadline` (host time)
    // passes; serves nothing. Waiting on a socket needs CanAwaitBytes().
    enum class Wake { Answered, Sent, Readable, TimedOut };
    Wake AwaitReplyOrBytes(const SendRequest& request, int socket, std::chrono::steady_clock::time_point deadline);
    bool CanAwaitBytes();
    void WaitForInput();
    void WaitForChangeUntil(uint64_t deadlineTick);
    // UINT64_MAX when there is none; the caret's blink is left out on request,
    // as it is no event a waiting program could be waiting for.
    uint64_t NextTimerDue(bool withSystemTimers = true) const;

    // Any thread. A window needing paint yields WM_PAINT until it is
    // marked painted again.
    void SetNeedsPaint(HWND window, bool needs);

    // `message` WM_SYSTIMER makes a timer of the window system itself.
    UINT_PTR SetTimer(HWND window, UINT_PTR id, UINT elapse, TIMERPROC procedure, UINT message = WM_TIMER);
    bool KillTimer(HWND window, UINT_PTR id);
    bool HasTimer(HWND window, UINT_PTR id, TIMERPROC procedure) const;

    // Guarded by State().mutex.
    HWND focus = nullptr;
    // The owning thread only.
    LONG lastMessageTime = 0;

private:
    struct Timer {
        HWND window;
        UINT_PTR id;
        uint64_t period;
        uint64_t due;
        TIMERPROC procedure;
        uint64_t order;  // breaks ties between timers due at the same tick
        UINT message;    // WM_TIMER, or WM_SYSTIMER
    };

    bool TakePosted(MSG& msg, const MessageFilter& filter, bool remove);
    bool TakeTimer(MSG& msg, const MessageFilter& filter, bool remove, uint64_t now);
    bool TakePaint(MSG& msg, const MessageFilter& filter) const;
    uint64_t NextDue(const MessageFilter& filter) const;
    bool HasInput(uint64_t now) const;
    Timer* FindTimer(HWND window, UINT_PTR id);
    void Changed(std::unique_lock<std::mutex>& lock);  // with m_mutex held; releases it

    const DWORD m_threadId;
    mutable std::mutex m_mutex;
    std::condition_variable m_cv;
    // Rung on every change while the owning thread blocks on a socket
    // (m_polling) instead of m_cv.
    int m_doorbell = -1;
    bool m_polling = false;
    uint64_t m_generation = 0;  // moves on every change a waiter may care about
    bool m_closed = false;
    std::deque<MSG> m_posted;
    std::deque<std::shared_ptr<SendRequest>> m_sent;
    bool m_quit = false;
    int m_exitCode = 0;
    std::vector<Timer> m_timers;
    std::vector<HWND> m_needPaint;  // in the order they became invalid, parents before children
    uint64_t m_nextTimerOrder = 0;
};

}  // namespace platform::user_impl
