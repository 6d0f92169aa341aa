// The open files of this process: one host descriptor each, with the access
// and sharing Windows opened it with. File handles and C streams share them,
// so sharing is checked between both.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string_view>

#include "platform/handles.h"
#include "windef.h"

namespace platform::files {

struct OpenRequest {
    DWORD access = 0;       // GENERIC_* / FILE_*_DATA
    DWORD share = 0;        // FILE_SHARE_*
    DWORD disposition = 0;  // CREATE_NEW ... TRUNCATE_EXISTING
    DWORD flagsAndAttributes = 0;
    bool append = false;  // every write goes to the end (C streams opened with "a")
};

class OpenFile : public KernelObject {
public:
    OpenFile(int fd, bool canRead, bool canWrite, bool append, char drive, uint64_t shareId);
    ~OpenFile() override;
    OpenFile(const OpenFile&) = delete;
    OpenFile& operator=(const OpenFile&) = delete;

    int Descriptor() const { return m_fd; }
    bool CanRead() const { return m_canRead; }
    bool CanWrite() const { return m_canWrite; }

    // Without `offset` the transfer uses and moves the file position. Both
    // return a Win32 error.
    DWORD Read(void* buffer, size_t size, std::optional<uint64_t> offset, size_t& done);
    // All of `size` bytes or, when the drive's quota would be passed
    // (ERROR_DISK_FULL), none. The quota is the one the drive had when the
    // file was opened.
    DWORD Write(const void* buffer, size_t size, std::optional<uint64_t> offset, size_t& done);
    // The file's new end; growth is charged to the quota.
    DWORD Resize(uint64_t size);

private:
    int m_fd;
    bool m_canRead;
    bool m_canWrite;
    bool m_append;
    char m_drive;
    std::optional<uint64_t> m_quota;  // looked up once, when the file was opened
    uint64_t m_shareId;
};

// Opens (and creates) a file as CreateFile does. On failure returns the Win32
// error and leaves `file` empty; `existed` tells whether the file was there.
DWORD OpenHostFile(std::string_view windowsPath, const OpenRequest& request, std::shared_ptr<OpenFile>& file,
                   bool& existed);

// ERROR_SHARING_VIOLATION when a handle or stream of this process holds the
// file without FILE_SHARE_DELETE (deleting, moving or replacing it).
DWORD CheckDeleteSharing(const std::filesystem::path& host);

}  // namespace platform::files
