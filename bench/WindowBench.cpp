// What the window manager's work costs as a window grows: a dialog of N push
// buttons created, shown and painted until its queue is idle, then destroyed.
// Region arithmetic and invalidation keep it linear in N.
#include <benchmark/benchmark.h>

#include <windows.h>

#include "DialogTemplateBuilder.h"
#include "TestMachine.h"
#include "platform/user.h"

namespace {

constexpr int kColumns = 40;

INT_PTR CALLBACK QuietProc(HWND, UINT, WPARAM, LPARAM) { return FALSE; }

void BM_DialogOfButtons(benchmark::State& state)
{
    testing_support::TestMachine machine;
    const int buttons = static_cast<int>(state.range(0));
    const int rows = (buttons + kColumns - 1) / kColumns;
    testing_support::DialogTemplateBuilder builder("Buttons", WS_POPUP | WS_CAPTION | WS_VISIBLE,
                                                   RECT{0, 0, kColumns * 20, rows * 12});
    for (int i = 0; i < buttons; ++i) {
        const LONG x = (i % kColumns) * 20, y = (i / kColumns) * 12;
        builder.Add({"", 0x80, static_cast<DWORD>(100 + i), "B", WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON,
                     RECT{x, y, x + 18, y + 10}});
    }
    LPCDLGTEMPLATE dialogTemplate = builder.Get();
    for (auto _ : state) {
        HWND dialog = CreateDialogIndirectParamA(nullptr, dialogTemplate, nullptr, QuietProc, 0);
        if (!dialog) {
            state.SkipWithError("the dialog was not made");
            return;
        }
        platform::user::PumpUntilIdle();
        DestroyWindow(dialog);
        platform::user::PumpUntilIdle();
    }
    state.SetComplexityN(buttons);
}
BENCHMARK(BM_DialogOfButtons)->RangeMultiplier(2)->Range(125, 2000)->Unit(benchmark::kMillisecond)->Complexity();

}  // namespace

BENCHMARK_MAIN();
