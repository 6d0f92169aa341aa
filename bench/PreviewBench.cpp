// Tavrin's live preview on the default machine against the ffmpeg command line
// doing the same work. Ours: the program started on a fresh default machine
// with a private Xvfb server, the whole path running as a person sees it (the
// box's MPEG-4 encoding, the decoder, the colour conversion and the frames
// presented to X); its CPU and the X server's are read from /proc over
// kSeconds of preview. ffmpeg's: the box's own test card (one sweep of its
// block, drawn here and played in a loop) encoded as the box encodes it for
// the preview (MPEG-4 at a constant 4 Mbit/s, 6-picture groups), decoded and
// scaled to the video window's picture in 32-bit colour, on one thread each;
// its time is the child processes' CPU time, reported as its manual time.
// Both report milliseconds of CPU per second of video.
//
// The preview case also reports the start-up to the first frame in the video
// window (and to the window's first showing), less the waits start-up makes
// on purpose, and the program's peak resident memory.
#include <benchmark/benchmark.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "ChannelList.h"
#include "TestMachine.h"
#include "XvfbServer.h"
#include "capture/TestCard.h"

// Xlib last: its macros would rename what the headers above declare.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

constexpr int kSeconds = 10;
// The waits start-up makes on purpose: the sound muted before the device
// opens (500 ms), the box's three EEPROM pauses (50 ms each) and the input
// settling after the video source is set (800 ms).
constexpr double kFixedStartWaitMs = 500 + 3 * 50 + 800;
// The video window's frame around its picture: caption above, border around.
constexpr int kCaption = 26, kBorder = 4;

struct Picture {
    int width = 720, height = 576;  // what the box captures, until the window is seen
};
Picture g_shownPicture;

// CPU seconds of a process (all its threads) so far.
double ProcessCpuSeconds(pid_t pid)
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
double PeakResidentMb(pid_t pid)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);)
        if (line.starts_with("VmHWM:")) return std::stod(line.substr(6)) / 1024;
    return 0;
}

pid_t SpawnTavrin(const std::string& display)
{
    std::vector<std::string> variables;
    for (char** variable = environ; *variable; ++variable) {
        std::string text = *variable;
        if (!text.starts_with("DISPLAY=") && !text.starts_with("ORVANE_HEADLESS=")) variables.push_back(text);
    }
    variables.push_back("DISPLAY=" + display);
    std::vector<char*> envp;
    for (std::string& text : variables) envp.push_back(text.data());
    envp.push_back(nullptr);
    char program[] = ORVANE_TAVRIN;
    char* argv[] = {program, nullptr};
    pid_t pid = -1;
    return posix_spawn(&pid, program, nullptr, nullptr, argv, envp.data()) == 0 ? pid : -1;
}

// The largest shown top-level window titled "Tavrin": the video window.
Window FindVideoWindow(Display* display, XWindowAttributes& attributes)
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
bool ShowsPicture(Display* display, Window window, const XWindowAttributes& attributes)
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

