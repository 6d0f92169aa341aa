// The machine's table of top-level windows, which every process of the
// machine reads to find a window by title or class. Each window is one small
// file under run/windows, written whole and renamed into place, so readers
// never see half an entry; entries of processes that have died are removed by
// whoever comes across them.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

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

// The live windows of every process of the machine, newest first. Entries of
// dead processes are removed on the way.
std::vector<PublishedWindow> PublishedWindows();
std::optional<PublishedWindow> FindPublishedWindow(HWND window);

// 0 when there is no such running process.
uint64_t ProcessStartTime(pid_t pid);

}  // namespace platform::user_impl
