// The video window's side of a channel scan on a running viewer with three
// channels: the names found stations get, and the progress shown over the
// picture for a walk through a frequency table and for a sweep of the band.
#include <gtest/gtest.h>

#include "ChannelList.h"
#include "TVManager.h"
#include "ViewerTestSupport.h"

namespace viewer_test {
namespace {

const LONG kKestrelKHz = 224250, kValeKHz = 471250, kUnheardKHz = 600250;

class ChannelScanTest : public ViewerTest {
protected:
    void SetUp() override
    {
        ViewerTest::SetUp();
        WriteChannels();
    }
    static CChannelList& Channels() { return g_tvManager.m_tvChannels; }
    static CString LastName() { return Channels().GetAt(Channels().GetSize() - 1)->m_strName; }
    // The scan begins as the manager begins it, with the country's names
    // replaced by one known name.
    static void BeginScan(Viewer& viewer, int nTVInput)
    {
        g_tvManager.m_nTVInput = nTVInput;
        viewer.video.BeginChannelScan();
        viewer.video.m_mapScanNames.RemoveAll();
        viewer.video.m_mapScanNames.SetAt(kKestrelKHz, "Country One");
    }
};

TEST_F(ChannelScanTest, AFoundStationTakesTheCountrysNameElseItsOldNameElseTvAndItsId)
{
    Run("", [&](Viewer& viewer) {
        Advance(500);
        BeginScan(viewer, 0);
        ASSERT_EQ(Channels().GetSize(), 0) << "the scan starts from an empty list";

        viewer.video.OnScanPoint(kKestrelKHz, TRUE);
        EXPECT_EQ(LastName(), "Country One");
        viewer.video.OnScanPoint(kValeKHz, TRUE);
        EXPECT_EQ(LastName(), "Vale Two") << "the list keeps old names";
        viewer.video.OnScanPoint(kUnheardKHz, TRUE);
        EXPECT_EQ(LastName(), "TV-3") << "the third channel found";
        viewer.video.OnScanPoint(kUnheardKHz + 8000, FALSE);
        EXPECT_EQ(Channels().GetSize(), 3) << "nothing heard, nothing added";

        Channels().m_bKeepOldNames = FALSE;
        Channels().RemoveAll();
        viewer.video.OnScanPoint(kValeKHz, TRUE);
        EXPECT_EQ(LastName(), "TV-1");
    });
}

TEST_F(ChannelScanTest, ATableScanCountsItsStepsAndABandSweepGoesByFrequency)
{
    Run("", [&](Viewer& viewer) {
        Advance(500);
        // A table of eight frequencies: each step is an eighth of the way.
        g_tvManager.m_nFreqCount = 8;
        BeginScan(viewer, 0);
        ASSERT_EQ(viewer.video.m_nScanEnd, 8);
        for (int i = 0; i < 2; i++) viewer.video.OnScanPoint(kUnheardKHz, FALSE);
        EXPECT_EQ(viewer.video.m_osdScan.m_nPercent, 25);
        viewer.video.OnScanPoint(kUnheardKHz, FALSE);
        EXPECT_EQ(viewer.video.m_osdScan.m_nPercent, 37);

        // The sweep runs from the tuner's low limit (0 %) to its high one (100 %).
        BeginScan(viewer, 2);
        const LONG lLow = viewer.video.m_nScanStart, lHigh = viewer.video.m_nScanEnd;
        ASSERT_LT(lLow, lHigh);
        viewer.video.OnScanPoint(lLow, FALSE);
        EXPECT_EQ(viewer.video.m_osdScan.m_nPercent, 0);
        viewer.video.OnScanPoint(lLow + (lHigh - lLow) / 2, FALSE);
        EXPECT_EQ(viewer.video.m_osdScan.m_nPercent, 50);
        viewer.video.OnScanPoint(lHigh, FALSE);
        EXPECT_EQ(viewer.video.m_osdScan.m_nPercent, 100);
    });
}

}  // namespace
}  // namespace viewer_test
