#include "WeekTime.h"

CWeekTime::CWeekTime() : m_days(0xFF)
{
    TakeTimeOfDay(CTime::GetCurrentTime());
}

CWeekTime::CWeekTime(const CTime& time)
{
    AddDay(time);
}

void CWeekTime::AddDay(const CTime& time)
{
    m_days.set(static_cast<size_t>(time.GetDayOfWeek()));
    TakeTimeOfDay(time);
}

BOOL CWeekTime::HasDay(int nDay) const
{
    return nDay >= 1 && nDay <= 7 && m_days.test(static_cast<size_t>(nDay));
}

CTime CWeekTime::Next() const
{
    CTime now = CTime::GetCurrentTime();
    // Month 13 is normalised to January of the next year, so December needs
    // no case of its own.
    int nMonth = HasDay(now.GetDayOfWeek()) ? now.GetMonth() : now.GetMonth() + 1;
    return CTime(now.GetYear(), nMonth, now.GetDay(), m_nHour, m_nMinute, m_nSecond);
}

void CWeekTime::TakeTimeOfDay(const CTime& time)
{
    m_nHour = time.GetHour();
    m_nMinute = time.GetMinute();
    m_nSecond = time.GetSecond();
}
