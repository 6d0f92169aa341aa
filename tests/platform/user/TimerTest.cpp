#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "UserTestSupport.h"

using namespace user_test;
using testing::ElementsAre;
using testing::Pair;

namespace {

std::pair<UINT_PTR, uint64_t> At(UINT_PTR id, uint64_t ms) { return {id, ms}; }

class TimerTest : public UserTest {
protected:
    // (timer id, milliseconds since the start) of every WM_TIMER the windows got.
    std::vector<std::pair<UINT_PTR, uint64_t>> Fired() const
    {
        std::vector<std::pair<UINT_PTR, uint64_t>> fired;
        for (const Delivery& delivery : m_fired) fired.emplace_back(delivery.wParam, delivery.lParam);
        return fired;
    }
    void RecordTimers()
    {
        Log().React([this](HWND window, UINT message, WPARAM id, LPARAM) -> std::optional<LRESULT> {
            if (message == WM_TIMER)
                m_fired.push_back(Delivery{window, message, id, static_cast<LPARAM>(platform::TickMs() - m_start), 0});
            return std::nullopt;
        });
    }

    VirtualClock m_clock;
    uint64_t m_start = platform::TickMs();
    std::vector<Delivery> m_fired;
};

TEST_F(TimerTest, TimersOfDifferentPeriodsFireInDueOrder)
{
    HWND window = Create("Timed", WS_OVERLAPPEDWINDOW);
    RecordTimers();
    ASSERT_EQ(SetTimer(window, 1, 300, nullptr), 1u);
    ASSERT_EQ(SetTimer(window, 2, 500, nullptr), 2u);

    ASSERT_TRUE(platform::user::AdvanceAndPump(1500));

    EXPECT_THAT(Fired(), ElementsAre(At(1, 300), At(2, 500), At(1, 600), At(1, 900), At(2, 1000),
                                     At(1, 1200), At(1, 1500), At(2, 1500)));
}

TEST_F(TimerTest, ALateThreadGetsOneTimerMessageAndThePeriodGoesOn)
{
    HWND window = Create("Timed", WS_OVERLAPPEDWINDOW);
    RecordTimers();
    SetTimer(window, 7, 100, nullptr);
    platform::AdvanceClock(1000);  // nobody pumps meanwhile
    platform::user::PumpUntilIdle();
    EXPECT_THAT(Fired(), ElementsAre(At(7, 1000)));
    platform::user::AdvanceAndPump(250);
    EXPECT_THAT(Fired(), ElementsAre(At(7, 1000), At(7, 1100), At(7, 1200)));
}

TEST_F(TimerTest, TheSameIdRestartsTheTimerAndKillTimerStopsIt)
{
    HWND window = Create("Timed", WS_OVERLAPPEDWINDOW);
    RecordTimers();
    SetTimer(window, 4, 100, nullptr);
    platform::user::AdvanceAndPump(50);
    SetTimer(window, 4, 400, nullptr);
    platform::user::AdvanceAndPump(400);
    EXPECT_THAT(Fired(), ElementsAre(At(4, 450)));

    EXPECT_TRUE(KillTimer(window, 4));
    EXPECT_FALSE(KillTimer(window, 4));
    platform::user::AdvanceAndPump(1000);
    EXPECT_EQ(Fired().size(), 1u);
}

TEST_F(TimerTest, ADestroyedWindowsTimersStop)
{
    HWND window = Create("Timed", WS_OVERLAPPEDWINDOW);
    RecordTimers();
    SetTimer(window, 1, 100, nullptr);
    DestroyWindow(window);
    platform::user::AdvanceAndPump(500);
    EXPECT_TRUE(Fired().empty());
    EXPECT_EQ(SetTimer(window, 1, 100, nullptr), 0u);
}

std::vector<std::pair<HWND, UINT_PTR>> g_threadTimerCalls;
VOID CALLBACK OnThreadTimer(HWND window, UINT message, UINT_PTR id, DWORD)
{
    if (message == WM_TIMER) g_threadTimerCalls.emplace_back(window, id);
}

TEST_F(TimerTest, ThreadTimersRunTheirProcedureAndGetANewIdEachStart)
{
    g_threadTimerCalls.clear();
    UINT_PTR first = SetTimer(nullptr, 0, 200, OnThreadTimer);
    UINT_PTR second = SetTimer(nullptr, 0, 300, OnThreadTimer);
    ASSERT_NE(first, 0u);
    ASSERT_NE(second, 0u);
    EXPECT_NE(first, second);

    platform::user::AdvanceAndPump(300);
    EXPECT_THAT(g_threadTimerCalls, ElementsAre(Pair(nullptr, first), Pair(nullptr, second)));

    EXPECT_TRUE(KillTimer(nullptr, first));
    EXPECT_TRUE(KillTimer(nullptr, second));
    platform::user::AdvanceAndPump(1000);
    EXPECT_EQ(g_threadTimerCalls.size(), 2u);
}

TEST_F(TimerTest, GetMessageWakesWhenAnotherThreadAdvancesTheClock)
{
    HWND window = Create("Timed", WS_OVERLAPPEDWINDOW);
    SetTimer(window, 9, 250, nullptr);
    std::thread advancer([] {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        platform::AdvanceClock(250);
    });
    MSG msg;
    ASSERT_TRUE(GetMessageA(&msg, nullptr, 0, 0));
    advancer.join();
    EXPECT_EQ(msg.message, static_cast<UINT>(WM_TIMER));
    EXPECT_EQ(msg.wParam, 9u);
    EXPECT_EQ(platform::TickMs() - m_start, 250u);
    KillTimer(window, 9);
}

TEST_F(TimerTest, TimersFireWhileAMessageBoxWaits)
{
    HWND window = Create("Owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    RecordTimers();
    SetTimer(window, 3, 1000, nullptr);
    bool ownerDisabled = false;
    platform::user::SetMessageBoxResponder([&](const platform::user::MessageBoxCall&) {
        ownerDisabled = !IsWindowEnabled(window);
        platform::user::AdvanceAndPump(2000);  // the user reads the box for two seconds
        return IDNO;
    });
    EXPECT_EQ(MessageBoxA(window, "Stop recording?", "Tavrin", MB_YESNO), IDNO);
    EXPECT_TRUE(ownerDisabled);
    EXPECT_TRUE(IsWindowEnabled(window));
    EXPECT_THAT(Fired(), ElementsAre(At(3, 1000), At(3, 2000)));
}

}  // namespace
