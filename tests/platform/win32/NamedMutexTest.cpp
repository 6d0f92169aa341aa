#include <gtest/gtest.h>

#include <windows.h>

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <string>
#include <thread>

#include "KernelTestSupport.h"
#include "TestMachine.h"

namespace {

using kernel_test::WaitUntilBlocked;
using kernel_test::Worker;

constexpr DWORD kObject0 = WAIT_OBJECT_0;
constexpr DWORD kAbandoned = WAIT_ABANDONED;
constexpr const char* kName = "Mutex_Remote_Control";

// Another process of the machine that takes a named mutex. Forked before the
// test starts any thread.
class OtherProcess {
public:
    enum class Then { HoldUntilKilled, ReleaseAndExit };

    OtherProcess(const char* name, Then then)
    {
        int pipeEnds[2];
        if (pipe(pipeEnds) != 0) return;
        m_pid = fork();
        if (m_pid == 0) {
            close(pipeEnds[0]);
            HANDLE mutex = CreateMutexA(nullptr, FALSE, name);
            char taken = WaitForSingleObject(mutex, INFINITE) == WAIT_OBJECT_0 ? 1 : 0;
            if (then == Then::ReleaseAndExit) ReleaseMutex(mutex);
            if (write(pipeEnds[1], &taken, 1) != 1) _exit(1);
            if (then == Then::ReleaseAndExit) _exit(0);
            for (;;) pause();
        }
        close(pipeEnds[1]);
        m_report = pipeEnds[0];
    }
    ~OtherProcess()
    {
        Kill();
        if (m_report >= 0) close(m_report);
    }

