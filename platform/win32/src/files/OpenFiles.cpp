#include "OpenFiles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <map>
#include <mutex>

#include "HostIo.h"
#include "Quota.h"
#include "fileapi.h"
#include "platform/paths.h"
#include "winerror.h"

namespace fs = std::filesystem;

namespace platform::files {

namespace {

struct Access {
    bool read = false;
    bool write = false;
};

Access AccessFrom(DWORD desired)
{
    Access access;
    access.read = desired & (GENERIC_READ | GENERIC_ALL | FILE_READ_DATA);
    access.write = desired & (GENERIC_WRITE | GENERIC_ALL | FILE_WRITE_DATA | FILE_APPEND_DATA);
    return access;
}

// Who holds which file open in this process, for Windows' sharing rules.
struct ShareTable {
    struct Entry {
        dev_t device;
        ino_t inode;
        Access access;
        DWORD share;
    };
    std::mutex lock;  // also held across a check and the open it allows
    std::map<uint64_t, Entry> entries;
    uint64_t nextId = 1;
};

ShareTable& Shares()
{
    static ShareTable table;
    return table;
}

// Whether opening with `access` and `share` collides with a holder: either
// side wanting what the other does not share.
bool Collides(const ShareTable::Entry& held, Access access, DWORD share)
{
    return (access.read && !(held.share & FILE_SHARE_READ)) || (access.write && !(held.share & FILE_SHARE_WRITE)) ||
           (held.access.read && !(share & FILE_SHARE_READ)) || (held.access.write && !(share & FILE_SHARE_WRITE));
}

bool CollidesWithAny(const struct stat& status, Access access, DWORD share)
{
    for (const auto& [id, held] : Shares().entries) {
        if (held.device == status.st_dev && held.inode == status.st_ino && Collides(held, access, share)) return true;
    }
    return false;
}

}  // namespace

OpenFile::OpenFile(int fd, bool canRead, bool canWrite, bool append, char drive, uint64_t shareId)
    : m_fd(fd),
      m_canRead(canRead),
      m_canWrite(canWrite),
      m_append(append),
      m_drive(drive),
      m_quota(canWrite ? DriveQuota(drive) : std::nullopt),
      m_shareId(shareId)
{
}

OpenFile::~OpenFile()
{
    {
        ShareTable& table = Shares();
        std::lock_guard lock(table.lock);
        table.entries.erase(m_shareId);
    }
    ::close(m_fd);
}

DWORD OpenFile::Read(void* buffer, size_t size, std::optional<uint64_t> offset, size_t& done)
{
    done = 0;
    if (!m_canRead) return ERROR_ACCESS_DENIED;
    auto* bytes = static_cast<char*>(buffer);
    while (done < size) {
        ssize_t got = offset ? ::pread(m_fd, bytes + done, size - done, static_cast<off_t>(*offset + done))
                             : ::read(m_fd, bytes + done, size - done);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return ErrorFromErrno(errno, {});
        if (got == 0) break;
        done += static_cast<size_t>(got);
    }
    return ERROR_SUCCESS;
}

DWORD OpenFile::Write(const void* buffer, size_t size, std::optional<uint64_t> offset, size_t& done)
{
    done = 0;
    if (!m_canWrite) return ERROR_ACCESS_DENIED;
    QuotaGuard quota(m_drive, m_quota);
    uint64_t growth = 0;
    if (quota.Active()) {
        struct stat status {};
        if (::fstat(m_fd, &status) != 0) return ErrorFromErrno(errno, {});
        uint64_t end = static_cast<uint64_t>(status.st_size);
        uint64_t start = offset ? *offset : m_append ? end : static_cast<uint64_t>(::lseek(m_fd, 0, SEEK_CUR));
        growth = start + size > end ? start + size - end : 0;
        if (DWORD error = quota.Allow(growth)) return error;
        // Charged first: a process that dies mid-write leaves the ledger
        // high, which the next refusal corrects, never low.
        quota.Charge(static_cast<int64_t>(growth));
    }
    const auto* bytes = static_cast<const char*>(buffer);
    DWORD error = ERROR_SUCCESS;
    while (done < size) {
        ssize_t put = offset ? ::pwrite(m_fd, bytes + done, size - done, static_cast<off_t>(*offset + done))
                             : ::write(m_fd, bytes + done, size - done);
        if (put < 0 && errno == EINTR) continue;
        if (put < 0) {
            error = ErrorFromErrno(errno, {});
            break;
        }
        done += static_cast<size_t>(put);
    }
    quota.Charge(-static_cast<int64_t>(growth - std::min<uint64_t>(growth, done)));
    return error;
}

DWORD OpenFile::Resize(uint64_t size)
{
    if (!m_canWrite) return ERROR_ACCESS_DENIED;
    QuotaGuard quota(m_drive, m_quota);
    struct stat status {};
    if (::fstat(m_fd, &status) != 0) return ErrorFromErrno(errno, {});
    auto end = static_cast<uint64_t>(status.st_size);
    if (DWORD error = quota.Allow(size > end ? size - end : 0)) return error;
    int64_t change = static_cast<int64_t>(size) - static_cast<int64_t>(end);
    if (change > 0) quota.Charge(change);
    if (::ftruncate(m_fd, static_cast<off_t>(size)) != 0) {
        if (change > 0) quota.Charge(-change);
        return ErrorFromErrno(errno, {});
    }
    if (change < 0) quota.Charge(change);
    return ERROR_SUCCESS;
}

DWORD OpenHostFile(std::string_view windowsPath, const OpenRequest& request, std::shared_ptr<OpenFile>& file,
                   bool& existed)
{
    file.reset();
    existed = false;
    DWORD disposition = request.disposition;
    if (disposition < CREATE_NEW || disposition > TRUNCATE_EXISTING) return ERROR_INVALID_PARAMETER;
    Access access = AccessFrom(request.access);
    bool truncates = disposition == CREATE_ALWAYS || disposition == TRUNCATE_EXISTING;
    if (disposition == TRUNCATE_EXISTING && !access.write) return ERROR_INVALID_PARAMETER;

    HostPath host = TranslatePath(windowsPath);
    if (!host) return host.error;

    ShareTable& table = Shares();
    std::lock_guard lock(table.lock);
    struct stat status {};
    existed = ::stat(host.path.c_str(), &status) == 0;
    if (!existed && errno != ENOENT) return ErrorFromErrno(errno, host.path);

    int flags = O_CLOEXEC;
    if (existed) {
        if (S_ISDIR(status.st_mode)) {
            if (!(request.flagsAndAttributes & FILE_FLAG_BACKUP_SEMANTICS)) return ERROR_ACCESS_DENIED;
            if (access.write) return ERROR_ACCESS_DENIED;
            flags |= O_DIRECTORY;
            truncates = false;
        }
        if (disposition == CREATE_NEW) return ERROR_FILE_EXISTS;
        if ((access.write || truncates) && IsReadOnly(status)) return ERROR_ACCESS_DENIED;
        if (CollidesWithAny(status, access, request.share)) return ERROR_SHARING_VIOLATION;
        if (truncates) flags |= O_TRUNC;
    } else {
        if (disposition == OPEN_EXISTING || disposition == TRUNCATE_EXISTING) return MissingPathError(host.path);
        flags |= O_CREAT | O_EXCL;
    }
    flags |= access.write ? (access.read ? O_RDWR : O_WRONLY) : O_RDONLY;
    if (request.append) flags |= O_APPEND;
    mode_t mode = (request.flagsAndAttributes & FILE_ATTRIBUTE_READONLY) ? 0444 : 0666;

    int fd = ::open(host.path.c_str(), flags, mode);
    if (fd < 0) {
        // Another process may have made the file since the check above.
        return errno == EEXIST ? ERROR_FILE_EXISTS : ErrorFromErrno(errno, host.path);
    }
    if (::fstat(fd, &status) != 0) {
        DWORD error = ErrorFromErrno(errno, host.path);
        ::close(fd);
        return error;
    }
    uint64_t id = table.nextId++;
    table.entries[id] = ShareTable::Entry{status.st_dev, status.st_ino, access, request.share};
    file = std::make_shared<OpenFile>(fd, access.read, access.write, request.append, host.drive, id);
    return ERROR_SUCCESS;
}

DWORD CheckDeleteSharing(const fs::path& host)
{
    struct stat status {};
    if (::lstat(host.c_str(), &status) != 0) return ERROR_SUCCESS;  // the caller reports the missing file
    ShareTable& table = Shares();
    std::lock_guard lock(table.lock);
    for (const auto& [id, held] : table.entries) {
        if (held.device == status.st_dev && held.inode == status.st_ino && !(held.share & FILE_SHARE_DELETE))
            return ERROR_SHARING_VIOLATION;
    }
    return ERROR_SUCCESS;
}

}  // namespace platform::files
