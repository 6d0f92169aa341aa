/*
 * Runs the viewer's control window: buttons, menu commands and sliders become calls on g_tvManager
 * and on the video window, after which captions, checks and enabled states are brought into line.
 * Many commands first test the current state (source, recording, scan, time shift, desktop video)
 * and return when it does not fit. A channel change mutes, tunes and then updates the caption; an
 * input change goes on through AfterSwitch, which sets what the new source allows. A timer ends
 * the mute later. While a property sheet is open m_pOpenSheet points to it, which refuses a second
 * sheet and lets Exit close the first.
 */
#include "TVControl.h"

#include <afxcmn.h>
#include <afxdlgs.h>
#include <afxgdi.h>
#include <htmlhelp.h>

#include "AboutDlg.h"
#include "FileUtils.h"
#include "PropSheet.h"
#include "SettingsIds.h"
#include "SkinBmpButton.h"
#include "SkinManager.h"
#include "SkinStatic.h"
#include "TVApp.h"
#include "TVManager.h"
#include "TVVideoWnd.h"
#include "Trace.h"
#include "VideoAdjustPanel.h"
#include "RemoteKeyThread.h"

// The value 0 makes OnRemoteKey drop the next remote key and set this back to -1. With -1 no key
// is dropped.
int g_nRemoteKeySwallow = -1;

namespace {

// These values are compared with m_nVideoSource of the TV graph. Both sources count as tuner
// sources in AfterSwitch, but channel keys and the scan command work with kSourceTV alone.
const int kSourceTV = 0;
const int kSourceFM = 3;
// The sound comes back this long after the last switch.
const UINT kUnmuteDelayMs = 100;
// A blocking wait after the mute and before the switch itself. It comes on top of kUnmuteDelayMs,
// so one switch stays silent for at least about 200 ms.
const DWORD kSwitchMuteWaitMs = 100;
const DWORD kExitWaitMs = 100;
const char kHelpFile[] = "Tavrin.chm";

// The items that a scan locks, that need the device, and that the settings
// sheet disables while it runs.
const UINT kScanLockedItems[] = {ID_RECORD,     ID_POPUP_MENU,    ID_TF_START, ID_NEXT_INPUT, ID_OPTIONS,
                                 ID_IMAGE_BROWSER, ID_VIDEO_PLAYER, ID_PAUSE,    ID_SETTINGS,   ID_SNAPSHOT};
// ID_PAUSE is left out on purpose of this table's user: EnableDeviceCommands switches it off
// whichever way the others go.
const UINT kDeviceItems[] = {ID_POPUP_MENU,   ID_OPTIONS,       ID_SETTINGS, ID_NEXT_INPUT, ID_CHANNEL_SCAN,
                             ID_CHANNEL_NEXT, ID_CHANNEL_PREV,  ID_CHANNEL_RECALL, ID_PREVIEW_WALL, ID_RECORD,
                             ID_ADJUST_PANEL, ID_SNAPSHOT,      ID_MUTE,     IDC_VOLUME};
const UINT kButtonItems[] = {ID_EXIT,         ID_MUTE,         ID_POPUP_MENU,   IDC_DESKTOP_BUTTON, ID_VIDEO_PLAYER,
                             ID_IMAGE_BROWSER, ID_OPTIONS,     ID_SETTINGS,     ID_NEXT_INPUT,      ID_CHANNEL_SCAN,
                             ID_CHANNEL_NEXT, ID_CHANNEL_PREV, ID_CHANNEL_RECALL, ID_PREVIEW_WALL,   ID_RECORD,
                             ID_ADJUST_PANEL, ID_SHOW_HIDE,    ID_HELP,         ID_ABOUT,           ID_SNAPSHOT};

// Items with their tool-tip strings.
const struct {
    UINT item;
    UINT text;
} kToolTips[] = {{IDC_CHANNEL_CAPTION, 33803}, {IDC_CLOCK, 33813},         {ID_MUTE, 33816},
                 {IDC_VOLUME, 33971},          {ID_SHOW_HIDE, 33805},      {ID_HELP, 33801},
                 {ID_ABOUT, 33800},            {ID_POPUP_MENU, 33809},     {ID_ADJUST_PANEL, 33827},
                 {IDC_DESKTOP_BUTTON, 33806},  {ID_VIDEO_PLAYER, 33814},   {ID_IMAGE_BROWSER, 33807},
                 {ID_PAUSE, 33820},            {ID_SETTINGS, 33819},       {ID_NEXT_INPUT, 33818},
                 {ID_FAVORITES_ONLY, 33802},   {ID_CHANNEL_SCAN, 33823},   {ID_SNAPSHOT, 33810},
                 {ID_RECORD, 33815},           {ID_CHANNEL_NEXT, 33811},   {ID_CHANNEL_PREV, 33812},
                 {ID_CHANNEL_RECALL, 33825},   {ID_PREVIEW_WALL, 33808},   {ID_EXIT, 33804},
                 {ID_OPTIONS, 33826},          {IDC_TIMESHIFT_POSITION, 45264}};

// Looks the source number up in the manager's list of inputs. A number that is not in the list
// gives an empty string, so callers then show an empty name.
CString InputName(int nSource)
{
    for (int i = 0; i < g_tvManager.m_arrInputNames.GetSize(); i++)
        if (g_tvManager.m_arrInputNames[i].id == nSource) return g_tvManager.m_arrInputNames[i].name;
    return CString();
}

int VideoSource() { return g_tvManager.m_tvGraph.m_nVideoSource; }

}  // namespace

