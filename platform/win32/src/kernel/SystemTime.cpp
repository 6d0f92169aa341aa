// Calendar conversions for SYSTEMTIME and FILETIME (proleptic Gregorian, as
// Windows counts), and the clock readings built on them.
#include <ctime>

#include "ClockWait.h"
#include "errhandlingapi.h"
#include "platform/clock.h"
#include "sysinfoapi.h"
#include "winerror.h"

namespace {

constexpr int64_t kMsPerDay = 86'400'000;
constexpr int64_t kTicksPerMs = 10'000;  // FILETIME ticks are 100 ns
constexpr int64_t kDaysFrom1601To1970 = 134'774;
constexpr int64_t kMsFrom1601To1970 = kDaysFrom1601To1970 * kMsPerDay;
constexpr int kFirstYear = 1601;
constexpr int kLastYear = 30827;

struct CivilDate {
    int64_t year;
    int month;  // 1..12
    int day;    // 1..31
};

int64_t FloorDiv(int64_t value, int64_t divisor)
{
    int64_t quotient = value / divisor;
    return (value % divisor != 0 && (value < 0) != (divisor < 0)) ? quotient - 1 : quotient;
}

// Days since 1970-01-01 of a civil date, counting in 400-year eras of 146097
// days whose years start in March, so that the leap day ends the year.
int64_t DaysFromCivil(CivilDate date)
{
    int64_t year = date.month <= 2 ? date.year - 1 : date.year;
    int64_t era = FloorDiv(year, 400);
    int64_t yearOfEra = year - era * 400;
    int64_t dayOfYear = (153 * (date.month > 2 ? date.month - 3 : date.month + 9) + 2) / 5 + date.day - 1;
    int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + dayOfEra - 719468;
}

CivilDate CivilFromDays(int64_t days)
{
    days += 719468;
    int64_t era = FloorDiv(days, 146097);
    int64_t dayOfEra = days - era * 146097;
    int64_t yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    int64_t monthIndex = (5 * dayOfYear + 2) / 153;  // 0 = March
    int day = static_cast<int>(dayOfYear - (153 * monthIndex + 2) / 5 + 1);
    int month = static_cast<int>(monthIndex < 10 ? monthIndex + 3 : monthIndex - 9);
    return {yearOfEra + era * 400 + (month <= 2 ? 1 : 0), month, day};
}

bool IsLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int DaysInMonth(int year, int month)
{
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

bool IsValid(const SYSTEMTIME& time)
{
    return time.wYear >= kFirstYear && time.wYear <= kLastYear && time.wMonth >= 1 && time.wMonth <= 12 &&
           time.wDay >= 1 && time.wDay <= DaysInMonth(time.wYear, time.wMonth) && time.wHour < 24 &&
           time.wMinute < 60 && time.wSecond < 60 && time.wMilliseconds < 1000;
}

// Milliseconds since 1970 of the fields, read as UTC.
int64_t UnixMsOf(const SYSTEMTIME& time)
{
    int64_t days = DaysFromCivil({time.wYear, time.wMonth, time.wDay});
    return days * kMsPerDay + ((time.wHour * 60 + time.wMinute) * 60 + time.wSecond) * 1000LL + time.wMilliseconds;
}

SYSTEMTIME FieldsOfUnixMs(int64_t unixMs)
{
    int64_t days = FloorDiv(unixMs, kMsPerDay);
    int64_t msOfDay = unixMs - days * kMsPerDay;
    CivilDate date = CivilFromDays(days);
    SYSTEMTIME time{};
    time.wYear = static_cast<WORD>(date.year);
    time.wMonth = static_cast<WORD>(date.month);
    time.wDay = static_cast<WORD>(date.day);
    // 1970-01-01 was a Thursday (Sunday is 0).
    time.wDayOfWeek = static_cast<WORD>(((days + 4) % 7 + 7) % 7);
    time.wHour = static_cast<WORD>(msOfDay / 3'600'000);
    time.wMinute = static_cast<WORD>(msOfDay / 60'000 % 60);
    time.wSecond = static_cast<WORD>(msOfDay / 1000 % 60);
    time.wMilliseconds = static_cast<WORD>(msOfDay % 1000);
    return time;
}

uint64_t TicksOf(const FILETIME& time) { return (uint64_t{time.dwHighDateTime} << 32) | time.dwLowDateTime; }

FILETIME FileTimeOf(uint64_t ticks)
{
    return {static_cast<DWORD>(ticks & 0xFFFFFFFF), static_cast<DWORD>(ticks >> 32)};
}

int64_t UnixMsOfTicks(uint64_t ticks) { return static_cast<int64_t>(ticks / kTicksPerMs) - kMsFrom1601To1970; }

// The zone's offset from UTC at a UTC instant, in seconds, from the TZ of the
// environment as it is now.
int64_t UtcOffsetAt(time_t utcSeconds)
{
    tzset();
    struct tm local {};
    return localtime_r(&utcSeconds, &local) ? local.tm_gmtoff : 0;
}

BOOL Fail(DWORD error)
{
    SetLastError(error);
    return FALSE;
}

// FILETIMEs above this are negative as Windows reads them.
constexpr uint64_t kLargestFileTime = 0x7FFFFFFFFFFFFFFF;

}  // namespace

DWORD GetTickCount() { return static_cast<DWORD>(platform::TickMs()); }

ULONGLONG GetTickCount64() { return platform::TickMs(); }

void GetSystemTime(LPSYSTEMTIME systemTime) { *systemTime = FieldsOfUnixMs(platform::WallClockMs()); }

void GetLocalTime(LPSYSTEMTIME localTime)
{
    int64_t nowMs = platform::WallClockMs();
    *localTime = FieldsOfUnixMs(nowMs + UtcOffsetAt(static_cast<time_t>(FloorDiv(nowMs, 1000))) * 1000);
}

void GetSystemTimeAsFileTime(LPFILETIME fileTime)
{
    *fileTime = FileTimeOf(static_cast<uint64_t>(platform::WallClockMs() + kMsFrom1601To1970) * kTicksPerMs);
}

BOOL SystemTimeToFileTime(const SYSTEMTIME* systemTime, LPFILETIME fileTime)
{
    if (!systemTime || !fileTime || !IsValid(*systemTime)) return Fail(ERROR_INVALID_PARAMETER);
    *fileTime = FileTimeOf(static_cast<uint64_t>(UnixMsOf(*systemTime) + kMsFrom1601To1970) * kTicksPerMs);
    return TRUE;
}

BOOL FileTimeToSystemTime(const FILETIME* fileTime, LPSYSTEMTIME systemTime)
{
    if (!fileTime || !systemTime || TicksOf(*fileTime) > kLargestFileTime) return Fail(ERROR_INVALID_PARAMETER);
    *systemTime = FieldsOfUnixMs(UnixMsOfTicks(TicksOf(*fileTime)));
    return TRUE;
}

BOOL FileTimeToLocalFileTime(const FILETIME* fileTime, LPFILETIME localFileTime)
{
    if (!fileTime || !localFileTime) return Fail(ERROR_INVALID_PARAMETER);
    uint64_t ticks = TicksOf(*fileTime);
    int64_t offset = UtcOffsetAt(static_cast<time_t>(FloorDiv(UnixMsOfTicks(ticks), 1000)));
    *localFileTime = FileTimeOf(ticks + static_cast<uint64_t>(offset * 1000 * kTicksPerMs));
    return TRUE;
}

BOOL LocalFileTimeToFileTime(const FILETIME* localFileTime, LPFILETIME fileTime)
{
    if (!localFileTime || !fileTime) return Fail(ERROR_INVALID_PARAMETER);
    uint64_t ticks = TicksOf(*localFileTime);
    // The offset in force at the wall time the local value names: read it as
    // if it were UTC for a first guess, then at the instant that guess gives.
    time_t asIfUtc = static_cast<time_t>(FloorDiv(UnixMsOfTicks(ticks), 1000));
    int64_t offset = UtcOffsetAt(static_cast<time_t>(asIfUtc - UtcOffsetAt(asIfUtc)));
    *fileTime = FileTimeOf(ticks - static_cast<uint64_t>(offset * 1000 * kTicksPerMs));
    return TRUE;
}

BOOL QueryPerformanceCounter(LARGE_INTEGER* count)
{
    if (!count) return Fail(ERROR_INVALID_PARAMETER);
    count->QuadPart = static_cast<LONGLONG>(platform::kernel::TickUs());
    return TRUE;
}

BOOL QueryPerformanceFrequency(LARGE_INTEGER* frequency)
{
    if (!frequency) return Fail(ERROR_INVALID_PARAMETER);
    frequency->QuadPart = 1'000'000;
    return TRUE;
}
