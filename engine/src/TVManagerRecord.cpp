// Starting and stopping recordings, and the disk and folder they go to.
#include "EngineWindows.h"
#include "FileUtils.h"
#include "TVManager.h"
#include "Trace.h"

namespace {

// Room demanded beyond the reserve before a recording starts, so that it does not hit the limit at
// once.
const int kRecordMarginMB = 10;
const int kSnapBmp = 1;
const int kSnapJpeg = 2;
const int kTimeShiftFormatId = 2;
const UINT kMonitorPeriodMs = 5000;
const UINT kNoticeIcon = 128;
const UINT kLivePictureLostMessage = 34058;
const UINT kNoRecordDiskMessage = 34047;
const UINT kAppTitle = 57344;

BOOL SameRoot(const CString& a, const CString& b) { return a.CompareNoCase(b) == 0; }

// The drive part of a path: its first three characters.
CString DriveOf(const CString& strPath) { return strPath.Left(3); }

// An existing file keeps its contents: the new one takes "-1", "-2" ...
// before its extension.
CString FreeFileName(const CString& strPath)
{
    if (!FileExists(strPath)) return strPath;
    int nDot = strPath.ReverseFind('.');
    int nSlash = strPath.ReverseFind('\\');
    // A dot before the last backslash belongs to a folder name: C:\my.dir\clip has no extension
    // and becomes C:\my.dir\clip-1.
    if (nDot < nSlash) nDot = -1;
    CString strStem = nDot >= 0 ? strPath.Left(nDot) : strPath;
    CString strExt = nDot >= 0 ? strPath.Mid(nDot) : CString();
    CString strCandidate;
    // Counts up until a name is free: with a.mpg and a-1.mpg present the result is a-2.mpg.
    for (int n = 1;; n++) {
        strCandidate.Format("%s-%d%s", static_cast<LPCTSTR>(strStem), n, static_cast<LPCTSTR>(strExt));
        if (!FileExists(strCandidate)) return strCandidate;
    }
}

}  // namespace

CString CTVManager::MakeSnapshotName(int nType)
{
    return CTime::GetCurrentTime().Format("%Y%m%d-%H%M%S") + (nType == kSnapBmp ? ".bmp" : ".jpg");
}

int CTVManager::TakeSnapshot()
{
    const int nType = m_bSnapBmp ? kSnapBmp : kSnapJpeg;
    CString strPath = m_strSnapPath + "\\" + MakeSnapshotName(nType);
    if (!FolderExists(m_strSnapPath)) CreateFolder(m_strSnapPath);
    // The name only resolves seconds, so a second picture within the same second depends on
    // FreeFileName to keep the first.
    return m_tvGraph.CaptureStill(FreeFileName(strPath), nType, m_nJpgQuality);
}

BOOL CTVManager::SnapshotToFile(LPCTSTR lpszPath) { return m_tvGraph.CaptureStill(lpszPath, kSnapBmp, 0); }

CString CTVManager::MakeRecordFileName(int nFormatId)
{
    // Format 3 and every number outside 1 to 7 give .avi; the rest give .mpg, so 2 is .mpg and 8
    // is .avi.
    const BOOL bAvi = nFormatId == 3 || nFormatId < 1 || nFormatId > 7;
    return CTime::GetCurrentTime().Format("%Y%m%d-%H%M%S") + (bAvi ? ".avi" : ".mpg");
}

// Finds a disk, makes it current if it is not, names the file and starts the graph. Any refusal
// returns 0, and m_bRecording is set only when the graph reports that it runs.
int CTVManager::StartRecording()
{
    EngineWindows().MuteDuringSwitch();
    if (m_bRecording || m_hScan != nullptr || m_bNoDiskSpace || m_tvGraph.m_pDSoundRenderer == nullptr ||
        m_tvGraph.m_bDeviceLost)
        return 0;
    CString strRoot;
    ChooseRecordDisk(strRoot);
    if (strRoot.IsEmpty()) return 0;
    // The file goes where the room was found, not to a full current disk.
    if (!SameRoot(strRoot, m_strCurDisk) && !SelectDiskByPath(strRoot)) return 0;
    CString strFile;
    // The folder is read only now because SelectDisk may just have changed it.
    JoinPath(strFile, m_strRecordFolder, MakeRecordFileName(m_tvGraph.GetCurrentFormatId()));
    m_strRecordFile = FreeFileName(strFile);
    m_tvGraph.SetRecordFile(m_strRecordFile);
    int nResult = m_tvGraph.RunRecord();
    if (nResult) m_bRecording = TRUE;
    return nResult;
}