BEGIN_MESSAGE_MAP(CTVControl, CDialog)
    ON_WM_CLOSE()
    ON_WM_DESTROY()
    ON_WM_TIMER()
    ON_WM_PAINT()
    ON_WM_QUERYDRAGICON()
    ON_WM_HSCROLL()
    ON_WM_VSCROLL()
    ON_WM_INITMENUPOPUP()
    ON_WM_MEASUREITEM()
    ON_WM_DRAWITEM()
    ON_WM_LBUTTONDOWN()
    ON_WM_MOUSEMOVE()
    ON_WM_RBUTTONDOWN()
    ON_COMMAND(ID_CHANNEL_NEXT, OnChannelNext)
    ON_COMMAND(ID_CHANNEL_PREV, OnChannelPrev)
    ON_COMMAND(ID_CHANNEL_RECALL, OnChannelRecall)
    ON_COMMAND(ID_SNAPSHOT, OnSnapshot)
    ON_COMMAND(ID_CHANNEL_SCAN, OnChannelScan)
    ON_COMMAND(ID_SETTINGS, OnSettings)
    ON_COMMAND(ID_OPTIONS, OnChannelList)
    ON_COMMAND(ID_NEXT_INPUT, OnNextInput)
    ON_COMMAND(ID_FAVORITES_ONLY, OnFavoritesOnly)
    ON_COMMAND(ID_MUTE, OnMute)
    ON_COMMAND(ID_MUTE_MENU, OnMute)
    ON_COMMAND(ID_VOLUME_UP, OnVolumeUp)
    ON_COMMAND(ID_VOLUME_DOWN, OnVolumeDown)
    ON_COMMAND(ID_SHOW_HIDE, OnShowHide)
    ON_COMMAND(ID_HELP, OnHelp)
    ON_COMMAND(ID_EXIT, OnExit)
    ON_COMMAND(ID_TOPMOST, OnTopmost)
    ON_COMMAND(ID_FULL_SCREEN, OnFullScreen)
    ON_COMMAND(ID_SIZE_320, OnSize320)
    ON_COMMAND(ID_SIZE_640, OnSize640)
    ON_COMMAND(ID_ASPECT_FREE, OnAspectFree)
    ON_COMMAND(ID_ASPECT_4_3, OnAspect43)
    ON_COMMAND(ID_ASPECT_16_9, OnAspect169)
    ON_COMMAND(ID_POPUP_MENU, OnPopupMenu)
    ON_COMMAND(ID_ABOUT, OnAbout)
    ON_COMMAND(ID_VIDEO_PLAYER, OnVideoPlayer)
    ON_COMMAND(ID_IMAGE_BROWSER, OnImageBrowser)
    ON_COMMAND_RANGE(ID_CHANNEL_MENU_FIRST, ID_CHANNEL_MENU_LAST, OnChannelMenu)
    ON_COMMAND_RANGE(ID_PRESET_MENU_FIRST, ID_PRESET_MENU_LAST, OnPresetMenu)
    ON_COMMAND(ID_OSD_MENU, OnOsdMenu)
    // Keys, recordings and time-shift.
    ON_MESSAGE(WM_REMOTE_KEY, OnRemoteKey)
    ON_MESSAGE(WM_DISK_FULL, OnDiskFull)
    ON_COMMAND(ID_RECORD, OnRecord)
    ON_COMMAND(ID_PAUSE, OnPause)
    ON_COMMAND(ID_TF_START, OnTimeShiftStart)
    ON_COMMAND(ID_TF_PAUSE, OnTimeShiftPause)
    ON_COMMAND(ID_TF_STOP, OnTimeShiftStop)
    // Skins and the picture adjustment panel.
    ON_COMMAND(ID_NEXT_SKIN, OnNextSkin)
    ON_COMMAND(ID_ADJUST_PANEL, OnAdjustPanel)
    ON_WM_MOVE()
    ON_WM_SHOWWINDOW()
    ON_COMMAND(ID_PREVIEW_WALL, OnPreviewWall)
    ON_MESSAGE(WM_WALL_CLOSED, OnWallClosed)
END_MESSAGE_MAP()

CTVControl::CTVControl(CTVVideoWnd& videoWnd) : m_videoWnd(videoWnd) {}

CTVControl::~CTVControl()
{
    // The object owns both skins. Deleting a null pointer does nothing, so a skin that was not set
    // needs no test.
    delete m_pSkin;
    delete m_pColorSkin;
}

// ---- life cycle ----

BOOL CTVControl::Create(UINT nIDTemplate, CWnd* pParentWnd) { return CDialog::Create(nIDTemplate, pParentWnd); }

BOOL CTVControl::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_hIcon = ::LoadIcon(AfxGetResourceHandle(), MAKEINTRESOURCE(IDI_TAVRIN));
    SetIcon(m_hIcon, TRUE);
    SetIcon(m_hIcon, FALSE);
    // Must come before the EnableCommand calls below: it loads the menus, and EnableCommand leaves
    // the menu alone until they exist. Called earlier, it would grey the buttons only and leave
    // the time-shift menu items enabled.
    InitControlWindow();
    if (CWnd* pSlider = GetDlgItem(IDC_TIMESHIFT_POSITION)) pSlider->EnableWindow(FALSE);
    EnableCommand(ID_TF_PAUSE, 0);
    EnableCommand(ID_TF_STOP, 0);
    CString strTitle;
    m_videoWnd.GetWindowText(strTitle);
    SetWindowText(strTitle);
    return TRUE;
}

void CTVControl::InitControlWindow()
{
    // Comes first because later steps may set menu states, and those are skipped while m_menuMain
    // has no handle.
    m_menus.Load();
    g_tvManager.RefreshDisks(m_hWnd);
    InitWall();
    // A toolbar window that already exists is kept, so running this again does not create a second
    // one over the same object.
    if (!::IsWindow(m_toolbar.GetSafeHwnd())) m_toolbar.Create(&m_videoWnd);
    SetupToolTips();
    InitSkinParts();
    m_bKeysEnabled = 1;
    SetSettingsControl(this);
    m_osdMenu.Create(this);
    // Sets m_bAccelEnabled from the result of building the accelerator table, apart from
    // m_bKeysEnabled, which governs digits and remote keys.
    LoadShortcuts();
    SetPowerOffTime(g_tvManager.GetShutTime(), g_tvManager.GetEnableShut());
}

void CTVControl::SetupToolTips()
{
    m_toolTips.Create(this);
    for (const auto& tip : kToolTips) m_toolTips.AddToolRes(tip.item, tip.text);
    m_toolTips.Activate(TRUE);
}

