#include "SettingsExchange.h"

void CSettingsExchange::Int(LPCTSTR lpszSection, LPCTSTR lpszKey, int& nValue)
{
    if (m_bWrite) Section(lpszSection).SetInt(lpszKey, nValue);
    else Section(lpszSection).GetInt(lpszKey, nValue);
}

void CSettingsExchange::CheckedInt(LPCTSTR lpszSection, LPCTSTR lpszKey, int nCurrent,
                                   const std::function<void(int)>& set)
{
    int nValue = nCurrent;
    if (m_bWrite) Section(lpszSection).SetInt(lpszKey, nValue);
    else if (Section(lpszSection).GetInt(lpszKey, nValue)) set(nValue);
}

void CSettingsExchange::Text(LPCTSTR lpszSection, LPCTSTR lpszKey, CString& strValue)
{
    if (m_bWrite) Section(lpszSection).SetString(lpszKey, strValue);
    else Section(lpszSection).GetString(lpszKey, strValue);
}

void CSettingsExchange::Pair(LPCTSTR lpszSection, LPCTSTR lpszKey, SIZE& size)
{
    if (m_bWrite) Section(lpszSection).SetSize(lpszKey, size);
    else Section(lpszSection).GetSize(lpszKey, size);
}

void CSettingsExchange::Pair(LPCTSTR lpszSection, LPCTSTR lpszKey, POINT& point)
{
    if (m_bWrite) Section(lpszSection).SetPoint(lpszKey, point);
    else Section(lpszSection).GetPoint(lpszKey, point);
}

void CSettingsExchange::Rect(LPCTSTR lpszSection, LPCTSTR lpszKey, RECT& rect)
{
    if (m_bWrite) Section(lpszSection).SetRect(lpszKey, rect);
    else Section(lpszSection).GetRect(lpszKey, rect);
}

void CSettingsExchange::Time(LPCTSTR lpszSection, LPCTSTR lpszKey, CTime& time)
{
    if (m_bWrite) Section(lpszSection).SetTime(lpszKey, time);
    else Section(lpszSection).GetTime(lpszKey, time);
}

void CSettingsExchange::List(LPCTSTR lpszSection, LPCTSTR lpszKey, CStringArray& array)
{
    if (m_bWrite) Section(lpszSection).SetStringList(lpszKey, array, ',');
    else Section(lpszSection).GetStringList(lpszKey, array, ',');
}
