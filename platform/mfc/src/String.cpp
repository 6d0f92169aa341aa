#include <afx.h>

#include <algorithm>
#include <cctype>
#include <cstring>

#include "Utf8.h"

namespace {

// Pointers below 64 KiB are resource ids in the framework; they are not text.
bool IsText(LPCSTR lpsz) { return reinterpret_cast<uintptr_t>(lpsz) >= 0x10000; }

bool IsSpace(char ch) { return isspace(static_cast<unsigned char>(ch)) != 0; }

int CompareFoldingAscii(const char* a, const char* b)
{
    for (;; a++, b++) {
        int ca = tolower(static_cast<unsigned char>(*a));
        int cb = tolower(static_cast<unsigned char>(*b));
        if (ca != cb || ca == 0) return ca - cb;
    }
}

std::string LowerAscii(std::string text)
{
    for (char& ch : text) ch = static_cast<char>(tolower(static_cast<unsigned char>(ch)));
    return text;
}

int Sign(int value) { return (value > 0) - (value < 0); }

}  // namespace

CString::CString(TCHAR ch, int nRepeat) : m_str(static_cast<size_t>(std::max(nRepeat, 0)), ch) {}

CString::CString(LPCSTR lpsz)
{
    if (IsText(lpsz)) m_str = lpsz;
}

CString::CString(LPCSTR lpch, int nLength)
{
    if (lpch && nLength > 0) m_str.assign(lpch, static_cast<size_t>(nLength));
}

CString::CString(const unsigned char* psz) : CString(reinterpret_cast<LPCSTR>(psz)) {}

CString::CString(LPCWSTR lpsz)
{
    if (lpsz) m_str = afx_utf8::FromUtf16(lpsz, static_cast<size_t>(lstrlenW(lpsz)));
}

TCHAR CString::GetAt(int nIndex) const
{
    ASSERT(nIndex >= 0 && nIndex < GetLength());
    return nIndex >= 0 && nIndex < GetLength() ? m_str[static_cast<size_t>(nIndex)] : '\0';
}

void CString::SetAt(int nIndex, TCHAR ch)
{
    ASSERT(nIndex >= 0 && nIndex < GetLength());
    if (nIndex >= 0 && nIndex < GetLength()) m_str[static_cast<size_t>(nIndex)] = ch;
}

CString& CString::operator=(TCHAR ch)
{
    m_str.assign(1, ch);
    return *this;
}

CString& CString::operator=(LPCSTR lpsz) { return *this = CString(lpsz); }
CString& CString::operator=(const unsigned char* psz) { return *this = CString(psz); }
CString& CString::operator=(LPCWSTR lpsz) { return *this = CString(lpsz); }

CString& CString::operator+=(const CString& other)
{
    m_str += other.m_str;
    return *this;
}

CString& CString::operator+=(TCHAR ch)
{
    m_str += ch;
    return *this;
}

CString& CString::operator+=(LPCTSTR lpsz)
{
    if (IsText(lpsz)) m_str += lpsz;
    return *this;
}

CString AFXAPI operator+(const CString& a, const CString& b)
{
    CString result(a);
    return result += b;
}

CString AFXAPI operator+(const CString& a, TCHAR ch)
{
    CString result(a);
    return result += ch;
}

CString AFXAPI operator+(TCHAR ch, const CString& b)
{
    CString result(ch);
    return result += b;
}

CString AFXAPI operator+(const CString& a, LPCTSTR b)
{
    CString result(a);
    return result += b;
}

CString AFXAPI operator+(LPCTSTR a, const CString& b)
{
    CString result(a);
    return result += b;
}

int CString::Compare(LPCTSTR lpsz) const { return Sign(strcmp(m_str.c_str(), IsText(lpsz) ? lpsz : "")); }

int CString::CompareNoCase(LPCTSTR lpsz) const
{
    return Sign(CompareFoldingAscii(m_str.c_str(), IsText(lpsz) ? lpsz : ""));
}

