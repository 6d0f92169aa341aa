// The recording schedule and its file. The weekly entries are kept in front
// of the one-time entries, which is also their order in the file:
//
//   R (int32), R weekly records of 36 bytes, O (int32), O one-time records of
//   24 bytes
//
// all little-endian, with no header, class tag or padding.
#pragma once

#include <afx.h>

#include "RecObj.h"

// One-time entries handed out by the schedule; the list owns and deletes them.
class COnceList {
public:
    COnceList() = default;
    ~COnceList() { RemoveAll(); }
    COnceList(const COnceList&) = delete;
    COnceList& operator=(const COnceList&) = delete;

    int GetCount() const { return m_entries.GetSize(); }
    // Null outside 0 .. count-1.
    COnceObj* GetAt(int nIndex) const;
    // Takes ownership.
    void Add(COnceObj* pEntry) { m_entries.Add(pEntry); }
    void RemoveAt(int nIndex);
    void RemoveAll();
    // Earliest start first; entries that start together keep their order.
    void SortByStart();

private:
    CTypedPtrArray<CPtrArray, COnceObj*> m_entries;
};

class CRecList : public CObject {
public:
    CRecList() = default;
    ~CRecList() override { RemoveAll(); }

    // Takes ownership. A weekly entry joins the end of the weekly ones (the
    // first one-time entry moves to the end of the list in its place).
    void Add(CRecObj* pEntry);
    // Null outside 0 .. count-1.
    CRecObj* GetAt(int nIndex) const;
    int GetCount() const { return m_entries.GetSize(); }
    // Deletes the entry; nothing happens for a bad index.
    void RemoveAt(int nIndex);
    // Deletes the old entry and takes ownership of the new one at the same
    // index; nothing happens for a bad index or a null entry.
    void Replace(int nIndex, CRecObj* pEntry);
    void RemoveAll();
    // Moves every weekly entry to the front, keeping their order.
    void Repartition();
    int GetRepeatingCount() const { return m_nRepeating; }
    int GetOnceCount() const { return GetCount() - m_nRepeating; }

    // Appends a one-time copy of every entry due on the date and in the hour
    // of `time` (weekly ones at their next start). Nonzero when the schedule
    // has any entry, due or not.
    BOOL CollectDue(COnceList& dueList, const CTime& time) const;
    // Appends a one-time copy of every entry; nonzero when there was any.
    BOOL ToOnceList(COnceList& onceList) const;
    // The index of the first entry that starts at the key's time of day; -1
    // when none does, and always -1 for a weekly key when bOnceKeyOnly is set.
    int FindByTimeOfDay(const CRecObj& key, BOOL bOnceKeyOnly) const;

    // Reading appends the file's entries, so callers empty the list first.
    // A file that breaks off keeps the whole entries before the break and
    // still counts as read. 0 only when the file cannot be opened.
    BOOL Load(LPCTSTR lpszPath);
    // Writes the whole file or leaves the old one as it was; 1 on success.
    BOOL Save(LPCTSTR lpszPath) const;

    void Serialize(CArchive& ar) override;

private:
    void Store(CArchive& ar) const;
    void LoadEntries(CArchive& ar);
    template <class ENTRY>
    void LoadEntry(CArchive& ar);

    CTypedPtrArray<CPtrArray, CRecObj*> m_entries;
    int m_nRepeating = 0;
};
