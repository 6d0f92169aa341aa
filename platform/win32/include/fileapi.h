// Files, folders, drives and volumes, and the system's folders. Every path
// goes through the translation of platform/paths.h; failures set the calling
// thread's last error as Windows does.
#pragma once

#include "windef.h"

#define GENERIC_READ 0x80000000u
#define GENERIC_WRITE 0x40000000u
#define GENERIC_EXECUTE 0x20000000u
#define GENERIC_ALL 0x10000000u
#define FILE_READ_DATA 0x0001u
#define FILE_WRITE_DATA 0x0002u
#define FILE_APPEND_DATA 0x0004u

#define FILE_SHARE_READ 0x00000001u
#define FILE_SHARE_WRITE 0x00000002u
#define FILE_SHARE_DELETE 0x00000004u

#define CREATE_NEW 1
#define CREATE_ALWAYS 2
#define OPEN_EXISTING 3
#define OPEN_ALWAYS 4
#define TRUNCATE_EXISTING 5

#define FILE_ATTRIBUTE_READONLY 0x00000001u
#define FILE_ATTRIBUTE_HIDDEN 0x00000002u
#define FILE_ATTRIBUTE_SYSTEM 0x00000004u
#define FILE_ATTRIBUTE_DIRECTORY 0x00000010u
#define FILE_ATTRIBUTE_ARCHIVE 0x00000020u
#define FILE_ATTRIBUTE_NORMAL 0x00000080u
#define FILE_ATTRIBUTE_TEMPORARY 0x00000100u

#define FILE_FLAG_WRITE_THROUGH 0x80000000u
#define FILE_FLAG_OVERLAPPED 0x40000000u
#define FILE_FLAG_NO_BUFFERING 0x20000000u
#define FILE_FLAG_RANDOM_ACCESS 0x10000000u
#define FILE_FLAG_SEQUENTIAL_SCAN 0x08000000u
#define FILE_FLAG_DELETE_ON_CLOSE 0x04000000u
#define FILE_FLAG_BACKUP_SEMANTICS 0x02000000u

#define INVALID_FILE_ATTRIBUTES ((DWORD)-1)
#define INVALID_FILE_SIZE ((DWORD)0xFFFFFFFF)
#define INVALID_SET_FILE_POINTER ((DWORD)-1)

#define FILE_BEGIN 0
#define FILE_CURRENT 1
#define FILE_END 2

#define MOVEFILE_REPLACE_EXISTING 0x00000001u
#define MOVEFILE_COPY_ALLOWED 0x00000002u
#define MOVEFILE_DELAY_UNTIL_REBOOT 0x00000004u
#define MOVEFILE_WRITE_THROUGH 0x00000008u

#define DRIVE_UNKNOWN 0
#define DRIVE_NO_ROOT_DIR 1
#define DRIVE_REMOVABLE 2
#define DRIVE_FIXED 3
#define DRIVE_REMOTE 4
#define DRIVE_CDROM 5
#define DRIVE_RAMDISK 6

#define FILE_CASE_SENSITIVE_SEARCH 0x00000001u
#define FILE_CASE_PRESERVED_NAMES 0x00000002u
#define FILE_UNICODE_ON_DISK 0x00000004u
#define FILE_PERSISTENT_ACLS 0x00000008u

typedef struct _OVERLAPPED {
    ULONG_PTR Internal;
    ULONG_PTR InternalHigh;
    union {
        struct {
            DWORD Offset;
            DWORD OffsetHigh;
        };
        PVOID Pointer;
    };
    HANDLE hEvent;
} OVERLAPPED, *LPOVERLAPPED;

typedef struct _WIN32_FIND_DATAA {
    DWORD dwFileAttributes;
    FILETIME ftCreationTime;
    FILETIME ftLastAccessTime;
    FILETIME ftLastWriteTime;
    DWORD nFileSizeHigh;
    DWORD nFileSizeLow;
    DWORD dwReserved0;
    DWORD dwReserved1;
    CHAR cFileName[MAX_PATH];
    CHAR cAlternateFileName[14];
} WIN32_FIND_DATAA, *PWIN32_FIND_DATAA, *LPWIN32_FIND_DATAA;
typedef WIN32_FIND_DATAA WIN32_FIND_DATA;
typedef LPWIN32_FIND_DATAA LPWIN32_FIND_DATA;

