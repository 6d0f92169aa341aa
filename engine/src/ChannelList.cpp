#include "ChannelList.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "SafeSave.h"
#include "TVManager.h"

namespace {

const char kFieldBreaks[] = ", \t";
const char kRuleLine[] = ";========================================================";
const LONG kEmptyTVListKHz = 100000;

BOOL IsCommentLine(const CString& strLine)
{
    return strLine.GetLength() < 5 || strLine.Left(1) == ";" || strLine.Left(2) == "//" ||
           strLine.Left(2) == "\\\\";
}

// Splits at runs of the break characters; gives where each token starts.
std::vector<const char*> TokenStarts(const char* text, const char* breaks, size_t maxTokens)
{
    std::vector<const char*> starts;
    const char* p = text;
    while (*p != '\0' && starts.size() < maxTokens) {
        p += strspn(p, breaks);
        if (*p == '\0') break;
        starts.push_back(p);
        p += strcspn(p, breaks);
    }
    return starts;
}

// Apart in 64 bits: two frequencies far apart (from a hostile file) would
// wrap round to a small difference and match.
int64_t KHzApart(LONG lFirst, LONG lSecond) { return std::llabs(int64_t{lFirst} - lSecond); }

LONG DecimalAt(const char* p) { return strtol(p, nullptr, 10); }

CString TokenAt(const char* p, const char* breaks) { return CString(p).Left(static_cast<int>(strcspn(p, breaks))); }

}  // namespace

CChannel::CChannel(int nId, LONG lFrequency, LPCTSTR lpszName, DWORD dwFlags)
    : m_nId(nId), m_lFrequency(lFrequency), m_strName(lpszName), m_dwFlags(dwFlags)
{
}

void CChannel::SetFlag(DWORD dwBit, BOOL bOn)
{
    m_dwFlags = bOn ? (m_dwFlags | dwBit) : (m_dwFlags & ~dwBit);
}

CString CChannel::ToText() const
{
    CString strText;
    strText.Format("%d,%d,%ld,%s", m_nId, static_cast<int>(m_dwFlags), static_cast<long>(m_lFrequency),
                   static_cast<LPCTSTR>(m_strName));
    return strText;
}

BOOL CChannel::ParseText(LPCTSTR lpszLine)
{
    std::vector<const char*> tokens = TokenStarts(lpszLine, kFieldBreaks, 4);
    if (tokens.size() > 0) m_nId = DecimalAt(tokens[0]);
    if (tokens.size() > 1) m_dwFlags = static_cast<DWORD>(DecimalAt(tokens[1]));
    if (tokens.size() > 2) m_lFrequency = DecimalAt(tokens[2]);
    if (tokens.size() < 4) return FALSE;
    m_strName = tokens[3];
    return m_nId != 0 && m_lFrequency > 0;
}

CString CChannel::ToIni() const
{
    CString strText;
    strText.Format("%s,%d,%ld", static_cast<LPCTSTR>(m_strName), static_cast<int>(m_lFrequency),
                   static_cast<long>(IsFavourite() ? 3 : 1));
    return strText;
}

BOOL CChannel::ParseIni(LPCTSTR lpszValue)
{
    std::vector<const char*> tokens = TokenStarts(lpszValue, ",", 3);
    if (tokens.size() < 3) return FALSE;
    CString strName = TokenAt(tokens[0], ",");
    LONG lFrequency = DecimalAt(tokens[1]);
    if (lFrequency <= 0 || strName.IsEmpty()) return FALSE;
    m_strName = strName;
    m_lFrequency = lFrequency;
    SetFavourite((DecimalAt(tokens[2]) & kChannelFavourite) != 0);
    return TRUE;
}

void CChannelList::SetKind(int nKind)
{
    m_nKind = nKind;
    m_nTolerance = nKind == 0 ? 1000 : 200;
}

void CChannelList::RemoveAll()
{
    for (int i = 0; i < GetSize(); i++) delete ElementAt(i);
    CArray::RemoveAll();
}

void CChannelList::Copy(const CChannelList& other)
{
    CopyChannels(other);
    m_nCurFreq = other.m_nCurFreq;
    m_bFavouritesOnly = other.m_bFavouritesOnly;
    m_bKeepOldNames = other.m_bKeepOldNames;
    m_nKind = other.m_nKind;
    m_nTolerance = other.m_nTolerance;
    m_nCurIndex = other.m_nCurIndex;
    m_nPrevFreq = other.m_nPrevFreq;
    m_bModified = other.m_bModified;
}

void CChannelList::CopyChannels(const CChannelList& other)
{
    if (&other == this) return;
    RemoveAll();
    for (int i = 0; i < other.GetSize(); i++) AppendCopy(*other[i]);
}

