/*
 * Checks CTime and CTimeSpan against a fixed time zone and a clock the tests can set, so the
 * expected local times don't depend on the machine. The fixture sets TZ before each test and puts
 * the clock and zone back afterwards. A CTime holds UTC seconds in 32 bits, and the zone matters
 * just when fields are turned into a time or a time into text. Times that don't fit are expected
 * as -1.
 */
#include <afx.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/clock.h"

namespace {

// UTC+8 without daylight saving (POSIX writes the offset with the other sign).
constexpr const char* kChinaZone = "CST-8";

class TimeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Copied into a string, because the pointer from getenv may not survive the setenv that
        // follows.
        if (const char* zone = getenv("TZ")) m_savedZone = zone;
        UseZone(kChinaZone);
    }
    void TearDown() override
    {
        platform::UseRealClock();
        if (m_savedZone.empty()) {
            unsetenv("TZ");
        } else {
            UseZone(m_savedZone.c_str());
        }
        // Makes the C library read the restored TZ; changing the environment alone doesn't do
        // that.
        tzset();
    }
    static void UseZone(const char* zone) { setenv("TZ", zone, 1); }

private:
    std::string m_savedZone;
};

std::string Stamp(const CTime& time) { return std::string(time.Format("%Y-%m-%d %H:%M:%S")); }

TEST_F(TimeTest, CurrentTimeFollowsThePlatformClockInTheLocalZone)
{
    // 2024-03-04 12:34:56 UTC, a Monday.
    platform::UseVirtualClock(1709555696000);
    CTime now = CTime::GetCurrentTime();
    EXPECT_EQ(now.GetTime(), 1709555696);
    EXPECT_EQ(Stamp(now), "2024-03-04 20:34:56");
    // Days count from 1 for Sunday, so Monday is 2.
    EXPECT_EQ(now.GetDayOfWeek(), 2);
    EXPECT_EQ(now.GetHour(), 20);

    platform::AdvanceClock(4 * 3600 * 1000);
    CTime later = CTime::GetCurrentTime();
    EXPECT_EQ(Stamp(later), "2024-03-05 00:34:56");
    EXPECT_EQ(later.GetDayOfWeek(), 3);
    EXPECT_EQ((later - now).GetTotalHours(), 4);

    // The stored seconds stay the same; just the text moves back eight hours.
    UseZone("UTC0");
    EXPECT_EQ(Stamp(later), "2024-03-04 16:34:56");
}

TEST_F(TimeTest, FieldsNormaliseAsMktimeDoes)
{
    struct Case {
        int year, month, day, hour, minute, second;
        const char* expected;  // null: no 32-bit time
        int dayOfWeek;
    };
    // Fields carry over into the next larger one: January 32 is February 1, and 24:60:60 adds 25
    // hours and one minute, giving February 2, 01:01:00. The limits are local: second 0 is 08:00
    // in UTC+8, and 2147483647 is 11:14:07.
    const Case cases[] = {
        {2024, 3, 4, 20, 30, 0, "2024-03-04 20:30:00", 2},
        {2023, 13, 15, 8, 0, 0, "2024-01-15 08:00:00", 2},   // month 13
        {2024, 3, 0, 0, 0, 0, "2024-02-29 00:00:00", 5},     // day 0
        {2024, 0, 10, 0, 0, 0, "2023-12-10 00:00:00", 1},    // month 0
        {2024, 1, 32, 24, 60, 60, "2024-02-02 01:01:00", 6},  // every field over
        {1970, 1, 1, 8, 0, 0, "1970-01-01 08:00:00", 5},     // the first second
        {2038, 1, 19, 11, 14, 7, "2038-01-19 11:14:07", 3},  // the last second
        {2038, 1, 19, 11, 14, 8, nullptr, 0},
        {1970, 1, 1, 7, 59, 59, nullptr, 0},
    };
    for (const Case& c : cases) {
        CTime time(c.year, c.month, c.day, c.hour, c.minute, c.second);
        SCOPED_TRACE(time.GetTime());
        if (c.expected == nullptr) {
            EXPECT_EQ(time.GetTime(), -1);
            EXPECT_EQ(time.GetLocalTm(), nullptr);
            EXPECT_STREQ(time.Format("%Y"), "");
            continue;
        }
        EXPECT_EQ(Stamp(time), c.expected);
        EXPECT_EQ(time.GetDayOfWeek(), c.dayOfWeek);
    }
}

