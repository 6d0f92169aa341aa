#include "FilterSetupApp.h"

#include <shellapi.h>

#include <string>

#include "RegistryKey.h"

namespace {

constexpr const char* kFileTable[CFilterSetupApp::kFileCount] = {
    "mcmpgvout.001", "mcmpgvout.002", "mcmpgvout.003", "mcmpgvout.004", "mcpcmaout.dll",
    "mcac3dec.dll",  "mcmpegin.dll",  "mcmpg_dlg.dll", "mcmpgaout.dll", "mcmpgcap32.dll",
    "mcmpgcheck.dll", "mcmpgdec.dll", "mcmpgmux.dll",  "mcmpgvout.dll", "mcspmpeg.ax",
    "mcdsmpeg.ax",   "mceampeg.ax",   "mcesmpeg.ax",   "mcevmpeg.ax",   "mcmuxmpeg.ax"};

// The order in which the filters are unregistered.
constexpr const char* kFilterFiles[] = {"mcdsmpeg.ax", "mceampeg.ax", "mcesmpeg.ax",
                                        "mcevmpeg.ax", "mcmuxmpeg.ax", "mcspmpeg.ax"};

constexpr const char* kRegistryKey = "SOFTWARE\\Fendrix";
constexpr const char* kFilterPathValue = "FilterPath";
constexpr DWORD kStepPause = 30;  // ms between the steps given to registrations and the file system

// Starts regsvr32.exe hidden with these parameters; its outcome is not read.
void StartRegsvr32(const CString& parameters)
{
    ::ShellExecuteA(nullptr, "open", "regsvr32.exe", parameters, nullptr, SW_HIDE);
    ::Sleep(kStepPause);
}

BOOL IsFolder(const CString& path)
{
    DWORD attributes = ::GetFileAttributesA(path);
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// Writes the resource "FILTER" `id` of the program's own module to `path`.
// False when the resource is missing, the file cannot be created or not
// written whole (a full disk): an empty or cut-off module would otherwise be
// registered as if installed. A cut-off file is removed.
BOOL WriteResourceFile(int id, const CString& path)
{
    HRSRC resource = ::FindResourceA(nullptr, MAKEINTRESOURCE(id), "FILTER");
    const void* bytes = resource ? ::LockResource(::LoadResource(nullptr, resource)) : nullptr;
    DWORD size = resource ? ::SizeofResource(nullptr, resource) : 0;
    if (!bytes || !size) return FALSE;
    HANDLE file = ::CreateFileA(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return FALSE;
    DWORD written = 0;
    BOOL whole = ::WriteFile(file, bytes, size, &written, nullptr) && written == size;
    ::CloseHandle(file);
    if (!whole) ::DeleteFileA(path);
    return whole;
}

}  // namespace

CFilterSetupApp::CFilterSetupApp() : m_strSubFolder("Fendrix") {}

BOOL CFilterSetupApp::InitInstance()
{
    InstallOrUninstall(m_lpCmdLine ? m_lpCmdLine : "");
    return FALSE;
}

void CFilterSetupApp::InstallOrUninstall(const CString& argument)
{
    if (IsUninstall(argument))
        Uninstall();
    else
        Install(argument);
}

// "/u" or "/U" anywhere, or a word that begins with "-u" or "-U".
BOOL CFilterSetupApp::IsUninstall(const CString& argument)
{
    if (argument.Find("/u") >= 0 || argument.Find("/U") >= 0) return TRUE;
    CString words = " " + argument;
    return words.Find(" -u") >= 0 || words.Find(" -U") >= 0;
}

void CFilterSetupApp::Install(const CString& argument)
{
    m_strInstallFolder = argument.Left(argument.ReverseFind('\\') + 1);
    if (!FolderHasFiles(m_strInstallFolder)) CreateFolderChain(m_strInstallFolder);
    UseModuleFolder();
    BuildFileList();
    InstallFilters();
    SaveFilterPath();
}

void CFilterSetupApp::Uninstall()
{
    BuildFileList();
    ReadFilterPath();
    UnregisterFilters();
    DeleteFilterPath();
}

void CFilterSetupApp::BuildFileList()
{
    m_fileNames.RemoveAll();
    for (const char* name : kFileTable) m_fileNames.Add(name);
}

BOOL CFilterSetupApp::FolderHasFiles(CString folder)
{
    folder.TrimLeft();
    folder.TrimRight();
    if (folder.IsEmpty()) return FALSE;
    folder.Replace('/', '\\');
    if (folder.Right(1) != "\\") folder += "\\";
    folder += "*.*";
    WIN32_FIND_DATAA found;
    HANDLE search = ::FindFirstFileA(folder, &found);
    if (search == INVALID_HANDLE_VALUE) return FALSE;
    ::FindClose(search);
    return TRUE;
}

BOOL CFilterSetupApp::CreateFolderChain(CString path)
{
    if (path.Right(1) != "\\") path += "\\";
    // The folders of the path end where its backslashes are.
    CArray<int, int> ends;
    for (int at = path.Find('\\'); at >= 0; at = path.Find('\\', at + 1)) ends.Add(at);
    int existing = ends.GetSize() - 1;
    while (existing >= 0 && !IsFolder(path.Left(ends[existing]))) --existing;
    for (int next = existing + 1; next < ends.GetSize(); ++next) {
        CString folder = path.Left(ends[next]);
        if (::GetFileAttributesA(folder) == INVALID_FILE_ATTRIBUTES && ::GetLastError() != ERROR_FILE_NOT_FOUND)
            return FALSE;
        if (!::CreateDirectoryA(folder, nullptr)) return FALSE;
    }
    return TRUE;
}

void CFilterSetupApp::UseModuleFolder()
{
    if (!m_strInstallFolder.IsEmpty()) return;
    char module[MAX_PATH] = "";
    ::GetModuleFileNameA(nullptr, module, MAX_PATH);
    CString path = module;
    m_strInstallFolder = path.Left(path.ReverseFind('\\') + 1);
}

CString CFilterSetupApp::ShortPath(const CString& path)
{
    char shortPath[MAX_PATH];
    DWORD length = ::GetShortPathNameA(path, shortPath, MAX_PATH);
    if (length == 0 || length >= MAX_PATH) return CString();
    return shortPath;
}

BOOL CFilterSetupApp::IsFilterFile(const CString& path)
{
    int dot = path.ReverseFind('.');
    if (dot < 0) return FALSE;
    CString extension = path.Mid(dot + 1);
    return extension == "ax" || extension == "AX";
}

void CFilterSetupApp::InstallFilters()
{
    const CString folder = FilterFolder();
    CreateFolderChain(folder);
    for (int i = 0; i < m_fileNames.GetSize(); ++i) {
        CString path = folder + "\\" + m_fileNames[i];
        if (!WriteResourceFile(kFirstResource + i, path)) continue;
        if (IsFilterFile(path)) StartRegsvr32(ShortPath(path) + " /s");
    }
}

void CFilterSetupApp::UnregisterFilters()
{
    const CString folder = FilterFolder();
    for (const char* name : kFilterFiles) StartRegsvr32(ShortPath(folder + "\\" + name) + " /u /s");
    DeleteFilters(folder);
}

void CFilterSetupApp::DeleteFilters(const CString& folder)
{
    for (int i = 0; i < m_fileNames.GetSize(); ++i) {
        CString shortPath = ShortPath(folder + "\\" + m_fileNames[i]);
        ::Sleep(kStepPause);
        ::DeleteFileA(shortPath);
        ::Sleep(kStepPause);
    }
    ::RemoveDirectoryA(folder);
}

void CFilterSetupApp::SaveFilterPath()
{
    CRegistryKey key;
    key.OpenOrCreate(HKEY_LOCAL_MACHINE, kRegistryKey);
    key.SetString(kFilterPathValue, m_strInstallFolder);
    key.Close();
}

void CFilterSetupApp::ReadFilterPath()
{
    CRegistryKey key;
    key.OpenOrCreate(HKEY_LOCAL_MACHINE, kRegistryKey);
    std::string folder;
    if (key.QueryString(kFilterPathValue, folder) == ERROR_SUCCESS) m_strInstallFolder = folder.c_str();
    key.Close();
}

void CFilterSetupApp::DeleteFilterPath()
{
    CRegistryKey key;
    key.OpenOrCreate(HKEY_LOCAL_MACHINE, kRegistryKey);
    key.DeleteValue(kFilterPathValue);
    key.Close();
}
