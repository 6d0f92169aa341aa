// The C runtime's calls that take a path, under their Windows names, and its
// streams by path (through glibc's cookie streams, so text mode and the
// drive quota apply).
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "OpenFiles.h"
#include "direct.h"
#include "errhandlingapi.h"
#include "fileapi.h"
#include "io.h"
#include "platform/paths.h"
#include "processenv.h"
#include "share.h"
#include "winerror.h"

using platform::files::OpenFile;

namespace {

int ErrnoFrom(DWORD error)
{
    switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_BAD_PATHNAME: return ENOENT;
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS: return EEXIST;
    case ERROR_DIR_NOT_EMPTY:
    case ERROR_DIRECTORY: return ENOTEMPTY;
    case ERROR_DISK_FULL: return ENOSPC;
    case ERROR_TOO_MANY_OPEN_FILES: return EMFILE;
    case ERROR_INVALID_NAME:
    case ERROR_INVALID_PARAMETER: return EINVAL;
    case ERROR_NOT_ENOUGH_MEMORY: return ENOMEM;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION: return EACCES;
    default: return EIO;
    }
}

// 0, or -1 with errno from the last error of a Win32 call that failed.
int Result(BOOL succeeded)
{
    if (succeeded) return 0;
    errno = ErrnoFrom(GetLastError());
    return -1;
}

// One stream's state behind glibc's FILE. The stream is unbuffered on
// glibc's side, so every position the stream reports is this cookie's; raw
// bytes are read ahead here, and the read position is where the caller's
// next raw byte lies.
class StreamCookie {
public:
    StreamCookie(std::shared_ptr<OpenFile> file, bool text) : m_file(std::move(file)), m_text(text) {}

    ssize_t Read(char* out, size_t size)
    {
        size_t done = 0;
        while (done < size) {
            if (Pending() == 0 && !Refill()) break;
            char c = m_ahead[m_next];
            if (m_text && c == '\r') {
                // CR LF is one LF: the byte after a CR decides.
                if (Pending() < 2) Refill();
                if (Pending() >= 2 && m_ahead[m_next + 1] == '\n') {
                    c = '\n';
                    ++m_next;
                }
            }
            out[done++] = c;
            ++m_next;
        }
        return m_failed && done == 0 ? -1 : static_cast<ssize_t>(done);
    }

    ssize_t Write(const char* data, size_t size)
    {
        if (!DropReadAhead()) return 0;
        std::string translated;
        std::string_view bytes(data, size);
        if (m_text) {
            translated.reserve(size + size / 16);
            for (char c : bytes) {
                if (c == '\n') translated += '\r';
                translated += c;
            }
            bytes = translated;
        }
        size_t done = 0;
        if (DWORD error = m_file->Write(bytes.data(), bytes.size(), std::nullopt, done)) {
            SetLastError(error);
            errno = ErrnoFrom(error);
            return 0;  // glibc marks the stream failed
        }
        return static_cast<ssize_t>(size);
    }

    int Seek(off64_t* offset, int whence)
    {
        int fd = m_file->Descriptor();
        off64_t base;
        switch (whence) {
        case SEEK_SET: base = 0; break;
        case SEEK_CUR: base = ::lseek64(fd, 0, SEEK_CUR) - static_cast<off64_t>(Pending()); break;
        case SEEK_END: base = ::lseek64(fd, 0, SEEK_END); break;
        default: errno = EINVAL; return -1;
        }
        off64_t target = base + *offset;
        if (base < 0 || target < 0 || ::lseek64(fd, target, SEEK_SET) < 0) {
            if (errno == 0) errno = EINVAL;
            return -1;
        }
        m_ahead.clear();
        m_next = 0;
        *offset = target;
        return 0;
    }

private:
    size_t Pending() const { return m_ahead.size() - m_next; }

    // Keeps the unread bytes and reads more after them; false at the end or
    // on an error.
    bool Refill()
    {
        constexpr size_t kChunk = 16384;
        m_ahead.erase(m_ahead.begin(), m_ahead.begin() + static_cast<std::ptrdiff_t>(m_next));
        m_next = 0;
        size_t kept = m_ahead.size();
        m_ahead.resize(kept + kChunk);
        size_t got = 0;
        DWORD error = m_file->Read(m_ahead.data() + kept, kChunk, std::nullopt, got);
        m_ahead.resize(kept + got);
        if (error) {
            SetLastError(error);
            errno = ErrnoFrom(error);
            m_failed = true;
        }
        return got > 0;
    }

