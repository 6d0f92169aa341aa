// Tavrin left watching live TV for a long time, as a person leaves it: the
// program on a fresh default machine with a private Xvfb server, tuned to a
// station, its resident memory and its live drawing (GDI) and COM objects
// read each minute (the objects through the stand-in's live-count file).
// Reports them at the first and last minute and their slope over the minutes
// after the first, when start-up is done: a program that keeps nothing it
// does not need has slopes near zero.
//
// 30 minutes unless --soak_minutes=N says otherwise.
#include <benchmark/benchmark.h>

#include <cstring>
#include <filesystem>
#include <map>
#include <vector>

#include "XvfbServer.h"
#include "platform/liveCounts.h"
// Xlib last (through it): its macros would rename what the headers above declare.
#include "TavrinOnScreen.h"

namespace {

using namespace tavrin_bench;
using namespace std::chrono_literals;

int g_minutes = 30;

struct Sample {
    double rssMb = 0;
    double gdiObjects = 0;
    double comObjects = 0;
};

// The "name count" lines of the live-count file.
std::map<std::string, double> ReadLiveCounts(const std::filesystem::path& file)
{
    std::map<std::string, double> counts;
    std::ifstream in(file);
    std::string name;
    double count = 0;
    while (in >> name >> count) counts[name] = count;
    return counts;
}

// Least-squares slope of `values` per step, from step `from` on.
double SlopePerStep(const std::vector<double>& values, size_t from)
{
    const size_t n = values.size() > from ? values.size() - from : 0;
    if (n < 2) return 0;
    double meanX = 0, meanY = 0;
    for (size_t i = from; i < values.size(); ++i) meanX += static_cast<double>(i), meanY += values[i];
    meanX /= static_cast<double>(n), meanY /= static_cast<double>(n);
    double covariance = 0, variance = 0;
    for (size_t i = from; i < values.size(); ++i) {
        covariance += (static_cast<double>(i) - meanX) * (values[i] - meanY);
        variance += (static_cast<double>(i) - meanX) * (static_cast<double>(i) - meanX);
    }
    return covariance / variance;
}

void WatchingLiveTv(benchmark::State& state)
{
    testing_support::TestMachine machine;
    if (!MakeWatchingMachine()) {
        state.SkipWithError("the default machine could not be made");
        return;
    }
    const std::filesystem::path countsFile = machine.Root() / "live-counts";
    testing_support::XvfbServer server;
    Display* display = server.Started() ? XOpenDisplay(server.Name().c_str()) : nullptr;
    if (!display) {
        state.SkipWithError("no private X server");
        return;
    }
    XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
    for (auto _ : state) {
        const pid_t tavrin =
            SpawnTavrin(server.Name(), {std::string(platform::kLiveCountsVariable) + "=" + countsFile.string()});
        XWindowAttributes attributes{};
        if (tavrin <= 0 || !WaitForPicture(display, 60s, attributes)) {
            if (tavrin > 0) kill(tavrin, SIGKILL), waitpid(tavrin, nullptr, 0);
            state.SkipWithError("no picture in the video window within a minute");
            break;
        }
        const auto start = std::chrono::steady_clock::now();
        std::vector<double> rss, gdi, com;
        for (int minute = 0; minute <= g_minutes; ++minute) {
            std::this_thread::sleep_until(start + std::chrono::minutes(minute));
            std::map<std::string, double> counts = ReadLiveCounts(countsFile);
            rss.push_back(ResidentMb(tavrin));
            gdi.push_back(counts["gdi_objects"]);
            com.push_back(counts["com_objects"]);
            std::fprintf(stderr, "minute %2d: rss %.2f MB, gdi %.0f, com %.0f\n", minute, rss.back(), gdi.back(),
                         com.back());
        }
        const double peakMb = PeakResidentMb(tavrin);
        kill(tavrin, SIGKILL);
        waitpid(tavrin, nullptr, 0);

        state.SetIterationTime(g_minutes * 60.0);
        state.counters["rss_mb_first_minute"] = rss[1];
        state.counters["rss_mb_last_minute"] = rss.back();
        state.counters["rss_kb_per_minute_after_first"] = SlopePerStep(rss, 1) * 1024;
        state.counters["peak_rss_mb"] = peakMb;
        state.counters["gdi_objects_last_minute"] = gdi.back();
        state.counters["gdi_objects_per_minute_after_first"] = SlopePerStep(gdi, 1);
        state.counters["com_objects_last_minute"] = com.back();
        state.counters["com_objects_per_minute_after_first"] = SlopePerStep(com, 1);
    }
    XCloseDisplay(display);
}
BENCHMARK(WatchingLiveTv)->Unit(benchmark::kSecond)->UseManualTime()->Iterations(1);

// Takes --soak_minutes=N out of the arguments before the library sees them.
void TakeMinutes(int& argc, char** argv)
{
    constexpr const char kFlag[] = "--soak_minutes=";
    int kept = 0;
    for (int i = 0; i < argc; ++i) {
        if (std::strncmp(argv[i], kFlag, sizeof kFlag - 1) == 0) g_minutes = std::max(1, std::atoi(argv[i] + sizeof kFlag - 1));
        else argv[kept++] = argv[i];
    }
    argc = kept;
}

}  // namespace

int main(int argc, char** argv)
{
    TakeMinutes(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
