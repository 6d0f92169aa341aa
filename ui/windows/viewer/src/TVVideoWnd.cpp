/*
 * Runs the picture window of the viewer and ties the control window, the texts over the picture
 * and the tuner graph together. Startup creates the text windows, hands this window to the graph
 * as the place for picture and events, creates the control window and then starts the preview.
 * Keys, double clicks and remote keys are passed on to the control window, while scan steps, graph
 * events and device arrivals come in as messages and change the shared g_tvManager. Closing goes
 * through Exit, which shuts the device before the dialog ends, and the placement is saved as the
 * window is destroyed.
 */
#include "TVVideoWnd.h"

#include <afxgdi.h>
#include <ksmedia.h>

#include <algorithm>
#include <cstdio>

#include "ChannelPage.h"
#include "GraphEvents.h"
#include "RemoteKeyThread.h"
#include "ScanThreads.h"
#include "TVApp.h"
#include "TVControl.h"
#include "TVManager.h"
#include "Trace.h"

namespace {

const UINT kCursorTimerMs = 2000;
// OnSize arms a timer with this delay instead of minimising at once, so the minimise runs from
// OnTimer and not inside the handling of the maximise.
const UINT kDesktopMinimiseMs = 100;
// The system sound stays muted this long while the device closes.
const DWORD kExitMuteWaitMs = 200;
// Used when no window rectangle has been saved. This is the picture area alone; SetClientSize adds
// the borders and the caption.
const int kDefaultClientWidth = 640;
const int kDefaultClientHeight = 480;
const int kBandSweepInput = 2;  // TVInput 2 sweeps the band instead of walking a table

// The texts over the picture: green boxes with the letters cut out.
const UINT kOsdAutoHideMs = 4000;
const COLORREF kOsdBackground = RGB(0, 255, 0);
const BYTE kOsdCharSet = 134;  // GB2312
// "Heiti"; machines without it use their own sans-serif face.
const char kOsdFaceName[] = "黑体";
const int kLevelMinHeight = 30, kLevelMaxHeight = 40, kLevelHeightPercent = 10;
const int kOsdMargin = 5;
// The caption, record and digit texts sit at kOsdMargin from the top, so these two values place
// the second and third rows of text below them.
const int kStatusTop = 30, kInputTop = 60;
// The texts move down by this much while the floating toolbar shows.
const int kToolbarClearance = 40;
// While a scan runs, the level bar sits this far above the scan bar.
const int kLevelAboveScan = 35;

}  // namespace

// WM_POWERBROADCAST and WM_DEVICECHANGE have no entry here because WindowProc looks at them before
// this map is searched.
BEGIN_MESSAGE_MAP(CTVVideoWnd, CBmpFrameDialog)
    ON_WM_LBUTTONDBLCLK()
    ON_WM_RBUTTONDOWN()
    ON_WM_MOUSEMOVE()
    ON_WM_SIZE()
    ON_WM_MOVE()
    ON_WM_SYSCOMMAND()
    ON_WM_SHOWWINDOW()
    ON_WM_CLOSE()
    ON_WM_ERASEBKGND()
    ON_WM_PAINT()
    ON_WM_TIMER()
    ON_MESSAGE(WM_KICKIDLE, OnKickIdle)
    ON_WM_DESTROY()
    ON_COMMAND(ID_VIDEO_STILL, OnVideoStill)
    ON_COMMAND(ID_DESKTOP_VIDEO, OnDesktopVideoCommand)
    ON_MESSAGE(WM_TUNER_SCAN_STEP, OnScanStep)
    ON_MESSAGE(WM_TUNER_SCAN_DONE, OnScanFinished)
    ON_MESSAGE(WM_REMOTE_KEY, OnRemoteKey)
    ON_MESSAGE(WM_GRAPH_NOTIFY, OnVideoNotify)
    ON_MESSAGE(WM_VIDEO_SUSPEND, OnSuspendVideo)
    ON_MESSAGE(WM_VIDEO_RESUME, OnResumeVideo)
    ON_MESSAGE(WM_EXIT_REQUEST, OnExitRequest)
END_MESSAGE_MAP()

// The private decoder is registered before anything else runs, so that it is
// in place for the first graph even of an instance refused later.
CTVVideoWnd::CTVVideoWnd(CTVControl& control) : CBmpFrameDialog(IDD), m_control(control) { RegisterFilters(TRUE); }

CTVVideoWnd::~CTVVideoWnd() { m_savedChannels.RemoveAll(); }

// ---- start and end ----

