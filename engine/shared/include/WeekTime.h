// The weekdays and the time of day of a weekly recording.
#pragma once

#include <afx.h>

#include <bitset>

class CWeekTime {
public:
    // Every day, at the current time of day.
    CWeekTime();
    // Only the weekday of `time`, at its time of day.
    explicit CWeekTime(const CTime& time);
    virtual ~CWeekTime() = default;

    // Adds the weekday of `time` and takes its time of day.
    void AddDay(const CTime& time);
    // Weekdays are 1 (Sunday) to 7 (Saturday), as CTime::GetDayOfWeek counts.
    BOOL HasDay(int nDay) const;
    void SetDays(WORD wDays) { m_days = wDays & 0xFF; }
    BYTE GetDays() const { return static_cast<BYTE>(m_days.to_ulong()); }

    // Today at the entry's time of day when today is one of its days (even
    // when that moment has passed); otherwise the same day of the month in
    // the following month, which callers use only as "not today".
    CTime Next() const;

    // Bit n is weekday n; bit 0 has no meaning.
    std::bitset<8> m_days;
    int m_nHour;
    int m_nMinute;
    int m_nSecond;

private:
    void TakeTimeOfDay(const CTime& time);
};
