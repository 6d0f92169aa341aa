#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "ChannelTableDb.h"
#include "FreqPointTable.h"
#include "TestMachine.h"
#include "platform/paths.h"

using testing::ElementsAre;
using testing::Pair;

namespace {

using testing_support::WriteHostText;

std::map<LONG, std::string> Entries(const CFreqNameMap& channels)
{
    std::map<LONG, std::string> entries;
    LONG kHz = 0;
    CString name;
    for (POSITION pos = channels.GetStartPosition(); pos != nullptr;) {
        channels.GetNextAssoc(pos, kHz, name);
        entries[kHz] = static_cast<LPCTSTR>(name);
    }
    return entries;
}

class ChannelTableDbTest : public testing_support::MachineTest {
protected:
    void Load(const std::string& text)
    {
        WriteHostText("C:\\ChannelAddress.ini", text);
        ASSERT_TRUE(m_db.Load("C:\\ChannelAddress.ini"));
    }

    CChannelTableDb m_db;
};

TEST_F(ChannelTableDbTest, CountriesAndTablesAreListedInKeyOrderSkippingGaps)
{
    Load("[General]\r\nTotal=3\r\nCountryCode-0=86\r\nCountryCode-2=886\r\nCountryCode-3=1\r\n"
         "[86]\r\nTotal=2\r\nTable-1=Beijing\r\nTable-0=Shanghai\r\n"
         "[886]\r\nTotal=0\r\nTable-0=Taipei\r\n");
    CUIntArray codes;
    EXPECT_TRUE(m_db.GetCountryCodes(codes));
    ASSERT_EQ(codes.GetSize(), 2);
    EXPECT_EQ(codes[0], 86u);
    EXPECT_EQ(codes[1], 886u);

    CStringArray tables;
    EXPECT_TRUE(m_db.GetTables(86, tables));
    ASSERT_EQ(tables.GetSize(), 2);
    EXPECT_STREQ(tables[0], "Shanghai");
    EXPECT_STREQ(tables[1], "Beijing");

    CStringArray none;
    EXPECT_FALSE(m_db.GetTables(886, none)) << "a Total of 0 lists nothing";
    EXPECT_FALSE(m_db.GetTables(44, none));
    EXPECT_EQ(none.GetSize(), 0);
}

TEST_F(ChannelTableDbTest, ChannelValuesAreANameAndTheNumberAfterTheFirstComma)
{
    Load("[Shanghai]\r\nTotal=6\r\n"
         "Channel-0=News 1,175250\r\n"
         "Channel-1=A,B,1000\r\n"
         "Channel-2=No comma\r\n"
         "Channel-3=Old,183250\r\n"
         "Channel-4=New,183250\r\n"
         "Channel-5=,49750\r\n");
    CFreqNameMap channels;
    EXPECT_TRUE(m_db.GetChannelMap(86, "Shanghai", channels));
    EXPECT_THAT(Entries(channels),
                ElementsAre(Pair(0, "A"), Pair(49750, ""), Pair(175250, "News 1"), Pair(183250, "New")));
}

TEST_F(ChannelTableDbTest, AnUnnamedTableIsTheCountrysDefault)
{
    Load("[86-Default]\r\nTotal=1\r\nChannel-0=CCTV-1,57750\r\n[Empty]\r\nChannel-0=X,1\r\n");
    CFreqNameMap channels;
    EXPECT_TRUE(m_db.GetChannelMap(86, "", channels));
    EXPECT_THAT(Entries(channels), ElementsAre(Pair(57750, "CCTV-1")));
    CFreqNameMap none;
    EXPECT_FALSE(m_db.GetChannelMap(86, "Empty", none)) << "a table without Total has no channels";
}

TEST_F(ChannelTableDbTest, AHugeTotalEndsAtTheCap)
{
    Load("[General]\r\nTotal=2147483647\r\nCountryCode-0=86\r\nCountryCode-9999=7\r\nCountryCode-10000=9\r\n"
         "[Big]\r\nTotal=2147483647\r\nChannel-0=A,1\r\n");
    CUIntArray codes;
    EXPECT_TRUE(m_db.GetCountryCodes(codes));
    ASSERT_EQ(codes.GetSize(), 2);
    EXPECT_EQ(codes[1], 7u);
    CFreqNameMap channels;
    EXPECT_TRUE(m_db.GetChannelMap(0, "Big", channels));
}

TEST_F(ChannelTableDbTest, LoadingAgainForgetsTheOldFile)
{
    Load("[General]\r\nTotal=1\r\nCountryCode-0=86\r\n");
    Load("[General]\r\nTotal=1\r\nCountryCode-0=44\r\n");
    CUIntArray codes;
    m_db.GetCountryCodes(codes);
    ASSERT_EQ(codes.GetSize(), 1);
    EXPECT_EQ(codes[0], 44u);
    EXPECT_FALSE(m_db.Load("C:\\Missing.ini"));
}

class FreqPointTableTest : public testing_support::MachineTest {
protected:
    void Load(const std::string& text)
    {
        WriteHostText("C:\\ChannelPoint.ini", text);
        ASSERT_TRUE(m_table.Load("C:\\ChannelPoint.ini"));
    }
    std::vector<float> Find(int nCode, const char* name, int nKind)
    {
        float* pValues = nullptr;
        int nCount = -1;
        if (!m_table.Find(nCode, name, nKind, pValues, nCount)) return {};
        return std::vector<float>(pValues, pValues + nCount);
    }

