// CArchive: the framework's binary serialisation over a CFile, byte for byte
// as the framework writes it.
//   Numbers: raw little-endian (BYTE 1, WORD/short 2, int/LONG/DWORD/float 4,
//     double/LONGLONG 8 bytes); CTime and CTimeSpan as 4-byte counts.
//   Counts (WriteCount): a WORD below 0xFFFF, else WORD 0xFFFF and a DWORD.
//   Strings: the length as a BYTE below 0xFF, else BYTE 0xFF and a WORD
//     below 0xFFFE, else BYTE 0xFF, WORD 0xFFFF and a DWORD; then the bytes,
//     no terminator. On loading, WORD 0xFFFE after the BYTE 0xFF marks UTF-16
//     text (a length in the same form follows, counting characters).
//   Objects: WORD 0 for null; an object written before as its index (a WORD
//     below 0x7FFF, else WORD 0x7FFF and a DWORD); a new object as its class
//     (first time: WORD 0xFFFF and the class record, schema WORD, name length
//     WORD, name; later: WORD 0x8000|index, or WORD 0x7FFF and DWORD
//     0x80000000|index) followed by its Serialize data. Indexes count
//     classes and objects together from 1, in the order written.
// Loading past the end of the data throws CArchiveException(endOfFile).
#ifndef AFX_H
#include "afx.h"  // which includes this header at its place
#elif !defined(AFX_ARCH_H)
#define AFX_ARCH_H

#include <bit>
#include <memory>
#include <unordered_set>
#include <vector>

static_assert(std::endian::native == std::endian::little, "the archive writes host numbers as little-endian");

class CDocument;

class CArchive {
public:
    enum Mode { store = 0, load = 1, bNoFlushOnDelete = 2, bNoByteSwap = 4 };

    CArchive(CFile* pFile, UINT nMode, int nBufSize = 4096, void* lpBuf = nullptr);
    // Closes (flushes) unless closed before or made with bNoFlushOnDelete;
    // a failure there is dropped, since a destructor cannot report it.
    ~CArchive();
    CArchive(const CArchive&) = delete;
    CArchive& operator=(const CArchive&) = delete;

    BOOL IsLoading() const { return (m_nMode & load) != 0; }
    BOOL IsStoring() const { return (m_nMode & load) == 0; }
    BOOL IsByteSwapping() const { return FALSE; }
    BOOL IsBufferEmpty() const { return m_cur == m_max; }
    CFile* GetFile() const { return m_pFile; }

    // Loading: fewer bytes than asked only at the end of the data.
    UINT Read(void* lpBuf, UINT nMax);
    void Write(const void* lpBuf, UINT nMax);
    // Storing: writes the buffer out. Loading: gives unread buffered bytes
    // back to the file, so its position is where the archive stopped.
    void Flush();
    void Close();
    // Detaches without writing the buffer and without throwing.
    void Abort();

    DWORD ReadCount();
    void WriteCount(DWORD dwCount);

    // The schema of the object being loaded (for versionable classes).
    UINT GetObjectSchema();
    void SetObjectSchema(UINT nSchema) { m_nObjectSchema = nSchema; }

    // Loading: how many indices the archive has given out so far, and the
    // objects given one since such a count. The archive forgets those
    // objects, so that a later reference to one is a bad index rather than
    // a pointer to a deleted object: a collection whose load breaks off
    // deletes what it read with these.
    DWORD GetLoadedCount() const { return static_cast<DWORD>(m_loadArray.size()); }
    std::unordered_set<CObject*> ForgetObjectsLoadedSince(DWORD nCount);

    CObject* ReadObject(const CRuntimeClass* pClass);
    void WriteObject(const CObject* pOb);
    CRuntimeClass* ReadClass(const CRuntimeClass* pClassRefRequested = nullptr, UINT* pSchema = nullptr,
                             DWORD* pObTag = nullptr);
    void WriteClass(const CRuntimeClass* pClassRef);

    CArchive& operator<<(BYTE by) { return WriteValue(by); }
    CArchive& operator<<(WORD w) { return WriteValue(w); }
    CArchive& operator<<(int i) { return WriteValue(i); }  // also LONG and BOOL
    CArchive& operator<<(unsigned u) { return WriteValue(u); }  // also DWORD and UINT
    CArchive& operator<<(short w) { return WriteValue(w); }
    CArchive& operator<<(char ch) { return WriteValue(ch); }
    CArchive& operator<<(float f) { return WriteValue(f); }
    CArchive& operator<<(double d) { return WriteValue(d); }
    CArchive& operator<<(LONGLONG dwdw) { return WriteValue(dwdw); }
    CArchive& operator<<(ULONGLONG dwdw) { return WriteValue(dwdw); }
    CArchive& operator<<(long long dwdw) { return WriteValue(dwdw); }
    CArchive& operator<<(unsigned long long dwdw) { return WriteValue(dwdw); }

