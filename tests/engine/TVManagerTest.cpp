#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <afxwin.h>

#include <filesystem>
#include <string>
#include <vector>

#include "EngineTestSupport.h"
#include "GraphEventQueue.h"
#include "TVManager.h"
#include "TestClock.h"
#include "TestMachine.h"
#include "platform/locale.h"
#include "platform/resources.h"

using testing::ElementsAre;

namespace {

class TVManagerTest : public testing_support::MachineTest {
protected:
    ~TVManagerTest() override { m_previous.RemoveAll(); }

    void Queue(LONG code, LONG_PTR param1, LONG_PTR param2)
    {
        ASSERT_TRUE(testing_support::QueueGraphEvent(m_manager.m_tvGraph.m_saRootGraph.m_pFilterGraph, code, param1,
                                                     param2));
    }

    CRecordingWindows m_windows;
    CTVManager m_manager;
    CChannelList m_previous;
};

using Post = std::pair<WPARAM, LPARAM>;

// A result code as the window reads it back from wParam.
WPARAM ResultParam(unsigned code) { return static_cast<WPARAM>(static_cast<LONG_PTR>(static_cast<LONG>(code))); }

TEST_F(TVManagerTest, EachGraphEventTheWindowsCareAboutBecomesOnePost)
{
    Queue(0x0A, 0x01E002D0, 0);  // video size changed
    Queue(0x0E, 0, 0);           // paused
    Queue(0x01, 0, 0);           // complete: nothing posted
    Queue(0x1F, 0, 0);           // device removed
    Queue(0x1F, 0, 1);           // device back
    m_manager.PumpGraphEvents();
    EXPECT_THAT(m_windows.TakeGraphPosts(),
                ElementsAre(Post{0x01E002D0, 0x1236}, Post{0, 0x1237}, Post{0, 0x1239}, Post{0, 0x123A}));
}

TEST_F(TVManagerTest, AnErrorAbortEndsTheDrainAndLeavesLaterEventsQueued)
{
    m_manager.m_tvGraph.m_saRootGraph.Run();
    Queue(0x03, static_cast<LONG>(0x80070070), 0);  // the disk is full
    Queue(0x0E, 0, 0);
    m_manager.PumpGraphEvents();
    EXPECT_THAT(m_windows.TakeGraphPosts(), ElementsAre(Post{0, 0x1235}));
    EXPECT_EQ(m_manager.m_tvGraph.m_saRootGraph.GetState(), 0);

    Queue(0x03, static_cast<LONG>(0x80004005), 0);
    m_manager.PumpGraphEvents();
    EXPECT_THAT(m_windows.TakeGraphPosts(), ElementsAre(Post{0, 0x1237}, Post{ResultParam(0x80004005), 0x1238}));
}

TEST_F(TVManagerTest, ScanWithoutADeviceDoesNotReachTheWindows)
{
    EXPECT_EQ(m_manager.StartChannelScan(TRUE), nullptr);
    EXPECT_EQ(m_windows.m_nScanStarts, 0);
}

TEST_F(TVManagerTest, ScanIsRefusedWhileOneRunsOrARecordingRuns)
{
    m_manager.m_hScan = reinterpret_cast<void*>(1);
    EXPECT_EQ(m_manager.StartChannelScan(TRUE), nullptr);
    m_manager.m_hScan = nullptr;
    m_manager.m_bRecording = TRUE;
    EXPECT_EQ(m_manager.StartChannelScan(TRUE), nullptr);
    EXPECT_FALSE(m_manager.m_tvGraph.m_bScanning);
}

TEST_F(TVManagerTest, FinishedScanMergesThePreviousListOnlyWhenAsked)
{
    m_previous.Add(new CChannel(5, 55250, "Old", kChannelCreated | kChannelFavourite));
    m_previous.Add(new CChannel(6, 90000, "Gone", kChannelCreated));
    for (BOOL keep : {FALSE, TRUE}) {
        m_manager.m_tvChannels.RemoveAll();
        m_manager.m_tvChannels.Add(new CChannel(1, 55500, "", kChannelCreated));
        m_manager.m_tvChannels.m_bKeepOldNames = keep;
        m_manager.m_hScan = reinterpret_cast<void*>(1);
        m_manager.OnScanFinished(m_previous);
        EXPECT_EQ(m_manager.m_hScan, nullptr);
        EXPECT_TRUE(m_manager.m_tvChannels.m_bModified);
        EXPECT_EQ(m_manager.m_tvChannels.GetSize(), keep ? 2 : 1) << "keep " << keep;
    }
    EXPECT_EQ(std::string(m_manager.m_tvChannels[0]->m_strName), "Old");
}

TEST_F(TVManagerTest, RebuildWithoutAChannelMapKeepsTheList)
{
    m_manager.m_tvChannels.Add(new CChannel(3, 55250, "Mine", kChannelCreated));
    EXPECT_FALSE(m_manager.RebuildChannelList(49, "Nowhere"));
    ASSERT_EQ(m_manager.m_tvChannels.GetSize(), 1);
    EXPECT_EQ(std::string(m_manager.m_tvChannels[0]->m_strName), "Mine");
}

TEST_F(TVManagerTest, VideoSourceCyclesTvAvSvWithoutFm)
{
    testing_support::ScaledClock fast(100.0);  // each switch waits 800 ms for the input to settle
    EXPECT_EQ(m_manager.SetVideoSource(3), 0);
    EXPECT_EQ(m_manager.m_tvGraph.m_nVideoSource, 0);
    std::vector<int> visited;
    for (int i = 0; i < 4; i++) {
        m_manager.NextVideoSource();
        visited.push_back(m_manager.m_tvGraph.m_nVideoSource);
    }
    EXPECT_THAT(visited, ElementsAre(1, 2, 0, 1));
}

TEST_F(TVManagerTest, NameTablesHaveNoRowForUnusedValues)
{
    m_manager.BuildNameTables();
    m_manager.BuildStringIdMaps();
    EXPECT_EQ(m_manager.m_arrStandardNames.GetSize(), 19);
    for (int i = 0; i < m_manager.m_arrStandardNames.GetSize(); i++) EXPECT_NE(m_manager.m_arrStandardNames[i].id, 0x40);
    EXPECT_EQ(m_manager.m_mapWeekdayNameIds.count(0), 0u);
    EXPECT_EQ(m_manager.m_mapWeekdayNameIds.at(8), 33856u);
    EXPECT_EQ(m_manager.m_mapProcAmpRanges.at(4).def, -6);
    EXPECT_EQ(m_manager.m_mapOverlayRanges.at(1).max, 20000);
}

// The two names the resource library gives, read as the library holds them.
TEST_F(TVManagerTest, TheDefaultSkinAndTheUnplannedCountryAreNamedByTheResourceLibrary)
{
    ASSERT_TRUE(platform::resources::InstallBundle(std::filesystem::path(ORVANE_BUNDLE_DIR) / "HalvioRsc.dll"));
    HINSTANCE library = ::LoadLibraryA("HalvioRsc.dll");
    ASSERT_NE(library, nullptr);
    HINSTANCE before = AfxGetResourceHandle();
    AfxSetResourceHandle(library);
    char skin[64] = {}, other[64] = {};
    ASSERT_GT(::LoadStringA(library, 33857, skin, sizeof skin), 0);
    ASSERT_GT(::LoadStringA(library, 45276, other, sizeof other), 0);

    m_manager.BuildStringIdMaps();
    EXPECT_EQ(std::string(m_manager.m_strDefaultSkin), skin);
    ASSERT_TRUE(platform::InstallCountryList());
    EXPECT_TRUE(m_manager.LoadCountryList());
    EXPECT_EQ(std::string(m_manager.m_countryNames.GetText(1201)), other);

    CIdTextMap names;
    EXPECT_TRUE(names.SetFromResource(7, 45276));
    EXPECT_EQ(std::string(names.GetText(7)), other);
    EXPECT_FALSE(names.SetFromResource(8, 45277)) << "no such string";
    EXPECT_EQ(std::string(names.GetText(8)), "");
    AfxSetResourceHandle(before);
    ::FreeLibrary(library);
}

}  // namespace
