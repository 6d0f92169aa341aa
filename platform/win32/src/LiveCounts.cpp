#include "platform/liveCounts.h"

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace platform {
namespace {

constexpr auto kReportInterval = std::chrono::seconds(1);

struct Counter {
    const char* name;
    size_t (*count)();
};

struct Counters {
    std::mutex mutex;
    std::vector<Counter> list;
    bool reporting = false;
};

// Never destroyed: the reporting thread runs until the process ends.
Counters& All()
{
    static Counters* counters = new Counters;
    return *counters;
}

// Written whole under a temporary name and renamed, so that a reader never
// sees half a file.
void WriteCounts(const std::string& file)
{
    std::string text;
    {
        std::lock_guard lock(All().mutex);
        for (const Counter& counter : All().list)
            text += std::string(counter.name) + " " + std::to_string(counter.count()) + "\n";
    }
    const std::string partial = file + ".partial";
    const int fd = open(partial.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return;
    const bool written = write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    close(fd);
    if (written) rename(partial.c_str(), file.c_str());
}

}  // namespace

void AddLiveCounter(const char* name, size_t (*count)())
{
    const char* file = std::getenv(kLiveCountsVariable);
    if (!file || !*file) return;
    std::lock_guard lock(All().mutex);
    All().list.push_back({name, count});
    if (All().reporting) return;
    All().reporting = true;
    std::thread([path = std::string(file)] {
        for (;;) {
            std::this_thread::sleep_for(kReportInterval);
            WriteCounts(path);
        }
    }).detach();
}

}  // namespace platform
