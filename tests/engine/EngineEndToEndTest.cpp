// The engine on a fresh default machine, driven as the program's windows
// drive it: start-up opens the box, the preview shows pictures, a scan over
// the default air finds and names its stations, channel changes tune the box,
// and pulling the box out comes back as device lost.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "CaptureDevice.h"
#include "EngineTestSupport.h"
#include "ScanThreads.h"
#include "ShippedChannels.h"
#include "ShippedProfiles.h"
#include "TestClock.h"
#include "TestMachine.h"
#include "Tuner.h"
#include "VMRRendererWrapper.h"
#include "platform/clock.h"
#include "platform/dshow/Devices.h"
#include "platform/dshow/filters/VideoRenderer.h"
#include "platform/hardware/Board.h"
#include "platform/hardware/Hardware.h"
#include "platform/hardware/HardwareFile.h"
#include "platform/paths.h"

using testing::ElementsAre;
using testing::Pair;

namespace {

const int kGermany = 49;
const uint64_t kStepMs = 20;

class EngineEndToEndTest : public testing_support::MachineTest {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(platform::hardware::InstallDefaultHardwareFile());
        platform::hardware::RefreshHardware();
        ASSERT_TRUE(InstallVideoProfiles());
        ASSERT_TRUE(InstallChannelData());
        // The country the settings would hold; the default machine's air is
        // western European.
        g_tvManager.m_nCountryCode = kGermany;
    }
    void TearDown() override
    {
        g_tvManager.StopChannelScan();
        g_tvManager.CloseDevice();
        // The program reopens through the graph controller; the next test starts the manager again.
        g_tvManager.m_tvGraph.m_saRootGraph.Init();
        g_tvManager.m_tvChannels.RemoveAll();
        g_tvManager.m_tvChannels.m_nCurIndex = -1;
        g_tvManager.m_tvChannels.m_nCurFreq = 0;
    }

    void Advance(uint64_t ms)
    {
        for (uint64_t done = 0; done < ms; done += kStepMs) platform::AdvanceClock(kStepMs);
    }

    uint64_t FramesShown()
    {
        auto* renderer = platform::dshow::Filter::From(g_tvManager.m_tvGraph.m_pVMRFilter->m_pFilter);
        return static_cast<platform::dshow::VideoRenderer*>(renderer)->FramesShown();
    }

    // What the video window does while a scan runs: each locked step becomes
    // a channel, the end hands the previous list back to the manager.
    bool FollowScan(CChannelList& previous)
    {
        for (int round = 0; round < 100000; round++) {
            MSG msg;
            while (PeekMessageA(&msg, m_windows.m_hVideo, WM_TUNER_SCAN_STEP, WM_TUNER_SCAN_DONE, PM_REMOVE)) {
                if (msg.message == WM_TUNER_SCAN_DONE) {
                    g_tvManager.OnScanFinished(previous);
                    return true;
                }
                CChannelList& list = g_tvManager.m_tvChannels;
                if (msg.lParam != 0) list.Add(new CChannel(list.GetSize() + 1, static_cast<LONG>(msg.wParam), "", 1));
            }
            platform::AdvanceClock(kStepMs);
        }
        return false;
    }

    bool StationLocked()
    {
        LONG locked = 0;
        return g_tvManager.m_tvGraph.m_pCaptureDevice->IsSignalLocked(&locked) == S_OK && locked != 0;
    }

    testing_support::VirtualClock m_clock;
    CRecordingWindows m_windows;
    CTraceRecorder m_trace;
};

TEST_F(EngineEndToEndTest, StartsPreviewsScansTunesAndLosesTheBox)
{
    ASSERT_TRUE(g_tvManager.InitTVManager());
    g_tvManager.m_tvGraph.SetVideoWindow(m_windows.m_hVideo);
    g_tvManager.SetNotifyWindow(m_windows.m_hVideo);
    ASSERT_TRUE(g_tvManager.RunPreview(FALSE)) << testing::PrintToString(CTraceRecorder::Lines());
    Advance(1000);
    EXPECT_GE(FramesShown(), 10u);

    CChannelList previous;
    ASSERT_NE(g_tvManager.StartChannelScan(TRUE), nullptr);
    EXPECT_EQ(m_windows.m_nScanStarts, 1);
    ASSERT_TRUE(FollowScan(previous));
    std::vector<std::pair<LONG, std::string>> found;
    for (int i = 0; i < g_tvManager.m_tvChannels.GetSize(); i++)
        found.emplace_back(g_tvManager.m_tvChannels[i]->m_lFrequency,
                           std::string(g_tvManager.m_tvChannels[i]->m_strName));
    EXPECT_THAT(found, ElementsAre(Pair(224250, "Kestrel One"), Pair(471250, "Vale Two"), Pair(519250, "Harbour News"),
                                   Pair(623250, "Lumen Kids"), Pair(727250, "Orchard Sport"),
                                   Pair(783250, "Meridian Film")));
    ASSERT_TRUE(g_tvManager.SaveChannels());
    CChannelList saved;
    ASSERT_TRUE(saved.LoadText("C:\\Program Files\\Orvane\\Tavrin\\TVChannel.tvc"));
    EXPECT_EQ(saved.GetSize(), 6);
    saved.RemoveAll();

    g_tvManager.m_tvChannels.SetCurrent(g_tvManager.m_tvChannels[2]);
    EXPECT_TRUE(StationLocked());
    EXPECT_TRUE(g_tvManager.TuneFrequency(0, 300000));
    EXPECT_FALSE(StationLocked());

    MSG msg;
    while (PeekMessageA(&msg, m_windows.m_hVideo, WM_GRAPH_NOTIFY, WM_GRAPH_NOTIFY, PM_REMOVE)) {
    }
    platform::hardware::FindBoard("Tavrin A/V Capture")->Unplug();
    platform::dshow::ReportDeviceChange("go7007:Tavrin A/V Capture#0", false);
    g_tvManager.PumpGraphEvents();
    EXPECT_THAT(m_windows.TakeGraphPosts(), testing::Contains(std::pair<WPARAM, LPARAM>{0, GRAPH_DEVICE_LOST}));
    EXPECT_EQ(g_tvManager.m_tvGraph.m_saRootGraph.GetState(), 0);
}

TEST_F(EngineEndToEndTest, ANewFrequencyTableReachesTheTunerBeforeTheOldOneIsFreed)
{
    ASSERT_TRUE(g_tvManager.InitTVManager());
    const CTuner* tuner = g_tvManager.m_tvGraph.m_pCaptureDevice->m_pTuner;
    for (float first : {471.25f, 224.25f}) {
        ASSERT_TRUE(g_tvManager.InstallFrequencyTable(new float[2]{783.25f, first}, 2));
        ASSERT_EQ(tuner->GetChannelTable(), g_tvManager.m_pFreqTable);
        EXPECT_EQ(tuner->GetChannelTable()[0], first) << "sorted before the hand-over";
    }
    // A scan walks the table the tuner holds; no second start replaces it under the scan.
    ASSERT_NE(g_tvManager.StartChannelScan(TRUE), nullptr);
    const float* walked = tuner->GetChannelTable();
    g_tvManager.m_nCountryCode = 1;
    EXPECT_EQ(g_tvManager.StartChannelScan(TRUE), nullptr);
    EXPECT_EQ(tuner->GetChannelTable(), walked);
}

}  // namespace
