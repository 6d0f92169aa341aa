// Threads on host threads. The creator waits until the new thread has its id,
// which it publishes before it waits out its initial suspension. A thread's
// end (its entry returning, or ExitThread unwinding its stack) abandons the
// mutexes it still owns, then signals its handle.
#include "Thread.h"

#include <pthread.h>
#include <sys/types.h>
#include <unistd.h>

#include <atomic>
#include <functional>
#include <memory>

#include "Mutex.h"
#include "Waitable.h"
#include "errhandlingapi.h"
#include "process.h"
#include "synchapi.h"
#include "platform/threads.h"

namespace platform {

namespace {
std::atomic<int> g_failingThreadStarts{0};
}  // namespace

void FailThreadStarts(int count) { g_failingThreadStarts = count > 0 ? count : 0; }

}  // namespace platform

namespace platform::kernel {

namespace {

bool TakeThreadStartFailure()
{
    int pending = g_failingThreadStarts.load();
    while (pending > 0)
        if (g_failingThreadStarts.compare_exchange_weak(pending, pending - 1)) return true;
    return false;
}

class Thread final : public Waitable {
public:
    explicit Thread(std::function<DWORD()> entry, DWORD suspendCount)
        : entry(std::move(entry)), suspendCount(suspendCount)
    {
    }

    bool Claim(const Ticket&) override { return ended; }
    bool Acquire(const Ticket&) override { return false; }

