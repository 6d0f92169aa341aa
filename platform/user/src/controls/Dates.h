// The calendar arithmetic the date controls share: the Gregorian calendar
// the system uses for every date from 1601, and a day number for moving by
// days and weeks across months and years.
#pragma once

#include "windef.h"

namespace platform::user_impl {

inline bool IsLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

inline int DaysInMonth(int year, int month)
{
    constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

// 0 for Sunday, as SYSTEMTIME counts.
inline WORD DayOfWeek(int year, int month, int day)
{
    constexpr int kOffsets[12] = {0, 3, 2, 5, 0, 3, 5, 1, 4, 6, 2, 4};
    if (month < 3) --year;
    return static_cast<WORD>((year + year / 4 - year / 100 + year / 400 + kOffsets[month - 1] + day) % 7);
}

// Days since 1 March of year 0; each year counted from March puts the leap
// day at its end.
inline long DayNumber(int year, int month, int day)
{
    if (month < 3) --year;
    const int shifted = (month + 9) % 12;  // March is 0
    return 365L * year + year / 4 - year / 100 + year / 400 + (153 * shifted + 2) / 5 + day - 1;
}

// The date of a day number, its day of the week filled in; the time fields zero.
inline SYSTEMTIME DateOf(long number)
{
    long year = (10000 * number + 14780) / 3652425;
    long dayOfYear = number - (365 * year + year / 4 - year / 100 + year / 400);
    if (dayOfYear < 0) {
        --year;
        dayOfYear = number - (365 * year + year / 4 - year / 100 + year / 400);
    }
    const long shifted = (100 * dayOfYear + 52) / 3060;
    SYSTEMTIME date{};
    date.wMonth = static_cast<WORD>((shifted + 2) % 12 + 1);
    date.wYear = static_cast<WORD>(year + (shifted + 2) / 12);
    date.wDay = static_cast<WORD>(dayOfYear - (shifted * 306 + 5) / 10 + 1);
    date.wDayOfWeek = DayOfWeek(date.wYear, date.wMonth, date.wDay);
    return date;
}

inline long DayNumber(const SYSTEMTIME& date) { return DayNumber(date.wYear, date.wMonth, date.wDay); }

}  // namespace platform::user_impl
