// An "Accel" shortcut file of any content: load it as the viewer does at its
// start, and check that every row kept can be shown, built into a table and
// saved and read back unchanged.
#include <afxwin.h>

#include <cstdlib>

#include "FuzzMachine.h"
#include "ShortcutManager.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static constexpr const char* kPath = "C:\\Accel";
    static constexpr const char* kSavedPath = "C:\\Accel.saved";
    static const auto file = fuzzing::MachineFile(kPath);
    fuzzing::ReplaceWithInput(file, data, size);

    CShortcutManager manager;
    manager.LoadShortcuts(kPath);
    for (POSITION pos = manager.m_listShortcuts.GetHeadPosition(); pos != nullptr;) {
        const CShortcutItem* pItem = manager.m_listShortcuts.GetNext(pos);
        if (GetShortcutText(*pItem).IsEmpty() || !manager.HasCommand(pItem->GetCommand())) std::abort();
    }
    CWnd owner;
    manager.SetOwnerWindow(&owner);
    if (manager.BuildAcceleratorTable() != !manager.m_listShortcuts.IsEmpty()) std::abort();

    if (!manager.SaveShortcuts(kSavedPath)) std::abort();
    CShortcutManager reloaded;
    if (!reloaded.LoadShortcuts(kSavedPath) || reloaded.m_listShortcuts.GetCount() != manager.m_listShortcuts.GetCount() ||
        reloaded.m_arrCommands.GetSize() != manager.m_arrCommands.GetSize()) {
        std::abort();
    }
    return 0;
}
