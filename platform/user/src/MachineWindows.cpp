#include "MachineWindows.h"

#include <poll.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cinttypes>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <system_error>
#include <utility>
#include <vector>

#include "UserState.h"
#include "platform/machine.h"

namespace fs = std::filesystem;

namespace platform::user_impl {

namespace {

constexpr size_t kMaxNameBytes = 64 * 1024;
// File times move on in steps of the host's clock tick, so two changes within
// one step can leave the same time: only what is older than this is trusted
// to show every change by its time.
constexpr int64_t kTimestampGrainNs = 50'000'000;

fs::path TableFolder() { return platform::RunFolder() / "windows"; }

std::string EntryName(HWND handle)
{
    char name[24];
    std::snprintf(name, sizeof name, "%016" PRIxPTR, reinterpret_cast<uintptr_t>(handle));
    return name;
}

uint64_t NowStamp()
{
    return static_cast<uint64_t>(
        std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
            .count());
}

// One header line, then the class name and the title as raw bytes (a title
// may hold any character, line breaks included).
bool WriteEntry(const fs::path& path, const PublishedWindow& window)
{
    static std::atomic<unsigned> serial{0};
    fs::path temporary = path.parent_path() / ("." + path.filename().string() + "." + std::to_string(window.pid) +
                                               "." + std::to_string(serial++));
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        if (!out) return false;
        out << reinterpret_cast<uintptr_t>(window.handle) << ' ' << window.pid << ' ' << window.processStart << ' '
            << window.threadId << ' ' << window.stamp << ' ' << window.className.size() << ' '
            << window.title.size() << '\n'
            << window.className << window.title;
        if (!out.flush()) return false;
    }
    std::error_code error;
    fs::rename(temporary, path, error);
    if (error) fs::remove(temporary, error);
    return !error;
}

std::optional<PublishedWindow> ReadEntry(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::string header;
    if (!in || !std::getline(in, header)) return std::nullopt;
    std::istringstream fields(header);
    uintptr_t handle = 0;
    size_t classLength = 0, titleLength = 0;
    PublishedWindow window;
    if (!(fields >> handle >> window.pid >> window.processStart >> window.threadId >> window.stamp >> classLength >>
          titleLength) ||
        classLength > kMaxNameBytes || titleLength > kMaxNameBytes)
        return std::nullopt;
    window.handle = reinterpret_cast<HWND>(handle);
    window.className.resize(classLength);
    window.title.resize(titleLength);
    if (!in.read(window.className.data(), static_cast<std::streamsize>(classLength)) ||
        !in.read(window.title.data(), static_cast<std::streamsize>(titleLength)))
        return std::nullopt;
    return window;
}

// What tells a file (or the folder) changed: it is replaced whole on every
// change, or, for the folder, its times move on.
struct FileStamp {
    ino_t inode = 0;
    int64_t modified = 0;
    int64_t changed = 0;
    off_t size = 0;

    bool operator==(const FileStamp&) const = default;
};

int64_t Nanoseconds(const timespec& time) { return int64_t{time.tv_sec} * 1'000'000'000 + time.tv_nsec; }

std::optional<FileStamp> StampOf(const fs::path& path)
{
    struct stat status {};
    if (stat(path.c_str(), &status) != 0) return std::nullopt;
    return FileStamp{status.st_ino, Nanoseconds(status.st_mtim), Nanoseconds(status.st_ctim), status.st_size};
}

bool Settled(const FileStamp& stamp, int64_t now)
{
    return now - stamp.modified > kTimestampGrainNs && now - stamp.changed > kTimestampGrainNs;
}

int64_t WallClockNow()
{
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    return Nanoseconds(now);
}

// A process that lists windows. A process descriptor tells at once when it
// ends; without one, the process table is read each time.
class ListingProcess {
public:
    ListingProcess(pid_t pid, uint64_t start) : m_pid(pid), m_start(start)
    {
        m_fd = static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
        // Opened after the process it names may have ended and its id gone to another.
        if (m_fd >= 0 && ProcessStartTime(pid) != start) m_dead = true;
        if (m_fd < 0 && errno == ESRCH) m_dead = true;
    }
    ~ListingProcess()
    {
        if (m_fd >= 0) close(m_fd);
    }
    ListingProcess(const ListingProcess&) = delete;
    ListingProcess& operator=(const ListingProcess&) = delete;

    // The descriptor to poll, or -1 when there is none (or nothing to ask).
    int PollDescriptor() const { return m_dead ? -1 : m_fd; }
    void SetEnded() { m_dead = true; }
    bool Alive()
    {
        if (!m_dead && m_fd < 0) m_dead = ProcessStartTime(m_pid) != m_start;
        return !m_dead;
    }

private:
    pid_t m_pid;
    uint64_t m_start;
    int m_fd = -1;
    bool m_dead = false;
};

}  // namespace

// This process's copy of the machine's window table.
class WindowIndex {
public:
    HWND FindFirst(const std::function<bool(const PublishedWindow&)>& matches)
    {
        std::lock_guard lock(m_mutex);
        Refresh();
        DropDeadProcesses();
        for (const PublishedWindow* window : m_newestFirst)
            if (matches(*window)) return window->handle;
        return nullptr;
    }

