#include "IniFile.h"

#include "NumberText.h"
#include "SafeSave.h"

namespace {

// Reads `nCount` comma-separated integers. A field ends at the next comma
// found from its second character on, so every field is at least one
// character wide; a field past the end of the text reads 0.
void ReadFields(const CString& strText, int* pFields, int nCount)
{
    int nStart = 0;
    for (int i = 0; i < nCount; i++) {
        if (nStart >= strText.GetLength()) {
            pFields[i] = 0;
            continue;
        }
        int nComma = strText.Find(',', nStart + 1);
        int nEnd = nComma < 0 ? strText.GetLength() : nComma;
        pFields[i] = LeadingInt(strText.Mid(nStart, nEnd - nStart));
        nStart = nEnd + 1;
    }
}

// "a,b": a before the first comma, b everything after it.
BOOL ReadPair(const CString& strText, LONG& first, LONG& second)
{
    int nComma = strText.Find(',');
    if (strText.GetLength() <= 2 || nComma < 0) return FALSE;
    first = LeadingInt(strText.Left(nComma));
    second = LeadingInt(strText.Mid(nComma + 1));
    return TRUE;
}

BOOL IsLeapYear(int nYear) { return nYear % 4 == 0 && (nYear % 100 != 0 || nYear % 400 == 0); }

int DaysInMonth(int nYear, int nMonth)
{
    static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return nMonth == 2 && IsLeapYear(nYear) ? 29 : kDays[nMonth - 1];
}

// The years the 32-bit time can hold whole.
BOOL IsPossibleTime(int nYear, int nMonth, int nDay, int nHour, int nMinute, int nSecond)
{
    if (nYear < 1970 || nYear > 2037 || nMonth < 1 || nMonth > 12) return FALSE;
    if (nDay < 1 || nDay > DaysInMonth(nYear, nMonth)) return FALSE;
    return nHour >= 0 && nHour <= 23 && nMinute >= 0 && nMinute <= 59 && nSecond >= 0 && nSecond <= 59;
}

}  // namespace

BOOL CIniSection::GetString(LPCTSTR lpszKey, CString& strValue) const { return m_keys.Lookup(lpszKey, strValue); }

BOOL CIniSection::SetString(LPCTSTR lpszKey, LPCTSTR lpszValue)
{
    m_keys.SetAt(lpszKey, lpszValue);
    return TRUE;
}

BOOL CIniSection::GetInt(LPCTSTR lpszKey, int& nValue) const
{
    CString strText;
    if (!GetString(lpszKey, strText)) return FALSE;
    nValue = LeadingInt(strText);
    return TRUE;
}

BOOL CIniSection::SetInt(LPCTSTR lpszKey, int nValue)
{
    CString strText;
    strText.Format("%d", nValue);
    return SetString(lpszKey, strText);
}

BOOL CIniSection::GetUInt(LPCTSTR lpszKey, UINT& nValue) const
{
    int nSigned;
    if (!GetInt(lpszKey, nSigned)) return FALSE;
    nValue = static_cast<UINT>(nSigned);
    return TRUE;
}

BOOL CIniSection::SetUInt(LPCTSTR lpszKey, UINT nValue) { return SetInt(lpszKey, static_cast<int>(nValue)); }

BOOL CIniSection::GetLong(LPCTSTR lpszKey, LONG& lValue) const { return GetInt(lpszKey, lValue); }

BOOL CIniSection::SetLong(LPCTSTR lpszKey, LONG lValue) { return SetInt(lpszKey, lValue); }

BOOL CIniSection::GetFloat(LPCTSTR lpszKey, float& fValue) const
{
    double dValue;
    if (!GetDouble(lpszKey, dValue)) return FALSE;
    fValue = static_cast<float>(dValue);
    return TRUE;
}

BOOL CIniSection::SetFloat(LPCTSTR lpszKey, float fValue) { return SetDouble(lpszKey, fValue); }

BOOL CIniSection::GetDouble(LPCTSTR lpszKey, double& dValue) const
{
    CString strText;
    if (!GetString(lpszKey, strText)) return FALSE;
    dValue = LeadingDouble(strText);
    return TRUE;
}

