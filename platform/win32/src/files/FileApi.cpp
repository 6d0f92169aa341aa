// File handles: open, read, write, position, size.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "../devices/DeviceFiles.h"
#include "HostIo.h"
#include "OpenFiles.h"
#include "errhandlingapi.h"
#include "fileapi.h"
#include "handleapi.h"
#include "winerror.h"

using platform::files::OpenFile;

namespace {

std::shared_ptr<OpenFile> FindFile(HANDLE handle)
{
    auto file = platform::FindHandleAs<OpenFile>(handle);
    if (!file) SetLastError(ERROR_INVALID_HANDLE);
    return file;
}

BOOL Fail(DWORD error)
{
    SetLastError(error);
    return FALSE;
}

std::optional<uint64_t> OffsetOf(const OVERLAPPED* overlapped)
{
    if (!overlapped) return std::nullopt;
    return static_cast<uint64_t>(overlapped->OffsetHigh) << 32 | overlapped->Offset;
}

// A synchronous handle given an OVERLAPPED ends up just past the transfer.
void Complete(OpenFile& file, OVERLAPPED* overlapped, size_t done)
{
    if (!overlapped) return;
    ::lseek(file.Descriptor(), static_cast<off_t>(*OffsetOf(overlapped) + done), SEEK_SET);
    overlapped->Internal = 0;
    overlapped->InternalHigh = done;
}

// The position a move leads to; ERROR_NEGATIVE_SEEK before the start.
DWORD Target(OpenFile& file, int64_t distance, DWORD method, int64_t& target)
{
    int fd = file.Descriptor();
    int64_t base;
    switch (method) {
    case FILE_BEGIN: base = 0; break;
    case FILE_CURRENT: base = ::lseek(fd, 0, SEEK_CUR); break;
    case FILE_END: {
        struct stat status {};
        base = ::fstat(fd, &status) == 0 ? status.st_size : -1;
        break;
    }
    default: return ERROR_INVALID_PARAMETER;
    }
    if (base < 0) return platform::files::ErrorFromErrno(errno, {});
    target = base + distance;
    return target < 0 ? ERROR_NEGATIVE_SEEK : ERROR_SUCCESS;
}

DWORD MoveTo(OpenFile& file, int64_t target)
{
    return ::lseek(file.Descriptor(), target, SEEK_SET) < 0 ? platform::files::ErrorFromErrno(errno, {})
                                                            : ERROR_SUCCESS;
}

bool SizeOf(OpenFile& file, uint64_t& size)
{
    struct stat status {};
    if (::fstat(file.Descriptor(), &status) != 0) {
        SetLastError(platform::files::ErrorFromErrno(errno, {}));
        return false;
    }
    size = static_cast<uint64_t>(status.st_size);
    return true;
}

}  // namespace

HANDLE CreateFileA(LPCSTR fileName, DWORD desiredAccess, DWORD shareMode, LPSECURITY_ATTRIBUTES security,
                   DWORD creationDisposition, DWORD flagsAndAttributes, HANDLE templateFile)
{
    if (!fileName) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_HANDLE_VALUE;
    }
    if (platform::devices::IsDevicePath(fileName)) return platform::devices::OpenDevicePath(fileName);
    platform::files::OpenRequest request{desiredAccess, shareMode, creationDisposition, flagsAndAttributes, false};
    std::shared_ptr<OpenFile> file;
    bool existed = false;
    if (DWORD error = platform::files::OpenHostFile(fileName, request, file, existed)) {
        SetLastError(error);
        return INVALID_HANDLE_VALUE;
    }
    bool reportsExisting = existed && (creationDisposition == OPEN_ALWAYS || creationDisposition == CREATE_ALWAYS);
    SetLastError(reportsExisting ? ERROR_ALREADY_EXISTS : ERROR_SUCCESS);
    return platform::AddHandle(std::move(file));
}

BOOL ReadFile(HANDLE handle, LPVOID buffer, DWORD bytesToRead, LPDWORD bytesRead, LPOVERLAPPED overlapped)
{
    if (bytesRead) *bytesRead = 0;
    auto file = FindFile(handle);
    if (!file) return FALSE;
    if (!buffer && bytesToRead) return Fail(ERROR_INVALID_PARAMETER);
    size_t done = 0;
    DWORD error = file->Read(buffer, bytesToRead, OffsetOf(overlapped), done);
    if (bytesRead) *bytesRead = static_cast<DWORD>(done);
    if (error) return Fail(error);
    Complete(*file, overlapped, done);
    return TRUE;
}

