#include "RecList.h"

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

#include "SafeSave.h"

namespace {

constexpr int kArchiveBufferSize = 4096;

BOOL SameTimeOfDay(const CTime& a, const CTime& b)
{
    return a.GetHour() == b.GetHour() && a.GetMinute() == b.GetMinute() && a.GetSecond() == b.GetSecond();
}

}  // namespace

COnceObj* COnceList::GetAt(int nIndex) const
{
    return nIndex >= 0 && nIndex < GetCount() ? m_entries.GetAt(nIndex) : nullptr;
}

void COnceList::RemoveAt(int nIndex)
{
    if (nIndex < 0 || nIndex >= GetCount()) return;
    delete m_entries.GetAt(nIndex);
    m_entries.RemoveAt(nIndex);
}

void COnceList::RemoveAll()
{
    for (int i = 0; i < GetCount(); i++) delete m_entries.GetAt(i);
    m_entries.RemoveAll();
}

void COnceList::SortByStart()
{
    std::vector<COnceObj*> entries(static_cast<size_t>(GetCount()));
    for (int i = 0; i < GetCount(); i++) entries[static_cast<size_t>(i)] = m_entries.GetAt(i);
    std::stable_sort(entries.begin(), entries.end(),
                     [](const COnceObj* a, const COnceObj* b) { return a->IsBefore(*b) != FALSE; });
    for (int i = 0; i < GetCount(); i++) m_entries.SetAt(i, entries[static_cast<size_t>(i)]);
}

void CRecList::Add(CRecObj* pEntry)
{
    if (pEntry == nullptr) return;
    int nIndex = m_entries.Add(pEntry);
    if (pEntry->IsOnce()) return;
    std::swap(m_entries.ElementAt(nIndex), m_entries.ElementAt(m_nRepeating));
    m_nRepeating++;
}

CRecObj* CRecList::GetAt(int nIndex) const
{
    return nIndex >= 0 && nIndex < GetCount() ? m_entries.GetAt(nIndex) : nullptr;
}

void CRecList::RemoveAt(int nIndex)
{
    if (nIndex < 0 || nIndex >= GetCount()) return;
    delete m_entries.GetAt(nIndex);
    m_entries.RemoveAt(nIndex);
    if (nIndex < m_nRepeating) m_nRepeating--;
}

void CRecList::Replace(int nIndex, CRecObj* pEntry)
{
    if (nIndex < 0 || nIndex >= GetCount() || pEntry == nullptr) return;
    CRecObj* pOld = m_entries.GetAt(nIndex);
    BOOL bKindChanged = pOld->IsOnce() != pEntry->IsOnce();
    delete pOld;
    m_entries.SetAt(nIndex, pEntry);
    if (bKindChanged) Repartition();
}

void CRecList::RemoveAll()
{
    for (int i = 0; i < GetCount(); i++) delete m_entries.GetAt(i);
    m_entries.RemoveAll();
    m_nRepeating = 0;
}

void CRecList::Repartition()
{
    m_nRepeating = 0;
    for (int i = 0; i < GetCount(); i++) {
        if (m_entries.GetAt(i)->IsOnce()) continue;
        std::swap(m_entries.ElementAt(i), m_entries.ElementAt(m_nRepeating));
        m_nRepeating++;
    }
}

BOOL CRecList::CollectDue(COnceList& dueList, const CTime& time) const
{
    for (int i = 0; i < GetCount(); i++) {
        const CRecObj* pEntry = m_entries.GetAt(i);
        if (pEntry->IsOnDate(time) && pEntry->IsInHour(time.GetHour())) dueList.Add(new COnceObj(*pEntry));
    }
    return GetCount() > 0;
}

BOOL CRecList::ToOnceList(COnceList& onceList) const
{
    for (int i = 0; i < GetCount(); i++) onceList.Add(new COnceObj(*m_entries.GetAt(i)));
    return GetCount() > 0;
}

int CRecList::FindByTimeOfDay(const CRecObj& key, BOOL bOnceKeyOnly) const
{
    if (bOnceKeyOnly && !key.IsOnce()) return -1;
    CTime keyStart = key.GetStartTime();
    for (int i = 0; i < GetCount(); i++) {
        if (SameTimeOfDay(m_entries.GetAt(i)->GetStartTime(), keyStart)) return i;
    }
    return -1;
}

BOOL CRecList::Load(LPCTSTR lpszPath)
{
    CFile file;
    if (!file.Open(lpszPath, CFile::modeRead | CFile::shareDenyWrite)) return FALSE;
    try {
        CArchive ar(&file, CArchive::load, kArchiveBufferSize);
        LoadEntries(ar);
    } catch (CException* e) {
        // A file that breaks off keeps what was read before the break.
        e->Delete();
    }
    file.Abort();
    return TRUE;
}

BOOL CRecList::Save(LPCTSTR lpszPath) const
{
    CSafeSave save(lpszPath);
    CFile file;
    if (save.GetTempName().IsEmpty() || !file.Open(save.GetTempName(), CFile::modeCreate | CFile::modeWrite))
        return FALSE;
    try {
        CArchive ar(&file, CArchive::store, kArchiveBufferSize);
        Store(ar);
        ar.Close();
        file.Close();
    } catch (CException* e) {
        e->Delete();
        file.Abort();
        return FALSE;
    }
    return save.Commit();
}

void CRecList::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        Store(ar);
    } else {
        LoadEntries(ar);
    }
}

void CRecList::Store(CArchive& ar) const
{
    ar << m_nRepeating;
    for (int i = 0; i < m_nRepeating; i++) m_entries.GetAt(i)->Serialize(ar);
    ar << GetOnceCount();
    for (int i = m_nRepeating; i < GetCount(); i++) m_entries.GetAt(i)->Serialize(ar);
}

// The counts in the file are only announcements: the repeating count becomes
// the number of weekly entries actually read, and a negative count ends the
// data.
void CRecList::LoadEntries(CArchive& ar)
{
    int nWeekly;
    ar >> nWeekly;
    if (nWeekly < 0) return;
    for (int i = 0; i < nWeekly; i++) LoadEntry<CTimesObj>(ar);
    int nOnce;
    ar >> nOnce;
    for (int i = 0; i < nOnce; i++) LoadEntry<COnceObj>(ar);
}

// An entry whose record breaks off is never added.
template <class ENTRY>
void CRecList::LoadEntry(CArchive& ar)
{
    auto pEntry = std::make_unique<ENTRY>();
    pEntry->Serialize(ar);
    Add(pEntry.release());
}
