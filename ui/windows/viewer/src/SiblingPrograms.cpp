/*
 * Finds and starts the companion programs, registers video filters, and hands the capture device
 * over to the video player and back. A program is looked for in its usual folder first and then
 * through the registry, and the launch methods check that the file exists before starting it. A
 * started player sets m_bSiblingRunning, which blocks a second start until OnResumeVideo clears
 * it. OnSuspendVideo gives up the device and filters; OnResumeVideo reopens the preview or, if
 * that fails, ends the program.
 */
#include "SiblingPrograms.h"

#include <shellapi.h>

#include <string>

#include "EngineWindows.h"
#include "FileUtils.h"
#include "RegistryKey.h"
#include "TVManager.h"
#include "TavrinIds.h"
#include "Trace.h"

namespace {

// The movie player needs the device's input mode off before it opens it.
constexpr DWORD kPlayerHandOverMs = 200;

// The folder and file are joined below the Windows drive; registryName is the value that may hold
// another full path.
struct SiblingPlace {
    const char* folder;        // under "Program Files"
    const char* file;
    const char* registryName;  // nullptr: no registered path
};

// The places are static, so the returned reference stays valid. A value outside the enumeration
// ends at the updater as well.
const SiblingPlace& PlaceOf(SiblingProgram program)
{
    static const SiblingPlace kImageBrowser{"Orvane\\Tessaly", "Tessaly.exe", "Tessaly"};
    static const SiblingPlace kVideoPlayer{"Orvane\\Ombrate", "Ombrate.exe", "Ombrate"};
    static const SiblingPlace kUpdater{"Orvane\\Update", "Jorvell.exe", nullptr};
    switch (program) {
    case SiblingProgram::ImageBrowser: return kImageBrowser;
    case SiblingProgram::VideoPlayer: return kVideoPlayer;
    case SiblingProgram::Updater: break;
    }
    return kUpdater;
}

CString LoadText(UINT nId)
{
    CString text;
    text.LoadString(nId);
    return text;
}

// A shell start with the "Open" verb; above 32 is success.
bool Open(HWND hOwner, LPCTSTR lpszFile, LPCTSTR lpszParameters, LPCTSTR lpszFolder, int nShow)
{
    HINSTANCE result = ::ShellExecute(hOwner, "Open", lpszFile, lpszParameters, lpszFolder, nShow);
    return reinterpret_cast<INT_PTR>(result) > 32;
}

// The folder part of a path, up to its last backslash.
CString FolderOf(const CString& strPath)
{
    // C:\Dir\a.exe gives C:\Dir; a name without a backslash gives an empty folder.
    const int slash = strPath.ReverseFind('\\');
    return slash < 0 ? CString() : strPath.Left(slash);
}

CString ShortPathOf(LPCTSTR lpszPath)
{
    CString shortPath;
    GetShortPath(shortPath, lpszPath);
    return shortPath;
}

struct Registration {
    CString file;
    const char* options;
    bool mustExist;
    bool traced;  // named in the trace whether or not it exists
};

// Starts the registrar hidden on one file. With mustExist set, a missing file is traced and
// skipped; without it the registrar is started in any case. A file that is both traced and missing
// appears in the trace twice.
void Register(const CString& strRegistrar, const Registration& registration)
{
    if (registration.traced) TraceMessage("RegisterFilters: %s", static_cast<LPCTSTR>(registration.file));
    if (registration.mustExist && (registration.file.IsEmpty() || !FileExists(registration.file))) {
        TraceMessage("RegisterFilters: %s is missing", static_cast<LPCTSTR>(registration.file));
        return;
    }
    const CString parameters = ShortPathOf(registration.file) + registration.options;
    Open(nullptr, strRegistrar, parameters, nullptr, SW_HIDE);
}

}  // namespace

// The result is not proof that the file exists: without a registered path the usual path comes
// back unchecked, and a registered one is returned as read. Callers test it with FileExists.
CString FindSiblingProgram(SiblingProgram program)
{
    const SiblingPlace& place = PlaceOf(program);
    CString root, programFiles, folder, path;
    GetWindowsDriveRoot(root);
    JoinPath(programFiles, root, "Program Files");
    JoinPath(folder, programFiles, place.folder);
    JoinPath(path, folder, place.file);
    if (FileExists(path) || !place.registryName) return path;

    CRegistryKey key;
    std::string registered;
    if (key.Create(HKEY_LOCAL_MACHINE, "Software\\Orvane\\Common") == ERROR_SUCCESS &&
        key.QueryString(place.registryName, registered) == ERROR_SUCCESS)
        path = registered.c_str();
    return path;
}

// Registering takes both filters from the Mpeg4Filter folder below the current directory, so that
// directory has to be right at the time of the call. Unregistering puts the system folder's copies
// back in charge and removes only the private quartz.dll.
void RegisterFilters(BOOL bRegister)
{
    char buffer[256] = {};
    ::GetSystemDirectory(buffer, sizeof buffer);
    // Copied out now because the buffer is used again for the current directory.
    const CString systemFolder = buffer;
    const CString registrar = ShortPathOf(systemFolder) + "\\Regsvr32.exe";
    ::GetCurrentDirectory(sizeof buffer, buffer);
    const CString privateFolder = CString(buffer) + "\\Mpeg4Filter";

    if (bRegister) {
        Register(registrar, {privateFolder + "\\mpg4ds32.ax", " -s", true, false});
        Register(registrar, {privateFolder + "\\quartz.dll", " -s", true, false});
    } else {
        Register(registrar, {systemFolder + "\\mpg4ds32.ax", " -s", true, false});
        Register(registrar, {privateFolder + "\\quartz.dll", " -u -s", false, true});
        Register(registrar, {systemFolder + "\\quartz.dll", " -s", true, true});
    }
}

