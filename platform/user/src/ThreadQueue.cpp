/*
 * Collects what other threads and the window system have for one thread, and hands it out in a
 * fixed order when that thread asks. Producers change the tables under m_mutex and finish with
 * Changed, which moves m_generation and wakes the owner; the owner notes the generation before it
 * sleeps, so no such change slips past. Sent messages run as procedure calls with the lock
 * released, and their results travel back through Complete to the sender's own queue. Timers have
 * no thread behind them: they are found due when the owner looks, and bound how long it sleeps.
 */
#include "ThreadQueue.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>

#include "Messaging.h"
#include "platform/clock.h"

namespace platform::user_impl {

namespace {

// Thread timers get ids unique in the process, so that a table keyed by the
// id alone (as window-less timer objects keep) never mixes two threads' timers.
std::atomic<UINT_PTR> g_nextThreadTimerId{1};

}  // namespace

// threadMessagesOnly is tested first because anyWindow is true by default and would otherwise let
// every window through.
bool MessageFilter::AcceptsWindow(HWND window) const
{
    if (threadMessagesOnly) return window == nullptr;
    if (anyWindow) return true;
    return std::find(windows.begin(), windows.end(), window) != windows.end();
}

bool MessageFilter::AcceptsMessage(UINT message) const
{
    // Two zeros mean no limit. Otherwise both ends count, so a range with only `first` set accepts
    // nothing.
    if (first == 0 && last == 0) return true;
    return message >= first && message <= last;
}

ThreadQueue::ThreadQueue(DWORD threadId) : m_threadId(threadId) {}

ThreadQueue::~ThreadQueue()
{
    if (m_doorbell >= 0) close(m_doorbell);
}

void ThreadQueue::Changed(std::unique_lock<std::mutex>& lock)
{
    // The generation and m_polling are handled before the unlock, so a waiter has either seen this
    // change already or is certain to be woken for it.
    ++m_generation;
    bool ring = m_polling;
    // Woken once the lock is free, so that the waiter does not wake into it.
    lock.unlock();
    m_cv.notify_all();
    if (ring) {
        uint64_t one = 1;
        [[maybe_unused]] ssize_t written = write(m_doorbell, &one, sizeof one);
    }
}

bool ThreadQueue::Post(const MSG& msg, bool atFront)
{
    std::unique_lock lock(m_mutex);
    if (m_closed || m_posted.size() >= kPostLimit) return false;
    if (atFront)
        m_posted.push_front(msg);
    else
        m_posted.push_back(msg);
    Changed(lock);
    return true;
}

bool ThreadQueue::QueueSend(const std::shared_ptr<SendRequest>& request)
{
    std::unique_lock lock(m_mutex);
    if (m_closed) return false;
    m_sent.push_back(request);
    Changed(lock);
    return true;
}

void ThreadQueue::RequestQuit(int exitCode)
{
    std::unique_lock lock(m_mutex);
    m_quit = true;
    m_exitCode = exitCode;
    Changed(lock);
}

void ThreadQueue::ForgetWindow(HWND window)
{
    std::lock_guard lock(m_mutex);
    std::erase_if(m_posted, [&](const MSG& msg) { return msg.hwnd == window; });
    std::erase_if(m_timers, [&](const Timer& timer) { return timer.window == window; });
    std::erase(m_needPaint, window);
}

void ThreadQueue::Close()
{
    std::deque<std::shared_ptr<SendRequest>> abandoned;
    {
        std::lock_guard lock(m_mutex);
        m_closed = true;
        // Taken out under the lock but answered after it: Complete locks the waiter's queue or
        // runs a callback, and neither may happen while this mutex is held.
        abandoned.swap(m_sent);
        m_posted.clear();
        m_timers.clear();
    }
    for (auto& request : abandoned) Complete(*request, 0);
}

// `done` is written under the waiter's mutex because AwaitReply reads it under that one, not under
// the mutex of the queue that served the message. The local copy of `waiter` keeps the sender's
// queue alive until it has been notified, even if the sender drops the request as soon as it sees
// the answer.
void ThreadQueue::Complete(SendRequest& request, LRESULT result)
{
    if (request.answer) {
        request.answer(result);
        return;
    }
    std::shared_ptr<ThreadQueue> waiter = request.waiter;
    std::unique_lock lock(waiter->m_mutex);
    request.result = result;
    request.done = true;
    waiter->Changed(lock);
}

void ThreadQueue::ServeSentMessages()
{
    for (;;) {
        std::shared_ptr<SendRequest> request;
        {
            std::lock_guard lock(m_mutex);
            if (m_sent.empty()) return;
            // Popped before the call, since the procedure may itself wait for messages and enter
            // this loop again; a request still listed would then run twice.
            request = m_sent.front();
            m_sent.pop_front();
        }
        LRESULT result = CallProcedure(request->window, request->message, request->wParam, request->lParam);
        Complete(*request, result);
    }
}

bool ThreadQueue::TakePosted(MSG& msg, const MessageFilter& filter, bool remove)
{
    // The oldest match is taken, possibly from the middle; messages the filter skips keep their
    // place and order.
    auto found = std::find_if(m_posted.begin(), m_posted.end(), [&](const MSG& candidate) {
        return filter.AcceptsWindow(candidate.hwnd) && filter.AcceptsMessage(candidate.message);
    });
    if (found == m_posted.end()) return false;
    msg = *found;
    if (remove) m_posted.erase(found);
    return true;
}

bool ThreadQueue::TakeTimer(MSG& msg, const MessageFilter& filter, bool remove, uint64_t now)
{
    Timer* next = nullptr;
    for (Timer& timer : m_timers) {
        if (timer.due > now || !filter.AcceptsWindow(timer.window) || !filter.AcceptsMessage(timer.message)) continue;
        // The timer that has been due longest wins, and at the same tick the one set first, so a
        // short period cannot starve the others.
        if (!next || timer.due < next->due || (timer.due == next->due && timer.order < next->order)) next = &timer;
    }
    if (!next) return false;
    msg = MSG{next->window, next->message, next->id, reinterpret_cast<LPARAM>(next->procedure), TickCount32(), {}};
    if (remove) {
        // However late the thread is, a timer fires once and then keeps its period.
        next->due += next->period;
        // With a period of 100 and due at 1000, a thread that comes at 1050 gets the next one at
        // 1100, still on the old beat. If it comes at 1350, 1100 is past too, so the beat restarts
        // from now at 1450 and the missed ticks are dropped.
        if (next->due <= now) next->due = now + next->period;
    }
    return true;
}

// Called with m_mutex held. Only timers the filter accepts count: a due timer that Retrieve may
// not return would end each wait at once and make it spin.
uint64_t ThreadQueue::NextDue(const MessageFilter& filter) const
{
    uint64_t due = UINT64_MAX;
    for (const Timer& timer : m_timers)
        if (filter.AcceptsWindow(timer.window) && filter.AcceptsMessage(timer.message)) due = std::min(due, timer.due);
    return due;
}

uint64_t ThreadQueue::NextTimerDue(bool withSystemTimers) const
{
    std::lock_guard lock(m_mutex);
    MessageFilter filter;
    // Narrowing the range to WM_TIMER is what leaves out the WM_SYSTIMER timers.
    if (!withSystemTimers) filter.first = filter.last = WM_TIMER;
    return NextDue(filter);
}

bool ThreadQueue::Retrieve(MSG& msg, const MessageFilter& filter, bool remove, bool wait)
{
    for (;;) {
        ServeSentMessages();
        std::unique_lock lock(m_mutex);
        // A message may have been sent between the serving and the lock. It must run without the
        // lock, so the loop starts over.
        if (!m_sent.empty()) continue;
        if (TakePosted(msg, filter, remove)) return true;
        // Reached only when no posted message matches. The quit request ignores the filter, and a
        // peek that does not remove leaves it pending.
        if (m_quit) {
            msg = MSG{nullptr, WM_QUIT, static_cast<WPARAM>(m_exitCode), 0, TickCount32(), {}};
            if (remove) m_quit = false;
            return true;
        }
        if (TakePaint(msg, filter)) return true;
        if (TakeTimer(msg, filter, remove, platform::TickMs())) return true;
        if (!wait) return false;
        // Read under the lock that the wait gives up, so a change made from here on differs from
        // `seen` and ends the wait.
        uint64_t seen = m_generation;
        platform::WaitUntilTick(lock, m_cv, NextDue(filter), [&] { return m_generation != seen; });
    }
}

std::optional<LRESULT> ThreadQueue::AwaitReply(SendRequest& request,
                                               std::optional<std::chrono::steady_clock::time_point> deadline)
{
    // Waking for sent messages as well lets two threads that send to each other both finish; if
    // each waited only for its own answer, neither would serve the other. `done` is guarded by
    // this m_mutex only if the request names this queue as its waiter.
    auto answeredOrSent = [&] { return request.done || !m_sent.empty(); };
    for (;;) {
        {
            std::unique_lock lock(m_mutex);
            if (deadline) {
                m_cv.wait_until(lock, *deadline, answeredOrSent);
            } else {
                m_cv.wait(lock, answeredOrSent);
            }
            if (request.done) return request.result;
            // Neither answered nor sent to: the wait can only have ended by the deadline.
            if (m_sent.empty()) return std::nullopt;
        }
        ServeSentMessages();
    }
}

bool ThreadQueue::CanAwaitBytes()
{
    std::lock_guard lock(m_mutex);
    // Made on first need and kept for the queue's life; the destructor closes it.
    if (m_doorbell < 0) m_doorbell = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    return m_doorbell >= 0;
}

ThreadQueue::Wake ThreadQueue::AwaitReplyOrBytes(const SendRequest& request, int socket,
                                                  std::chrono::steady_clock::time_point deadline)
{
    for (;;) {
        {
            std::unique_lock lock(m_mutex);
            if (request.done) return Wake::Answered;
            if (!m_sent.empty()) return Wake::Sent;
            if (socket < 0) {
                if (m_cv.wait_until(lock, deadline, [&] { return request.done || !m_sent.empty(); })) continue;
                return Wake::TimedOut;
            }
            // Set under the same lock as the checks above, so a later change rings the doorbell.
            // The ring stays in the eventfd, and poll returns at once even if it came before poll
            // began.
            m_polling = true;
        }
        // Rounded up, so that a remaining 0.4 ms polls for 1 ms instead of spinning on a timeout
        // of 0.
        auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        pollfd watched[2] = {{m_doorbell, POLLIN, 0}, {socket, POLLIN, 0}};
        int ready = left.count() > 0 ? poll(watched, 2, static_cast<int>(left.count())) : 0;
        {
            std::lock_guard lock(m_mutex);
            m_polling = false;
        }
        if (watched[0].revents != 0) {
            uint64_t rings;
            // Reading sets the counter back to zero; otherwise the next poll would return at once.
            // What was rung for is found by the checks at the top of the loop.
            [[maybe_unused]] ssize_t taken = read(m_doorbell, &rings, sizeof rings);
        }
        // A hang-up or error on the socket counts as well, so the caller finds out by reading.
        // Bytes take precedence over an answer that came in the same wait; the next call reports
        // that one.
        if (watched[1].revents != 0) return Wake::Readable;
        if (ready == 0 && std::chrono::steady_clock::now() >= deadline) return Wake::TimedOut;
        if (ready < 0 && errno != EINTR) return Wake::TimedOut;
    }
}

// Called with m_mutex held. Sent messages are not counted; callers look at m_sent themselves.
bool ThreadQueue::HasInput(uint64_t now) const
{
    return !m_posted.empty() || m_quit || !m_needPaint.empty() || NextDue(MessageFilter{}) <= now;
}

void ThreadQueue::SetNeedsPaint(HWND window, bool needs)
{
    std::unique_lock lock(m_mutex);
    bool listed = std::find(m_needPaint.begin(), m_needPaint.end(), window) != m_needPaint.end();
    // A window is listed once however often it is invalidated, and keeps its place. Only a new
    // entry wakes the owner, as removing one gives it nothing to do.
    if (needs && !listed) {
        m_needPaint.push_back(window);
        Changed(lock);
    } else if (!needs && listed) {
        std::erase(m_needPaint, window);
    }
}

bool ThreadQueue::TakePaint(MSG& msg, const MessageFilter& filter) const
{
    if (!filter.AcceptsMessage(WM_PAINT)) return false;
    auto found = std::find_if(m_needPaint.begin(), m_needPaint.end(), [&](HWND window) { return filter.AcceptsWindow(window); });
    if (found == m_needPaint.end()) return false;
    // WM_PAINT stays until the window is painted, whatever the caller removes.
    msg = MSG{*found, WM_PAINT, 0, 0, TickCount32(), {}};
    return true;
}

// Takes nothing from the queue: it returns once a retrieval without a filter would find something,
// and runs sent messages meanwhile.
void ThreadQueue::WaitForInput()
{
    for (;;) {
        ServeSentMessages();
        std::unique_lock lock(m_mutex);
        if (!m_sent.empty()) continue;
        if (HasInput(platform::TickMs())) return;
        uint64_t seen = m_generation;
        platform::WaitUntilTick(lock, m_cv, NextDue(MessageFilter{}), [&] { return m_generation != seen; });
    }
}

// Unlike WaitForInput it serves nothing and returns after one change of whatever kind, so the
// caller has to look at the queue and the clock again.
void ThreadQueue::WaitForChangeUntil(uint64_t deadlineTick)
{
    std::unique_lock lock(m_mutex);
    if (!m_sent.empty() || HasInput(platform::TickMs())) return;
    uint64_t seen = m_generation;
    platform::WaitUntilTick(lock, m_cv, deadlineTick, [&] { return m_generation != seen; });
}

// Called with m_mutex held; the pointer holds only until m_timers is next changed in size.
ThreadQueue::Timer* ThreadQueue::FindTimer(HWND window, UINT_PTR id)
{
    auto found = std::find_if(m_timers.begin(), m_timers.end(),
                              [&](const Timer& timer) { return timer.window == window && timer.id == id; });
    return found == m_timers.end() ? nullptr : &*found;
}

UINT_PTR ThreadQueue::SetTimer(HWND window, UINT_PTR id, UINT elapse, TIMERPROC procedure, UINT message)
{
    uint64_t period = std::clamp<uint64_t>(elapse, USER_TIMER_MINIMUM, USER_TIMER_MAXIMUM);
    std::unique_lock lock(m_mutex);
    Timer* timer = FindTimer(window, id);
    // Without a window, an id that names no running timer is ignored and a new one drawn. Zero is
    // skipped, as it would read as failure.
    if (!window && !timer) {
        do id = g_nextThreadTimerId++;
        while (id == 0 || FindTimer(nullptr, id));
    }
    uint64_t due = platform::TickMs() + period;
    if (timer) {
        // The same id restarts the timer with its new period and procedure.
        *timer = Timer{window, id, period, due, procedure, m_nextTimerOrder++, message};
    } else {
        m_timers.push_back(Timer{window, id, period, due, procedure, m_nextTimerOrder++, message});
    }
    Changed(lock);
    // A window's timer may have the id 0. It is stored under 0 and must be killed with 0; the 1
    // only tells the caller that it was set.
    return window && id == 0 ? 1 : id;
}

bool ThreadQueue::KillTimer(HWND window, UINT_PTR id)
{
    std::lock_guard lock(m_mutex);
    auto before = m_timers.size();
    std::erase_if(m_timers, [&](const Timer& timer) { return timer.window == window && timer.id == id; });
    return m_timers.size() != before;
}

bool ThreadQueue::HasTimer(HWND window, UINT_PTR id, TIMERPROC procedure) const
{
    std::lock_guard lock(m_mutex);
    return std::any_of(m_timers.begin(), m_timers.end(), [&](const Timer& timer) {
        return timer.window == window && timer.id == id && timer.procedure == procedure;
    });
}

}  // namespace platform::user_impl
