#include "RemoteTrayDlg.h"

#include <afxgdi.h>
#include <ksmedia.h>

#include <algorithm>

#include "FileUtils.h"
#include "GraphEvents.h"
#include "ProgramSwitches.h"
#include "RemoteKeyThread.h"
#include "RemoteTrayApp.h"
#include "TrayAboutDlg.h"

namespace {

const char kScheduleFile[] = "Rec";

// Keys of the remote the companion answers.
const WPARAM kKeyRun = 8;
const WPARAM kKeyPowerOff = 96;

// A due entry starts the viewer this many seconds ahead of its start at the
// latest; the halving checks land in this window.
const LONGLONG kLaunchAheadSeconds = 8;
const LONGLONG kLongestCheckSeconds = 60;
// The seconds from the top of an hour to its last second.
const LONGLONG kLastSecondOfHour = 3599;
const int kIconSize = 32;

}  // namespace

BEGIN_MESSAGE_MAP(CRemoteTrayDlg, CDialog)
    ON_WM_PAINT()
    ON_WM_QUERYDRAGICON()
    ON_WM_SYSCOMMAND()
    ON_COMMAND(ID_TRAY_RUN, OnRun)
    ON_COMMAND(ID_TRAY_ABOUT, OnAbout)
    ON_COMMAND(ID_TRAY_EXIT, OnExit)
    ON_COMMAND(IDC_TOGGLE_ICON, OnToggleIcon)
    ON_COMMAND(IDC_TOGGLE_WINDOW, OnToggleWindow)
    ON_WM_TIMER()
    ON_MESSAGE(WM_TRAY_NOTIFY, OnTrayNotify)
    ON_MESSAGE(WM_REMOTE_KEY, OnRemoteKey)
    ON_MESSAGE(WM_CLOSE_TRAY, OnCloseRequest)
    ON_MESSAGE(WM_GRAPH_NOTIFY, OnGraphNotify)
    ON_MESSAGE(WM_POWERBROADCAST, OnPowerBroadcast)
    ON_MESSAGE(WM_DEVICECHANGE, OnDeviceChange)
    ON_WM_DESTROY()
END_MESSAGE_MAP()

CRemoteTrayDlg::CRemoteTrayDlg(CRemoteTrayApp& app, CWnd* pParent) : CDialog(IDD, pParent), m_app(app)
{
    LPCTSTR icon = MAKEINTRESOURCE(IDR_MAINFRAME);
    m_hIcon = ::LoadIcon(AfxFindResourceHandle(icon, RT_GROUP_ICON), icon);
    m_boxMonitor.CheckBox();
}

CRemoteTrayDlg::~CRemoteTrayDlg()
{
    m_boxMonitor.CloseBox();
    // Gives the driver time to let go of the box before the viewer opens it.
    Sleep(200);
    m_hourList.RemoveAll();
    m_recList.RemoveAll();
}

// ---- set-up ----

BOOL CRemoteTrayDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    AddAboutToSystemMenu();
    SetIcon(m_hIcon, TRUE);
    SetIcon(m_hIcon, FALSE);
    SetWindowText(kTrayWindowTitle);
    SetupTray();
    return TRUE;
}

void CRemoteTrayDlg::AddAboutToSystemMenu()
{
    CString strAbout;
    strAbout.LoadString(IDS_ABOUTBOX);
    CMenu* pSysMenu = GetSystemMenu(FALSE);
    if (pSysMenu == nullptr || strAbout.IsEmpty()) return;
    pSysMenu->AppendMenu(MF_SEPARATOR);
    pSysMenu->AppendMenu(MF_STRING, IDM_ABOUTBOX, strAbout);
}

void CRemoteTrayDlg::SetupTray()
{
    LoadSchedule();
    CString strTip;
    strTip.LoadString(m_boxMonitor.m_bBoxMissing ? IDS_BOX_MISSING_TIP : IDS_TRAY_TIP);
    m_trayIcon.Create(this, IDR_TRAY_MENU, strTip, m_hIcon, WM_TRAY_NOTIFY);
    // Hidden: the companion runs on without icon or window.
    if (!m_app.m_bShowIcon) m_trayIcon.RemoveIcon();
    BuildHourList();
    CheckSchedule();
    m_boxMonitor.SetNotifyWindow(m_hWnd);
    m_boxMonitor.StartRemote();
    RegisterCaptureNotification();
}

void CRemoteTrayDlg::LoadSchedule()
{
    CString strPath;
    JoinPath(strPath, m_app.m_strProgramFolder, kScheduleFile);
    if (FileExists(strPath)) m_recList.Load(strPath);
}

