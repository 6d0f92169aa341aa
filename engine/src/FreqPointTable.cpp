#include "FreqPointTable.h"

#include <algorithm>
#include <cstdio>

#include "IniFile.h"
#include "NumberText.h"

namespace {

BOOL IsComment(const CString& strLine)
{
    return strLine.IsEmpty() || strLine.Left(1) == ";" || strLine.Left(2) == "//" || strLine.Left(2) == "\\\\";
}

// "[code,kind,count,name]": the numbers through the scan form the file
// format is defined by, the name after the last comma without its "]"s.
CFreqPointSection* ParseHeader(const CString& strLine)
{
    char chOpen, chFirst, chSecond;
    int nCode, nKind, nCount;
    if (sscanf(strLine, "%c%d%c%d%c%d", &chOpen, &nCode, &chFirst, &nKind, &chSecond, &nCount) != 6) return nullptr;
    if (nCount <= 0) return nullptr;
    CString strName = strLine.Mid(strLine.ReverseFind(',') + 1);
    strName.TrimRight(']');
    // A count beyond any real table would only make a hostile file allocate.
    return new CFreqPointSection(nCode, nKind, std::min(nCount, kMaxDeclaredCount), strName);
}

}  // namespace

CFreqPointSection::CFreqPointSection(int nCountryCode, int nInputKind, int nCount, LPCTSTR lpszName)
    : m_values(static_cast<size_t>(nCount), 0.0f), m_nInputKind(nInputKind), m_nCountryCode(nCountryCode),
      m_strName(lpszName)
{
}

void CFreqPointSection::Append(float fValue)
{
    // No real plan comes near the cap; a file far beyond it would only make
    // every start sort and tune through it.
    if (m_nNext == static_cast<size_t>(kMaxDeclaredCount)) return;
    if (m_nNext == m_values.size()) m_values.push_back(0.0f);
    m_values[m_nNext++] = fValue;
}

BOOL CFreqPointTable::Load(LPCTSTR lpszPath)
{
    CStdioFile file;
    if (!file.Open(lpszPath, CFile::modeRead | CFile::shareDenyWrite | CFile::typeText)) return FALSE;
    RemoveAll();
    BOOL bComplete = TRUE;
    try {
        CFreqPointSection* pCurrent = nullptr;
        CString strLine;
        while (file.ReadString(strLine)) TakeLine(strLine, pCurrent);
    } catch (CException* e) {
        e->Delete();
        bComplete = FALSE;
    }
    file.Abort();
    return bComplete;
}

void CFreqPointTable::TakeLine(CString strLine, CFreqPointSection*& pCurrent)
{
    strLine.Trim();
    if (IsComment(strLine)) return;
    if (strLine[0] == '[') {
        // An invalid header also ends the section before it, so its values
        // are dropped rather than added to the wrong country.
        pCurrent = ParseHeader(strLine);
        if (pCurrent != nullptr) m_sections.Add(pCurrent);
        return;
    }
    if (pCurrent == nullptr) return;
    CString strValue = strLine.Mid(strLine.ReverseFind('=') + 1);
    if (strValue.IsEmpty() || strValue[0] < '0' || strValue[0] > '9') return;
    pCurrent->Append(static_cast<float>(LeadingDouble(strValue)));
}

BOOL CFreqPointTable::Find(int nCountryCode, LPCTSTR lpszCountryName, int nInputKind, float*& pValues,
                           int& nCount) const
{
    for (int i = 0; i < m_sections.GetSize(); i++) {
        CFreqPointSection* pSection = m_sections.GetAt(i);
        if (pSection->GetInputKind() != nInputKind) continue;
        if (pSection->GetCountryCode() != nCountryCode && pSection->GetName().CompareNoCase(lpszCountryName) != 0)
            continue;
        pValues = pSection->GetValues();
        nCount = pSection->GetCount();
        return TRUE;
    }
    return FALSE;
}

void CFreqPointTable::RemoveAll()
{
    for (int i = 0; i < m_sections.GetSize(); i++) delete m_sections.GetAt(i);
    m_sections.RemoveAll();
}
