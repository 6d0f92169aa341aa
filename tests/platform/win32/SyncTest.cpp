#include <gtest/gtest.h>

#include <windows.h>

#include <atomic>
#include <memory>
#include <vector>

#include "KernelTestSupport.h"

namespace sync_test {

using kernel_test::Eventually;
using kernel_test::WaitUntilBlocked;
using kernel_test::Worker;
using namespace std::chrono_literals;

constexpr DWORD kObject0 = WAIT_OBJECT_0;

struct Release {
    const char* name;
    BOOL manualReset;
    BOOL (*release)(HANDLE);
    int expectedWoken;
    bool signalledAfter;
};

const Release kReleases[] = {
    {"SetAutoReset", FALSE, SetEvent, 1, false},
    {"SetManualReset", TRUE, SetEvent, 3, true},
    {"PulseAutoReset", FALSE, PulseEvent, 1, false},
    {"PulseManualReset", TRUE, PulseEvent, 3, false},
};

class EventRelease : public ::testing::TestWithParam<Release> {};

TEST_P(EventRelease, WakesTheWaitersItShould)
{
    const Release& release = GetParam();
    HANDLE event = CreateEventA(nullptr, release.manualReset, FALSE, nullptr);
    ASSERT_NE(nullptr, event);
    std::atomic<int> woken{0};
    std::vector<std::unique_ptr<Worker>> waiters;
    for (int i = 0; i < 3; ++i) {
        waiters.push_back(std::make_unique<Worker>([&] {
            DWORD result = WaitForSingleObject(event, INFINITE);
            ++woken;
            return result;
        }));
    }
    for (const auto& waiter : waiters) ASSERT_TRUE(WaitUntilBlocked(waiter->Id()));

    ASSERT_TRUE(release.release(event));
    ASSERT_TRUE(Eventually([&] { return woken >= release.expectedWoken; }));
    std::this_thread::sleep_for(30ms);
    EXPECT_EQ(release.expectedWoken, woken);
    EXPECT_EQ(release.signalledAfter ? kObject0 : WAIT_TIMEOUT, WaitForSingleObject(event, 0));

    while (woken < 3) {
        SetEvent(event);
        std::this_thread::yield();
    }
    for (auto& waiter : waiters) EXPECT_EQ(kObject0, waiter->Join());
    CloseHandle(event);
}

INSTANTIATE_TEST_SUITE_P(Kinds, EventRelease, ::testing::ValuesIn(kReleases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Event, PulseWithNobodyWaitingIsLost)
{
    for (BOOL manualReset : {FALSE, TRUE}) {
        HANDLE event = CreateEventA(nullptr, manualReset, TRUE, nullptr);
        EXPECT_TRUE(PulseEvent(event));
        EXPECT_EQ(WAIT_TIMEOUT, WaitForSingleObject(event, 0));
        CloseHandle(event);
    }
}

TEST(Event, NamesShareOneEventInTheProcess)
{
    HANDLE first = CreateEventA(nullptr, TRUE, FALSE, "Channel_Scan_Done");
    EXPECT_EQ(static_cast<DWORD>(ERROR_SUCCESS), GetLastError());
    HANDLE second = CreateEventA(nullptr, FALSE, FALSE, "Channel_Scan_Done");
    EXPECT_EQ(static_cast<DWORD>(ERROR_ALREADY_EXISTS), GetLastError());
    ASSERT_NE(first, second);
    SetEvent(first);
    // Still the first one's manual reset.
    EXPECT_EQ(kObject0, WaitForSingleObject(second, 0));
    EXPECT_EQ(kObject0, WaitForSingleObject(second, 0));
    CloseHandle(first);
    CloseHandle(second);
    CloseHandle(CreateEventA(nullptr, FALSE, FALSE, "Channel_Scan_Done"));
    EXPECT_EQ(static_cast<DWORD>(ERROR_SUCCESS), GetLastError());
}

// Two auto-reset events and a mutex owned by another thread.
class MultipleWait : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_objects[0] = CreateEventA(nullptr, FALSE, FALSE, nullptr);
        m_objects[1] = CreateEventA(nullptr, FALSE, FALSE, nullptr);
        m_objects[2] = CreateMutexA(nullptr, FALSE, nullptr);
        m_owner = std::make_unique<Worker>([this] {
            WaitForSingleObject(m_objects[2], INFINITE);
            WaitForSingleObject(m_done, INFINITE);
            ReleaseMutex(m_objects[2]);
            return 0u;
        });
        ASSERT_TRUE(WaitUntilBlocked(m_owner->Id()));
    }
    void TearDown() override
    {
        SetEvent(m_done);
        m_owner->Join();
        for (HANDLE object : m_objects) CloseHandle(object);
        CloseHandle(m_done);
    }
    bool Signalled(int index) { return WaitForSingleObject(m_objects[index], 0) == kObject0; }

    HANDLE m_objects[3];
    HANDLE m_done = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    std::unique_ptr<Worker> m_owner;
};