void CRemoteTrayDlg::RegisterCaptureNotification()
{
    DEV_BROADCAST_DEVICEINTERFACE filter{};
    filter.dbcc_size = sizeof filter;
    filter.dbcc_devicetype = DBT_DEVTYP_DEVICEINTERFACE;
    filter.dbcc_classguid = KSCATEGORY_CAPTURE;
    m_hDevNotify = RegisterDeviceNotification(m_hWnd, &filter, DEVICE_NOTIFY_WINDOW_HANDLE);
}

// ---- the schedule watch ----

void CRemoteTrayDlg::BuildHourList()
{
    m_hourList.RemoveAll();
    CTime now = CTime::GetCurrentTime();
    m_recList.CollectDue(m_hourList, now);
    m_hourList.SortByStart();
    while (m_hourList.GetCount() > 0 && m_hourList.GetAt(0)->m_tStart.GetMinute() < now.GetMinute())
        m_hourList.RemoveAt(0);
    m_tHourListBuilt = CTime(now.GetYear(), now.GetMonth(), now.GetDay(), now.GetHour(), 0, 0);
}

COnceObj* CRemoteTrayDlg::FirstPendingEntry(const CTime& now)
{
    while (COnceObj* pFirst = m_hourList.GetAt(0)) {
        // An entry of this minute whose start a late check just missed still
        // starts the viewer, which then records at once; without the box
        // there is nothing to record it with.
        const BOOL bStarted = pFirst->m_tStart < now;
        if (pFirst->m_tStart.GetMinute() >= now.GetMinute() && (!bStarted || !m_boxMonitor.m_bBoxMissing))
            return pFirst;
        m_hourList.RemoveAt(0);
    }
    return nullptr;
}

void CRemoteTrayDlg::CheckSchedule()
{
    KillScheduleTimer();
    CTime now = CTime::GetCurrentTime();
    // The checks below lead onto the full hour, where the new hour's entries
    // come in; a check that arrives late into the hour builds its list too.
    const CTime hour(now.GetYear(), now.GetMonth(), now.GetDay(), now.GetHour(), 0, 0);
    if ((now.GetMinute() == 0 && now.GetSecond() == 0) || hour != m_tHourListBuilt) BuildHourList();

    LONGLONG nRemaining = kLastSecondOfHour - 60 * now.GetMinute() - now.GetSecond();
    if (COnceObj* pFirst = FirstPendingEntry(now)) {
        nRemaining = (pFirst->m_tStart - now).GetTotalSeconds();
        if (nRemaining <= kLaunchAheadSeconds && !m_boxMonitor.m_bBoxMissing) {
            m_app.m_bRecord = 1;
            OnRun();
            return;
        }
    }
    StartScheduleTimer(std::max<LONGLONG>(1, std::min(nRemaining, kLongestCheckSeconds) / 2));
}

void CRemoteTrayDlg::StartScheduleTimer(LONGLONG nSeconds)
{
    m_nScheduleTimer = SetTimer(TIMER_SCHEDULE_TRAY, static_cast<UINT>(nSeconds * 1000));
}

void CRemoteTrayDlg::KillScheduleTimer()
{
    if (m_nScheduleTimer == 0) return;
    KillTimer(m_nScheduleTimer);
    m_nScheduleTimer = 0;
}

void CRemoteTrayDlg::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent == TIMER_SCHEDULE_TRAY) {
        CheckSchedule();
        return;
    }
    CDialog::OnTimer(nIDEvent);
}

// ---- commands ----

void CRemoteTrayDlg::OnRun()
{
    if (m_boxMonitor.m_bBoxMissing) return;
    m_app.m_bLaunch = 1;
    EndDialog(IDOK);
}

void CRemoteTrayDlg::OnAbout()
{
    CTrayAboutDlg dlgAbout(this);
    dlgAbout.DoModal();
}

void CRemoteTrayDlg::OnExit() { EndDialog(IDOK); }

void CRemoteTrayDlg::OnToggleIcon()
{
    if (m_trayIcon.IsShowing())
        m_trayIcon.RemoveIcon();
    else
        m_trayIcon.AddIcon();
}

void CRemoteTrayDlg::OnToggleWindow() { ShowWindow(IsWindowVisible() ? SW_HIDE : SW_SHOW); }

void CRemoteTrayDlg::OnSysCommand(UINT nID, LPARAM lParam)
{
    if ((nID & 0xFFF0) == IDM_ABOUTBOX)
        OnAbout();
    else
        CDialog::OnSysCommand(nID, lParam);
}

