#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cctype>
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "CaseNames.h"
#include "LocalClock.h"
#include "RecList.h"
#include "TestMachine.h"
#include "platform/drives.h"
#include "platform/paths.h"

using testing_support::LocalClock;
using testing::ElementsAre;
using testing::ElementsAreArray;

namespace {

constexpr const char* kRecPath = "C:\\Rec";

std::vector<uint8_t> ReadBytes(const char* windowsPath)
{
    std::ifstream in(platform::TranslatePath(windowsPath).path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteBytes(const char* windowsPath, const std::vector<uint8_t>& bytes)
{
    std::ofstream out(platform::TranslatePath(windowsPath).path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// The little-endian bytes of 32-bit words, as the file holds them.
std::vector<uint8_t> Words(std::initializer_list<uint32_t> words)
{
    std::vector<uint8_t> bytes;
    for (uint32_t word : words)
        for (int shift = 0; shift < 32; shift += 8) bytes.push_back(static_cast<uint8_t>(word >> shift));
    return bytes;
}

std::vector<uint8_t> Join(std::initializer_list<std::vector<uint8_t>> parts)
{
    std::vector<uint8_t> joined;
    for (const auto& part : parts) joined.insert(joined.end(), part.begin(), part.end());
    return joined;
}

CTimesObj* Weekly(std::initializer_list<int> days, int nHour, int nMinute, int nFrequency = 175250)
{
    auto* pEntry = new CTimesObj;
    pEntry->m_weekTime.SetDays(0);
    for (int nDay : days) pEntry->m_weekTime.m_days.set(static_cast<size_t>(nDay));
    pEntry->m_weekTime.m_nHour = nHour;
    pEntry->m_weekTime.m_nMinute = nMinute;
    pEntry->m_weekTime.m_nSecond = 0;
    pEntry->m_nFrequency = nFrequency;
    return pEntry;
}

COnceObj* Once(const CTime& start, int nFrequency = 48250)
{
    auto* pEntry = new COnceObj;
    pEntry->m_tStart = start;
    pEntry->m_nFrequency = nFrequency;
    return pEntry;
}

// Which entries a list holds, in order: 'W' for weekly, 'O' for one-time,
// with the frequency that tells them apart.
std::vector<std::pair<char, int>> Kinds(const CRecList& list)
{
    std::vector<std::pair<char, int>> kinds;
    for (int i = 0; i < list.GetCount(); i++)
        kinds.emplace_back(list.GetAt(i)->IsOnce() ? 'O' : 'W', list.GetAt(i)->m_nFrequency);
    return kinds;
}

// 2024-03-04 is a Monday; weekday numbers count Sunday as 1.
constexpr int kSunday = 1, kMonday = 2, kWednesday = 4;

class RecFileTest : public testing_support::MachineTest {};

TEST_F(RecFileTest, AnEmptyScheduleIsTwoZeroCounts)
{
    CRecList list;
    ASSERT_TRUE(list.Save(kRecPath));
    EXPECT_EQ(ReadBytes(kRecPath), std::vector<uint8_t>(8, 0));
}

TEST_F(RecFileTest, RecordsAreFixedWidthWordsWeeklyFirst)
{
    LocalClock clock(2024, 3, 4, 12, 0, 0);
    CTime start = LocalClock::At(2024, 3, 5, 21, 15, 0);
    CRecList list;
    COnceObj* pOnce = Once(start, 48250);
    pOnce->m_tsLength = CTimeSpan(1800);
    pOnce->m_nSource = 3;
    pOnce->m_bPowerOff = TRUE;
    list.Add(pOnce);
    CTimesObj* pWeekly = Weekly({kMonday, kWednesday}, 20, 30);
    pWeekly->m_tsLength = CTimeSpan(3600);
    list.Add(pWeekly);

    ASSERT_TRUE(list.Save(kRecPath));

    std::vector<uint8_t> expected = Join({
        Words({1}),
        Words({0, 0, 175250, 0, 3600, 0x14, 20, 30, 0}),
        Words({1}),
        Words({1, 3, 48250, 0, 1800, static_cast<uint32_t>(start.GetTime())}),
    });
    ASSERT_EQ(expected.size(), 68u);
    EXPECT_EQ(ReadBytes(kRecPath), expected);
}

TEST_F(RecFileTest, ASavedScheduleLoadsBackEntryForEntry)
{
    LocalClock clock(2024, 3, 4, 12, 0, 0);
    CRecList saved;
    saved.Add(Once(LocalClock::At(2024, 3, 9, 8, 0, 0), 1));
    saved.Add(Weekly({kSunday}, 6, 45, 2));
    saved.Add(Once(LocalClock::At(2024, 3, 8, 8, 0, 0), 3));
    saved.Add(Weekly({kMonday, kWednesday}, 23, 59, 4));
    ASSERT_TRUE(saved.Save(kRecPath));

    CRecList loaded;
    ASSERT_TRUE(loaded.Load(kRecPath));
    ASSERT_EQ(Kinds(loaded), Kinds(saved));
    EXPECT_EQ(loaded.GetRepeatingCount(), 2);
    for (int i = 0; i < saved.GetCount(); i++) {
        EXPECT_EQ(loaded.GetAt(i)->GetStartTime(), saved.GetAt(i)->GetStartTime()) << i;
        EXPECT_EQ(loaded.GetAt(i)->GetDayMask(), saved.GetAt(i)->GetDayMask()) << i;
        EXPECT_EQ(loaded.GetAt(i)->m_tsLength, saved.GetAt(i)->m_tsLength) << i;
    }
}

TEST_F(RecFileTest, AMissingFileIsNotRead)
{
    CRecList list;
    EXPECT_FALSE(list.Load("C:\\NoSuchFolder\\Rec"));
    EXPECT_EQ(list.GetCount(), 0);
}

// A weekly record: the common 20 bytes, then days, hour, minute, second.
std::vector<uint8_t> WeeklyRecord(uint32_t frequency) { return Words({0, 0, frequency, 0, 3000, 0xFE, 20, 0, 0}); }
// A one-time record: the common 20 bytes, then the start.
std::vector<uint8_t> OnceRecord(uint32_t frequency, uint32_t start) { return Words({0, 0, frequency, 0, 3000, start}); }

struct DamagedFile {
    const char* what;
    std::vector<uint8_t> bytes;
    std::vector<std::pair<char, int>> kept;
    int nRepeating;
};

void PrintTo(const DamagedFile& damaged, std::ostream* out) { *out << damaged.what; }

class DamagedRecFileTest : public RecFileTest, public testing::WithParamInterface<DamagedFile> {};

TEST_P(DamagedRecFileTest, KeepsTheWholeEntriesBeforeTheDamage)
{
    const DamagedFile& damaged = GetParam();
    WriteBytes(kRecPath, damaged.bytes);

    CRecList list;
    ASSERT_TRUE(list.Load(kRecPath));
    EXPECT_EQ(Kinds(list), damaged.kept);
    EXPECT_EQ(list.GetRepeatingCount(), damaged.nRepeating);

    // What was kept saves as a sound file again.
    ASSERT_TRUE(list.Save(kRecPath));
    CRecList reloaded;
    ASSERT_TRUE(reloaded.Load(kRecPath));
    EXPECT_EQ(Kinds(reloaded), damaged.kept);
    size_t nOnce = damaged.kept.size() - static_cast<size_t>(damaged.nRepeating);
    EXPECT_EQ(ReadBytes(kRecPath).size(), 8u + 36u * static_cast<size_t>(damaged.nRepeating) + 24u * nOnce);
}

std::vector<uint8_t> Cut(std::vector<uint8_t> bytes, size_t nDrop)
{
    bytes.erase(bytes.end() - static_cast<std::ptrdiff_t>(nDrop), bytes.end());
    return bytes;
}

INSTANTIATE_TEST_SUITE_P(
    Files, DamagedRecFileTest,
    testing::Values(
        DamagedFile{"cut inside the second weekly record",
                    Cut(Join({Words({2}), WeeklyRecord(1), WeeklyRecord(2)}), 10), {{'W', 1}}, 1},
        DamagedFile{"cut inside a one-time record",
                    Cut(Join({Words({1}), WeeklyRecord(1), Words({2}), OnceRecord(2, 1709500000),
                              OnceRecord(3, 1709600000)}),
                        1),
                    {{'W', 1}, {'O', 2}}, 1},
        DamagedFile{"more weekly entries announced than present",
                    Join({Words({0x7FFFFFFF}), WeeklyRecord(1)}), {{'W', 1}}, 1},
        DamagedFile{"a negative weekly count",
                    Join({Words({0xFFFFFFFF}), WeeklyRecord(1), Words({1}), OnceRecord(2, 1709500000)}), {}, 0},
        DamagedFile{"a negative one-time count", Join({Words({1}), WeeklyRecord(1), Words({0x80000000})}),
                    {{'W', 1}}, 1},
        DamagedFile{"an empty file", {}, {}, 0}),
    [](const testing::TestParamInfo<DamagedFile>& info) { return testing_support::CaseName(info.param.what); });

TEST_F(RecFileTest, ASaveThatRunsOutOfSpaceLeavesTheOldFileWhole)
{
    ASSERT_TRUE(platform::AddDrive('D', {}));
    const char* path = "D:\\Rec";
    CRecList list;
    list.Add(Weekly({kMonday}, 20, 0));
    ASSERT_TRUE(list.Save(path));
    std::vector<uint8_t> before = ReadBytes(path);

    // Room for the old file and a little more, not for a second, longer copy.
    ASSERT_TRUE(platform::SetDriveQuota('D', before.size() + 40));
    for (int i = 0; i < 4; i++) list.Add(Weekly({kSunday}, 6, i));
    EXPECT_FALSE(list.Save(path));

    EXPECT_EQ(ReadBytes(path), before);
    // No temporary file is left behind to eat the space.
    EXPECT_EQ(platform::DriveUsedBytes('D'), before.size());
}

TEST(RecListTest, WeeklyEntriesStayInFrontWhateverTheOrderOfChanges)
{
    LocalClock clock(2024, 3, 4, 12, 0, 0);
    CRecList list;
    list.Add(Once(LocalClock::At(2024, 3, 5, 8, 0, 0), 1));
    list.Add(Once(LocalClock::At(2024, 3, 6, 8, 0, 0), 2));
    list.Add(Weekly({kMonday}, 20, 0, 3));
    EXPECT_THAT(Kinds(list), ElementsAre(std::pair{'W', 3}, std::pair{'O', 2}, std::pair{'O', 1}));

    list.Replace(0, Once(LocalClock::At(2024, 3, 7, 8, 0, 0), 4));
    EXPECT_EQ(list.GetRepeatingCount(), 0);
    list.Replace(2, Weekly({kSunday}, 7, 0, 5));
    EXPECT_THAT(Kinds(list), ElementsAre(std::pair{'W', 5}, std::pair{'O', 2}, std::pair{'O', 4}));
    EXPECT_EQ(list.GetRepeatingCount(), 1);

    list.RemoveAt(0);
    EXPECT_EQ(list.GetRepeatingCount(), 0);
    list.RemoveAt(7);
    std::unique_ptr<CTimesObj> refused(Weekly({kSunday}, 7, 0, 6));
    list.Replace(-1, refused.get());  // a bad index leaves the entry with the caller
    EXPECT_EQ(list.GetCount(), 2);
    EXPECT_EQ(list.GetAt(2), nullptr);
}

TEST(RecListTest, AWeeklyEntryStartsTodayWhenTodayIsOneOfItsDaysElseAMonthOn)
{
    LocalClock clock(2024, 3, 4, 20, 10, 0);  // Monday
    CWeekTime monday(LocalClock::At(2024, 3, 4, 8, 0, 0));
    EXPECT_EQ(monday.Next(), LocalClock::At(2024, 3, 4, 8, 0, 0)) << "a time already past still means today";

    CWeekTime sunday(LocalClock::At(2024, 3, 3, 9, 30, 0));
    EXPECT_EQ(sunday.Next(), LocalClock::At(2024, 4, 4, 9, 30, 0));
}

TEST(RecListTest, TheMonthAfterDecemberIsJanuaryOfTheNextYear)
{
    LocalClock clock(2024, 12, 10, 12, 0, 0);  // Tuesday
    CWeekTime monday(LocalClock::At(2024, 12, 9, 7, 0, 0));
    EXPECT_EQ(monday.Next(), LocalClock::At(2025, 1, 10, 7, 0, 0));
}

TEST(RecListTest, OnlyWeekdaysOneToSevenExist)
{
    LocalClock clock(2024, 3, 4, 12, 0, 0);
    CWeekTime everyDay;
    EXPECT_EQ(everyDay.GetDays(), 0xFF);
    EXPECT_FALSE(everyDay.HasDay(0));
    EXPECT_FALSE(everyDay.HasDay(8));
    EXPECT_TRUE(everyDay.HasDay(1));
    EXPECT_TRUE(everyDay.HasDay(7));
}

TEST(RecListTest, DueEntriesAreThoseOfTheDateAndHourAsOneTimeCopies)
{
    LocalClock clock(2024, 3, 4, 20, 10, 0);  // Monday, 12:10 UTC
    CRecList list;
    list.Add(Weekly({kMonday}, 20, 30, 1));
    list.Add(Weekly({kMonday}, 21, 0, 2));
    list.Add(Weekly({kSunday, kWednesday}, 20, 40, 3));
    list.Add(Once(LocalClock::At(2024, 3, 4, 20, 5, 0), 4));
    list.Add(Once(LocalClock::At(2024, 3, 5, 20, 5, 0), 5));
    list.Add(Once(LocalClock::At(2024, 3, 4, 12, 10, 0), 6));  // the UTC hour, not the local one

    COnceList due;
    EXPECT_TRUE(list.CollectDue(due, CTime::GetCurrentTime()));

    std::vector<std::pair<int, CTime>> found;
    for (int i = 0; i < due.GetCount(); i++) found.emplace_back(due.GetAt(i)->m_nFrequency, due.GetAt(i)->m_tStart);
    EXPECT_THAT(found, testing::UnorderedElementsAre(std::pair{1, LocalClock::At(2024, 3, 4, 20, 30, 0)},
                                                     std::pair{4, LocalClock::At(2024, 3, 4, 20, 5, 0)}));

    due.SortByStart();
    EXPECT_EQ(due.GetAt(0)->m_nFrequency, 4);
    EXPECT_EQ(due.GetAt(1)->m_nFrequency, 1);
}

TEST(RecListTest, AnEmptyScheduleHasNothingDue)
{
    CRecList list;
    COnceList due;
    EXPECT_FALSE(list.CollectDue(due, CTime::GetCurrentTime()));
    EXPECT_FALSE(list.ToOnceList(due));
    EXPECT_EQ(due.GetCount(), 0);
}

TEST(RecListTest, EntriesAreFoundByTheirTimeOfDay)
{
    LocalClock clock(2024, 3, 4, 12, 0, 0);
    CRecList list;
    list.Add(Once(LocalClock::At(2024, 3, 9, 18, 30, 0), 1));
    list.Add(Weekly({kMonday}, 20, 30, 2));

    std::unique_ptr<COnceObj> onceKey(Once(LocalClock::At(2024, 4, 1, 20, 30, 0)));
    std::unique_ptr<CTimesObj> weeklyKey(Weekly({kSunday}, 18, 30));
    EXPECT_EQ(list.FindByTimeOfDay(*onceKey, TRUE), 0);
    EXPECT_EQ(list.FindByTimeOfDay(*weeklyKey, FALSE), 1);
    EXPECT_EQ(list.FindByTimeOfDay(*weeklyKey, TRUE), -1);
    std::unique_ptr<COnceObj> missing(Once(LocalClock::At(2024, 3, 9, 18, 31, 0)));
    EXPECT_EQ(list.FindByTimeOfDay(*missing, FALSE), -1);
}

}  // namespace
