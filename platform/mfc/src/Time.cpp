#include <afx.h>

#include <climits>
#include <cstring>
#include <string>

#include "platform/clock.h"

namespace {

constexpr int32_t kInvalidTime = -1;

// The 32-bit clock of the framework has no time before 1970 or after 2038.
int32_t ToTime32(long long seconds)
{
    return seconds < 0 || seconds > INT32_MAX ? kInvalidTime : static_cast<int32_t>(seconds);
}

// Tests and users change TZ at run time; the C library reads it again here.
struct tm BrokenDown(int32_t time, bool local)
{
    struct tm fields = {};
    time_t value = time;
    tzset();
    if (local) {
        localtime_r(&value, &fields);
    } else {
        gmtime_r(&value, &fields);
    }
    return fields;
}

// As the C library of the framework gave them: null before 1970, else in
// `ptm` or in one buffer of the calling thread.
struct tm* FieldsInto(int32_t time, bool local, struct tm* ptm)
{
    thread_local struct tm threadFields;
    if (time < 0) return nullptr;
    struct tm* target = ptm ? ptm : &threadFields;
    *target = BrokenDown(time, local);
    return target;
}

// The Windows C library's strftime forms in the host's terms.
std::string HostTimeFormat(const char* format)
{
    std::string host;
    for (const char* p = format; *p; p++) {
        if (*p != '%' || p[1] == '\0') {
            host += *p;
            continue;
        }
        p++;
        bool alternate = *p == '#' && p[1] != '\0';
        if (alternate) p++;
        switch (*p) {
        case 'c': host += alternate ? "%A, %B %-d, %Y %H:%M:%S" : "%m/%d/%y %H:%M:%S"; break;
        case 'x': host += alternate ? "%A, %B %-d, %Y" : "%m/%d/%y"; break;
        case 'X': host += "%H:%M:%S"; break;
        default:
            host += '%';
            // '#' drops leading zeros of numbers and means nothing elsewhere.
            if (alternate && strchr("dHIjmMSUwWyY", *p)) host += '-';
            host += *p;
            break;
        }
    }
    return host;
}

CString FormatTime(int32_t time, bool local, LPCTSTR pFormat)
{
    if (time < 0 || pFormat == nullptr) return CString();
    struct tm fields = BrokenDown(time, local);
    // A trailing mark keeps an empty result apart from a buffer too small.
    std::string format = HostTimeFormat(pFormat) + "|";
    std::string buffer(128, '\0');
    size_t length;
    while ((length = strftime(buffer.data(), buffer.size(), format.c_str(), &fields)) == 0) {
        if (buffer.size() > 65536) return CString();
        buffer.resize(buffer.size() * 2);
    }
    return CString(buffer.data(), static_cast<int>(length - 1));
}

}  // namespace

CTimeSpan::CTimeSpan(LONG lDays, int nHours, int nMins, int nSecs)
    : m_timeSpan(static_cast<int32_t>(Wrap(nSecs + 60 * (nMins + 60 * (nHours + 24 * int64_t{lDays})))))
{
}

CString CTimeSpan::Format(LPCTSTR pFormat) const
{
    CString result;
    if (pFormat == nullptr) return result;
    for (const char* p = pFormat; *p; p++) {
        if (*p != '%' || p[1] == '\0') {
            result += *p;
            continue;
        }
        CString field;
        switch (*++p) {
        case 'D': field.Format("%ld", GetDays()); break;
        case 'H': field.Format("%02d", GetHours()); break;
        case 'M': field.Format("%02d", GetMinutes()); break;
        case 'S': field.Format("%02d", GetSeconds()); break;
        case '%': field = '%'; break;
        default: field = CString('%') + *p; break;
        }
        result += field;
    }
    return result;
}

CTime PASCAL CTime::GetCurrentTime()
{
    int64_t ms = platform::WallClockMs();
    return CTime(static_cast<time_t>(ms >= 0 ? ms / 1000 : (ms - 999) / 1000));
}

CTime::CTime(int nYear, int nMonth, int nDay, int nHour, int nMin, int nSec, int nDST)
{
    struct tm fields = {};
    fields.tm_year = nYear - 1900;
    fields.tm_mon = nMonth - 1;
    fields.tm_mday = nDay;
    fields.tm_hour = nHour;
    fields.tm_min = nMin;
    fields.tm_sec = nSec;
    fields.tm_isdst = nDST;
    tzset();
    time_t value = mktime(&fields);
    m_time = value == static_cast<time_t>(-1) ? kInvalidTime : ToTime32(value);
}

CTime::CTime(const SYSTEMTIME& sysTime, int nDST)
    : CTime(sysTime.wYear, sysTime.wMonth, sysTime.wDay, sysTime.wHour, sysTime.wMinute, sysTime.wSecond, nDST)
{
}

CTime::CTime(const FILETIME& fileTime, int)
{
    // 100 ns steps since 1601-01-01 UTC.
    constexpr unsigned long long kUnixEpoch = 116444736000000000ULL;
    unsigned long long ticks = (static_cast<unsigned long long>(fileTime.dwHighDateTime) << 32) |
                               fileTime.dwLowDateTime;
    m_time = ticks < kUnixEpoch ? kInvalidTime : ToTime32(static_cast<long long>((ticks - kUnixEpoch) / 10000000ULL));
}

struct tm* CTime::GetLocalTm(struct tm* ptm) const { return FieldsInto(m_time, true, ptm); }

struct tm* CTime::GetGmtTm(struct tm* ptm) const { return FieldsInto(m_time, false, ptm); }

BOOL CTime::GetAsSystemTime(SYSTEMTIME& timeDest) const
{
    if (m_time < 0) return FALSE;
    struct tm fields = LocalFields();
    timeDest.wYear = static_cast<WORD>(fields.tm_year + 1900);
    timeDest.wMonth = static_cast<WORD>(fields.tm_mon + 1);
    timeDest.wDayOfWeek = static_cast<WORD>(fields.tm_wday);
    timeDest.wDay = static_cast<WORD>(fields.tm_mday);
    timeDest.wHour = static_cast<WORD>(fields.tm_hour);
    timeDest.wMinute = static_cast<WORD>(fields.tm_min);
    timeDest.wSecond = static_cast<WORD>(fields.tm_sec);
    timeDest.wMilliseconds = 0;
    return TRUE;
}

struct tm CTime::LocalFields() const { return BrokenDown(m_time, true); }

CString CTime::Format(LPCTSTR pFormat) const { return FormatTime(m_time, true, pFormat); }

CString CTime::FormatGmt(LPCTSTR pFormat) const { return FormatTime(m_time, false, pFormat); }