void CTVControl::Exit()
{
    TraceMessage("CTVControl Exit");
    Sleep(kExitWaitMs);
    // The order of the shutdown matters. Time shift ends first, and a recording or scan is stopped
    // before StopGraph, because both work on the running graph. The window position is read while
    // the window still stands where the person left it.
    if (IsTimeShifting()) g_tvManager.StopTimeShift();
    CRect rcWindow;
    GetWindowRect(&rcWindow);
    g_tvManager.m_ptControl = rcWindow.TopLeft();
    // SendMessage returns only after the dialog has handled the close, so the About box and the
    // sheet have been told to end before the windows under them are hidden.
    if (m_pOpenAbout != nullptr) m_pOpenAbout->SendMessage(WM_CLOSE);
    CloseOpenSheet();
    ShowWindow(SW_HIDE);
    if (IsRecording())
        g_tvManager.StopRecording();
    else if (IsScanning())
        g_tvManager.StopChannelScan();
    g_tvManager.StopGraph();
    m_videoWnd.ShowWindow(SW_HIDE);
    EndDialog(IDOK);
}

void CTVControl::CloseOpenSheet()
{
    if (m_pOpenSheet != nullptr) m_pOpenSheet->SendMessage(WM_CLOSE);
}

// Closing the sheet cancels it, and the schedule page's cancel takes the
// schedule back to what it held when the sheet opened: the entry now due,
// which the person may have added on that page a moment ago, would be lost
// from the list and from "Rec". The schedule as it stands goes through the
// close by way of its file.
void CTVControl::CloseOpenSheetKeepingSchedule()
{
    if (m_pOpenSheet == nullptr) return;
    // Saved before the close, since the cancel changes the list in memory. The result is kept
    // because it decides whether the file may replace that list.
    const BOOL bSaved = g_tvManager.SaveSchedule();
    CloseOpenSheet();
    // If the save failed, the file does not hold the schedule as it stood. The list is then left
    // as the cancel made it, instead of being emptied and filled from an outdated file.
    if (!bSaved) return;
    g_tvManager.m_recList.RemoveAll();
    g_tvManager.LoadSchedule();
}

// Closing takes the route of the exit command and not the dialog's default, which would cancel the
// dialog. It is therefore refused during desktop video, and otherwise the video window leads the
// exit.
void CTVControl::OnClose() { OnExit(); }

void CTVControl::OnDestroy()
{
    for (UINT_PTR nTimer : {TIMER_CLOCK, TIMER_SCHEDULE, TIMER_RECORD_LENGTH}) KillTimer(nTimer);
    m_nClockTimer = m_nScheduleTimer = m_nRecordTimer = 0;
    // The shared pointer is cleared only if it still names this window, so that another control
    // which has registered itself meanwhile keeps its place.
    if (GetSettingsControl() == this) SetSettingsControl(nullptr);
    ReleaseSkins();
    // The toolbar and the wall are separate windows held as members. They are destroyed here while
    // their C++ objects and this window still exist, and the test skips one that was never
    // created.
    if (::IsWindow(m_toolbar.GetSafeHwnd())) m_toolbar.DestroyWindow();
    if (::IsWindow(m_wall.GetSafeHwnd())) m_wall.DestroyWindow();
    CDialog::OnDestroy();
}

// ---- enabling rules ----

void CTVControl::EnableCommand(UINT nId, BOOL bEnable)
{
    // One command may have a button, a menu item or both, so each is set on its own. A skin
    // without the button gives null here and only the menu changes.
    if (CWnd* pItem = GetDlgItem(static_cast<int>(nId))) {
        pItem->EnableWindow(bEnable);
        pItem->Invalidate();
    }
    if (m_menus.m_menuMain.GetSafeHmenu() != nullptr) m_menus.EnableCommand(nId, bEnable);
}

// Brings windows, enabled commands and captions into line with the source now chosen. It is called
// after an input change, the settings sheet and the first wizard, and it reads the source afresh,
// so calling it without a change of source is allowed.
void CTVControl::AfterSwitch()
{
    TraceMessage("AfterSwitch begin");
    const int nSource = VideoSource();
    if (nSource == kSourceFM) {
        // Radio has no picture: the graph is stopped and the video window hidden. The control
        // window is shown first, so that the person is not left without a window, even if it was
        // hidden before.
        g_tvManager.StopGraph();
        ShowWindow(SW_SHOW);
        m_videoWnd.ShowWindow(SW_HIDE);
    } else {
        // Preview is started only from state 0; a graph in another state is left as it is. The
        // video window is shown again here when coming back from FM.
        if (g_tvManager.m_tvGraph.m_saRootGraph.GetState() == 0) g_tvManager.RunPreview(0);
        if (!m_videoWnd.IsWindowVisible()) ShowVideoAndControl(SW_SHOW);
    }
    const BOOL bTV = nSource == kSourceTV, bTuner = bTV || nSource == kSourceFM;
    EnableCommand(ID_PREVIEW_WALL, bTV);
    EnableCommand(ID_CHANNEL_SCAN, bTuner);
    EnableCommand(ID_OPTIONS, bTuner);
    EnableCommand(ID_SNAPSHOT, nSource != kSourceFM);
    EnableCommand(ID_ADJUST_PANEL, nSource != kSourceFM);
    EnableCommand(ID_DESKTOP_VIDEO, 0);
    if (bTuner) {
        // Tunes before the caption is read, because UpdateCaption shows the list's current
        // channel. Other inputs have no channels and show the input's name instead.
        g_tvManager.m_tvChannels.TuneCurrentOrNearest();
        UpdateCaption();
    } else {
        SetItemText(IDC_CHANNEL_CAPTION, InputName(nSource));
    }
    ShowPresetName();
    TraceMessage("AfterSwitch End");
}

