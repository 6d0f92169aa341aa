// Which new schedule entries the schedule page takes: the refusals and their
// messages, for one-time and weekly entries against the entries already
// there.

#include <gtest/gtest.h>

#include <string>

#include "RecList.h"
#include "ScheduleConflicts.h"
#include "SettingsIds.h"

namespace schedule_conflicts_test {

// Friday 1 March 2024, noon; Monday is the 4th.
const CTime kNow(2024, 3, 1, 12, 0, 0);
// Day masks hold bit n for weekday n counted from Sunday as 1, so Monday is bit 2, value 4, and
// Monday with Wednesday is 4 | 16 = 20.
constexpr BYTE kMonday = 1 << 2;
constexpr BYTE kTuesday = 1 << 3;
constexpr BYTE kWednesday = 1 << 4;

// Builds a one-time entry on the given day of March 2024. The caller gets a bare pointer from new
// and must either hand it to a schedule or delete it.
CRecObj* Once(int day, int hour, int minute, int minutes)
{
    auto* entry = new COnceObj;
    entry->m_tStart = CTime(2024, 3, day, hour, minute, 0);
    entry->m_tsLength = CTimeSpan(0, 0, minutes, 0);
    return entry;
}

CRecObj* Weekly(BYTE days, int hour, int minute, int minutes)
{
    auto* entry = new CTimesObj;
    // Monday the 4th only supplies the time of day. SetDays has to come second, because it
    // replaces the day AddDay brought with the mask; a Monday left in would make the cases for
    // other weekdays collide.
    entry->m_weekTime.AddDay(CTime(2024, 3, 4, hour, minute, 0));
    entry->m_weekTime.SetDays(days);
    entry->m_tsLength = CTimeSpan(0, 0, minutes, 0);
    return entry;
}

struct ConflictCase {
    const char* name;
    // A function rather than an entry, since the table of cases is built before the tests run and
    // each run needs entries of its own on the heap.
    CRecObj* (*existing)();  // nullptr: an empty schedule
    CRecObj* (*added)();
    UINT refusal;  // 0: taken
};

void PrintTo(const ConflictCase& c, std::ostream* os) { *os << c.name; }

class ScheduleConflictTest : public testing::TestWithParam<ConflictCase> {};

TEST_P(ScheduleConflictTest, NewEntryIsTakenOrRefusedWithTheReason)
{
    CRecList schedule;
    // The existing entry goes into the list and the test keeps no pointer to it. The added one is
    // only compared, never put in, so the test deletes it below.
    if (GetParam().existing) schedule.Add(GetParam().existing());
    CRecObj* added = GetParam().added();
    // -1 says that no entry is being edited, so the whole schedule is compared. EXPECT rather than
    // ASSERT lets a failed case still reach the delete.
    EXPECT_EQ(FindScheduleConflict(schedule, *added, -1, kNow), GetParam().refusal);
    delete added;
}

// Touching counts as overlapping: 20:00 plus 60 minutes ends at 21:00, so a start at 21:00 is
// refused and 21:01 is taken. The weekly entry of 23:30 plus 120 minutes ends at 01:30 on Tuesday,
// which must not wrap round onto Monday 00:10.
INSTANTIATE_TEST_SUITE_P(
    Entries, ScheduleConflictTest,
    testing::Values(
        ConflictCase{"OnceInThePast", nullptr, [] { return Once(1, 11, 59, 10); }, IDS_STARTS_IN_THE_PAST},
        ConflictCase{"OnceNowIsTaken", nullptr, [] { return Once(1, 12, 0, 10); }, 0},
        ConflictCase{"OnceInsideAnotherOnce", [] { return Once(4, 20, 0, 60); }, [] { return Once(4, 20, 30, 10); },
                     IDS_OVERLAPS_ONCE},
        ConflictCase{"OnceExactlyAtAnothersEnd", [] { return Once(4, 20, 0, 60); }, [] { return Once(4, 21, 0, 10); },
                     IDS_OVERLAPS_ONCE},
        ConflictCase{"OnceAMinuteAfterAnothersEnd", [] { return Once(4, 20, 0, 60); },
                     [] { return Once(4, 21, 1, 10); }, 0},
        ConflictCase{"OnceMondayAgainstWeeklyMondayItRunsInto", [] { return Weekly(kMonday, 21, 30, 45); },
                     [] { return Once(4, 22, 0, 30); }, IDS_OVERLAPS_WEEKLY},
        ConflictCase{"OnceMondayAgainstWeeklyTuesday", [] { return Weekly(kTuesday, 21, 30, 45); },
                     [] { return Once(4, 22, 0, 30); }, 0},
        ConflictCase{"LongOnceThatRunsIntoAShortWeekly", [] { return Weekly(kMonday, 22, 0, 10); },
                     [] { return Once(4, 21, 0, 120); }, IDS_OVERLAPS_WEEKLY},
        ConflictCase{"WeeklyOnACommonDay", [] { return Weekly(kWednesday, 20, 30, 30); },
                     [] { return Weekly(kMonday | kWednesday, 20, 0, 60); }, IDS_WEEKLY_OVERLAPS_WEEKLY},
        ConflictCase{"WeeklyOnOtherDays", [] { return Weekly(kTuesday, 20, 30, 30); },
                     [] { return Weekly(kMonday | kWednesday, 20, 0, 60); }, 0},
        ConflictCase{"WeeklyTimesCompareOnOneDayOnly", [] { return Weekly(kMonday, 23, 30, 120); },
                     [] { return Weekly(kMonday, 0, 10, 30); }, 0},
        ConflictCase{"WeeklyIsNotComparedWithOnce", [] { return Once(4, 20, 0, 60); },
                     [] { return Weekly(kMonday, 20, 0, 60); }, 0}),
    [](const testing::TestParamInfo<ConflictCase>& info) { return std::string(info.param.name); });

TEST(ScheduleConflictEdit, TheEntryUnderEditIsNotComparedWithItself)
{
    CRecList schedule;
    schedule.Add(Weekly(kMonday, 21, 0, 60));
    schedule.Add(Once(4, 18, 0, 60));
    // An equal copy of the entry at index 1. The weekly entry at index 0 begins at 21:00, after
    // this one ends at 19:00, so the two results differ only by whether index 1 is skipped.
    CRecObj* same = Once(4, 18, 0, 60);
    EXPECT_EQ(FindScheduleConflict(schedule, *same, 1, kNow), 0u);
    EXPECT_EQ(FindScheduleConflict(schedule, *same, -1, kNow), static_cast<UINT>(IDS_OVERLAPS_ONCE));
    delete same;
}

}  // namespace schedule_conflicts_test
