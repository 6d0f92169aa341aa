// Looking up resources of a bundle of 50,000: names it has and names it has
// not (a program asking for an optional resource). Both cost the same small
// time whatever the bundle's size.
#include <benchmark/benchmark.h>

#include <windows.h>

#include <string>

#include "TestMachine.h"
#include "platform/resources.h"

namespace {

using platform::resources::Bundle;
using platform::resources::ResourceId;

constexpr WORD kRcData = 10;

void BM_FindResource(benchmark::State& state)
{
    testing_support::TestMachine machine;
    const int resources = static_cast<int>(state.range(0));
    const bool present = state.range(1) != 0;
    Bundle bundle;
    for (int i = 0; i < resources; ++i)
        bundle.resources[{ResourceId{kRcData, ""}, ResourceId{0, "ITEM" + std::to_string(i)}}] = {BYTE(i)};
    if (!machine.InstallBundle("Many.dll", bundle)) {
        state.SkipWithError("not installed");
        return;
    }
    HMODULE library = LoadLibraryA("Many.dll");
    int lookup = 0;
    for (auto _ : state) {
        const std::string name = (present ? "ITEM" : "ABSENT") + std::to_string(lookup++ % resources);
        benchmark::DoNotOptimize(FindResourceA(library, name.c_str(), MAKEINTRESOURCE(kRcData)));
    }
    FreeLibrary(library);
    state.SetComplexityN(resources);
}
BENCHMARK(BM_FindResource)
    ->ArgsProduct({{12500, 25000, 50000}, {0, 1}})
    ->ArgNames({"resources", "present"})
    ->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