void CChannelList::Append(CChannel* pChannel)
{
    SetSize(GetSize(), std::max(GetSize(), 4));
    Add(pChannel);
}

CChannel* CChannelList::GetAt(int nIndex) const
{
    return nIndex >= 0 && nIndex < GetSize() ? ElementAt(nIndex) : nullptr;
}

int CChannelList::IndexOf(const CChannel* pChannel) const
{
    for (int i = GetSize() - 1; i >= 0; i--)
        if (ElementAt(i) == pChannel) return i;
    return -1;
}

int CChannelList::IndexOfId(int nId) const
{
    for (int i = GetSize() - 1; i >= 0; i--)
        if (ElementAt(i)->m_nId == nId) return i;
    return -1;
}

int CChannelList::FindFrequency(LONG lKHz) const
{
    for (int i = GetSize() - 1; i >= 0; i--)
        if (KHzApart(ElementAt(i)->m_lFrequency, lKHz) <= m_nTolerance) return i;
    return -1;
}

int CChannelList::FindExactFrequency(LONG lKHz) const
{
    for (int i = GetSize() - 1; i >= 0; i--)
        if (ElementAt(i)->m_lFrequency == lKHz) return i;
    return -1;
}

int CChannelList::GetMaxId() const
{
    int nMax = 0;
    for (int i = 0; i < GetSize(); i++)
        if (i == 0 || ElementAt(i)->m_nId > nMax) nMax = ElementAt(i)->m_nId;
    return nMax;
}

BOOL CChannelList::IsSelectable(const CChannel* pChannel) const
{
    return !pChannel->IsSkipped() && (!m_bFavouritesOnly || pChannel->IsFavourite());
}

int CChannelList::GetSelectableCount() const
{
    int nCount = 0;
    for (int i = 0; i < GetSize(); i++)
        if (IsSelectable(ElementAt(i))) nCount++;
    return nCount;
}

void CChannelList::SetCurrent(CChannel* pChannel)
{
    m_nCurIndex = IndexOf(pChannel);
    if (KHzApart(pChannel->m_lFrequency, m_nCurFreq) > m_nTolerance) m_nPrevFreq = m_nCurFreq;
    m_nCurFreq = pChannel->m_lFrequency;
    Tune(m_nCurFreq);
}

CChannel* CChannelList::GetCurrent() const
{
    if (CChannel* pChannel = GetAt(m_nCurIndex)) return pChannel;
    return GetAt(FindFrequency(m_nCurFreq));
}

CChannel* CChannelList::Step(LONG lKHz, int nDirection)
{
    int nCount = GetSize();
    if (nCount == 0) return nullptr;
    if (lKHz == -1) lKHz = m_nCurFreq;
    CChannel* pAtCurrent = GetAt(m_nCurIndex);
    int nStart = pAtCurrent != nullptr && pAtCurrent->m_lFrequency == lKHz ? m_nCurIndex : FindFrequency(lKHz);
    // A start of -1 counts as the last channel: forward begins at index 0.
    int nFrom = nStart < 0 ? nCount - 1 : nStart;
    for (int nStep = 1; nStep <= nCount; nStep++) {
        int nIndex = ((nFrom + nDirection * nStep) % nCount + nCount) % nCount;
        if (IsSelectable(ElementAt(nIndex))) {
            m_nCurIndex = nIndex;
            return ElementAt(nIndex);
        }
    }
    return GetAt(nStart);
}

CChannel* CChannelList::Next(LONG lKHz) { return Step(lKHz, +1); }

CChannel* CChannelList::Prev(LONG lKHz) { return Step(lKHz, -1); }

CChannel* CChannelList::TuneCurrentOrNearest()
{
    CChannel* pChannel = GetCurrent();
    if (pChannel == nullptr) pChannel = GetAt(FindFrequency(m_nPrevFreq));
    if (pChannel == nullptr) pChannel = Next(-1);
    if (pChannel == nullptr) pChannel = GetAt(0);
    if (pChannel == nullptr) {
        Tune(m_nKind == 0 ? kEmptyTVListKHz : 0);
        return nullptr;
    }
    SetCurrent(pChannel);
    return pChannel;
}

int CChannelList::Tune(LONG lKHz) { return g_tvManager.TuneFrequency(m_nKind, lKHz); }

void CChannelList::GetFreqRange(LONG& lLowest, LONG& lHighest) const
{
    g_tvManager.GetTunerRange(m_nKind, lLowest, lHighest);
}

void CChannelList::Merge(const CChannelList& other)
{
    for (int i = 0; i < other.GetSize(); i++) {
        const CChannel& previous = *other[i];
        if (CChannel* pSame = GetAt(FindFrequency(previous.m_lFrequency))) {
            pSame->m_nId = previous.m_nId;
            pSame->m_dwFlags = previous.m_dwFlags;
            pSame->m_strName = previous.m_strName;
            continue;
        }
        CChannel* pCopy = new CChannel(previous);
        if (IndexOfId(pCopy->m_nId) >= 0) pCopy->m_nId = GetMaxId() + 1;
        Append(pCopy);
    }
}