BOOL CTVVideoWnd::OnInitDialog()
{
    SetBorderBitmaps(IDB_BORDER_LEFT, IDB_BORDER_RIGHT, IDB_BORDER_BOTTOM);
    SetCaptionBitmaps(IDB_CAPTION_LEFT, IDB_CAPTION_RIGHT, IDB_CAPTION_MIDDLE);
    SetMinButtonBitmaps(IDB_MIN_NORMAL, IDB_MIN_HOVER, IDB_MIN_PRESSED);
    SetMaxButtonBitmaps(IDB_MAX_NORMAL, IDB_MAX_HOVER, IDB_MAX_PRESSED);
    SetCloseButtonBitmaps(IDB_CLOSE_NORMAL, IDB_CLOSE_HOVER, IDB_CLOSE_PRESSED);
    m_hIcon = ::LoadIcon(AfxGetResourceHandle(), MAKEINTRESOURCE(IDI_TAVRIN));
    SetIcon(m_hIcon, TRUE);
    SetIcon(m_hIcon, FALSE);
    CBmpFrameDialog::OnInitDialog();
    ModifyStyle(0, WS_SYSMENU | WS_MINIMIZEBOX | WS_MAXIMIZEBOX);
    CString strTitle;
    strTitle.LoadString(IDS_VIDEO_TITLE);
    SetWindowText(strTitle);
    ShowWindow(SW_HIDE);
    InitVideoWnd();
    // A device found missing during startup takes the same path as one unplugged later: the graph
    // is taken down, the device commands are disabled and the window is painted black.
    if (IsDeviceMissing()) OnDeviceRemoval();
    // FALSE leaves the focus where startup put it; TRUE would let the dialog manager move it to
    // the first control.
    return FALSE;
}

// The order matters. The graph must know its video, notify and owner window before RunPreview, and
// the control window must exist before PlaceWindows measures it and before the menu checks and the
// clock are set on it.
void CTVVideoWnd::InitVideoWnd()
{
    SetupOsdWindows();
    ShowWindow(SW_HIDE);
    g_tvManager.m_tvGraph.SetVideoWindow(m_hWnd);
    g_tvManager.SetNotifyWindow(m_hWnd);
    g_tvManager.SetVideoOwner(m_hWnd);
    m_control.Create(IDD_CONTROL_WINDOW, this);
    m_control.ApplySkin(g_tvManager.GetSkinName());
    PlaceWindows();
    m_control.UpdateMenuChecks();
    g_tvManager.RunPreview(FALSE);
    g_tvManager.ApplyVideoSettings();
    m_control.AfterSwitch();
    g_tvManager.m_tvGraph.StartRemoteKeys();
    if (auto* pApp = dynamic_cast<CTVApp*>(AfxGetApp())) pApp->CloseSplash();
    g_tvManager.m_tvGraph.SetDeviceInputMode(1);
    // The sound is released once the preview is running and the settings are applied, so that the
    // switching during startup is not what is heard first.
    SetSystemMute(0);
    g_tvManager.SetMute(0);
    m_control.StartClock();
    m_control.RefreshState();
    if (g_tvManager.m_bRunOnce) m_control.RunFirstWizard();
    // Device arrivals reach this window only after registration. Doing it this late keeps
    // OnDeviceArrival from starting a second preview in the middle of the first one.
    RegisterCaptureNotification();
    m_control.ShowWindow(SW_SHOW);
    m_control.FirstScheduleCheck();
}

