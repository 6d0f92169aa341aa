/*
 * Checks how settings are parsed from INI text, held in sections of keys, turned into typed values
 * and written back. The file tests put text on a simulated drive, or fill a CIniFile through its
 * setters, then compare lookups or the raw bytes on disk. Saving is tested hardest: a write that
 * runs out of space, or a process killed while saving, must leave the old or the new file whole.
 * The value-form tests need no file; they pass single texts through ReadAs to a CIniSection getter
 * and fill the result beforehand, so that a refused text can be seen to leave it untouched.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "IniFile.h"
#include "TestMachine.h"
#include "platform/drives.h"
#include "platform/paths.h"
#include "LocalClock.h"

// Readable failures: the value classes would otherwise print as the
// pointers they convert to.
void PrintTo(const CPoint& point, std::ostream* os) { *os << "(" << point.x << "," << point.y << ")"; }
// GoogleTest finds PrintTo by argument-dependent lookup, so these overloads stand outside the
// unnamed namespace, where the value classes could not reach them.
void PrintTo(const CRect& rect, std::ostream* os)
{
    *os << "(" << rect.left << "," << rect.top << "," << rect.right << "," << rect.bottom << ")";
}
// The conversion to int makes the channels print as numbers; a byte-sized channel would go to the
// stream as a character.
void PrintTo(const CRgbColor& color, std::ostream* os)
{
    *os << "rgb(" << int{color.m_red} << "," << int{color.m_green} << "," << int{color.m_blue} << ")";
}

using testing_support::LocalClock;
using testing::ElementsAre;
using testing::UnorderedElementsAre;

namespace {

using testing_support::WriteHostText;

constexpr const char* kIniPath = "C:\\Test.ini";

// Read in binary so that CR LF stays visible to the tests. A file that cannot be opened gives an
// empty string, not a failure.
std::string HostText(const char* windowsPath)
{
    std::ifstream in(platform::TranslatePath(windowsPath).path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Splitting at LF leaves the CR on each line, so "A=1\r\n" becomes "A=1\r". The LF at the very end
// adds no empty line.
std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// The preset text survives when the getter finds nothing, so a missing key can be told from a key
// with an empty value, which gives "".
CString Value(const CIniFile& ini, const char* section, const char* key)
{
    CString value = "<missing>";
    ini.GetString(section, key, value);
    return value;
}

// Gives the file tests their simulated drives; the value-form tests further down use plain TEST,
// as their sections live in memory.
class IniFileTest : public testing_support::MachineTest {};

TEST_F(IniFileTest, LinesAreTakenAsTheyStandWithoutTrimming)
{
    WriteHostText(kIniPath,
                  "Orphan=ignored\r\n"
                  "[Audio]\r\n"
                  "Volume = 5\n"
                  "a=b=c\r\n"
                  "=x\r\n"
                  ";Comment=kept\r\n"
                  "no equals sign\r\n"
                  "\r\n"
                  "a=later\r\n"
                  "[Name\r\n"
                  "k=1\r\n"
                  "[Name] \r\n"
                  "k=2\r\n"
                  "[\r\n"
                  "k=3\r\n");
    CIniFile ini(kIniPath);
    ASSERT_TRUE(ini.Read());

    // A line starting with [ loses its first and last character, whatever the last one is. "[Name"
    // thus gives "Nam", "[Name] " gives "Name]" and a lone "[" gives an empty name; with Audio
    // that makes four. The Orphan line comes before the first section and is dropped.
    EXPECT_EQ(ini.GetSectionCount(), 4);
    EXPECT_STREQ(Value(ini, "Audio", "Volume "), " 5");
    EXPECT_STREQ(Value(ini, "Audio", "Volume"), "<missing>");
    // The key ends at the first equals sign, so "a=b=c" first stored "b=c"; the later line with
    // the same key replaced it.
    EXPECT_STREQ(Value(ini, "Audio", "a"), "later");
    EXPECT_STREQ(Value(ini, "Audio", ""), "x");
    EXPECT_STREQ(Value(ini, "Audio", ";Comment"), "kept");
    // The four are "Volume ", "a", the empty key and ";Comment". A semicolon starts no comment
    // here, while the blank line and the line without an equals sign add nothing.
    EXPECT_EQ(ini.FindSection("Audio")->GetKeyCount(), 4);
    EXPECT_STREQ(Value(ini, "Nam", "k"), "1");
    EXPECT_STREQ(Value(ini, "Name]", "k"), "2");
    EXPECT_STREQ(Value(ini, "", "k"), "3");
    EXPECT_FALSE(ini.HasSection("audio")) << "names are compared with case";
    EXPECT_STREQ(ini.GetErrorText(), "No error");
}

TEST_F(IniFileTest, ARepeatedSectionIsHiddenFromLookupsButWrittenBack)
{
    WriteHostText(kIniPath, "[Video]\r\nA=1\r\n[Video]\r\nA=2\r\nB=3\r\n");
    CIniFile ini(kIniPath);
    ASSERT_TRUE(ini.Read());
    EXPECT_STREQ(Value(ini, "Video", "A"), "1");
    EXPECT_STREQ(Value(ini, "Video", "B"), "<missing>");
    std::vector<int> keyCounts;
    // GetNextSection moves the position on by reference, and a null position ends the walk.
    for (POSITION position = ini.GetFirstSectionPosition(); position;)
        keyCounts.push_back(ini.GetNextSection(position)->GetKeyCount());
    EXPECT_THAT(keyCounts, ElementsAre(1, 2)) << "a walk over the sections reaches the hidden one";

    ASSERT_TRUE(ini.Write());
    std::vector<std::string> lines = Lines(HostText(kIniPath));
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[0], "[Video]\r");
    EXPECT_EQ(lines[1], "A=1\r");
    EXPECT_EQ(lines[2], "[Video]\r");
    // Sections are written in their order, but the keys within one come in no promised order, so
    // the last two lines are compared as a set.
    EXPECT_THAT(std::vector<std::string>(lines.begin() + 3, lines.end()), UnorderedElementsAre("A=2\r", "B=3\r"));

    ASSERT_TRUE(ini.Read());
    // Two sections were still in memory and the file just written holds two more.
    EXPECT_EQ(ini.GetSectionCount(), 4) << "reading again without RemoveAll appends";
    ini.RemoveAll();
    EXPECT_EQ(ini.GetSectionCount(), 0);
}

TEST_F(IniFileTest, EveryValueFormReadsBackAfterAWrite)
{
    LocalClock clock(2024, 3, 4, 12, 0, 0);
    CIniFile written(kIniPath);
    CStringArray disks;
    disks.Add("C:\\");
    disks.Add("D:\\");
    // The value holds an equals sign itself, so it survives the round trip just because reading
    // splits at the first one.
    written.SetString("Interface", "SkinName", "Blue = Sky");
    written.SetInt("Channel", "TVCurIndex", -1);
    written.SetUInt("Channel", "Mask", 0xFFFFFFFFu);
    written.SetLong("Channel", "TVCurFreq", 175250);
    // This value and the -0.25 below are exact in binary and need few decimals, so they can be
    // compared for equality after passing through text such as "1.500000".
    written.SetFloat("Video", "Gamma", 1.5f);
    written.SetDouble("Video", "Ratio", -0.25);
    written.SetPoint("Window", "ControlLeftTop", CPoint(-10, 20));
    written.SetSize("Window", "VideoRatio", CSize(16, 9));
    written.SetRect("Window", "VideoWnd", CRect(1, 2, 1023, 767));
    written.SetColor("Skin", "Back", CRgbColor(255, 128, 0));
    written.SetStringList("Storage", "ValidDisk", disks, ',');
    written.SetTime("Schedule", "ShutTime", LocalClock::At(2024, 3, 5, 23, 30, 5));
    ASSERT_TRUE(written.Write());

    // A second object reads the file, so nothing that the first one keeps in memory can answer for
    // it.
    CIniFile ini(kIniPath);
    ASSERT_TRUE(ini.Read());
    CString text;
    int nInt = 0;
    UINT nUInt = 0;
    LONG lLong = 0;
    float fFloat = 0;
    double dDouble = 0;
    CPoint point;
    CSize size;
    CRect rect;
    CRgbColor color;
    CStringArray list;
    CTime time;
    EXPECT_TRUE(ini.GetString("Interface", "SkinName", text));
    EXPECT_STREQ(text, "Blue = Sky");
    EXPECT_TRUE(ini.GetInt("Channel", "TVCurIndex", nInt));
    EXPECT_EQ(nInt, -1);
    EXPECT_TRUE(ini.GetUInt("Channel", "Mask", nUInt));
    EXPECT_EQ(nUInt, 0xFFFFFFFFu);
    // The unsigned value is stored as signed text: 0xFFFFFFFF becomes "-1" and wraps back to the
    // same bits when read.
    EXPECT_STREQ(Value(ini, "Channel", "Mask"), "-1");
    EXPECT_TRUE(ini.GetLong("Channel", "TVCurFreq", lLong));
    EXPECT_EQ(lLong, 175250);
    EXPECT_TRUE(ini.GetFloat("Video", "Gamma", fFloat));
    EXPECT_EQ(fFloat, 1.5f);
    EXPECT_STREQ(Value(ini, "Video", "Gamma"), "1.500000");
    EXPECT_TRUE(ini.GetDouble("Video", "Ratio", dDouble));
    EXPECT_EQ(dDouble, -0.25);
    EXPECT_TRUE(ini.GetPoint("Window", "ControlLeftTop", point));
    EXPECT_EQ(point, CPoint(-10, 20));
    EXPECT_TRUE(ini.GetSize("Window", "VideoRatio", size));
    EXPECT_EQ(size, CSize(16, 9));
    EXPECT_TRUE(ini.GetRect("Window", "VideoWnd", rect));
    EXPECT_EQ(rect, CRect(1, 2, 1023, 767));
    EXPECT_TRUE(ini.GetColor("Skin", "Back", color));
    EXPECT_EQ(color, CRgbColor(255, 128, 0));
    // The delimiter is not stored in the file, so the reader has to pass the same one as the
    // writer.
    EXPECT_TRUE(ini.GetStringList("Storage", "ValidDisk", list, ','));
    ASSERT_EQ(list.GetSize(), 2);
    EXPECT_STREQ(list[1], "D:\\");
    EXPECT_TRUE(ini.GetTime("Schedule", "ShutTime", time));
    EXPECT_EQ(time, LocalClock::At(2024, 3, 5, 23, 30, 5));
    EXPECT_STREQ(Value(ini, "Schedule", "ShutTime"), "2024,03,05,23,30,05");

    // Every line of the file ends in CR LF, sections follow each other directly.
    std::string file = HostText(kIniPath);
    EXPECT_EQ(file.find("\r\n\r\n"), std::string::npos);
    for (const std::string& line : Lines(file)) EXPECT_EQ(line.back(), '\r') << line;
}

TEST_F(IniFileTest, OnlyTheTextGetterLeavesAMissingSectionUnmade)
{
    CIniFile ini(kIniPath);
    CString text = "default";
    int nValue = 7;
    EXPECT_FALSE(ini.GetString("Ghost", "Key", text));
    EXPECT_FALSE(ini.HasSection("Ghost"));
    // The getter fails and leaves the 7 in place, yet adds an empty section, as GetKeyCount does
    // below. A reader of numbers therefore changes what the next Write puts in the file.
    EXPECT_FALSE(ini.GetInt("Runonce", "Run", nValue));
    EXPECT_EQ(nValue, 7);
    EXPECT_TRUE(ini.HasSection("Runonce"));
    EXPECT_EQ(ini.GetKeyCount("Other"), 0);

    ASSERT_TRUE(ini.Write());
    // The sections made by the lookups are written as bare headers in the order they were made;
    // Ghost is absent because GetString did not make it.
    EXPECT_EQ(HostText(kIniPath), "[Runonce]\r\n[Other]\r\n");
}

TEST_F(IniFileTest, FailuresAreReportedByResultAndText)
{
    CIniFile missing("C:\\Missing.ini");
    EXPECT_FALSE(missing.Read());
    EXPECT_STREQ(missing.GetErrorText(), "File not exist!");

    // A folder of that name exists, so the check for a missing file passes and the failure comes
    // from opening it, with a different text.
    ASSERT_TRUE(CreateDirectory("C:\\Folder.ini", nullptr));
    CIniFile folder("C:\\Folder.ini");
    EXPECT_FALSE(folder.Read());
    EXPECT_STREQ(folder.GetErrorText(), "Unable to open ini File!");

    CIniFile nowhere("C:\\NoFolder\\Test.ini");
    nowhere.SetInt("A", "B", 1);
    EXPECT_FALSE(nowhere.Write());
    EXPECT_STREQ(nowhere.GetErrorText(), "Unable to open ini File!");
}

TEST_F(IniFileTest, AWriteThatRunsOutOfSpaceKeepsTheOldFileAndFails)
{
    // The file gets a drive of its own, so the bytes used on the drive are the bytes of this file
    // and a partial copy left behind would show in the count.
    ASSERT_TRUE(platform::AddDrive('D', {}));
    const char* path = "D:\\TVParam.ini";
    CIniFile ini(path);
    ini.SetString("Interface", "SkinName", "Default");
    ASSERT_TRUE(ini.Write());
    std::string before = HostText(path);

    // The limit is the old size plus 64 bytes. The 50 records take 38 or 39 bytes each with key
    // and line end, about 1950 together, so the new file cannot fit.
    ASSERT_TRUE(platform::SetDriveQuota('D', before.size() + 64));
    for (int i = 0; i < 50; i++) {
        CString key;
        key.Format("Custom%d", i);
        ini.SetString("CustomRecord", key, "0,0,0,0,0,4000000,4,1,Preset");
    }
    EXPECT_FALSE(ini.Write());
    EXPECT_STREQ(ini.GetErrorText(), "Unable to write file!");
    // The text is compared as well as the size, since the old file must not have been overwritten
    // in part.
    EXPECT_EQ(HostText(path), before);
    EXPECT_EQ(platform::DriveUsedBytes('D'), before.size()) << "the partial copy is removed";
}

// One generation of a settings file: every key holds the generation's
// number, so a file mixed from two saves or cut short is seen at once.
constexpr int kGenerationKeys = 200;

// The object is filled without a Read first, so the file gets this generation alone and nothing
// merged from the one on disk.
BOOL SaveGeneration(const char* path, int generation)
{
    CIniFile ini(path);
    for (int i = 0; i < kGenerationKeys; i++) {
        CString key, value;
        key.Format("Key%d", i);
        value.Format("generation %d", generation);
        ini.SetString("Save", key, value);
    }
    return ini.Write();
}

// The generation the file holds whole, read as an outside reader would:
// "[Save]" and one line per key, each ended by CR LF; -1 for anything else.
int WholeGeneration(const std::string& text)
{
    std::istringstream lines(text);
    std::string line;
    if (!std::getline(lines, line) || line != "[Save]\r") return -1;
    std::vector<bool> seen(kGenerationKeys, false);
    int generation = -1, count = 0;
    while (std::getline(lines, line)) {
        int key = -1, value = -1;
        char end = 0;
        // The third conversion catches the CR after the number. "Key12=generation 3\r" gives three
        // fields, while the same line cut before the CR gives two and is refused.
        if (std::sscanf(line.c_str(), "Key%d=generation %d%c", &key, &value, &end) != 3 || end != '\r') return -1;
        // The range is tested before seen is indexed, and a repeated key or a number from another
        // generation ends the check. The keys may come in any order.
        if (key < 0 || key >= kGenerationKeys || seen[key] || (generation >= 0 && value != generation)) return -1;
        seen[key] = true;
        generation = value;
        count++;
    }
    // getline also accepts a last line without its LF, so that cut is caught here. The text cannot
    // be empty at this point, because its first line has matched.
    return count == kGenerationKeys && text.back() == '\n' ? generation : -1;
}

// Saves of two files, over and over in a child process that is killed at
// a random moment, many times: each file is afterwards one whole
// generation, and beside it lies at most its one temporary file, which the
// next save removes.
TEST_F(IniFileTest, SavesKilledAtAnyMomentLeaveWholeFilesAndOneTemporaryFileEach)
{
    ASSERT_TRUE(CreateDirectoryA("C:\\Saves", nullptr));
    const char* const targets[] = {"C:\\Saves\\First.ini", "C:\\Saves\\Second.ini"};
    // Generation 0 is saved before the first child starts, so a child killed before it finishes a
    // save still leaves a whole file to find.
    for (const char* target : targets) ASSERT_TRUE(SaveGeneration(target, 0));
    // The fixed seed repeats the same waiting times in each run, though where in a save the kill
    // lands still depends on scheduling.
    std::mt19937 random(20261217);
    for (int round = 1; round <= 150; round++) {
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // The loop has no end, so the child never returns into GoogleTest and runs until it is
            // killed. Starting at round * 1000 keeps numbers apart from those of nearby rounds, so
            // a mix of old and new lines shows.
            for (int generation = round * 1000;; generation++)
                for (const char* target : targets) SaveGeneration(target, generation);
        }
        // The wait lies between 0 and 29999 microseconds, which lets some children die before
        // their first save and others in the middle of a later one.
        std::this_thread::sleep_for(std::chrono::microseconds(random() % 30000));
        kill(child, SIGKILL);
        // The wait collects the dead child and makes sure that it has stopped touching the files
        // before the next one starts on them.
        ASSERT_EQ(child, waitpid(child, nullptr, 0));
    }

    const std::filesystem::path folder = platform::TranslatePath("C:\\Saves").path;
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) names.push_back(entry.path().filename());
    // The temporary name is the target's with .sav added, the same each time, so repeated kills
    // cannot pile up files.
    for (const std::string& name : names)
        EXPECT_TRUE(name == "First.ini" || name == "Second.ini" || name == "First.ini.sav" || name == "Second.ini.sav")
            << name;
    for (const char* target : targets) EXPECT_GE(WholeGeneration(HostText(target)), 0) << target;

    for (const char* target : targets) ASSERT_TRUE(SaveGeneration(target, 1));
    // Two entries mean that the temporary files left by killed children are gone after one more
    // save of each target.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), std::filesystem::directory_iterator()), 2);
    for (const char* target : targets) EXPECT_EQ(WholeGeneration(HostText(target)), 1) << target;
}

// Reads `text` as the value of one key through a section getter.
template <class T>
BOOL ReadAs(BOOL (CIniSection::*getter)(LPCTSTR, T&) const, const char* text, T& value)
{
    CIniSection section("S");
    section.SetString("K", text);
    // The key has just been set, so a FALSE from the getter means that the form of the text was
    // refused, not that the key was missing.
    return (section.*getter)("K", value);
}

TEST(IniValueFormTest, IntegersFollowTheCLibrary)
{
    // Reading stops at the first character that does not belong to the number, and text without
    // digits gives 0 but still counts as success. Too large a number keeps its low 32 bits:
    // 99999999999 less 23 * 4294967296 is 1215752191.
    struct Case {
        const char* text;
        int value;
    } cases[] = {
        {"42", 42},          {"  -7x", -7},          {"+5", 5},   {"abc", 0},  {"", 0},
        {"4294967295", -1},  {"99999999999", 1215752191}, {"\t12 3", 12}, {"- 1", 0},
    };
    for (const Case& c : cases) {
        // The 99 differs from the expected results, so a getter that returns TRUE without storing
        // anything would be noticed.
        int value = 99;
        EXPECT_TRUE(ReadAs(&CIniSection::GetInt, c.text, value)) << c.text;
        EXPECT_EQ(value, c.value) << c.text;
    }
}

TEST(IniValueFormTest, DecimalNumbersAreReadAsPlainDecimals)
{
    // Narrower than strtod, which would read "0x10" as 16 and "inf" as infinity; here both give 0.
    // An exponent without digits is ignored, so "1e" is 1.
    struct Case {
        const char* text;
        double value;
    } cases[] = {{" 2.5e1x", 25.0}, {"-.5", -0.5}, {"7.", 7.0}, {"0x10", 0.0}, {"inf", 0.0}, {".", 0.0}, {"1e", 1.0}};
    for (const Case& c : cases) {
        double value = 99;
        EXPECT_TRUE(ReadAs(&CIniSection::GetDouble, c.text, value)) << c.text;
        EXPECT_EQ(value, c.value) << c.text;
    }
}

TEST(IniValueFormTest, PairsNeedACommaAndThreeCharacters)
{
    // The length test is on the whole text: "1," has two characters and is refused, while "10,"
    // passes with 0 for the empty second field. A third field is ignored.
    struct Case {
        const char* text;
        BOOL ok;
        CPoint value;
    } cases[] = {{"12", FALSE, {}}, {"1,", FALSE, {}}, {"1,2", TRUE, {1, 2}}, {"10,", TRUE, {10, 0}},
                 {"3,4,5", TRUE, {3, 4}}, {" x,-2", TRUE, {0, -2}}};
    for (const Case& c : cases) {
        POINT value{-9, -9};
        EXPECT_EQ(ReadAs(&CIniSection::GetPoint, c.text, value), c.ok) << c.text;
        EXPECT_EQ(CPoint(value), c.ok ? c.value : CPoint(-9, -9)) << c.text;
    }
}

TEST(IniValueFormTest, RectanglesReadFourFieldsEachAtLeastOneCharacterWide)
{
    // The search for a comma starts one character into each field, so a comma in first place
    // belongs to the field. In ",5,6,7,8" the first field is ",5", which reads as 0, and 6, 7, 8
    // follow. Three fields pass in "10,20,30", with 0 for the last, but not in the shorter
    // "1,2,3".
    struct Case {
        const char* text;
        BOOL ok;
        CRect value;
    } cases[] = {{"1,2,3", FALSE, {}},
                 {"10,20,30", TRUE, {10, 20, 30, 0}},
                 {"1,2,3,4", TRUE, {1, 2, 3, 4}},
                 {",5,6,7,8", TRUE, {0, 6, 7, 8}},
                 {"1,,,2,3,4", TRUE, {1, 0, 2, 3}}};
    for (const Case& c : cases) {
        RECT value{-9, -9, -9, -9};
        EXPECT_EQ(ReadAs(&CIniSection::GetRect, c.text, value), c.ok) << c.text;
        EXPECT_EQ(CRect(value), c.ok ? c.value : CRect(-9, -9, -9, -9)) << c.text;
    }
}

TEST(IniValueFormTest, ColoursNeedTwoCommasAndKeepTheLowByte)
{
    // Each channel is cut to one byte without a range check: 300 - 256 leaves 44, -1 becomes 255
    // and 256 becomes 0. "10,20" is long enough but has one comma, so it is refused.
    struct Case {
        const char* text;
        BOOL ok;
        CRgbColor value;
    } cases[] = {{"1,2", FALSE, {}}, {"10,20", FALSE, {}}, {"300,0,0", TRUE, {44, 0, 0}},
                 {"1,2,3", TRUE, {1, 2, 3}}, {"-1,256,7,9", TRUE, {255, 0, 7}}};
    for (const Case& c : cases) {
        CRgbColor value(9, 9, 9);
        EXPECT_EQ(ReadAs(&CIniSection::GetColor, c.text, value), c.ok) << c.text;
        EXPECT_EQ(value, c.ok ? c.value : CRgbColor(9, 9, 9)) << c.text;
    }
}

TEST(IniValueFormTest, ListsSplitAtEveryDelimiterAndAppend)
{
    CIniSection section("Storage");
    CStringArray list;
    list.Add("kept");
    section.SetString("Empty", "");
    // An empty value is refused and adds no item, so the list still holds just "kept" before the
    // next call.
    EXPECT_FALSE(section.GetStringList("Empty", list, ','));
    section.SetString("Disks", "a,b,");
    EXPECT_TRUE(section.GetStringList("Disks", list, ','));
    section.SetString("Leading", ";x");
    EXPECT_TRUE(section.GetStringList("Leading", list, ';'));
    std::vector<std::string> read;
    for (int i = 0; i < list.GetSize(); i++) read.emplace_back(list[i]);
    // A delimiter at either end makes an empty item: "a,b," adds a, b and "", and ";x" adds "" and
    // x. The getter never cleared the list, so a caller that wants a fresh one has to empty it
    // first.
    EXPECT_THAT(read, ElementsAre("kept", "a", "b", "", "", "x"));

    CStringArray none;
    // Storing an empty list keeps the key with an empty text, so GetString finds it and replaces
    // the stale value.
    section.SetStringList("Disks", none, ',');
    CString text = "stale";
    EXPECT_TRUE(section.GetString("Disks", text));
    EXPECT_TRUE(text.IsEmpty());
}

TEST(IniValueFormTest, TimesWithImpossibleFieldsAreRefused)
{
    LocalClock clock(2024, 3, 4, 12, 0, 0);
    // Fields out of range are refused instead of being carried over, as mktime would turn 29
    // February 2023 into 1 March. Four fields are enough, with minutes and seconds then 0. The
    // last year accepted is 2037.
    struct Case {
        const char* text;
        BOOL ok;
        CTime value;
    } cases[] = {
        {"1999,01,02,03", TRUE, LocalClock::At(1999, 1, 2, 3, 0, 0)},
        {"1999,1,2", FALSE, {}},
        {"2024,02,29,23,59,59", TRUE, LocalClock::At(2024, 2, 29, 23, 59, 59)},
        {"2023,02,29,12,00,00", FALSE, {}},
        {"2024,04,31,12,00,00", FALSE, {}},
        {"2024,13,01,12,00,00", FALSE, {}},
        {"2024,00,10,12,00,00", FALSE, {}},
        {"2024,01,00,12,00,00", FALSE, {}},
        {"2024,01,01,24,00,00", FALSE, {}},
        {"2024,01,01,23,60,00", FALSE, {}},
        {"2024,01,01,23,59,60", FALSE, {}},
        {"2024,01,01,-1,00,00", FALSE, {}},
        {"1969,12,31,23,00,00", FALSE, {}},
        {"2038,01,01,00,00,00", FALSE, {}},
        {"1970,01,01,00,00,00", FALSE, {}},  // before 1970 in UTC, east of Greenwich
        {"2037,12,31,23,59,59", TRUE, LocalClock::At(2037, 12, 31, 23, 59, 59)},
    };
    for (const Case& c : cases) {
        // An arbitrary time, neither zero nor one of the expected results, shows that a refused
        // text leaves the argument as it was.
        CTime value(12345);
        EXPECT_EQ(ReadAs(&CIniSection::GetTime, c.text, value), c.ok) << c.text;
        EXPECT_EQ(value, c.ok ? c.value : CTime(12345)) << c.text;
    }
}

TEST(RgbColorTest, ConvertsToAndFromColorRef)
{
    // A COLORREF keeps red in its lowest byte, so 0x00336699 splits into red 0x99, green 0x66 and
    // blue 0x33.
    CRgbColor color(COLORREF{0x00336699});
    EXPECT_EQ(color, CRgbColor(0x99, 0x66, 0x33));
    EXPECT_EQ(color.ToColorRef(), 0x00336699u);
    // The top byte is no channel and is lost on the way: 0xFF010203 comes back as 0x00010203.
    color.SetColorRef(0xFF010203);
    EXPECT_EQ(color.ToColorRef(), 0x00010203u);
}

}  // namespace
