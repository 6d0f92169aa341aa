#include "MachineMutexFile.h"

#include <fcntl.h>
#include <linux/futex.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <string>
#include <system_error>

#include "platform/machine.h"
#include "winerror.h"

namespace platform::kernel {

namespace {

constexpr off_t kOwnerByte = 0;
constexpr off_t kPresenceByte = 1;
constexpr off_t kWakeUpWord = 4;
constexpr off_t kFileSize = 8;
constexpr size_t kLongestFileName = 255;

// Open-file-description locks belong to the descriptor, not the process, so
// they also exclude each other between descriptors of one process.
bool LockByte(int fd, off_t byte, short type, bool wait)
{
    struct flock request {};
    request.l_type = type;
    request.l_whence = SEEK_SET;
    request.l_start = byte;
    request.l_len = 1;
    for (;;) {
        if (fcntl(fd, wait ? F_OFD_SETLKW : F_OFD_SETLK, &request) == 0) return true;
        if (errno != EINTR) return false;
    }
}

long Futex(uint32_t* word, int operation, uint32_t value, const timespec* timeout)
{
    return syscall(SYS_futex, word, operation, value, timeout, nullptr, 0);
}

}  // namespace

std::filesystem::path MachineMutexPath(const char* name)
{
    // Names may hold any character; keep the plain ones readable and escape
    // the rest (and a leading dot) so every name is one safe file name.
    std::string file;
    for (size_t i = 0; name[i]; ++i) {
        unsigned char c = static_cast<unsigned char>(name[i]);
        bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
                     c == '-' || (c == '.' && i > 0);
        if (plain) {
            file += static_cast<char>(c);
        } else {
            char escaped[4];
            std::snprintf(escaped, sizeof escaped, "%%%02X", c);
            file += escaped;
        }
    }
    if (file.size() > kLongestFileName) return {};
    return RunFolder() / "mutexes" / file;
}

std::unique_ptr<MachineMutexFile> MachineMutexFile::Open(const std::filesystem::path& path, Opening opening,
                                                         bool& existed, DWORD& error)
{
    std::error_code ignored;
    std::filesystem::create_directories(path.parent_path(), ignored);
    int flags = O_RDWR | O_CLOEXEC | (opening == Opening::CreateOrOpen ? O_CREAT : 0);
    int fd = open(path.c_str(), flags, 0666);
    if (fd < 0) {
        error = errno == ENOENT ? ERROR_FILE_NOT_FOUND : ERROR_ACCESS_DENIED;
        return nullptr;
    }
    auto wakeUps = MutexWakeUps::Map(path);
    if (!wakeUps) {
        close(fd);
        error = ERROR_ACCESS_DENIED;
        return nullptr;
    }
    std::unique_ptr<MachineMutexFile> file(new MachineMutexFile(fd, std::move(wakeUps)));
    existed = !LockByte(fd, kPresenceByte, F_WRLCK, false);
    if (!existed) {
        if (opening == Opening::OpenExisting) {
            error = ERROR_FILE_NOT_FOUND;
            return nullptr;
        }
        // Nobody has it open, so nobody owns it: whatever a dead owner left
        // belongs to a mutex that no longer exists.
        file->MarkHeld(false);
    }
    // Turns the exclusive claim into a shared one, or waits out a creator that
    // is between the two.
    if (!LockByte(fd, kPresenceByte, F_RDLCK, true)) {
        error = ERROR_ACCESS_DENIED;
        return nullptr;
    }
    return file;
}

MachineMutexFile::~MachineMutexFile() { close(m_fd); }

bool MachineMutexFile::TryTakeOwnership() { return LockByte(m_fd, kOwnerByte, F_WRLCK, false); }

void MachineMutexFile::DropOwnership()
{
    LockByte(m_fd, kOwnerByte, F_UNLCK, false);
    m_wakeUps->WakeAll();
}

std::shared_ptr<MutexWakeUps> MutexWakeUps::Map(const std::filesystem::path& file)
{
    int fd = open(file.c_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0) return nullptr;
    struct stat status {};
    // Growing only: a file another process already grew keeps its bytes.
    bool sized = fstat(fd, &status) == 0 && (status.st_size >= kFileSize || ftruncate(fd, kFileSize) == 0);
    void* page = sized ? mmap(nullptr, kFileSize, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0) : MAP_FAILED;
    close(fd);
    if (page == MAP_FAILED) return nullptr;
    return std::shared_ptr<MutexWakeUps>(
        new MutexWakeUps(reinterpret_cast<uint32_t*>(static_cast<char*>(page) + kWakeUpWord)));
}

MutexWakeUps::~MutexWakeUps() { munmap(reinterpret_cast<char*>(m_word) - kWakeUpWord, kFileSize); }

uint32_t MutexWakeUps::Count() const { return std::atomic_ref(*m_word).load(); }

bool MutexWakeUps::Await(uint32_t seen, std::chrono::milliseconds limit) const
{
    timespec timeout{static_cast<time_t>(limit.count() / 1000), static_cast<long>(limit.count() % 1000) * 1'000'000};
    // Returns at once when the count has already moved on.
    return Futex(m_word, FUTEX_WAIT, seen, &timeout) == 0 || errno != ETIMEDOUT;
}

void MutexWakeUps::WakeAll()
{
    std::atomic_ref(*m_word).fetch_add(1);
    Futex(m_word, FUTEX_WAKE, INT_MAX, nullptr);
}

bool MachineMutexFile::OwnerDiedHoldingIt() const
{
    char marker = 0;
    return pread(m_fd, &marker, 1, 0) == 1 && marker == 1;
}

void MachineMutexFile::MarkHeld(bool held)
{
    const char marker = held ? 1 : 0;
    // A lost marker only hides a later abandonment; the mutex itself works.
    [[maybe_unused]] ssize_t written = pwrite(m_fd, &marker, 1, 0);
}

}  // namespace platform::kernel
