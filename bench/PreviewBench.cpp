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
#include <sys/resource.h>

#include <filesystem>

#include "XvfbServer.h"
#include "capture/TestCard.h"
// Xlib last (through it): its macros would rename what the headers above declare.
#include "TavrinOnScreen.h"

namespace {

using namespace tavrin_bench;

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

constexpr int kSeconds = 10;
// The waits start-up makes on purpose: the sound muted before the device
// opens (500 ms), the box's three EEPROM pauses (50 ms each) and the input
// settling after the video source is set (800 ms).
constexpr double kFixedStartWaitMs = 500 + 3 * 50 + 800;

struct Picture {
    int width = 720, height = 576;  // what the box captures, until the window is seen
};
Picture g_shownPicture;

void LivePreview(benchmark::State& state)
{
    testing_support::TestMachine machine;
    if (!MakeWatchingMachine()) {
        state.SkipWithError("the default machine could not be made");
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
        XWindowAttributes attributes{};
        double windowMs = 0;
        const bool shown = tavrin > 0 && WaitForPicture(display, 60s, attributes, &windowMs);
        const double firstFrameMs = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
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
