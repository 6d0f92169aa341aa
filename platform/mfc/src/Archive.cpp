#include <afx.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <unordered_map>

#include "Utf8.h"

namespace {

constexpr WORD wNullTag = 0;
constexpr WORD wNewClassTag = 0xFFFF;
constexpr WORD wClassTag = 0x8000;
constexpr WORD wBigObjectTag = 0x7FFF;
constexpr DWORD dwBigClassTag = 0x80000000;
constexpr DWORD nMaxMapCount = 0x3FFFFFFE;
constexpr UINT kNoSchema = static_cast<UINT>(-1);

// Long strings are read piece by piece, so that a length the data does not
// back ends at the end of the data instead of in a huge allocation.
constexpr size_t kReadPiece = 65536;

void ThrowEndOfFile(CArchive& ar)
{
    CString strFileName = ar.GetFile() ? ar.GetFile()->GetFilePath() : CString();
    AfxThrowArchiveException(CArchiveException::endOfFile, strFileName);
}

void ReadPieces(CArchive& ar, void* pTarget, size_t nBytes)
{
    auto* pOut = static_cast<BYTE*>(pTarget);
    for (size_t done = 0; done < nBytes;) {
        UINT piece = static_cast<UINT>(std::min(nBytes - done, kReadPiece));
        if (ar.Read(pOut + done, piece) != piece) ThrowEndOfFile(ar);
        done += piece;
    }
}

template <typename Text>
void ReadText(CArchive& ar, Text& text, DWORD nLength)
{
    for (size_t done = 0; done < nLength;) {
        size_t piece = std::min<size_t>(nLength - done, kReadPiece);
        text.resize(done + piece);
        ReadPieces(ar, text.data() + done, piece * sizeof(typename Text::value_type));
        done += piece;
    }
}

// The length prefix of a stored string; `wide` tells UTF-16 characters.
DWORD ReadStringLength(CArchive& ar, bool& wide)
{
    wide = false;
    BYTE bLen;
    ar >> bLen;
    if (bLen < 0xFF) return bLen;
    WORD wLen;
    ar >> wLen;
    if (wLen == 0xFFFE) {
        wide = true;
        ar >> bLen;
        if (bLen < 0xFF) return bLen;
        ar >> wLen;
    }
    if (wLen < 0xFFFF) return wLen;
    DWORD dwLen;
    ar >> dwLen;
    return dwLen;
}

}  // namespace

struct CArchive::StoreMap {
    std::unordered_map<const void*, DWORD> indexes;
};

CArchive::CArchive(CFile* pFile, UINT nMode, int nBufSize, void*)
    : m_nMode(nMode), m_pFile(pFile), m_buffer(static_cast<size_t>(std::max(nBufSize, 128)))
{
    m_loadArray.push_back({nullptr, false, kNoSchema});
}

CArchive::~CArchive()
{
    if (m_pFile != nullptr && !(m_nMode & bNoFlushOnDelete)) {
        try {
            Close();
        } catch (CException* e) {
            e->Delete();
        } catch (...) {
        }
    }
}

void CArchive::ThrowArchive(int cause) const
{
    AfxThrowArchiveException(cause, m_pFile ? static_cast<LPCTSTR>(m_pFile->GetFilePath()) : nullptr);
}

void CArchive::FillBuffer()
{
    if (m_pFile == nullptr) ThrowArchive(CArchiveException::generic);  // used after Close
    m_cur = 0;
    m_max = m_pFile->Read(m_buffer.data(), static_cast<UINT>(m_buffer.size()));
}

void CArchive::WriteBuffer()
{
    if (m_pFile == nullptr) ThrowArchive(CArchiveException::generic);  // used after Close
    size_t nPending = m_cur;
    m_cur = 0;
    m_pFile->Write(m_buffer.data(), static_cast<UINT>(nPending));
}

UINT CArchive::Read(void* lpBuf, UINT nMax)
{
    if (!IsLoading()) ThrowArchive(CArchiveException::writeOnly);
    auto* pOut = static_cast<BYTE*>(lpBuf);
    UINT nRead = 0;
    while (nRead < nMax) {
        if (m_cur == m_max) {
            FillBuffer();
            if (m_max == 0) break;
        }
        size_t piece = std::min<size_t>(nMax - nRead, m_max - m_cur);
        memcpy(pOut + nRead, m_buffer.data() + m_cur, piece);
        m_cur += piece;
        nRead += static_cast<UINT>(piece);
    }
    return nRead;
}

void CArchive::ReadExactly(void* lpBuf, UINT nCount)
{
    if (Read(lpBuf, nCount) != nCount) ThrowArchive(CArchiveException::endOfFile);
}

void CArchive::Write(const void* lpBuf, UINT nMax)
{
    if (!IsStoring()) ThrowArchive(CArchiveException::readOnly);
    auto* pIn = static_cast<const BYTE*>(lpBuf);
    while (nMax > 0) {
        if (m_cur == m_buffer.size()) WriteBuffer();
        size_t piece = std::min<size_t>(nMax, m_buffer.size() - m_cur);
        memcpy(m_buffer.data() + m_cur, pIn, piece);
        m_cur += piece;
        pIn += piece;
        nMax -= static_cast<UINT>(piece);
    }
}

