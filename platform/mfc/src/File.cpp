#include <afx.h>

#include <algorithm>
#include <cstring>

IMPLEMENT_DYNAMIC(CFile, CObject)
IMPLEMENT_DYNAMIC(CStdioFile, CFile)

namespace {

DWORD AccessFor(UINT nOpenFlags)
{
    switch (nOpenFlags & (CFile::modeWrite | CFile::modeReadWrite)) {
    case CFile::modeWrite: return GENERIC_WRITE;
    case CFile::modeReadWrite: return GENERIC_READ | GENERIC_WRITE;
    default: return GENERIC_READ;
    }
}

// Compatibility mode shares nothing, as with the framework.
DWORD ShareFor(UINT nOpenFlags)
{
    switch (nOpenFlags & 0x70) {
    case CFile::shareDenyWrite: return FILE_SHARE_READ;
    case CFile::shareDenyRead: return FILE_SHARE_WRITE;
    case CFile::shareDenyNone: return FILE_SHARE_READ | FILE_SHARE_WRITE;
    default: return 0;
    }
}

DWORD DispositionFor(UINT nOpenFlags)
{
    if (!(nOpenFlags & CFile::modeCreate)) return OPEN_EXISTING;
    return (nOpenFlags & CFile::modeNoTruncate) ? OPEN_ALWAYS : CREATE_ALWAYS;
}

BOOL FullPath(LPCTSTR lpszFileName, TCHAR (&buffer)[_MAX_PATH])
{
    DWORD length = GetFullPathNameA(lpszFileName, _MAX_PATH, buffer, nullptr);
    if (length == 0 || length >= _MAX_PATH) {
        buffer[0] = '\0';
        return FALSE;
    }
    return TRUE;
}

BYTE AttributeByte(DWORD attributes) { return static_cast<BYTE>(attributes & ~FILE_ATTRIBUTE_NORMAL & 0xFF); }

// A time the file system does not keep is reported as the last write.
void SetTimes(CFileStatus& rStatus, const FILETIME& created, const FILETIME& accessed, const FILETIME& written)
{
    rStatus.m_mtime = CTime(written);
    rStatus.m_ctime = CTime(created);
    rStatus.m_atime = CTime(accessed);
    if (rStatus.m_ctime.GetTime() <= 0) rStatus.m_ctime = rStatus.m_mtime;
    if (rStatus.m_atime.GetTime() <= 0) rStatus.m_atime = rStatus.m_mtime;
}

}  // namespace

// The members below use INVALID_HANDLE_VALUE itself, so that a CFile made
// during static initialisation does not depend on the order of initialisers.
const HANDLE CFile::hFileNull = INVALID_HANDLE_VALUE;

CFile::CFile() : m_hFile(INVALID_HANDLE_VALUE), m_bCloseOnDelete(FALSE) {}

CFile::CFile(HANDLE hFile) : m_hFile(hFile), m_bCloseOnDelete(FALSE) {}

CFile::CFile(LPCTSTR lpszFileName, UINT nOpenFlags) : CFile()
{
    CFileException error;
    if (!Open(lpszFileName, nOpenFlags, &error)) {
        AfxThrowFileException(error.m_cause, error.m_lOsError, error.m_strFileName);
    }
}

CFile::~CFile()
{
    if (m_hFile != INVALID_HANDLE_VALUE && m_bCloseOnDelete) CFile::Abort();
}

BOOL CFile::Open(LPCTSTR lpszFileName, UINT nOpenFlags, CFileException* pError)
{
    if (m_hFile != INVALID_HANDLE_VALUE) Abort();  // never leak the handle of an earlier open
    if (lpszFileName == nullptr) lpszFileName = "";

    TCHAR szFullName[_MAX_PATH];
    m_strFileName = FullPath(lpszFileName, szFullName) ? szFullName : lpszFileName;

    HANDLE hFile = CreateFileA(lpszFileName, AccessFor(nOpenFlags), ShareFor(nOpenFlags), nullptr,
                               DispositionFor(nOpenFlags), FILE_ATTRIBUTE_NORMAL, nullptr);
    if (hFile == INVALID_HANDLE_VALUE) {
        if (pError) {
            pError->m_lOsError = static_cast<LONG>(GetLastError());
            pError->m_cause = CFileException::OsErrorToException(pError->m_lOsError);
            pError->m_strFileName = lpszFileName;
        }
        m_strFileName.Empty();
        return FALSE;
    }
    m_hFile = hFile;
    m_bCloseOnDelete = TRUE;
    return TRUE;
}