    const std::function<DWORD()> entry;
    // Set by the thread itself just before it ends.
    DWORD exitCodeOnEnd = 0;
    // Guarded by Kernel().lock.
    DWORD id = 0;
    DWORD suspendCount;
    bool ended = false;
    DWORD exitCode = STILL_ACTIVE;
    int priority = THREAD_PRIORITY_NORMAL;
};

thread_local Thread* t_self = nullptr;

// Runs when the thread's start function returns or its stack unwinds.
class ThreadEnd {
public:
    explicit ThreadEnd(Thread& thread) : m_thread(thread) {}
    ~ThreadEnd()
    {
        AbandonOwnedMutexes();
        std::lock_guard lock(Kernel().lock);
        m_thread.exitCode = m_thread.exitCodeOnEnd;
        m_thread.ended = true;
        AnnounceChange();
    }

private:
    Thread& m_thread;
};

void* ThreadMain(void* start)
{
    std::shared_ptr<Thread> thread = std::move(*static_cast<std::shared_ptr<Thread>*>(start));
    delete static_cast<std::shared_ptr<Thread>*>(start);
    t_self = thread.get();
    {
        std::unique_lock lock(Kernel().lock);
        thread->id = GetCurrentThreadId();
        AnnounceChange();
        Kernel().changed.wait(lock, [&] { return thread->suspendCount == 0; });
    }
    ThreadEnd end(*thread);
    thread->exitCodeOnEnd = thread->entry();
    return nullptr;
}

size_t HostDefaultStackSize()
{
    pthread_attr_t attributes;
    size_t size = 0;
    pthread_attr_init(&attributes);
    pthread_attr_getstacksize(&attributes, &size);
    pthread_attr_destroy(&attributes);
    return size;
}

// Null on failure (last error set).
HANDLE Start(size_t stackSize, std::function<DWORD()> entry, bool suspended, DWORD* threadId)
{
    if (TakeThreadStartFailure()) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    auto thread = std::make_shared<Thread>(std::move(entry), suspended ? 1 : 0);
    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    pthread_attr_setdetachstate(&attributes, PTHREAD_CREATE_DETACHED);
    // Windows stacks grow on demand from a small commit; ours are fixed, so a
    // small request would only make overflows likely.
    if (stackSize > HostDefaultStackSize()) pthread_attr_setstacksize(&attributes, stackSize);
    auto* start = new std::shared_ptr<Thread>(thread);
    pthread_t host;
    int failed = pthread_create(&host, &attributes, ThreadMain, start);
    pthread_attr_destroy(&attributes);
    if (failed) {
        delete start;
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    {
        std::unique_lock lock(Kernel().lock);
        Kernel().changed.wait(lock, [&] { return thread->id != 0; });
        if (threadId) *threadId = thread->id;
    }
    return AddHandle(std::move(thread));
}

[[noreturn]] void EndCurrentThread(DWORD exitCode)
{
    if (t_self) t_self->exitCodeOnEnd = exitCode;
    pthread_exit(nullptr);
}

std::shared_ptr<Thread> FindThread(HANDLE handle)
{
    auto thread = FindHandleAs<Thread>(handle);
    if (!thread) SetLastError(ERROR_INVALID_HANDLE);
    return thread;
}

bool IsPriority(int priority)
{
    switch (priority) {
    case THREAD_PRIORITY_IDLE:
    case THREAD_PRIORITY_LOWEST:
    case THREAD_PRIORITY_BELOW_NORMAL:
    case THREAD_PRIORITY_NORMAL:
    case THREAD_PRIORITY_ABOVE_NORMAL:
    case THREAD_PRIORITY_HIGHEST:
    case THREAD_PRIORITY_TIME_CRITICAL:
        return true;
    default:
        return false;
    }
}

constexpr DWORD kBadSuspendCount = 0xFFFFFFFF;

}  // namespace

void PauseWhileSuspended(std::unique_lock<std::mutex>& lock)
{
    Thread* self = t_self;
    if (self) Kernel().changed.wait(lock, [&] { return self->suspendCount == 0; });
}

}  // namespace platform::kernel

using platform::kernel::Kernel;

HANDLE CreateThread(LPSECURITY_ATTRIBUTES attributes, SIZE_T stackSize, LPTHREAD_START_ROUTINE start,
                    LPVOID parameter, DWORD creationFlags, LPDWORD threadId)
{
    if (!start) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    return platform::kernel::Start(stackSize, [start, parameter] { return start(parameter); },
                                   (creationFlags & CREATE_SUSPENDED) != 0, threadId);
}

uintptr_t _beginthreadex(void* security, unsigned stackSize, unsigned(__stdcall* start)(void*), void* argument,
                         unsigned initFlag, unsigned* threadId)
{
    if (!start) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    DWORD id = 0;
    HANDLE thread = platform::kernel::Start(stackSize, [start, argument] { return DWORD{start(argument)}; },
                                            (initFlag & CREATE_SUSPENDED) != 0, &id);
    if (thread && threadId) *threadId = id;
    return reinterpret_cast<uintptr_t>(thread);
}

void _endthreadex(unsigned exitCode) { platform::kernel::EndCurrentThread(exitCode); }

void ExitThread(DWORD exitCode) { platform::kernel::EndCurrentThread(exitCode); }

DWORD ResumeThread(HANDLE handle)
{
    auto thread = platform::kernel::FindThread(handle);
    if (!thread) return platform::kernel::kBadSuspendCount;
    std::lock_guard lock(Kernel().lock);
    DWORD previous = thread->suspendCount;
    if (previous > 0 && --thread->suspendCount == 0) platform::kernel::AnnounceChange();
    return previous;
}

DWORD SuspendThread(HANDLE handle)
{
    using namespace platform::kernel;
    auto thread = FindThread(handle);
    if (!thread) return kBadSuspendCount;
    std::unique_lock lock(Kernel().lock);
    DWORD previous = thread->suspendCount++;
    if (thread.get() == t_self) PauseWhileSuspended(lock);
    return previous;
}

BOOL SetThreadPriority(HANDLE handle, int priority)
{
    auto thread = platform::kernel::FindThread(handle);
    if (!thread) return FALSE;
    if (!platform::kernel::IsPriority(priority)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    std::lock_guard lock(Kernel().lock);
    thread->priority = priority;
    return TRUE;
}

int GetThreadPriority(HANDLE handle)
{
    auto thread = platform::kernel::FindThread(handle);
    if (!thread) return THREAD_PRIORITY_ERROR_RETURN;
    std::lock_guard lock(Kernel().lock);
    return thread->priority;
}

BOOL GetExitCodeThread(HANDLE handle, LPDWORD exitCode)
{
    auto thread = platform::kernel::FindThread(handle);
    if (!thread) return FALSE;
    if (!exitCode) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    std::lock_guard lock(Kernel().lock);
    *exitCode = thread->exitCode;
    return TRUE;
}

DWORD GetCurrentThreadId() { return static_cast<DWORD>(gettid()); }

DWORD GetCurrentProcessId() { return static_cast<DWORD>(getpid()); }