void CTVControl::SetRecordingUi(BOOL bRecording)
{
    // The commands that a recording blocks get the opposite of bRecording. The tuner commands also
    // depend on the source, so the end of a recording does not enable them for an input without
    // channels.
    const BOOL e = !bRecording;
    const int nSource = VideoSource();
    EnableCommand(ID_PREVIEW_WALL, nSource == kSourceTV && e);
    EnableCommand(ID_OPTIONS, (nSource == kSourceTV || nSource == kSourceFM) && e);
    EnableCommand(ID_CHANNEL_SCAN, (nSource == kSourceTV || nSource == kSourceFM) && e);
    EnableCommand(ID_DESKTOP_VIDEO, 0);
    for (UINT nId : {ID_SETTINGS, ID_NEXT_INPUT, ID_SNAPSHOT, ID_IMAGE_BROWSER, ID_TF_START}) EnableCommand(nId, e);
    // These two are set through the dialog item alone, so their menu items keep the state they
    // had.
    for (UINT nId : {ID_VIDEO_PLAYER, ID_POPUP_MENU})
        if (CWnd* pItem = GetDlgItem(static_cast<int>(nId))) pItem->EnableWindow(e);
    // FromHandlePermanent gives null unless a C++ object is attached to the item, and the cast
    // gives null for another class. With a skin whose record button is missing or of another kind,
    // the check state is simply not set. ID_RECORD itself is not disabled here.
    if (auto* pRecord = dynamic_cast<CSkinBmpButton*>(CWnd::FromHandlePermanent(::GetDlgItem(m_hWnd, ID_RECORD)))) {
        pRecord->SetTwoState(TRUE);
        pRecord->SetCheck(bRecording);
        pRecord->Invalidate();
    }
    if (!bRecording) ShowToolbar(0);
    ShowOsd(0);
}

void CTVControl::EnableScanLock(BOOL bLock)
{
    // ID_CHANNEL_SCAN is not in this table, so the scan lock leaves the button that stops the scan
    // usable.
    for (UINT nId : kScanLockedItems) EnableCommand(nId, !bLock);
    EnableCommand(ID_DESKTOP_VIDEO, 0);
    if (!bLock) ShowToolbar(0);
}

void CTVControl::EnableDeviceCommands(BOOL bEnable)
{
    for (UINT nId : kDeviceItems) EnableCommand(nId, bEnable);
    EnableCommand(ID_PAUSE, 0);
}

void CTVControl::EnableAllButtons(BOOL bEnable)
{
    CWnd* pExit = GetDlgItem(ID_EXIT);
    // The exit button serves as the mark that the whole group was disabled. If it is enabled, the
    // group was not switched off, and enabling all would undo the single states set by AfterSwitch
    // or SetRecordingUi.
    if (bEnable && pExit != nullptr && pExit->IsWindowEnabled()) return;
    for (UINT nId : kButtonItems)
        if (CWnd* pItem = GetDlgItem(static_cast<int>(nId))) pItem->EnableWindow(bEnable);
}

// ---- what the windows show ----

// The skin's statics draw the text they are given, not their window text;
// the window text is kept too, for anything that reads the item.
void CTVControl::SetItemText(int nId, LPCTSTR lpszText)
{
    SetDlgItemText(nId, lpszText);
    // An item that is missing or is not a CSkinStatic gives null here, so only its window text is
    // set.
    if (auto* pStatic = dynamic_cast<CSkinStatic*>(CWnd::FromHandlePermanent(::GetDlgItem(m_hWnd, nId))))
        pStatic->SetText(lpszText);
}

void CTVControl::UpdateCaption()
{
    // Stays as the caption when the list has no current channel; the text over the picture is then
    // left unchanged.
    CString strCaption = "TV";
    CChannelList& channels = g_tvManager.m_tvChannels;
    if (CChannel* pChannel = channels.GetCurrent()) {
        // Channels are counted from 1 for the person and from 0 in the list. The channel at index
        // 4 shows as 5, and typing 5 as a channel number selects the same one.
        strCaption.Format("%d %s", channels.IndexOf(pChannel) + 1, static_cast<LPCTSTR>(pChannel->m_strName));
        m_videoWnd.SetOsdText(OsdText::Caption, strCaption);
        m_videoWnd.ShowOsdText(OsdText::Caption, TRUE);
    }
    SetItemText(IDC_CHANNEL_CAPTION, strCaption);
    m_toolbar.SetInfoText(strCaption);
}

void CTVControl::ShowInputName(int nSource)
{
    const CString strName = InputName(nSource);
    m_videoWnd.SetOsdText(OsdText::Input, strName);
    m_videoWnd.ShowOsdText(OsdText::Input, TRUE);
    // For TV the toolbar keeps the channel caption that UpdateCaption put there.
    if (nSource != kSourceTV) m_toolbar.SetInfoText(strName);
}

void CTVControl::ShowPresetName()
{
    CString strName;
    g_tvManager.GetPresetName(strName);
    SetItemText(IDC_PRESET_NAME, strName);
}

void CTVControl::SetVolume(int nVolume, BOOL bShow)
{
    g_tvManager.SetVolume(nVolume);
    if (!bShow) return;
    CString strVolume;
    strVolume.LoadString(IDS_VOLUME_LEVEL);
    m_videoWnd.ShowLevelBar(TRUE, strVolume, nVolume);
}

// The slider is the first source of the value, so a thumb still being dragged counts at once.
// Without a slider in the skin the manager is asked, and if it sets nothing the result is 0.
int CTVControl::GetVolume()
{
    CWnd* pSlider = GetDlgItem(IDC_VOLUME);
    if (pSlider == nullptr) {
        int nVolume = 0;
        g_tvManager.GetVolume(nVolume);
        return nVolume;
    }
    const int nPos = static_cast<int>(pSlider->SendMessage(TBM_GETPOS));
    // A vertical track bar has its lowest position at the top, so the value is turned round:
    // position 30 means volume 70. RefreshState does the same in the other direction, and the two
    // must stay matched.
    return (pSlider->GetStyle() & TBS_VERT) ? 100 - nPos : nPos;
}

