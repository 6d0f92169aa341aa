#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <fstream>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "CountryList.h"
#include "FreqPointTable.h"
#include "FreqTables.h"
#include "IdTextMap.h"
#include "ScanFrequencies.h"
#include "TestMachine.h"
#include "platform/locale.h"
#include "platform/paths.h"

using testing::ElementsAre;
using testing::ElementsAreArray;
using testing::FloatEq;

namespace {

using testing_support::WriteHostText;

// One row of the plans' summary: what the first entries, the count, the
// last entry and the channel positions without a carrier must be.
struct PlanSummary {
    int table;
    UINT firstChannel;
    UINT entries;
    UINT intermediateHz;
    std::vector<UINT> firstCarriers;  // the first three non-zero entries
    UINT lastHz;
    std::vector<std::pair<UINT, UINT>> zeroSpans;  // 0-based, inclusive
};

const PlanSummary kPlanSummaries[] = {
    {1, 2, 69, 45750000, {55250000, 61250000, 67250000}, 801250000, {{0, 0}}},
    {2, 1, 125, 45750000, {73250000, 55250000, 61250000}, 799250000, {}},
    {3, 2, 68, 45750000, {55250000, 61250000, 67250000}, 801250000, {}},
    {4, 1, 158, 45750000, {72000000, 54000000, 60000000}, 996000000, {}},
    {5, 1, 62, 45750000, {91250000, 97250000, 103250000}, 765250000, {}},
    {6, 1, 63, 45750000, {91250000, 97250000, 103250000}, 463250000, {}},
    {7, 2, 62, 38900000, {48250000, 55250000, 62250000}, 799250000, {{0, 0}, {12, 19}}},
    {8, 2, 60, 38900000, {48250000, 55250000, 62250000}, 623250000, {{0, 0}}},
    {9, 1, 58, 38900000, {49750000, 57250000, 65250000}, 863250000, {}},
    {10, 1, 58, 38900000, {49750000, 57250000, 65250000}, 863250000, {}},
    {11, 2, 69, 38900000, {45750000, 53750000, 61750000}, 855250000, {{0, 0}, {10, 19}}},
    {12, 2, 56, 38900000, {48250000, 55250000, 62250000}, 463250000, {{0, 0}}},
    {13, 1, 73, 38900000, {57250000, 64250000, 86250000}, 591250000, {{13, 17}}},
    {14, 1, 58, 38900000, {57250000, 64250000, 86250000}, 168250000, {}},
    {15, 1, 69, 38900000, {44250000, 48250000, 55250000}, 855250000, {{12, 19}}},
    {16, 1, 65, 38900000, {41250000, 48250000, 55250000}, 168250000, {}},
    {17, 2, 69, 38900000, {45750000, 53750000, 61750000}, 855250000, {{0, 0}, {10, 19}}},
    {18, 2, 56, 38900000, {48250000, 55250000, 62250000}, 463250000, {{0, 0}}},
    {19, 2, 69, 38900000, {48250000, 55250000, 62250000}, 855250000, {{0, 0}, {12, 19}}},
    {20, 1, 75, 38900000, {41250000, 48250000, 55250000}, 695250000, {}},
    {21, 1, 69, 38900000, {53750000, 62250000, 82250000}, 855250000, {{12, 19}}},
    {22, 1, 58, 38900000, {53750000, 62250000, 82250000}, 168250000, {}},
    {23, 1, 69, 38900000, {45250000, 55250000, 62250000}, 855250000, {{12, 19}}},
    {24, 1, 58, 38900000, {45250000, 55250000, 62250000}, 168250000, {}},
    {25, 3, 69, 38900000, {45750000, 53750000, 61750000}, 855250000, {{0, 1}, {12, 19}}},
    {26, 1, 38, 38900000, {111250000, 119250000, 127250000}, 463250000, {}},
    {27, 1, 69, 38900000, {45750000, 53750000, 61750000}, 855250000, {{13, 19}}},
    {28, 1, 44, 38900000, {69250000, 76250000, 83250000}, 463250000, {}},
    {29, 1, 69, 38900000, {44250000, 48250000, 56250000}, 855250000, {{12, 19}}},
    {30, 1, 58, 38900000, {41250000, 48250000, 55250000}, 168250000, {}},
    {31, 2, 81, 38900000, {48250000, 55250000, 62250000}, 851000000, {{0, 0}, {15, 19}}},
    {32, 2, 56, 38900000, {48250000, 55250000, 62250000}, 463250000, {{0, 0}}},
    {33, 1, 72, 38900000, {47750000, 55750000, 60500000}, 82250000, {{12, 19}, {69, 70}}},
    {34, 1, 69, 38900000, {47750000, 55750000, 60500000}, 855250000, {{10, 19}}},
    {35, 1, 69, 38900000, {48250000, 55250000, 62250000}, 855250000, {{0, 0}}},
    {36, 1, 65, 38900000, {41250000, 48250000, 55250000}, 211250000, {}},
    {37, 1, 69, 38900000, {49750000, 59250000, 77250000}, 855250000, {{12, 19}}},
    {38, 1, 49, 38900000, {111250000, 119250000, 127250000}, 943250000, {}},
};

void PrintTo(const PlanSummary& summary, std::ostream* os) { *os << "table " << summary.table; }

class BuiltInPlanTest : public testing::TestWithParam<PlanSummary> {};

TEST_P(BuiltInPlanTest, MatchesItsSummary)
{
    const PlanSummary& summary = GetParam();
    const UINT* table = GetBuiltInFreqTable(summary.table);
    ASSERT_NE(nullptr, table);
    EXPECT_EQ(summary.firstChannel, table[0]);
    ASSERT_EQ(summary.entries, table[1]);
    EXPECT_EQ(summary.intermediateHz, table[2]);
    const std::vector<UINT> carriers(table + 3, table + 3 + table[1]);
    EXPECT_EQ(summary.lastHz, carriers.back());

    std::vector<UINT> zeroPositions, expectedZeros, firstCarriers;
    for (const auto& [from, to] : summary.zeroSpans)
        for (UINT i = from; i <= to; ++i) expectedZeros.push_back(i);
    for (UINT i = 0; i < carriers.size(); ++i) {
        if (carriers[i] == 0) zeroPositions.push_back(i);
        else if (firstCarriers.size() < 3) firstCarriers.push_back(carriers[i]);
    }
    EXPECT_EQ(expectedZeros, zeroPositions);
    EXPECT_EQ(summary.firstCarriers, firstCarriers);
    // A channel plan names each carrier once.
    std::vector<UINT> sorted;
    for (UINT hz : carriers)
        if (hz != 0) sorted.push_back(hz);
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted.end(), std::adjacent_find(sorted.begin(), sorted.end()));
    // Every carrier lies in the analog TV bands, as a picture carrier does.
    for (UINT hz : carriers) EXPECT_TRUE(hz == 0 || (hz >= 41000000 && hz <= 996000000)) << hz;
}

