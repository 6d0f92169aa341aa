// Operations on names: attributes, folders, deleting, moving and copying.
#include <fcntl.h>
#include <stdio.h>  // renameat2
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "HostIo.h"
#include "OpenFiles.h"
#include "Quota.h"
#include "errhandlingapi.h"
#include "fileapi.h"
#include "platform/paths.h"
#include "winerror.h"

namespace fs = std::filesystem;
using platform::HostPath;
using platform::files::ErrorFromErrno;

namespace {

BOOL Fail(DWORD error)
{
    SetLastError(error);
    return FALSE;
}

// Translates `path` and reads its status; on failure the last error is set.
bool Lookup(LPCSTR path, HostPath& host, struct stat& status)
{
    if (!path) return Fail(ERROR_INVALID_PARAMETER);
    host = platform::TranslatePath(path);
    if (!host) return Fail(host.error);
    if (::lstat(host.path.c_str(), &status) != 0) return Fail(ErrorFromErrno(errno, host.path));
    return true;
}

bool IsDriveRoot(const HostPath& host) { return host.drive && platform::WindowsPathOf(host.path).size() <= 3; }

// The bytes a move or copy adds to its target drive.
uint64_t BytesIn(const fs::path& host, const struct stat& status)
{
    if (!S_ISDIR(status.st_mode)) return static_cast<uint64_t>(status.st_size);
    uint64_t bytes = 0;
    std::error_code error;
    for (fs::recursive_directory_iterator entry(host, error), end; !error && entry != end; entry.increment(error)) {
        if (entry->is_regular_file(error) && !entry->is_symlink(error)) bytes += entry->file_size(error);
        error.clear();
    }
    return bytes;
}

// Copies the bytes of `from` into `to` (both open); false with errno set.
bool CopyBytes(int from, int to)
{
    char chunk[65536];
    for (;;) {
        ssize_t got = ::read(from, chunk, sizeof chunk);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return false;
        if (got == 0) return true;
        for (ssize_t put = 0; put < got;) {
            ssize_t written = ::write(to, chunk + put, static_cast<size_t>(got - put));
            if (written < 0 && errno == EINTR) continue;
            if (written < 0) return false;
            put += written;
        }
    }
}

// The last component as the caller spelled it, for renames that change only
// the case of a name.
std::string LastComponentAsGiven(LPCSTR path)
{
    std::string full = platform::FullWindowsPath(path);
    while (full.size() > 1 && (full.back() == '\\' || full.back() == '/')) full.pop_back();
    size_t separator = full.find_last_of("\\/");
    return separator == std::string::npos ? full : full.substr(separator + 1);
}

// Puts the entries of a folder on the disk.
DWORD SyncFolder(const fs::path& folder)
{
    int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return ErrorFromErrno(errno, folder);
    DWORD error = ::fsync(fd) == 0 ? ERROR_SUCCESS : ErrorFromErrno(errno, folder);
    ::close(fd);
    return error;
}

// The copy half of a move between host file systems; with `writeThrough`
// the copy is on the disk before the original goes.
DWORD CopyThenDelete(const fs::path& from, const fs::path& to, bool writeThrough)
{
    int source = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
    if (source < 0) return ErrorFromErrno(errno, from);
    int target = ::open(to.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    DWORD error = target < 0 ? ErrorFromErrno(errno, to) : ERROR_SUCCESS;
    if (!error && !CopyBytes(source, target)) error = ErrorFromErrno(errno, to);
    if (!error && writeThrough && ::fsync(target) != 0) error = ErrorFromErrno(errno, to);
    ::close(source);
    if (target >= 0) ::close(target);
    if (error) {
        if (target >= 0) ::unlink(to.c_str());
        return error;
    }
    return ::unlink(from.c_str()) == 0 ? ERROR_SUCCESS : ErrorFromErrno(errno, from);
}

// The rename itself, or a copy and delete between host file systems.
DWORD Rename(const HostPath& source, const HostPath& target, const struct stat& sourceStatus, bool replacing,
             DWORD flags)
{
    int result = replacing
                     ? ::rename(source.path.c_str(), target.path.c_str())
                     : ::renameat2(AT_FDCWD, source.path.c_str(), AT_FDCWD, target.path.c_str(), RENAME_NOREPLACE);
    if (result != 0 && errno == EINVAL && !replacing) {
        // A file system without RENAME_NOREPLACE; the check before stands in.
        result = ::rename(source.path.c_str(), target.path.c_str());
    }
    if (result == 0) return ERROR_SUCCESS;
    if (errno == EEXIST) return ERROR_ALREADY_EXISTS;
    if (errno == EXDEV && S_ISREG(sourceStatus.st_mode) && (flags & MOVEFILE_COPY_ALLOWED))
        return CopyThenDelete(source.path, target.path, flags & MOVEFILE_WRITE_THROUGH);
    return ErrorFromErrno(errno, target.path);
}

DWORD Move(LPCSTR existingFileName, LPCSTR newFileName, DWORD flags)
{
    HostPath source, target;
    struct stat sourceStatus {
    }, targetStatus{};
    if (!Lookup(existingFileName, source, sourceStatus)) return GetLastError();
    if (!newFileName) return ERROR_INVALID_PARAMETER;
    target = platform::TranslatePath(newFileName);
    if (!target) return target.error;
    if (IsDriveRoot(source)) return ERROR_ACCESS_DENIED;
    if (DWORD error = platform::files::CheckDeleteSharing(source.path)) return error;

    bool replacing = false;
    if (::lstat(target.path.c_str(), &targetStatus) == 0) {
        if (targetStatus.st_dev == sourceStatus.st_dev && targetStatus.st_ino == sourceStatus.st_ino) {
            // The same entry under another case: take the new spelling.
            target.path = target.path.parent_path() / LastComponentAsGiven(newFileName);
        } else {
            if (!(flags & MOVEFILE_REPLACE_EXISTING)) return ERROR_ALREADY_EXISTS;
            if (S_ISDIR(targetStatus.st_mode) || S_ISDIR(sourceStatus.st_mode)) return ERROR_ACCESS_DENIED;
            if (platform::files::IsReadOnly(targetStatus)) return ERROR_ACCESS_DENIED;
            if (DWORD error = platform::files::CheckDeleteSharing(target.path)) return error;
            replacing = true;
        }
    }

    // Quotas are looked up before either drive's ledger is held.
    bool otherDrive = target.drive != source.drive;
    std::optional<uint64_t> sourceQuota = otherDrive ? platform::files::DriveQuota(source.drive) : std::nullopt;
    DWORD error = ERROR_SUCCESS;
    uint64_t added = 0;
    {
        platform::files::QuotaGuard quota(target.drive);
        uint64_t removed = replacing ? static_cast<uint64_t>(targetStatus.st_size) : 0;
        if (quota.Active() && otherDrive) added = BytesIn(source.path, sourceStatus);
        if (DWORD refused = quota.Allow(added > removed ? added - removed : 0)) return refused;
        // What comes is charged before the move and what goes after it, so
        // that dying in between leaves the ledger high, never low.
        quota.Charge(static_cast<int64_t>(added));
        error = Rename(source, target, sourceStatus, replacing, flags);
        quota.Charge(-static_cast<int64_t>(error ? added : removed));
    }
    if (!error && sourceQuota) {
        platform::files::QuotaGuard quota(source.drive, sourceQuota);
        quota.Charge(-static_cast<int64_t>(quota.Active() ? BytesIn(target.path, sourceStatus) : 0));
    }
    if (!error && (flags & MOVEFILE_WRITE_THROUGH)) {
        error = SyncFolder(target.path.parent_path());
        if (!error && source.path.parent_path() != target.path.parent_path())
            error = SyncFolder(source.path.parent_path());
    }
    return error;
}

DWORD Copy(LPCSTR existingFileName, LPCSTR newFileName, BOOL failIfExists)
{
    using platform::files::OpenFile;
    using platform::files::OpenHostFile;
    using platform::files::OpenRequest;
    if (!existingFileName || !newFileName) return ERROR_INVALID_PARAMETER;
    std::shared_ptr<OpenFile> source, target;
    bool existed = false;
    if (DWORD error = OpenHostFile(existingFileName, OpenRequest{GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING, 0},
                                   source, existed))
        return error;
    struct stat sourceStatus {};
    if (::fstat(source->Descriptor(), &sourceStatus) != 0) return ErrorFromErrno(errno, {});

    HostPath targetHost = platform::TranslatePath(newFileName);
    if (!targetHost) return targetHost.error;
    struct stat targetStatus {};
    uint64_t replaced = ::stat(targetHost.path.c_str(), &targetStatus) == 0 ? targetStatus.st_size : 0;
    platform::files::QuotaGuard quota(targetHost.drive);
    uint64_t size = static_cast<uint64_t>(sourceStatus.st_size);
    if (DWORD error = quota.Allow(size > replaced ? size - replaced : 0)) return error;

    DWORD disposition = failIfExists ? CREATE_NEW : CREATE_ALWAYS;
    if (DWORD error = OpenHostFile(newFileName, OpenRequest{GENERIC_WRITE, 0, disposition, 0}, target, existed))
        return error;
    quota.Charge(static_cast<int64_t>(size));  // before the bytes come, as a write does
    if (!CopyBytes(source->Descriptor(), target->Descriptor())) {
        DWORD error = ErrorFromErrno(errno, targetHost.path);
        target.reset();
        ::unlink(targetHost.path.c_str());
        quota.Charge(-static_cast<int64_t>(size + replaced));
        return error;
    }
    quota.Charge(-static_cast<int64_t>(replaced));
    // Windows copies the attributes and the time of the last write.
    struct timespec times[2] = {{0, UTIME_NOW}, sourceStatus.st_mtim};
    ::futimens(target->Descriptor(), times);
    if (platform::files::IsReadOnly(sourceStatus)) ::fchmod(target->Descriptor(), sourceStatus.st_mode & 07555);
    return ERROR_SUCCESS;
}

}  // namespace

DWORD GetFileAttributesA(LPCSTR fileName)
{
    HostPath host;
    struct stat status {};
    if (!Lookup(fileName, host, status)) return INVALID_FILE_ATTRIBUTES;
    // Links are followed, as Windows follows its own.
    if (S_ISLNK(status.st_mode) && ::stat(host.path.c_str(), &status) != 0) {
        SetLastError(ErrorFromErrno(errno, host.path));
        return INVALID_FILE_ATTRIBUTES;
    }
    return platform::files::AttributesFrom(status);
}

BOOL GetFileAttributesExA(LPCSTR fileName, GET_FILEEX_INFO_LEVELS infoLevel, LPVOID fileInformation)
{
    if (infoLevel != GetFileExInfoStandard || !fileInformation) return Fail(ERROR_INVALID_PARAMETER);
    HostPath host;
    struct stat status {};
    if (!Lookup(fileName, host, status)) return FALSE;
    if (S_ISLNK(status.st_mode) && ::stat(host.path.c_str(), &status) != 0)
        return Fail(ErrorFromErrno(errno, host.path));
    auto* data = static_cast<WIN32_FILE_ATTRIBUTE_DATA*>(fileInformation);
    data->dwFileAttributes = platform::files::AttributesFrom(status);
    data->ftCreationTime = platform::files::FileTimeFrom(status.st_mtim);
    data->ftLastAccessTime = platform::files::FileTimeFrom(status.st_atim);
    data->ftLastWriteTime = platform::files::FileTimeFrom(status.st_mtim);
    uint64_t size = S_ISDIR(status.st_mode) ? 0 : static_cast<uint64_t>(status.st_size);
    data->nFileSizeHigh = static_cast<DWORD>(size >> 32);
    data->nFileSizeLow = static_cast<DWORD>(size & 0xFFFFFFFF);
    return TRUE;
}

BOOL SetFileAttributesA(LPCSTR fileName, DWORD fileAttributes)
{
    HostPath host;
    struct stat status {};
    if (!Lookup(fileName, host, status)) return FALSE;
    if (::stat(host.path.c_str(), &status) != 0) return Fail(ErrorFromErrno(errno, host.path));
    mode_t mode = status.st_mode & 07777;
    mode = (fileAttributes & FILE_ATTRIBUTE_READONLY) ? (mode & ~mode_t{0222}) : (mode | S_IWUSR);
    if (::chmod(host.path.c_str(), mode) != 0) return Fail(ErrorFromErrno(errno, host.path));
    return TRUE;
}

BOOL CreateDirectoryA(LPCSTR pathName, LPSECURITY_ATTRIBUTES security)
{
    if (!pathName) return Fail(ERROR_INVALID_PARAMETER);
    HostPath host = platform::TranslatePath(pathName);
    if (!host) return Fail(host.error);
    if (::mkdir(host.path.c_str(), 0777) != 0) return Fail(ErrorFromErrno(errno, host.path));
    return TRUE;
}

BOOL RemoveDirectoryA(LPCSTR pathName)
{
    HostPath host;
    struct stat status {};
    if (!Lookup(pathName, host, status)) return FALSE;
    if (!S_ISDIR(status.st_mode)) return Fail(ERROR_DIRECTORY);
    if (IsDriveRoot(host) || platform::files::IsReadOnly(status)) return Fail(ERROR_ACCESS_DENIED);
    if (DWORD error = platform::files::CheckDeleteSharing(host.path)) return Fail(error);
    if (::rmdir(host.path.c_str()) != 0) return Fail(ErrorFromErrno(errno, host.path));
    return TRUE;
}

BOOL DeleteFileA(LPCSTR fileName)
{
    HostPath host;
    struct stat status {};
    if (!Lookup(fileName, host, status)) return FALSE;
    if (S_ISDIR(status.st_mode) || platform::files::IsReadOnly(status)) return Fail(ERROR_ACCESS_DENIED);
    if (DWORD error = platform::files::CheckDeleteSharing(host.path)) return Fail(error);
    platform::files::QuotaGuard quota(host.drive);
    if (::unlink(host.path.c_str()) != 0) return Fail(ErrorFromErrno(errno, host.path));
    if (S_ISREG(status.st_mode)) quota.Charge(-static_cast<int64_t>(status.st_size));
    return TRUE;
}

BOOL MoveFileA(LPCSTR existingFileName, LPCSTR newFileName)
{
    return MoveFileExA(existingFileName, newFileName, MOVEFILE_COPY_ALLOWED);
}

BOOL MoveFileExA(LPCSTR existingFileName, LPCSTR newFileName, DWORD flags)
{
    // Nothing here outlives a run of the machine, so there is no reboot to
    // wait for.
    if (flags & MOVEFILE_DELAY_UNTIL_REBOOT) return Fail(ERROR_NOT_SUPPORTED);
    DWORD error = Move(existingFileName, newFileName, flags);
    return error ? Fail(error) : TRUE;
}

BOOL CopyFileA(LPCSTR existingFileName, LPCSTR newFileName, BOOL failIfExists)
{
    DWORD error = Copy(existingFileName, newFileName, failIfExists);
    return error ? Fail(error) : TRUE;
}
