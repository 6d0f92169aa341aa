// Watches the free space of one drive and tells the owner window when it
// falls to a threshold, so that a recording can stop or move before the disk
// is full. Every monitor of the process is served by one timer callback.
#pragma once

#include <afx.h>

#include "DriveList.h"
#include "TimerObj.h"

// wParam: the watched drive's root text (valid until the drive list is
// filled again); lParam: the free megabytes measured.
#define WM_DISK_FULL 0x0BCD

class CDiskSpaceMonitor {
public:
    CDiskSpaceMonitor();
    virtual ~CDiskSpaceMonitor();
    CDiskSpaceMonitor(const CDiskSpaceMonitor&) = delete;
    CDiskSpaceMonitor& operator=(const CDiskSpaceMonitor&) = delete;

    // Lists the fixed drives and keeps the window to tell; the result of
    // listing them.
    BOOL Init(HWND hOwner);
    // Watches the drive of that root from now on; 0 when it is not a fixed
    // drive of the list, and then no drive is watched.
    BOOL SetDrive(LPCTSTR lpszRoot, int nThresholdMB);
    void Start(UINT nPeriod);
    void Stop();
    BOOL IsStarted() const { return m_bStarted; }
    // Measures the watched drive and posts WM_DISK_FULL when its free
    // megabytes are at or below the threshold.
    virtual void Check();

    CDriveList& GetDrives() { return m_drives; }

    // The timer callback shared by every monitor: checks each monitor whose
    // timer fired, with the timer stopped meanwhile so that a late expiry
    // cannot check twice. -1 when no monitor exists.
    static int OnTimer();

private:
    HWND m_hOwner = nullptr;
    CString m_strRoot;
    int m_nThresholdMB = 1;
    CTimerObj m_timer;
    CDriveInfo* m_pDrive = nullptr;
    BOOL m_bStarted = FALSE;
    CDriveList m_drives;
};