INSTANTIATE_TEST_SUITE_P(AllPlans, BuiltInPlanTest, testing::ValuesIn(kPlanSummaries),
                         [](const testing::TestParamInfo<PlanSummary>& info) {
                             return "Table" + std::to_string(info.param.table);
                         });

TEST(BuiltInPlanTest, OnlyPlansOneToThirtyEightExist)
{
    EXPECT_EQ(nullptr, GetBuiltInFreqTable(0));
    EXPECT_EQ(nullptr, GetBuiltInFreqTable(39));
    EXPECT_EQ(nullptr, GetBuiltInFreqTable(-1));
}

// Real channels at their places: North American cable 14 (A) and 95,
// the broadcast channel 13, E5, E12 and E21 of the CCIR plan, Irish J, and
// Japan's 13.
TEST(BuiltInPlanTest, ChannelsSitWhereTheirPlansPutThem)
{
    EXPECT_EQ(175250000u, GetBuiltInFreqTable(7)[3 + 4]);
    EXPECT_EQ(224250000u, GetBuiltInFreqTable(19)[3 + 11]);
    EXPECT_EQ(215250000u, GetBuiltInFreqTable(11)[3 + 9]);
    EXPECT_EQ(121250000u, GetBuiltInFreqTable(2)[3 + 13]);
    EXPECT_EQ(91250000u, GetBuiltInFreqTable(2)[3 + 94]);
    EXPECT_EQ(211250000u, GetBuiltInFreqTable(1)[3 + 12]);
    EXPECT_EQ(471250000u, GetBuiltInFreqTable(7)[3 + 20]);
    EXPECT_EQ(471250000u, GetBuiltInFreqTable(5)[3 + 12]);
}

