#include <gtest/gtest.h>

#include "TestClock.h"
#include "TestMachine.h"
#include "TimerObj.h"
#include "platform/user.h"

namespace {

// The callback takes no argument, so what it sees lives here.
struct CallbackLog {
    int calls = 0;
    int result = 0;
    bool busyDuringCall = false;
    CTimerObj* timer = nullptr;
} g_log;

int Record()
{
    g_log.calls++;
    g_log.busyDuringCall = g_log.timer->IsBusy();
    return g_log.result;
}

int StopAndRestart()
{
    g_log.calls++;
    g_log.timer->Stop();
    g_log.timer->Restart();
    return 0;
}

int DeleteOwnTimer()
{
    g_log.calls++;
    delete g_log.timer;
    g_log.timer = nullptr;
    return 0;
}

class TimerObjTest : public testing_support::MachineTest {
protected:
    void SetUp() override
    {
        g_log = CallbackLog{};
        g_log.timer = &m_timer;
        m_timer.SetCallback(Record);
    }
    void TearDown() override
    {
        m_timer.Stop();
        platform::user::PumpUntilIdle();
    }
    static void Advance(uint64_t ms) { ASSERT_TRUE(platform::user::AdvanceAndPump(ms)); }

    testing_support::VirtualClock m_clock;
    CTimerObj m_timer;
};

TEST_F(TimerObjTest, TheCallbackRunsEveryPeriodMarkedBusyUntilStopped)
{
    m_timer.Start(5000);
    Advance(4999);
    EXPECT_EQ(g_log.calls, 0);
    Advance(1);
    EXPECT_EQ(g_log.calls, 1);
    EXPECT_TRUE(g_log.busyDuringCall);
    EXPECT_FALSE(m_timer.IsBusy());
    Advance(10000);
    EXPECT_EQ(g_log.calls, 3);

    m_timer.Stop();
    m_timer.Stop();  // harmless
    Advance(20000);
    EXPECT_EQ(g_log.calls, 3);
    EXPECT_FALSE(m_timer.IsRunning());
}

TEST_F(TimerObjTest, ANegativeResultOrAMissingCallbackStopsTheTimer)
{
    g_log.result = -1;
    m_timer.Start(100);
    Advance(1000);
    EXPECT_EQ(g_log.calls, 1);
    EXPECT_FALSE(m_timer.IsRunning());

    m_timer.SetCallback(nullptr);
    m_timer.Start(100);
    Advance(100);
    EXPECT_FALSE(m_timer.IsRunning());
}

TEST_F(TimerObjTest, StartingAgainReplacesTheOldTimerAndStoppedOnesAreForgotten)
{
    int before = CTimerObj::GetRunningCount();
    m_timer.Start(100);
    m_timer.Start(300);
    Advance(300);
    EXPECT_EQ(g_log.calls, 1) << "the first id no longer fires";

    for (int i = 0; i < 100; i++) m_timer.Restart();
    EXPECT_EQ(CTimerObj::GetRunningCount(), before + 1);
    m_timer.Stop();
    EXPECT_EQ(CTimerObj::GetRunningCount(), before);
}

TEST_F(TimerObjTest, AnExpiryOfAnUnknownIdCallsNothing)
{
    m_timer.Start(100);
    CTimerObj::TimerProc(nullptr, WM_TIMER, 0x7FFF'FFF0, 0);
    EXPECT_EQ(g_log.calls, 0);
    EXPECT_TRUE(m_timer.IsRunning());
}

TEST_F(TimerObjTest, ACallbackMayRestartItsOwnTimer)
{
    m_timer.SetCallback(StopAndRestart);
    m_timer.Start(1000);
    Advance(3000);
    EXPECT_EQ(g_log.calls, 3);
    EXPECT_TRUE(m_timer.IsRunning());
    EXPECT_FALSE(m_timer.IsBusy());
}

TEST_F(TimerObjTest, ACallbackMayDeleteItsOwnTimer)
{
    auto* pTimer = new CTimerObj;
    g_log.timer = pTimer;
    pTimer->SetCallback(DeleteOwnTimer);
    pTimer->Start(1000);
    Advance(3000);
    EXPECT_EQ(g_log.calls, 1);
}

}  // namespace
