// The programs of the same family that the viewer starts: the image browser
// (shows the snapshot folder), the movie player (borrows the capture device
// and gives it back through WM_VIDEO_SUSPEND and WM_VIDEO_RESUME) and the
// updater; and the private copies of the MPEG-4 decoder and the media
// framework's runtime that are registered around every run.
//
// The video window owns one CSiblingPrograms and implements ISiblingHost for
// the few things only the windows can do; it routes the three messages below
// to OnSuspendVideo, OnResumeVideo and OnExitRequest.
#pragma once

#include <afxwin.h>

// Messages from the sibling programs to the video window.
#define WM_VIDEO_SUSPEND 0x4400
#define WM_VIDEO_RESUME 0x4401
#define WM_EXIT_REQUEST 0x05BC

enum class SiblingProgram { ImageBrowser, VideoPlayer, Updater };

// "Program Files" under the Windows drive's root, the program's folder and
// file; when that file is missing, the path registered for the program under
// HKLM "Software\Orvane\Common" (looking the value up creates the key). The
// updater has no registered path.
CString FindSiblingProgram(SiblingProgram program);

// Starts regsvr32 (hidden, not awaited) on the private MPEG-4 decoder and
// runtime in "Mpeg4Filter" of the current folder (1), or puts the system's
// own copies back (0). A missing file is not registered; a trace names it.
void RegisterFilters(BOOL bRegister);

class ISiblingHost {
public:
    virtual ~ISiblingHost() = default;
    // The video window: owner of the notices, named to the movie player.
    virtual HWND GetSiblingOwner() = 0;
    // Hides the on-screen menu and the floating toolbar.
    virtual void HideOverlays() = 0;
    // The movie player takes the device: the control window (with the
    // adjustment panel) and the video window are hidden, the control window
    // stops a running recording and sets the no-disk-space flag.
    virtual void YieldToSibling() = 0;
    // The device came back: the control window clears the no-disk-space flag
    // and is shown as its show setting says; the video window and the control
    // window are shown normally.
    virtual void ReturnFromSibling() = 0;
    // Ends the program (the video window's exit).
    virtual void ExitProgram() = 0;
};

class CSiblingPrograms {
public:
    explicit CSiblingPrograms(ISiblingHost& host) : m_host(host) {}
    CSiblingPrograms(const CSiblingPrograms&) = delete;
    CSiblingPrograms& operator=(const CSiblingPrograms&) = delete;

    // 1 when the browser was started; a notice says why not otherwise.
    BOOL LaunchImageBrowser();
    // Always 0; a started player holds the device until WM_VIDEO_RESUME.
    BOOL LaunchVideoPlayer();
    // 1 when the updater was started; a notice says why not otherwise.
    BOOL LaunchUpdater();

    // The movie player holds the device: arrivals are ignored meanwhile.
    BOOL IsSiblingRunning() const { return m_bSiblingRunning; }

    LRESULT OnSuspendVideo();
    LRESULT OnResumeVideo();
    LRESULT OnExitRequest();

private:
    ISiblingHost& m_host;
    BOOL m_bSiblingRunning = FALSE;

    void ShowNotice(UINT nTextId);
};
