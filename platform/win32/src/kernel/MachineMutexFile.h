// The machine-wide half of a named mutex: one file per name under the
// machine's run folder, shared by every process that has the mutex open.
// Open-file-description locks on two bytes carry the state, so the host
// kernel drops them when a process dies:
//   byte 0  held (exclusively) by the process whose thread owns the mutex;
//   byte 1  held (shared) by every process with the mutex open, so that a
//           process finding it free knows the mutex does not exist.
// The file's first byte is a marker, 1 while an owner holds the mutex; the
// next owner finding it still 1 knows its predecessor died holding it.
#pragma once

#include <filesystem>
#include <memory>

#include "windef.h"

namespace platform::kernel {

class MachineMutexFile {
public:
    enum class Opening { CreateOrOpen, OpenExisting };

    // Null on failure, with the Win32 error in `error` (ERROR_FILE_NOT_FOUND
    // when opening a mutex that no process has open). `existed` says whether
    // another process had it open.
    static std::unique_ptr<MachineMutexFile> Open(const std::filesystem::path& file, Opening opening, bool& existed,
                                                  DWORD& error);
    ~MachineMutexFile();
    MachineMutexFile(const MachineMutexFile&) = delete;
    MachineMutexFile& operator=(const MachineMutexFile&) = delete;

    bool TryTakeOwnership();
    // Lets the next process take it; the marker says how this owner left.
    void DropOwnership();
    bool OwnerDiedHoldingIt() const;
    void MarkHeld(bool held);

private:
    explicit MachineMutexFile(int fd) : m_fd(fd) {}

    int m_fd;
};

// The lock file of a mutex name on the current machine; empty when the name
// cannot be a file name.
std::filesystem::path MachineMutexPath(const char* name);

}  // namespace platform::kernel