    // Before a write the file position goes back to where the caller's
    // reading stopped.
    bool DropReadAhead()
    {
        if (Pending() && ::lseek64(m_file->Descriptor(), -static_cast<off64_t>(Pending()), SEEK_CUR) < 0) return false;
        m_ahead.clear();
        m_next = 0;
        return true;
    }

    std::shared_ptr<OpenFile> m_file;
    bool m_text;
    std::vector<char> m_ahead;
    size_t m_next = 0;
    bool m_failed = false;
};

DWORD ShareModeOf(int shareFlag)
{
    switch (shareFlag) {
    case _SH_DENYRW: return 0;
    case _SH_DENYWR: return FILE_SHARE_READ;
    case _SH_DENYRD: return FILE_SHARE_WRITE;
    default: return FILE_SHARE_READ | FILE_SHARE_WRITE;
    }
}

}  // namespace

FILE* _fsopen(const char* fileName, const char* mode, int shareFlag)
{
    if (!fileName || !mode || mode[0] == '\0' || !std::strchr("rwa", mode[0])) {
        errno = EINVAL;
        return nullptr;
    }
    bool update = std::strchr(mode, '+') != nullptr;
    bool binary = std::strchr(mode, 'b') != nullptr;
    platform::files::OpenRequest request;
    request.share = ShareModeOf(shareFlag);
    switch (mode[0]) {
    case 'r':
        request.access = GENERIC_READ | (update ? GENERIC_WRITE : 0);
        request.disposition = OPEN_EXISTING;
        break;
    case 'w':
        request.access = GENERIC_WRITE | (update ? GENERIC_READ : 0);
        request.disposition = CREATE_ALWAYS;
        break;
    default:
        request.access = GENERIC_WRITE | (update ? GENERIC_READ : 0);
        request.disposition = OPEN_ALWAYS;
        request.append = true;
        break;
    }
    std::shared_ptr<OpenFile> file;
    bool existed = false;
    if (DWORD error = platform::files::OpenHostFile(fileName, request, file, existed)) {
        SetLastError(error);
        errno = ErrnoFrom(error);
        return nullptr;
    }

    cookie_io_functions_t functions{};
    functions.read = [](void* cookie, char* buffer, size_t size) {
        return static_cast<StreamCookie*>(cookie)->Read(buffer, size);
    };
    functions.write = [](void* cookie, const char* buffer, size_t size) {
        return static_cast<StreamCookie*>(cookie)->Write(buffer, size);
    };
    functions.seek = [](void* cookie, off64_t* offset, int whence) {
        return static_cast<StreamCookie*>(cookie)->Seek(offset, whence);
    };
    functions.close = [](void* cookie) {
        delete static_cast<StreamCookie*>(cookie);
        return 0;
    };
    bool readable = request.access & GENERIC_READ, writable = request.access & GENERIC_WRITE;
    const char* streamMode = readable && writable ? "r+" : writable ? "w" : "r";
    auto* cookie = new StreamCookie(std::move(file), !binary);
    FILE* stream = ::fopencookie(cookie, streamMode, functions);
    if (!stream) {
        delete cookie;
        return nullptr;
    }
    std::setvbuf(stream, nullptr, _IONBF, 0);
    return stream;
}

int _access(const char* path, int mode)
{
    if (!path || (mode & ~6) != 0) {
        errno = EINVAL;
        return -1;
    }
    DWORD attributes = GetFileAttributesA(path);
    if (attributes == INVALID_FILE_ATTRIBUTES) return Result(FALSE);
    bool folder = attributes & FILE_ATTRIBUTE_DIRECTORY;
    if ((mode & 2) && !folder && (attributes & FILE_ATTRIBUTE_READONLY)) {
        errno = EACCES;
        return -1;
    }
    return 0;
}

int _mkdir(const char* path) { return Result(CreateDirectoryA(path, nullptr)); }

int _rmdir(const char* path) { return Result(RemoveDirectoryA(path)); }

int _chdir(const char* path) { return Result(SetCurrentDirectoryA(path)); }

char* _getcwd(char* buffer, int maxLength)
{
    std::string folder = platform::CurrentDirectory();
    if (!buffer) {
        size_t size = std::max<size_t>(folder.size() + 1, maxLength > 0 ? static_cast<size_t>(maxLength) : 0);
        buffer = static_cast<char*>(std::malloc(size));
        if (!buffer) {
            errno = ENOMEM;
            return nullptr;
        }
    } else if (maxLength <= 0 || folder.size() + 1 > static_cast<size_t>(maxLength)) {
        errno = ERANGE;
        return nullptr;
    }
    std::memcpy(buffer, folder.c_str(), folder.size() + 1);
    return buffer;
}
