#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <thread>

#include "CritSecLock.h"
#include "NamedMutex.h"
#include "TestClock.h"
#include "TestMachine.h"
#include "Thread.h"
#include "platform/clock.h"

namespace {

using testing_support::MachineTest;

using testing_support::Eventually;
using testing_support::ScaledClock;
using testing_support::VirtualClock;

// Records what its body saw; optionally sleeps on the stop event in a loop,
// as the device library's poll threads do.
class ProbeThread : public CThread {
public:
    explicit ProbeThread(DWORD pollMs = 0) : m_pollMs(pollMs) {}
    ~ProbeThread() override { Stop(); }

    std::atomic<int> runs{0};
    std::atomic<int> polls{0};
    std::atomic<bool> sawStop{false};
    HANDLE gate = nullptr;  // when set, the body waits for it first

    HANDLE Handle() const { return m_hThread; }

protected:
    void Run() override
    {
        ++runs;
        if (gate) WaitForSingleObject(gate, INFINITE);
        while (m_pollMs && !m_bStop) {
            WaitForSingleObject(m_hStopEvent, m_pollMs);
            if (!m_bStop) ++polls;
        }
        sawStop = m_bStop != 0;
    }
    int GetExitCode() override { return 7; }

private:
    DWORD m_pollMs;
};

TEST(CThread, StoppingANeverResumedWorkerRunsItsBodyOnceWithTheStopFlagSet)
{
    ProbeThread worker;
    EXPECT_EQ(1, worker.Stop());
    EXPECT_EQ(1, worker.runs.load());
    EXPECT_TRUE(worker.sawStop.load());
    EXPECT_EQ(0, worker.IsValid());
    EXPECT_EQ(1, worker.Stop());  // a second Stop only sets the flag again
    EXPECT_EQ(1, worker.runs.load());
}

TEST(CThread, ResumeReportsTheSuspendCountThenMinusOneOnceTheBodyHasReturned)
{
    ProbeThread worker;
    worker.gate = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    EXPECT_EQ(1, worker.Resume());  // previous suspend count
    EXPECT_EQ(0, worker.Resume());  // running: nothing left to resume
    SetEvent(worker.gate);
    ASSERT_EQ(static_cast<DWORD>(WAIT_OBJECT_0), WaitForSingleObject(worker.Handle(), 5000));
    EXPECT_TRUE(Eventually([&] { return worker.Resume() == -1; }));
    DWORD exitCode = 0;
    ASSERT_TRUE(GetExitCodeThread(worker.Handle(), &exitCode));
    EXPECT_EQ(7u, exitCode);
    CloseHandle(worker.gate);
}

TEST(CThread, PollingWorkerIsPacedByTheVirtualClockAndStopsAtOnce)
{
    VirtualClock clock;
    {
        ProbeThread worker(500);
        worker.Resume();
        ASSERT_TRUE(Eventually([&] { return worker.runs.load() == 1; }));
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        EXPECT_EQ(0, worker.polls.load()) << "a 500 ms wait ended before platform time moved";
        for (int expected = 1; expected <= 3; ++expected) {
            platform::AdvanceClock(500);
            EXPECT_TRUE(Eventually([&] { return worker.polls.load() == expected; })) << expected;
        }
        EXPECT_EQ(1, worker.Stop());  // would hang if the stop event did not wake the wait
        EXPECT_TRUE(worker.sawStop.load());
        EXPECT_EQ(3, worker.polls.load());
    }
}

struct CallbackRecorder {
    static inline std::atomic<int> calls{0};
    static void OnEvent() { ++calls; }
};

TEST(CEventWorkerThread, CallsTheOwnersCallbackForEachDeviceEvent)
{
    CDeviceEventSource owner;
    owner.m_hDeviceEvent = CreateEventA(nullptr, FALSE, FALSE, nullptr);
    owner.m_pfnEventCallback = &CallbackRecorder::OnEvent;
    CallbackRecorder::calls = 0;
    {
        CEventWorkerThread worker(&owner);
        worker.Resume();
        SetEvent(owner.m_hDeviceEvent);
        EXPECT_TRUE(Eventually([] { return CallbackRecorder::calls.load() == 1; }));
        SetEvent(owner.m_hDeviceEvent);
        EXPECT_TRUE(Eventually([] { return CallbackRecorder::calls.load() == 2; }));
    }
    CloseHandle(owner.m_hDeviceEvent);
}

TEST(CEventWorkerThread, WithoutCallbackKeepsWaitingThroughDeviceEventsUntilStopped)
{
    CDeviceEventSource owner;
    owner.m_hDeviceEvent = CreateEventA(nullptr, FALSE, FALSE, nullptr);
    {
        class Observed : public CEventWorkerThread {
        public:
            using CEventWorkerThread::CEventWorkerThread;
            HANDLE Handle() const { return m_hThread; }
        } worker(&owner);
        worker.Resume();
        for (int i = 0; i < 3; ++i) SetEvent(owner.m_hDeviceEvent);
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        EXPECT_EQ(static_cast<DWORD>(WAIT_TIMEOUT), WaitForSingleObject(worker.Handle(), 0))
            << "a device event without a callback must not end the worker";
        EXPECT_EQ(1, worker.Stop());
    }
    CloseHandle(owner.m_hDeviceEvent);
}

TEST(CEventWorkerThread, WithoutOwnerSkipsItsBody)
{
    CEventWorkerThread worker(nullptr);
    EXPECT_EQ(0, worker.IsValid());
    EXPECT_EQ(1, worker.Stop());  // would crash reading the owner if the body ran
}

using CNamedMutexTest = MachineTest;

TEST_F(CNamedMutexTest, IsRecursiveForItsHolderAndExcludesOtherThreads)
{
    CNamedMutex mutex("Mutex_Remote_Control", FALSE);
    ASSERT_EQ(1, mutex.Lock());
    EXPECT_EQ(1, mutex.Lock());

    std::atomic<int> otherResult{-1};
    {
        ScaledClock fast(100);
        std::thread([&] {
            CNamedMutex same("Mutex_Remote_Control", FALSE);
            otherResult = same.Lock();
            EXPECT_EQ(0, same.Unlock()) << "a release by a thread that does not hold it must fail";
        }).join();
    }
    EXPECT_EQ(0, otherResult.load());

    EXPECT_EQ(1, mutex.Unlock());
    EXPECT_EQ(1, mutex.Unlock());
    EXPECT_EQ(0, mutex.Unlock());
}

TEST_F(CNamedMutexTest, TimesOutWhileAnotherProcessHoldsItAndRecoversWhenThatProcessDies)
{
    int ready[2];
    ASSERT_EQ(0, pipe(ready));
    pid_t holder = fork();
    ASSERT_GE(holder, 0);
    if (holder == 0) {
        CNamedMutex mutex("GPIO_LOCK", FALSE);
        char taken = mutex.Lock() ? '1' : '0';
        (void)!write(ready[1], &taken, 1);
        pause();
        _exit(0);
    }
    char taken = 0;
    ASSERT_EQ(1, read(ready[0], &taken, 1));
    ASSERT_EQ('1', taken);

    CNamedMutex mutex("GPIO_LOCK", FALSE);
    {
        ScaledClock fast(100);
        uint64_t before = platform::TickMs();
        EXPECT_EQ(0, mutex.Lock());
        EXPECT_GE(platform::TickMs() - before, 1000u);
    }

    kill(holder, SIGKILL);
    waitpid(holder, nullptr, 0);
    EXPECT_EQ(0, mutex.Lock()) << "an abandoned mutex fails the attempt that finds it";
    EXPECT_EQ(1, mutex.Lock()) << "and is free for the next";
    EXPECT_EQ(1, mutex.Unlock());
    close(ready[0]);
    close(ready[1]);
}

TEST(CCritSecLock, HoldsTheSectionForItsScope)
{
    CRITICAL_SECTION section;
    InitializeCriticalSection(&section);
    std::atomic<bool> entered{false};
    std::thread other;
    {
        CCritSecLock lock(&section);
        other = std::thread([&] {
            CCritSecLock inner(&section);
            entered = true;
        });
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        EXPECT_FALSE(entered.load());
    }
    other.join();
    EXPECT_TRUE(entered.load());
    DeleteCriticalSection(&section);
}

}  // namespace
