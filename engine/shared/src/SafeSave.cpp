#include "SafeSave.h"

namespace {

const char kTempSuffix[] = ".sav";

// Forces the bytes of a closed file to the disk.
BOOL FlushToDisk(LPCTSTR lpszPath)
{
    HANDLE hFile = CreateFile(lpszPath, GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (hFile == INVALID_HANDLE_VALUE) return FALSE;
    BOOL bFlushed = FlushFileBuffers(hFile);
    CloseHandle(hFile);
    return bFlushed;
}

}  // namespace

CSafeSave::CSafeSave(LPCTSTR lpszTarget) : m_strTarget(lpszTarget)
{
    char szFull[MAX_PATH] = {};
    DWORD dwLength = m_strTarget.IsEmpty() ? 0 : GetFullPathName(lpszTarget, MAX_PATH, szFull, nullptr);
    if (dwLength == 0 || dwLength + sizeof kTempSuffix > MAX_PATH) return;
    m_strTemp = CString(szFull) + kTempSuffix;
    DeleteFile(m_strTemp);
}

CSafeSave::~CSafeSave()
{
    if (!m_strTemp.IsEmpty()) DeleteFile(m_strTemp);
}

BOOL CSafeSave::Commit()
{
    if (m_strTemp.IsEmpty() || !FlushToDisk(m_strTemp)) return FALSE;
    if (!MoveFileEx(m_strTemp, m_strTarget, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) return FALSE;
    m_strTemp.Empty();
    return TRUE;
}