TEST_F(MultipleWait, AnyTakesTheLowestSignalledIndexOnly)
{
    SetEvent(m_objects[1]);
    EXPECT_EQ(kObject0 + 1, WaitForMultipleObjects(2, m_objects, FALSE, 0));
    EXPECT_FALSE(Signalled(1));

    SetEvent(m_objects[0]);
    SetEvent(m_objects[1]);
    EXPECT_EQ(kObject0, WaitForMultipleObjects(2, m_objects, FALSE, 0));
    EXPECT_TRUE(Signalled(1));
}

TEST_F(MultipleWait, AllTakesEveryObjectAtOnceOrNone)
{
    SetEvent(m_objects[1]);
    EXPECT_EQ(WAIT_TIMEOUT, WaitForMultipleObjects(2, m_objects, TRUE, 0));
    EXPECT_TRUE(Signalled(1));

    SetEvent(m_objects[0]);
    SetEvent(m_objects[1]);
    EXPECT_EQ(kObject0, WaitForMultipleObjects(2, m_objects, TRUE, 0));
    EXPECT_FALSE(Signalled(0));
    EXPECT_FALSE(Signalled(1));

    // The mutex is owned elsewhere: both events keep their state.
    SetEvent(m_objects[0]);
    SetEvent(m_objects[1]);
    EXPECT_EQ(WAIT_TIMEOUT, WaitForMultipleObjects(3, m_objects, TRUE, 20));
    EXPECT_TRUE(Signalled(0));
    EXPECT_TRUE(Signalled(1));
}

TEST_F(MultipleWait, AllCompletesWhenTheLastObjectIsFreedElsewhere)
{
    SetEvent(m_objects[0]);
    SetEvent(m_objects[1]);
    SetEvent(m_done);
    EXPECT_EQ(kObject0, WaitForMultipleObjects(3, m_objects, TRUE, INFINITE));
    EXPECT_TRUE(ReleaseMutex(m_objects[2]));
}

TEST_F(MultipleWait, BadArgumentsFail)
{
    struct Case {
        DWORD count;
        const HANDLE* handles;
        BOOL waitAll;
        DWORD error;
    };
    HANDLE closed = CreateEventA(nullptr, FALSE, TRUE, nullptr);
    CloseHandle(closed);
    HANDLE withClosed[] = {m_objects[0], closed};
    HANDLE twice[] = {m_objects[0], m_objects[0]};
    const Case cases[] = {
        {2, withClosed, FALSE, ERROR_INVALID_HANDLE},
        {0, m_objects, FALSE, ERROR_INVALID_PARAMETER},
        {MAXIMUM_WAIT_OBJECTS + 1, m_objects, FALSE, ERROR_INVALID_PARAMETER},
        {2, twice, TRUE, ERROR_INVALID_PARAMETER},
    };
    for (const Case& c : cases) {
        SetLastError(0);
        EXPECT_EQ(WAIT_FAILED, WaitForMultipleObjects(c.count, c.handles, c.waitAll, 0));
        EXPECT_EQ(c.error, GetLastError());
    }
    EXPECT_EQ(WAIT_FAILED, WaitForSingleObject(closed, 0));
}

TEST(CriticalSection, IsRecursiveAndExcludesOtherThreads)
{
    CRITICAL_SECTION section;
    InitializeCriticalSection(&section);
    EnterCriticalSection(&section);
    EXPECT_TRUE(TryEnterCriticalSection(&section));

    auto tryFromAnotherThread = [&] {
        Worker other([&] {
            BOOL entered = TryEnterCriticalSection(&section);
            if (entered) LeaveCriticalSection(&section);
            return static_cast<unsigned>(entered);
        });
        other.Join();
        DWORD entered = 0;
        GetExitCodeThread(other.Handle(), &entered);
        return entered != 0;
    };
    EXPECT_FALSE(tryFromAnotherThread());
    LeaveCriticalSection(&section);
    EXPECT_FALSE(tryFromAnotherThread());
    LeaveCriticalSection(&section);
    EXPECT_TRUE(tryFromAnotherThread());
    DeleteCriticalSection(&section);
}

TEST(Interlocked, ResultsFollowWindows)
{
    LONG value = 5;
    EXPECT_EQ(6, InterlockedIncrement(&value));
    EXPECT_EQ(5, InterlockedDecrement(&value));
    EXPECT_EQ(5, InterlockedExchange(&value, 9));
    EXPECT_EQ(9, InterlockedExchangeAdd(&value, -4));
    EXPECT_EQ(5, value);
    EXPECT_EQ(5, InterlockedCompareExchange(&value, 1, 4));
    EXPECT_EQ(5, value);
    EXPECT_EQ(5, InterlockedCompareExchange(&value, 1, 5));
    EXPECT_EQ(1, value);
}

TEST(Interlocked, CountsExactlyUnderContention)
{
    constexpr int kThreads = 4;
    constexpr int kRounds = 100'000;
    volatile LONG counter = 0;
    {
        std::vector<std::unique_ptr<Worker>> workers;
        for (int i = 0; i < kThreads; ++i) {
            workers.push_back(std::make_unique<Worker>([&] {
                for (int round = 0; round < kRounds; ++round) {
                    InterlockedIncrement(&counter);
                    InterlockedExchangeAdd(&counter, 2);
                    InterlockedDecrement(&counter);
                }
                return 0u;
            }));
        }
    }
    EXPECT_EQ(2 * kThreads * kRounds, counter);
}

}  // namespace sync_test