void CArchive::Flush()
{
    if (m_pFile == nullptr) return;
    if (IsStoring()) {
        if (m_cur > 0) WriteBuffer();
        return;
    }
    size_t nUnread = m_max - m_cur;
    m_cur = m_max = 0;
    if (nUnread > 0) m_pFile->Seek(-static_cast<LONG>(nUnread), CFile::current);
}

void CArchive::Close()
{
    if (m_pFile == nullptr) return;
    try {
        Flush();
    } catch (...) {
        Abort();
        throw;
    }
    m_pFile = nullptr;
}

void CArchive::Abort()
{
    m_pFile = nullptr;
    m_cur = m_max = 0;
}

DWORD CArchive::ReadCount()
{
    WORD wCount;
    *this >> wCount;
    if (wCount != 0xFFFF) return wCount;
    DWORD dwCount;
    *this >> dwCount;
    return dwCount;
}

void CArchive::WriteCount(DWORD dwCount)
{
    if (dwCount < 0xFFFF) {
        *this << static_cast<WORD>(dwCount);
    } else {
        *this << static_cast<WORD>(0xFFFF) << dwCount;
    }
}

UINT CArchive::GetObjectSchema()
{
    // The schema is given once per object, as the framework gives it.
    UINT nSchema = m_nObjectSchema;
    m_nObjectSchema = kNoSchema;
    return nSchema;
}

DWORD CArchive::StoreIndexOf(const void* pointer) const
{
    if (!m_storeMap) return 0;
    auto found = m_storeMap->indexes.find(pointer);
    return found == m_storeMap->indexes.end() ? 0 : found->second;
}

DWORD CArchive::AddStored(const void* pointer)
{
    if (!m_storeMap) m_storeMap = std::make_unique<StoreMap>();
    DWORD nIndex = static_cast<DWORD>(m_storeMap->indexes.size()) + 1;
    if (nIndex >= nMaxMapCount) ThrowArchive(CArchiveException::badIndex);
    m_storeMap->indexes.emplace(pointer, nIndex);
    return nIndex;
}

DWORD CArchive::AddLoaded(const LoadEntry& entry)
{
    if (m_loadArray.size() >= nMaxMapCount) ThrowArchive(CArchiveException::badIndex);
    m_loadArray.push_back(entry);
    return static_cast<DWORD>(m_loadArray.size() - 1);
}

void CArchive::WriteIndexTag(DWORD nIndex, bool bClass)
{
    if (nIndex < wBigObjectTag) {
        *this << static_cast<WORD>(bClass ? (wClassTag | nIndex) : nIndex);
    } else {
        *this << wBigObjectTag << (bClass ? (dwBigClassTag | nIndex) : nIndex);
    }
}

void CArchive::WriteClass(const CRuntimeClass* pClassRef)
{
    if (pClassRef == nullptr || pClassRef->m_wSchema == 0xFFFF) ThrowArchive(CArchiveException::badClass);
    if (DWORD nIndex = StoreIndexOf(pClassRef)) {
        WriteIndexTag(nIndex, true);
        return;
    }
    *this << wNewClassTag;
    pClassRef->Store(*this);
    AddStored(pClassRef);
}

void CArchive::WriteObject(const CObject* pOb)
{
    if (pOb == nullptr) {
        *this << wNullTag;
        return;
    }
    if (DWORD nIndex = StoreIndexOf(pOb)) {
        WriteIndexTag(nIndex, false);
        return;
    }
    WriteClass(pOb->GetRuntimeClass());
    AddStored(pOb);
    const_cast<CObject*>(pOb)->Serialize(*this);
}

CRuntimeClass* CArchive::ReadClass(const CRuntimeClass* pClassRefRequested, UINT* pSchema, DWORD* pObTag)
{
    if (!IsLoading()) ThrowArchive(CArchiveException::writeOnly);
    WORD wTag;
    *this >> wTag;
    DWORD obTag;
    if (wTag == wBigObjectTag) {
        *this >> obTag;
    } else {
        obTag = (static_cast<DWORD>(wTag & wClassTag) << 16) | (wTag & ~wClassTag);
    }
    if (!(obTag & dwBigClassTag)) {
        // An object (or null) where a class may stand: the caller resolves it.
        if (pObTag == nullptr) ThrowArchive(CArchiveException::badIndex);
        *pObTag = obTag;
        return nullptr;
    }

    const CRuntimeClass* pClassRef;
    UINT nSchema;
    if (wTag == wNewClassTag) {
        pClassRef = CRuntimeClass::Load(*this, &nSchema);
        if (pClassRef == nullptr) ThrowArchive(CArchiveException::badClass);
        if ((pClassRef->m_wSchema & ~VERSIONABLE_SCHEMA) != nSchema &&
            !(pClassRef->m_wSchema & VERSIONABLE_SCHEMA)) {
            ThrowArchive(CArchiveException::badSchema);
        }
        AddLoaded({pClassRef, true, nSchema});
    } else {
        DWORD nClassIndex = obTag & ~dwBigClassTag;
        if (nClassIndex == 0 || nClassIndex >= m_loadArray.size() || !m_loadArray[nClassIndex].isClass) {
            ThrowArchive(CArchiveException::badIndex);
        }
        pClassRef = static_cast<const CRuntimeClass*>(m_loadArray[nClassIndex].pointer);
        nSchema = m_loadArray[nClassIndex].nSchema;
    }
    if (pClassRefRequested && !pClassRef->IsDerivedFrom(pClassRefRequested)) ThrowArchive(CArchiveException::badClass);
    if (pSchema) *pSchema = nSchema;
    if (pObTag) *pObTag = 0;
    return const_cast<CRuntimeClass*>(pClassRef);
}