TEST_F(TimeTest, FormatTakesTheWindowsForms)
{
    CTime time(2024, 3, 4, 5, 6, 7);
    EXPECT_STREQ(time.Format("%Y%m%d-%H%M%S"), "20240304-050607");
    // The # flag drops leading zeros, so month 03 becomes 3.
    EXPECT_STREQ(time.Format("%#m/%#d %#H:%M"), "3/4 5:06");
    EXPECT_STREQ(time.Format("%c|%x|%X|%%"), "03/04/24 05:06:07|03/04/24|05:06:07|%");
    EXPECT_STREQ(time.Format("%A, %B"), "Monday, March");
    EXPECT_STREQ(time.FormatGmt("%H:%M"), "21:06");
    EXPECT_STREQ(time.Format(""), "");
    EXPECT_EQ(time.Format(std::string(300, 'x').c_str()).GetLength(), 300);
}

TEST_F(TimeTest, SpansAndArithmeticWrapIn32Bits)
{
    CTimeSpan span(1, 2, 3, 4);
    // 86400 + 7200 + 180 + 4 = 93784.
    EXPECT_EQ(span.GetTotalSeconds(), 93784);
    EXPECT_EQ(span.GetDays(), 1);
    EXPECT_EQ(span.GetHours(), 2);
    EXPECT_EQ(span.GetMinutes(), 3);
    EXPECT_EQ(span.GetSeconds(), 4);
    EXPECT_STREQ(span.Format("%D days %H:%M:%S %%"), "1 days 02:03:04 %");

    CTime start(2024, 12, 31, 23, 0, 0);
    EXPECT_EQ(Stamp(start + CTimeSpan(0, 1, 30, 0)), "2025-01-01 00:30:00");
    EXPECT_EQ(Stamp(start - CTimeSpan(31, 0, 0, 0)), "2024-11-30 23:00:00");
    EXPECT_TRUE(start < start + CTimeSpan(1));

    CTime last(INT32_MAX);
    EXPECT_EQ((last + CTimeSpan(1)).GetTime(), INT32_MIN);
}

TEST_F(TimeTest, DaylightSavingIsLeftToTheZone)
{
    // Five hours behind UTC, four from the second Sunday of March to the first of November. Noon
    // is therefore 17 UTC in January and 16 in July.
    UseZone("EST5EDT,M3.2.0,M11.1.0");
    CTime winter(2024, 1, 15, 12, 0, 0);
    CTime summer(2024, 7, 15, 12, 0, 0);
    EXPECT_STREQ(winter.FormatGmt("%H"), "17");
    EXPECT_STREQ(summer.FormatGmt("%H"), "16");
    EXPECT_EQ(summer.GetHour(), 12);
}

TEST_F(TimeTest, SystemAndFileTimes)
{
    // The third field is the weekday, deliberately not matching the date: it is ignored on the way
    // in and computed on the way out. Here Monday is 1, as SYSTEMTIME counts from 0.
    SYSTEMTIME st = {2024, 3, 0, 4, 20, 34, 56, 0};
    CTime fromSystem(st);
    EXPECT_EQ(fromSystem.GetTime(), 1709555696);
    SYSTEMTIME back;
    ASSERT_TRUE(fromSystem.GetAsSystemTime(back));
    EXPECT_EQ(back.wDayOfWeek, 1);
    EXPECT_EQ(back.wHour, 20);

    // FILETIME counts 100 ns from 1601 in UTC.
    ULONGLONG ticks = 116444736000000000ULL + 1709555696ULL * 10000000ULL;
    FILETIME ft = {static_cast<DWORD>(ticks), static_cast<DWORD>(ticks >> 32)};
    EXPECT_EQ(CTime(ft).GetTime(), 1709555696);
    // The year 1601 lies far below the 32-bit range.
    EXPECT_EQ(CTime(FILETIME{0, 0}).GetTime(), -1);
}

}  // namespace