// The flag drops whatever the graph answers. A result of 0 from StopRecord is treated as a lost
// live picture: a notice appears and the main window is closed.
int CTVManager::StopRecording()
{
    m_bRecording = FALSE;
    int nResult = m_tvGraph.StopRecord();
    if (nResult) return nResult;
    EngineWindows().ShowAutoCloseNotice(kNoticeIcon, kLivePictureLostMessage, 1);
    EngineWindows().CloseMainWindow();
    return 0;
}

void CTVManager::ChooseRecordDisk(CString& strRoot)
{
    // The reserve is widened before the addition. With 500 MB reserved a drive needs more than 510
    // MB free.
    CDriveInfo* pDrive = FindDriveAbove(m_strCurDisk, int64_t{m_nReservedSpace} + kRecordMarginMB);
    strRoot = pDrive != nullptr ? pDrive->GetRoot() : CString();
}

// Chooses disk and file much as StartRecording does, but asks for room for the whole buffer in
// advance.
int CTVManager::StartTimeShift()
{
    if (m_bRecording || m_hScan != nullptr) return 0;
    CString strRoot;
    ChooseTimeShiftDisk(strRoot);
    TraceMessage("TF Disk : %s", static_cast<LPCTSTR>(strRoot));
    if (strRoot.IsEmpty()) return 0;
    if (!SameRoot(strRoot, m_strCurDisk) && !SelectDiskByPath(strRoot)) return 0;
    CString strFile;
    JoinPath(strFile, m_strRecordFolder, MakeRecordFileName(kTimeShiftFormatId));
    m_strRecordFile = FreeFileName(strFile);
    m_tvGraph.SetRecordFile(m_strRecordFile);
    return m_tvGraph.RunTimeShift();
}

void CTVManager::ChooseTimeShiftDisk(CString& strRoot)
{
    // Kilobits to megabytes: 7603200 / 8 / 1024 is 928, so with 500 MB reserved a drive needs more
    // than 1428 MB free.
    const int64_t nBufferMB = static_cast<int64_t>(m_tvGraph.GetTFBufferSize()) / 8 / 1024;
    CDriveInfo* pDrive = FindDriveAbove(m_strCurDisk, m_nReservedSpace + nBufferMB);
    strRoot = pDrive != nullptr ? pDrive->GetRoot() : CString();
}

void CTVManager::SetNoDiskSpace(BOOL bNoSpace)
{
    // Asks the graph's own flag, so that whatever it is running as a recording is stopped before
    // the shortage is marked.
    if (bNoSpace && m_tvGraph.m_bRecordRunning) StopRecording();
    m_bNoDiskSpace = bNoSpace;
}

// Goes once round the valid disks, beginning with the given one, and returns the first with
// strictly more free megabytes than the threshold, or null. Of three disks with start 2 the order
// is 2, 0, 1. An unknown start begins at 0, and with an empty list the loop, and so the modulo, is
// never reached.
CDriveInfo* CTVManager::FindDriveAbove(LPCTSTR lpszStartRoot, int64_t nThresholdMB)
{
    const int nCount = m_saValidDisks.GetSize();
    int nStart = FindStringNoCase(m_saValidDisks, lpszStartRoot);
    if (nStart < 0) nStart = 0;
    for (int i = 0; i < nCount; i++) {
        CDriveInfo* pDrive = GetDiskList().FindByRoot(m_saValidDisks[(nStart + i) % nCount]);
        if (pDrive != nullptr && pDrive->RefreshFree() > nThresholdMB) return pDrive;
    }
    return nullptr;
}

CDriveInfo* CTVManager::FindDiskWithSpace(LPCTSTR lpszCurRoot) { return FindDriveAbove(lpszCurRoot, m_nReservedSpace); }

// Must follow any change of m_strCurDisk or of the reserve, since the monitor is given both values
// here.
void CTVManager::AimDiskMonitor()
{
    m_diskMonitor.SetDrive(m_strCurDisk, m_nReservedSpace);
    m_diskMonitor.Start(kMonitorPeriodMs);
}

