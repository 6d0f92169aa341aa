/*
 * Checks two lookups: skin names and files read from INI text, and texts kept by numeric id. Each
 * skin test that needs content writes an INI file to the test machine, opens it through CSkinSet
 * and then queries it, because the answers come from the last file opened. The id table is filled
 * in memory and needs no machine.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "IdTextMap.h"
#include "SkinSet.h"
#include "TestMachine.h"
#include "platform/paths.h"

using testing::ElementsAre;

namespace {

using testing_support::WriteHostText;

// GetNext returns the current name and moves pos on, so an empty list yields an empty vector.
std::vector<std::string> Names(CSkinSet& skins)
{
    CStringList names;
    EXPECT_TRUE(skins.GetSkinNames(names));
    std::vector<std::string> result;
    for (POSITION pos = names.GetHeadPosition(); pos != nullptr;) result.emplace_back(names.GetNext(pos));
    return result;
}

class SkinSetTest : public testing_support::MachineTest {};

TEST_F(SkinSetTest, NamesAreListedByNumberSkippingMissingKeys)
{
    // Skin-1 is absent and Skin-2 stands before Skin-0, so Blue, Silver proves order by number;
    // the count stays at Total, 3, despite two names.
    WriteHostText("C:\\SkinSet.ini", "[General]\r\nTotal=3\r\nSkin-2=Silver\r\nSkin-0=Blue\r\n");
    CSkinSet skins;
    ASSERT_TRUE(skins.Open("C:\\SkinSet.ini"));
    EXPECT_EQ(skins.GetSkinCount(), 3);
    EXPECT_THAT(Names(skins), ElementsAre("Blue", "Silver"));
}

TEST_F(SkinSetTest, AMissingKeyLeavesTheCallersText)
{
    WriteHostText("C:\\SkinSet.ini", "[Blue]\r\nIni=Skins\\Blue\\Skin.ini\r\n");
    CSkinSet skins;
    ASSERT_TRUE(skins.Open("C:\\SkinSet.ini"));
    // Preset texts show which outputs were written: [Blue] names no library, so that default must
    // survive.
    CString iniFile = "unset", library = "Default.dll";
    EXPECT_TRUE(skins.GetSkinFiles("Blue", iniFile, library));
    EXPECT_STREQ(iniFile, "Skins\\Blue\\Skin.ini");
    EXPECT_STREQ(library, "Default.dll");

    iniFile = "unset";
    // Success does not mean the skin exists; callers must check the texts.
    EXPECT_TRUE(skins.GetSkinFiles("Unknown", iniFile, library)) << "an unknown skin finds no files";
    EXPECT_STREQ(iniFile, "unset");
}

TEST_F(SkinSetTest, NothingIsAnsweredBeforeAFileWasOpened)
{
    CSkinSet skins;
    CStringList names;
    CString iniFile, library;
    EXPECT_FALSE(skins.GetSkinNames(names));
    EXPECT_FALSE(skins.GetSkinFiles("Blue", iniFile, library));
    EXPECT_EQ(skins.GetSkinCount(), 0);
    EXPECT_FALSE(skins.Open("C:\\Missing.ini"));
}

TEST_F(SkinSetTest, OpeningAgainReplacesTheContent)
{
    WriteHostText("C:\\One.ini", "[General]\r\nTotal=1\r\nSkin-0=Blue\r\n");
    WriteHostText("C:\\Two.ini", "[General]\r\nTotal=1\r\nSkin-0=Green\r\n");
    CSkinSet skins;
    ASSERT_TRUE(skins.Open("C:\\One.ini"));
    ASSERT_TRUE(skins.Open("C:\\Two.ini"));
    EXPECT_THAT(Names(skins), ElementsAre("Green"));

    WriteHostText("C:\\Two.ini", "[General]\r\nTotal=1\r\nSkin-0=Red\r\n");
    ASSERT_TRUE(skins.Open("C:\\Two.ini"));
    EXPECT_THAT(Names(skins), ElementsAre("Red")) << "the same file is read afresh";
}

TEST(IdTextMapTest, AMissingIdHasAnEmptyText)
{
    CIdTextMap countries;
    countries.SetText(86, "China");
    // Setting id 86 again replaces its text, so three calls leave two entries.
    countries.SetText(86, "People's Republic of China");
    countries.SetText(886, "Taiwan");
    EXPECT_STREQ(countries.GetText(86), "People's Republic of China");
    EXPECT_TRUE(countries.GetText(44).IsEmpty());
    EXPECT_EQ(countries.GetCount(), 2);
}

}  // namespace
