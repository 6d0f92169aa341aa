// The fixed drives of the computer with their total and free megabytes.
#pragma once

#include <afx.h>

class CDriveInfo {
public:
    // The root is the first three characters of the text ("C:\").
    explicit CDriveInfo(LPCTSTR lpszRoot);
    virtual ~CDriveInfo() = default;

    // Measures total and free space and reads the volume label; on a failure
    // nothing changes and the result is 0.
    BOOL Measure();
    // Measures again; the free megabytes, or the last ones when the drive
    // cannot be measured now.
    int RefreshFree();
    // Free space in whole percent of the total, measured again; 0 for a
    // drive of less than a megabyte.
    int GetFreePercent();

    int GetTotalMB() const { return m_nTotalMB; }
    const CString& GetRoot() const { return m_strRoot; }
    const CString& GetLabel() const { return m_strLabel; }

private:
    BOOL MeasureSpace();

    CString m_strRoot;
    CString m_strLabel;
    int m_nTotalMB = 1;
    int m_nFreeMB = 0;
};

typedef CTypedPtrArray<CPtrArray, CDriveInfo*> CDriveArray;

// Owns its records, in the order the system lists the drives.
class CDriveList {
public:
    CDriveList() = default;
    virtual ~CDriveList() { RemoveAll(); }
    CDriveList(const CDriveList&) = delete;
    CDriveList& operator=(const CDriveList&) = delete;

    // Replaces the records with one per fixed drive, each measured. 0 when
    // the system lists no drives at all.
    BOOL Fill();
    int GetCount() const { return m_drives.GetSize(); }
    // Null outside 0 .. count-1.
    CDriveInfo* GetAt(int nIndex) const;
    // The first record whose root equals the text without regard to case.
    CDriveInfo* FindByRoot(LPCTSTR lpszRoot) const;
    // Appends every record whose free megabytes, measured again, are above
    // (or, with bAbove clear, below) nMB; nonzero when any was appended.
    BOOL CollectByFree(int nMB, CDriveArray& found, BOOL bAbove) const;

private:
    void RemoveAll();

    CDriveArray m_drives;
};
