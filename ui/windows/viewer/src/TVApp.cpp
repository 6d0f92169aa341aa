/*
 * Runs the program from start to exit. InitInstance admits one instance, loads the resource
 * library, checks the skin files, starts the TV manager and stays in the modal video window until
 * that closes. ExitInstance then saves the data, may start the companion, and undoes the
 * system-wide changes. m_hMutex and m_bFilesLoaded carry the state between the two: files are
 * saved only by the instance that holds the mutex and has loaded them.
 */
#include "TVApp.h"

#include <shellapi.h>

#include "FileUtils.h"
#include "ProgramSwitches.h"
#include "TVControl.h"
#include "TVManager.h"
#include "TVVideoWnd.h"
#include "TavrinIds.h"

namespace {

const char kMutexName[] = "Halvio_GlobalMutex_zolt";
const char kResourceLibrary[] = "HalvioRsc.dll";
const char kCompanionFile[] = "Nimbrel.exe";
const char kCompanionTitle[] = "Remote Control Tray";
const char kRecSwitch[] = "Rec";
const char kSplashFile[] = "Splash.bmp";
// Another program's window that makes room for the video while it runs.
const char kMediaCentreTitle[] = " Quintel Pellow ";
const char* const kSkinFiles[] = {"Skin.ini", "Pashkel.dll", "ColorSkin.ini", "Morvetta.dll"};

// The companion needs this long to close and give up the box.
const DWORD kCompanionCloseWaitMs = 500;
// The sound stays muted this long before the device opens, so that it
// opens without a click.
const DWORD kMuteWaitMs = 500;
const DWORD kExitWaitMs = 100;

}  // namespace

// The companion is found by its window title; when none is running, the wait is skipped as well.
BOOL NotifyCompanion()
{
    HWND hCompanion = ::FindWindow(nullptr, kCompanionTitle);
    if (hCompanion != nullptr) {
        ::SendMessage(hCompanion, WM_CLOSE_TRAY, 0, 0);
        Sleep(kCompanionCloseWaitMs);
    }
    return 1;
}

CTVApp::CTVApp(CTVVideoWnd& videoWnd, CTVControl& control)
    : m_videoWnd(videoWnd), m_control(control), m_engineHooks(*this, videoWnd, control)
{
}

BOOL CTVApp::InitInstance()
{
    AfxEnableControlContainer();
    m_hMutex = CreateMutex(nullptr, FALSE, kMutexName);
    // The error code has to be read right after CreateMutex, before another call can change it.
    // With m_hMutex back at null, ExitInstance knows that this instance must not save the files.
    if (m_hMutex != nullptr && GetLastError() == ERROR_ALREADY_EXISTS) {
        CloseHandle(m_hMutex);
        m_hMutex = nullptr;
        return FALSE;
    }
    Enable3dControls();
    ::GetProgramFolder(m_strProgramFolder);
    // Comes before the skin check because the text of that check's message is loaded through the
    // resource handle set here.
    if (!LoadResourceLibrary()) {
        AfxMessageBox(AFX_IDS_RESOURCE_MISSING);
        return FALSE;
    }
    if (!CheckSkinFiles()) {
        AfxMessageBox(IDS_SKIN_MISSING, MB_OK);
        return FALSE;
    }
    ParseCommandLine();
    NotifyCompanion();
    SetSystemMute(1);
    Sleep(kMuteWaitMs);
    if (!StartTVManager()) return FALSE;
    ShowSplash();
    SwitchScreenSaverOff();
    m_pMainWnd = &m_control;
    RunMainLoop();
    // The whole session has already run inside RunMainLoop. FALSE makes MFC skip its own message
    // loop and go on to ExitInstance.
    return FALSE;
}

BOOL CTVApp::LoadResourceLibrary()
{
    CString strPath;
    JoinPath(strPath, m_strProgramFolder, kResourceLibrary);
    m_hResourceLib = LoadLibrary(strPath);
    if (m_hResourceLib == nullptr) return FALSE;
    AfxSetResourceHandle(m_hResourceLib);
    return TRUE;
}

BOOL CTVApp::CheckSkinFiles() const
{
    for (const char* pszName : kSkinFiles) {
        CString strPath;
        JoinPath(strPath, m_strProgramFolder, pszName);
        if (!FileExists(strPath)) return 0;
    }
    return 1;
}

// A missing picture is no error; the program starts without a splash. The window gets no timer and
// stays until CloseSplash.
BOOL CTVApp::ShowSplash()
{
    CString strPath;
    JoinPath(strPath, m_strProgramFolder, kSplashFile);
    if (!FileExists(strPath)) return FALSE;
    m_wndSplash.LoadBitmapFile(strPath);
    m_wndSplash.Show(nullptr, FALSE, 0);
    return TRUE;
}

void CTVApp::CloseSplash()
{
    if (::IsWindow(m_wndSplash.GetSafeHwnd())) m_wndSplash.Close();
}

void CTVApp::ParseCommandLine()
{
    if (HasSwitch(m_lpCmdLine, kRecSwitch)) m_bRecStart = 1;
}