int CString::Collate(LPCTSTR lpsz) const { return Sign(strcoll(m_str.c_str(), IsText(lpsz) ? lpsz : "")); }

int CString::CollateNoCase(LPCTSTR lpsz) const
{
    return Sign(strcoll(LowerAscii(m_str).c_str(), LowerAscii(IsText(lpsz) ? lpsz : "").c_str()));
}

CString CString::Mid(int nFirst) const { return Mid(nFirst, GetLength()); }

CString CString::Mid(int nFirst, int nCount) const
{
    nFirst = std::clamp(nFirst, 0, GetLength());
    nCount = std::clamp(nCount, 0, GetLength() - nFirst);
    return CString(m_str.data() + nFirst, nCount);
}

CString CString::Left(int nCount) const { return Mid(0, nCount); }

CString CString::Right(int nCount) const
{
    nCount = std::clamp(nCount, 0, GetLength());
    return Mid(GetLength() - nCount, nCount);
}

CString CString::SpanIncluding(LPCTSTR lpszCharSet) const
{
    size_t end = afx_utf8::SpanOf(m_str, 0, IsText(lpszCharSet) ? lpszCharSet : "", true);
    return CString(m_str.data(), static_cast<int>(end));
}

CString CString::SpanExcluding(LPCTSTR lpszCharSet) const
{
    size_t end = afx_utf8::SpanOf(m_str, 0, IsText(lpszCharSet) ? lpszCharSet : "", false);
    return CString(m_str.data(), static_cast<int>(end));
}

void CString::MakeUpper()
{
    for (char& ch : m_str) ch = static_cast<char>(toupper(static_cast<unsigned char>(ch)));
}

void CString::MakeLower() { m_str = LowerAscii(std::move(m_str)); }

void CString::MakeReverse()
{
    // Reverse the bytes, then each multi-byte character back into order.
    std::string reversed;
    reversed.reserve(m_str.size());
    for (size_t end = m_str.size(); end > 0;) {
        size_t start = afx_utf8::StartOfCharBefore(m_str, end);
        reversed.append(m_str, start, end - start);
        end = start;
    }
    m_str = std::move(reversed);
}

int CString::Replace(TCHAR chOld, TCHAR chNew)
{
    int nCount = 0;
    for (size_t i = 0; i < m_str.size(); i += afx_utf8::CharLength(m_str, i)) {
        if (m_str[i] == chOld && afx_utf8::CharLength(m_str, i) == 1) {
            m_str[i] = chNew;
            nCount++;
        }
    }
    return nCount;
}

int CString::Replace(LPCTSTR lpszOld, LPCTSTR lpszNew)
{
    if (!IsText(lpszOld) || *lpszOld == '\0') return 0;
    std::string_view oldText(lpszOld);
    std::string_view newText(IsText(lpszNew) ? lpszNew : "");
    std::string result;
    int nCount = 0;
    size_t from = 0;
    for (size_t at; (at = m_str.find(oldText, from)) != std::string::npos; from = at + oldText.size()) {
        result.append(m_str, from, at - from).append(newText);
        nCount++;
    }
    if (nCount > 0) m_str = result.append(m_str, from, std::string::npos);
    return nCount;
}

int CString::Remove(TCHAR ch)
{
    std::string result;
    for (size_t i = 0; i < m_str.size();) {
        size_t len = afx_utf8::CharLength(m_str, i);
        if (len != 1 || m_str[i] != ch) result.append(m_str, i, len);
        i += len;
    }
    int nRemoved = GetLength() - static_cast<int>(result.size());
    m_str = std::move(result);
    return nRemoved;
}

int CString::Insert(int nIndex, TCHAR ch)
{
    m_str.insert(static_cast<size_t>(std::clamp(nIndex, 0, GetLength())), 1, ch);
    return GetLength();
}