UINT CFile::Read(void* lpBuf, UINT nCount)
{
    if (nCount == 0) return 0;
    DWORD nRead = 0;
    if (!ReadFile(m_hFile, lpBuf, nCount, &nRead, nullptr)) ThrowLastError();
    return nRead;
}

void CFile::Write(const void* lpBuf, UINT nCount)
{
    if (nCount == 0) return;
    DWORD nWritten = 0;
    if (!WriteFile(m_hFile, lpBuf, nCount, &nWritten, nullptr)) ThrowLastError();
    if (nWritten != nCount) AfxThrowFileException(CFileException::diskFull, -1, m_strFileName);
}

LONG CFile::Seek(LONG lOff, UINT nFrom)
{
    DWORD dwNew = SetFilePointer(m_hFile, lOff, nullptr, nFrom);
    if (dwNew == INVALID_SET_FILE_POINTER) ThrowLastError();
    return static_cast<LONG>(dwNew);
}

DWORD CFile::GetPosition() const
{
    DWORD dwPos = SetFilePointer(m_hFile, 0, nullptr, FILE_CURRENT);
    if (dwPos == INVALID_SET_FILE_POINTER) ThrowLastError();
    return dwPos;
}

DWORD CFile::GetLength() const
{
    LARGE_INTEGER size;
    if (!GetFileSizeEx(m_hFile, &size)) ThrowLastError();
    return static_cast<DWORD>(size.QuadPart);
}

void CFile::SetLength(DWORD dwNewLen)
{
    Seek(static_cast<LONG>(dwNewLen), begin);
    if (!SetEndOfFile(m_hFile)) ThrowLastError();
}

void CFile::Flush()
{
    if (m_hFile == INVALID_HANDLE_VALUE) return;
    if (!FlushFileBuffers(m_hFile)) ThrowLastError();
}

void CFile::Close()
{
    BOOL bError = m_hFile != INVALID_HANDLE_VALUE && !CloseHandle(m_hFile);
    CString strFileName = m_strFileName;
    m_hFile = INVALID_HANDLE_VALUE;
    m_bCloseOnDelete = FALSE;
    m_strFileName.Empty();
    if (bError) CFileException::ThrowOsError(static_cast<LONG>(GetLastError()), strFileName);
}

void CFile::Abort()
{
    if (m_hFile != INVALID_HANDLE_VALUE) CloseHandle(m_hFile);
    m_hFile = INVALID_HANDLE_VALUE;
    m_bCloseOnDelete = FALSE;
    m_strFileName.Empty();
}

CString CFile::GetFileName() const
{
    int nSlash = std::max(m_strFileName.ReverseFind('\\'), m_strFileName.ReverseFind('/'));
    return m_strFileName.Mid(nSlash + 1);
}

CString CFile::GetFileTitle() const
{
    CString strName = GetFileName();
    int nDot = strName.ReverseFind('.');
    return nDot > 0 ? strName.Left(nDot) : strName;
}

BOOL CFile::GetStatus(CFileStatus& rStatus) const
{
    rStatus = CFileStatus();
    FILETIME created, accessed, written;
    if (m_hFile == INVALID_HANDLE_VALUE || !GetFileTime(m_hFile, &created, &accessed, &written)) return FALSE;
    rStatus.m_size = static_cast<LONG>(GetLength());
    DWORD attributes = m_strFileName.IsEmpty() ? INVALID_FILE_ATTRIBUTES : GetFileAttributesA(m_strFileName);
    rStatus.m_attribute = attributes == INVALID_FILE_ATTRIBUTES ? 0 : AttributeByte(attributes);
    strncpy(rStatus.m_szFullName, m_strFileName, _MAX_PATH - 1);
    SetTimes(rStatus, created, accessed, written);
    return TRUE;
}