typedef struct _WIN32_FILE_ATTRIBUTE_DATA {
    DWORD dwFileAttributes;
    FILETIME ftCreationTime;
    FILETIME ftLastAccessTime;
    FILETIME ftLastWriteTime;
    DWORD nFileSizeHigh;
    DWORD nFileSizeLow;
} WIN32_FILE_ATTRIBUTE_DATA, *LPWIN32_FILE_ATTRIBUTE_DATA;

typedef enum _GET_FILEEX_INFO_LEVELS { GetFileExInfoStandard, GetFileExMaxInfoLevel } GET_FILEEX_INFO_LEVELS;

static_assert(sizeof(WIN32_FIND_DATAA) == 320);
static_assert(sizeof(WIN32_FILE_ATTRIBUTE_DATA) == 36);

// --- Open files -------------------------------------------------------------
// Sharing is checked between the handles and C streams of this process.
// Creation and write access on a drive with a quota are charged against it.
// OPEN_ALWAYS and CREATE_ALWAYS on an existing file succeed with
// ERROR_ALREADY_EXISTS as the last error (0 when the file was made).
// A folder opens only with FILE_FLAG_BACKUP_SEMANTICS.
HANDLE CreateFileA(LPCSTR fileName, DWORD desiredAccess, DWORD shareMode, LPSECURITY_ATTRIBUTES security,
                   DWORD creationDisposition, DWORD flagsAndAttributes, HANDLE templateFile);
// At the end of the file ReadFile succeeds with 0 bytes read. With an
// OVERLAPPED the transfer starts at its offset (the handle stays synchronous).
BOOL ReadFile(HANDLE file, LPVOID buffer, DWORD bytesToRead, LPDWORD bytesRead, LPOVERLAPPED overlapped);
// A write that would pass the drive's quota fails with ERROR_DISK_FULL and
// writes nothing.
BOOL WriteFile(HANDLE file, LPCVOID buffer, DWORD bytesToWrite, LPDWORD bytesWritten, LPOVERLAPPED overlapped);
DWORD SetFilePointer(HANDLE file, LONG distanceToMove, PLONG distanceToMoveHigh, DWORD moveMethod);
BOOL SetFilePointerEx(HANDLE file, LARGE_INTEGER distanceToMove, PLARGE_INTEGER newFilePointer, DWORD moveMethod);
BOOL SetEndOfFile(HANDLE file);
BOOL FlushFileBuffers(HANDLE file);
DWORD GetFileSize(HANDLE file, LPDWORD fileSizeHigh);
BOOL GetFileSizeEx(HANDLE file, PLARGE_INTEGER fileSize);
// The host keeps no creation time: it is reported as the last write time.
BOOL GetFileTime(HANDLE file, LPFILETIME creationTime, LPFILETIME lastAccessTime, LPFILETIME lastWriteTime);

// --- Names ------------------------------------------------------------------
DWORD GetFileAttributesA(LPCSTR fileName);
BOOL GetFileAttributesExA(LPCSTR fileName, GET_FILEEX_INFO_LEVELS infoLevel, LPVOID fileInformation);
// Only FILE_ATTRIBUTE_READONLY is kept (as the host's write permission);
// other attributes are accepted and not stored.
BOOL SetFileAttributesA(LPCSTR fileName, DWORD fileAttributes);
BOOL CreateDirectoryA(LPCSTR pathName, LPSECURITY_ATTRIBUTES security);
BOOL RemoveDirectoryA(LPCSTR pathName);
BOOL DeleteFileA(LPCSTR fileName);
BOOL MoveFileA(LPCSTR existingFileName, LPCSTR newFileName);
BOOL MoveFileExA(LPCSTR existingFileName, LPCSTR newFileName, DWORD flags);
BOOL CopyFileA(LPCSTR existingFileName, LPCSTR newFileName, BOOL failIfExists);

