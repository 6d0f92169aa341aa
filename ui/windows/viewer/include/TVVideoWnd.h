// The viewer's video window: a bitmap-framed dialog run modally as the
// program's main loop, whose client area shows the live picture. It creates
// and places the control window, receives what the device library and the
// graph post (scan steps, remote keys, graph events, device arrival), keeps
// the full-screen and desktop-video modes and the auto-hidden cursor, and
// ends the program through Exit.
#pragma once

#include <afxwin.h>

#include <array>

#include "BmpFrameDialog.h"
#include "ChannelList.h"
#include "ChannelTableDb.h"
#include "OsdTextWnd.h"
#include "SiblingPrograms.h"
#include "TavrinIds.h"

class CTVControl;

// The one-line texts over the picture that the control window sets.
enum class OsdText { Caption, Record, Status, Input, Digits };

class CTVVideoWnd : public CBmpFrameDialog, public ISiblingHost {
public:
    enum { IDD = IDD_VIDEO_WINDOW };

    explicit CTVVideoWnd(CTVControl& control);
    ~CTVVideoWnd() override;

    // Start and end.
    BOOL OnInitDialog() override;
    void InitVideoWnd();
    void PlaceWindows();
    void SavePlacement();
    // Closes the device and the control window and ends the main loop.
    void Exit();

    // The texts over the picture. Setting a text shows nothing; showing acts
    // only while this window is visible. The caption and the typed digits
    // share a place: showing one hides the other.
    void SetOsdText(OsdText which, LPCTSTR lpszText);
    void ShowOsdText(OsdText which, BOOL bShow);
    // The level bar: a text and a bar of `nPercent`; 0 hides it.
    void ShowLevelBar(BOOL bShow, LPCTSTR lpszText = nullptr, int nPercent = 0);
    // The texts keep clear of the floating toolbar while it shows.
    void PlaceOsdWindows();

    // The sibling programs, started by the control window's commands and
    // (the updater) by the about box.
    BOOL LaunchImageBrowser() { return m_siblings.LaunchImageBrowser(); }
    BOOL LaunchVideoPlayer() { return m_siblings.LaunchVideoPlayer(); }
    CSiblingPrograms& GetSiblings() { return m_siblings; }

    // Window state.
    void SetOnTop(BOOL bOnTop);
    // The client area inside the frame becomes width x height.
    void SetClientSize(int nWidth, int nHeight);
    void RefitAspect();

    // Cursor.
    void ShowCursorState(BOOL bShow);
    void SetCursorAutoHide(BOOL bAutoHide);
    void OnCursorTimer();
    void StartCursorTimer();
    void StopCursorTimer();

    // Channel scan, as the manager and the tuner's scan thread drive it.
    void BeginChannelScan();
    void OnScanPoint(LONG lKHz, BOOL bFound);
    void OnScanDone();

    // The capture device going and coming back.
    void OnDeviceRemoval();
    void OnDeviceArrival(BOOL bFromPoll);
    BOOL RegisterCaptureNotification();
    void UnregisterCaptureNotification();

    CChannelList m_savedChannels;
    CFreqNameMap m_mapScanNames;
    int m_bOnTop = 0;
    // The window fills the screen. The frame dialog keeps a flag of the
    // same name for its own frame; this one also follows desktop-video mode.
    int m_bMaximised = 0;
    int m_nScanStep = 0;
    int m_nScanStart = 0;
    int m_nScanEnd = 100;
    HICON m_hIcon = nullptr;
    UINT_PTR m_nCursorTimer = 0;
    int m_bCursorShown = 1;
    int m_bCursorAutoHide = 1;
    int m_bDesktopVideo = 0;
    HDEVNOTIFY m_hDevNotify = nullptr;

    COsdLinesWnd m_osdCaption;
    COsdTextWnd m_osdInput;
    COsdTextWnd m_osdRecord;
    COsdTextWnd m_osdStatus;
    COsdTextWnd m_osdDigits;
    COsdBigTextWnd m_osdLevel;
    COsdBigTextWnd m_osdScan;
    // The seven, in the order caption, record, status, input, digits, level, scan.
    const std::array<COsdTextWnd*, 7> m_arrOsd{&m_osdCaption, &m_osdRecord, &m_osdStatus, &m_osdInput,
                                               &m_osdDigits,  &m_osdLevel,  &m_osdScan};

protected:
    BOOL PreTranslateMessage(MSG* pMsg) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnCancel() override;

    // Input.
    afx_msg void OnLButtonDblClk(UINT nFlags, CPoint point);
    afx_msg void OnRButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    // Size, place and visibility.
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnMove(int x, int y);
    afx_msg void OnSysCommand(UINT nID, LPARAM lParam);
    afx_msg void OnShowWindow(BOOL bShow, UINT nStatus);
    afx_msg void OnClose();
    // Painting.
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg void OnPaint();
    // Timers, idle and end.
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    afx_msg LRESULT OnKickIdle(WPARAM wParam, LPARAM lParam);
    afx_msg void OnDestroy();
    // Commands.
    afx_msg void OnVideoStill() {}
    afx_msg void OnDesktopVideoCommand();
    // The device library and the graph.
    afx_msg LRESULT OnScanStep(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnScanFinished(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnRemoteKey(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnVideoNotify(WPARAM wParam, LPARAM lParam);
    // The sibling programs.
    afx_msg LRESULT OnSuspendVideo(WPARAM, LPARAM) { return m_siblings.OnSuspendVideo(); }
    afx_msg LRESULT OnResumeVideo(WPARAM, LPARAM) { return m_siblings.OnResumeVideo(); }
    afx_msg LRESULT OnExitRequest(WPARAM, LPARAM) { return m_siblings.OnExitRequest(); }

    DECLARE_MESSAGE_MAP()

private:
    // What the sibling programs need of the windows.
    HWND GetSiblingOwner() override { return m_hWnd; }
    void HideOverlays() override;
    void YieldToSibling() override;
    void ReturnFromSibling() override;
    void ExitProgram() override { Exit(); }

    void SetupOsdWindows();
    COsdTextWnd& Osd(OsdText which);
    void SetLevelBarAboveScan(BOOL bAbove);
    BOOL IsDeviceMissing() const;
    BOOL IsToolbarVisible() const;
    void PlaceVideo();
    // The control window as a window of its own while this one is hidden,
    // and beside this one again when it is shown.
    void DetachControlWindow(BOOL bDetach);

    CTVControl& m_control;
    CSiblingPrograms m_siblings{*this};
    // The control window's parent before DetachControlWindow took it away.
    HWND m_hControlParent = nullptr;
    // A maximise takes effect only after a maximise outside desktop-video
    // mode or a minimise inside it.
    BOOL m_bMaximiseLatch = TRUE;
};