void CChannelList::ApplyNames(const CFreqNameMap& names)
{
    LONG lKHz = 0;
    CString strName;
    for (POSITION pos = names.GetStartPosition(); pos != nullptr;) {
        names.GetNextAssoc(pos, lKHz, strName);
        if (CChannel* pChannel = GetAt(FindFrequency(lKHz))) pChannel->m_strName = strName;
    }
}

BOOL CChannelList::LookupName(const CFreqNameMap& names, LONG lKHz, CString& strName) const
{
    LONG lEntry = 0;
    CString strEntry;
    for (POSITION pos = names.GetStartPosition(); pos != nullptr;) {
        names.GetNextAssoc(pos, lEntry, strEntry);
        if (KHzApart(lEntry, lKHz) <= m_nTolerance) {
            strName = strEntry;
            return TRUE;
        }
    }
    return FALSE;
}

BOOL CChannelList::SaveText(LPCTSTR lpszPath)
{
    // Written beside the table and put in its place whole, so that a save cut
    // short (a full disk) keeps every channel of the previous save.
    CSafeSave save(lpszPath);
    CStdioFile file;
    if (save.GetTempName().IsEmpty() ||
        !file.Open(save.GetTempName(), CFile::modeCreate | CFile::modeWrite | CFile::typeText))
        return FALSE;
    try {
        WriteTable(file);
    } catch (CFileException* e) {
        e->Delete();
        file.Abort();
        return FALSE;
    }
    if (!save.Commit(file)) return FALSE;
    m_bModified = FALSE;
    return TRUE;
}

void CChannelList::WriteTable(CStdioFile& file) const
{
    CString strCount;
    strCount.Format("; Count = %d\n", static_cast<int>(GetSize()));
    file.WriteString(kRuleLine);
    file.WriteString("\n");
    file.WriteString(m_nKind == 0 ? ";\t\tTV Channel Table\n" : ";\t\tFM Channel Table\n");
    file.WriteString(kRuleLine);
    file.WriteString("\n\n\n//ID(>0), Flags, Frequence, Name\n\n\n");
    file.WriteString(strCount);
    file.WriteString("\n\n\n");
    for (int i = 0; i < GetSize(); i++) file.WriteString(ElementAt(i)->ToText() + "\n");
}

BOOL CChannelList::LoadText(LPCTSTR lpszPath)
{
    CStdioFile file;
    if (!file.Open(lpszPath, CFile::modeRead | CFile::typeText)) return FALSE;
    RemoveAll();
    try {
        CString strLine;
        while (file.ReadString(strLine)) {
            // A line ends at a NUL byte; the white space before it goes as at a
            // line's end, so that the name saved is the name read again.
            strLine = CString(static_cast<LPCTSTR>(strLine));
            strLine.Trim();
            if (IsCommentLine(strLine)) continue;
            CChannel scratch(0, 0, "", kChannelCreated);
            if (scratch.ParseText(strLine)) AppendCopy(scratch);
        }
    } catch (CFileException* e) {
        e->Delete();
        file.Abort();
        return FALSE;
    }
    m_bModified = FALSE;
    return TRUE;
}

BOOL CChannelList::SaveIni(LPCTSTR lpszPath)
{
    CIniFile ini(lpszPath);
    ini.GetSection("General")->SetInt("Total", GetSize());
    CIniSection* pChannels = ini.GetSection("Channel");
    for (int i = 0; i < GetSize(); i++) {
        CString strKey;
        strKey.Format("Channel-%d", i);
        pChannels->SetString(strKey, ElementAt(i)->ToIni());
    }
    return ini.Write();
}

BOOL CChannelList::LoadIni(LPCTSTR lpszPath)
{
    CIniFile ini(lpszPath);
    int nTotal = 0;
    CIniSection* pGeneral = ini.Read() ? ini.FindSection("General") : nullptr;
    if (pGeneral == nullptr || !pGeneral->GetInt("Total", nTotal)) return FALSE;
    RemoveAll();
    CIniSection* pChannels = ini.FindSection("Channel");
    int nEnd = pChannels != nullptr ? std::min(nTotal, kMaxDeclaredCount) : 0;
    for (int i = 0; i < nEnd; i++) {
        CString strKey, strValue;
        strKey.Format("Channel-%d", i);
        if (!pChannels->GetString(strKey, strValue)) continue;
        CChannel channel(GetSize() + 1, 0, "", kChannelCreated);
        if (channel.ParseIni(strValue)) AppendCopy(channel);
    }
    m_bModified = FALSE;
    return GetSize() > 0;
}