void CTVControl::RefreshState()
{
    int nVolume = 0;
    // The slider moves only when the manager could give a volume; otherwise it keeps its position.
    if (g_tvManager.GetVolume(nVolume)) {
        if (CWnd* pSlider = GetDlgItem(IDC_VOLUME)) {
            const BOOL bVertical = (pSlider->GetStyle() & TBS_VERT) != 0;
            pSlider->SendMessage(TBM_SETPOS, TRUE, bVertical ? 100 - nVolume : nVolume);
        }
    }
    // While MuteDuringSwitch holds the sound off, the mute is not the person's choice. Without the
    // m_bMuteSaved test the button and the menu check would flicker on at each channel change.
    if (!IsTimeShifting() && !m_bMuteSaved) {
        int bMute = 0;
        g_tvManager.m_tvGraph.GetMute(bMute);
        if (auto* pMute = dynamic_cast<CSkinBmpButton*>(CWnd::FromHandlePermanent(::GetDlgItem(m_hWnd, ID_MUTE)))) {
            pMute->SetTwoState(TRUE);
            // Repaints only when the state differs, so that repeated refreshes do not redraw the
            // button.
            if (pMute->GetCheck() != (bMute ? 1 : 0)) {
                pMute->SetCheck(bMute ? 1 : 0);
                pMute->Invalidate();
            }
        }
        if (m_menus.m_menuMain.GetSafeHmenu() != nullptr)
            m_menus.m_menuMain.CheckMenuItem(ID_MUTE_MENU, MF_BYCOMMAND | (bMute ? MF_CHECKED : MF_UNCHECKED));
    }
    int bToolbarMute = 0;
    g_tvManager.m_tvGraph.GetMute(bToolbarMute);
    UpdateToolbar(nVolume, bToolbarMute);
    // The favourites mark shows only for TV, as the filter acts on the TV channel list.
    if (CWnd* pFavourites = GetDlgItem(ID_FAVORITES_ONLY))
        pFavourites->ShowWindow(VideoSource() == kSourceTV && g_tvManager.m_tvChannels.m_bFavouritesOnly ? SW_SHOW
                                                                                                       : SW_HIDE);
}

void CTVControl::UpdateMenuChecks()
{
    if (m_menus.m_menuMain.GetSafeHmenu() != nullptr) {
        // The menu ids of the record formats run in the order of the format ids: format 2 is
        // ID_RECORD_FORMAT_FIRST + 2. New items must keep that spacing.
        const UINT nChecked = ID_RECORD_FORMAT_FIRST + static_cast<UINT>(g_tvManager.m_tvGraph.GetCurrentFormatId());
        m_menus.m_menuMain.CheckMenuRadioItem(ID_RECORD_FORMAT_FIRST, ID_RECORD_FORMAT_LAST, nChecked, MF_BYCOMMAND);
    }
    UpdateAspectChecks();
}

void CTVControl::UpdateAspectChecks()
{
    if (m_menus.m_menuMain.GetSafeHmenu() == nullptr) return;
    const CSize aspect = m_videoWnd.GetAspect();
    // A ratio other than exactly 4:3 or 16:9 counts as free.
    const UINT nChecked = aspect == SIZE{4, 3} ? ID_ASPECT_4_3 : aspect == SIZE{16, 9} ? ID_ASPECT_16_9 : ID_ASPECT_FREE;
    for (UINT nId : {ID_ASPECT_FREE, ID_ASPECT_4_3, ID_ASPECT_16_9})
        m_menus.m_menuMain.CheckMenuItem(nId, MF_BYCOMMAND | (nId == nChecked ? MF_CHECKED : MF_UNCHECKED));
}

void CTVControl::ShowControlWindow(BOOL bShow) { ShowWindow(bShow ? SW_SHOW : SW_HIDE); }

void CTVControl::ShowVideoAndControl(int nShowCommand)
{
    m_videoWnd.ShowWindow(nShowCommand);
    // If the control window is hidden, or the call hides the video, nothing below applies and the
    // control window stays as it is.
    if (nShowCommand == SW_HIDE || !IsWindowVisible()) return;
    // The window must be hidden while its style changes, because the taskbar takes up the new
    // extended style only when the window is shown again. As a tool window it has no taskbar
    // button of its own.
    ShowWindow(SW_HIDE);
    ModifyStyleEx(WS_EX_APPWINDOW, WS_EX_TOOLWINDOW, SWP_FRAMECHANGED);
    ShowWindow(SW_SHOWNORMAL);
}

void CTVControl::ToggleFullScreen()
{
    // On the way back the toolbar goes, ApplyShowControl decides about the control window, and the
    // on-screen menu is closed. On the way in the control window is hidden, except with desktop
    // video.
    if (m_videoWnd.m_bMaximised) {
        m_videoWnd.ShowWindow(SW_RESTORE);
        ShowToolbar(0);
        ApplyShowControl();
        m_osdMenu.ShowMenu(FALSE);
        return;
    }
    m_videoWnd.ShowWindow(SW_MAXIMIZE);
    if (!IsDesktopVideo()) {
        ShowWindow(SW_HIDE);
        if (m_menus.m_menuMain.GetSafeHmenu() != nullptr) m_menus.m_menuMain.CheckMenuItem(ID_SHOW_HIDE, MF_BYCOMMAND | MF_UNCHECKED);
    }
}

void CTVControl::LeaveDesktopVideo()
{
    if (m_menus.m_menuMain.GetSafeHmenu() != nullptr) m_menus.m_menuMain.CheckMenuItem(ID_FULL_SCREEN, MF_BYCOMMAND | MF_UNCHECKED);
    ApplyShowControl();
    SetAspect(4, 3);
}

// ---- mute around switches ----

void CTVControl::MuteDuringSwitch()
{
    // Only the first of several quick switches saves the mute state. A second one would otherwise
    // save the temporary mute, and the sound would stay off after the timer.
    if (!m_bMuteSaved) {
        m_nSavedMute = g_tvManager.GetMute();
        m_bMuteSaved = 1;
    }
    g_tvManager.SetMute(1);
    Sleep(kSwitchMuteWaitMs);
    // Setting a timer with the same id replaces the running one, so each further switch puts the
    // return of the sound off again. It cannot fire inside the switch, only once messages are
    // handled again.
    m_nUnmuteTimer = SetTimer(TIMER_UNMUTE, kUnmuteDelayMs, nullptr);
}

