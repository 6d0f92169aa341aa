#include "RecObj.h"

IMPLEMENT_SERIAL(CRecObj, CObject, VERSIONABLE_SCHEMA | 2)
IMPLEMENT_SERIAL(COnceObj, CRecObj, VERSIONABLE_SCHEMA | 2)
IMPLEMENT_SERIAL(CTimesObj, CRecObj, VERSIONABLE_SCHEMA | 2)

namespace {

// A recording lasts 50 minutes unless the user says otherwise.
constexpr time_t kDefaultLength = 3000;

BOOL SameDate(const CTime& a, const CTime& b)
{
    return a.GetYear() == b.GetYear() && a.GetMonth() == b.GetMonth() && a.GetDay() == b.GetDay();
}

}  // namespace

CRecObj::CRecObj() : m_tsLength(kDefaultLength), m_nSource(0), m_nReserved(0), m_nFrequency(0), m_bPowerOff(FALSE)
{
}

CRecObj::CRecObj(const CRecObj& other)
    : CObject(),
      m_tsLength(other.m_tsLength),
      m_nSource(other.m_nSource),
      m_nReserved(other.m_nReserved),
      m_nFrequency(other.m_nFrequency),
      m_bPowerOff(other.m_bPowerOff)
{
}

void CRecObj::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        ar << m_bPowerOff << m_nSource << m_nFrequency << m_nReserved << m_tsLength;
    } else {
        ar >> m_bPowerOff >> m_nSource >> m_nFrequency >> m_nReserved >> m_tsLength;
    }
}

CTime CRecObj::GetStartTime() const { return CTime::GetCurrentTime(); }

BOOL CRecObj::GetWeekTime(CWeekTime&) const { return FALSE; }

BYTE CRecObj::GetDayMask() const { return 0; }

BOOL CRecObj::IsOnce() const { return FALSE; }

BOOL CRecObj::IsInHour(int) const { return FALSE; }

BOOL CRecObj::IsOnDate(const CTime&) const { return FALSE; }

CTime CRecObj::GetEndTime() const { return CTime::GetCurrentTime() + m_tsLength; }

COnceObj::COnceObj() : m_tStart(CTime::GetCurrentTime()) {}

COnceObj::COnceObj(const COnceObj& other) : CRecObj(other), m_tStart(other.m_tStart) {}

COnceObj::COnceObj(const CRecObj& other) : CRecObj(other), m_tStart(other.GetStartTime()) {}

void COnceObj::Serialize(CArchive& ar)
{
    CRecObj::Serialize(ar);
    if (ar.IsStoring()) {
        ar << m_tStart;
    } else {
        ar >> m_tStart;
    }
}

BOOL COnceObj::IsOnDate(const CTime& time) const { return SameDate(m_tStart, time); }

void CTimesObj::Serialize(CArchive& ar)
{
    CRecObj::Serialize(ar);
    if (ar.IsStoring()) {
        ar << static_cast<DWORD>(m_weekTime.GetDays()) << m_weekTime.m_nHour << m_weekTime.m_nMinute
           << m_weekTime.m_nSecond;
    } else {
        DWORD dwDays;
        ar >> dwDays >> m_weekTime.m_nHour >> m_weekTime.m_nMinute >> m_weekTime.m_nSecond;
        m_weekTime.SetDays(static_cast<WORD>(dwDays));
    }
}

void CTimesObj::Dump(CDumpContext& dc) const
{
    CString strDays;
    for (int nBit = 7; nBit >= 0; nBit--) strDays += m_weekTime.m_days.test(static_cast<size_t>(nBit)) ? '1' : '0';
    CString strLine;
    strLine.Format("Day = %s Hour = %d Minute = %d Second = %d \n", static_cast<LPCTSTR>(strDays), m_weekTime.m_nHour,
                   m_weekTime.m_nMinute, m_weekTime.m_nSecond);
    dc << strLine;
}

BOOL CTimesObj::GetWeekTime(CWeekTime& weekTime) const
{
    weekTime.m_days = m_weekTime.m_days;
    weekTime.m_nHour = m_weekTime.m_nHour;
    weekTime.m_nMinute = m_weekTime.m_nMinute;
    weekTime.m_nSecond = m_weekTime.m_nSecond;
    return TRUE;
}
