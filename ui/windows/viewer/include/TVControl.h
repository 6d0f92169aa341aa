// The viewer's control window: a modeless dialog from template 102, skinned
// at start, that the video window creates beside itself. Every command of
// the program (the skin's buttons and slider, the menus, shortcuts, remote
// keys) ends in its handlers, and it decides which commands are allowed by
// the engine's state: the input source, recording, scanning, time-shifting
// and desktop-video mode.
#pragma once

#include <afxwin.h>

#include <algorithm>
#include <memory>

#include "ControlMenus.h"
#include "MenuHost.h"
#include "RecList.h"
#include "ScreenToolDlg.h"
#include "ShortcutManager.h"
#include "SettingsControl.h"
#include "TavrinIds.h"
#include "ToolTipHelper.h"
#include "VideoWall.h"

class CChannel;
class CTVVideoWnd;
class CSkinManager;
class CPropertySheet;
class CDialog;

// The remote swallow flag: -1; the video window sets 0 when the capture
// device comes back, and the next remote key then only resets it.
extern int g_nRemoteKeySwallow;

class CTVControl : public CDialog, public ISettingsControl {
public:
    enum { IDD = IDD_CONTROL_WINDOW };

    explicit CTVControl(CTVVideoWnd& videoWnd);
    ~CTVControl() override;

    // Life cycle.
    BOOL Create(UINT nIDTemplate, CWnd* pParentWnd);
    void InitControlWindow();
    // Stops what runs, saves the window's place and hides both windows.
    void Exit();
    void CloseOpenSheet();
    // Closes it as CloseOpenSheet does, keeping the schedule as it stands.
    void CloseOpenSheetKeepingSchedule();

    // The skin named in the settings: the default skin's files in the
    // program folder, or the skin list's. 1 when applied.
    BOOL ApplySkin(LPCTSTR lpszName) override;

    // Enabling rules.
    void EnableCommand(UINT nId, BOOL bEnable);
    void AfterSwitch() override;
    void SetRecordingUi(BOOL bRecording);
    void EnableScanLock(BOOL bLock) override;
    void EnableDeviceCommands(BOOL bEnable);
    void EnableAllButtons(BOOL bEnable);

    // What the window and the video window show.
    void UpdateCaption() override;
    void ShowInputName(int nSource);
    void ShowPresetName();
    void SetVolume(int nVolume, BOOL bShow);
    int GetVolume();
    void RefreshState();
    void UpdateMenuChecks();
    void UpdateAspectChecks();
    void ShowControlWindow(BOOL bShow) override;
    void ApplyShowControl() { ShowControlWindow(m_bShowControl); }
    void ShowVideoAndControl(int nShowCommand);
    void RunFirstWizard();
    void ToggleFullScreen();
    // After the video window left desktop-video mode.
    void LeaveDesktopVideo();

    // The mute around a channel or input switch: the first switch remembers
    // the graph's mute state, the sound comes back 100 ms after the last.
    void MuteDuringSwitch() override;
    void RestoreMute();

    // Channel commands; each reports whether a channel was found.
    BOOL NextChannel();
    BOOL PrevChannel();
    BOOL RecallChannel();
    BOOL NextInput();
    void TakeSnapshot();

    // The context menu at a point of the screen; none while a settings sheet
    // is open.
    void ShowContextMenu(CPoint point);
    // The record presets (the FM pop-up on the FM source) at the cursor.
    void ShowPresetMenu();
    void ShowAbout();

