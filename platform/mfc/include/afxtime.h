// CTime and CTimeSpan with the framework's 32-bit seconds: a CTime is the
// count of seconds since 1970-01-01 00:00 UTC in 32 bits, so no time after
// 2038-01-19 03:14:07 UTC exists; a time the fields cannot give is -1.
// Local time follows the TZ of the environment; "now" is the platform clock.
#ifndef AFX_H
#include "afx.h"  // which includes this header at its place
#elif !defined(AFX_TIME_H)
#define AFX_TIME_H

#include <ctime>

class CTimeSpan {
public:
    CTimeSpan() = default;
    CTimeSpan(time_t time) : m_timeSpan(static_cast<int32_t>(time)) {}
    CTimeSpan(LONG lDays, int nHours, int nMins, int nSecs);

    LONG GetDays() const { return m_timeSpan / (24 * 3600); }
    LONG GetTotalHours() const { return m_timeSpan / 3600; }
    int GetHours() const { return static_cast<int>(GetTotalHours() - GetDays() * 24); }
    LONG GetTotalMinutes() const { return m_timeSpan / 60; }
    int GetMinutes() const { return static_cast<int>(GetTotalMinutes() - GetTotalHours() * 60); }
    LONG GetTotalSeconds() const { return m_timeSpan; }
    int GetSeconds() const { return static_cast<int>(GetTotalSeconds() - GetTotalMinutes() * 60); }

    // %D days, %H hours, %M minutes, %S seconds (two digits but days), %% a percent sign.
    CString Format(LPCTSTR pFormat) const;

    CTimeSpan operator-(CTimeSpan other) const { return CTimeSpan(Wrap(int64_t{m_timeSpan} - other.m_timeSpan)); }
    CTimeSpan operator+(CTimeSpan other) const { return CTimeSpan(Wrap(int64_t{m_timeSpan} + other.m_timeSpan)); }
    CTimeSpan& operator+=(CTimeSpan other) { return *this = *this + other; }
    CTimeSpan& operator-=(CTimeSpan other) { return *this = *this - other; }
    bool operator==(CTimeSpan other) const { return m_timeSpan == other.m_timeSpan; }
    bool operator!=(CTimeSpan other) const { return m_timeSpan != other.m_timeSpan; }
    bool operator<(CTimeSpan other) const { return m_timeSpan < other.m_timeSpan; }
    bool operator>(CTimeSpan other) const { return m_timeSpan > other.m_timeSpan; }
    bool operator<=(CTimeSpan other) const { return m_timeSpan <= other.m_timeSpan; }
    bool operator>=(CTimeSpan other) const { return m_timeSpan >= other.m_timeSpan; }

private:
    // Sums and differences wrap around in 32 bits, as the stored value does.
    static time_t Wrap(int64_t value) { return static_cast<int32_t>(static_cast<uint32_t>(value)); }

    int32_t m_timeSpan = 0;
    friend class CTime;
    friend CArchive& AFXAPI operator<<(CArchive& ar, CTimeSpan timeSpan);
    friend CArchive& AFXAPI operator>>(CArchive& ar, CTimeSpan& rtimeSpan);
};

class CTime {
public:
    static CTime PASCAL GetCurrentTime();

    CTime() = default;
    CTime(time_t time) : m_time(static_cast<int32_t>(time)) {}
    // Local fields normalised as mktime does (month 13 is January of the
    // next year, day 0 the last day of the month before); nDST -1 leaves
    // daylight saving to the zone's rules.
    CTime(int nYear, int nMonth, int nDay, int nHour, int nMin, int nSec, int nDST = -1);
    CTime(const SYSTEMTIME& sysTime, int nDST = -1);
    CTime(const FILETIME& fileTime, int nDST = -1);  // a UTC instant

    time_t GetTime() const { return m_time; }
    // The local (or UTC) fields; null for a time before 1970, as the C
    // library of the framework gave. The result points into `ptm` when
    // given, else into a buffer of the calling thread.
    struct tm* GetLocalTm(struct tm* ptm = nullptr) const;
    struct tm* GetGmtTm(struct tm* ptm = nullptr) const;
    BOOL GetAsSystemTime(SYSTEMTIME& timeDest) const;

    int GetYear() const { return LocalFields().tm_year + 1900; }
    int GetMonth() const { return LocalFields().tm_mon + 1; }
    int GetDay() const { return LocalFields().tm_mday; }
    int GetHour() const { return LocalFields().tm_hour; }
    int GetMinute() const { return LocalFields().tm_min; }
    int GetSecond() const { return LocalFields().tm_sec; }
    int GetDayOfWeek() const { return LocalFields().tm_wday + 1; }  // 1 = Sunday

    // strftime of the local (or UTC) time, with the Windows C library's
    // forms: %#d and the like drop leading zeros; %c, %x and %X are the "C"
    // locale's "%m/%d/%y %H:%M:%S", "%m/%d/%y" and "%H:%M:%S". A time
    // before 1970 formats as the empty text.
    CString Format(LPCTSTR pFormat) const;
    CString FormatGmt(LPCTSTR pFormat) const;

    CTimeSpan operator-(CTime other) const { return CTimeSpan(CTimeSpan::Wrap(int64_t{m_time} - other.m_time)); }
    CTime operator-(CTimeSpan span) const { return CTime(CTimeSpan::Wrap(int64_t{m_time} - span.m_timeSpan)); }
    CTime operator+(CTimeSpan span) const { return CTime(CTimeSpan::Wrap(int64_t{m_time} + span.m_timeSpan)); }
    CTime& operator+=(CTimeSpan span) { return *this = *this + span; }
    CTime& operator-=(CTimeSpan span) { return *this = *this - span; }
    bool operator==(CTime other) const { return m_time == other.m_time; }
    bool operator!=(CTime other) const { return m_time != other.m_time; }
    bool operator<(CTime other) const { return m_time < other.m_time; }
    bool operator>(CTime other) const { return m_time > other.m_time; }
    bool operator<=(CTime other) const { return m_time <= other.m_time; }
    bool operator>=(CTime other) const { return m_time >= other.m_time; }

private:
    struct tm LocalFields() const;

    int32_t m_time = 0;
    friend CArchive& AFXAPI operator<<(CArchive& ar, CTime time);
    friend CArchive& AFXAPI operator>>(CArchive& ar, CTime& rtime);
};

#endif
