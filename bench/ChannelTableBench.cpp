// Reading a channel table file of N channels ("TVChannel.tvc" after a scan
// of every cable frequency, many times over): linear in N.
#include <benchmark/benchmark.h>

#include <fstream>

#include "ChannelList.h"
#include "TestMachine.h"
#include "platform/paths.h"

namespace {

void BM_LoadChannelTable(benchmark::State& state)
{
    testing_support::TestMachine machine;
    const int channels = static_cast<int>(state.range(0));
    {
        std::ofstream file(platform::TranslatePath("C:\\TVChannel.tvc").path, std::ios::binary);
        for (int i = 0; i < channels; ++i)
            file << i + 1 << ",1," << 48250 + i << ",Channel " << i + 1 << "\r\n";
    }
    for (auto _ : state) {
        CChannelList list;
        if (!list.LoadText("C:\\TVChannel.tvc") || list.GetSize() != channels) {
            state.SkipWithError("the table was not read");
            return;
        }
        list.RemoveAll();
    }
    state.SetComplexityN(channels);
}
BENCHMARK(BM_LoadChannelTable)->RangeMultiplier(2)->Range(25000, 200000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);

}  // namespace

BENCHMARK_MAIN();
