#include "ChannelTableDb.h"

#include <algorithm>

#include "NumberText.h"

namespace {

CString Numbered(LPCTSTR lpszFormat, int n)
{
    CString strText;
    strText.Format(lpszFormat, n);
    return strText;
}

}  // namespace

BOOL CChannelTableDb::Load(LPCTSTR lpszPath)
{
    m_ini.RemoveAll();
    m_ini.SetPath(lpszPath);
    return m_ini.Read();
}

int CChannelTableDb::GetTotal(LPCTSTR lpszSection)
{
    int nTotal = 0;
    m_ini.GetInt(lpszSection, "Total", nTotal);
    return std::min(nTotal, kMaxDeclaredCount);
}

BOOL CChannelTableDb::GetCountryCodes(CUIntArray& codes)
{
    BOOL bAny = FALSE;
    int nTotal = GetTotal("General");
    for (int i = 0; i < nTotal; i++) {
        UINT nCode;
        if (!m_ini.GetUInt("General", Numbered("CountryCode-%d", i), nCode)) continue;
        codes.Add(nCode);
        bAny = TRUE;
    }
    return bAny;
}

BOOL CChannelTableDb::GetTables(UINT nCountryCode, CStringArray& tables)
{
    CString strCountry = Numbered("%d", static_cast<int>(nCountryCode));
    BOOL bAny = FALSE;
    int nTotal = GetTotal(strCountry);
    for (int i = 0; i < nTotal; i++) {
        CString strTable;
        if (!m_ini.GetString(strCountry, Numbered("Table-%d", i), strTable)) continue;
        tables.Add(strTable);
        bAny = TRUE;
    }
    return bAny;
}

BOOL CChannelTableDb::GetChannelMap(UINT nCountryCode, LPCTSTR lpszTable, CFreqNameMap& channels)
{
    CString strSection(lpszTable);
    if (strSection.IsEmpty()) strSection = Numbered("%d-Default", static_cast<int>(nCountryCode));
    BOOL bAny = FALSE;
    int nTotal = GetTotal(strSection);
    for (int i = 0; i < nTotal; i++) {
        CString strChannel;
        if (!m_ini.GetString(strSection, Numbered("Channel-%d", i), strChannel)) continue;
        int nComma = strChannel.Find(',');
        if (nComma < 0) continue;
        channels.SetAt(LeadingInt(strChannel.Mid(nComma + 1)), strChannel.Left(nComma));
        bAny = TRUE;
    }
    return bAny;
}
