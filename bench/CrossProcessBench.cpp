// Messages to a window of another process, against a plain socket round trip
// between the same two processes. The child forks before any thread starts,
// owns 22 top-level windows and echoes on a socket pair from a thread of its own.
#include <benchmark/benchmark.h>

#include <windows.h>
#include <winuser.h>

#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <thread>

#include "TestMachine.h"

namespace {

constexpr const char* kClass = "OrvaneBenchViewer";
constexpr const char* kViewerTitle = "DebugHelper ";
constexpr int kWindows = 22;
constexpr UINT WM_ADD_ONE = WM_USER + 1;
constexpr UINT WM_COUNT = WM_USER + 2;

struct Request {
    uint64_t window, wParam;
    int64_t lParam;
    uint32_t message, length;
};
struct Reply {
    uint64_t delivered;
    int64_t result;
};

HWND g_viewer = nullptr;
HWND g_retitled = nullptr;  // takes the text messages, so the viewer keeps its title
int g_echo = -1;

LRESULT CALLBACK ViewerProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    static long posted = 0;
    if (message == WM_ADD_ONE) return static_cast<LRESULT>(wParam) + 1 + posted;
    if (message == WM_COUNT) {
        ++posted;
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

// A request of the size a message takes on the wire, answered at once.
void Echo(int socket)
{
    Request request;
    while (read(socket, &request, sizeof request) == sizeof request) {
        Reply reply{1, static_cast<int64_t>(request.wParam) + 1};
        if (write(socket, &reply, sizeof reply) != sizeof reply) return;
    }
}

[[noreturn]] void RunChild(int echo, int ready)
{
    std::thread(Echo, echo).detach();
    WNDCLASSA windowClass{};
    windowClass.lpfnWndProc = ViewerProcedure;
    windowClass.lpszClassName = kClass;
    if (!RegisterClassA(&windowClass)) _exit(1);
    // The viewer is listed first, so a search by its title passes every other entry.
    for (int i = 0; i < kWindows; ++i) {
        std::string title = i == 0 ? kViewerTitle : "Window " + std::to_string(i);
        if (!CreateWindowExA(0, kClass, title.c_str(), WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr))
            _exit(2);
    }
    char done = 1;
    if (write(ready, &done, 1) != 1) _exit(3);
    MSG msg;
    while (GetMessageA(&msg, nullptr, 0, 0) > 0) DispatchMessageA(&msg);
    _exit(0);
}

void PlainSocketRoundTrip(benchmark::State& state)
{
    Request request{};
    Reply reply{};
    for (auto _ : state) {
        ++request.wParam;
        if (write(g_echo, &request, sizeof request) != sizeof request ||
            read(g_echo, &reply, sizeof reply) != sizeof reply)
            state.SkipWithError("echo failed");
    }
}
BENCHMARK(PlainSocketRoundTrip);

void SendIntegerMessage(benchmark::State& state)
{
    WPARAM value = 0;
    for (auto _ : state) {
        if (SendMessageA(g_viewer, WM_ADD_ONE, value, 0) == 0) state.SkipWithError("send failed");
        ++value;
    }
}
BENCHMARK(SendIntegerMessage);

void SendTextMessage(benchmark::State& state)
{
    const char* line = "CCaptureGraph::Run: IMediaControl::Run returned 0x00000000";
    for (auto _ : state) {
        if (!SendMessageA(g_retitled, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(line))) state.SkipWithError("send failed");
    }
}
BENCHMARK(SendTextMessage);

// A send every 256 posts keeps the viewer's queue below its quota; its share
// of the time is small.
void PostIntegerMessage(benchmark::State& state)
{
    int64_t posts = 0;
    for (auto _ : state) {
        if (!PostMessageA(g_viewer, WM_COUNT, 0, 0)) state.SkipWithError("post failed");
        if (++posts % 256 == 0) SendMessageA(g_viewer, WM_ADD_ONE, 0, 0);
    }
    SendMessageA(g_viewer, WM_ADD_ONE, 0, 0);
}
BENCHMARK(PostIntegerMessage);

void IsWindowOfOtherProcess(benchmark::State& state)
{
    for (auto _ : state)
        if (!IsWindow(g_viewer)) state.SkipWithError("window lost");
}
BENCHMARK(IsWindowOfOtherProcess);

void FindWindowAmong22(benchmark::State& state)
{
    for (auto _ : state)
        if (FindWindowA(nullptr, kViewerTitle) != g_viewer) state.SkipWithError("not found");
}
BENCHMARK(FindWindowAmong22);

}  // namespace

int main(int argc, char** argv)
{
    testing_support::TestMachine machine;
    int pair[2], ready[2];
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair) != 0 || pipe(ready) != 0) return 1;
    pid_t child = fork();
    if (child < 0) return 1;
    if (child == 0) {
        close(pair[0]);
        close(ready[0]);
        RunChild(pair[1], ready[1]);
    }
    close(pair[1]);
    close(ready[1]);
    g_echo = pair[0];
    char done = 0;
    if (read(ready[0], &done, 1) != 1) return 1;
    g_viewer = FindWindowA(nullptr, kViewerTitle);
    g_retitled = FindWindowA(nullptr, "Window 1");
    if (!g_viewer || !g_retitled) {
        std::fprintf(stderr, "the child's window is not listed\n");
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    return 0;
}