int CString::Insert(int nIndex, LPCTSTR psz)
{
    if (IsText(psz)) m_str.insert(static_cast<size_t>(std::clamp(nIndex, 0, GetLength())), psz);
    return GetLength();
}

int CString::Delete(int nIndex, int nCount)
{
    nIndex = std::clamp(nIndex, 0, GetLength());
    nCount = std::clamp(nCount, 0, GetLength() - nIndex);
    m_str.erase(static_cast<size_t>(nIndex), static_cast<size_t>(nCount));
    return GetLength();
}

void CString::TrimLeft()
{
    auto first = std::find_if_not(m_str.begin(), m_str.end(), IsSpace);
    m_str.erase(m_str.begin(), first);
}

void CString::TrimLeft(TCHAR chTarget)
{
    char targets[2] = {chTarget, '\0'};
    TrimLeft(targets);
}

void CString::TrimLeft(LPCTSTR lpszTargets)
{
    m_str.erase(0, afx_utf8::SpanOf(m_str, 0, IsText(lpszTargets) ? lpszTargets : "", true));
}

void CString::TrimRight()
{
    auto last = std::find_if_not(m_str.rbegin(), m_str.rend(), IsSpace);
    m_str.erase(last.base(), m_str.end());
}

void CString::TrimRight(TCHAR chTarget)
{
    char targets[2] = {chTarget, '\0'};
    TrimRight(targets);
}

void CString::TrimRight(LPCTSTR lpszTargets)
{
    std::string_view targets(IsText(lpszTargets) ? lpszTargets : "");
    size_t end = m_str.size();
    while (end > 0) {
        size_t start = afx_utf8::StartOfCharBefore(m_str, end);
        if (!afx_utf8::SetHolds(targets, std::string_view(m_str).substr(start, end - start))) break;
        end = start;
    }
    m_str.erase(end);
}

int CString::Find(TCHAR ch, int nStart) const
{
    for (size_t i = static_cast<size_t>(std::max(nStart, 0)); i < m_str.size(); i += afx_utf8::CharLength(m_str, i)) {
        if (m_str[i] == ch && afx_utf8::CharLength(m_str, i) == 1) return static_cast<int>(i);
    }
    return -1;
}

int CString::Find(LPCTSTR lpszSub, int nStart) const
{
    nStart = std::max(nStart, 0);
    if (!IsText(lpszSub) || nStart > GetLength()) return -1;
    size_t at = m_str.find(lpszSub, static_cast<size_t>(nStart));
    return at == std::string::npos ? -1 : static_cast<int>(at);
}

int CString::ReverseFind(TCHAR ch) const
{
    int nFound = -1;
    for (size_t i = 0; i < m_str.size(); i += afx_utf8::CharLength(m_str, i)) {
        if (m_str[i] == ch && afx_utf8::CharLength(m_str, i) == 1) nFound = static_cast<int>(i);
    }
    return nFound;
}

int CString::FindOneOf(LPCTSTR lpszCharSet) const
{
    size_t at = afx_utf8::SpanOf(m_str, 0, IsText(lpszCharSet) ? lpszCharSet : "", false);
    return at < m_str.size() ? static_cast<int>(at) : -1;
}

LPTSTR CString::GetBuffer(int nMinBufLength)
{
    if (nMinBufLength > GetLength()) m_str.resize(static_cast<size_t>(nMinBufLength));
    return m_str.data();
}

void CString::ReleaseBuffer(int nNewLength)
{
    size_t length = nNewLength == -1 ? strnlen(m_str.data(), m_str.size())
                                     : std::min(static_cast<size_t>(std::max(nNewLength, 0)), m_str.size());
    m_str.resize(length);
}

LPTSTR CString::GetBufferSetLength(int nNewLength)
{
    m_str.resize(static_cast<size_t>(std::max(nNewLength, 0)));
    return m_str.data();
}
