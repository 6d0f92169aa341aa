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
#include "GraphEvents.h"
#include "Tuner.h"

using testing::ElementsAre;

namespace companion_test {
namespace {

// A window on the test thread that keeps the graph notifications posted to
// it, leaving out the graph's own "events wait" posts.
class NotifyWindow {
public:
    NotifyWindow()
    {
        WNDCLASSA windowClass{};
        windowClass.lpfnWndProc = DefWindowProcA;
        windowClass.lpszClassName = "BoxMonitorTestWindow";
        RegisterClassA(&windowClass);
        m_hWnd = CreateWindowExA(0, "BoxMonitorTestWindow", "", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    }
    ~NotifyWindow()
    {
        DestroyWindow(m_hWnd);
        UnregisterClassA("BoxMonitorTestWindow", nullptr);
    }
    operator HWND() const { return m_hWnd; }
    std::vector<std::pair<WPARAM, LPARAM>> TakeCodes()
    {
        std::vector<std::pair<WPARAM, LPARAM>> codes;
        MSG msg;
        while (PeekMessageA(&msg, m_hWnd, WM_GRAPH_NOTIFY, WM_GRAPH_NOTIFY, PM_REMOVE))
            if (msg.lParam != GRAPH_EVENTS_PENDING) codes.emplace_back(msg.wParam, msg.lParam);
        return codes;
    }

private:
    HWND m_hWnd = nullptr;
};

using Code = std::pair<WPARAM, LPARAM>;

class BoxMonitorTest : public CompanionTest {
protected:
    void Queue(LONG code, LONG_PTR param1, LONG_PTR param2)
    {
        IMediaEventSink* sink = nullptr;
        ASSERT_EQ(m_monitor.GetGraph().m_pFilterGraph->QueryInterface(IID_IMediaEventSink, reinterpret_cast<void**>(&sink)),
                  S_OK);
        sink->Notify(code, param1, param2);
        sink->Release();
    }

    CBoxMonitor m_monitor;
    NotifyWindow m_window;
};

TEST_F(BoxMonitorTest, WithoutTheBoxOnlyTheWindowIsKept)
{
    PlugBox(false);
    EXPECT_FALSE(m_monitor.CheckBox());
    EXPECT_TRUE(m_monitor.m_bBoxMissing);
    m_monitor.StartRemote();
    EXPECT_TRUE(m_monitor.SetNotifyWindow(m_window));
    EXPECT_FALSE(m_monitor.m_bRemoteRunning);
    EXPECT_EQ(m_monitor.GetDevice(), nullptr);
    EXPECT_EQ(m_monitor.GetNotifyWindow(), static_cast<HWND>(m_window));
}

TEST_F(BoxMonitorTest, TheOpenBoxTakesTheWindowAndPollsTheRemoteOnce)
{
    ASSERT_TRUE(m_monitor.CheckBox());
    EXPECT_FALSE(m_monitor.m_bBoxMissing);
    CCaptureDevice* device = m_monitor.GetDevice();
    ASSERT_NE(device, nullptr);
    EXPECT_TRUE(m_monitor.OpenBox()) << "an open box stays the one device";
    EXPECT_EQ(m_monitor.GetDevice(), device);

    m_monitor.SetNotifyWindow(m_window);
    EXPECT_EQ(device->m_hNotifyWnd, static_cast<HWND>(m_window));
    ASSERT_NE(device->m_pTuner, nullptr);
    EXPECT_EQ(device->m_pTuner->GetNotifyWindow(), static_cast<HWND>(m_window));

    m_monitor.StartRemote();
    const auto* thread = device->m_pRemoteThread;
    m_monitor.StartRemote();
    EXPECT_TRUE(m_monitor.m_bRemoteRunning);
    EXPECT_EQ(device->m_pRemoteThread, thread) << "one polling thread";
    m_monitor.StopRemote();
    EXPECT_FALSE(m_monitor.m_bRemoteRunning);
    EXPECT_EQ(device->m_pRemoteThread, nullptr);
}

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
    m_monitor.SetNotifyWindow(m_window);
    Queue(0x0A, 0x01E002D0, 0);  // video size changed
    Queue(0x0E, 0, 0);           // paused
    Queue(0x01, 0, 0);           // complete: no code
    Queue(0x1F, 0, 0);           // device removed
    Queue(0x1F, 0, 1);           // device back
    m_monitor.PumpGraphEvents();
    EXPECT_THAT(m_window.TakeCodes(),
                ElementsAre(Code{0x01E002D0, 0x1236}, Code{0, 0x1237}, Code{0, 0x1239}, Code{0, 0x123A}));
}

TEST_F(BoxMonitorTest, AFullDiskEndsTheDrainAndLeavesLaterEventsQueued)
{
    ASSERT_TRUE(m_monitor.CheckBox());
    m_monitor.SetNotifyWindow(m_window);
    m_monitor.GetGraph().Run();
    Queue(0x0E, 0, 0);
    Queue(0x03, static_cast<LONG>(0x80070070), 0);
    Queue(0x0A, 0x01E002D0, 0);
    m_monitor.PumpGraphEvents();
    EXPECT_THAT(m_window.TakeCodes(), ElementsAre(Code{0, 0x1237}, Code{0, 0x1235}));
    EXPECT_EQ(m_monitor.GetGraph().GetState(), 0) << "stopped";
    m_monitor.PumpGraphEvents();
    EXPECT_THAT(m_window.TakeCodes(), ElementsAre(Code{0x01E002D0, 0x1236}));
}

TEST_F(BoxMonitorTest, AReturningDeviceStillStopsTheGraph)
{
    ASSERT_TRUE(m_monitor.CheckBox());
    m_monitor.SetNotifyWindow(m_window);
    m_monitor.GetGraph().Run();
    Queue(0x1F, 0, 1);
    m_monitor.PumpGraphEvents();
    EXPECT_THAT(m_window.TakeCodes(), ElementsAre(Code{0, 0x123A}));
    EXPECT_EQ(m_monitor.GetGraph().GetState(), 0);
}

TEST_F(BoxMonitorTest, WithoutANotifyWindowEventsWait)
{
    ASSERT_TRUE(m_monitor.CheckBox());
    Queue(0x0E, 0, 0);
    m_monitor.PumpGraphEvents();
    m_monitor.SetNotifyWindow(m_window);
    m_monitor.PumpGraphEvents();
    EXPECT_THAT(m_window.TakeCodes(), ElementsAre(Code{0, 0x1237}));
}

}  // namespace
}  // namespace companion_test