BOOL PASCAL CFile::GetStatus(LPCTSTR lpszFileName, CFileStatus& rStatus)
{
    rStatus = CFileStatus();
    if (lpszFileName == nullptr || !FullPath(lpszFileName, rStatus.m_szFullName)) return FALSE;
    WIN32_FIND_DATAA findData;
    HANDLE hFind = FindFirstFileA(lpszFileName, &findData);
    if (hFind == INVALID_HANDLE_VALUE) return FALSE;
    FindClose(hFind);
    rStatus.m_attribute = AttributeByte(findData.dwFileAttributes);
    rStatus.m_size = static_cast<LONG>(findData.nFileSizeLow);
    SetTimes(rStatus, findData.ftCreationTime, findData.ftLastAccessTime, findData.ftLastWriteTime);
    return TRUE;
}

void PASCAL CFile::Rename(LPCTSTR lpszOldName, LPCTSTR lpszNewName)
{
    if (!MoveFileA(lpszOldName, lpszNewName)) {
        LONG error = static_cast<LONG>(GetLastError());
        AfxThrowFileException(CFileException::OsErrorToException(error), error, lpszOldName);
    }
}

void PASCAL CFile::Remove(LPCTSTR lpszFileName)
{
    if (!DeleteFileA(lpszFileName)) {
        LONG error = static_cast<LONG>(GetLastError());
        AfxThrowFileException(CFileException::OsErrorToException(error), error, lpszFileName);
    }
}

void CFile::ThrowLastError() const
{
    LONG error = static_cast<LONG>(GetLastError());
    AfxThrowFileException(error ? CFileException::OsErrorToException(error) : CFileException::generic, error,
                          m_strFileName);
}

// --- CStdioFile ---------------------------------------------------------

CStdioFile::CStdioFile(LPCTSTR lpszFileName, UINT nOpenFlags)
{
    CFileException error;
    if (!Open(lpszFileName, nOpenFlags, &error)) {
        AfxThrowFileException(error.m_cause, error.m_lOsError, error.m_strFileName);
    }
}

CStdioFile::~CStdioFile()
{
    if (m_hFile != INVALID_HANDLE_VALUE && m_bCloseOnDelete) Abort();
}

BOOL CStdioFile::Open(LPCTSTR lpszFileName, UINT nOpenFlags, CFileException* pError)
{
    m_readAhead.clear();
    m_readPos = 0;
    m_writeBuffer.clear();
    if (!CFile::Open(lpszFileName, nOpenFlags & ~typeText, pError)) return FALSE;
    m_bText = !(nOpenFlags & typeBinary);
    m_bAppend = (nOpenFlags & modeCreate) ? (nOpenFlags & modeNoTruncate) != 0 : (nOpenFlags & modeWrite) != 0;
    return TRUE;
}

int CStdioFile::PeekByte()
{
    if (!m_writeBuffer.empty()) WriteBuffered();
    if (m_readPos == m_readAhead.size()) {
        m_readAhead.resize(4096);
        m_readAhead.resize(CFile::Read(m_readAhead.data(), static_cast<UINT>(m_readAhead.size())));
        m_readPos = 0;
    }
    return m_readPos < m_readAhead.size() ? static_cast<unsigned char>(m_readAhead[m_readPos]) : -1;
}

int CStdioFile::ReadByte()
{
    int ch = PeekByte();
    if (ch >= 0) m_readPos++;
    return ch;
}

int CStdioFile::ReadChar()
{
    int ch = ReadByte();
    if (m_bText && ch == '\r' && PeekByte() == '\n') ch = ReadByte();
    return ch;
}

void CStdioFile::DropReadAhead()
{
    size_t nUnread = m_readAhead.size() - m_readPos;
    m_readAhead.clear();
    m_readPos = 0;
    if (nUnread > 0) CFile::Seek(-static_cast<LONG>(nUnread), current);
}