BOOL CIniSection::SetDouble(LPCTSTR lpszKey, double dValue)
{
    CString strText;
    strText.Format("%f", dValue);
    return SetString(lpszKey, strText);
}

BOOL CIniSection::GetPoint(LPCTSTR lpszKey, POINT& point) const
{
    CString strText;
    LONG x, y;
    if (!GetString(lpszKey, strText) || !ReadPair(strText, x, y)) return FALSE;
    point = POINT{x, y};
    return TRUE;
}

BOOL CIniSection::SetPoint(LPCTSTR lpszKey, POINT point)
{
    CString strText;
    strText.Format("%d,%d", point.x, point.y);
    return SetString(lpszKey, strText);
}

BOOL CIniSection::GetSize(LPCTSTR lpszKey, SIZE& size) const
{
    POINT point;
    if (!GetPoint(lpszKey, point)) return FALSE;
    size = SIZE{point.x, point.y};
    return TRUE;
}

BOOL CIniSection::SetSize(LPCTSTR lpszKey, SIZE size) { return SetPoint(lpszKey, POINT{size.cx, size.cy}); }

BOOL CIniSection::GetRect(LPCTSTR lpszKey, RECT& rect) const
{
    CString strText;
    if (!GetString(lpszKey, strText) || strText.GetLength() < 7) return FALSE;
    int fields[4];
    ReadFields(strText, fields, 4);
    rect = RECT{fields[0], fields[1], fields[2], fields[3]};
    return TRUE;
}

BOOL CIniSection::SetRect(LPCTSTR lpszKey, const RECT& rect)
{
    CString strText;
    strText.Format("%d,%d,%d,%d", rect.left, rect.top, rect.right, rect.bottom);
    return SetString(lpszKey, strText);
}

BOOL CIniSection::GetColor(LPCTSTR lpszKey, CRgbColor& color) const
{
    CString strText;
    if (!GetString(lpszKey, strText) || strText.GetLength() <= 4) return FALSE;
    int nFirst = strText.Find(',');
    int nSecond = nFirst < 0 ? -1 : strText.Find(',', nFirst + 1);
    if (nSecond < 0) return FALSE;
    color = CRgbColor(static_cast<BYTE>(LeadingInt(strText.Left(nFirst))),
                      static_cast<BYTE>(LeadingInt(strText.Mid(nFirst + 1, nSecond - nFirst - 1))),
                      static_cast<BYTE>(LeadingInt(strText.Mid(nSecond + 1))));
    return TRUE;
}

BOOL CIniSection::SetColor(LPCTSTR lpszKey, const CRgbColor& color)
{
    CString strText;
    strText.Format("%d,%d,%d", color.m_red, color.m_green, color.m_blue);
    return SetString(lpszKey, strText);
}

BOOL CIniSection::GetStringList(LPCTSTR lpszKey, CStringArray& array, TCHAR chDelimiter) const
{
    CString strText;
    if (!GetString(lpszKey, strText) || strText.IsEmpty()) return FALSE;
    int nStart = 0;
    for (int nFound; (nFound = strText.Find(chDelimiter, nStart)) >= 0; nStart = nFound + 1)
        array.Add(strText.Mid(nStart, nFound - nStart));
    array.Add(strText.Mid(nStart));
    return TRUE;
}

void CIniSection::SetStringList(LPCTSTR lpszKey, const CStringArray& array, TCHAR chDelimiter)
{
    CString strText;
    for (int i = 0; i < array.GetSize(); i++) {
        if (i > 0) strText += chDelimiter;
        strText += array[i];
    }
    SetString(lpszKey, strText);
}

BOOL CIniSection::GetTime(LPCTSTR lpszKey, CTime& time) const
{
    CString strText;
    if (!GetString(lpszKey, strText) || strText.GetLength() < 10) return FALSE;
    int f[6];
    ReadFields(strText, f, 6);
    if (!IsPossibleTime(f[0], f[1], f[2], f[3], f[4], f[5])) return FALSE;
    CTime read(f[0], f[1], f[2], f[3], f[4], f[5]);
    // Local midnight of 1 January 1970 east of Greenwich, for one, is before
    // the first second the time can hold.
    if (read.GetTime() < 0) return FALSE;
    time = read;
    return TRUE;
}