    void Prune()
    {
        std::lock_guard lock(m_mutex);
        Refresh();
        DropDeadProcesses();
    }

private:
    struct CachedFile {
        FileStamp stamp;
        bool settled = false;  // read long enough after it was written to be kept
        std::optional<PublishedWindow> window;
    };
    using ProcessKey = std::pair<pid_t, uint64_t>;

    // Reads again what changed since the last call: nothing when the folder
    // is as it was, else only the entries whose file was replaced.
    void Refresh()
    {
        fs::path folder = TableFolder();
        if (folder != m_folder) {
            m_files.clear();
            m_folderStamp.reset();
            m_folder = folder;
        }
        // Taken before the listing, so that a change during it is seen next time.
        auto folderStamp = StampOf(folder);
        if (folderStamp && m_folderStamp == folderStamp && m_folderSettled) return;
        int64_t now = WallClockNow();
        std::map<std::string, CachedFile> files;
        std::error_code error;
        for (const auto& file : fs::directory_iterator(folder, error)) {
            std::string name = file.path().filename().string();
            if (name.starts_with(".")) continue;  // being written
            auto stamp = StampOf(file.path());
            if (!stamp) continue;
            auto known = m_files.find(name);
            if (known != m_files.end() && known->second.settled && known->second.stamp == *stamp) {
                files.emplace(name, std::move(known->second));
                continue;
            }
            files.emplace(name, CachedFile{*stamp, Settled(*stamp, now), ReadEntry(file.path())});
        }
        m_files.swap(files);
        m_folderStamp = folderStamp;
        m_folderSettled = folderStamp && Settled(*folderStamp, now);
        Reorder();
    }

    // Every process that lists windows is asked at once whether it still runs.
    void DropDeadProcesses()
    {
        std::vector<pollfd> asked;
        std::vector<ListingProcess*> owners;
        for (auto& [key, process] : m_processes) {
            if (int fd = process.PollDescriptor(); fd >= 0) {
                asked.push_back(pollfd{fd, POLLIN, 0});
                owners.push_back(&process);
            }
        }
        if (!asked.empty() && poll(asked.data(), asked.size(), 0) > 0) {
            for (size_t i = 0; i < asked.size(); ++i)
                if (asked[i].revents) owners[i]->SetEnded();
        }
        bool removed = false;
        for (auto file = m_files.begin(); file != m_files.end();) {
            const auto& window = file->second.window;
            if (window && !m_processes.at(ProcessKey{window->pid, window->processStart}).Alive()) {
                UnpublishWindow(m_folder / file->first);
                file = m_files.erase(file);
                removed = true;
            } else {
                ++file;
            }
        }
        if (removed) Reorder();
    }

    void Reorder()
    {
        m_newestFirst.clear();
        std::map<ProcessKey, ListingProcess> processes;
        for (auto& [name, file] : m_files) {
            if (!file.window) continue;
            m_newestFirst.push_back(&*file.window);
            ProcessKey key{file.window->pid, file.window->processStart};
            if (processes.contains(key)) continue;
            if (auto known = m_processes.extract(key))
                processes.insert(std::move(known));
            else
                processes.try_emplace(key, key.first, key.second);
        }
        m_processes.swap(processes);
        std::sort(m_newestFirst.begin(), m_newestFirst.end(),
                  [](const auto* a, const auto* b) { return a->stamp > b->stamp; });
    }

