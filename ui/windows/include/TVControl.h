// The viewer's control window: a modeless dialog from template 102, skinned
// at start, that the video window creates beside itself. Every command of
// the program (the skin's buttons and slider, the menus, shortcuts, remote
// keys) ends in its handlers, and it decides which commands are allowed by
// the engine's state: the input source, recording, scanning, time-shifting
// and desktop-video mode.
#pragma once

#include <afxwin.h>

#include <algorithm>

#include "ControlMenus.h"
#include "MenuHost.h"
#include "SettingsControl.h"
#include "TavrinIds.h"
#include "ToolTipHelper.h"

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

    // The skin named in the settings: the default skin's files in the
    // program folder, or the skin list's. 1 when applied.
    BOOL ApplySkin(LPCTSTR lpszName);

    // Enabling rules.
    void EnableCommand(UINT nId, BOOL bEnable);
    void AfterSwitch() override;
    void SetRecordingUi(BOOL bRecording);
    void EnableScanLock(BOOL bLock);
    void EnableDeviceCommands(BOOL bEnable);
    void EnableAllButtons(BOOL bEnable);

    // What the window and the video window show.
    void UpdateCaption();
    void ShowInputName(int nSource);
    void ShowPresetName();
    void SetVolume(int nVolume, BOOL bShow);
    int GetVolume();
    void RefreshState();
    void UpdateMenuChecks();
    void UpdateAspectChecks();
    void ShowControlWindow(BOOL bShow);
    void ApplyShowControl() { ShowControlWindow(m_bShowControl); }
    void ShowVideoAndControl(int nShowCommand);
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
    afx_msg void OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
    afx_msg void OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
    afx_msg void OnInitMenuPopup(CMenu* pPopupMenu, UINT nIndex, BOOL bSysMenu);
    afx_msg void OnRButtonDown(UINT nFlags, CPoint point);
    // Commands.
    afx_msg void OnChannelNext() { NextChannel(); }
    afx_msg void OnChannelPrev() { PrevChannel(); }
    afx_msg void OnChannelRecall() { RecallChannel(); }
    afx_msg void OnSnapshot();
    afx_msg void OnChannelScan();
    afx_msg void OnSettings();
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
    void ShowRecordFormat(int nFormat);
    // The on-screen schedule and power-off pages' changes.
    void CheckSchedule();
    void BuildHourList(const CTime& time);
    void SetPowerOffTime(const CTime& time, BOOL bEnable);

    MMenuHost m_osdMenu;

protected:
    afx_msg void OnOsdMenu();
};
