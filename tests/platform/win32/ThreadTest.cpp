#include <gtest/gtest.h>

#include <windows.h>
#include <process.h>

#include <unistd.h>

#include <atomic>
#include <functional>

#include "KernelTestSupport.h"

namespace {

using kernel_test::WaitUntilBlocked;
using kernel_test::Worker;
using namespace std::chrono_literals;

TEST(Thread, CreatedSuspendedRunsOnlyOnceResumedAndItsHandleSignalsTheEnd)
{
    std::atomic<bool> ran{false};
    Worker worker(
        [&] {
            ran = true;
            return 42u;
        },
        CREATE_SUSPENDED);
    ASSERT_NE(nullptr, worker.Handle());
    ASSERT_NE(0u, worker.Id());

    ASSERT_TRUE(WaitUntilBlocked(worker.Id()));
    EXPECT_EQ(1u, SuspendThread(worker.Handle()));
    EXPECT_EQ(2u, ResumeThread(worker.Handle()));
    std::this_thread::sleep_for(20ms);
    EXPECT_FALSE(ran);
    DWORD code = 0;
    ASSERT_TRUE(GetExitCodeThread(worker.Handle(), &code));
    EXPECT_EQ(static_cast<DWORD>(STILL_ACTIVE), code);
    EXPECT_EQ(static_cast<DWORD>(WAIT_TIMEOUT), WaitForSingleObject(worker.Handle(), 0));

    EXPECT_EQ(1u, ResumeThread(worker.Handle()));
    EXPECT_EQ(static_cast<DWORD>(WAIT_OBJECT_0), worker.Join());
    EXPECT_TRUE(ran);
    ASSERT_TRUE(GetExitCodeThread(worker.Handle(), &code));
    EXPECT_EQ(42u, code);
    // An ended thread stays signalled and is no longer suspended.
    EXPECT_EQ(static_cast<DWORD>(WAIT_OBJECT_0), WaitForSingleObject(worker.Handle(), 0));
    EXPECT_EQ(0u, ResumeThread(worker.Handle()));
}

// What a thread reports back about the way it ended.
struct Flags {
    std::atomic<bool> unwound{false};    // its stack was unwound
    std::atomic<bool> continued{false};  // code after its end still ran
};

struct SetOnUnwind {
    std::atomic<bool>& flag;
    ~SetOnUnwind() { flag = true; }
};

[[noreturn]] void EndFromDeepInside(void (*end)(unsigned), unsigned code)
{
    end(code);
    __builtin_unreachable();
}

struct Ending {
    const char* name;
    DWORD expectedCode;
    HANDLE (*start)(Flags* flags);
};

const Ending kEndings[] = {
    {"BeginthreadexEntryReturns", 42,
     [](Flags* flags) {
         return reinterpret_cast<HANDLE>(_beginthreadex(
             nullptr, 0,
             [](void* raw) -> unsigned {
                 SetOnUnwind guard{static_cast<Flags*>(raw)->unwound};
                 return 42;
             },
             flags, 0, nullptr));
     }},
    {"EndthreadexFromANestedCall", 7,
     [](Flags* flags) {
         return reinterpret_cast<HANDLE>(_beginthreadex(
             nullptr, 0,
             [](void* raw) -> unsigned {
                 auto* flags = static_cast<Flags*>(raw);
                 SetOnUnwind guard{flags->unwound};
                 EndFromDeepInside([](unsigned code) { _endthreadex(code); }, 7);
                 flags->continued = true;
                 return 0;
             },
             flags, 0, nullptr));
     }},
    {"CreateThreadEntryReturns", 9,
     [](Flags* flags) {
         return CreateThread(
             nullptr, 0,
             [](LPVOID raw) -> DWORD {
                 SetOnUnwind guard{static_cast<Flags*>(raw)->unwound};
                 return 9;
             },
             flags, 0, nullptr);
     }},
    {"ExitThreadFromANestedCall", 11,
     [](Flags* flags) {
         return CreateThread(
             nullptr, 0,
             [](LPVOID raw) -> DWORD {
                 auto* flags = static_cast<Flags*>(raw);
                 SetOnUnwind guard{flags->unwound};
                 EndFromDeepInside([](unsigned code) { ExitThread(code); }, 11);
                 flags->continued = true;
                 return 0;
             },
             flags, 0, nullptr);
     }},
};

class ThreadEnding : public ::testing::TestWithParam<Ending> {};

TEST_P(ThreadEnding, GivesItsExitCodeAndUnwinds)
{
    Flags flags;
    HANDLE thread = GetParam().start(&flags);
    ASSERT_NE(nullptr, thread);
    EXPECT_EQ(static_cast<DWORD>(WAIT_OBJECT_0), WaitForSingleObject(thread, INFINITE));
    DWORD code = 0;
    ASSERT_TRUE(GetExitCodeThread(thread, &code));
    EXPECT_EQ(GetParam().expectedCode, code);
    EXPECT_TRUE(flags.unwound);
    EXPECT_FALSE(flags.continued);
    EXPECT_TRUE(CloseHandle(thread));
}

INSTANTIATE_TEST_SUITE_P(Ways, ThreadEnding, ::testing::ValuesIn(kEndings),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Thread, RunningThreadSuspendedFromOutsidePausesAtItsNextWait)
{
    HANDLE go = CreateEventA(nullptr, FALSE, FALSE, nullptr);
    std::atomic<int> rounds{0};
    std::atomic<bool> stop{false};
    Worker worker([&] {
        while (WaitForSingleObject(go, INFINITE) == WAIT_OBJECT_0 && !stop) ++rounds;
        return 0u;
    });
    ASSERT_TRUE(WaitUntilBlocked(worker.Id()));

    EXPECT_EQ(0u, SuspendThread(worker.Handle()));
    // The wait it is in completes; the next one does not begin.
    SetEvent(go);
    ASSERT_TRUE(kernel_test::Eventually([&] { return rounds == 1; }));
    SetEvent(go);
    ASSERT_TRUE(WaitUntilBlocked(worker.Id()));
    std::this_thread::sleep_for(30ms);
    EXPECT_EQ(1, rounds);

    EXPECT_EQ(1u, ResumeThread(worker.Handle()));
    EXPECT_TRUE(kernel_test::Eventually([&] { return rounds == 2; }));
    stop = true;
    SetEvent(go);
    worker.Join();
    CloseHandle(go);
}

TEST(Thread, PrioritiesAreKeptAndBadHandlesFail)
{
    HANDLE go = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    Worker worker([&] { return WaitForSingleObject(go, INFINITE); });
    EXPECT_EQ(THREAD_PRIORITY_NORMAL, GetThreadPriority(worker.Handle()));
    EXPECT_TRUE(SetThreadPriority(worker.Handle(), THREAD_PRIORITY_HIGHEST));
    EXPECT_EQ(THREAD_PRIORITY_HIGHEST, GetThreadPriority(worker.Handle()));
    SetLastError(0);
    EXPECT_FALSE(SetThreadPriority(worker.Handle(), 5));
    EXPECT_EQ(static_cast<DWORD>(ERROR_INVALID_PARAMETER), GetLastError());
    EXPECT_EQ(THREAD_PRIORITY_HIGHEST, GetThreadPriority(worker.Handle()));
    SetEvent(go);
    worker.Join();

    // An event is a handle, but not a thread.
    for (HANDLE notThread : {HANDLE{nullptr}, go}) {
        SetLastError(0);
        EXPECT_EQ(0xFFFFFFFFu, ResumeThread(notThread));
        EXPECT_EQ(0xFFFFFFFFu, SuspendThread(notThread));
        EXPECT_EQ(THREAD_PRIORITY_ERROR_RETURN, GetThreadPriority(notThread));
        DWORD code;
        EXPECT_FALSE(GetExitCodeThread(notThread, &code));
        EXPECT_EQ(static_cast<DWORD>(ERROR_INVALID_HANDLE), GetLastError());
    }
    CloseHandle(go);
}

TEST(Thread, IdsAreThoseOfTheRunningThread)
{
    std::atomic<DWORD> seen{0};
    Worker worker([&] {
        seen = GetCurrentThreadId();
        return 0u;
    });
    worker.Join();
    EXPECT_EQ(worker.Id(), seen.load());
    EXPECT_NE(GetCurrentThreadId(), seen.load());
    EXPECT_EQ(static_cast<DWORD>(getpid()), GetCurrentProcessId());
}

}  // namespace