    // Whether the other process reported that it took the mutex.
    bool TookIt()
    {
        pollfd ready{m_report, POLLIN, 0};
        char taken = 0;
        return m_pid > 0 && poll(&ready, 1, 10'000) == 1 && read(m_report, &taken, 1) == 1 && taken == 1;
    }
    void Kill()
    {
        if (m_pid <= 0) return;
        kill(m_pid, SIGKILL);
        waitpid(m_pid, nullptr, 0);
        m_pid = 0;
    }

private:
    pid_t m_pid = -1;
    int m_report = -1;
};

class NamedMutex : public testing_support::MachineTest {};

TEST_F(NamedMutex, HeldByAnotherProcessTimesOutAndIsAbandonedWhenItDies)
{
    OtherProcess holder(kName, OtherProcess::Then::HoldUntilKilled);
    ASSERT_TRUE(holder.TookIt());
    kernel_test::ScaledClock clock(100);

    HANDLE mutex = CreateMutexA(nullptr, FALSE, kName);
    ASSERT_NE(nullptr, mutex);
    EXPECT_EQ(static_cast<DWORD>(ERROR_ALREADY_EXISTS), GetLastError());
    ULONGLONG start = GetTickCount64();
    EXPECT_EQ(WAIT_TIMEOUT, WaitForSingleObject(mutex, 1000));
    EXPECT_GE(GetTickCount64() - start, 1000u);

    holder.Kill();
    EXPECT_EQ(kAbandoned, WaitForSingleObject(mutex, 1000));
    // Now ours, recursively; the abandonment is reported once.
    EXPECT_EQ(kObject0, WaitForSingleObject(mutex, 0));
    EXPECT_TRUE(ReleaseMutex(mutex));
    EXPECT_TRUE(ReleaseMutex(mutex));
    EXPECT_EQ(kObject0, WaitForSingleObject(mutex, 0));
    EXPECT_TRUE(ReleaseMutex(mutex));

    // Released properly by another process: not abandoned.
    OtherProcess polite(kName, OtherProcess::Then::ReleaseAndExit);
    ASSERT_TRUE(polite.TookIt());
    EXPECT_EQ(kObject0, WaitForSingleObject(mutex, 1000));
    EXPECT_TRUE(ReleaseMutex(mutex));
    EXPECT_TRUE(CloseHandle(mutex));
}

// A thread already blocked when the holder dies: no release wakes it, yet it
// finds the mutex abandoned.
TEST_F(NamedMutex, AWaiterBlockedWhenTheHolderIsKilledFindsItAbandoned)
{
    OtherProcess holder(kName, OtherProcess::Then::HoldUntilKilled);
    ASSERT_TRUE(holder.TookIt());
    HANDLE mutex = CreateMutexA(nullptr, FALSE, kName);
    ASSERT_NE(nullptr, mutex);
    DWORD result = WAIT_FAILED;
    Worker waiter([&] {
        result = WaitForSingleObject(mutex, 10'000);
        if (result == kAbandoned) ReleaseMutex(mutex);
        return 0u;
    });
    ASSERT_TRUE(WaitUntilBlocked(waiter.Id()));
    holder.Kill();
    waiter.Join();
    EXPECT_EQ(kAbandoned, result);
    EXPECT_EQ(kObject0, WaitForSingleObject(mutex, 0));
    EXPECT_TRUE(ReleaseMutex(mutex));
    CloseHandle(mutex);
}

TEST_F(NamedMutex, ExistsWhileAnyProcessHasItOpen)
{
    SetLastError(0);
    EXPECT_EQ(nullptr, OpenMutexA(MUTEX_ALL_ACCESS, FALSE, kName));
    EXPECT_EQ(static_cast<DWORD>(ERROR_FILE_NOT_FOUND), GetLastError());

    {
        OtherProcess holder(kName, OtherProcess::Then::HoldUntilKilled);
        ASSERT_TRUE(holder.TookIt());
        HANDLE opened = OpenMutexA(SYNCHRONIZE, FALSE, kName);
        ASSERT_NE(nullptr, opened);
        EXPECT_EQ(WAIT_TIMEOUT, WaitForSingleObject(opened, 0));
        CloseHandle(opened);
    }
    // The holder died and this process closed its handle: gone.
    EXPECT_EQ(nullptr, OpenMutexA(SYNCHRONIZE, FALSE, kName));

    HANDLE created = CreateMutexA(nullptr, FALSE, kName);
    EXPECT_EQ(static_cast<DWORD>(ERROR_SUCCESS), GetLastError());
    HANDLE opened = OpenMutexA(SYNCHRONIZE, FALSE, kName);
    ASSERT_NE(nullptr, opened);
    // A fresh mutex (the owner that died held an earlier one of this name),
    // and one mutex behind both handles.
    EXPECT_EQ(kObject0, WaitForSingleObject(opened, 0));
    EXPECT_EQ(kObject0, WaitForSingleObject(created, 0));
    EXPECT_TRUE(ReleaseMutex(opened));
    EXPECT_TRUE(ReleaseMutex(created));
    EXPECT_FALSE(ReleaseMutex(created));
    CloseHandle(created);
    CloseHandle(opened);
}

// Named and unnamed mutexes share these rules.
class AnyMutex : public testing_support::MachineTest, public ::testing::WithParamInterface<const char*> {
protected:
    HANDLE Create(BOOL initialOwner) { return CreateMutexA(nullptr, initialOwner, *GetParam() ? GetParam() : nullptr); }
};

TEST_P(AnyMutex, IsRecursiveAndOnlyItsOwnerReleasesIt)
{
    HANDLE mutex = Create(TRUE);
    ASSERT_NE(nullptr, mutex);
    EXPECT_EQ(kObject0, WaitForSingleObject(mutex, 0));

    auto fromAnotherThread = [&](DWORD timeout, bool release) {
        Worker other([&] {
            SetLastError(0);
            if (release) return ReleaseMutex(mutex) ? 0u : static_cast<unsigned>(GetLastError());
            DWORD result = WaitForSingleObject(mutex, timeout);
            if (result == WAIT_OBJECT_0) ReleaseMutex(mutex);
            return static_cast<unsigned>(result);
        });
        other.Join();
        DWORD code = 0;
        GetExitCodeThread(other.Handle(), &code);
        return code;
    };
    EXPECT_EQ(static_cast<DWORD>(ERROR_NOT_OWNER), fromAnotherThread(0, true));
    EXPECT_EQ(WAIT_TIMEOUT, fromAnotherThread(20, false));
    EXPECT_TRUE(ReleaseMutex(mutex));
    EXPECT_EQ(WAIT_TIMEOUT, fromAnotherThread(0, false));
    EXPECT_TRUE(ReleaseMutex(mutex));
    EXPECT_EQ(kObject0, fromAnotherThread(0, false));

    SetLastError(0);
    EXPECT_FALSE(ReleaseMutex(mutex));
    EXPECT_EQ(static_cast<DWORD>(ERROR_NOT_OWNER), GetLastError());
    CloseHandle(mutex);
}

TEST_P(AnyMutex, ThreadEndingWhileOwningItAbandonsIt)
{
    HANDLE mutex = Create(FALSE);
    auto takeAndEnd = [mutex] { return WaitForSingleObject(mutex, INFINITE); };
    {
        Worker kernelThread(takeAndEnd);
        kernelThread.Join();
    }
    EXPECT_EQ(kAbandoned, WaitForSingleObject(mutex, 0));
    EXPECT_TRUE(ReleaseMutex(mutex));

    // Threads the kernel did not start abandon their mutexes too.
    std::thread(takeAndEnd).join();
    EXPECT_EQ(kAbandoned, WaitForSingleObject(mutex, 0));
    EXPECT_TRUE(ReleaseMutex(mutex));
    EXPECT_EQ(kObject0, WaitForSingleObject(mutex, 0));
    EXPECT_TRUE(ReleaseMutex(mutex));

    // A waiter blocked at the moment the owner ends gets it as abandoned.
    HANDLE ownerGo = CreateEventA(nullptr, FALSE, FALSE, nullptr);
    HANDLE never = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    Worker owner([mutex, ownerGo] {
        WaitForSingleObject(mutex, INFINITE);
        return WaitForSingleObject(ownerGo, INFINITE);
    });
    ASSERT_TRUE(WaitUntilBlocked(owner.Id()));
    Worker waiter([mutex, never] {
        HANDLE both[] = {never, mutex};
        return WaitForMultipleObjects(2, both, FALSE, INFINITE);
    });
    ASSERT_TRUE(WaitUntilBlocked(waiter.Id()));
    SetEvent(ownerGo);
    owner.Join();
    waiter.Join();
    DWORD result = 0;
    GetExitCodeThread(waiter.Handle(), &result);
    EXPECT_EQ(static_cast<DWORD>(WAIT_ABANDONED_0 + 1), result);
    CloseHandle(ownerGo);
    CloseHandle(never);
    CloseHandle(mutex);
}

INSTANTIATE_TEST_SUITE_P(Kinds, AnyMutex, ::testing::Values("", "GPIO_LOCK"),
                         [](const auto& info) { return *info.param ? std::string("Named") : std::string("Unnamed"); });

}  // namespace
