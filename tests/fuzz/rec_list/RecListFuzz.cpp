// A "Rec" schedule file of any content: load it, ask it what is due as the
// tray companion does, and check that saving what was kept loses nothing.
#include <afx.h>

#include <cstdlib>

#include "FuzzMachine.h"
#include "RecList.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static constexpr const char* kPath = "C:\\Rec";
    static constexpr const char* kSavedPath = "C:\\Rec.saved";
    static const auto file = fuzzing::MachineFile(kPath);
    fuzzing::ReplaceWithInput(file, data, size);

    CRecList list;
    if (!list.Load(kPath)) std::abort();  // the file is there: it always opens
    COnceList due;
    list.CollectDue(due, CTime(2024, 3, 4, 20, 0, 0));
    COnceList all;
    list.ToOnceList(all);
    all.SortByStart();
    list.Repartition();

    if (!list.Save(kSavedPath)) std::abort();
    CRecList reloaded;
    reloaded.Load(kSavedPath);
    if (reloaded.GetCount() != list.GetCount() || reloaded.GetRepeatingCount() != list.GetRepeatingCount()) {
        std::abort();
    }
    return 0;
}