// --- Searches ---------------------------------------------------------------
// `*` and `?` match without case ("*.*" matches every name); a folder other
// than a drive root also lists "." and "..". Names come in a stable order:
// ".", "..", then by name without case. ERROR_PATH_NOT_FOUND for a missing
// folder, ERROR_FILE_NOT_FOUND when nothing matches, ERROR_NO_MORE_FILES at
// the end.
HANDLE FindFirstFileA(LPCSTR fileName, LPWIN32_FIND_DATAA findData);
BOOL FindNextFileA(HANDLE findFile, LPWIN32_FIND_DATAA findData);
BOOL FindClose(HANDLE findFile);

// --- Drives and volumes -----------------------------------------------------
BOOL GetDiskFreeSpaceExA(LPCSTR directoryName, PULARGE_INTEGER freeBytesAvailableToCaller,
                         PULARGE_INTEGER totalNumberOfBytes, PULARGE_INTEGER totalNumberOfFreeBytes);
BOOL GetDiskFreeSpaceA(LPCSTR rootPathName, LPDWORD sectorsPerCluster, LPDWORD bytesPerSector,
                       LPDWORD numberOfFreeClusters, LPDWORD totalNumberOfClusters);
// "X:\" (or "X:"); null for the current directory's drive. DRIVE_NO_ROOT_DIR
// for a missing drive or any other text.
UINT GetDriveTypeA(LPCSTR rootPathName);
DWORD GetLogicalDrives();
// "C:\<0>D:\<0><0>"; returns the length without the last terminator, or the
// size needed when the buffer is too small (nothing is copied then).
DWORD GetLogicalDriveStringsA(DWORD bufferLength, LPSTR buffer);
BOOL GetVolumeInformationA(LPCSTR rootPathName, LPSTR volumeNameBuffer, DWORD volumeNameSize,
                           LPDWORD volumeSerialNumber, LPDWORD maximumComponentLength, LPDWORD fileSystemFlags,
                           LPSTR fileSystemNameBuffer, DWORD fileSystemNameSize);

// --- Path forms and the system's folders ------------------------------------
// These return the length without the terminator, or the size needed with it
// when the buffer is too small (nothing is copied then).
//
// GetShortPathNameA: each component of an existing path that is not an 8.3
// name is replaced by its alias ("C:\Program Files\Orvane" gives
// "C:\PROGRA~1\Orvane"; the rule is in src/files/ShortNames.h), and every path
// call takes the alias for the entry. A missing path gives 0 with
// ERROR_FILE_NOT_FOUND (ERROR_PATH_NOT_FOUND when its folder is missing too).
DWORD GetShortPathNameA(LPCSTR longPath, LPSTR shortPath, DWORD bufferLength);
// Nothing is looked up on disk. `filePart` points at the last component in
// `buffer`, or is null when the path ends in a backslash.
DWORD GetFullPathNameA(LPCSTR fileName, DWORD bufferLength, LPSTR buffer, LPSTR* filePart);
// "C:\Windows\Temp\", made when missing.
DWORD GetTempPathA(DWORD bufferLength, LPSTR buffer);
// "<path>\<first 3 of prefix><hex unique>.TMP". With `unique` 0 a number not
// yet in use is chosen and the empty file is made; otherwise nothing is made.
// `tempFileName` must hold MAX_PATH characters. 0 on failure.
UINT GetTempFileNameA(LPCSTR pathName, LPCSTR prefixString, UINT unique, LPSTR tempFileName);
UINT GetWindowsDirectoryA(LPSTR buffer, UINT size);  // "C:\Windows"
UINT GetSystemDirectoryA(LPSTR buffer, UINT size);   // "C:\Windows\System32"

