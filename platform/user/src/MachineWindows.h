// The machine's table of top-level windows, which every process of the
// machine reads to find a window by title or class. Each window is one small
// file under run/windows, written whole and renamed into place, so readers
// never see half an entry; entries of processes that have died are removed by
// whoever comes across them. Each process keeps an index of the table, read
// again only where the folder changed.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "windef.h"

namespace platform::user_impl {

struct PublishedWindow {
    HWND handle = nullptr;
    pid_t pid = 0;
    uint64_t processStart = 0;  // tells a process from a later one with the same id
    DWORD threadId = 0;
    uint64_t stamp = 0;  // when the window was listed; the newest match is found first
    std::string className;
    std::string title;
};

// Lists the window, or refreshes its entry, from its current state (top-level
// windows of this process only). Called on the window's own thread.
void PublishLocalWindow(HWND window);
void UnpublishWindow(const std::filesystem::path& entry);

// The newest live window of the machine that `matches`; null when there is
// none. Entries of dead processes are removed on the way.
HWND FindListedWindow(const std::function<bool(const PublishedWindow&)>& matches);
// Removes the entries of every process that has died.
void PruneDeadWindows();
// Whether the window has an entry, whoever's it is and whether or not its
// process still runs.
bool HasEntry(HWND window);
std::optional<PublishedWindow> FindPublishedWindow(HWND window);

// 0 when there is no such running process.
uint64_t ProcessStartTime(pid_t pid);

}  // namespace platform::user_impl
