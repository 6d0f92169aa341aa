/*
 * Decides whether a recording entry can join the schedule and returns the string id of the first
 * obstacle, or 0. FindScheduleConflict rejects a one-off start in the past, then compares the
 * entry with the others in list order.
 */
#include "ScheduleConflicts.h"

#include "RecList.h"
#include "SettingsIds.h"

namespace {

// The time of day of `time` on today's date, so that times of day of
// different days compare.
CTime TodayAt(const CTime& now, const CTime& time)
{
    return CTime(now.GetYear(), now.GetMonth(), now.GetDay(), time.GetHour(), time.GetMinute(), time.GetSecond());
}

bool Within(const CTime& moment, const CTime& start, const CTimeSpan& length)
{
    // Both ends count: a recording from 20:00 to 21:00 conflicts with one starting at 21:00
    // exactly.
    return start <= moment && moment <= start + length;
}

bool Overlap(const CTime& startA, const CTimeSpan& lengthA, const CTime& startB, const CTimeSpan& lengthB)
{
    return Within(startA, startB, lengthB) || Within(startB, startA, lengthA);
}

bool SharesDay(BYTE daysA, BYTE daysB) { return (daysA & daysB) != 0; }

// Sunday is day 1 and so bit 1; Wednesday, day 4, gives 0x10.
BYTE DayOf(const CTime& time) { return static_cast<BYTE>(1u << time.GetDayOfWeek()); }

UINT ConflictWith(const CRecObj& entry, const CRecObj& other, const CTime& now)
{
    const CTime start = entry.GetStartTime();
    const CTime otherStart = other.GetStartTime();
    if (entry.IsOnce() && other.IsOnce())
        return Overlap(start, entry.m_tsLength, otherStart, other.m_tsLength) ? IDS_OVERLAPS_ONCE : 0;
    // Here the entry is weekly. One-off recordings do not block it, so swapping the arguments can
    // change the result.
    if (other.IsOnce()) return 0;
    const BYTE days = entry.IsOnce() ? DayOf(start) : entry.GetDayMask();
    if (!SharesDay(days, other.GetDayMask())) return 0;
    if (!Overlap(TodayAt(now, start), entry.m_tsLength, TodayAt(now, otherStart), other.m_tsLength)) return 0;
    return entry.IsOnce() ? IDS_OVERLAPS_WEEKLY : IDS_WEEKLY_OVERLAPS_WEEKLY;
}

}  // namespace

UINT FindScheduleConflict(const CRecList& schedule, const CRecObj& entry, int nIgnoredIndex, const CTime& now)
{
    if (entry.IsOnce() && entry.GetStartTime() < now) return IDS_STARTS_IN_THE_PAST;
    for (int index = 0; index < schedule.GetCount(); ++index) {
        if (index == nIgnoredIndex) continue;
        if (const UINT conflict = ConflictWith(entry, *schedule.GetAt(index), now)) return conflict;
    }
    return 0;
}
