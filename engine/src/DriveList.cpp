#include "DriveList.h"

#include <algorithm>
#include <climits>

namespace {

int Megabytes(ULONGLONG nBytes) { return static_cast<int>(std::min<ULONGLONG>(nBytes >> 20, INT_MAX)); }

}  // namespace

CDriveInfo::CDriveInfo(LPCTSTR lpszRoot) : m_strRoot(CString(lpszRoot).Left(3)) {}

BOOL CDriveInfo::MeasureSpace()
{
    ULARGE_INTEGER available, total, free;
    if (!GetDiskFreeSpaceEx(m_strRoot, &available, &total, &free)) return FALSE;
    m_nTotalMB = Megabytes(total.QuadPart);
    m_nFreeMB = Megabytes(free.QuadPart);
    return TRUE;
}

BOOL CDriveInfo::Measure()
{
    if (!MeasureSpace()) return FALSE;
    char szLabel[MAX_PATH + 1] = {};
    if (GetVolumeInformation(m_strRoot, szLabel, sizeof szLabel, nullptr, nullptr, nullptr, nullptr, 0))
        m_strLabel = szLabel;
    return TRUE;
}

int CDriveInfo::RefreshFree()
{
    MeasureSpace();
    return m_nFreeMB;
}

int CDriveInfo::GetFreePercent()
{
    RefreshFree();
    if (m_nTotalMB <= 0) return 0;
    return static_cast<int>(int64_t{m_nFreeMB} * 100 / m_nTotalMB);
}

BOOL CDriveList::Fill()
{
    RemoveAll();
    char szRoots[MAX_PATH] = {};
    DWORD dwLength = GetLogicalDriveStrings(MAX_PATH, szRoots);
    if (dwLength == 0 || dwLength >= MAX_PATH) return FALSE;
    for (const char* pRoot = szRoots; *pRoot != '\0'; pRoot += strlen(pRoot) + 1) {
        if (GetDriveType(pRoot) != DRIVE_FIXED) continue;
        auto* pDrive = new CDriveInfo(pRoot);
        pDrive->Measure();
        m_drives.Add(pDrive);
    }
    return TRUE;
}

CDriveInfo* CDriveList::GetAt(int nIndex) const
{
    return nIndex >= 0 && nIndex < GetCount() ? m_drives.GetAt(nIndex) : nullptr;
}

CDriveInfo* CDriveList::FindByRoot(LPCTSTR lpszRoot) const
{
    for (int i = 0; i < GetCount(); i++) {
        if (m_drives.GetAt(i)->GetRoot().CompareNoCase(lpszRoot) == 0) return m_drives.GetAt(i);
    }
    return nullptr;
}

BOOL CDriveList::CollectByFree(int nMB, CDriveArray& found, BOOL bAbove) const
{
    BOOL bAny = FALSE;
    for (int i = 0; i < GetCount(); i++) {
        CDriveInfo* pDrive = m_drives.GetAt(i);
        int nFree = pDrive->RefreshFree();
        if (bAbove ? nFree > nMB : nFree < nMB) {
            found.Add(pDrive);
            bAny = TRUE;
        }
    }
    return bAny;
}

void CDriveList::RemoveAll()
{
    for (int i = 0; i < GetCount(); i++) delete m_drives.GetAt(i);
    m_drives.RemoveAll();
}
