// The capture-box monitor on a machine with the default box or none: opening
// and closing the box, the remote's polling, where notifications go, and the
// viewer's codes for the graph's events.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "BoxMonitor.h"
#include "CaptureDevice.h"
#include "CompanionTestSupport.h"
#include "GraphEventQueue.h"
#include "GraphEvents.h"
#include "MessageSink.h"
#include "Tuner.h"

using testing::ElementsAre;

namespace companion_test {
namespace {

using Code = std::pair<WPARAM, LPARAM>;

// Puts events on the monitor's own filter graph, has the monitor pump them, and reads what it
// posted to a message sink standing as the viewer's window.
class BoxMonitorTest : public CompanionTest {
protected:
    void Queue(LONG code, LONG_PTR param1, LONG_PTR param2)
    {
        // A failed ASSERT returns from this helper alone; the test goes on and is marked as
        // failed.
        ASSERT_TRUE(testing_support::QueueGraphEvent(m_monitor.GetGraph().m_pFilterGraph, code, param1, param2));
    }
    // The codes posted to the window, without the graph's own "events wait".
    std::vector<Code> TakeCodes()
    {
        std::vector<Code> codes;
        // The graph posts its own notice under the same message number, told apart by lParam.
        // Leaving it out lets the tests compare exact lists of codes.
        for (const MSG& msg : m_window.Take(WM_GRAPH_NOTIFY, WM_GRAPH_NOTIFY))
            if (msg.lParam != GRAPH_EVENTS_PENDING) codes.emplace_back(msg.wParam, msg.lParam);
        return codes;
    }

