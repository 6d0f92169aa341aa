#include "HostIo.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "fileapi.h"
#include "winerror.h"

namespace fs = std::filesystem;

namespace platform::files {

DWORD MissingPathError(const fs::path& host)
{
    fs::path parent = host.parent_path();
    // A trailing separator leaves an empty last component; its folder is the
    // one above.
    if (!host.has_filename()) parent = parent.parent_path();
    struct stat status {};
    bool folderExists = ::stat(parent.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
    return folderExists ? ERROR_FILE_NOT_FOUND : ERROR_PATH_NOT_FOUND;
}

DWORD ErrorFromErrno(int error, const fs::path& host)
{
    switch (error) {
    case 0: return ERROR_SUCCESS;
    case ENOENT: return MissingPathError(host);
    case ENOTDIR: return ERROR_PATH_NOT_FOUND;
    case EEXIST: return ERROR_ALREADY_EXISTS;
    case ENOTEMPTY: return ERROR_DIR_NOT_EMPTY;
    case ENOSPC:
    case EDQUOT:
    case EFBIG: return ERROR_DISK_FULL;
    case EMFILE:
    case ENFILE: return ERROR_TOO_MANY_OPEN_FILES;
    case ENAMETOOLONG: return ERROR_FILENAME_EXCED_RANGE;
    case ENOMEM: return ERROR_NOT_ENOUGH_MEMORY;
    case EINVAL: return ERROR_INVALID_PARAMETER;
    case EBADF: return ERROR_INVALID_HANDLE;
    case EBUSY: return ERROR_SHARING_VIOLATION;
    case EIO: return ERROR_WRITE_FAULT;
    default: return ERROR_ACCESS_DENIED;  // EACCES, EPERM, EISDIR, EROFS ...
    }
}

FILETIME FileTimeFrom(const struct timespec& time)
{
    constexpr int64_t kSecondsFrom1601To1970 = 11644473600LL;
    int64_t ticks = (static_cast<int64_t>(time.tv_sec) + kSecondsFrom1601To1970) * 10000000LL + time.tv_nsec / 100;
    if (ticks < 0) ticks = 0;
    return FILETIME{static_cast<DWORD>(ticks & 0xFFFFFFFF), static_cast<DWORD>(static_cast<uint64_t>(ticks) >> 32)};
}

bool IsReadOnly(const struct stat& status) { return (status.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0; }

DWORD AttributesFrom(const struct stat& status)
{
    DWORD attributes = 0;
    if (S_ISDIR(status.st_mode)) attributes |= FILE_ATTRIBUTE_DIRECTORY;
    if (IsReadOnly(status)) attributes |= FILE_ATTRIBUTE_READONLY;
    return attributes ? attributes : FILE_ATTRIBUTE_NORMAL;
}

DWORD CopyOutPath(const std::string& text, char* buffer, DWORD size)
{
    if (!buffer || text.size() + 1 > size) return static_cast<DWORD>(text.size() + 1);
    std::memcpy(buffer, text.c_str(), text.size() + 1);
    return static_cast<DWORD>(text.size());
}

namespace {

bool WriteAll(int fd, std::string_view bytes)
{
    while (!bytes.empty()) {
        ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        bytes.remove_prefix(static_cast<size_t>(written));
    }
    return true;
}

}  // namespace

int ReplaceFile(const fs::path& file, std::string_view contents)
{
    // Callers hold the file's machine lock, so one name for the new file is enough.
    fs::path fresh = file;
    fresh += ".new";
    int fd = ::open(fresh.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) return -1;
    if (!WriteAll(fd, contents) || ::fdatasync(fd) != 0 || ::rename(fresh.c_str(), file.c_str()) != 0) {
        int error = errno;
        ::close(fd);
        ::unlink(fresh.c_str());
        errno = error;
        return -1;
    }
    return fd;
}

int ReadWholeFile(const fs::path& file, std::string& contents)
{
    contents.clear();
    int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return -1;
    char chunk[16384];
    for (;;) {
        ssize_t got = ::read(fd, chunk, sizeof chunk);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            int error = errno;
            ::close(fd);
            errno = error;
            return -1;
        }
        if (got == 0) break;
        contents.append(chunk, static_cast<size_t>(got));
    }
    return fd;
}

MachineLock::MachineLock(const fs::path& lockFile) : m_fd(::open(lockFile.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666))
{
    // Without the lock file (a read-only machine) the change below is made
    // unlocked; its write then fails on its own.
    while (m_fd >= 0 && ::flock(m_fd, LOCK_EX) != 0 && errno == EINTR) {
    }
}

MachineLock::~MachineLock()
{
    if (m_fd >= 0) ::close(m_fd);  // closing releases the lock
}

FileVersion::~FileVersion()
{
    if (m_fd >= 0) ::close(m_fd);
}

bool FileVersion::IsCurrent(const fs::path& file) const
{
    struct stat now {};
    bool present = ::stat(file.c_str(), &now) == 0;
    if (m_state == State::Unknown) return false;
    if (m_state == State::Missing) return !present;
    return present && now.st_dev == m_status.st_dev && now.st_ino == m_status.st_ino &&
           now.st_size == m_status.st_size && now.st_mtim.tv_sec == m_status.st_mtim.tv_sec &&
           now.st_mtim.tv_nsec == m_status.st_mtim.tv_nsec;
}

void FileVersion::Remember(int fd)
{
    Forget();
    if (fd < 0) {
        m_state = State::Missing;
        return;
    }
    m_fd = fd;
    m_state = ::fstat(fd, &m_status) == 0 ? State::Present : State::Unknown;
}

void FileVersion::Forget()
{
    if (m_fd >= 0) ::close(m_fd);
    m_fd = -1;
    m_state = State::Unknown;
}

std::string EscapeText(std::string_view bytes, std::string_view alsoEscape)
{
    static const char kHex[] = "0123456789ABCDEF";
    std::string text;
    text.reserve(bytes.size());
    for (char c : bytes) {
        auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F || c == '%' || c == '"' || alsoEscape.find(c) != std::string_view::npos) {
            text += '%';
            text += kHex[byte >> 4];
            text += kHex[byte & 0x0F];
        } else {
            text += c;
        }
    }
    return text;
}

std::optional<std::string> UnescapeText(std::string_view text)
{
    auto hexValue = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        return -1;
    };
    std::string bytes;
    bytes.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            bytes += text[i];
            continue;
        }
        if (i + 2 >= text.size()) return std::nullopt;
        int high = hexValue(text[i + 1]), low = hexValue(text[i + 2]);
        if (high < 0 || low < 0) return std::nullopt;
        bytes += static_cast<char>(high << 4 | low);
        i += 2;
    }
    return bytes;
}

std::string FoldName(std::string_view name)
{
    std::string folded(name);
    for (char& c : folded)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return folded;
}

bool NamesEqual(std::string_view a, std::string_view b)
{
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'a' && x <= 'z') x = static_cast<char>(x - 'a' + 'A');
        if (y >= 'a' && y <= 'z') y = static_cast<char>(y - 'a' + 'A');
        if (x != y) return false;
    }
    return true;
}

}  // namespace platform::files