void CTVControl::RestoreMute()
{
    KillTimer(TIMER_UNMUTE);
    m_nUnmuteTimer = 0;
    // Without a saved state there is nothing to restore, and m_nSavedMute may be out of date.
    if (!m_bMuteSaved) return;
    m_bMuteSaved = 0;
    g_tvManager.SetMute(m_nSavedMute);
}

void CTVControl::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent == TIMER_UNMUTE)
        RestoreMute();
    else if (!OnControlTimer(nIDEvent))
        CDialog::OnTimer(nIDEvent);
}

// ---- the engine's states ----

BOOL CTVControl::IsTV() { return VideoSource() == kSourceTV; }
BOOL CTVControl::IsRecording() { return g_tvManager.IsRecording(); }
BOOL CTVControl::IsScanning() { return g_tvManager.IsScanning() != nullptr; }
BOOL CTVControl::IsTimeShifting() { return g_tvManager.IsTimeShifting(); }
BOOL CTVControl::IsDesktopVideo() const { return m_videoWnd.m_bDesktopVideo; }

// ---- commands ----

void CTVControl::SwitchToChannel(CChannel* pChannel, const CChannel* pWasCurrent)
{
    CChannelList& channels = g_tvManager.m_tvChannels;
    // A null channel, or the one already current, causes no mute and no tuning; only the caption
    // is written again. In a list with a single channel, stepping therefore does not interrupt the
    // sound.
    if (pChannel != nullptr && pChannel != pWasCurrent) {
        MuteDuringSwitch();
        channels.SetCurrent(pChannel);
    }
    UpdateCaption();
}

BOOL CTVControl::NextChannel()
{
    // Returns FALSE without any change when the state forbids a switch. TRUE means that the list
    // gave a channel, even if it is the one already current.
    if (!IsTV() || IsRecording() || IsScanning() || IsTimeShifting()) return FALSE;
    CChannelList& channels = g_tvManager.m_tvChannels;
    const CChannel* pWasCurrent = channels.GetCurrent();
    CChannel* pChannel = channels.Next(channels.m_nCurFreq);
    SwitchToChannel(pChannel, pWasCurrent);
    return pChannel != nullptr;
}

BOOL CTVControl::PrevChannel()
{
    if (!IsTV() || IsRecording() || IsScanning() || IsTimeShifting()) return FALSE;
    CChannelList& channels = g_tvManager.m_tvChannels;
    const CChannel* pWasCurrent = channels.GetCurrent();
    CChannel* pChannel = channels.Prev(channels.m_nCurFreq);
    SwitchToChannel(pChannel, pWasCurrent);
    return pChannel != nullptr;
}

BOOL CTVControl::RecallChannel()
{
    if (!IsTV() || IsRecording() || IsScanning()) return FALSE;
    CChannelList& channels = g_tvManager.m_tvChannels;
    // The previous channel is kept as a frequency, not as a pointer or index, and is looked up in
    // the list as it is now.
    CChannel* pChannel = channels.GetAt(channels.FindFrequency(channels.m_nPrevFreq));
    SwitchToChannel(pChannel, channels.GetCurrent());
    return pChannel != nullptr;
}

BOOL CTVControl::NextInput()
{
    if (IsDesktopVideo()) return FALSE;
    ShowAdjustPanel(FALSE);
    CWaitCursor wait;
    // If NextVideoSource fails below, the early return needs no clean-up of the mute: the timer is
    // already set and RestoreMute brings the sound back.
    MuteDuringSwitch();
    if (!g_tvManager.NextVideoSource()) return FALSE;
    AfterSwitch();
    // Reads each picture value and sets it again, so that the values are applied after the input
    // has changed. This follows AfterSwitch, which may have just started the preview.
    g_tvManager.SetBrightness(g_tvManager.GetBrightness());
    g_tvManager.SetContrast(g_tvManager.GetContrast());
    g_tvManager.SetSharpness(g_tvManager.GetSharpness());
    g_tvManager.SetHue(g_tvManager.GetHue());
    return TRUE;
}

void CTVControl::TakeSnapshot()
{
    if (IsRecording() || IsScanning() || IsDesktopVideo()) return;
    m_osdMenu.ShowMenu(FALSE);
    CString strResult;
    strResult.LoadString(g_tvManager.TakeSnapshot() ? IDS_SNAPSHOT_TAKEN : IDS_SNAPSHOT_FAILED);
    m_videoWnd.SetOsdText(OsdText::Status, strResult);
    m_videoWnd.ShowOsdText(OsdText::Status, TRUE);
}

void CTVControl::OnSnapshot() { TakeSnapshot(); }

void CTVControl::OnChannelScan()
{
    if (!IsTV() || IsRecording() || IsDesktopVideo() || IsTimeShifting()) return;
    // The same command starts and stops a scan. Stopping also lifts the lock on the other commands
    // and turns the sound on.
    if (IsScanning()) {
        g_tvManager.StopChannelScan();
        EnableScanLock(0);
        g_tvManager.SetMute(0);
    } else if (ShowMessageBox(m_hWnd, IDS_SCAN_QUESTION, IDS_APP_TITLE, MB_ICONQUESTION | MB_OKCANCEL) == IDOK &&
               !IsDesktopVideo()) {
        g_tvManager.StartChannelScan(1);
    }
    // Drawn again after either branch, also when the question was cancelled.
    if (CWnd* pItem = GetDlgItem(ID_CHANNEL_SCAN)) pItem->Invalidate();
}