    CArchive& operator>>(BYTE& by) { return ReadValue(by); }
    CArchive& operator>>(WORD& w) { return ReadValue(w); }
    CArchive& operator>>(int& i) { return ReadValue(i); }
    CArchive& operator>>(unsigned& u) { return ReadValue(u); }
    CArchive& operator>>(short& w) { return ReadValue(w); }
    CArchive& operator>>(char& ch) { return ReadValue(ch); }
    CArchive& operator>>(float& f) { return ReadValue(f); }
    CArchive& operator>>(double& d) { return ReadValue(d); }
    CArchive& operator>>(LONGLONG& dwdw) { return ReadValue(dwdw); }
    CArchive& operator>>(ULONGLONG& dwdw) { return ReadValue(dwdw); }
    CArchive& operator>>(long long& dwdw) { return ReadValue(dwdw); }
    CArchive& operator>>(unsigned long long& dwdw) { return ReadValue(dwdw); }

    CDocument* m_pDocument = nullptr;

private:
    template <typename T>
    CArchive& WriteValue(T value)
    {
        Write(&value, sizeof value);
        return *this;
    }
    template <typename T>
    CArchive& ReadValue(T& value)
    {
        ReadExactly(&value, sizeof value);
        return *this;
    }
    void ReadExactly(void* lpBuf, UINT nCount);
    [[noreturn]] void ThrowArchive(int cause) const;
    void FillBuffer();
    void WriteBuffer();
    DWORD StoreIndexOf(const void* pointer) const;  // 0: not stored yet
    DWORD AddStored(const void* pointer);
    void WriteIndexTag(DWORD nIndex, bool bClass);

    UINT m_nMode;
    CFile* m_pFile;
    std::vector<BYTE> m_buffer;
    size_t m_cur = 0;  // next byte to read or write
    size_t m_max = 0;  // loading: end of the valid bytes
    UINT m_nObjectSchema = static_cast<UINT>(-1);

    // Storing: what has an index already. Loading: what each index names
    // (entry 0 stands for null) and, for a class, the schema it was stored with.
    struct StoreMap;
    struct LoadEntry {
        const void* pointer;
        bool isClass;
        UINT nSchema;
    };
    DWORD AddLoaded(const LoadEntry& entry);
    std::unique_ptr<StoreMap> m_storeMap;
    std::vector<LoadEntry> m_loadArray;
};

CArchive& AFXAPI operator<<(CArchive& ar, const CString& string);
CArchive& AFXAPI operator>>(CArchive& ar, CString& string);
CArchive& AFXAPI operator<<(CArchive& ar, const CObject* pOb);
CArchive& AFXAPI operator>>(CArchive& ar, CObject*& pOb);
CArchive& AFXAPI operator>>(CArchive& ar, const CObject*& pOb);
CArchive& AFXAPI operator<<(CArchive& ar, CTime time);
CArchive& AFXAPI operator>>(CArchive& ar, CTime& rtime);
CArchive& AFXAPI operator<<(CArchive& ar, CTimeSpan timeSpan);
CArchive& AFXAPI operator>>(CArchive& ar, CTimeSpan& rtimeSpan);

// Diagnostic text of objects (CObject::Dump): into a file, or to the
// standard error stream when none is given.
class CDumpContext {
public:
    explicit CDumpContext(CFile* pFile = nullptr) : m_pFile(pFile) {}

    int GetDepth() const { return m_nDepth; }
    void SetDepth(int nNewDepth) { m_nDepth = nNewDepth; }
    void Flush();

    CDumpContext& operator<<(LPCTSTR lpsz);
    CDumpContext& operator<<(const CString& str) { return *this << static_cast<LPCTSTR>(str); }
    CDumpContext& operator<<(const void* lp);
    CDumpContext& operator<<(const CObject* pOb);
    CDumpContext& operator<<(const CObject& ob) { return *this << &ob; }
    CDumpContext& operator<<(BYTE by) { return *this << static_cast<unsigned>(by); }
    CDumpContext& operator<<(WORD w) { return *this << static_cast<unsigned>(w); }
    CDumpContext& operator<<(int n);
    CDumpContext& operator<<(unsigned u);
    CDumpContext& operator<<(LONGLONG n);
    CDumpContext& operator<<(ULONGLONG n);
    CDumpContext& operator<<(double d);
    CDumpContext& operator<<(float f) { return *this << static_cast<double>(f); }

private:
    CFile* m_pFile;
    int m_nDepth = 0;
};

extern CDumpContext afxDump;

#endif
