// Reading an "Accel" shortcut file of N commands and N combinations (a file
// grown by hand or damaged, far beyond the few dozen rows the viewer writes):
// linear in N. The combinations use every key the file can name with every
// flag byte it can hold (the file's own flags are kept as they stand), then
// repeat them, and each names one of the last commands, so every
// check the load makes runs against full tables.
#include <benchmark/benchmark.h>

#include "ShortcutManager.h"
#include "TestMachine.h"

namespace {

const char kAccelPath[] = "C:\\Accel";
constexpr int kNamedKeys = 131, kFlagBytes = 256;

// The key codes the shortcut file can name.
std::vector<WORD> NamedKeys()
{
    std::vector<WORD> keys;
    for (int key = 1; key < 256; ++key)
        if (GetShortcutKeyName(static_cast<WORD>(key)) != nullptr) keys.push_back(static_cast<WORD>(key));
    return keys;
}

void WriteShortcutFile(int rows)
{
    CShortcutManager manager;
    manager.AddCommandGroup("Commands");
    for (int i = 0; i < rows; ++i) {
        CString name;
        name.Format("Command %d", i);
        manager.AddCommand(0, static_cast<WORD>(i + 1), name, "A command of the benchmark");
    }
    // Written through the archive as the program writes it, with the
    // combinations the manager itself would refuse as taken.
    const std::vector<WORD> keys = NamedKeys();
    for (int i = 0; i < rows; ++i) {
        const auto flags = static_cast<BYTE>(static_cast<size_t>(i) / keys.size() % kFlagBytes);
        manager.m_listShortcuts.AddTail(new CShortcutItem(flags,
                                                          keys[static_cast<size_t>(i) % keys.size()],
                                                          static_cast<WORD>(rows - i % 16), 0));
    }
    manager.SaveShortcuts(kAccelPath);
}

void BM_LoadShortcutFile(benchmark::State& state)
{
    testing_support::TestMachine machine;
    const int rows = static_cast<int>(state.range(0));
    WriteShortcutFile(rows);
    const int kept = std::min(rows, kNamedKeys * kFlagBytes);
    for (auto _ : state) {
        CShortcutManager manager;
        if (!manager.LoadShortcuts(kAccelPath) || manager.m_arrCommands.GetSize() != rows ||
            manager.m_listShortcuts.GetCount() != kept) {
            state.SkipWithError("the file was not read");
            return;
        }
    }
    state.SetComplexityN(rows);
}
BENCHMARK(BM_LoadShortcutFile)->Arg(6000)->Arg(60000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);

}  // namespace

BENCHMARK_MAIN();
