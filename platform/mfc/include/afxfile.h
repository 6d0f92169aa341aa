// CFile (raw bytes over a Win32 file handle) and CStdioFile (lines; text
// mode writes "\n" as CR LF and reads CR LF or LF as "\n").
//
// Failures follow the framework: Open returns FALSE and fills the given
// CFileException; the constructors that open, Read, Write, Seek, SetLength,
// Close, Remove and Rename throw a CFileException*.
#ifndef AFX_H
#include "afx.h"  // which includes this header at its place
#elif !defined(AFX_FILE_H)
#define AFX_FILE_H

struct CFileStatus {
    CTime m_ctime;
    CTime m_mtime;
    CTime m_atime;
    LONG m_size = 0;
    BYTE m_attribute = 0;
    BYTE _m_padding = 0;
    TCHAR m_szFullName[_MAX_PATH] = {};
};

class CFile : public CObject {
    DECLARE_DYNAMIC(CFile)
public:
    enum OpenFlags {
        modeRead = 0x0000,
        modeWrite = 0x0001,
        modeReadWrite = 0x0002,
        shareCompat = 0x0000,
        shareExclusive = 0x0010,
        shareDenyWrite = 0x0020,
        shareDenyRead = 0x0030,
        shareDenyNone = 0x0040,
        modeNoInherit = 0x0080,
        modeCreate = 0x1000,
        modeNoTruncate = 0x2000,
        typeText = 0x4000,
        typeBinary = 0x8000
    };
    enum Attribute { normal = 0x00, readOnly = 0x01, hidden = 0x02, system = 0x04, volume = 0x08, directory = 0x10,
                     archive = 0x20 };
    enum SeekPosition { begin = 0x0, current = 0x1, end = 0x2 };

    static const HANDLE hFileNull;

    CFile();
    explicit CFile(HANDLE hFile);  // an open handle, not closed by this object
    CFile(LPCTSTR lpszFileName, UINT nOpenFlags);
    ~CFile() override;

    virtual BOOL Open(LPCTSTR lpszFileName, UINT nOpenFlags, CFileException* pError = nullptr);
    virtual UINT Read(void* lpBuf, UINT nCount);
    virtual void Write(const void* lpBuf, UINT nCount);
    virtual LONG Seek(LONG lOff, UINT nFrom);
    void SeekToBegin() { Seek(0, begin); }
    DWORD SeekToEnd() { return static_cast<DWORD>(Seek(0, end)); }
    virtual DWORD GetPosition() const;
    virtual DWORD GetLength() const;
    virtual void SetLength(DWORD dwNewLen);
    virtual void Flush();
    virtual void Close();
    // Closes without throwing, whatever the state.
    virtual void Abort();

    // The full path given at Open, its last component, and that without extension.
    virtual CString GetFilePath() const { return m_strFileName; }
    virtual CString GetFileName() const;
    virtual CString GetFileTitle() const;
    virtual void SetFilePath(LPCTSTR lpszNewName) { m_strFileName = lpszNewName; }

    BOOL GetStatus(CFileStatus& rStatus) const;
    // FALSE when nothing of that name exists (a folder has a status too).
    static BOOL PASCAL GetStatus(LPCTSTR lpszFileName, CFileStatus& rStatus);
    static void PASCAL Rename(LPCTSTR lpszOldName, LPCTSTR lpszNewName);
    static void PASCAL Remove(LPCTSTR lpszFileName);

    HANDLE m_hFile;

protected:
    [[noreturn]] void ThrowLastError() const;

    BOOL m_bCloseOnDelete;
    CString m_strFileName;
};

// Reads and writes are buffered, as the framework's C stream is: written
// text reaches the file when the buffer fills and at Flush, Close, a seek, a
// read or destruction, so an error of a buffered write (a full disk) is
// thrown there. Abort and destruction write what is buffered and drop any
// error.
class CStdioFile : public CFile {
    DECLARE_DYNAMIC(CStdioFile)
public:
    CStdioFile() = default;
    CStdioFile(LPCTSTR lpszFileName, UINT nOpenFlags);
    ~CStdioFile() override;

    // Text mode unless typeBinary is given. modeWrite without modeCreate, and
    // modeCreate with modeNoTruncate, append every write at the end.
    BOOL Open(LPCTSTR lpszFileName, UINT nOpenFlags, CFileException* pError = nullptr) override;

    UINT Read(void* lpBuf, UINT nCount) override;
    void Write(const void* lpBuf, UINT nCount) override;
    LONG Seek(LONG lOff, UINT nFrom) override;
    DWORD GetPosition() const override;
    DWORD GetLength() const override;
    void SetLength(DWORD dwNewLen) override;
    void Flush() override;
    void Close() override;
    void Abort() override;

    virtual void WriteString(LPCTSTR lpsz);
    // Up to nMax - 1 characters, ending after the first "\n" (kept); null at
    // the end of the file.
    virtual LPTSTR ReadString(LPTSTR lpsz, UINT nMax);
    // The next line without its end; FALSE at the end of the file.
    virtual BOOL ReadString(CString& rString);

private:
    // -1 at the end of the file.
    int ReadByte();
    int PeekByte();
    int ReadChar();  // text mode: CR LF comes as one "\n"
    // Gives bytes read ahead back to the file, before writing or seeking.
    void DropReadAhead();
    // Writes the buffered bytes out; they are dropped when that fails.
    void WriteBuffered();

    BOOL m_bText = TRUE;
    BOOL m_bAppend = FALSE;
    std::string m_readAhead;
    size_t m_readPos = 0;
    std::string m_writeBuffer;  // bytes as they go to the file, CR LF made
};

#endif