void CTVControl::OnSettings()
{
    // The sheet runs its own message loop, so this command can arrive again while it is open.
    // m_pOpenSheet stops a second sheet.
    if (IsRecording() || m_pOpenSheet != nullptr || IsDesktopVideo()) return;
    ShowAdjustPanel(FALSE);
    m_videoWnd.ShowCursorState(TRUE);
    m_bKeysEnabled = m_bAccelEnabled = 0;
    EnableAllButtons(0);
    CPropSheet sheet(IDS_SETTINGS_CAPTION, &m_videoWnd, static_cast<UINT>(m_nSettingsPage));
    sheet.AddSettingsPages();
    // Points to an object on this stack frame. It must be set back to null as soon as DoModal
    // returns, or CloseOpenSheet would send a message through a dead pointer.
    m_pOpenSheet = &sheet;
    sheet.DoModal();
    m_pOpenSheet = nullptr;
    EnableAllButtons(1);
    // Remembers the page that was active, so the next call opens the sheet there.
    m_nSettingsPage = sheet.m_nActivePage;
    g_tvManager.SaveChannels();
    g_tvManager.SaveSchedule();
    g_tvManager.SaveSettings();
    m_bKeysEnabled = m_bAccelEnabled = 1;
    // EnableAllButtons(1) has enabled buttons whatever the source, so the rules for the source are
    // applied again. A scan still running then needs its lock back, which is why that comes last.
    AfterSwitch();
    if (IsScanning()) EnableScanLock(1);
}

void CTVControl::OnChannelList()
{
    if (IsDesktopVideo() || IsRecording() || m_pOpenSheet != nullptr) return;
    // Owned by this window, which DoModal therefore disables; that is why the buttons are not
    // disabled one by one as in OnSettings.
    CPropSheet sheet(IDS_SETTINGS_CAPTION, this, 0);
    sheet.AddChannelPage(FALSE);
    m_pOpenSheet = &sheet;
    sheet.DoModal();
    m_pOpenSheet = nullptr;
    g_tvManager.SaveChannels();
    g_tvManager.SaveSettings();
    UpdateCaption();
    if (IsScanning()) EnableScanLock(1);
}

// The first start's wizard over the video window, with the keys off while it
// runs; what it chose is saved at once.
void CTVControl::RunFirstWizard()
{
    ShowAdjustPanel(FALSE);
    m_videoWnd.ShowCursorState(TRUE);
    m_bKeysEnabled = m_bAccelEnabled = 0;
    // The wizard's owner is the video window, so the modal loop does not disable the control
    // window by itself.
    EnableWindow(FALSE);
    CPropSheet wizard(IDS_WIZARD_CAPTION, &m_videoWnd, 0);
    wizard.AddWizardPages();
    m_pOpenSheet = &wizard;
    wizard.DoModal();
    g_tvManager.m_bRunOnce = FALSE;
    m_pOpenSheet = nullptr;
    EnableWindow(TRUE);
    g_tvManager.SaveChannels();
    g_tvManager.SaveSchedule();
    g_tvManager.SaveSettings();
    AfterSwitch();
    ShowVideoAndControl(SW_SHOWNORMAL);
    m_bKeysEnabled = m_bAccelEnabled = 1;
    if (IsScanning()) EnableScanLock(1);
    g_tvManager.RunPreview(TRUE);
}

void CTVControl::OnFavoritesOnly()
{
    if (!IsTV()) return;
    CChannelList& channels = g_tvManager.m_tvChannels;
    channels.m_bFavouritesOnly = !channels.m_bFavouritesOnly;
}

void CTVControl::OnMute() { g_tvManager.SetMute(!g_tvManager.GetMute()); }

void CTVControl::OnShowHide()
{
    // With the video hidden, as for FM, hiding this window too would leave nothing on screen to
    // bring it back. It is minimised or restored instead, and m_bShowControl stays as it was.
    if (!m_videoWnd.IsWindowVisible()) {
        ShowWindow(IsIconic() ? SW_RESTORE : SW_MINIMIZE);
        return;
    }
    ShowWindow(IsWindowVisible() ? SW_HIDE : SW_SHOW);
    m_bShowControl = !m_bShowControl;
}

void CTVControl::OnHelp()
{
    if (IsDesktopVideo()) return;
    CString strHelp;
    JoinPath(strHelp, g_tvManager.m_strAppFolder, kHelpFile);
    if (::HtmlHelp(::GetDesktopWindow(), strHelp, HH_DISPLAY_TOPIC, 0) == nullptr) AfxMessageBox(IDS_HELP_MISSING);
}

void CTVControl::OnExit()
{
    if (IsDesktopVideo()) return;
    m_videoWnd.Exit();
}

void CTVControl::OnTopmost() { m_videoWnd.SetOnTop(!m_videoWnd.m_bOnTop); }

void CTVControl::SetVideoSize(int nWidth, int nHeight)
{
    m_videoWnd.SetClientSize(nWidth, nHeight);
    // A fixed size and the maximised state exclude each other, so a maximised window is restored
    // through ToggleFullScreen.
    if (m_videoWnd.m_bMaximised) ToggleFullScreen();
    ApplyShowControl();
    SetAspect(4, 3);
}

void CTVControl::SetAspect(int nX, int nY)
{
    m_videoWnd.SetAspect(CSize(nX, nY));
    UpdateAspectChecks();
}

void CTVControl::OnChannelMenu(UINT nId)
{
    if (!IsTV() || IsRecording() || IsScanning()) return;
    // Null means that the id belongs to no channel of the menu.
    CChannel* pChannel = m_menus.ChannelOfCommand(nId);
    if (pChannel == nullptr) return;
    const CChannel* pWasCurrent = g_tvManager.m_tvChannels.GetCurrent();
    if (pChannel == pWasCurrent) return;
    SwitchToChannel(pChannel, pWasCurrent);
}

void CTVControl::OnPresetMenu(UINT nId)
{
    if (CMenu* pPresets = m_menus.m_menuPreset.GetSubNewMenu(0))
        pPresets->CheckMenuRadioItem(ID_PRESET_MENU_FIRST, ID_PRESET_MENU_LAST, nId, MF_BYCOMMAND);
    // The menu id's distance from the first one is the preset's index: ID_PRESET_MENU_FIRST + 2
    // selects preset 2.
    g_tvManager.m_tvGraph.SetCurrentPreset(static_cast<int>(nId - ID_PRESET_MENU_FIRST));
    ShowPresetName();
}