struct ChoiceCase {
    const char* name;
    long country;
    int tvInput;
    FreqSource source;
    int table;
};

const ChoiceCase kChoiceCases[] = {
    {"UnitedStatesCable", 1, 0, FreqSource::CountryTable, 2},
    {"UnitedStatesBroadcast", 1, 1, FreqSource::CountryTable, 3},
    {"UnitedStatesHrcCable", 1200, 0, FreqSource::CountryTable, 4},
    {"UnitedStatesHrcBroadcast", 1200, 1, FreqSource::CountryTable, 3},
    {"AnyInputButZeroIsBroadcast", 48, 7, FreqSource::CountryTable, 25},
    {"CountryRowCable", 48, 0, FreqSource::CountryTable, 26},
    {"SixCodesShareOnePlan", 229, 1, FreqSource::CountryTable, 37},
    {"AustraliaTakesNtscItsLaterRow", 61, 0, FreqSource::StandardTable, 2},
    {"Germany", 49, 1, FreqSource::StandardTable, 7},
    {"GermanyCable", 49, 0, FreqSource::StandardTable, 8},
    {"UnitedKingdom", 44, 1, FreqSource::StandardTable, 11},
    {"China", 86, 0, FreqSource::StandardTable, 10},
    {"Russia", 7, 1, FreqSource::StandardTable, 9},
    {"France", 33, 1, FreqSource::StandardTable, 33},
    {"Japan", 81, 1, FreqSource::StandardTable, 5},
    {"Brazil", 55, 0, FreqSource::StandardTable, 2},
    {"Monaco", 377, 0, FreqSource::StandardTable, 8},
    {"Taiwan", 886, 1, FreqSource::StandardTable, 1},
    {"UnknownCode1201", 1201, 0, FreqSource::StandardTable, 2},
    {"NoCountry", 0, 1, FreqSource::StandardTable, 1},
    {"BandSweep", 1, 2, FreqSource::None, 0},
};

void PrintTo(const ChoiceCase& c, std::ostream* os) { *os << c.name; }

class FreqTableChoiceTest : public testing::TestWithParam<ChoiceCase> {};

TEST_P(FreqTableChoiceTest, PicksThePlan)
{
    const ChoiceCase& c = GetParam();
    CFreqPointTable noPoints;
    const FreqTableChoice choice = ChooseFreqTable(c.country, "", c.tvInput, &noPoints);
    EXPECT_EQ(c.source, choice.source);
    EXPECT_EQ(c.table, choice.nTable);
}

INSTANTIATE_TEST_SUITE_P(Countries, FreqTableChoiceTest, testing::ValuesIn(kChoiceCases),
                         [](const testing::TestParamInfo<ChoiceCase>& info) { return std::string(info.param.name); });

// Standards whose codes the country table lists twice take the later row.
TEST(FreqTableChoiceTest, LaterStandardRowsDecide)
{
    EXPECT_EQ(0x10u, GetCountryVideoStandard(42));
    EXPECT_EQ(0x1u, GetCountryVideoStandard(61));
    EXPECT_EQ(0x1u, GetCountryVideoStandard(269));
    EXPECT_EQ(0x1u, GetCountryVideoStandard(590));
    EXPECT_EQ(0x10u, GetCountryVideoStandard(672));
    EXPECT_EQ(0x2000u, GetCountryVideoStandard(7));
    EXPECT_EQ(0x1u, GetCountryVideoStandard(12345));
}

float* NoMemory(int) { return nullptr; }

TEST(BuildBuiltInFreqTableTest, APlanBecomesMegahertzWithEmptyChannelsAsZero)
{
    int count = 0;
    std::unique_ptr<float[]> values(BuildBuiltInFreqTable(7, count));
    ASSERT_NE(nullptr, values);
    ASSERT_EQ(62, count);
    EXPECT_FLOAT_EQ(0.0f, values[0]);
    EXPECT_FLOAT_EQ(48.25f, values[1]);
    EXPECT_FLOAT_EQ(0.0f, values[12]);
    EXPECT_FLOAT_EQ(799.25f, values[61]);
}