UINT CStdioFile::Read(void* lpBuf, UINT nCount)
{
    auto* pOut = static_cast<char*>(lpBuf);
    UINT nRead = 0;
    for (int ch; nRead < nCount && (ch = ReadChar()) >= 0;) pOut[nRead++] = static_cast<char>(ch);
    return nRead;
}

void CStdioFile::Write(const void* lpBuf, UINT nCount)
{
    constexpr size_t kBufferSize = 65536;
    DropReadAhead();
    const char* p = static_cast<const char*>(lpBuf);
    if (!m_bText) {
        m_writeBuffer.append(p, nCount);
    } else {
        for (const char* pEnd = p + nCount; p < pEnd; p++) {
            if (*p == '\n') m_writeBuffer += '\r';
            m_writeBuffer += *p;
        }
    }
    if (m_writeBuffer.size() >= kBufferSize) WriteBuffered();
}

void CStdioFile::WriteBuffered()
{
    std::string bytes;
    bytes.swap(m_writeBuffer);
    if (m_bAppend) CFile::Seek(0, end);
    CFile::Write(bytes.data(), static_cast<UINT>(bytes.size()));
}

LONG CStdioFile::Seek(LONG lOff, UINT nFrom)
{
    if (!m_writeBuffer.empty()) WriteBuffered();
    DropReadAhead();
    return CFile::Seek(lOff, nFrom);
}

DWORD CStdioFile::GetPosition() const
{
    if (!m_writeBuffer.empty()) {
        DWORD dwStart = m_bAppend ? CFile::GetLength() : CFile::GetPosition();
        return dwStart + static_cast<DWORD>(m_writeBuffer.size());
    }
    return CFile::GetPosition() - static_cast<DWORD>(m_readAhead.size() - m_readPos);
}

DWORD CStdioFile::GetLength() const
{
    DWORD dwLength = CFile::GetLength();
    if (m_writeBuffer.empty()) return dwLength;
    DWORD dwEnd = (m_bAppend ? dwLength : CFile::GetPosition()) + static_cast<DWORD>(m_writeBuffer.size());
    return std::max(dwLength, dwEnd);
}

void CStdioFile::SetLength(DWORD dwNewLen)
{
    if (!m_writeBuffer.empty()) WriteBuffered();
    DropReadAhead();
    CFile::SetLength(dwNewLen);
}

// As the C stream's flush: the buffered bytes go to the file, which is not
// forced to the disk.
void CStdioFile::Flush()
{
    if (!m_writeBuffer.empty()) WriteBuffered();
}

void CStdioFile::Close()
{
    m_readAhead.clear();
    m_readPos = 0;
    if (!m_writeBuffer.empty()) {
        try {
            WriteBuffered();
        } catch (CException*) {
            CFile::Abort();
            throw;
        }
    }
    CFile::Close();
}

void CStdioFile::Abort()
{
    m_readAhead.clear();
    m_readPos = 0;
    if (!m_writeBuffer.empty()) {
        try {
            WriteBuffered();
        } catch (CException* e) {
            e->Delete();
        }
    }
    CFile::Abort();
}

void CStdioFile::WriteString(LPCTSTR lpsz)
{
    if (lpsz) Write(lpsz, static_cast<UINT>(strlen(lpsz)));
}

LPTSTR CStdioFile::ReadString(LPTSTR lpsz, UINT nMax)
{
    if (lpsz == nullptr || nMax == 0) return nullptr;
    UINT nLen = 0;
    for (int ch; nLen + 1 < nMax && (ch = ReadChar()) >= 0;) {
        lpsz[nLen++] = static_cast<char>(ch);
        if (ch == '\n') break;
    }
    lpsz[nLen] = '\0';
    return nLen > 0 ? lpsz : nullptr;
}

BOOL CStdioFile::ReadString(CString& rString)
{
    std::string line;
    int ch;
    while ((ch = ReadChar()) >= 0 && ch != '\n') line += static_cast<char>(ch);
    rString = CString(line.data(), static_cast<int>(line.size()));
    return ch == '\n' || !line.empty();
}
