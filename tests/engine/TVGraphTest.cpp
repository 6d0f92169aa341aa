#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TVGraph.h"
#include "TestMachine.h"

using testing::ElementsAre;
using testing::ElementsAreArray;

namespace {

class TVGraphTest : public testing_support::MachineTest {
protected:
    CTVGraph m_graph;
};

template <class Rows>
std::vector<std::string> Names(const Rows& rows)
{
    std::vector<std::string> names;
    for (const auto& row : rows) names.emplace_back(row.m_strName);
    return names;
}

TEST_F(TVGraphTest, RecordFormatsHaveTheirIdsAndStreamSettings)
{
    EXPECT_THAT(Names(m_graph.m_arrRecordFormats),
                ElementsAre("Mpeg1", "VCD", "Mpeg2 IPB", "Mpeg2 ONLYIP", "DVD", "HIDVD", "Mpeg4 IPB", "Mpeg4 ONLYIP"));
    std::vector<std::vector<int>> rows;
    for (const RecordFormatEntry& row : m_graph.m_arrRecordFormats)
        rows.push_back({row.m_nId, row.m_emWSFFormat, row.m_bIPB});
    EXPECT_THAT(rows, ElementsAreArray(std::vector<std::vector<int>>{
                          {1, 7, 1}, {4, 6, 1}, {2, 4, 1}, {2, 5, 0}, {6, 3, 1}, {7, 3, 1}, {3, 0, 1}, {3, 1, 0}}));
}

TEST_F(TVGraphTest, StandardsSizesAndBitRatesAreTheFixedTables)
{
    EXPECT_THAT(Names(m_graph.m_arrVideoStandards), ElementsAre("PAL 25 fps", "NTSC 29.97 fps", "SECAM 25 fps"));
    std::vector<std::pair<int, int>> standards;
    for (const VideoStandardEntry& row : m_graph.m_arrVideoStandards)
        standards.emplace_back(row.m_emStandard, row.m_nFrameRate);
    EXPECT_THAT(standards, ElementsAre(std::pair(0x7F0, 25025), std::pair(0x807, 30000), std::pair(0xFF000, 25025)));

    EXPECT_THAT(Names(m_graph.m_arrVideoSizes),
                ElementsAre("720 * 576", "352 * 576", "352 * 288", "720 * 480", "352 * 480", "352 * 240", "720 * 576",
                            "720 * 576", "352 * 576", "352 * 288"));
    std::vector<int> sizeStandards;
    for (const VideoSizeEntry& row : m_graph.m_arrVideoSizes) sizeStandards.push_back(row.m_emStandard);
    EXPECT_THAT(sizeStandards, ElementsAre(0x7F0, 0x7F0, 0x7F0, 0x807, 0x807, 0x807, 0xFF000, 0, 0, 0));

    EXPECT_THAT(Names(m_graph.m_arrBitratesMap),
                ElementsAre("6Mbps", "4Mbps", "2Mbps", "1.5Mbps", "1.12Mbps", "1Mbps", "750Kbps", "500Kbps"));
    std::vector<LONG> rates;
    for (const BitrateEntry& row : m_graph.m_arrBitratesMap) rates.push_back(row.m_lRate);
    EXPECT_THAT(rates, ElementsAre(6000000, 4000000, 2000000, 1500000, 1120000, 1000000, 750000, 500000));
}

TEST_F(TVGraphTest, BuiltInPresetsComeFirst)
{
    std::vector<CRecordPreset> presets;
    m_graph.GetPresets(presets);
    ASSERT_EQ(presets.size(), 4u);
    std::vector<std::vector<int>> rows;
    for (const CRecordPreset& p : presets)
        rows.push_back({p.m_nFormatInd, p.m_nSizeInd, p.m_nBitrateInd, p.m_bBuiltIn, p.m_bMpeg4VBR,
                        p.m_nMpeg4PeakBitrate, p.m_byMpeg4Q, p.m_bAdpcm});
    EXPECT_THAT(Names(presets), ElementsAre("DVD", "HIDVD", "VCD", "MPEG4"));
    EXPECT_THAT(rows, ElementsAreArray(std::vector<std::vector<int>>{{4, 0, 1, 1, 0, 4000000, 5, 1},
                                                                     {5, 0, 0, 1, 0, 4000000, 5, 1},
                                                                     {1, 2, 4, 1, 0, 4000000, 5, 1},
                                                                     {7, 0, 2, 1, 0, 4000000, 5, 1}}));
    EXPECT_EQ(m_graph.GetCurrentFormatId(), 6);
}

TEST_F(TVGraphTest, SetPresetsIgnoresAnEmptyListAndKeepsAtMostTen)
{
    m_graph.SetPresets({});
    EXPECT_EQ(m_graph.m_arrPresets.size(), 4u);

    std::vector<CRecordPreset> twelve;
    for (int i = 0; i < 12; i++)
        twelve.emplace_back(0, 0, 0, 0, std::to_string(i).c_str(), FALSE, FALSE, 0, 0, FALSE);
    m_graph.SetPresets(twelve);
    std::vector<CRecordPreset> kept;
    m_graph.GetPresets(kept);
    EXPECT_THAT(Names(kept), ElementsAre("0", "1", "2", "3", "4", "5", "6", "7", "8", "9"));
}

TEST_F(TVGraphTest, PresetIndexOutsideTheListIsRefused)
{
    EXPECT_TRUE(m_graph.SetCurrentPreset(3));
    EXPECT_FALSE(m_graph.SetCurrentPreset(4));
    EXPECT_FALSE(m_graph.SetCurrentPreset(-1));
    EXPECT_EQ(m_graph.GetCurrentPreset(), 3);
    EXPECT_EQ(std::string(m_graph.GetCurrentPresetName()), "MPEG4");
    EXPECT_EQ(std::string(m_graph.GetBitrateName(8)), "");
}

TEST_F(TVGraphTest, TimeShiftLengthStaysWithinTenMinutesToAnHour)
{
    for (int seconds : {599, 3601}) m_graph.SetTFTime(seconds);
    EXPECT_EQ(m_graph.TFTime, 600);
    m_graph.SetTFTime(3600);
    EXPECT_EQ(m_graph.TFTime, 3600);
}

struct SizeCase {
    int width, height;
    BOOL ntsc;
    int wantWidth, wantHeight;
};

void PrintTo(const SizeCase& c, std::ostream* os)
{
    *os << c.width << " x " << c.height << (c.ntsc ? " NTSC" : " PAL");
}

class AdjustVideoSizeTest : public testing::TestWithParam<SizeCase> {};

TEST_P(AdjustVideoSizeTest, FitsTheSizeToTheStandardFamily)
{
    CTVGraph graph;
    const SizeCase& c = GetParam();
    CSize result = graph.AdjustVideoSize(CSize(c.width, c.height), c.ntsc);
    EXPECT_EQ(result.cx, c.wantWidth);
    EXPECT_EQ(result.cy, c.wantHeight);
}

// Every row of the size table, short (below 480 lines) and tall, both families.
INSTANTIATE_TEST_SUITE_P(
    Table, AdjustVideoSizeTest,
    testing::Values(SizeCase{160, 100, 1, 160, 120}, SizeCase{176, 144, 0, 176, 144}, SizeCase{176, 144, 1, 160, 120},
                    SizeCase{160, 600, 0, 176, 144}, SizeCase{320, 240, 1, 352, 240}, SizeCase{352, 240, 0, 352, 288},
                    SizeCase{320, 480, 1, 352, 480}, SizeCase{352, 480, 0, 352, 576}, SizeCase{640, 100, 1, 640, 480},
                    SizeCase{640, 576, 0, 640, 480}, SizeCase{704, 288, 1, 720, 240}, SizeCase{704, 288, 0, 704, 352},
                    SizeCase{704, 480, 1, 720, 480}, SizeCase{704, 480, 0, 704, 576}, SizeCase{720, 288, 1, 720, 240},
                    SizeCase{720, 288, 0, 720, 352}, SizeCase{720, 576, 1, 720, 480}, SizeCase{720, 480, 0, 720, 576},
                    SizeCase{800, 600, 0, 800, 600}, SizeCase{800, 600, 1, 800, 600}),
    [](const testing::TestParamInfo<SizeCase>& info) {
        const SizeCase& c = info.param;
        return std::to_string(c.width) + "x" + std::to_string(c.height) + (c.ntsc ? "Ntsc" : "Pal");
    });

TEST_F(TVGraphTest, WithoutADeviceSettingsAreStoredAndCallsReportFailure)
{
    EXPECT_FALSE(m_graph.SetProcAmp(2, 17));
    EXPECT_EQ(m_graph.m_nProcAmp[2], 17);
    EXPECT_FALSE(m_graph.SetOverlayColor(4, 9));
    EXPECT_EQ(m_graph.m_nOverlayColor[4], 9);
    EXPECT_TRUE(m_graph.SelectVideoStandard(0x1));
    EXPECT_EQ(m_graph.m_nTunerStandard, 0x1);
    EXPECT_EQ(m_graph.SetVideoSrc(3, TRUE), 0);
    EXPECT_EQ(m_graph.m_nVideoSource, 3);
    int volume = -1;
    EXPECT_FALSE(m_graph.GetVolume(volume));
    EXPECT_EQ(volume, -1);
}

TEST_F(TVGraphTest, TearingTheGraphDownEndsRecordingAndTimeShiftState)
{
    m_graph.m_bRecordRunning = TRUE;
    m_graph.m_bTimeShifting = TRUE;
    m_graph.m_bTFPaused = TRUE;
    m_graph.UninitializeGraph();
    EXPECT_FALSE(m_graph.m_bRecordRunning);
    EXPECT_FALSE(m_graph.IsTimeShifting());
    EXPECT_FALSE(m_graph.IsTFPaused());
    EXPECT_TRUE(m_graph.m_bDeviceLost);
}

TEST_F(TVGraphTest, SizeAndStandardLookupsMatchOnSharedBits)
{
    EXPECT_EQ(m_graph.FindVideoSizeIndex(352, 240, 0x1), 5);
    EXPECT_EQ(m_graph.FindVideoSizeIndex(720, 576, 0x4000), 6);
    EXPECT_EQ(m_graph.FindVideoSizeIndex(352, 240, 0x10), -1);
    EXPECT_EQ(m_graph.FindStandardIndex(0x10000), 2);
    EXPECT_EQ(m_graph.FindStandardIndex(0x40000000), 0);
}

}  // namespace
