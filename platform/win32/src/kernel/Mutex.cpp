// Mutexes: an owner thread and a recursion count in this process, plus, for a
// named mutex, the machine-wide lock file that excludes the other processes.
// One object per name per process, shared by all its handles.
#include "Mutex.h"

#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "MachineMutexFile.h"
#include "Waitable.h"
#include "errhandlingapi.h"
#include "processthreadsapi.h"
#include "synchapi.h"

namespace platform::kernel {

namespace {

class Mutex;

// While threads of this process wait for a named mutex, one thread watches its
// wake-up count: each release by any process wakes them, as a release inside
// the process does. The watch may outlive the mutex until a quiet spell and
// never touches it.
struct ReleaseWatch {
    static constexpr std::chrono::milliseconds kIdle{100};

    explicit ReleaseWatch(std::shared_ptr<MutexWakeUps> counter) : wakeUps(std::move(counter)) {}

    // The count is read before the waiters are woken, so a release between
    // the two is never missed. The thread ends once nobody has waited for a
    // whole kIdle, not between two waits that follow each other closely.
    static void Run(const std::shared_ptr<ReleaseWatch>& watch)
    {
        bool idle = false;
        for (;;) {
            uint32_t seen = watch->wakeUps->Count();
            {
                std::lock_guard lock(Kernel().lock);
                if (watch->watchers == 0 && idle) {
                    watch->running = false;
                    return;
                }
                if (watch->watchers > 0) AnnounceChange();
            }
            idle = !watch->wakeUps->Await(seen, kIdle);
        }
    }

    const std::shared_ptr<MutexWakeUps> wakeUps;
    // Guarded by Kernel().lock.
    int watchers = 0;
    bool running = false;
};

// The mutexes a thread owns, given up as abandoned when the thread ends
// (including threads this kernel did not start).
struct OwnedMutexes {
    std::vector<std::shared_ptr<Mutex>> mutexes;
    ~OwnedMutexes();
};

thread_local OwnedMutexes t_owned;

class Mutex final : public Waitable, public std::enable_shared_from_this<Mutex> {
public:
    explicit Mutex(std::unique_ptr<MachineMutexFile> machine = nullptr) : m_machine(std::move(machine)) {}

    bool Claim(const Ticket&) override
    {
        DWORD self = GetCurrentThreadId();
        if (m_owner == self) return true;
        if (m_owner != 0) return false;
        if (m_machine && !m_machineHeld) m_machineHeld = m_machine->TryTakeOwnership();
        return !m_machine || m_machineHeld;
    }

    void CancelClaim() override
    {
        if (m_owner != 0 || !m_machineHeld) return;
        m_machine->DropOwnership();
        m_machineHeld = false;
    }

    bool Acquire(const Ticket&) override
    {
        DWORD self = GetCurrentThreadId();
        if (m_owner == self) {
            ++m_recursion;
            return false;
        }
        m_owner = self;
        m_recursion = 1;
        bool abandoned = m_abandoned;
        m_abandoned = false;
        if (m_machine) {
            abandoned = m_machine->OwnerDiedHoldingIt();
            m_machine->MarkHeld(true);
        }
        t_owned.mutexes.push_back(shared_from_this());
        return abandoned;
    }

    bool ChangesOutsideProcess() const override { return m_machine != nullptr; }

    void WatchOutside() override
    {
        if (!m_machine) return;
        if (!m_watch) m_watch = std::make_shared<ReleaseWatch>(m_machine->WakeUps());
        if (m_watch->watchers++ > 0 || m_watch->running) return;
        try {
            std::thread(&ReleaseWatch::Run, m_watch).detach();
            m_watch->running = true;
        } catch (const std::system_error&) {
            // The waits still look again now and then.
        }
    }

    void UnwatchOutside() override
    {
        if (m_watch) --m_watch->watchers;
    }

    // With Kernel().lock held. False when the calling thread is not the owner.
    bool Release()
    {
        if (m_owner != GetCurrentThreadId()) return false;
        if (--m_recursion > 0) return true;
        if (m_machine) m_machine->MarkHeld(false);
        GiveUp();
        return true;
    }

    // With Kernel().lock held, on the owner thread as it ends.
    void Abandon()
    {
        m_abandoned = true;
        GiveUp();
    }

