// The preview graph over the box on a default machine, and the choices made
// without a device (the preview bit rate, the input routes).
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <mmreg.h>

#include <string>
#include <vector>

#include "CaptureDevice.h"
#include "Crossbar.h"
#include "EngineTestSupport.h"
#include "FilterDescriptor.h"
#include "ShippedChannels.h"
#include "ShippedProfiles.h"
#include "TestClock.h"
#include "TestMachine.h"
#include "platform/clock.h"
#include "platform/dshow/Filter.h"
#include "platform/hardware/Board.h"
#include "platform/hardware/Hardware.h"
#include "platform/hardware/HardwareFile.h"

using testing::ElementsAre;

namespace {

struct RateCase {
    const char* name;
    // Both ends count as allowed: in the row from 500000 to 1000000 the low quality gets 500000
    // itself.
    DWORD minimum, maximum;
    int quality;
    LONG picked;  // 0: no rate
};

void PrintTo(const RateCase& c, std::ostream* os) { *os << c.name; }

class PreviewRateTest : public testing::TestWithParam<RateCase> {};

TEST_P(PreviewRateTest, QualityPicksAmongTheRatesTheDeviceAllows)
{
    // A graph with no device opened is enough here, since the limits come in as arguments and the
    // quality is a plain field.
    CTVGraph graph;
    graph.m_emDisplayQuality = GetParam().quality;
    EXPECT_EQ(graph.PickPreviewRate(GetParam().minimum, GetParam().maximum, FALSE), GetParam().picked);
}

// Quality 2 takes the highest allowed rate, 1 the second and 0 the third. Between 1500000 and
// 2000000 only those two rates fit, so quality 0 finds no third and gets 0. A minimum of 6000001
// lies just above the top rate of 6000000 and leaves nothing to pick.
INSTANTIATE_TEST_SUITE_P(Ranges, PreviewRateTest,
                         testing::Values(RateCase{"Wide_Best", 1000000, 6000000, 2, 6000000},
                                         RateCase{"Wide_Normal", 1000000, 6000000, 1, 4000000},
                                         RateCase{"Wide_Low", 1000000, 6000000, 0, 2000000},
                                         RateCase{"Narrow_Best", 1500000, 2000000, 2, 2000000},
                                         RateCase{"Narrow_Normal", 1500000, 2000000, 1, 1500000},
                                         RateCase{"Narrow_LowHasNoThirdRate", 1500000, 2000000, 0, 0},
                                         RateCase{"EndsIncluded_Low", 500000, 1000000, 0, 500000},
                                         RateCase{"NothingAllowed", 6000001, 9000000, 2, 0}),
                         [](const testing::TestParamInfo<RateCase>& info) { return std::string(info.param.name); });

TEST(PreviewRateTimeShift, TakesTheTimeShiftRateWhenAllowed)
{
    CTVGraph graph;
    EXPECT_EQ(graph.PickPreviewRate(1000000, 6000000, TRUE), 6000000);
    // For a time shift there is no step down: a device that ends at 4000000 gets 0, not a lower
    // rate.
    EXPECT_EQ(graph.PickPreviewRate(1000000, 4000000, TRUE), 0);
}

// Opens the device on a private graph for each test. Tests that need channels, a scan or the
// overlay setting go through the global manager instead and must hand it back with
// CloseManagersDevice.
class PreviewGraphTest : public testing_support::MachineTest {
protected:
    void SetUp() override
    {
        // A failed ASSERT in SetUp skips the test body, so the tests can rely on an open device.
        // TearDown still runs.
        ASSERT_TRUE(platform::hardware::InstallDefaultHardwareFile());
        platform::hardware::RefreshHardware();
        ASSERT_TRUE(InstallVideoProfiles());
        ASSERT_TRUE(m_graph.OpenDevice());
        // Drops what opening the device traced, so the exact line counts in the tests start from
        // zero.
        m_trace.Lines().clear();
    }
    void TearDown() override { m_graph.UninitializeGraph(); }

