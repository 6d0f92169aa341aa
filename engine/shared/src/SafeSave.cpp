#include "SafeSave.h"

#include <algorithm>

namespace {

// The folder of a path with its last separator kept, so that the temporary
// name is built with the separator the path itself uses.
CString FolderWithSeparator(LPCTSTR lpszPath)
{
    char szFull[MAX_PATH] = {};
    DWORD dwLength = GetFullPathName(lpszPath, MAX_PATH, szFull, nullptr);
    if (dwLength == 0 || dwLength >= MAX_PATH) return CString();
    CString strFull(szFull);
    int nSeparator = std::max(strFull.ReverseFind('\\'), strFull.ReverseFind('/'));
    return nSeparator < 0 ? CString() : strFull.Left(nSeparator + 1);
}

}  // namespace

CSafeSave::CSafeSave(LPCTSTR lpszTarget) : m_strTarget(lpszTarget)
{
    if (m_strTarget.IsEmpty()) return;
    CString strFolder = FolderWithSeparator(lpszTarget);
    char szTemp[MAX_PATH] = {};
    if (!strFolder.IsEmpty() && GetTempFileName(strFolder, "sav", 0, szTemp) != 0) m_strTemp = szTemp;
}

CSafeSave::~CSafeSave()
{
    if (!m_strTemp.IsEmpty()) DeleteFile(m_strTemp);
}

BOOL CSafeSave::Commit()
{
    if (m_strTemp.IsEmpty() || !MoveFileEx(m_strTemp, m_strTarget, MOVEFILE_REPLACE_EXISTING)) return FALSE;
    m_strTemp.Empty();
    return TRUE;
}