    HICON m_hIcon = nullptr;
    int m_bShowControl = 1;
    int m_nSavedMute = 0;
    int m_bMuteSaved = 0;
    UINT_PTR m_nUnmuteTimer = 0;
    UINT_PTR m_nRecordButtonTimer = 0;
    CSkinManager* m_pSkin = nullptr;
    int m_bAccelEnabled = 1;
    int m_bKeysEnabled = 0;
    CPropertySheet* m_pOpenSheet = nullptr;
    // The settings sheet's page shown last, shown first next time.
    int m_nSettingsPage = 0;
    CDialog* m_pOpenAbout = nullptr;
    // The main, preset and FM menus and the channel sub-menu.
    CControlMenus m_menus;
    CToolTipHelper m_toolTips;

protected:
    BOOL OnInitDialog() override;
    void OnOK() override {}
    void OnCancel() override {}
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    afx_msg void OnClose();
    afx_msg void OnDestroy();
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    // Painting: a minimised window shows its icon.
    afx_msg void OnPaint();
    afx_msg HCURSOR OnQueryDragIcon() { return reinterpret_cast<HCURSOR>(m_hIcon); }
    afx_msg void OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
    afx_msg void OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
    afx_msg void OnInitMenuPopup(CMenu* pPopupMenu, UINT nIndex, BOOL bSysMenu);
    // Mouse: the body drags the window, which has no caption of its own.
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg void OnRButtonDown(UINT nFlags, CPoint point);
    // Commands.
    afx_msg void OnChannelNext() { NextChannel(); }
    afx_msg void OnChannelPrev() { PrevChannel(); }
    afx_msg void OnChannelRecall() { RecallChannel(); }
    afx_msg void OnSnapshot();
    afx_msg void OnChannelScan();
    afx_msg void OnSettings();
    // The TV channel page alone.
    afx_msg void OnChannelList();
    afx_msg void OnNextInput() { NextInput(); }
    afx_msg void OnFavoritesOnly();
    afx_msg void OnMute();
    afx_msg void OnVolumeUp() { SetVolume(std::min(GetVolume() + 5, 100), TRUE); }
    afx_msg void OnVolumeDown() { SetVolume(std::max(GetVolume() - 5, 0), TRUE); }
    afx_msg void OnShowHide();
    afx_msg void OnHelp();
    afx_msg void OnExit();
    afx_msg void OnTopmost();
    afx_msg void OnFullScreen() { ToggleFullScreen(); }
    afx_msg void OnSize320() { SetVideoSize(320, 240); }
    afx_msg void OnSize640() { SetVideoSize(640, 480); }
    afx_msg void OnAspectFree() { SetAspect(1, 1); }
    afx_msg void OnAspect43() { SetAspect(4, 3); }
    afx_msg void OnAspect169() { SetAspect(16, 9); }
    afx_msg void OnNothing() {}
    afx_msg void OnPopupMenu() { ShowPresetMenu(); }
    afx_msg void OnAbout() { ShowAbout(); }
    afx_msg void OnVideoPlayer();
    afx_msg void OnImageBrowser();
    afx_msg void OnChannelMenu(UINT nId);
    afx_msg void OnPresetMenu(UINT nId);

    DECLARE_MESSAGE_MAP()

private:
    // The engine's states that refuse most commands.
    static BOOL IsTV();
    static BOOL IsRecording();
    static BOOL IsScanning();
    static BOOL IsTimeShifting();
    BOOL IsDesktopVideo() const;
    // A channel other than the one current before the step is muted into,
    // made current (which tunes it); the caption shows the current one.
    void SwitchToChannel(CChannel* pChannel, const CChannel* pWasCurrent);
    void SetItemText(int nId, LPCTSTR lpszText);
    void SetVideoSize(int nWidth, int nHeight);
    void SetAspect(int nX, int nY);
    void OnVolumeScroll(UINT nSBCode, CScrollBar* pScrollBar);
    void SetupToolTips();

    CTVVideoWnd& m_videoWnd;

    // ---- the on-screen menu ----
public:
    // Nothing in desktop-video mode or while recording; showing it puts the
    // video window on the whole screen.
    void ShowOsd(BOOL bShow);
    // The preset's name in the status text and the format's mark in the menu.
    void ShowRecordFormat(int nFormatId) override;

    MMenuHost m_osdMenu;

protected:
    afx_msg void OnOsdMenu();
    // ---- keys, remote codes and shortcuts (TVControlKeys.cpp) ----
public:
    BOOL PreTranslateMessage(MSG* pMsg) override;
    afx_msg LRESULT OnRemoteKey(WPARAM wParam, LPARAM lParam);
    void SendRemoteKeyToMenu(int nCode, LPARAM lParam);
    // Channel numbers typed as digits: one digit (mode 0) or two (mode 1).
    BOOL EnterChannelDigit(int nDigit);
    void CommitChannelNumber();
    void ToggleDigitMode();
    void ClearDigits();
    void ShowDigits(int nMode);
    // The remote's picture keys: 80 reset, 120 next property, 88 up, 112 down.
    void OnPictureKey(int nCode);
    void ShowPictureLevel();
    void ShowLevel(LPCTSTR lpszText, int nValue, int nMin, int nMax);
    // The shortcut table: the file "Accel" of the program folder, else the
    // defaults, written there.
    void LoadShortcuts() override;
    void SaveShortcuts() override;
    void BuildDefaultShortcuts();
    void AddDefaultCommand(DWORD nGroup, WORD nId, UINT nNameId, UINT nDescriptionId);
    void AddDefaultKey(WORD nId, WORD nKey, BOOL bAlt, BOOL bCtrl, BOOL bShift);
    CShortcutManager& GetShortcuts() override { return m_shortcuts; }
    BOOL AddShortcutByName(LPCTSTR lpszCommand, DWORD dwAccel) override;
    BOOL RemoveShortcutByName(LPCTSTR lpszCommand, LPCTSTR lpszKeyText) override;
    void SetAccelEnabled(BOOL bEnable) override { m_bAccelEnabled = bEnable; }