std::unordered_set<CObject*> CArchive::ForgetObjectsLoadedSince(DWORD nCount)
{
    std::unordered_set<CObject*> objects;
    for (size_t i = nCount; i < m_loadArray.size(); i++) {
        LoadEntry& entry = m_loadArray[i];
        if (entry.isClass || entry.pointer == nullptr) continue;
        objects.insert(static_cast<CObject*>(const_cast<void*>(entry.pointer)));
        entry.pointer = nullptr;
    }
    return objects;
}

CObject* CArchive::ReadObject(const CRuntimeClass* pClassRefRequested)
{
    UINT nSchema = kNoSchema;
    DWORD obTag = 0;
    CRuntimeClass* pClassRef = ReadClass(pClassRefRequested, &nSchema, &obTag);
    if (pClassRef == nullptr) {
        if (obTag == wNullTag) return nullptr;
        if (obTag >= m_loadArray.size() || m_loadArray[obTag].isClass || m_loadArray[obTag].pointer == nullptr)
            ThrowArchive(CArchiveException::badIndex);
        auto* pOb = static_cast<CObject*>(const_cast<void*>(m_loadArray[obTag].pointer));
        if (pClassRefRequested && !pOb->IsKindOf(pClassRefRequested)) ThrowArchive(CArchiveException::badClass);
        return pOb;
    }

    CObject* pOb = pClassRef->CreateObject();
    if (pOb == nullptr) ThrowArchive(CArchiveException::badClass);
    // Indexed before its data, so that the data can refer back to it.
    DWORD nIndex = AddLoaded({pOb, false, nSchema});
    m_nObjectSchema = nSchema;
    try {
        pOb->Serialize(*this);
    } catch (...) {
        // Nobody has the object yet: a load that breaks off must not leak it.
        m_loadArray[nIndex].pointer = nullptr;
        delete pOb;
        throw;
    }
    return pOb;
}

CArchive& AFXAPI operator<<(CArchive& ar, const CString& string)
{
    DWORD nLength = static_cast<DWORD>(string.GetLength());
    if (nLength < 0xFF) {
        ar << static_cast<BYTE>(nLength);
    } else if (nLength < 0xFFFE) {
        ar << static_cast<BYTE>(0xFF) << static_cast<WORD>(nLength);
    } else {
        ar << static_cast<BYTE>(0xFF) << static_cast<WORD>(0xFFFF) << nLength;
    }
    ar.Write(static_cast<LPCTSTR>(string), nLength);
    return ar;
}

CArchive& AFXAPI operator>>(CArchive& ar, CString& string)
{
    bool wide;
    DWORD nLength = ReadStringLength(ar, wide);
    if (wide) {
        std::u16string text;
        ReadText(ar, text, nLength);
        std::string utf8 = afx_utf8::FromUtf16(text.data(), text.size());
        string = CString(utf8.data(), static_cast<int>(utf8.size()));
    } else {
        std::string text;
        ReadText(ar, text, nLength);
        string = CString(text.data(), static_cast<int>(text.size()));
    }
    return ar;
}

CArchive& AFXAPI operator<<(CArchive& ar, const CObject* pOb)
{
    ar.WriteObject(pOb);
    return ar;
}

CArchive& AFXAPI operator>>(CArchive& ar, CObject*& pOb)
{
    pOb = ar.ReadObject(nullptr);
    return ar;
}

CArchive& AFXAPI operator>>(CArchive& ar, const CObject*& pOb)
{
    pOb = ar.ReadObject(nullptr);
    return ar;
}

CArchive& AFXAPI operator<<(CArchive& ar, CTime time) { return ar << static_cast<DWORD>(time.m_time); }

CArchive& AFXAPI operator>>(CArchive& ar, CTime& rtime)
{
    DWORD value;
    ar >> value;
    rtime.m_time = static_cast<int32_t>(value);
    return ar;
}

CArchive& AFXAPI operator<<(CArchive& ar, CTimeSpan timeSpan) { return ar << static_cast<DWORD>(timeSpan.m_timeSpan); }

CArchive& AFXAPI operator>>(CArchive& ar, CTimeSpan& rtimeSpan)
{
    DWORD value;
    ar >> value;
    rtimeSpan.m_timeSpan = static_cast<int32_t>(value);
    return ar;
}
