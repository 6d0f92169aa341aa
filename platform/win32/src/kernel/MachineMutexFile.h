// The machine-wide half of a named mutex: one file per name under the
// machine's run folder, shared by every process that has the mutex open.
// Open-file-description locks on two bytes carry the state, so the host
// kernel drops them when a process dies:
//   byte 0  held (exclusively) by the process whose thread owns the mutex;
//   byte 1  held (shared) by every process with the mutex open, so that a
//           process finding it free knows the mutex does not exist.
// The file's first byte is a marker, 1 while an owner holds the mutex; the
// next owner finding it still 1 knows its predecessor died holding it.
// Bytes 4-7, mapped into every process that has the file open, count the
// wake-ups (every release is one): a waiter in another process blocks on that
// word (a futex shared through the file) and is woken by the release itself.
// The word is mapped through an open file of its own, which holds no lock, so
// a thread still watching it never keeps the mutex in existence.
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>

#include "windef.h"

namespace platform::kernel {

class MutexWakeUps {
public:
    // Grows the file to hold the word if it is shorter. Null on failure.
    static std::shared_ptr<MutexWakeUps> Map(const std::filesystem::path& file);
    ~MutexWakeUps();
    MutexWakeUps(const MutexWakeUps&) = delete;
    MutexWakeUps& operator=(const MutexWakeUps&) = delete;

    uint32_t Count() const;
    // Blocks until a wake-up moves the count on from `seen` (true), or
    // `limit` passes (false).
    bool Await(uint32_t seen, std::chrono::milliseconds limit) const;
    void WakeAll();

private:
    explicit MutexWakeUps(uint32_t* word) : m_word(word) {}

    uint32_t* m_word;
};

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
    // Lets the next process take it and wakes the processes waiting for it;
    // the marker says how this owner left.
    void DropOwnership();
    bool OwnerDiedHoldingIt() const;
    void MarkHeld(bool held);

    // Moved on by every release. A holder that dies releases without a
    // wake-up: waiters find that by trying the lock again now and then.
    const std::shared_ptr<MutexWakeUps>& WakeUps() const { return m_wakeUps; }

private:
    MachineMutexFile(int fd, std::shared_ptr<MutexWakeUps> wakeUps) : m_fd(fd), m_wakeUps(std::move(wakeUps)) {}

    int m_fd;
    std::shared_ptr<MutexWakeUps> m_wakeUps;
};

// The lock file of a mutex name on the current machine; empty when the name
// cannot be a file name.
std::filesystem::path MachineMutexPath(const char* name);

}  // namespace platform::kernel
