#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "ChannelList.h"
#include "TestMachine.h"
#include "platform/drives.h"
#include "platform/paths.h"

using testing::ElementsAre;

namespace {

std::string ReadHost(const char* windowsPath)
{
    std::ifstream in(platform::TranslatePath(windowsPath).path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

void WriteHost(const char* windowsPath, const std::string& text)
{
    std::ofstream(platform::TranslatePath(windowsPath).path, std::ios::binary | std::ios::trunc) << text;
}

struct Row {
    int id;
    DWORD flags;
    LONG kHz;
    std::string name;
    bool operator==(const Row&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Row& row)
{
    return os << "{" << row.id << "," << row.flags << "," << row.kHz << ",'" << row.name << "'}";
}

std::vector<Row> Rows(const CChannelList& list)
{
    std::vector<Row> rows;
    for (int i = 0; i < list.GetSize(); i++)
        rows.push_back({list[i]->m_nId, list[i]->m_dwFlags, list[i]->m_lFrequency, std::string(list[i]->m_strName)});
    return rows;
}

class ChannelListTest : public testing_support::MachineTest {
protected:
    ~ChannelListTest() override { m_list.RemoveAll(); }
    void Add(int id, LONG kHz, const char* name, DWORD flags = kChannelCreated)
    {
        m_list.Add(new CChannel(id, kHz, name, flags));
    }
    CChannelList m_list;
};

TEST_F(ChannelListTest, SavedTableHasTheCommentedHeaderAndOneLinePerChannelWithCrLf)
{
    Add(1, 55250, "News 1");
    Add(7, 203250, "Sport, live", kChannelCreated | kChannelFavourite);
    m_list.m_bModified = TRUE;

    ASSERT_TRUE(m_list.SaveText("C:\\TVChannel.tvc"));

    const std::string rule = ";========================================================";
    EXPECT_EQ(ReadHost("C:\\TVChannel.tvc"), rule + "\r\n;\t\tTV Channel Table\r\n" + rule +
                                                  "\r\n\r\n\r\n//ID(>0), Flags, Frequence, Name\r\n\r\n\r\n"
                                                  "; Count = 2\r\n\r\n\r\n\r\n"
                                                  "1,1,55250,News 1\r\n7,3,203250,Sport, live\r\n");
    EXPECT_FALSE(m_list.m_bModified);
}

TEST_F(ChannelListTest, AnFmListNamesItselfInTheHeader)
{
    m_list.SetKind(1);
    ASSERT_TRUE(m_list.SaveText("C:\\FMChl.fmb"));
    EXPECT_NE(ReadHost("C:\\FMChl.fmb").find(";\t\tFM Channel Table\r\n"), std::string::npos);
}

TEST_F(ChannelListTest, ReadingSkipsCommentsShortAndInvalidLinesAndKeepsTheRestOfTheLineAsName)
{
    WriteHost("C:\\in.tvc",
              "; comment\r\n// 9,1,1000,X\r\n\\\\ 9,1,1000,Y\r\n1,1,\r\n"
              "3, 1, 55250, News 1   \r\n"
              "3,1,55250\r\n0,1,55250,X\r\n3,1,0,X\r\n"
              "\t5\t6 62250 Two, words\n"
              "-2,1,77250,Negative id\r\n");

    ASSERT_TRUE(m_list.LoadText("C:\\in.tvc"));

    EXPECT_THAT(Rows(m_list), ElementsAre(Row{3, 1, 55250, "News 1"}, Row{5, 6, 62250, "Two, words"},
                                          Row{-2, 1, 77250, "Negative id"}));
}

TEST_F(ChannelListTest, ALineEndsAtANulByteAndASecondLoadGivesTheSameChannels)
{
    using namespace std::string_literals;
    WriteHost("C:\\cut.tvc", "3,1,55250,News \t\0junk  \r\n"
                              "4,1,62250,\v\0a name after the end\r\n"
                              "5,1,77250,Sport\0\r\n"s);

    ASSERT_TRUE(m_list.LoadText("C:\\cut.tvc"));
    const std::vector<Row> first = Rows(m_list);
    EXPECT_THAT(first, ElementsAre(Row{3, 1, 55250, "News"}, Row{5, 1, 77250, "Sport"}));
    ASSERT_TRUE(m_list.SaveText("C:\\cut.tvc"));
    ASSERT_TRUE(m_list.LoadText("C:\\cut.tvc"));
    EXPECT_EQ(Rows(m_list), first);
}

TEST_F(ChannelListTest, AMissingFileLeavesTheListAsItWas)
{
    Add(1, 55250, "Kept");
    EXPECT_FALSE(m_list.LoadText("C:\\absent.tvc"));
    EXPECT_THAT(Rows(m_list), ElementsAre(Row{1, 1, 55250, "Kept"}));
}

TEST_F(ChannelListTest, SavedTextReadsBackTheSameChannels)
{
    Add(4, 55250, "A", 1);
    Add(2, 471250, "B b", 7);
    ASSERT_TRUE(m_list.SaveText("C:\\round.tvc"));
    CChannelList copy;
    ASSERT_TRUE(copy.LoadText("C:\\round.tvc"));
    EXPECT_EQ(Rows(copy), Rows(m_list));
    copy.RemoveAll();
}

TEST_F(ChannelListTest, ASaveThatRunsOutOfSpaceKeepsEveryChannelOfTheOldTableAndFails)
{
    ASSERT_TRUE(platform::AddDrive('D', {}));
    const char* path = "D:\\TVChannel.tvc";
    for (int i = 1; i <= 200; i++) Add(i, 40000 + i * 250, "Channel");
    ASSERT_TRUE(m_list.SaveText(path));
    std::string before = ReadHost(path);

    for (int i = 201; i <= 2000; i++) Add(i, 40000 + i * 250, "Channel");
    m_list.m_bModified = TRUE;
    ASSERT_TRUE(platform::SetDriveQuota('D', before.size() * 3));
    EXPECT_FALSE(m_list.SaveText(path));

    EXPECT_EQ(ReadHost(path), before);
    EXPECT_TRUE(m_list.m_bModified) << "the unsaved channels are still to be saved";
    EXPECT_EQ(platform::DriveUsedBytes('D'), before.size()) << "the partial copy is removed";
}

TEST_F(ChannelListTest, NamesThatLookLikeFormatsAreKeptAsText)
{
    Add(1, 55250, "100%s %n%d");
    ASSERT_TRUE(m_list.SaveText("C:\\fmt.tvc"));
    ASSERT_TRUE(m_list.SaveIni("C:\\fmt.ini"));
    CChannelList text, ini;
    ASSERT_TRUE(text.LoadText("C:\\fmt.tvc"));
    ASSERT_TRUE(ini.LoadIni("C:\\fmt.ini"));
    EXPECT_THAT(Rows(text), ElementsAre(Row{1, 1, 55250, "100%s %n%d"}));
    EXPECT_THAT(Rows(ini), ElementsAre(Row{1, 1, 55250, "100%s %n%d"}));
    text.RemoveAll();
    ini.RemoveAll();
}

TEST_F(ChannelListTest, IniFormKeepsNameFrequencyAndFavouriteAndNumbersIdsInFileOrder)
{
    Add(9, 55250, "One", kChannelCreated | kChannelFavourite | kChannelSkip);
    Add(3, 62250, "Two");
    ASSERT_TRUE(m_list.SaveIni("C:\\TVChl.ini"));
    EXPECT_EQ(ReadHost("C:\\TVChl.ini"), "[General]\r\nTotal=2\r\n[Channel]\r\nChannel-0=One,55250,3\r\n"
                                         "Channel-1=Two,62250,1\r\n");

    WriteHost("C:\\gap.ini", "[General]\r\nTotal=3\r\n[Channel]\r\nChannel-0=A,55250,3\r\n"
                             "Channel-2=C,77250,1\r\nChannel-3=D,88250,1\r\n");
    CChannelList loaded;
    ASSERT_TRUE(loaded.LoadIni("C:\\gap.ini"));
    EXPECT_THAT(Rows(loaded), ElementsAre(Row{1, 3, 55250, "A"}, Row{2, 1, 77250, "C"}));
    loaded.RemoveAll();
}

TEST_F(ChannelListTest, IniWithoutTotalLeavesTheListUntouched)
{
    Add(1, 55250, "Kept");
    WriteHost("C:\\nototal.ini", "[Channel]\r\nChannel-0=A,55250,1\r\n");
    EXPECT_FALSE(m_list.LoadIni("C:\\nototal.ini"));
    EXPECT_EQ(m_list.GetSize(), 1);
}

TEST_F(ChannelListTest, FrequencyLookupSearchesFromTheEndWithinTheTolerance)
{
    Add(1, 55250, "A");
    Add(2, 56000, "B");
    EXPECT_EQ(m_list.FindFrequency(55500), 1);
    EXPECT_EQ(m_list.FindFrequency(54250), 0);
    EXPECT_EQ(m_list.FindFrequency(54249), -1);
    m_list.SetKind(1);
    EXPECT_EQ(m_list.FindFrequency(55500), -1);

    // Frequencies at the ends of the range are far apart, not close by wrapping round.
    Add(3, 2147483647, "Far");
    EXPECT_EQ(m_list.FindFrequency(-2147483647), -1);
}

TEST_F(ChannelListTest, SmallMovesKeepTheRecallFrequency)
{
    Add(1, 55250, "A");
    Add(2, 55750, "B");
    Add(3, 57250, "C");
    m_list.SetCurrent(m_list[0]);
    m_list.SetCurrent(m_list[1]);
    EXPECT_EQ(m_list.m_nPrevFreq, 0);
    m_list.SetCurrent(m_list[2]);
    EXPECT_EQ(m_list.m_nPrevFreq, 55750);
    EXPECT_EQ(m_list.m_nCurIndex, 2);
}

TEST_F(ChannelListTest, StepsWrapSkipAndFallBackToTheStart)
{
    for (int i = 0; i < 5; i++) Add(i + 1, 100000 + 10000 * i, "X");
    m_list.m_nCurFreq = 1;  // matches no channel
    EXPECT_EQ(m_list.Prev(-1), m_list[3]);
    EXPECT_EQ(m_list.Next(1), m_list[0]);

    m_list[2]->SetSkip(TRUE);
    m_list.m_nCurIndex = 1;
    m_list.m_nCurFreq = 110000;
    EXPECT_EQ(m_list.Next(-1), m_list[3]);

    m_list.m_bFavouritesOnly = TRUE;
    m_list.m_nCurIndex = 1;
    EXPECT_EQ(m_list.Next(-1), m_list[1]);
    EXPECT_EQ(m_list.m_nCurIndex, 1);
}

TEST_F(ChannelListTest, MergeFoldsThePreviousListIntoTheScannedOne)
{
    Add(1, 55250, "");
    Add(2, 62250, "");
    CChannelList previous;
    previous.Add(new CChannel(8, 55500, "Old name", kChannelCreated | kChannelFavourite));
    previous.Add(new CChannel(2, 90000, "Gone", 1));

    m_list.Merge(previous);

    EXPECT_THAT(Rows(m_list), ElementsAre(Row{8, 3, 55250, "Old name"}, Row{2, 1, 62250, ""},
                                          Row{9, 1, 90000, "Gone"}));
    previous.RemoveAll();
}
}  // namespace
