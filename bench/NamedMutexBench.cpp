// Hand-over of a named mutex between two processes: how long after one process
// releases it a thread of another, already waiting, owns it.
#include <benchmark/benchmark.h>

#include <windows.h>

#include <signal.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <thread>
#include <vector>

#include "TestMachine.h"

namespace {

constexpr const char* kName = "Orvane_Bench_Handover";
// Long enough for the other process to be blocked in its wait.
constexpr auto kSettle = std::chrono::microseconds(300);

struct Shared {
    std::atomic<int64_t> round{0};     // the round the waiter may start
    std::atomic<int64_t> finished{0};  // the last round the waiter completed
    std::atomic<int64_t> releasedAt{0};
    std::atomic<int64_t> handOver{0};  // nanoseconds from release to ownership
};

Shared* g_shared = nullptr;

int64_t Now()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

template <typename Condition>
void SpinUntil(Condition condition)
{
    while (!condition()) std::this_thread::yield();
}

[[noreturn]] void RunWaiter()
{
    HANDLE mutex = CreateMutexA(nullptr, FALSE, kName);
    for (int64_t round = 1;; ++round) {
        SpinUntil([&] { return g_shared->round.load() >= round; });
        if (WaitForSingleObject(mutex, INFINITE) != WAIT_OBJECT_0) _exit(1);
        g_shared->handOver = Now() - g_shared->releasedAt.load();
        ReleaseMutex(mutex);
        g_shared->finished = round;
    }
}

void NamedMutexHandOver(benchmark::State& state)
{
    HANDLE mutex = CreateMutexA(nullptr, FALSE, kName);
    if (WaitForSingleObject(mutex, INFINITE) != WAIT_OBJECT_0) state.SkipWithError("mutex not taken");
    std::vector<double> samples;
    int64_t round = g_shared->finished.load();
    for (auto _ : state) {
        g_shared->round = ++round;
        std::this_thread::sleep_for(kSettle);
        g_shared->releasedAt = Now();
        ReleaseMutex(mutex);
        SpinUntil([&] { return g_shared->finished.load() >= round; });
        double seconds = static_cast<double>(g_shared->handOver.load()) * 1e-9;
        samples.push_back(seconds * 1e6);
        state.SetIterationTime(seconds);
        if (WaitForSingleObject(mutex, INFINITE) != WAIT_OBJECT_0) state.SkipWithError("mutex lost");
    }
    ReleaseMutex(mutex);
    CloseHandle(mutex);
    std::sort(samples.begin(), samples.end());
    if (!samples.empty()) {
        state.counters["median_us"] = samples[samples.size() / 2];
        state.counters["p90_us"] = samples[samples.size() * 9 / 10];
    }
}
BENCHMARK(NamedMutexHandOver)->UseManualTime()->Iterations(500)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv)
{
    testing_support::TestMachine machine;
    void* page = mmap(nullptr, sizeof(Shared), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    if (page == MAP_FAILED) return 1;
    g_shared = new (page) Shared;
    pid_t child = fork();
    if (child < 0) return 1;
    if (child == 0) RunWaiter();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    return 0;
}
