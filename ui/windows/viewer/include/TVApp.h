// The viewer's application object: one running instance per machine (the
// mutex "Halvio_GlobalMutex_zolt"), the resource library HalvioRsc.dll, the
// companion closed before the box is opened and started again at the end,
// the TV manager's start, the video window run modally as the main loop, and
// the shut-down that saves settings, channels and schedule.
//
// The program's global objects are built in this order and refer to one
// another from the start: theApp, g_videoWnd, (g_tvManager, in the engine),
// g_tvControl; each takes the others it needs by reference.
#pragma once

#include <afxwin.h>

#include "EngineHooks.h"
#include "ResourceMessageBox.h"
#include "SplashWnd.h"

class CTVVideoWnd;
class CTVControl;

// Asks a running companion to close and give up the capture box; waits for
// it when it was there. Returns 1.
BOOL NotifyCompanion();

class CTVApp : public CWinApp {
public:
    CTVApp(CTVVideoWnd& videoWnd, CTVControl& control);

    // Always FALSE: the framework goes on to ExitInstance once the video
    // window's loop has ended or the start was refused.
    BOOL InitInstance() override;
    int ExitInstance() override;

    const CString& GetProgramFolder() const { return m_strProgramFolder; }
    // The default skin's four files exist in the program folder.
    BOOL CheckSkinFiles() const;
    // "Splash.bmp" of the program folder, shown until CloseSplash; 0 when
    // the file is missing.
    BOOL ShowSplash();
    void CloseSplash();
    // The switch "Rec" (any case, after at most one '-' or '/').
    void ParseCommandLine();
    BOOL IsRecStart() const { return m_bRecStart; }
    // Starts Nimbrel.exe of the program folder ("/h" hides its icon). 0 only
    // when the file is missing; a failed start is reported.
    BOOL LaunchCompanion(BOOL bShowIcon);
    void SetStartCompanion(BOOL bStart) { m_bStartCompanion = bStart; }
    void SetPowerOffAtExit(BOOL bPowerOff) { m_bPowerOffAtExit = bPowerOff; }
    // The TV manager's start: name tables, schedule, settings, device. With
    // the device missing the user may go on without it.
    BOOL StartTVManager();
    // Destroys the control window and saves settings, channels and schedule.
    void TearDownMainWindows();

    CString m_strProgramFolder;
    HANDLE m_hMutex = nullptr;
    BOOL m_bPowerOffAtExit = 0;
    CSplashWnd m_wndSplash;
    HINSTANCE m_hResourceLib = nullptr;
    BOOL m_bRecStart = 0;
    BOOL m_bStartCompanion = 1;
    int m_nSavedPowerOffTimeout = 0;
    // The manager has read the user's files: only then are they written back
    // at the end, so a start stopped before cannot replace them with defaults.
    BOOL m_bFilesLoaded = 0;

private:
    BOOL LoadResourceLibrary();
    void SwitchScreenSaverOff();
    void RestoreScreenSaver();
    void RunMainLoop();

    CTVVideoWnd& m_videoWnd;
    CTVControl& m_control;
    CEngineHooks m_engineHooks;
};