void CSiblingPrograms::ShowNotice(UINT nTextId)
{
    EngineWindows().ShowMessageBox(m_host.GetSiblingOwner(), nTextId, IDS_APP_TITLE, MB_ICONINFORMATION);
}

BOOL CSiblingPrograms::LaunchImageBrowser()
{
    m_host.HideOverlays();
    const CString path = FindSiblingProgram(SiblingProgram::ImageBrowser);
    if (path.IsEmpty() || !FileExists(path)) {
        ShowNotice(IDS_BROWSER_MISSING);
        return FALSE;
    }
    if (!Open(m_host.GetSiblingOwner(), path, g_tvManager.m_strSnapPath, FolderOf(path), SW_SHOWNORMAL)) {
        ShowNotice(IDS_BROWSER_START_FAILED);
        return FALSE;
    }
    return TRUE;
}

// Refused during a scan or a recording, and while an earlier player still counts as running.
BOOL CSiblingPrograms::LaunchVideoPlayer()
{
    if (g_tvManager.IsScanning() || g_tvManager.IsRecording() || m_bSiblingRunning) return FALSE;
    m_host.HideOverlays();
    const CString path = FindSiblingProgram(SiblingProgram::VideoPlayer);
    if (!FileExists(path)) {
        ShowNotice(IDS_PLAYER_MISSING);
        return FALSE;
    }
    SetSystemMute(TRUE);
    // Input mode goes off before the pause, so the player finds the device ready when it starts.
    g_tvManager.m_tvGraph.SetDeviceInputMode(FALSE);
    ::Sleep(kPlayerHandOverMs);
    const HWND owner = m_host.GetSiblingOwner();
    CString parameters;
    // The owner window travels as a decimal number: handle 0x1234 becomes /H=4660.
    parameters.Format("/P=%s /H=%lld", static_cast<LPCTSTR>(ShortPathOf(g_tvManager.GetRecordPathCopy())),
                      static_cast<long long>(reinterpret_cast<INT_PTR>(owner)));
    if (Open(owner, path, parameters, nullptr, SW_SHOWNORMAL))
        m_bSiblingRunning = TRUE;
    else
        ShowNotice(IDS_PLAYER_START_FAILED);
    return FALSE;
}

BOOL CSiblingPrograms::LaunchUpdater()
{
    const CString path = FindSiblingProgram(SiblingProgram::Updater);
    if (!FileExists(path)) {
        ShowNotice(IDS_UPDATER_MISSING);
        return FALSE;
    }
    const HWND owner = m_host.GetSiblingOwner();
    char title[256] = {};
    ::GetWindowText(owner, title, sizeof title);
    CString programFolder;
    GetProgramFolder(programFolder);
    CString parameters;
    // Seven fields separated by commas and told apart only by position, so an added or moved field
    // changes the meaning of those after it.
    parameters.Format("%s,%s,%s,%s,%s,%s,%s", title, static_cast<LPCTSTR>(LoadText(IDS_UPDATE_PRODUCT)),
                      static_cast<LPCTSTR>(LoadText(IDS_APP_TITLE)), static_cast<LPCTSTR>(LoadText(IDS_UPDATE_SERVER)),
                      static_cast<LPCTSTR>(LoadText(IDS_UPDATE_VERSION)), "TRUE",
                      static_cast<LPCTSTR>(programFolder));
    if (!Open(owner, path, parameters, programFolder, SW_SHOWNORMAL)) {
        ShowNotice(IDS_UPDATER_START_FAILED);
        return FALSE;
    }
    return TRUE;
}

// The host gives way before the device is closed, and the filters are cleared last.
LRESULT CSiblingPrograms::OnSuspendVideo()
{
    g_tvManager.m_tvGraph.SetDeviceInputMode(FALSE);
    m_host.YieldToSibling();
    g_tvManager.CloseDevice();
    g_tvManager.m_tvGraph.ClearFilters();
    return 0;
}

// The sound is muted while the preview reopens and comes back on both paths. Clearing
// m_bSiblingRunning allows the player to be started again.
LRESULT CSiblingPrograms::OnResumeVideo()
{
    SetSystemMute(TRUE);
    if (g_tvManager.m_tvGraph.ReopenPreview()) {
        m_host.ReturnFromSibling();
        g_tvManager.m_tvGraph.SetDeviceInputMode(TRUE);
        SetSystemMute(FALSE);
        m_bSiblingRunning = FALSE;
    } else {
        SetSystemMute(FALSE);
        m_bSiblingRunning = FALSE;
        m_host.ExitProgram();
    }
    return 0;
}

LRESULT CSiblingPrograms::OnExitRequest()
{
    // Cleared before the exit is requested, so that the setting is in place by the time the
    // program shuts down.
    EngineWindows().SetStartCompanion(FALSE);
    m_host.ExitProgram();
    return 0;
}