    // Initial ownership of a mutex nobody else can see yet.
    void TakeInitially()
    {
        std::lock_guard lock(Kernel().lock);
        Ticket ticket;
        if (Claim(ticket)) Acquire(ticket);
    }

private:
    void GiveUp()
    {
        m_owner = 0;
        m_recursion = 0;
        if (m_machineHeld) m_machine->DropOwnership();
        m_machineHeld = false;
        auto& owned = t_owned.mutexes;
        auto self = std::find_if(owned.begin(), owned.end(), [this](const auto& m) { return m.get() == this; });
        if (self != owned.end()) owned.erase(self);
        AnnounceChange();
    }

    std::unique_ptr<MachineMutexFile> m_machine;
    // This process holds the machine-wide lock (as owner, or claiming it).
    bool m_machineHeld = false;
    DWORD m_owner = 0;
    LONG m_recursion = 0;
    // In-process record of an owner that ended holding it; a named mutex
    // keeps this in its marker, visible to every process.
    bool m_abandoned = false;
    std::shared_ptr<ReleaseWatch> m_watch;  // made with the first wait
};

OwnedMutexes::~OwnedMutexes() { AbandonOwnedMutexes(); }

struct MutexNames {
    std::mutex lock;
    std::map<std::string, std::weak_ptr<Mutex>> mutexes;  // by lock file
    // A forked child inherits the table and the parent's descriptors, whose
    // locks it would share: it starts a table of its own instead.
    pid_t process = 0;
};

MutexNames& Names()
{
    static MutexNames* names = new MutexNames;
    return *names;
}

HANDLE Failure(DWORD error)
{
    SetLastError(error);
    return nullptr;
}

// Opens or creates the named mutex; null with the last error set on failure.
HANDLE OpenNamed(const char* name, MachineMutexFile::Opening opening, bool initialOwner)
{
    if (std::strlen(name) > MAX_PATH) return Failure(ERROR_FILENAME_EXCED_RANGE);
    std::filesystem::path file = MachineMutexPath(name);
    if (file.empty()) return Failure(ERROR_FILENAME_EXCED_RANGE);

    MutexNames& names = Names();
    std::lock_guard lock(names.lock);
    if (names.process != getpid()) {
        names.mutexes.clear();
        names.process = getpid();
    }
    std::weak_ptr<Mutex>& entry = names.mutexes[file.string()];
    if (auto existing = entry.lock()) {
        SetLastError(ERROR_ALREADY_EXISTS);
        return AddHandle(std::move(existing));
    }
    bool existed = false;
    DWORD error = ERROR_SUCCESS;
    auto machine = MachineMutexFile::Open(file, opening, existed, error);
    if (!machine) {
        names.mutexes.erase(file.string());
        return Failure(error);
    }
    auto mutex = std::make_shared<Mutex>(std::move(machine));
    entry = mutex;
    if (initialOwner && !existed) mutex->TakeInitially();
    SetLastError(existed ? ERROR_ALREADY_EXISTS : ERROR_SUCCESS);
    return AddHandle(std::move(mutex));
}

}  // namespace

void AbandonOwnedMutexes()
{
    std::lock_guard lock(Kernel().lock);
    // Abandon() removes each mutex from the list.
    while (!t_owned.mutexes.empty()) {
        std::shared_ptr<Mutex> mutex = t_owned.mutexes.back();
        mutex->Abandon();
    }
}

}  // namespace platform::kernel

HANDLE CreateMutexA(LPSECURITY_ATTRIBUTES attributes, BOOL initialOwner, LPCSTR name)
{
    using namespace platform::kernel;
    if (name && *name) return OpenNamed(name, MachineMutexFile::Opening::CreateOrOpen, initialOwner != FALSE);
    auto mutex = std::make_shared<Mutex>();
    if (initialOwner) mutex->TakeInitially();
    SetLastError(ERROR_SUCCESS);
    return platform::AddHandle(std::move(mutex));
}

HANDLE OpenMutexA(DWORD desiredAccess, BOOL inheritHandle, LPCSTR name)
{
    using namespace platform::kernel;
    if (!name || !*name) return Failure(ERROR_INVALID_PARAMETER);
    HANDLE handle = OpenNamed(name, MachineMutexFile::Opening::OpenExisting, false);
    if (handle) SetLastError(ERROR_SUCCESS);
    return handle;
}

BOOL ReleaseMutex(HANDLE handle)
{
    using namespace platform::kernel;
    auto mutex = platform::FindHandleAs<Mutex>(handle);
    if (!mutex) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    std::lock_guard lock(Kernel().lock);
    if (!mutex->Release()) {
        SetLastError(ERROR_NOT_OWNER);
        return FALSE;
    }
    return TRUE;
}
