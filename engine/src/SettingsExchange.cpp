#include "SettingsExchange.h"

// One key in the exchange's direction with the section's typed setter or
// getter; a getter that fails leaves the value alone.
template <typename Value, typename Setter, typename Getter>
void CSettingsExchange::Move(LPCTSTR lpszSection, LPCTSTR lpszKey, Value& value, Setter set, Getter get)
{
    CIniSection& section = Section(lpszSection);
    if (m_bWrite) (section.*set)(lpszKey, value);
    else (section.*get)(lpszKey, value);
}

void CSettingsExchange::Int(LPCTSTR lpszSection, LPCTSTR lpszKey, int& nValue)
{
    Move(lpszSection, lpszKey, nValue, &CIniSection::SetInt, &CIniSection::GetInt);
}

void CSettingsExchange::CheckedInt(LPCTSTR lpszSection, LPCTSTR lpszKey, int nCurrent,
                                   const std::function<void(int)>& set)
{
    int nValue = nCurrent;
    if (m_bWrite) Section(lpszSection).SetInt(lpszKey, nValue);
    else if (Section(lpszSection).GetInt(lpszKey, nValue)) set(nValue);
}

void CSettingsExchange::RangedInt(LPCTSTR lpszSection, LPCTSTR lpszKey, int& nValue, int nMin, int nMax)
{
    CheckedInt(lpszSection, lpszKey, nValue, [&](int n) {
        if (n >= nMin && n <= nMax) nValue = n;
    });
}

void CSettingsExchange::Text(LPCTSTR lpszSection, LPCTSTR lpszKey, CString& strValue)
{
    Move(lpszSection, lpszKey, strValue, &CIniSection::SetString, &CIniSection::GetString);
}

void CSettingsExchange::Pair(LPCTSTR lpszSection, LPCTSTR lpszKey, SIZE& size)
{
    Move(lpszSection, lpszKey, size, &CIniSection::SetSize, &CIniSection::GetSize);
}

void CSettingsExchange::Pair(LPCTSTR lpszSection, LPCTSTR lpszKey, POINT& point)
{
    Move(lpszSection, lpszKey, point, &CIniSection::SetPoint, &CIniSection::GetPoint);
}

void CSettingsExchange::Rect(LPCTSTR lpszSection, LPCTSTR lpszKey, RECT& rect)
{
    Move(lpszSection, lpszKey, rect, &CIniSection::SetRect, &CIniSection::GetRect);
}

void CSettingsExchange::Time(LPCTSTR lpszSection, LPCTSTR lpszKey, CTime& time)
{
    Move(lpszSection, lpszKey, time, &CIniSection::SetTime, &CIniSection::GetTime);
}

void CSettingsExchange::List(LPCTSTR lpszSection, LPCTSTR lpszKey, CStringArray& array)
{
    if (m_bWrite) Section(lpszSection).SetStringList(lpszKey, array, ',');
    else Section(lpszSection).GetStringList(lpszKey, array, ',');
}
