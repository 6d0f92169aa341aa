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

// Writes out the text the open file still buffers, forces it to the disk and
// closes it: the same guarantee as FlushToDisk without opening the file again.
BOOL FlushAndClose(CStdioFile& file)
{
    try {
        file.Flush();
        file.CFile::Flush();
        file.Close();
        return TRUE;
    } catch (CException* e) {
        e->Delete();
        file.Abort();
        return FALSE;
    }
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
    return !m_strTemp.IsEmpty() && FlushToDisk(m_strTemp) && ReplaceTarget();
}

BOOL CSafeSave::Commit(CStdioFile& file)
{
    BOOL bFlushed = FlushAndClose(file);
    return bFlushed && !m_strTemp.IsEmpty() && ReplaceTarget();
}

BOOL CSafeSave::ReplaceTarget()
{
    if (!MoveFileEx(m_strTemp, m_strTarget, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) return FALSE;
    m_strTemp.Empty();
    return TRUE;
}
