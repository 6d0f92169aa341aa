// A 720x576 video window repainted whole every frame, shown on an Xvfb
// server of its own: what copying a frame to the X server costs the backend
// (copy_ms_per_frame, load_at_25fps as a share of one core) and how many
// frames a second it sustains when each frame waits for the copy to arrive.
#include <benchmark/benchmark.h>

#include <windows.h>

#include "TestMachine.h"
#include "XvfbServer.h"
#include "platform/display.h"

namespace {

constexpr int kVideoWidth = 720;
constexpr int kVideoHeight = 576;
constexpr double kVideoRate = 25.0;

void BM_VideoFrame(benchmark::State& state)
{
    testing_support::TestMachine machine;
    testing_support::XvfbServer server;
    platform::display::Stop();
    if (!server.Started() || !platform::display::Start(server.Name())) {
        state.SkipWithError("no X server");
        return;
    }
    WNDCLASSEXA windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = DefWindowProcA;
    windowClass.lpszClassName = "BenchVideo";
    RegisterClassExA(&windowClass);
    HWND video = CreateWindowExA(0, "BenchVideo", "Video", WS_POPUP | WS_VISIBLE, 0, 0, kVideoWidth, kVideoHeight,
                                 nullptr, nullptr, nullptr, nullptr);
    platform::display::Flush();
    auto before = platform::display::Statistics();
    RECT frame{0, 0, kVideoWidth, kVideoHeight};
    int shade = 0;
    for (auto _ : state) {
        HDC dc = GetDC(video);
        HBRUSH brush = CreateSolidBrush(RGB(shade, 255 - shade, shade / 2));
        FillRect(dc, &frame, brush);
        DeleteObject(brush);
        ReleaseDC(video, dc);
        shade = (shade + 1) & 0xFF;
        platform::display::Flush();
    }
    auto after = platform::display::Statistics();
    double copies = static_cast<double>(after.copies - before.copies);
    double msPerFrame = copies ? (after.nanoseconds - before.nanoseconds) / copies / 1e6 : 0;
    state.counters["copy_ms_per_frame"] = msPerFrame;
    state.counters["load_at_25fps"] = msPerFrame * kVideoRate / 1000.0;
    state.counters["frames_per_second"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    DestroyWindow(video);
    platform::display::Stop();
}
BENCHMARK(BM_VideoFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
