#include "SkinSet.h"

#include <algorithm>

#include "IniFile.h"

CSkinSet::~CSkinSet() { delete m_pIni; }

BOOL CSkinSet::Open(LPCTSTR lpszPath)
{
    if (m_pIni == nullptr) {
        m_pIni = new CIniFile(lpszPath);
    } else {
        // Opening the same file again refreshes it rather than doubling
        // every section.
        m_pIni->RemoveAll();
        m_pIni->SetPath(lpszPath);
    }
    return m_pIni->Read();
}

int CSkinSet::GetSkinCount()
{
    if (m_pIni == nullptr) return 0;
    UINT nTotal = 0;
    m_pIni->GetUInt("General", "Total", nTotal);
    return static_cast<int>(std::min<UINT>(nTotal, kMaxDeclaredCount));
}

BOOL CSkinSet::GetSkinNames(CStringList& names)
{
    if (m_pIni == nullptr) return FALSE;
    int nTotal = GetSkinCount();
    for (int i = 0; i < nTotal; i++) {
        CString strKey, strName;
        strKey.Format("Skin-%d", i);
        if (m_pIni->GetString("General", strKey, strName)) names.AddTail(strName);
    }
    return TRUE;
}

BOOL CSkinSet::GetSkinFiles(LPCTSTR lpszSkin, CString& strIniFile, CString& strLibrary)
{
    if (m_pIni == nullptr) return FALSE;
    CIniSection* pSection = m_pIni->GetSection(lpszSkin);
    pSection->GetString("Ini", strIniFile);
    pSection->GetString("Dll", strLibrary);
    return TRUE;
}
