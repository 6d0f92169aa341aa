/*
 * Holds the window tree and the thread queues of the process, and ties both to the life of threads
 * and processes. State makes the one UserState on first use, and a fork handler replaces it in the
 * child. CurrentQueue gives each calling thread its queue and arms a thread-local guard, which
 * takes the thread's windows and queue out again when the thread ends. The rest makes and reads
 * handles that carry the process id, and compares and copies names and texts.
 */
#include "UserState.h"

#include <pthread.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstdio>
#include <cstring>

#include "Geometry.h"
#include "MachineWindows.h"
#include "Observer.h"
#include "ThreadQueue.h"
#include "processthreadsapi.h"

namespace platform::user_impl {

namespace {

std::atomic<UserState*> g_state{nullptr};
std::once_flag g_forkHandler;

// The state of the parent stays behind untouched: its locks may have been held
// by threads that do not exist in the child.
void StartAfreshInChild() { g_state.store(new UserState()); }

// Ends with the thread: its windows go (silently: the thread can no longer run
// their procedures), senders waiting on its queue are released.
class ThreadExitGuard {
public:
    void Arm(UserState* state, DWORD threadId)
    {
        m_state = state;
        m_threadId = threadId;
    }
    // The thread's id once it has a queue in `state`; 0 before.
    DWORD ThreadIdIn(const UserState* state) const { return m_state == state ? m_threadId : 0; }
    ~ThreadExitGuard()
    {
        // In a forked child the guard may still point at the parent's state, whose mutex could be
        // locked for good, so only the current state is touched.
        if (m_state && m_state == g_state.load()) ReleaseThread(*m_state, m_threadId);
    }

private:
    static void ReleaseThread(UserState& state, DWORD threadId);
    UserState* m_state = nullptr;
    DWORD m_threadId = 0;
};

// The tables are emptied under the state's lock; everything that calls out follows once it is
// free. `gone` keeps the Window objects alive until then.
void ThreadExitGuard::ReleaseThread(UserState& state, DWORD threadId)
{
    std::shared_ptr<ThreadQueue> queue;
    std::vector<std::shared_ptr<Window>> gone;
    std::vector<HWND> goneTopLevel;
    {
        std::lock_guard lock(state.mutex);
        auto found = state.queues.find(threadId);
        if (found == state.queues.end()) return;
        queue = found->second;
        state.queues.erase(found);
        std::vector<HWND> roots;
        for (auto& [handle, window] : state.windows)
            if (window->threadId == threadId && window->queue == queue) roots.push_back(handle);
        for (HWND root : roots) {
            if (const Window* window = state.Find(root); window && state.IsTopLevel(*window)) goneTopLevel.push_back(root);
            // The subtree may hold windows of other threads, and these go too. It may also hold
            // later roots: when their turn comes they are no longer in the table, but Subtree
            // still returns the root handle itself, hence the check for the end.
            for (HWND handle : state.Subtree(root)) {
                auto it = state.windows.find(handle);
                if (it == state.windows.end()) continue;
                gone.push_back(it->second);
                state.windows.erase(it);
            }
        }
        // Done after the erasing, so that only parents that survive are found and have their child
        // lists changed.
        for (auto& window : gone) state.Unlink(*window);
    }
    queue->Close();
    for (auto& window : gone)
        if (!window->publishedEntry.empty()) UnpublishWindow(window->publishedEntry);
    for (HWND window : goneTopLevel) NotifyWindowGone(window);
}

thread_local ThreadExitGuard t_exitGuard;

}  // namespace

// The desktop is made first and takes the first handle. It has no parent, queue or thread, and
// covers the whole screen, so top-level windows have screen coordinates.
UserState::UserState() : pid(getpid()), processStart(ProcessStartTime(pid))
{
    auto window = std::make_shared<Window>();
    window->handle = NewHandle();
    window->style = WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN;
    window->rect = window->client = window->normalRect = ScreenRect();
    window->life = Life::Alive;
    desktop = window->handle;
    windows.emplace(desktop, std::move(window));
}

Window* UserState::Find(HWND handle) const
{
    auto found = windows.find(handle);
    return found == windows.end() ? nullptr : found->second.get();
}

Window* UserState::FindCreated(HWND handle) const
{
    if (handle == desktop) return nullptr;
    return Find(handle);
}

// For process 1234 (0x4D2) the first handle is 0x4D200000100 and the next 0x4D200000102. The
// caller holds the mutex, which guards the counter.
HWND UserState::NewHandle()
{
    uintptr_t value = (static_cast<uintptr_t>(pid) << 32) | m_nextHandle;
    m_nextHandle += 2;
    return reinterpret_cast<HWND>(value);
}

std::vector<HWND> UserState::Subtree(HWND root) const
{
    std::vector<HWND> order;
    AppendSubtree(root, order);
    return order;
}

void UserState::AppendSubtree(HWND root, std::vector<HWND>& order) const
{
    // Listed even when no such window exists, so a caller must look each handle up again.
    order.push_back(root);
    if (const Window* window = Find(root))
        for (HWND child : window->children) AppendSubtree(child, order);
}

void UserState::Unlink(Window& window)
{
    if (Window* parent = Find(window.parent)) {
        auto& siblings = parent->children;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), window.handle), siblings.end());
    }
}