BOOL CIniSection::SetTime(LPCTSTR lpszKey, const CTime& time)
{
    return SetString(lpszKey, time.Format("%Y,%m,%d,%H,%M,%S"));
}

CIniFile::CIniFile() : m_strError("No error") {}

CIniFile::CIniFile(LPCTSTR lpszPath) : m_strError("No error"), m_strPath(lpszPath) {}

CIniFile::~CIniFile() { RemoveAll(); }

void CIniFile::RemoveAll()
{
    m_firstByName.RemoveAll();
    while (!m_sections.IsEmpty()) delete m_sections.RemoveHead();
}

CIniSection* CIniFile::FindSection(LPCTSTR lpszSection) const
{
    void* pSection = nullptr;
    return m_firstByName.Lookup(lpszSection, pSection) ? static_cast<CIniSection*>(pSection) : nullptr;
}

CIniSection* CIniFile::GetSection(LPCTSTR lpszSection)
{
    CIniSection* pSection = FindSection(lpszSection);
    return pSection != nullptr ? pSection : AddSection(lpszSection);
}

CIniSection* CIniFile::AddSection(LPCTSTR lpszSection)
{
    auto* pSection = new CIniSection(lpszSection);
    m_sections.AddTail(pSection);
    if (FindSection(lpszSection) == nullptr) m_firstByName.SetAt(lpszSection, pSection);
    return pSection;
}

BOOL CIniFile::GetString(LPCTSTR lpszSection, LPCTSTR lpszKey, CString& strValue) const
{
    const CIniSection* pSection = FindSection(lpszSection);
    return pSection != nullptr && pSection->GetString(lpszKey, strValue);
}

BOOL CIniFile::Read()
{
    CFileStatus status;
    if (!CFile::GetStatus(m_strPath, status)) {
        m_strError = "File not exist!";
        return FALSE;
    }
    CStdioFile file;
    if (!file.Open(m_strPath, CFile::modeRead | CFile::shareDenyWrite | CFile::typeText)) {
        m_strError = "Unable to open ini File!";
        return FALSE;
    }
    BOOL bComplete = TRUE;
    try {
        CIniSection* pCurrent = nullptr;
        CString strLine;
        while (file.ReadString(strLine)) TakeLine(strLine, pCurrent);
    } catch (CException* e) {
        e->Delete();
        m_strError = "Unable to read file!";
        bComplete = FALSE;
    }
    file.Abort();
    return bComplete;
}

void CIniFile::TakeLine(const CString& strLine, CIniSection*& pCurrent)
{
    if (strLine.IsEmpty()) return;
    if (strLine[0] == '[') {
        // A repeated name makes a second section, which lookups never reach.
        pCurrent = AddSection(strLine.Mid(1, strLine.GetLength() - 2));
        return;
    }
    int nEquals = strLine.Find('=');
    if (pCurrent == nullptr || nEquals < 0) return;
    pCurrent->SetString(strLine.Left(nEquals), strLine.Mid(nEquals + 1));
}

BOOL CIniFile::Write()
{
    CSafeSave save(m_strPath);
    CStdioFile file;
    if (save.GetTempName().IsEmpty() ||
        !file.Open(save.GetTempName(), CFile::modeCreate | CFile::modeWrite | CFile::typeText)) {
        m_strError = "Unable to open ini File!";
        return FALSE;
    }
    try {
        WriteSections(file);
    } catch (CException* e) {
        e->Delete();
        file.Abort();
        m_strError = "Unable to write file!";
        return FALSE;
    }
    if (!save.Commit(file)) {
        m_strError = "Unable to write file!";
        return FALSE;
    }
    return TRUE;
}

void CIniFile::WriteSections(CStdioFile& file) const
{
    for (POSITION pos = m_sections.GetHeadPosition(); pos != nullptr;) {
        const CIniSection* pSection = m_sections.GetNext(pos);
        file.WriteString("[" + pSection->GetName() + "]\n");
        const CMapStringToString& keys = pSection->GetKeys();
        CString strKey, strValue;
        for (POSITION keyPos = keys.GetStartPosition(); keyPos != nullptr;) {
            keys.GetNextAssoc(keyPos, strKey, strValue);
            file.WriteString(strKey + "=" + strValue + "\n");
        }
    }
}