    CFreqPointTable m_table;
};

TEST_F(FreqPointTableTest, HeadersNameSectionsAndValuesFillThem)
{
    Load("; comment\r\n"
         "   // another\r\n"
         "\\\\ and another\r\n"
         "\r\n"
         "49.75\r\n"  // before any section
         "  [86,0,3,Somewhere]  \r\n"
         "CH1=49.75\r\n"
         "57.75\r\n"
         "=65.75\r\n"
         "-1\r\n"
         ".5\r\n"
         "x=abc\r\n"
         "CH1= 49.75\r\n"
         "[86,0,0,X]\r\n"
         "1.0\r\n"
         "[86,0,X]\r\n"
         "2.0\r\n"
         "[7,1,2,Two]]\r\n"
         "1\r\n2\r\n3\r\n4\r\n"
         "[8,1,4,Four]\r\n"
         "1\r\n2\r\n"
         "[9,1,2000000000,Hostile]\r\n"
         "3\r\n");
    EXPECT_THAT(Find(86, "", 0), ElementsAre(49.75f, 57.75f, 65.75f));
    EXPECT_THAT(Find(7, "", 1), ElementsAre(1.0f, 2.0f, 3.0f, 4.0f));
    EXPECT_THAT(Find(0, "Two", 1), ElementsAre(1.0f, 2.0f, 3.0f, 4.0f)) << "trailing ']'s are not part of the name";
    EXPECT_THAT(Find(8, "", 1), ElementsAre(1.0f, 2.0f, 0.0f, 0.0f));
    std::vector<float> hostile = Find(9, "Hostile", 1);
    ASSERT_EQ(hostile.size(), 10000u) << "a huge declared count is capped, not dropped";
    EXPECT_EQ(hostile[0], 3.0f);
    EXPECT_EQ(hostile[9999], 0.0f);
}

TEST_F(FreqPointTableTest, ASectionKeepsAtMostTenThousandValues)
{
    for (int declared : {5, 50000}) {
        std::string text = "[86,0," + std::to_string(declared) + ",China]\r\n";
        for (int i = 0; i < 40000; i++) text += std::to_string(48 + i) + "\r\n";
        Load(text);
        std::vector<float> values = Find(86, "", 0);
        ASSERT_EQ(values.size(), 10000u) << declared;
        EXPECT_EQ(values.front(), 48.0f) << declared;
        EXPECT_EQ(values.back(), 10047.0f) << "the first values are kept";
    }
}

TEST_F(FreqPointTableTest, FindNeedsTheKindAndThenTheCodeOrTheNameWithoutCase)
{
    Load("[86,0,1,China]\r\n1\r\n[86,1,1,China]\r\n2\r\n[44,1,1,Other]\r\n3\r\n");
    EXPECT_THAT(Find(86, "China", 1), ElementsAre(2.0f));
    EXPECT_THAT(Find(1, "CHINA", 0), ElementsAre(1.0f));
    EXPECT_THAT(Find(44, "China", 1), ElementsAre(2.0f)) << "the first match in file order wins";
    EXPECT_TRUE(Find(86, "China", 2).empty());

    // Callers sort the table's own values in place.
    float* pValues = nullptr;
    int nCount = 0;
    ASSERT_TRUE(m_table.Find(44, "", 1, pValues, nCount));
    pValues[0] = 9.0f;
    EXPECT_THAT(Find(44, "", 1), ElementsAre(9.0f));
}

TEST_F(FreqPointTableTest, AMissingFileKeepsTheSectionsAndAReloadReplacesThem)
{
    Load("[86,0,1,China]\r\n1\r\n");
    EXPECT_FALSE(m_table.Load("C:\\Missing.ini"));
    EXPECT_THAT(Find(86, "", 0), ElementsAre(1.0f));
    Load("[44,0,1,Other]\r\n2\r\n");
    EXPECT_TRUE(Find(86, "", 0).empty());
    EXPECT_THAT(Find(44, "", 0), ElementsAre(2.0f));
}

}  // namespace