TEST(BuildBuiltInFreqTableTest, NoPlanOrNoMemoryGivesNothing)
{
    int count = -1;
    EXPECT_EQ(nullptr, BuildBuiltInFreqTable(39, count));
    EXPECT_EQ(nullptr, BuildBuiltInFreqTable(7, count, NoMemory));
    EXPECT_EQ(-1, count);
}

class PointSectionTest : public testing_support::MachineTest {};

TEST_F(PointSectionTest, ASectionForTheCountryOrItsNameAndTheInputWins)
{
    WriteHostText("C:\\ChannelPoint.ini", "[49,0,3,Germany]\r\n503.25\r\nP2=48.25\r\n175.25\r\n");
    CFreqPointTable points;
    ASSERT_TRUE(points.Load("C:\\ChannelPoint.ini"));
    EXPECT_EQ(FreqSource::PointSection, ChooseFreqTable(49, "Germany", 0, &points).source);
    EXPECT_EQ(FreqSource::PointSection, ChooseFreqTable(999, "germany", 0, &points).source);
    EXPECT_EQ(FreqSource::StandardTable, ChooseFreqTable(49, "Germany", 1, &points).source);
    EXPECT_EQ(FreqSource::None, ChooseFreqTable(49, "Germany", 2, &points).source);
}

class CountryListTest : public testing_support::MachineTest {};

TEST_F(CountryListTest, NamesComeFromTheRegistryWithTheCablePlansOfCodeOne)
{
    ASSERT_TRUE(platform::InstallCountryList());
    ASSERT_TRUE(platform::SetSystemLanguage(0x0409));
    CIdTextMap names;
    EXPECT_TRUE(LoadCountryNames(names, "Other"));
    EXPECT_EQ("Germany", std::string(names.GetText(49)));
    EXPECT_EQ("United States of America(IRC)", std::string(names.GetText(1)));
    EXPECT_EQ("United States of America(HRC)", std::string(names.GetText(1200)));
    EXPECT_EQ("Other", std::string(names.GetText(1201)));
    EXPECT_EQ("Taiwan", std::string(names.GetText(886)));
    EXPECT_EQ(153, names.GetCount());  // 151 countries, 1200 and 1201
}

TEST_F(CountryListTest, ChineseSystemsNameTaiwanInChinese)
{
    ASSERT_TRUE(platform::InstallCountryList());
    for (LANGID language : {0x0404, 0x0C04}) {
        ASSERT_TRUE(platform::SetSystemLanguage(language));
        CIdTextMap names;
        LoadCountryNames(names, "");
        EXPECT_EQ("台灣地區", std::string(names.GetText(886))) << language;
    }
    ASSERT_TRUE(platform::SetSystemLanguage(0x0804));
    CIdTextMap names;
    LoadCountryNames(names, "");
    EXPECT_EQ("Taiwan", std::string(names.GetText(886)));
}

TEST_F(CountryListTest, WithoutAListOnlyTheFixedEntriesRemainAndNothingIsCreated)
{
    CIdTextMap names;
    names.SetText(44, "stale");
    EXPECT_TRUE(LoadCountryNames(names, "Other"));
    EXPECT_EQ(3, names.GetCount());
    EXPECT_EQ("(IRC)", std::string(names.GetText(1)));
    HKEY key = nullptr;
    EXPECT_EQ(ERROR_FILE_NOT_FOUND, RegOpenKeyExA(HKEY_LOCAL_MACHINE, platform::kCountryListKey, 0, KEY_READ, &key));
}

TEST_F(CountryListTest, TheDefaultCountryFollowsTheLocale)
{
    ASSERT_TRUE(platform::SetSystemLanguage(0x0407));
    EXPECT_EQ(49, GetDefaultCountry());
    ASSERT_TRUE(platform::SetSystemLanguage(0x0401));  // a locale the machine does not know
    EXPECT_EQ(886, GetDefaultCountry());
}

}  // namespace