// Makes a drive current together with its record folder. A missing drive or one without room is
// refused before anything changes, so on FALSE the former disk stays in force.
BOOL CTVManager::SelectDisk(CDriveInfo* pDrive)
{
    if (pDrive == nullptr || pDrive->RefreshFree() <= m_nReservedSpace) return FALSE;
    m_pCurDrive = pDrive;
    CString strOld = m_strCurDisk;
    m_strCurDisk = pDrive->GetRoot();
    // At the first choice there is no former disk, so the disk counts as its own predecessor.
    m_strPrevDisk = strOld.IsEmpty() ? m_strCurDisk : strOld;
    if (SameRoot(m_strCurDisk, DriveOf(m_strRecordPath))) {
        m_strRecordFolder = m_strRecordPath;
    } else {
        m_strRecordFolder = m_strCurDisk + m_strVideoFolder;
        m_strRecordPath = m_strRecordFolder;
    }
    CreateFolder(m_strRecordFolder);
    AimDiskMonitor();
    m_bNoDiskSpace = FALSE;
    return TRUE;
}

BOOL CTVManager::SelectDiskByPath(LPCTSTR lpszPath)
{
    CString strPath(lpszPath);
    if (strPath.GetLength() < 3) return FALSE;
    return SelectDisk(GetDiskList().FindByRoot(DriveOf(strPath)));
}

BOOL CTVManager::SetRecordPath(LPCTSTR lpszPath)
{
    // Stored first because SelectDisk compares its drive with the chosen one; the path stays
    // stored even if the disk is refused.
    m_strRecordPath = lpszPath;
    return SelectDiskByPath(lpszPath);
}

// If the current drive still has room under the new reserve, only the monitor is aimed anew;
// otherwise another disk is sought.
void CTVManager::SetReservedSpace(int nMB)
{
    m_nReservedSpace = nMB;
    if (m_pCurDrive != nullptr && m_pCurDrive->RefreshFree() > nMB) {
        AimDiskMonitor();
        m_bNoDiskSpace = FALSE;
        return;
    }
    MoveToDiskWithSpace();
}

void CTVManager::MoveToDiskWithSpace()
{
    // A running recording writes to the old disk, so it ends before the current disk changes.
    if (m_bRecording) StopRecording();
    CDriveInfo* pDrive = FindDiskWithSpace(m_strCurDisk);
    if (pDrive != nullptr) SelectDisk(pDrive);
    m_bNoDiskSpace = pDrive == nullptr;
}

void CTVManager::SetValidDisks(const CStringArray& saDisks)
{
    m_saValidDisks.Copy(saDisks);
    // If the current disk is still on the list nothing else changes.
    if (FindStringNoCase(m_saValidDisks, m_strCurDisk) >= 0) return;
    MoveToDiskWithSpace();
}

BOOL CTVManager::SetVideoFolder(LPCTSTR lpszName)
{
    // The new name is kept only if its folder could be made on the current disk.
    if (!CreateFolder(m_strCurDisk + lpszName)) return FALSE;
    m_strVideoFolder = lpszName;
    if (m_pCurDrive != nullptr && m_strRecordFolder != m_strRecordPath)
        m_strRecordFolder = m_pCurDrive->GetRoot() + m_strVideoFolder;
    return TRUE;
}

void CTVManager::ShowNoRecordDisk()
{
    EngineWindows().ShowMessageBox(nullptr, kNoRecordDiskMessage, kAppTitle, MB_ICONINFORMATION);
}

// Settles on a record disk after the drive list was read. The record path comes first when there
// is no current disk or it lies on the same drive; if that fails, the valid disks are searched
// from the current one on.
void CTVManager::RefreshDisks(HWND hOwner)
{
    m_diskMonitor.Init(hOwner);
    // The list was filled anew: the old record of the current disk is gone.
    m_pCurDrive = m_strCurDisk.IsEmpty() ? nullptr : GetDiskList().FindByRoot(m_strCurDisk);
    if (m_saValidDisks.GetSize() == 0) {
        CDriveArray roomy;
        GetDiskList().CollectByFree(m_nReservedSpace, roomy, TRUE);
        for (int i = 0; i < roomy.GetSize(); i++) m_saValidDisks.Add(roomy[i]->GetRoot());
    }
    if (m_saValidDisks.GetSize() == 0) {
        m_bNoDiskSpace = TRUE;
        // The program's own drive keeps the list from being empty, while the flag still blocks
        // recording.
        m_saValidDisks.Add(DriveOf(m_strAppFolder));
        ShowNoRecordDisk();
        return;
    }
    if ((m_strCurDisk.IsEmpty() || SameRoot(m_strCurDisk, DriveOf(m_strRecordPath))) &&
        SetRecordPath(m_strRecordPath))
        return;
    CDriveInfo* pDrive = FindDiskWithSpace(m_strCurDisk);
    if (pDrive != nullptr) {
        SelectDiskByPath(pDrive->GetRoot());
        return;
    }
    m_bNoDiskSpace = TRUE;
    if (m_bRecording) ShowNoRecordDisk();
}