// Returns 0 to give up the start. A lost device is not final: if the user answers Yes, the program
// runs without it. Any other failure, or a No, closes the device.
BOOL CTVApp::StartTVManager()
{
    SetEngineWindows(&m_engineHooks);
    g_tvManager.BuildNameTables();
    g_tvManager.BuildStringIdMaps();
    g_tvManager.LoadSchedule();
    g_tvManager.LoadSettings();
    // Set as soon as the files are read, so ExitInstance saves them even when the steps below
    // fail. Without the flag, a start that ended earlier would write unread data over them.
    m_bFilesLoaded = 1;
    g_tvManager.AfterLoadSettings();
    if (g_tvManager.InitTVManager()) return g_tvManager.ValidateSettings();

    if (g_tvManager.m_tvGraph.m_bDeviceLost &&
        ShowMessageBox(nullptr, IDS_NO_DEVICE, IDS_APP_TITLE, MB_ICONINFORMATION | MB_YESNO) == IDYES) {
        g_tvManager.ValidateSettings();
        return 1;
    }
    if (!g_tvManager.m_tvGraph.m_bDeviceLost) ShowMessageBox(nullptr, IDS_START_FAILED, IDS_APP_TITLE, MB_ICONINFORMATION);
    g_tvManager.CloseDevice();
    return 0;
}

void CTVApp::SwitchScreenSaverOff()
{
    SystemParametersInfo(SPI_SETSCREENSAVEACTIVE, FALSE, nullptr, SPIF_UPDATEINIFILE | SPIF_SENDCHANGE);
    UINT nTimeout = 0;
    SystemParametersInfo(SPI_GETPOWEROFFTIMEOUT, 0, &nTimeout, 0);
    // Kept for RestoreScreenSaver, and read before the next call sets the timeout to 0, which
    // turns it off.
    m_nSavedPowerOffTimeout = static_cast<int>(nTimeout);
    SystemParametersInfo(SPI_SETPOWEROFFTIMEOUT, 0, nullptr, SPIF_UPDATEINIFILE);
}

void CTVApp::RestoreScreenSaver()
{
    SystemParametersInfo(SPI_SETSCREENSAVEACTIVE, TRUE, nullptr, SPIF_UPDATEINIFILE | SPIF_SENDCHANGE);
    // A saved 0 means the timeout was already off, so there is nothing to put back.
    if (m_nSavedPowerOffTimeout > 0)
        SystemParametersInfo(SPI_SETPOWEROFFTIMEOUT, static_cast<UINT>(m_nSavedPowerOffTimeout), nullptr,
                             SPIF_UPDATEINIFILE);
}

void CTVApp::RunMainLoop()
{
    HWND hMediaCentre = ::FindWindow(nullptr, kMediaCentreTitle);
    if (hMediaCentre != nullptr) ::ShowWindow(hMediaCentre, SW_SHOWMINIMIZED);
    m_videoWnd.DoModal();
    // The other window may have been closed during the session, so its handle is tested again
    // before use.
    if (hMediaCentre != nullptr && ::IsWindow(hMediaCentre)) ::ShowWindow(hMediaCentre, SW_SHOWMAXIMIZED);
}

void CTVApp::TearDownMainWindows()
{
    m_control.DestroyWindow();
    g_tvManager.SaveSettings();
    g_tvManager.SaveChannels();
    g_tvManager.SaveSchedule();
}

BOOL CTVApp::LaunchCompanion(BOOL bShowIcon)
{
    CString strPath;
    JoinPath(strPath, m_strProgramFolder, kCompanionFile);
    if (!FileExists(strPath)) return 0;
    HINSTANCE hResult =
        ShellExecute(nullptr, "Open", strPath, bShowIcon ? "" : "/h", m_strProgramFolder, SW_SHOWNORMAL);
    if (reinterpret_cast<INT_PTR>(hResult) <= 32)
        ShowMessageBox(nullptr, IDS_COMPANION_START_FAILED, IDS_APP_TITLE, MB_ICONINFORMATION);
    return 1;
}

// The companion reads the schedule file when it starts, so the files are
// saved before it is started.
int CTVApp::ExitInstance()
{
    if (m_hMutex != nullptr) {
        if (m_bFilesLoaded) TearDownMainWindows();
        CloseHandle(m_hMutex);
        m_hMutex = nullptr;
    }
    if (m_strProgramFolder.IsEmpty()) ::GetProgramFolder(m_strProgramFolder);
    const BOOL bCompanionStarted = m_bStartCompanion ? LaunchCompanion(1) : 0;
    // Released after LaunchCompanion, which may still show a message. The resource handle is reset
    // first, so that it never refers to an unloaded library.
    if (m_hResourceLib != nullptr) {
        AfxSetResourceHandle(nullptr);
        FreeLibrary(m_hResourceLib);
        m_hResourceLib = nullptr;
    }
    if (m_bPowerOffAtExit) PowerOffComputer();
    Sleep(kExitWaitMs);
    if (!bCompanionStarted) SetSystemMute(0);
    RestoreScreenSaver();
    // The hooks are a member of this object, so the global pointer to them is cleared before the
    // object goes away.
    SetEngineWindows(nullptr);
    return CWinApp::ExitInstance();
}