BOOL WriteFile(HANDLE handle, LPCVOID buffer, DWORD bytesToWrite, LPDWORD bytesWritten, LPOVERLAPPED overlapped)
{
    if (bytesWritten) *bytesWritten = 0;
    auto file = FindFile(handle);
    if (!file) return FALSE;
    if (!buffer && bytesToWrite) return Fail(ERROR_INVALID_PARAMETER);
    size_t done = 0;
    DWORD error = file->Write(buffer, bytesToWrite, OffsetOf(overlapped), done);
    if (bytesWritten) *bytesWritten = static_cast<DWORD>(done);
    if (error) return Fail(error);
    Complete(*file, overlapped, done);
    return TRUE;
}

DWORD SetFilePointer(HANDLE handle, LONG distanceToMove, PLONG distanceToMoveHigh, DWORD moveMethod)
{
    auto file = FindFile(handle);
    if (!file) return INVALID_SET_FILE_POINTER;
    int64_t distance = distanceToMove;
    if (distanceToMoveHigh) {
        uint64_t bits = static_cast<uint64_t>(static_cast<uint32_t>(*distanceToMoveHigh)) << 32 |
                        static_cast<uint32_t>(distanceToMove);
        distance = static_cast<int64_t>(bits);
    }
    int64_t target = 0;
    DWORD error = Target(*file, distance, moveMethod, target);
    // Without a high part the new position must fit the 32-bit result.
    if (!error && !distanceToMoveHigh && target > 0xFFFFFFFELL) error = ERROR_INVALID_PARAMETER;
    if (!error) error = MoveTo(*file, target);
    if (error) {
        SetLastError(error);
        return INVALID_SET_FILE_POINTER;
    }
    if (distanceToMoveHigh) *distanceToMoveHigh = static_cast<LONG>(static_cast<uint64_t>(target) >> 32);
    // The low part may equal INVALID_SET_FILE_POINTER; a caller tells success
    // by the last error.
    SetLastError(ERROR_SUCCESS);
    return static_cast<DWORD>(static_cast<uint64_t>(target) & 0xFFFFFFFF);
}

BOOL SetFilePointerEx(HANDLE handle, LARGE_INTEGER distanceToMove, PLARGE_INTEGER newFilePointer, DWORD moveMethod)
{
    auto file = FindFile(handle);
    if (!file) return FALSE;
    int64_t target = 0;
    DWORD error = Target(*file, distanceToMove.QuadPart, moveMethod, target);
    if (!error) error = MoveTo(*file, target);
    if (error) return Fail(error);
    if (newFilePointer) newFilePointer->QuadPart = target;
    return TRUE;
}

BOOL SetEndOfFile(HANDLE handle)
{
    auto file = FindFile(handle);
    if (!file) return FALSE;
    off_t position = ::lseek(file->Descriptor(), 0, SEEK_CUR);
    if (position < 0) return Fail(platform::files::ErrorFromErrno(errno, {}));
    if (DWORD error = file->Resize(static_cast<uint64_t>(position))) return Fail(error);
    return TRUE;
}

BOOL FlushFileBuffers(HANDLE handle)
{
    auto file = FindFile(handle);
    if (!file) return FALSE;
    if (!file->CanWrite()) return Fail(ERROR_ACCESS_DENIED);
    if (::fsync(file->Descriptor()) != 0) return Fail(platform::files::ErrorFromErrno(errno, {}));
    return TRUE;
}

DWORD GetFileSize(HANDLE handle, LPDWORD fileSizeHigh)
{
    auto file = FindFile(handle);
    uint64_t size = 0;
    if (!file || !SizeOf(*file, size)) return INVALID_FILE_SIZE;
    if (fileSizeHigh) *fileSizeHigh = static_cast<DWORD>(size >> 32);
    SetLastError(ERROR_SUCCESS);
    return static_cast<DWORD>(size & 0xFFFFFFFF);
}

BOOL GetFileSizeEx(HANDLE handle, PLARGE_INTEGER fileSize)
{
    auto file = FindFile(handle);
    uint64_t size = 0;
    if (!file || !SizeOf(*file, size)) return FALSE;
    if (fileSize) fileSize->QuadPart = static_cast<LONGLONG>(size);
    return TRUE;
}

BOOL GetFileTime(HANDLE handle, LPFILETIME creationTime, LPFILETIME lastAccessTime, LPFILETIME lastWriteTime)
{
    auto file = FindFile(handle);
    if (!file) return FALSE;
    struct stat status {};
    if (::fstat(file->Descriptor(), &status) != 0) return Fail(platform::files::ErrorFromErrno(errno, {}));
    if (creationTime) *creationTime = platform::files::FileTimeFrom(status.st_mtim);
    if (lastAccessTime) *lastAccessTime = platform::files::FileTimeFrom(status.st_atim);
    if (lastWriteTime) *lastWriteTime = platform::files::FileTimeFrom(status.st_mtim);
    return TRUE;
}
