// CString: the framework's "ANSI" string, here UTF-8 bytes. Lengths and
// indexes count bytes; the searches, trims and spans step over multi-byte
// characters whole, so a set or a character never matches part of one.
// Indexes out of range never read outside the string: GetAt and operator[]
// give '\0' there, and the extraction members clamp their arguments.
#ifndef AFX_H
#include "afx.h"  // which includes this header at its place
#elif !defined(AFX_STR_H)
#define AFX_STR_H

#include <string>

class CString {
public:
    CString() = default;
    CString(const CString& other) = default;
    CString(CString&& other) noexcept = default;
    CString(TCHAR ch, int nRepeat = 1);
    CString(LPCSTR lpsz);
    CString(LPCSTR lpch, int nLength);
    CString(const unsigned char* psz);
    CString(LPCWSTR lpsz);  // UTF-16, converted

    int GetLength() const { return static_cast<int>(m_str.size()); }
    BOOL IsEmpty() const { return m_str.empty(); }
    void Empty() { m_str.clear(); }
    // The string resource of that id from the module holding it; FALSE, and
    // empty, when there is none.
    BOOL LoadString(UINT nID);

    TCHAR GetAt(int nIndex) const;
    TCHAR operator[](int nIndex) const { return GetAt(nIndex); }
    void SetAt(int nIndex, TCHAR ch);
    operator LPCTSTR() const { return m_str.c_str(); }

    CString& operator=(const CString& other) = default;
    CString& operator=(CString&& other) noexcept = default;
    CString& operator=(TCHAR ch);
    CString& operator=(LPCSTR lpsz);
    CString& operator=(const unsigned char* psz);
    CString& operator=(LPCWSTR lpsz);

    CString& operator+=(const CString& other);
    CString& operator+=(TCHAR ch);
    CString& operator+=(LPCTSTR lpsz);

    friend CString AFXAPI operator+(const CString& a, const CString& b);
    friend CString AFXAPI operator+(const CString& a, TCHAR ch);
    friend CString AFXAPI operator+(TCHAR ch, const CString& b);
    friend CString AFXAPI operator+(const CString& a, LPCTSTR b);
    friend CString AFXAPI operator+(LPCTSTR a, const CString& b);

    // Byte-wise as unsigned characters; the NoCase forms fold ASCII letters
    // only, as the multi-byte C library does. The Collate forms follow the
    // C library's collation of the current locale.
    int Compare(LPCTSTR lpsz) const;
    int CompareNoCase(LPCTSTR lpsz) const;
    int Collate(LPCTSTR lpsz) const;
    int CollateNoCase(LPCTSTR lpsz) const;

    CString Mid(int nFirst) const;
    CString Mid(int nFirst, int nCount) const;
    CString Left(int nCount) const;
    CString Right(int nCount) const;
    CString SpanIncluding(LPCTSTR lpszCharSet) const;
    CString SpanExcluding(LPCTSTR lpszCharSet) const;

    void MakeUpper();
    void MakeLower();
    void MakeReverse();
    int Replace(TCHAR chOld, TCHAR chNew);
    int Replace(LPCTSTR lpszOld, LPCTSTR lpszNew);
    int Remove(TCHAR ch);
    int Insert(int nIndex, TCHAR ch);
    int Insert(int nIndex, LPCTSTR psz);
    int Delete(int nIndex, int nCount = 1);

    // printf with the rules of the Windows C library: "l" integers are 32
    // bits, "I64" 64 bits, %S and %ls take UTF-16 text, %n writes nothing.
    void AFX_CDECL Format(LPCTSTR lpszFormat, ...);
    void FormatV(LPCTSTR lpszFormat, va_list argList);
    // Message inserts %1 .. %99, each with an optional printf form in
    // exclamation marks (%1!d!; text by default); %% gives %, %n a line
    // break, %0 ends the text.
    void AFX_CDECL FormatMessage(LPCTSTR lpszFormat, ...);

    void TrimLeft();
    void TrimLeft(TCHAR chTarget);
    void TrimLeft(LPCTSTR lpszTargets);
    void TrimRight();
    void TrimRight(TCHAR chTarget);
    void TrimRight(LPCTSTR lpszTargets);
    void Trim()
    {
        TrimRight();
        TrimLeft();
    }

    int Find(TCHAR ch) const { return Find(ch, 0); }
    int Find(TCHAR ch, int nStart) const;
    int Find(LPCTSTR lpszSub) const { return Find(lpszSub, 0); }
    int Find(LPCTSTR lpszSub, int nStart) const;
    int ReverseFind(TCHAR ch) const;
    int FindOneOf(LPCTSTR lpszCharSet) const;

    // The buffer holds at least nMinBufLength characters and a terminator;
    // ReleaseBuffer(-1) takes the length up to the first '\0' in it.
    LPTSTR GetBuffer(int nMinBufLength);
    void ReleaseBuffer(int nNewLength = -1);
    LPTSTR GetBufferSetLength(int nNewLength);
    void FreeExtra() { m_str.shrink_to_fit(); }
    LPTSTR LockBuffer() { return m_str.data(); }
    void UnlockBuffer() {}

private:
    std::string m_str;
};

inline bool AFXAPI operator==(const CString& a, const CString& b) { return a.Compare(b) == 0; }
inline bool AFXAPI operator==(const CString& a, LPCTSTR b) { return a.Compare(b) == 0; }
inline bool AFXAPI operator==(LPCTSTR a, const CString& b) { return b.Compare(a) == 0; }
inline bool AFXAPI operator!=(const CString& a, const CString& b) { return a.Compare(b) != 0; }
inline bool AFXAPI operator!=(const CString& a, LPCTSTR b) { return a.Compare(b) != 0; }
inline bool AFXAPI operator!=(LPCTSTR a, const CString& b) { return b.Compare(a) != 0; }
inline bool AFXAPI operator<(const CString& a, const CString& b) { return a.Compare(b) < 0; }
inline bool AFXAPI operator<(const CString& a, LPCTSTR b) { return a.Compare(b) < 0; }
inline bool AFXAPI operator<(LPCTSTR a, const CString& b) { return b.Compare(a) > 0; }
inline bool AFXAPI operator>(const CString& a, const CString& b) { return a.Compare(b) > 0; }
inline bool AFXAPI operator>(const CString& a, LPCTSTR b) { return a.Compare(b) > 0; }
inline bool AFXAPI operator>(LPCTSTR a, const CString& b) { return b.Compare(a) < 0; }
inline bool AFXAPI operator<=(const CString& a, const CString& b) { return a.Compare(b) <= 0; }
inline bool AFXAPI operator<=(const CString& a, LPCTSTR b) { return a.Compare(b) <= 0; }
inline bool AFXAPI operator<=(LPCTSTR a, const CString& b) { return b.Compare(a) >= 0; }
inline bool AFXAPI operator>=(const CString& a, const CString& b) { return a.Compare(b) >= 0; }
inline bool AFXAPI operator>=(const CString& a, LPCTSTR b) { return a.Compare(b) >= 0; }
inline bool AFXAPI operator>=(LPCTSTR a, const CString& b) { return b.Compare(a) <= 0; }

#endif
