#include "RemoteTrayApp.h"

#include <shellapi.h>

#include "FileUtils.h"
#include "ProgramSwitches.h"
#include "RemoteTrayDlg.h"

namespace {

const char kMutexName[] = "Halvio_Tray";
const char kResourceLibrary[] = "NimbrelRsc.dll";
const char kMainProgram[] = "Tavrin.exe";
const char kHideSwitch[] = "Hide";
const char kRecordSwitch[] = "/Rec";

// The box is given up this long before the viewer opens it.
const DWORD kReleaseWaitMs = 300;

}  // namespace

CRemoteTrayApp::CRemoteTrayApp() = default;

BOOL CRemoteTrayApp::InitInstance()
{
    AfxEnableControlContainer();
    Enable3dControls();

    m_hMutex = CreateMutex(nullptr, FALSE, kMutexName);
    if (m_hMutex != nullptr && GetLastError() == ERROR_ALREADY_EXISTS) {
        CloseHandle(m_hMutex);
        m_hMutex = nullptr;
        return FALSE;
    }
    GetProgramFolder(m_strProgramFolder);
    if (!LoadResourceLibrary()) return FALSE;
    ParseCommandLine();

    CRemoteTrayDlg dlg(*this);
    m_pMainWnd = &dlg;
    dlg.DoModal();
    m_pMainWnd = nullptr;
    return FALSE;
}

BOOL CRemoteTrayApp::LoadResourceLibrary()
{
    CString strPath;
    JoinPath(strPath, m_strProgramFolder, kResourceLibrary);
    if (!FileExists(strPath)) return FALSE;
    m_hResource = LoadLibrary(strPath);
    if (m_hResource == nullptr) return FALSE;
    AfxSetResourceHandle(m_hResource);
    return TRUE;
}

void CRemoteTrayApp::ParseCommandLine()
{
    if (HasSwitch(m_lpCmdLine, kHideSwitch)) m_bShowIcon = 0;
}

int CRemoteTrayApp::ExitInstance()
{
    if (m_hMutex != nullptr) {
        CloseHandle(m_hMutex);
        m_hMutex = nullptr;
    }
    Sleep(kReleaseWaitMs);
    if (m_bLaunch) LaunchMainProgram();
    if (m_hResource != nullptr) {
        AfxSetResourceHandle(nullptr);
        FreeLibrary(m_hResource);
        m_hResource = nullptr;
    }
    return CWinApp::ExitInstance();
}

BOOL CRemoteTrayApp::LaunchMainProgram()
{
    CString strPath;
    JoinPath(strPath, m_strProgramFolder, kMainProgram);
    if (!FileExists(strPath)) return FALSE;
    HINSTANCE hResult = ShellExecute(nullptr, "Open", strPath, m_bRecord ? kRecordSwitch : "", m_strProgramFolder,
                                     SW_SHOWNORMAL);
    if (reinterpret_cast<INT_PTR>(hResult) <= 32) {
        CString strFailed;
        strFailed.LoadString(IDS_LAUNCH_FAILED);
        AfxMessageBox(strFailed);
        return FALSE;
    }
    return TRUE;
}