void CTVControl::OnVideoPlayer()
{
    if (IsDesktopVideo() || IsTimeShifting() || IsRecording() || IsScanning()) return;
    m_videoWnd.LaunchVideoPlayer();
}

void CTVControl::OnImageBrowser()
{
    if (IsScanning() || IsTimeShifting() || IsRecording() || IsDesktopVideo()) return;
    m_videoWnd.LaunchImageBrowser();
}

void CTVControl::ShowAbout()
{
    if (IsDesktopVideo()) return;
    m_videoWnd.SetCursorAutoHide(TRUE);
    m_videoWnd.ShowCursorState(TRUE);
    CAboutDlg about(m_videoWnd.GetSiblings());
    // The dialog lives on this stack frame. Exit uses the pointer to close it, so it is set only
    // while DoModal runs.
    m_pOpenAbout = &about;
    about.DoModal();
    m_pOpenAbout = nullptr;
    m_videoWnd.SetCursorAutoHide(FALSE);
}

// ---- menus ----

void CTVControl::ShowContextMenu(CPoint point) { m_menus.ShowContextMenu(point, this, m_pOpenSheet != nullptr); }

void CTVControl::ShowPresetMenu()
{
    CPoint point;
    ::GetCursorPos(&point);
    m_menus.ShowPresetMenu(point, this);
}

void CTVControl::OnRButtonDown(UINT, CPoint point)
{
    ClientToScreen(&point);
    ShowContextMenu(point);
}

void CTVControl::OnInitMenuPopup(CMenu* pPopupMenu, UINT nIndex, BOOL bSysMenu)
{
    CDialog::OnInitMenuPopup(pPopupMenu, nIndex, bSysMenu);
    MenuWindowState windows;
    windows.bVideoHidden = !m_videoWnd.IsWindowVisible();
    // A minimised window still counts as visible to Windows, hence the second test.
    windows.bControlShown = IsWindowVisible() && !IsIconic();
    windows.bVideoMaximised = m_videoWnd.m_bMaximised;
    windows.bVideoOnTop = m_videoWnd.m_bOnTop;
    m_menus.OnInitMenuPopup(pPopupMenu, bSysMenu, windows);
}

// ---- the volume slider ----

void CTVControl::OnVolumeScroll(UINT nSBCode, CScrollBar* pScrollBar)
{
    // Scroll messages arrive from all sliders, and with null from the window's own scroll bars, so
    // other senders are turned away first.
    if (pScrollBar == nullptr || pScrollBar->GetDlgCtrlID() != IDC_VOLUME) return;
    if (nSBCode != TB_THUMBTRACK && nSBCode != TB_ENDTRACK) return;
    // Reads the slider through GetVolume and not the position in the message, which would be the
    // wrong way round for a vertical slider.
    SetVolume(GetVolume(), TRUE);
}

// A skin may carry picture sliders of its own: the adjustment panel applies
// them as its own.
void CTVControl::OnHScroll(UINT nSBCode, UINT, CScrollBar* pScrollBar)
{
    OnVolumeScroll(nSBCode, pScrollBar);
    OnTimeShiftScroll(nSBCode, pScrollBar);
    if (pScrollBar != nullptr && pScrollBar->GetDlgCtrlID() != IDC_VOLUME &&
        (nSBCode == TB_THUMBTRACK || nSBCode == TB_ENDTRACK))
        g_adjustPanel.OnSliderChanged(static_cast<UINT>(pScrollBar->GetDlgCtrlID()));
}

void CTVControl::OnVScroll(UINT nSBCode, UINT, CScrollBar* pScrollBar) { OnVolumeScroll(nSBCode, pScrollBar); }

// ---- the mouse and painting ----

void CTVControl::OnLButtonDown(UINT nFlags, CPoint point)
{
    ClientToScreen(&point);
    // Treats a press on the client area as one on the title bar, so the person can drag the window
    // by any free spot. Such messages carry screen coordinates, hence the conversion before.
    SendMessage(WM_NCLBUTTONDOWN, HTCAPTION, MAKELPARAM(point.x, point.y));
    CDialog::OnLButtonDown(nFlags, point);
}

// The pointer is over the controls, not the picture: the picture's cursor
// stays until it is back there.
void CTVControl::OnMouseMove(UINT nFlags, CPoint point)
{
    m_videoWnd.StopCursorTimer();
    CDialog::OnMouseMove(nFlags, point);
}

void CTVControl::OnPaint()
{
    if (!IsIconic()) {
        CDialog::OnPaint();
        return;
    }
    CPaintDC dc(this);
    CRect rcClient;
    GetClientRect(&rcClient);
    // Centres the icon in the minimised window: with a width of 36 and an icon of 32, x is (36 -
    // 32 + 1) / 2 = 2.
    const int x = (rcClient.Width() - ::GetSystemMetrics(SM_CXICON) + 1) / 2;
    const int y = (rcClient.Height() - ::GetSystemMetrics(SM_CYICON) + 1) / 2;
    ::DrawIcon(dc.GetSafeHdc(), x, y, m_hIcon);
}

// ---- outside messages ----

LRESULT CTVControl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // Refuses a request to suspend, so the system is asked to stay awake while the viewer runs.
    // Windows sends this query only in versions before Vista.
    if (message == WM_POWERBROADCAST && wParam == PBT_APMQUERYSUSPEND) return BROADCAST_QUERY_DENY;
    if (message == WM_SHOW_CONTROL) {
        // Minimising and restoring makes the window come up from any state, also when it was
        // hidden or already minimised. The message then goes on to the base class.
        m_videoWnd.ShowWindow(SW_HIDE);
        ShowWindow(SW_MINIMIZE);
        ShowWindow(SW_RESTORE);
        ShowWindow(SW_SHOW);
    }
    return CDialog::WindowProc(message, wParam, lParam);
}
