// The companion's window: a hidden dialog that carries the tray icon, holds
// the capture box through its monitor, takes the remote's keys, and watches
// the hour's due recordings of the schedule file "Rec", read once at start.
// A due entry, Run or the remote's key 8 close it with the launch flag set
// (only a due entry also asks for "/Rec"); the viewer closes it with
// WM_CLOSE_TRAY before it opens the box itself.
#pragma once

#include <afxwin.h>
#include <winsystem.h>

#include "BoxMonitor.h"
#include "RecList.h"
#include "TrayNotifyIcon.h"
#include "TrayResources.h"

class CRemoteTrayApp;

#define WM_TRAY_NOTIFY 0x0464
#define WM_CLOSE_TRAY 0x069A
#define TIMER_SCHEDULE_TRAY 1014

// The title the viewer finds the companion by.
inline constexpr const char* kTrayWindowTitle = "Remote Control Tray";

class CRemoteTrayDlg : public CDialog {
public:
    enum { IDD = IDD_REMOTETRAY_DIALOG };

    // Opens the box at once; the flags it sets and reads are the application's.
    explicit CRemoteTrayDlg(CRemoteTrayApp& app, CWnd* pParent = nullptr);
    ~CRemoteTrayDlg() override;

    // Set-up steps, in OnInitDialog's order.
    void SetupTray();
    void LoadSchedule();
    void BuildHourList();
    void CheckSchedule();
    void RegisterCaptureNotification();

    // Closes and re-initialises the box's graph, opens the box again when
    // asked, and follows with the tooltip, the keys and the notifications.
    void ReopenBox(BOOL bOpen);

    void OnRun();
    void OnToggleIcon();
    void OnToggleWindow();

    CBoxMonitor& GetBoxMonitor() { return m_boxMonitor; }
    const COnceList& GetHourList() const { return m_hourList; }
    const CRecList& GetSchedule() const { return m_recList; }
    const CTrayNotifyIcon& GetTrayIcon() const { return m_trayIcon; }

protected:
    BOOL OnInitDialog() override;
    // The shell's restart reaches the tray icon here: its message number is
    // only known at run time.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    // Painting
    afx_msg void OnPaint();
    afx_msg HCURSOR OnQueryDragIcon();
    // Commands
    afx_msg void OnSysCommand(UINT nID, LPARAM lParam);
    afx_msg void OnAbout();
    afx_msg void OnExit();
    // Timers
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    // Tray icon, remote, box and system notifications
    afx_msg LRESULT OnTrayNotify(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnRemoteKey(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnCloseRequest(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnGraphNotify(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnPowerBroadcast(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnDeviceChange(WPARAM wParam, LPARAM lParam);
    // Ending
    afx_msg void OnDestroy();

    DECLARE_MESSAGE_MAP()

private:
    void AddAboutToSystemMenu();
    void StartScheduleTimer(LONGLONG nSeconds);
    void KillScheduleTimer();
    // Drops the first entries that start before `now`; the first one left, or null.
    COnceObj* FirstPendingEntry(const CTime& now);
    void PowerOff();
    void SetBoxTooltip();

    CRemoteTrayApp& m_app;
    CTrayNotifyIcon m_trayIcon;
    CRecList m_recList;
    COnceList m_hourList;
    // The hour m_hourList was built for.
    CTime m_tHourListBuilt;
    CBoxMonitor m_boxMonitor;
    HICON m_hIcon = nullptr;
    UINT_PTR m_nScheduleTimer = 0;
    BOOL m_bHideAtFirstPaint = 1;
    HDEVNOTIFY m_hDevNotify = nullptr;
};