// ---- painting ----

void CRemoteTrayDlg::OnPaint()
{
    if (!IsIconic()) {
        // The dialog only carries the icon; it hides as soon as it would show.
        if (m_bHideAtFirstPaint) {
            m_bHideAtFirstPaint = 0;
            ShowWindow(SW_HIDE);
        }
        CDialog::OnPaint();
        return;
    }
    CPaintDC dc(this);
    RECT rect;
    GetClientRect(&rect);
    const int x = (rect.right - rect.left - kIconSize + 1) / 2, y = (rect.bottom - rect.top - kIconSize + 1) / 2;
    ::DrawIcon(dc, x, y, m_hIcon);
}

HCURSOR CRemoteTrayDlg::OnQueryDragIcon() { return static_cast<HCURSOR>(m_hIcon); }

// ---- notifications ----

LRESULT CRemoteTrayDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == CTrayNotifyIcon::TaskbarCreatedMessage()) {
        m_trayIcon.OnTaskbarCreated();
        return 0;
    }
    return CDialog::WindowProc(message, wParam, lParam);
}

LRESULT CRemoteTrayDlg::OnTrayNotify(WPARAM wParam, LPARAM lParam) { return m_trayIcon.OnTrayNotification(wParam, lParam); }

LRESULT CRemoteTrayDlg::OnRemoteKey(WPARAM wParam, LPARAM)
{
    switch (wParam) {
    case kKeyRun: OnRun(); break;
    case kKeyPowerOff: PowerOff(); break;
    default: break;
    }
    return 0;
}

void CRemoteTrayDlg::PowerOff()
{
    PowerOffComputer();
}

LRESULT CRemoteTrayDlg::OnCloseRequest(WPARAM, LPARAM)
{
    EndDialog(IDOK);
    return 0;
}

LRESULT CRemoteTrayDlg::OnGraphNotify(WPARAM, LPARAM lParam)
{
    switch (lParam) {
    case GRAPH_EVENTS_PENDING: m_boxMonitor.PumpGraphEvents(); break;
    case GRAPH_DEVICE_LOST: ReopenBox(0); break;
    default: break;
    }
    return 0;
}

LRESULT CRemoteTrayDlg::OnPowerBroadcast(WPARAM wParam, LPARAM)
{
    // The box would be gone when the machine wakes up again.
    if (wParam == PBT_APMQUERYSUSPEND) return BROADCAST_QUERY_DENY;
    return TRUE;
}

LRESULT CRemoteTrayDlg::OnDeviceChange(WPARAM wParam, LPARAM lParam)
{
    const auto* pHeader = reinterpret_cast<const DEV_BROADCAST_HDR*>(lParam);
    if (wParam == DBT_DEVICEARRIVAL && pHeader != nullptr && pHeader->dbch_devicetype == DBT_DEVTYP_DEVICEINTERFACE &&
        pHeader->dbch_size >= sizeof(DEV_BROADCAST_DEVICEINTERFACE) &&
        reinterpret_cast<const DEV_BROADCAST_DEVICEINTERFACE*>(pHeader)->dbcc_classguid == KSCATEGORY_CAPTURE)
        ReopenBox(1);
    return Default();
}

void CRemoteTrayDlg::ReopenBox(BOOL bOpen)
{
    m_boxMonitor.CloseBox();
    m_boxMonitor.InitGraph();
    if (bOpen) m_boxMonitor.CheckBox();
    SetBoxTooltip();
    if (m_boxMonitor.m_bBoxMissing) return;
    // The key thread posts to the window it finds when it starts, so the
    // window comes first.
    m_boxMonitor.SetNotifyWindow(m_hWnd);
    m_boxMonitor.StartRemote();
}

void CRemoteTrayDlg::SetBoxTooltip()
{
    m_trayIcon.SetTooltipText(m_boxMonitor.m_bBoxMissing ? IDS_BOX_MISSING_TIP : IDS_TRAY_TIP);
}

// ---- ending ----

void CRemoteTrayDlg::OnDestroy()
{
    if (m_hDevNotify != nullptr) {
        UnregisterDeviceNotification(m_hDevNotify);
        m_hDevNotify = nullptr;
    }
    m_trayIcon.RemoveIcon();
    KillScheduleTimer();
    m_boxMonitor.SetNotifyWindow(nullptr);
    m_boxMonitor.StopRemote();
    m_boxMonitor.CloseBox();
    CDialog::OnDestroy();
}