// Without a saved rectangle the two windows are centred as a pair: the picture window moves up by
// half the control window's height and the control window goes right below it. With a control
// window 100 high and 500 wide under a picture window 660 wide, the picture moves up 50 and the
// control window starts 80 to the right of its left edge.
void CTVVideoWnd::PlaceWindows()
{
    CRect rcControl;
    m_control.GetWindowRect(&rcControl);
    if (g_tvManager.m_rcVideoWnd.IsRectEmpty()) {
        SetClientSize(kDefaultClientWidth, kDefaultClientHeight);
        CenterWindow();
        CRect rcVideo;
        GetWindowRect(&rcVideo);
        rcVideo.OffsetRect(0, -rcControl.Height() / 2);
        SetWindowPos(nullptr, rcVideo.left, rcVideo.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        m_control.SetWindowPos(nullptr, rcVideo.left + (rcVideo.Width() - rcControl.Width()) / 2, rcVideo.bottom, 0,
                               0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    } else {
        // This rectangle is the one SavePlacement stored, so it is the restored size even if the
        // last run ended maximised or minimised.
        const CRect& rcSaved = g_tvManager.m_rcVideoWnd;
        SetWindowPos(nullptr, rcSaved.left, rcSaved.top, rcSaved.Width(), rcSaved.Height(),
                     SWP_NOZORDER | SWP_NOACTIVATE);
        m_control.SetWindowPos(nullptr, g_tvManager.m_ptControl.x, g_tvManager.m_ptControl.y, 0, 0,
                               SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    // Aspect and topmost state are applied in both cases, after the windows have their place.
    SetAspect(g_tvManager.m_szVideoRatio);
    SetOnTop(g_tvManager.m_bTopMost);
}

// Called from OnDestroy, while the window handle can still be queried. The normal position is
// stored rather than the current one, because a maximised or minimised window would otherwise come
// back with the wrong rectangle.
void CTVVideoWnd::SavePlacement()
{
    WINDOWPLACEMENT placement{};
    placement.length = sizeof placement;
    ::GetWindowPlacement(m_hWnd, &placement);
    g_tvManager.m_bFullScreen = m_bMaximised;
    g_tvManager.m_szVideoRatio = GetAspect();
    g_tvManager.m_bTopMost = m_bOnTop;
    g_tvManager.m_rcVideoWnd = placement.rcNormalPosition;
}

// Arrivals are unregistered first so that none can restart the preview during the shutdown. The
// system sound is muted before the device closes and given back afterwards, and the filters
// registered by the constructor are unregistered only once the device no longer uses them.
void CTVVideoWnd::Exit()
{
    UnregisterCaptureNotification();
    TraceMessage("VideoWnd Exit");
    SetSystemMute(1);
    Sleep(kExitMuteWaitMs);
    m_control.Exit();
    g_tvManager.CloseDevice();
    SetSystemMute(0);
    RegisterFilters(FALSE);
    // Ending the dialog leads to OnDestroy, so g_tvManager must still be usable here:
    // SavePlacement writes into it.
    EndDialog(IDOK);
}

// Cancel and close both lead to Exit, since the stock dialog handling would end the dialog with
// the device still open.
void CTVVideoWnd::OnCancel() { Exit(); }

void CTVVideoWnd::OnClose() { Exit(); }

// ---- window state ----

void CTVVideoWnd::SetOnTop(BOOL bOnTop)
{
    ::SetWindowPos(m_hWnd, bOnTop ? HWND_TOPMOST : HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    m_bOnTop = bOnTop;
}

// Takes the size of the picture area and grows it to the size of the window. With borders of 4, a
// caption of 25 and a bottom of 4, a request for 640 by 480 gives a window of 648 by 509. The top
// left corner stays where it was.
void CTVVideoWnd::SetClientSize(int nWidth, int nHeight)
{
    WINDOWPLACEMENT placement{};
    placement.length = sizeof placement;
    ::GetWindowPlacement(m_hWnd, &placement);
    // CRect adds no data to RECT, so the reference writes straight into the placement that is set
    // below.
    CRect& rcNormal = *reinterpret_cast<CRect*>(&placement.rcNormalPosition);
    rcNormal.right = rcNormal.left + nWidth + 2 * GetBorderWidth();
    rcNormal.bottom = rcNormal.top + nHeight + GetCaptionHeight() + GetBottomHeight();
    SetWindowPlacement(&placement);
}

// Sends the current rectangle through the same step as a drag of the right edge and applies what
// comes back. A maximised window is left alone because its size is not free to change.
void CTVVideoWnd::RefitAspect()
{
    if (IsMaximised()) return;
    CRect rcWindow;
    GetWindowRect(&rcWindow);
    ApplySizing(WMSZ_RIGHT, rcWindow);
    SetWindowPos(nullptr, rcWindow.left, rcWindow.top, rcWindow.Width(), rcWindow.Height(),
                 SWP_NOZORDER | SWP_NOACTIVATE);
}

// ---- the texts over the picture ----

void CTVVideoWnd::SetupOsdWindows()
{
    for (COsdTextWnd* pOsd : m_arrOsd) {
        pOsd->Create(this);
        pOsd->SetAutoHide(kOsdAutoHideMs);
        pOsd->m_crBack = kOsdBackground;
        pOsd->m_logFont.lfCharSet = kOsdCharSet;
        std::snprintf(pOsd->m_logFont.lfFaceName, LF_FACESIZE, "%s", kOsdFaceName);
        pOsd->m_rcMargins.SetRect(kOsdMargin, kOsdMargin, kOsdMargin, kOsdMargin);
    }
    for (COsdTextWnd* pOsd : {static_cast<COsdTextWnd*>(&m_osdCaption), &m_osdInput, &m_osdDigits})
        pOsd->m_nFormat |= DT_RIGHT;
    // Overrides the time set for all texts in the loop above. The scan bar has to stay up for the
    // whole scan; OnScanDone takes it down.
    m_osdScan.SetAutoHide(0);
    for (COsdBigTextWnd* pOsd : {&m_osdLevel, &m_osdScan}) {
        pOsd->m_nMinHeight = kLevelMinHeight;
        pOsd->m_nMaxHeight = kLevelMaxHeight;
        pOsd->m_nHeightPercent = kLevelHeightPercent;
    }
    PlaceOsdWindows();
}

// Must run again whenever the floating toolbar appears or goes, since the top margins depend on
// it. The three rows start at 5, 30 and 60 without the toolbar and at 45, 70 and 100 with it.
void CTVVideoWnd::PlaceOsdWindows()
{
    const int nClearance = IsToolbarVisible() ? kToolbarClearance : 0;
    for (COsdTextWnd* pOsd : {static_cast<COsdTextWnd*>(&m_osdCaption), &m_osdRecord, &m_osdDigits})
        pOsd->m_rcMargins.top = kOsdMargin + nClearance;
    m_osdStatus.m_rcMargins.top = kStatusTop + nClearance;
    m_osdInput.m_rcMargins.top = kInputTop + nClearance;
    for (COsdTextWnd* pOsd : m_arrOsd) {
        // The margins are kept even when a window does not exist yet or any more; just the moving
        // and redrawing is skipped.
        if (!::IsWindow(pOsd->GetSafeHwnd())) continue;
        pOsd->Reposition();
        pOsd->Refresh();
    }
}

BOOL CTVVideoWnd::IsToolbarVisible() const
{
    const CWnd& toolbar = m_control.m_toolbar;
    // The handle is tested first because the toolbar can be asked about before it is created.
    return ::IsWindow(toolbar.GetSafeHwnd()) && toolbar.IsWindowVisible();
}

// Digits leaves the switch and shares the final return, so a value outside the list also gives the
// digit text. The level and scan bars are not reachable here; they have their own methods.
COsdTextWnd& CTVVideoWnd::Osd(OsdText which)
{
    switch (which) {
    case OsdText::Caption: return m_osdCaption;
    case OsdText::Record: return m_osdRecord;
    case OsdText::Status: return m_osdStatus;
    case OsdText::Input: return m_osdInput;
    case OsdText::Digits: break;
    }
    return m_osdDigits;
}

void CTVVideoWnd::SetOsdText(OsdText which, LPCTSTR lpszText) { Osd(which).SetText(lpszText); }

// Caption and digits are both right-aligned at the same top margin, so showing one hides the other
// to keep them from overlapping. Showing is refused while the picture window is hidden, but hiding
// goes through at all times.
void CTVVideoWnd::ShowOsdText(OsdText which, BOOL bShow)
{
    if (bShow && !IsWindowVisible()) return;
    if (bShow && which == OsdText::Digits) m_osdCaption.Show(FALSE);
    if (bShow && which == OsdText::Caption) m_osdDigits.Show(FALSE);
    Osd(which).Show(bShow);
}

// Text and percentage are ignored when hiding. When showing, both are set before the bar appears,
// so it does not come up with the previous value.
void CTVVideoWnd::ShowLevelBar(BOOL bShow, LPCTSTR lpszText, int nPercent)
{
    if (!bShow) {
        m_osdLevel.Show(FALSE);
        return;
    }
    if (!IsWindowVisible()) return;
    m_osdLevel.SetProgress(nPercent);
    m_osdLevel.SetText(lpszText);
    m_osdLevel.Show(TRUE);
    m_osdLevel.Invalidate();
}

void CTVVideoWnd::SetLevelBarAboveScan(BOOL bAbove)
{
    // With the scan bar's bottom margin at its initial 5, the level bar moves to 40 during a scan
    // and back to 5 afterwards.
    m_osdLevel.m_rcMargins.bottom = bAbove ? m_osdScan.m_rcMargins.bottom + kLevelAboveScan : kOsdMargin;
    m_osdLevel.Reposition();
    m_osdLevel.Refresh();
}

// ---- cursor ----

void CTVVideoWnd::StartCursorTimer() { m_nCursorTimer = SetTimer(TIMER_CURSOR, kCursorTimerMs, nullptr); }

void CTVVideoWnd::StopCursorTimer()
{
    // A value of zero means that no timer is running, so repeated calls do nothing.
    if (m_nCursorTimer) KillTimer(TIMER_CURSOR);
    m_nCursorTimer = 0;
}

// The system keeps a display counter for the cursor, not a flag, so the calls must be balanced.
// Three unguarded shows in a row would raise it by 3, and one hide would then leave the cursor
// visible. m_bCursorShown lets just a real change through.
void CTVVideoWnd::ShowCursorState(BOOL bShow)
{
    if (!bShow) {
        if (m_bCursorShown) ::ShowCursor(FALSE);
        StopCursorTimer();
    } else if (!m_bCursorShown) {
        ::ShowCursor(TRUE);
    }
    m_bCursorShown = bShow;
}

void CTVVideoWnd::SetCursorAutoHide(BOOL bAutoHide)
{
    m_bCursorAutoHide = bAutoHide;
    if (bAutoHide)
        StopCursorTimer();
    else
        StartCursorTimer();
}

void CTVVideoWnd::OnCursorTimer()
{
    if (!m_bCursorAutoHide) {
        StopCursorTimer();
        return;
    }
    // The cursor stays while a sheet, the toolbar or the control window is there to be clicked. In
    // that case the timer keeps running and asks again at its next tick; hiding the cursor stops
    // it.
    ShowCursorState(m_control.m_pOpenSheet != nullptr || IsToolbarVisible() || m_control.IsWindowVisible());
}

// ---- input ----

BOOL CTVVideoWnd::PreTranslateMessage(MSG* pMsg)
{
    if (pMsg->message == WM_KEYDOWN || pMsg->message == WM_SYSKEYDOWN) {
        // System keys are posted as plain key-downs, so Alt combinations and F10 reach the control
        // window through the same message as other keys. Returning TRUE drops the original, and
        // the dialog's own handling of Enter and Escape never sees it.
        m_control.PostMessage(WM_KEYDOWN, pMsg->wParam, pMsg->lParam);
        return TRUE;
    }
    return CBmpFrameDialog::PreTranslateMessage(pMsg);
}

void CTVVideoWnd::OnLButtonDblClk(UINT, CPoint) { m_control.SendMessage(WM_COMMAND, ID_FULL_SCREEN); }

void CTVVideoWnd::OnRButtonDown(UINT, CPoint point)
{
    ShowCursorState(TRUE);
    // Without this the timer could hide the cursor while the context menu is open. The next mouse
    // move over the picture starts it again.
    StopCursorTimer();
    ClientToScreen(&point);
    m_control.ShowContextMenu(point);
}

void CTVVideoWnd::OnMouseMove(UINT nFlags, CPoint point)
{
    ShowCursorState(TRUE);
    // The floating toolbar comes down from the top edge of the full screen.
    if (m_bMaximised && point.y <= 2 && !g_tvManager.IsScanning() && !g_tvManager.IsTimeShifting())
        m_control.ShowToolbar(TRUE);
    // Stopping and starting begins the two seconds anew, so the cursor can be hidden only after
    // the mouse has rested that long.
    StopCursorTimer();
    StartCursorTimer();
    CBmpFrameDialog::OnMouseMove(nFlags, point);
}

LRESULT CTVVideoWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // Refusing the query keeps the machine from suspending under a running preview, on Windows
    // versions that still ask.
    if (message == WM_POWERBROADCAST && wParam == PBT_APMQUERYSUSPEND) return BROADCAST_QUERY_DENY;
    if (message == WM_DEVICECHANGE && wParam == DBT_DEVICEARRIVAL) {
        // Arrivals of other kinds, such as a disk volume, share this header but have a different
        // body. The type and the size are therefore checked before the class identifier is read.
        const auto* pHeader = reinterpret_cast<const DEV_BROADCAST_HDR*>(lParam);
        if (pHeader != nullptr && pHeader->dbch_devicetype == DBT_DEVTYP_DEVICEINTERFACE &&
            pHeader->dbch_size >= sizeof(DEV_BROADCAST_DEVICEINTERFACE) &&
            reinterpret_cast<const DEV_BROADCAST_DEVICEINTERFACE*>(pHeader)->dbcc_classguid == KSCATEGORY_CAPTURE)
            OnDeviceArrival(0);
    }
    return CBmpFrameDialog::WindowProc(message, wParam, lParam);
}

// ---- size, place, visibility ----

void CTVVideoWnd::OnSize(UINT nType, int cx, int cy)
{
    CBmpFrameDialog::OnSize(nType, cx, cy);
    // The latch was worked out at the end of an earlier size message. It lets this block run for a
    // maximise that follows another maximise, or for the return from the minimised state of
    // desktop video.
    if (nType == SIZE_MAXIMIZED && m_bMaximiseLatch) {
        m_bMaximised = 1;
        if (!m_bDesktopVideo) {
            m_control.ShowControlWindow(0);
            // The on-screen menu is drawn over the picture, so it keeps the
            // picture in the window.
            if (!m_control.m_osdMenu.IsMenuVisible() && g_tvManager.HideWallpaper()) {
                m_bDesktopVideo = 1;
                // With the picture on the desktop the window itself is in the way, so it is
                // minimised shortly afterwards by the timer.
                SetTimer(TIMER_DESKTOP_MINIMISE, kDesktopMinimiseMs, nullptr);
            }
        } else {
            g_tvManager.RestoreWallpaper();
            m_bDesktopVideo = 0;
            m_control.LeaveDesktopVideo();
            // This sends another size message into this handler before it returns, and the
            // restored branch there clears m_bMaximised again.
            ShowWindow(SW_SHOWNORMAL);
        }
    } else if (nType == SIZE_MINIMIZED) {
        m_bMaximised = 0;
        m_control.ShowToolbar(FALSE);
    } else if (nType == SIZE_RESTORED && m_bMaximised) {
        m_bMaximised = 0;
        ShowCursorState(TRUE);
        StopCursorTimer();
    }
    // Set for the next size message. When desktop video has just started, the maximise leaves it
    // at 0, the timer's minimise then sets it to 1, and the following maximise enters the block
    // above and leaves desktop video.
    m_bMaximiseLatch = (nType == SIZE_MAXIMIZED && !m_bDesktopVideo) || (nType == SIZE_MINIMIZED && m_bDesktopVideo);
    // The texts keep their place in the picture: their shapes follow the new size.
    for (COsdTextWnd* pOsd : m_arrOsd) {
        pOsd->Reposition();
        pOsd->Refresh();
    }
    PlaceVideo();
    // Without a device no renderer repaints the area, so the black fill of OnPaint has to be asked
    // for at the new size.
    if (IsDeviceMissing()) Invalidate();
}

void CTVVideoWnd::PlaceVideo()
{
    CRect rcClient;
    GetClientRect(&rcClient);
    g_tvManager.SetVideoPosition(rcClient);
}

// The picture is placed in client coordinates, which a move does not change, so only the texts are
// positioned again.
void CTVVideoWnd::OnMove(int x, int y)
{
    CBmpFrameDialog::OnMove(x, y);
    for (COsdTextWnd* pOsd : m_arrOsd) pOsd->Reposition();
}

void CTVVideoWnd::OnSysCommand(UINT nID, LPARAM lParam)
{
    // Windows uses the low four bits of the command itself, so 0xF022 must still match
    // SC_MINIMIZE, which is 0xF020. Texts without an auto-hide time, such as the scan bar, are not
    // hidden here.
    if ((nID & 0xFFF0) == SC_MINIMIZE)
        for (COsdTextWnd* pOsd : m_arrOsd)
            if (pOsd->m_nAutoHideMs > 0) pOsd->Show(FALSE);
    CBmpFrameDialog::OnSysCommand(nID, lParam);
}

void CTVVideoWnd::OnShowWindow(BOOL bShow, UINT nStatus)
{
    CBmpFrameDialog::OnShowWindow(bShow, nStatus);
    // ShowOsdText stops new texts from appearing over a hidden window; the ones already showing
    // are taken down here.
    if (!bShow)
        for (COsdTextWnd* pOsd : m_arrOsd) pOsd->Show(FALSE);
    // OnInitDialog hides this window before the control window has been created.
    if (!::IsWindow(m_control.GetSafeHwnd())) return;
    DetachControlWindow(!bShow);
    m_control.UpdateWindow();
    m_control.Invalidate();
    // A pinned toolbar too: it belongs to the picture.
    if (!bShow) m_control.ShowToolbar(FALSE);
}

// While this window is hidden the control window stands alone on the task
// bar with a system menu; when this window comes back the control window is
// a tool window beside it again, under the parent it had. It stays a window
// of its own, never a child: the framework would take a child's parent as
// the owner of the dialogs it opens and leave it enabled under them.
void CTVVideoWnd::DetachControlWindow(BOOL bDetach)
{
    const HWND hControl = m_control.GetSafeHwnd();
    if (bDetach) {
        m_control.ModifyStyleEx(WS_EX_TOOLWINDOW, WS_EX_APPWINDOW, SWP_FRAMECHANGED);
        // SetParent returns the former parent, which is kept so that the other branch can put it
        // back.
        m_hControlParent = ::SetParent(hControl, nullptr);
        m_control.ModifyStyle(0, WS_SYSMENU | WS_MINIMIZEBOX);
    } else {
        ::SetParent(hControl, m_hControlParent);
        m_control.ModifyStyle(WS_SYSMENU | WS_MINIMIZEBOX, 0);
    }
}

// ---- painting ----

BOOL CTVVideoWnd::OnEraseBkgnd(CDC*) { return TRUE; }

// The renderer draws the picture into the client area; only a missing
// device leaves it black.
void CTVVideoWnd::OnPaint()
{
    {
        // The paint DC marks the area as painted even when nothing is drawn; without it WM_PAINT
        // would keep coming. The inner block ends it before PaintFrame draws the frame.
        CPaintDC dc(this);
        if (IsDeviceMissing()) {
            CRect rcClient;
            GetClientRect(&rcClient);
            dc.FillSolidRect(&rcClient, RGB(0, 0, 0));
        }
    }
    PaintFrame();
}

// ---- timers, idle, end ----

void CTVVideoWnd::OnTimer(UINT_PTR nIDEvent)
{
    switch (nIDEvent) {
    case TIMER_CURSOR: OnCursorTimer(); break;
    case TIMER_DESKTOP_MINIMISE:
        // A window timer repeats until it is killed, and this one is meant to fire once.
        KillTimer(TIMER_DESKTOP_MINIMISE);
        ShowWindow(SW_MINIMIZE);
        break;
    default: CBmpFrameDialog::OnTimer(nIDEvent); break;
    }
}

// The modal loop counts its idle calls from 0 after messages have been handled. Counts 0 to 4 ask
// for another call, count 5 refreshes the control window once, and FALSE then ends the idle round,
// so a busy message queue does not trigger a refresh for each message.
LRESULT CTVVideoWnd::OnKickIdle(WPARAM, LPARAM lParam)
{
    const LONG lCount = static_cast<LONG>(lParam);
    if (lCount < 5) return TRUE;
    if (lCount == 5) m_control.RefreshState();
    return FALSE;
}

void CTVVideoWnd::OnDestroy()
{
    StopCursorTimer();
    SavePlacement();
    for (COsdTextWnd* pOsd : m_arrOsd) pOsd->DestroyWindow();
    CBmpFrameDialog::OnDestroy();
}

// ---- commands ----

void CTVVideoWnd::OnDesktopVideoCommand()
{
    // Muting comes before the overlay changes, as the channel is set again at the end and the
    // sound would break in between.
    m_control.MuteDuringSwitch();
    if (g_tvManager.m_bOverlayDesktop) {
        g_tvManager.SetOverlayDesktop(0);
    } else {
        // Drawing on the desktop goes through the overlay, so it is switched on first if it is
        // off.
        if (!g_tvManager.GetUseOverlay()) g_tvManager.SetUseOverlay(1);
        g_tvManager.SetOverlayDesktop(1);
    }
    g_tvManager.SetCurTVChannel();
}

// ---- channel scan ----

void CTVVideoWnd::BeginChannelScan()
{
    // The old list is copied before it is cleared. OnScanPoint takes old names from the copy, and
    // OnScanDone hands it to the manager when the scan ends.
    CChannelList& channels = g_tvManager.m_tvChannels;
    m_savedChannels.RemoveAll();
    m_savedChannels.Copy(channels);
    channels.RemoveAll();
    m_mapScanNames.RemoveAll();
    g_tvManager.FillChannelNames(m_mapScanNames);
    LONG lLow = 0, lHigh = 0;
    channels.GetFreqRange(lLow, lHigh);
    m_nScanStart = lLow;
    m_nScanEnd = lHigh;
    // A walk through the frequency table is measured in points done, not in kHz. The lower limit
    // of 1 keeps the range from being empty when the table has no entries.
    if (g_tvManager.m_tvGraph.m_nVideoSource == 0 && g_tvManager.m_nTVInput != kBandSweepInput) {
        m_nScanStep = 0;
        m_nScanStart = 0;
        m_nScanEnd = std::max(1, g_tvManager.m_nFreqCount);
    }
    if (IsWindowVisible()) {
        CString strScanning;
        strScanning.LoadString(IDS_SCANNING);
        m_osdScan.SetProgress(0);
        m_osdScan.SetText(strScanning);
        m_osdScan.Show(TRUE);
        SetLevelBarAboveScan(TRUE);
    }
    // The lock and the mute last until OnScanDone releases them, so a scan begun here must end
    // there.
    m_control.EnableScanLock(1);
    g_tvManager.SetMute(1);
}

void CTVVideoWnd::OnScanPoint(LONG lKHz, BOOL bFound)
{
    TraceMessage("Freq Point: %d,Result: %d", static_cast<int>(lKHz), bFound);
    CChannelList& channels = g_tvManager.m_tvChannels;
    if (bFound) {
        // If the highest number in the list is 7, the new channel gets 8 and the default name
        // TV-8.
        const int nId = channels.GetMaxId() + 1;
        CString strName;
        strName.Format("%s-%d", "TV", nId);
        // The name list comes first. If it has no entry and old names are to be kept, the saved
        // channel at exactly this frequency gives the name; otherwise the default stays.
        if (!channels.LookupName(m_mapScanNames, lKHz, strName) && channels.m_bKeepOldNames) {
            const int nOld = m_savedChannels.FindExactFrequency(lKHz);
            if (nOld >= 0) strName = m_savedChannels.GetAt(nOld)->m_strName;
        }
        channels.Add(new CChannel(nId, lKHz, strName, kChannelCreated));
        AddScannedChannelRow(0, channels.GetAt(channels.GetSize() - 1));
    }
    const BOOL bSweep = g_tvManager.m_nTVInput == kBandSweepInput;
    // The band sweep reports its place as a frequency, while other scans count the points
    // reported, found or not.
    const LONG lPosition = bSweep ? lKHz : ++m_nScanStep;
    if (m_nScanEnd > m_nScanStart) {
        // The 20th point of 80 gives 25 percent, and so does 248000 kHz in a sweep from 48000 to
        // 848000. The test above prevents a division by zero.
        m_osdScan.SetProgress(static_cast<int>((lPosition - m_nScanStart) * 100 / (m_nScanEnd - m_nScanStart)));
        m_osdScan.Invalidate();
    }
    if (m_control.m_osdMenu.IsMenuVisible())
        m_control.m_osdMenu.SetScanProgress(static_cast<int>(m_nScanStart), static_cast<int>(m_nScanEnd),
                                            static_cast<int>(lPosition));
}

// The manager settles the channel list first, because the tuning, the caption and the channel page
// that follow all read the result.
void CTVVideoWnd::OnScanDone()
{
    g_tvManager.OnScanFinished(m_savedChannels);
    m_osdScan.Show(FALSE);
    SetLevelBarAboveScan(FALSE);
    m_control.EnableScanLock(0);
    g_tvManager.SetMute(0);
    g_tvManager.m_tvChannels.TuneCurrentOrNearest();
    m_control.UpdateCaption();
    RefreshChannelPageAfterScan();
    MMenuHost& menu = m_control.m_osdMenu;
    // The menu steps back only if it still shows the scan page; a user who has moved to another
    // page stays there.
    if (menu.IsMenuVisible() && menu.GetCurrentPage() == menu.GetPage(OSD_PAGE_SCAN)) menu.GoParent();
}

LRESULT CTVVideoWnd::OnScanStep(WPARAM wParam, LPARAM lParam)
{
    // The frequency in kHz comes in wParam. Only an lParam of exactly 1 counts as a channel found.
    OnScanPoint(static_cast<LONG>(wParam), lParam == 1);
    return 0;
}

LRESULT CTVVideoWnd::OnScanFinished(WPARAM, LPARAM)
{
    OnScanDone();
    return 0;
}

// ---- remote keys, graph events, the device ----

LRESULT CTVVideoWnd::OnRemoteKey(WPARAM wParam, LPARAM lParam) { return m_control.SendMessage(WM_REMOTE_KEY, wParam, lParam); }

LRESULT CTVVideoWnd::OnVideoNotify(WPARAM, LPARAM lParam)
{
    TraceMessage("CTVVideoWnd::OnVideoNotify -- lparam = %08x, Error_Camera_Open_Again = %08x",
                 static_cast<unsigned>(lParam), static_cast<unsigned>(Error_Camera_Open_Again));
    // The value in lParam tells the two cases apart; other values are traced and otherwise
    // ignored.
    if (lParam == GRAPH_EVENTS_PENDING)
        g_tvManager.PumpGraphEvents();
    else if (lParam == GRAPH_DEVICE_LOST)
        OnDeviceRemoval();
    return 0;
}

// ---- the sibling programs ----

// The on-screen menu and the floating toolbar are the overlays a sibling
// program would cover.
void CTVVideoWnd::HideOverlays()
{
    m_control.m_osdMenu.ShowMenu(FALSE);
    m_control.ShowToolbar(FALSE);
}

// The control window ends its own recording, so that it leaves its record
// mode and a scheduled entry's power-off still runs.
void CTVVideoWnd::YieldToSibling()
{
    m_control.ShowControlWindow(FALSE);
    ShowWindow(SW_HIDE);
    m_control.StopForSuspend(TRUE);
}

// Goes through the steps of YieldToSibling backwards, so the control window ends its suspended
// state before the windows are shown.
void CTVVideoWnd::ReturnFromSibling()
{
    m_control.StopForSuspend(FALSE);
    m_control.ApplyShowControl();
    m_control.ShowVideoAndControl(SW_SHOWNORMAL);
}

BOOL CTVVideoWnd::IsDeviceMissing() const { return g_tvManager.m_tvGraph.m_bDeviceLost; }

// The arrival comes back as the system's device-interface notification: the
// platform is of the family that sends it, so no poll looks for the device.
void CTVVideoWnd::OnDeviceRemoval()
{
    TraceMessage("Device Close");
    // An open sheet is closed before the graph is taken down, so that it does not stay up working
    // on a graph that is gone.
    m_control.CloseOpenSheet();
    g_tvManager.m_tvGraph.UninitializeGraph();
    g_tvManager.m_tvGraph.m_saRootGraph.Init();
    m_control.EnableDeviceCommands(0);
    Invalidate();
}

void CTVVideoWnd::OnDeviceArrival(BOOL)
{
    TraceMessage("Device Open");
    // While a sibling program runs, the device is left to it and no preview is started here.
    if (m_siblings.IsSiblingRunning()) return;
    g_nRemoteKeySwallow = 0;
    m_control.EnableDeviceCommands(1);
    g_tvManager.RunPreview(TRUE);
    m_control.AfterSwitch();
    // Repaints the client area, which was filled with black while the device was missing.
    Invalidate();
}

// Asks for messages about devices of the capture category, which WindowProc checks for again.
// FALSE means that the registration failed, and later arrivals then go unnoticed.
BOOL CTVVideoWnd::RegisterCaptureNotification()
{
    DEV_BROADCAST_DEVICEINTERFACE filter{};
    filter.dbcc_size = sizeof filter;
    filter.dbcc_devicetype = DBT_DEVTYP_DEVICEINTERFACE;
    filter.dbcc_classguid = KSCATEGORY_CAPTURE;
    m_hDevNotify = RegisterDeviceNotification(m_hWnd, &filter, DEVICE_NOTIFY_WINDOW_HANDLE);
    return m_hDevNotify != nullptr;
}

void CTVVideoWnd::UnregisterCaptureNotification()
{
    // The handle is null before registration or after a failed one. It is reset below so that a
    // second call does nothing.
    if (m_hDevNotify != nullptr) UnregisterDeviceNotification(m_hDevNotify);
    m_hDevNotify = nullptr;
}