UserState& State()
{
    UserState* state = g_state.load();
    if (!state) {
        static std::mutex creation;
        std::lock_guard lock(creation);
        // Looked at again under the lock: another thread may have made the state while this one
        // waited, and a second one would lose its windows.
        state = g_state.load();
        if (!state) {
            state = new UserState();
            g_state.store(state);
            std::call_once(g_forkHandler, [] { pthread_atfork(nullptr, nullptr, StartAfreshInChild); });
        }
    }
    return *state;
}

DWORD CurrentThreadId() { return GetCurrentThreadId(); }

std::shared_ptr<ThreadQueue> CurrentQueue()
{
    UserState& state = State();
    // Asking the host for the id is a call into the kernel; a forked child's
    // fresh state asks again.
    DWORD threadId = t_exitGuard.ThreadIdIn(&state);
    if (threadId == 0) threadId = CurrentThreadId();
    std::lock_guard lock(state.mutex);
    auto& queue = state.queues[threadId];
    if (!queue) {
        queue = std::make_shared<ThreadQueue>(threadId);
        // Armed only when the queue is new. From then on the guard supplies the id, until a fork
        // changes the state and ThreadIdIn gives 0 again.
        t_exitGuard.Arm(&state, threadId);
    }
    return queue;
}

pid_t ProcessOfHandle(HWND handle) { return static_cast<pid_t>(reinterpret_cast<uintptr_t>(handle) >> 32); }

bool IsForeignHandle(HWND handle)
{
    uintptr_t high = reinterpret_cast<uintptr_t>(handle) >> 32;
    // A high half of zero names no process, and one above 0x7FFFFFFF would turn negative as a
    // pid_t; neither counts as foreign.
    return high != 0 && high <= 0x7FFFFFFF && static_cast<pid_t>(high) != State().pid;
}

std::string NameKey(LPCSTR nameOrAtom)
{
    if (!nameOrAtom) return {};
    // An atom becomes text, 0xC001 for example "#49153", so that atoms and names share one kind of
    // key. A null pointer gives the empty key.
    if (IS_INTRESOURCE(nameOrAtom)) {
        char text[16];
        std::snprintf(text, sizeof text, "#%u", static_cast<unsigned>(reinterpret_cast<uintptr_t>(nameOrAtom)));
        return text;
    }
    return nameOrAtom;
}

bool SameNameIgnoringCase(const std::string& a, const std::string& b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

int CopyTextOut(const std::string& text, LPSTR buffer, int capacity)
{
    if (!buffer || capacity <= 0) return 0;
    size_t length = std::min(text.size(), static_cast<size_t>(capacity) - 1);
    // If the first byte left out continues a character, the cut moves back to that character's
    // start. "aé" is 61 C3 A9: with a capacity of 3 the cut falls before A9, moves back before C3,
    // and only "a" is copied.
    if (length < text.size())
        while (length > 0 && (static_cast<unsigned char>(text[length]) & 0xC0) == 0x80) --length;
    std::memcpy(buffer, text.data(), length);
    buffer[length] = '\0';
    return static_cast<int>(length);
}

}  // namespace platform::user_impl