    // Built with the fixture, before SetUp plugs the box in, so each test calls CheckBox itself
    // once the hardware is as it wants it.
    CBoxMonitor m_monitor;
    testing_support::MessageSink m_window;
};

// With no board plugged in, StartRemote leaves the running flag off and there is no device, yet
// the window is accepted and kept.
TEST_F(BoxMonitorTest, WithoutTheBoxOnlyTheWindowIsKept)
{
    PlugBox(false);
    EXPECT_FALSE(m_monitor.CheckBox());
    EXPECT_TRUE(m_monitor.m_bBoxMissing);
    m_monitor.StartRemote();
    EXPECT_TRUE(m_monitor.SetNotifyWindow(m_window.Handle()));
    EXPECT_FALSE(m_monitor.m_bRemoteRunning);
    EXPECT_EQ(m_monitor.GetDevice(), nullptr);
    EXPECT_EQ(m_monitor.GetNotifyWindow(), m_window.Handle());
}

// A window set after the box is open must reach the device and its tuner too, not just the
// monitor.
TEST_F(BoxMonitorTest, TheOpenBoxTakesTheWindowAndPollsTheRemoteOnce)
{
    ASSERT_TRUE(m_monitor.CheckBox());
    EXPECT_FALSE(m_monitor.m_bBoxMissing);
    CCaptureDevice* device = m_monitor.GetDevice();
    ASSERT_NE(device, nullptr);
    EXPECT_TRUE(m_monitor.OpenBox()) << "an open box stays the one device";
    EXPECT_EQ(m_monitor.GetDevice(), device);

    m_monitor.SetNotifyWindow(m_window.Handle());
    EXPECT_EQ(device->m_hNotifyWnd, m_window.Handle());
    ASSERT_NE(device->m_pTuner, nullptr);
    EXPECT_EQ(device->m_pTuner->GetNotifyWindow(), m_window.Handle());

    m_monitor.StartRemote();
    // The thread's address is kept so that the second StartRemote can be shown to have left the
    // same thread in place.
    const auto* thread = device->m_pRemoteThread;
    m_monitor.StartRemote();
    EXPECT_TRUE(m_monitor.m_bRemoteRunning);
    EXPECT_EQ(device->m_pRemoteThread, thread) << "one polling thread";
    m_monitor.StopRemote();
    EXPECT_FALSE(m_monitor.m_bRemoteRunning);
    EXPECT_EQ(device->m_pRemoteThread, nullptr);
}

// Closing releases the device and marks the box as missing although it is still plugged in. A
// second close must be harmless, and the graph is initialised again before the box is checked.
TEST_F(BoxMonitorTest, AClosedBoxOpensAgainOnlyOnAnInitialisedGraph)
{
    ASSERT_TRUE(m_monitor.CheckBox());
    m_monitor.CloseBox();
    EXPECT_TRUE(m_monitor.m_bBoxMissing);
    EXPECT_EQ(m_monitor.GetDevice(), nullptr);
    m_monitor.CloseBox();  // twice, as the window's end and its destructor do
    ASSERT_TRUE(m_monitor.InitGraph());
    EXPECT_TRUE(m_monitor.CheckBox());
    EXPECT_FALSE(m_monitor.m_bBoxMissing);
}

TEST_F(BoxMonitorTest, EachEventTheViewerCaresAboutBecomesItsCode)
{
    ASSERT_TRUE(m_monitor.CheckBox());
    m_monitor.SetNotifyWindow(m_window.Handle());
    // The size travels in one parameter, width in the low word and height in the high one: 0x02D0
    // is 720 and 0x01E0 is 480. It arrives unchanged as the code's wParam.
    Queue(0x0A, 0x01E002D0, 0);  // video size changed
    Queue(0x0E, 0, 0);           // paused
    Queue(0x01, 0, 0);           // complete: no code
    Queue(0x1F, 0, 0);           // device removed
    // Both device events have the code 0x1F; the second parameter decides, 0 giving 0x1239 and 1
    // giving 0x123A. The five queued events thus make four codes, in queue order.
    Queue(0x1F, 0, 1);           // device back
    m_monitor.PumpGraphEvents();
    EXPECT_THAT(TakeCodes(),
                ElementsAre(Code{0x01E002D0, 0x1236}, Code{0, 0x1237}, Code{0, 0x1239}, Code{0, 0x123A}));
}

TEST_F(BoxMonitorTest, AFullDiskEndsTheDrainAndLeavesLaterEventsQueued)
{
    ASSERT_TRUE(m_monitor.CheckBox());
    m_monitor.SetNotifyWindow(m_window.Handle());
    // The graph runs first, so that state 0 at the end shows a stop and not a graph that was never
    // started.
    m_monitor.GetGraph().Run();
    Queue(0x0E, 0, 0);
    // 0x80070070 is the HRESULT form of Windows error 0x70 (112), disk full.
    Queue(0x03, static_cast<LONG>(0x80070070), 0);
    Queue(0x0A, 0x01E002D0, 0);
    m_monitor.PumpGraphEvents();
    EXPECT_THAT(TakeCodes(), ElementsAre(Code{0, 0x1237}, Code{0, 0x1235}));
    EXPECT_EQ(m_monitor.GetGraph().GetState(), 0) << "stopped";
    // The size event queued behind the error was left alone by the first pump and comes out with
    // this one.
    m_monitor.PumpGraphEvents();
    EXPECT_THAT(TakeCodes(), ElementsAre(Code{0x01E002D0, 0x1236}));
}

// The event for a device coming back posts its code and also stops a running graph.
TEST_F(BoxMonitorTest, AReturningDeviceStillStopsTheGraph)
{
    ASSERT_TRUE(m_monitor.CheckBox());
    m_monitor.SetNotifyWindow(m_window.Handle());
    m_monitor.GetGraph().Run();
    Queue(0x1F, 0, 1);
    m_monitor.PumpGraphEvents();
    EXPECT_THAT(TakeCodes(), ElementsAre(Code{0, 0x123A}));
    EXPECT_EQ(m_monitor.GetGraph().GetState(), 0);
}

// The first pump has nowhere to post and must leave the event queued. Once a window is set, the
// second delivers it exactly once.
TEST_F(BoxMonitorTest, WithoutANotifyWindowEventsWait)
{
    ASSERT_TRUE(m_monitor.CheckBox());
    Queue(0x0E, 0, 0);
    m_monitor.PumpGraphEvents();
    m_monitor.SetNotifyWindow(m_window.Handle());
    m_monitor.PumpGraphEvents();
    EXPECT_THAT(TakeCodes(), ElementsAre(Code{0, 0x1237}));
}

}  // namespace
}  // namespace companion_test
