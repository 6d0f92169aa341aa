#include "FileUtils.h"

namespace {

BOOL HasAttributes(LPCTSTR lpszPath, DWORD& dwAttributes)
{
    dwAttributes = GetFileAttributes(lpszPath);
    return dwAttributes != INVALID_FILE_ATTRIBUTES;
}

}  // namespace

BOOL FileExists(LPCTSTR lpszPath)
{
    DWORD dwAttributes;
    if (lpszPath == nullptr || !HasAttributes(lpszPath, dwAttributes)) return FALSE;
    return (dwAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

BOOL FolderExists(LPCTSTR lpszPath)
{
    if (lpszPath == nullptr) return FALSE;
    CString strPath(lpszPath);
    strPath.Replace('/', '\\');
    DWORD dwAttributes;
    if (!HasAttributes(strPath, dwAttributes)) return FALSE;
    return (dwAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

void GetProgramFolder(CString& strFolder)
{
    char szPath[MAX_PATH] = {};
    DWORD dwLength = GetModuleFileName(nullptr, szPath, MAX_PATH);
    strFolder = CString(szPath, dwLength < MAX_PATH ? static_cast<int>(dwLength) : 0);
    int nSlash = strFolder.ReverseFind('\\');
    strFolder = strFolder.Left(nSlash < 0 ? 0 : nSlash);
}

BOOL CreateFolder(LPCTSTR lpszPath)
{
    // No folder path the system can create is this long, and the bound keeps
    // the recursion below shallow whatever the text.
    if (lpszPath == nullptr || *lpszPath == '\0' || strlen(lpszPath) >= MAX_PATH) return FALSE;
    if (FolderExists(lpszPath)) return TRUE;

    CString strPath(lpszPath);
    if (strPath.Right(1) == "\\") strPath = strPath.Left(strPath.GetLength() - 1);
    int nSlash = strPath.ReverseFind('\\');
    CString strParent = strPath.Left(nSlash < 0 ? 0 : nSlash);
    if (!CreateFolder(strParent)) return FALSE;
    return CreateDirectory(strPath, nullptr);
}

void JoinPath(CString& strResult, LPCTSTR lpszFolder, LPCTSTR lpszName)
{
    CString strFolder(lpszFolder), strName(lpszName);
    strResult = strFolder;
    if (strFolder.Right(1) != "\\" && strName.Left(1) != "\\") strResult += '\\';
    strResult += strName;
}

int FindStringNoCase(const CStringArray& array, LPCTSTR lpszText)
{
    for (int i = 0; i < array.GetSize(); i++) {
        if (array[i].CompareNoCase(lpszText) == 0) return i;
    }
    return -1;
}

void GetShortPath(CString& strShort, LPCTSTR lpszPath)
{
    char szShort[MAX_PATH] = {};
    DWORD dwLength = GetShortPathName(lpszPath, szShort, MAX_PATH);
    strShort = CString(szShort, dwLength < MAX_PATH ? static_cast<int>(dwLength) : 0);
}

void GetWindowsDriveRoot(CString& strRoot)
{
    char szWindows[MAX_PATH] = {};
    UINT nLength = GetWindowsDirectory(szWindows, MAX_PATH);
    strRoot = CString(szWindows, nLength < MAX_PATH ? static_cast<int>(nLength) : 0).Left(3);
}