    std::mutex m_mutex;
    fs::path m_folder;
    std::optional<FileStamp> m_folderStamp;
    bool m_folderSettled = false;
    std::map<std::string, CachedFile> m_files;  // by file name
    std::vector<const PublishedWindow*> m_newestFirst;
    std::map<ProcessKey, ListingProcess> m_processes;
};

namespace {

WindowIndex& Index()
{
    UserState& state = State();
    std::lock_guard lock(state.mutex);
    if (!state.windowIndex) state.windowIndex = std::make_shared<WindowIndex>();
    return *state.windowIndex;
}

}  // namespace

uint64_t ProcessStartTime(pid_t pid)
{
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string stat;
    if (!in || !std::getline(in, stat)) return 0;
    // The command name may hold blanks and brackets: fields are counted after
    // its closing bracket. State is field 3, the start time field 22.
    size_t close = stat.rfind(')');
    if (close == std::string::npos) return 0;
    std::istringstream fields(stat.substr(close + 1));
    std::string state;
    fields >> state;
    if (state == "Z" || state == "X") return 0;
    std::string skipped;
    for (int field = 4; field < 22; ++field) fields >> skipped;
    uint64_t start = 0;
    fields >> start;
    return fields ? start : 0;
}

void PublishLocalWindow(HWND handle)
{
    UserState& state = State();
    PublishedWindow entry;
    {
        std::lock_guard lock(state.mutex);
        Window* window = state.FindCreated(handle);
        if (!window || !state.IsTopLevel(*window)) return;
        if (!window->publishedStamp) window->publishedStamp = NowStamp();
        entry.handle = handle;
        entry.pid = state.pid;
        entry.processStart = state.processStart;
        entry.threadId = window->threadId;
        entry.stamp = window->publishedStamp;
        entry.className = window->windowClass->name;
        entry.title = window->text;
    }
    std::error_code error;
    fs::create_directories(TableFolder(), error);
    fs::path path = TableFolder() / EntryName(handle);
    if (!WriteEntry(path, entry)) return;
    bool stillThere;
    {
        std::lock_guard lock(state.mutex);
        Window* window = state.FindCreated(handle);
        stillThere = window && state.IsTopLevel(*window);
        if (stillThere) window->publishedEntry = path;
    }
    if (!stillThere) UnpublishWindow(path);
}

void UnpublishWindow(const fs::path& entry)
{
    std::error_code error;
    fs::remove(entry, error);
}

HWND FindListedWindow(const std::function<bool(const PublishedWindow&)>& matches)
{
    return Index().FindFirst(matches);
}

void PruneDeadWindows() { Index().Prune(); }

bool HasEntry(HWND handle) { return access((TableFolder() / EntryName(handle)).c_str(), F_OK) == 0; }

std::optional<PublishedWindow> FindPublishedWindow(HWND handle)
{
    auto entry = ReadEntry(TableFolder() / EntryName(handle));
    if (!entry || ProcessStartTime(entry->pid) != entry->processStart) return std::nullopt;
    return entry;
}

}  // namespace platform::user_impl

HWND FindWindowA(LPCSTR className, LPCSTR windowName)
{
    using namespace platform::user_impl;
    std::string wantedClass;
    if (className && IS_INTRESOURCE(className)) {
        // An atom names a class of this process.
        UserState& state = State();
        std::lock_guard lock(state.mutex);
        auto found = std::find_if(state.classes.begin(), state.classes.end(), [&](const auto& windowClass) {
            return windowClass->atom == static_cast<ATOM>(reinterpret_cast<uintptr_t>(className));
        });
        if (found == state.classes.end()) return nullptr;
        wantedClass = (*found)->name;
    } else if (className) {
        wantedClass = className;
    }
    return FindListedWindow([&](const PublishedWindow& window) {
        return (!className || SameNameIgnoringCase(window.className, wantedClass)) &&
               (!windowName || SameNameIgnoringCase(window.title, windowName));
    });
}
