#include "MachineWindows.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cinttypes>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <system_error>

#include "UserState.h"
#include "platform/machine.h"

namespace fs = std::filesystem;

namespace platform::user_impl {

namespace {

constexpr size_t kMaxNameBytes = 64 * 1024;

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

std::vector<PublishedWindow> PublishedWindows()
{
    std::vector<PublishedWindow> live;
    std::map<pid_t, bool> alive;
    std::error_code error;
    for (const auto& file : fs::directory_iterator(TableFolder(), error)) {
        if (file.path().filename().string().starts_with(".")) continue;
        auto entry = ReadEntry(file.path());
        if (!entry) continue;
        auto known = alive.find(entry->pid);
        if (known == alive.end())
            known = alive.emplace(entry->pid, ProcessStartTime(entry->pid) == entry->processStart).first;
        if (known->second) {
            live.push_back(std::move(*entry));
        } else {
            UnpublishWindow(file.path());
        }
    }
    std::sort(live.begin(), live.end(), [](const auto& a, const auto& b) { return a.stamp > b.stamp; });
    return live;
}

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
    for (const auto& window : PublishedWindows()) {
        if (className && !SameNameIgnoringCase(window.className, wantedClass)) continue;
        if (windowName && !SameNameIgnoringCase(window.title, windowName)) continue;
        return window.handle;
    }
    return nullptr;
}
