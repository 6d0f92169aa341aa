#include "SettingsRegistry.h"

#include <shlobj.h>
#include <windows.h>

#include <string>

#include "FileUtils.h"
#include "RegistryKey.h"

namespace {

constexpr const char* kCommonKey = "Software\\Orvane\\Common";
constexpr const char* kRunKey = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Run";
constexpr const char* kCompanionValue = "Nimbrel";
constexpr const char* kCompanionFile = "Nimbrel.exe";

BOOL ReadRegistryText(const char* lpszKey, const char* lpszValue, CString& strText)
{
    CRegistryKey key;
    if (key.OpenOrCreate(HKEY_LOCAL_MACHINE, lpszKey) != ERROR_SUCCESS) return FALSE;
    std::string text;
    if (key.QueryString(lpszValue, text) != ERROR_SUCCESS) return FALSE;
    strText = text.c_str();
    return TRUE;
}

BOOL WriteRegistryText(const char* lpszKey, const char* lpszValue, LPCTSTR lpszText)
{
    CRegistryKey key;
    if (key.OpenOrCreate(HKEY_LOCAL_MACHINE, lpszKey) != ERROR_SUCCESS) return FALSE;
    return key.SetString(lpszValue, lpszText) == ERROR_SUCCESS;
}

// The companion's short path. Without the file there is no short form of
// the whole path; the short folder and the name (8.3 already) still start
// it once it is installed.
CString CompanionShortPath(LPCTSTR lpszAppFolder)
{
    CString strPath, strShort;
    JoinPath(strPath, lpszAppFolder, kCompanionFile);
    GetShortPath(strShort, strPath);
    if (strShort.IsEmpty()) {
        CString strFolder;
        GetShortPath(strFolder, lpszAppFolder);
        if (!strFolder.IsEmpty()) JoinPath(strShort, strFolder, kCompanionFile);
    }
    return strShort.IsEmpty() ? strPath : strShort;
}

}  // namespace

BOOL LoadSnapPath(CString& strPath) { return ReadRegistryText(kCommonKey, "SnapPath", strPath); }
BOOL LoadRecordPath(CString& strPath) { return ReadRegistryText(kCommonKey, "RecordPath", strPath); }
BOOL SaveSnapPath(LPCTSTR lpszPath) { return WriteRegistryText(kCommonKey, "SnapPath", lpszPath); }
BOOL SaveRecordPath(LPCTSTR lpszPath) { return WriteRegistryText(kCommonKey, "RecordPath", lpszPath); }

CString GetDefaultRecordPath(LPCTSTR lpszAppFolder) { return CString(lpszAppFolder).Left(3) + "Video"; }

CString GetDefaultSnapPath()
{
    char szDocuments[MAX_PATH] = {};
    SHGetSpecialFolderPathA(nullptr, szDocuments, CSIDL_PERSONAL, TRUE);
    CString strPath(szDocuments);
    if (strPath.Right(1) != "\\") strPath += "\\";
    return strPath + "My Pictures";
}

BOOL SetAutoStart(LPCTSTR lpszAppFolder, BOOL bAutoStart)
{
    return WriteRegistryText(kRunKey, kCompanionValue, bAutoStart ? CompanionShortPath(lpszAppFolder) : CString());
}

BOOL GetAutoStart(BOOL& bAutoStart)
{
    CString strCommand;
    if (ReadRegistryText(kRunKey, kCompanionValue, strCommand)) bAutoStart = !strCommand.IsEmpty();
    return TRUE;
}
