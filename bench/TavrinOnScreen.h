// What the benchmarks that run Tavrin itself share: the default machine with
// a station to watch, the program started on an X server, its video window
// found and its first picture seen, and its CPU and memory read from /proc.
#pragma once

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "ChannelList.h"
#include "TestMachine.h"

// Xlib last: its macros would rename what the headers above declare.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

extern char** environ;

namespace tavrin_bench {

// The video window's frame around its picture: caption above, border around.
constexpr int kCaption = 26, kBorder = 4;

// Makes the default machine of the machine folder in use, as scripts/run.sh
// does, tuned to the first station a scan of the default air finds and past
// the first-run wizard (which would hold the window back); false when it
// cannot.
inline bool MakeWatchingMachine()
{
    if (std::system(ORVANE_MAKE_MACHINE " > /dev/null") != 0) return false;
    CChannelList channels;
    channels.Add(new CChannel(1, 224250, "Kestrel One", kChannelCreated));
    const bool saved = channels.SaveText("C:\\Program Files\\Orvane\\Tavrin\\TVChannel.tvc");
    channels.RemoveAll();
    testing_support::WriteHostText("C:\\Program Files\\Orvane\\Tavrin\\TVParam.ini", "[Runonce]\nRun=0\n");
    return saved;
}

// CPU seconds of a process (all its threads) so far.
inline double ProcessCpuSeconds(pid_t pid)
{
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    // The fields after the command's closing parenthesis; utime and stime are
    // the 12th and 13th of them.
    std::istringstream fields(text.substr(text.rfind(')') + 2));
    std::string field;
    double ticks = 0;
    for (int i = 1; i <= 13 && fields >> field; ++i)
        if (i >= 12) ticks += std::stod(field);
    return ticks / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// The process's peak resident set, in megabytes.
// A memory figure of the process's status ("VmHWM", "VmRSS"), in megabytes.
inline double StatusMb(pid_t pid, const std::string& field)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);)
        if (line.starts_with(field + ":")) return std::stod(line.substr(field.size() + 1)) / 1024;
    return 0;
}
inline double PeakResidentMb(pid_t pid) { return StatusMb(pid, "VmHWM"); }
inline double ResidentMb(pid_t pid) { return StatusMb(pid, "VmRSS"); }

// Tavrin on `display`, with `extra` ("NAME=value") added to this process's
// environment.
inline pid_t SpawnTavrin(const std::string& display, const std::vector<std::string>& extra = {})
{
    std::vector<std::string> variables;
    for (char** variable = environ; *variable; ++variable) {
        std::string text = *variable;
        if (!text.starts_with("DISPLAY=") && !text.starts_with("ORVANE_HEADLESS=")) variables.push_back(text);
    }
    variables.push_back("DISPLAY=" + display);
    variables.insert(variables.end(), extra.begin(), extra.end());
    std::vector<char*> envp;
    for (std::string& text : variables) envp.push_back(text.data());
    envp.push_back(nullptr);
    char program[] = ORVANE_TAVRIN;
    char* argv[] = {program, nullptr};
    pid_t pid = -1;
    return posix_spawn(&pid, program, nullptr, nullptr, argv, envp.data()) == 0 ? pid : -1;
}

// The largest shown top-level window titled "Tavrin": the video window.
inline Window FindVideoWindow(Display* display, XWindowAttributes& attributes)
{
    Window root = DefaultRootWindow(display), parent, *children = nullptr, found = 0;
    unsigned count = 0;
    if (!XQueryTree(display, root, &root, &parent, &children, &count)) return 0;
    long largest = 0;
    for (unsigned i = 0; i < count; ++i) {
        char* name = nullptr;
        XWindowAttributes candidate;
        if (!XFetchName(display, children[i], &name) || !name) continue;
        const bool ours = std::string(name) == "Tavrin";
        XFree(name);
        if (ours && XGetWindowAttributes(display, children[i], &candidate) && candidate.map_state == IsViewable &&
            static_cast<long>(candidate.width) * candidate.height > largest) {
            largest = static_cast<long>(candidate.width) * candidate.height;
            found = children[i];
            attributes = candidate;
        }
    }
    XFree(children);
    return found;
}

// True once the picture area shows the test card: a row across its upper
// half crosses the colour bars, yellow, cyan and magenta among them. A window
// not yet drawn (black, or a plain grey or white) shows none of them.
inline bool ShowsPicture(Display* display, Window window, const XWindowAttributes& attributes)
{
    const int width = attributes.width - 2 * kBorder, height = attributes.height - kCaption - kBorder;
    if (width <= 0 || height <= 0) return false;
    XImage* row = XGetImage(display, window, kBorder, kCaption + height / 4, width, 1, AllPlanes, ZPixmap);
    if (!row) return false;
    int yellow = 0, cyan = 0, magenta = 0;
    for (int x = 0; x < width; ++x) {
        const unsigned long pixel = XGetPixel(row, x, 0);
        const bool red = (pixel >> 16 & 0xFF) > 128, green = (pixel >> 8 & 0xFF) > 128, blue = (pixel & 0xFF) > 128;
        yellow += red && green && !blue;
        cyan += !red && green && blue;
        magenta += red && !green && blue;
    }
    XDestroyImage(row);
    const int bar = width / 20;
    return yellow > bar && cyan > bar && magenta > bar;
}

// Waits (at most `limit`) for `tavrin` to show the test card in its video
// window; the window (0 if none showed) and its attributes.
inline Window WaitForPicture(Display* display, std::chrono::seconds limit, XWindowAttributes& attributes,
                             double* windowShownMs = nullptr)
{
    using Clock = std::chrono::steady_clock;
    const Clock::time_point start = Clock::now();
    Window video = 0;
    while (Clock::now() - start < limit) {
        if (!video && (video = FindVideoWindow(display, attributes)) && windowShownMs)
            *windowShownMs = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        if (video && ShowsPicture(display, video, attributes)) return video;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return 0;
}

}  // namespace tavrin_bench