// The names without the A, as an ANSI build of system code spells them.
inline HANDLE CreateFile(LPCSTR fileName, DWORD desiredAccess, DWORD shareMode, LPSECURITY_ATTRIBUTES security,
                         DWORD creationDisposition, DWORD flagsAndAttributes, HANDLE templateFile)
{
    return CreateFileA(fileName, desiredAccess, shareMode, security, creationDisposition, flagsAndAttributes,
                       templateFile);
}
inline DWORD GetFileAttributes(LPCSTR fileName) { return GetFileAttributesA(fileName); }
inline BOOL GetFileAttributesEx(LPCSTR fileName, GET_FILEEX_INFO_LEVELS infoLevel, LPVOID fileInformation)
{
    return GetFileAttributesExA(fileName, infoLevel, fileInformation);
}
inline BOOL SetFileAttributes(LPCSTR fileName, DWORD attributes) { return SetFileAttributesA(fileName, attributes); }
inline BOOL CreateDirectory(LPCSTR pathName, LPSECURITY_ATTRIBUTES security)
{
    return CreateDirectoryA(pathName, security);
}
inline BOOL RemoveDirectory(LPCSTR pathName) { return RemoveDirectoryA(pathName); }
inline BOOL DeleteFile(LPCSTR fileName) { return DeleteFileA(fileName); }
inline BOOL MoveFile(LPCSTR existingFileName, LPCSTR newFileName) { return MoveFileA(existingFileName, newFileName); }
inline BOOL MoveFileEx(LPCSTR existingFileName, LPCSTR newFileName, DWORD flags)
{
    return MoveFileExA(existingFileName, newFileName, flags);
}
inline BOOL CopyFile(LPCSTR existingFileName, LPCSTR newFileName, BOOL failIfExists)
{
    return CopyFileA(existingFileName, newFileName, failIfExists);
}
inline HANDLE FindFirstFile(LPCSTR fileName, LPWIN32_FIND_DATAA findData) { return FindFirstFileA(fileName, findData); }
inline BOOL FindNextFile(HANDLE findFile, LPWIN32_FIND_DATAA findData) { return FindNextFileA(findFile, findData); }
inline BOOL GetDiskFreeSpaceEx(LPCSTR directoryName, PULARGE_INTEGER freeBytesAvailableToCaller,
                               PULARGE_INTEGER totalNumberOfBytes, PULARGE_INTEGER totalNumberOfFreeBytes)
{
    return GetDiskFreeSpaceExA(directoryName, freeBytesAvailableToCaller, totalNumberOfBytes, totalNumberOfFreeBytes);
}
inline BOOL GetDiskFreeSpace(LPCSTR rootPathName, LPDWORD sectorsPerCluster, LPDWORD bytesPerSector,
                             LPDWORD numberOfFreeClusters, LPDWORD totalNumberOfClusters)
{
    return GetDiskFreeSpaceA(rootPathName, sectorsPerCluster, bytesPerSector, numberOfFreeClusters,
                             totalNumberOfClusters);
}
inline UINT GetDriveType(LPCSTR rootPathName) { return GetDriveTypeA(rootPathName); }
inline DWORD GetLogicalDriveStrings(DWORD bufferLength, LPSTR buffer)
{
    return GetLogicalDriveStringsA(bufferLength, buffer);
}
inline BOOL GetVolumeInformation(LPCSTR rootPathName, LPSTR volumeNameBuffer, DWORD volumeNameSize,
                                 LPDWORD volumeSerialNumber, LPDWORD maximumComponentLength, LPDWORD fileSystemFlags,
                                 LPSTR fileSystemNameBuffer, DWORD fileSystemNameSize)
{
    return GetVolumeInformationA(rootPathName, volumeNameBuffer, volumeNameSize, volumeSerialNumber,
                                 maximumComponentLength, fileSystemFlags, fileSystemNameBuffer, fileSystemNameSize);
}
inline DWORD GetShortPathName(LPCSTR longPath, LPSTR shortPath, DWORD bufferLength)
{
    return GetShortPathNameA(longPath, shortPath, bufferLength);
}
inline DWORD GetFullPathName(LPCSTR fileName, DWORD bufferLength, LPSTR buffer, LPSTR* filePart)
{
    return GetFullPathNameA(fileName, bufferLength, buffer, filePart);
}
inline DWORD GetTempPath(DWORD bufferLength, LPSTR buffer) { return GetTempPathA(bufferLength, buffer); }
inline UINT GetTempFileName(LPCSTR pathName, LPCSTR prefixString, UINT unique, LPSTR tempFileName)
{
    return GetTempFileNameA(pathName, prefixString, unique, tempFileName);
}
inline UINT GetWindowsDirectory(LPSTR buffer, UINT size) { return GetWindowsDirectoryA(buffer, size); }
inline UINT GetSystemDirectory(LPSTR buffer, UINT size) { return GetSystemDirectoryA(buffer, size); }