    CShortcutManager m_shortcuts;
    int m_nDigit1 = -1;
    int m_nDigit2 = -1;
    int m_nDigit3 = -1;
    int m_nDigitMode = 0;
    UINT_PTR m_nDigitTimer = 0;
    int m_nPictureProperty = 0;
    UINT_PTR m_nPictureTimer = 0;

    // ---- timers, recordings, the schedule and power-off (TVControlTimers.cpp) ----
    void ToggleRecord();
    BOOL StartManualRecord();
    void StopManualRecord();
    BOOL StartScheduledRecord();
    void StopScheduledRecord();
    void CheckSchedule() override;
    void BuildHourList(const CTime& time) override;
    void FirstScheduleCheck();
    void CheckRecordLength();
    void SetPowerOffTime(const CTime& time, BOOL bEnable) override;
    void CheckPowerOff();
    void ShutdownCountdown();
    void PauseRecording();
    void UpdatePauseCommand();
    void StopForSuspend(BOOL bFlag);
    void ContinueAfterDiskFull();
    void ShowRecordText(BOOL bShow);
    void ShowPausedText(BOOL bShow);
    void RestartBlink();
    void StopBlink();
    void BlinkStep();
    void StartClock();
    void UpdateClockText();
    void CheckRecordButton();
    void ActivateOther();
    afx_msg LRESULT OnDiskFull(WPARAM wParam, LPARAM lParam);
    afx_msg void OnRecord();
    afx_msg void OnPause();
    // The timers of this block; 0 for a timer it does not run.
    BOOL OnControlTimer(UINT_PTR nIDEvent);

    int m_nRecordMode = 0;
    CTime m_tRecordStart = CTime::GetCurrentTime();
    std::unique_ptr<COnceObj> m_pScheduleEntry;
    COnceList m_dueList;
    // The hour the due list was built for; a check in another hour builds it again.
    CTime m_tDueListHour;
    int m_nSchedulePeriod = 10;
    UINT_PTR m_nScheduleTimer = 0;
    UINT_PTR m_nRecordTimer = 0;
    UINT_PTR m_nBlinkTimer = 0;
    UINT_PTR m_nClockTimer = 0;
    UINT_PTR m_nPowerOffTimer = 0;
    int m_bPowerOffEnabled = 0;
    CTime m_tPowerOff = CTime::GetCurrentTime();
    int m_bBlinkOn = 0;

    // ---- time-shift (TVControlTimeShift.cpp) ----
    void StartTimeShiftUi();
    void PauseTimeShiftUi();
    void StopTimeShiftUi(BOOL bRestart);
    void SetTimeShiftUi(int nState);
    void UpdateTimeShiftBar();
    afx_msg void OnTimeShiftStart() { StartTimeShiftUi(); }
    afx_msg void OnTimeShiftPause() { PauseTimeShiftUi(); }
    afx_msg void OnTimeShiftStop() { StopTimeShiftUi(1); }
    void OnTimeShiftBlink();
    // The slider's own notification: the user set a position to play from.
    void OnTimeShiftScroll(UINT nSBCode, CScrollBar* pScrollBar);
    void SetToolTip(UINT nItem, UINT nStringId);

    int m_bPauseBlinkOn = 0;

    // ---- skins and the picture adjustment panel (TVControlSkins.cpp) ----
    BOOL ApplyColorSkin(LPCTSTR lpszIni, LPCTSTR lpszLibrary);
    void NextSkin();
    void PlaceAdjustPanel();
    void ShowAdjustPanel(BOOL bShow);
    // Creates the panel and gives it the default colour skin.
    void InitSkinParts();
    void ReleaseSkins();
    afx_msg void OnNextSkin() { NextSkin(); }
    afx_msg void OnAdjustPanel();
    afx_msg void OnMove(int x, int y);
    afx_msg void OnShowWindow(BOOL bShow, UINT nStatus);

    CSkinManager* m_pColorSkin = nullptr;

    // ---- the floating toolbar (TVControlToolbar.cpp) ----
    // Showing releases the pin first.
    void ShowToolbar(BOOL bShow);
    // The volume, mute and recording states into the bar's controls.
    void UpdateToolbar(int nVolume, int bMute);
    CScreenToolDlg m_toolbar;

    // ---- the preview wall (TVControlWall.cpp) ----
    // Over the whole screen, its background and snapshot folder in the program folder.
    void InitWall();
    afx_msg void OnPreviewWall();
    afx_msg LRESULT OnWallClosed(WPARAM wParam, LPARAM lParam);
    CVideoWall m_wall;
};