    // The manager's own graph back as the next test expects it.
    static void CloseManagersDevice()
    {
        // The global manager outlives the test, so its channels, current index and frequency would
        // leak into the next one. The root graph is initialised again because closing the device
        // takes it down.
        g_tvManager.CloseDevice();
        g_tvManager.m_tvGraph.m_saRootGraph.Init();
        g_tvManager.m_tvChannels.RemoveAll();
        g_tvManager.m_tvChannels.m_nCurIndex = -1;
        g_tvManager.m_tvChannels.m_nCurFreq = 0;
    }

    // Gives the platform's filter object behind a wrapper, for reading its pins and its log. The
    // wrapper is dereferenced unchecked, so the device must be open.
    platform::dshow::Filter& StandIn(CFilterWrapper* wrapper) { return *platform::dshow::Filter::From(wrapper->m_pFilter); }

    // Members are destroyed in reverse order, so the graph goes first, while the clock, the
    // windows and the trace it may still use exist.
    testing_support::VirtualClock m_clock;
    CRecordingWindows m_windows;
    CTraceRecorder m_trace;
    CTVGraph m_graph;
};

TEST_F(PreviewGraphTest, ConnectsTheTableTwiceDropsTheOldRendererAndPostsToTheNotifyWindow)
{
    m_graph.m_hNotifyWnd = m_windows.m_hVideo;
    ASSERT_TRUE(m_graph.RunPreview(FALSE));

    const std::vector<std::string> pass = {
        "Connect: Tavrin CrossBar--0: Video Decoder Out >> Tavrin A/V Capture-- == 1",
        "Connect: Tavrin A/V Capture--Video Preview >> Mpeg4 Video Decoder-- == 1",
        "Connect: Mpeg4 Video Decoder-- >> Deinterlace Capture-- == 1",
        "Connect: Deinterlace Capture-- >> Video Default Video Render-- == 1",
        "Connect: Tavrin A/V Capture--Audio Capture >> Direct Sound Render-- == 1",
    };
    // The whole chain is expected twice in the same order, ten lines in all; a connection made
    // once, or in another order, fails the comparison.
    std::vector<std::string> both = pass;
    both.insert(both.end(), pass.begin(), pass.end());
    EXPECT_EQ(m_trace.Take("Connect:"), both);
    EXPECT_EQ(m_graph.m_pVideoRenderer, nullptr);
    EXPECT_EQ(m_graph.m_saRootGraph.FindByName("Video Render"), nullptr);
    EXPECT_FALSE(m_graph.GetUseOverlay());
    // State 1 is a running graph and 0 a stopped one, as the failed build further down shows.
    EXPECT_EQ(m_graph.m_saRootGraph.GetState(), 1);

    // Raises an event by hand through the graph's own sink. QueryInterface adds a reference, hence
    // the Release after use.
    IMediaEventSink* sink = nullptr;
    ASSERT_EQ(m_graph.m_saRootGraph.m_pFilterGraph->QueryInterface(IID_IMediaEventSink, reinterpret_cast<void**>(&sink)),
              S_OK);
    sink->Notify(0x0E, 0, 0);
    sink->Release();
    MSG msg;
    ASSERT_TRUE(PeekMessageA(&msg, m_windows.m_hVideo, WM_GRAPH_NOTIFY, WM_GRAPH_NOTIFY, PM_REMOVE));
    // The message says just that events are waiting; the code 0x0E passed to Notify is not in
    // lParam.
    EXPECT_EQ(msg.lParam, GRAPH_EVENTS_PENDING);
}

TEST_F(PreviewGraphTest, TheSoundPinCarriesPcmAt44100WithTheChosenChannels)
{
    // 1 asks for mono and 0 for stereo. Both run on one graph, so the second pass also shows that
    // the rebuilt preview does not keep the first format.
    for (int channel : {1, 0}) {
        m_graph.m_nAudioChannel = channel;
        ASSERT_TRUE(m_graph.RunPreview(FALSE));
        // Reads the type the connected pin agreed on, not the one the graph asked for.
        platform::dshow::MediaType type = StandIn(m_graph.m_pCaptureDevice).PinNamed("Audio Capture")->ConnectionType();
        const WAVEFORMATEX* format = type.FormatAs<WAVEFORMATEX>();
        ASSERT_NE(format, nullptr);
        WORD channels = channel == 1 ? 1 : 2;
        EXPECT_EQ(format->wFormatTag, WAVE_FORMAT_PCM);
        EXPECT_EQ(format->nChannels, channels);
        EXPECT_EQ(format->nSamplesPerSec, 44100u);
        EXPECT_EQ(format->wBitsPerSample, 16);
        // A 16-bit sample takes 2 bytes: mono gives blocks of 2 bytes and 88200 bytes a second,
        // stereo 4 and 176400.
        EXPECT_EQ(format->nBlockAlign, channels * 2);
        EXPECT_EQ(format->nAvgBytesPerSec, channels * 2u * 44100u);
    }
}

TEST_F(PreviewGraphTest, WithoutTheCrossbarTheFirstConnectionFailsAndNothingRuns)
{
    ASSERT_TRUE(m_graph.RunPreview(FALSE));
    ASSERT_EQ(m_graph.m_saRootGraph.GetState(), 1) << "a running preview, which the failed build must stop";
    m_trace.Lines().clear();
    m_graph.m_pCrossBarFilter = nullptr;  // lost; the graph still holds the filter until it is torn down
    EXPECT_FALSE(m_graph.BuildPreviewGraph());
    // The build gives up at its first link with a single trace line about the source filter, and
    // no later connection is tried.
    EXPECT_THAT(m_trace.Take("pSrcFilter"), testing::SizeIs(1));
    EXPECT_TRUE(m_trace.Take("Connect:").empty());
    EXPECT_EQ(m_graph.m_saRootGraph.GetState(), 0);
}

TEST_F(PreviewGraphTest, EachInputRoutesItsCrossbarInputAndLeavesFmUnrouted)
{
    platform::dshow::Filter& crossbar = StandIn(m_graph.m_pCrossBarFilter);
    std::vector<std::string> routes;
    // Source 7 shares the crossbar input of source 2, and source 3 routes nothing.
    for (int source : {0, 1, 2, 3, 7}) {
        // Without this, source 3 would show the route left in the log by source 2 instead of "-".
        crossbar.Log().Clear();
        m_graph.SetVideoSrc(source, TRUE);
        std::vector<std::string> entries = crossbar.Log().Entries();
        routes.push_back(std::to_string(source) + ":" + (entries.empty() ? std::string("-") : entries.back()));
    }
    EXPECT_THAT(routes, ElementsAre("0:Route 0 0", "1:Route 0 1", "2:Route 0 2", "3:-", "7:Route 0 2"));
    // The graph remembers the source asked for, 7, although its route is the one of source 2.
    EXPECT_EQ(m_graph.m_nVideoSource, 7);
}

TEST_F(PreviewGraphTest, AFilterOfAnUnexpectedWrapperClassIsNotLeftInTheGraph)
{
    // SetUp already built the usual filters. Start again from an empty root graph, so that
    // CreatePreviewFilters has to make the renderer.
    m_graph.UninitializeGraph();
    ASSERT_TRUE(m_graph.m_saRootGraph.Init());
    // Searched before the renderer's own descriptor: a plain wrapper.
    FilterDescriptor plain{0, &CLSID_VideoRendererDefault, nullptr, "Plain Renderer", [](CRootGraph* graph, int) {
                               return new CFilterWrapper(graph, &CLSID_VideoRendererDefault);
                           }};
    // Runs twice because a wrapper left behind by the first failure would be counted in, or change
    // the outcome of, the second.
    for (int attempt = 0; attempt < 2; attempt++) {
        EXPECT_FALSE(m_graph.CreatePreviewFilters()) << attempt;
        EXPECT_EQ(m_graph.m_pVMRFilter, nullptr) << attempt;
        int renderers = 0;
        for (CFilterWrapper* p = m_graph.m_saRootGraph.m_pWrappers; p != nullptr; p = p->m_pNext)
            if (std::string(p->GetName()).starts_with("Video Default Video Render")) renderers++;
        EXPECT_EQ(renderers, 0) << attempt;
    }
}

TEST_F(PreviewGraphTest, APreviewStartDuringAScanLeavesTheTunerToTheScan)
{
    g_tvManager.m_tvGraph.OpenDevice();
    g_tvManager.m_tvChannels.Add(new CChannel(1, 471250, "Vale Two", 1));
    g_tvManager.m_tvChannels.m_nCurIndex = 0;
    auto board = platform::hardware::FindBoard("Tavrin A/V Capture");
    auto before = board->Tuned();
    // No thread runs here: any non-null handle counts as a scan. It is cleared again before the
    // device is closed.
    g_tvManager.m_hScan = &g_tvManager;  // the scan thread tunes
    EXPECT_TRUE(g_tvManager.RunPreview(FALSE));
    auto after = board->Tuned();
    // The board may be untuned, so compare first whether it has a frequency at all, then which
    // one. A preview that tuned the current channel would have moved it to 471250.
    EXPECT_EQ(after.has_value(), before.has_value());
    if (after && before) {
        EXPECT_EQ(after->frequencyKHz, before->frequencyKHz);
    }
    g_tvManager.m_hScan = nullptr;
    CloseManagersDevice();
}

TEST_F(PreviewGraphTest, SwitchingTheOverlayRebuildsThePreviewWhichClearsTheGraphsFlag)
{
    ASSERT_TRUE(g_tvManager.m_tvGraph.OpenDevice());
    // The starting value is not assumed. The test flips whatever is set and restores it at the
    // end, since the manager is global.
    const BOOL before = g_tvManager.GetUseOverlay();
    m_trace.Lines().clear();
    EXPECT_TRUE(g_tvManager.SetUseOverlay(!before));
    EXPECT_EQ(g_tvManager.GetUseOverlay(), !before);
    EXPECT_FALSE(g_tvManager.GetGraphUseOverlay()) << "the rebuilt preview has no overlay path";
    // Exactly one run line: the switch starts the graph once, not once for each pass over the
    // connection table.
    EXPECT_EQ(m_trace.Take("m_saRootGraph.Run"), std::vector<std::string>{"m_saRootGraph.Run : 1"});
    m_trace.Lines().clear();
    EXPECT_TRUE(g_tvManager.SetUseOverlay(!before));
    EXPECT_TRUE(m_trace.Take("m_saRootGraph.Run").empty()) << "the same value rebuilds nothing";
    g_tvManager.m_bUseOverlay = before;
    CloseManagersDevice();
}

TEST_F(PreviewGraphTest, APreviewStartTunesTheCurrentChannelAgain)
{
    g_tvManager.m_tvGraph.OpenDevice();
    g_tvManager.m_tvChannels.Add(new CChannel(1, 471250, "Vale Two", 1));
    g_tvManager.m_tvChannels.m_nCurIndex = 0;
    ASSERT_TRUE(g_tvManager.RunPreview(FALSE));
    // Asks the board which station it receives, so the name proves the tuning and is not read back
    // from the channel object. This is the counterpart of the scan test above, with no scan
    // running.
    auto tuned = platform::hardware::FindBoard("Tavrin A/V Capture")->Receiving();
    ASSERT_TRUE(tuned.has_value());
    EXPECT_EQ(tuned->station.name, "Vale Two");
    CloseManagersDevice();
}

}  // namespace