void LivePreview(benchmark::State& state)
{
    testing_support::TestMachine machine;
    if (std::system(ORVANE_MAKE_MACHINE " > /dev/null") != 0) {
        state.SkipWithError("the default machine could not be made");
        return;
    }
    // The first station a scan of the default air finds, so that the preview
    // shows the test card the ffmpeg side encodes, not an empty channel's snow.
    CChannelList channels;
    channels.Add(new CChannel(1, 224250, "Kestrel One", kChannelCreated));
    const bool saved = channels.SaveText("C:\\Program Files\\Orvane\\Tavrin\\TVChannel.tvc");
    channels.RemoveAll();
    // A second start: the first-run wizard would hold the window back.
    testing_support::WriteHostText("C:\\Program Files\\Orvane\\Tavrin\\TVParam.ini", "[Runonce]\nRun=0\n");
    if (!saved) {
        state.SkipWithError("the channel list could not be written");
        return;
    }
    testing_support::XvfbServer server;
    Display* display = server.Started() ? XOpenDisplay(server.Name().c_str()) : nullptr;
    if (!display) {
        state.SkipWithError("no private X server");
        return;
    }
    XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        const pid_t tavrin = SpawnTavrin(server.Name());
        Window video = 0;
        XWindowAttributes attributes{};
        bool shown = false;
        auto since = [&start] { return std::chrono::duration<double, std::milli>(Clock::now() - start).count(); };
        double windowMs = 0;
        while (tavrin > 0 && !shown && Clock::now() - start < 60s) {
            if (!video && (video = FindVideoWindow(display, attributes))) windowMs = since();
            shown = video && ShowsPicture(display, video, attributes);
            if (!shown) std::this_thread::sleep_for(2ms);
        }
        const double firstFrameMs = since();
        if (!shown) {
            if (tavrin > 0) kill(tavrin, SIGKILL), waitpid(tavrin, nullptr, 0);
            state.SkipWithError("no picture in the video window within a minute");
            break;
        }
        g_shownPicture = {attributes.width - 2 * kBorder, attributes.height - kCaption - kBorder};

        const double ourStart = ProcessCpuSeconds(tavrin), serverStart = ProcessCpuSeconds(server.Pid());
        std::this_thread::sleep_for(std::chrono::seconds(kSeconds));
        const double ours = ProcessCpuSeconds(tavrin) - ourStart, xServer = ProcessCpuSeconds(server.Pid()) - serverStart;
        const double peakMb = PeakResidentMb(tavrin);
        kill(tavrin, SIGKILL);
        waitpid(tavrin, nullptr, 0);

        state.SetIterationTime((ours + xServer) / kSeconds);
        state.counters["tavrin_cpu_ms_per_s"] = ours * 1000 / kSeconds;
        state.counters["x_server_cpu_ms_per_s"] = xServer * 1000 / kSeconds;
        state.counters["first_frame_ms"] = firstFrameMs - kFixedStartWaitMs;
        state.counters["window_shown_ms"] = windowMs - kFixedStartWaitMs;
        state.counters["peak_rss_mb"] = peakMb;
        state.counters["picture_width"] = g_shownPicture.width;
        state.counters["picture_height"] = g_shownPicture.height;
    }
    XCloseDisplay(display);
}
BENCHMARK(LivePreview)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

// The CPU time the finished child processes have used so far, in seconds.
double ChildrenCpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    auto seconds = [](const timeval& time) { return static_cast<double>(time.tv_sec) + time.tv_usec / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// The box's test card of a station over one sweep of its block, as raw
// 4:2:0 pictures at full PAL size and 25 a second.
std::filesystem::path WriteTestCard()
{
    constexpr REFERENCE_TIME kFrameTime = 400'000;
    constexpr int kPictures = 100;
    const std::filesystem::path file = std::filesystem::temp_directory_path() / "preview_bench_card.yuv";
    const platform::outside::Scene scene{platform::outside::Scene::Kind::Station, "Kestrel One", 0};
    platform::dshow::YuvPicture picture = platform::dshow::YuvPicture::Blank(720, 576);
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    for (int number = 0; number < kPictures; ++number) {
        platform::outside::DrawCard(scene, number * kFrameTime, kFrameTime, number, picture);
        out.write(reinterpret_cast<const char*>(picture.bytes.data()), static_cast<std::streamsize>(picture.bytes.size()));
    }
    return file;
}

void FfmpegEncodeDecodeScale(benchmark::State& state)
{
    const std::filesystem::path card = WriteTestCard();
    const std::string seconds = std::to_string(kSeconds);
    const std::string size = std::to_string(g_shownPicture.width) + ":" + std::to_string(g_shownPicture.height);
    const std::string command =
        "ffmpeg -nostdin -v error -f rawvideo -pix_fmt yuv420p -video_size 720x576 -framerate 25 -stream_loop -1 -i '" +
        card.string() + "' -t " + seconds +
        " -threads 1 -filter_threads 1 -c:v mpeg4 -b:v 4M -minrate 4M -maxrate 4M -bufsize 1835008"
        " -g 6 -bf 0 -sc_threshold 1000000000 -f m4v - | "
        "ffmpeg -nostdin -v error -threads 1 -filter_threads 1 -f m4v -i - -vf scale=" + size +
        ",format=bgra -f null -";
    for (auto _ : state) {
        const double before = ChildrenCpuSeconds();
        if (std::system(command.c_str()) != 0) {
            state.SkipWithError("ffmpeg failed");
            break;
        }
        state.SetIterationTime((ChildrenCpuSeconds() - before) / kSeconds);
    }
    std::filesystem::remove(card);
}
BENCHMARK(FfmpegEncodeDecodeScale)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
