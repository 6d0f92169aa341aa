// A resource bundle of any content in the program folder, used as the
// programs use theirs: every string of its string tables read, every dialog
// created, shown, painted and each of its items clicked, every menu,
// bitmap, icon and cursor loaded, every accelerator table loaded and a few
// keys translated through it, every toolbar taken as the menus' icons.
#include <windows.h>

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "FuzzMachine.h"
#include "NewMenu.h"
#include "platform/machine.h"
#include "platform/resources.h"
#include "platform/user.h"

namespace {

using platform::resources::ResourceId;

constexpr const char* kModule = "FuzzRsc.dll";

INT_PTR CALLBACK QuietProc(HWND, UINT, WPARAM, LPARAM) { return FALSE; }

LPCSTR NameOf(const ResourceId& id) { return id.text.empty() ? MAKEINTRESOURCEA(id.number) : id.text.c_str(); }

void UseStrings(HMODULE library, const ResourceId& block)
{
    if (!block.text.empty() || block.number == 0) return;
    char text[256];
    for (UINT index = 0; index < 16; ++index) LoadStringA(library, (block.number - 1u) * 16u + index, text, sizeof text);
}

BOOL CALLBACK Click(HWND item, LPARAM)
{
    const LPARAM inside = MAKELPARAM(1, 1);
    PostMessageA(item, WM_LBUTTONDOWN, MK_LBUTTON, inside);
    PostMessageA(item, WM_LBUTTONUP, 0, inside);
    return TRUE;
}

void UseDialog(HMODULE library, const ResourceId& name)
{
    HWND dialog = CreateDialogParamA(library, NameOf(name), nullptr, QuietProc, 0);
    if (!dialog) return;
    ShowWindow(dialog, SW_SHOW);
    platform::user::PumpUntilIdle();
    EnumChildWindows(dialog, Click, 0);
    platform::user::PumpUntilIdle();
    DestroyWindow(dialog);
    platform::user::PumpUntilIdle();
}

// The keys a program's window sees most: a letter with and without Ctrl
// held, its character, and a function key.
void UseAccelerators(HMODULE library, const ResourceId& name)
{
    HACCEL table = LoadAcceleratorsA(library, NameOf(name));
    if (!table) return;
    HWND window = CreateWindowExA(0, "Static", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    for (const MSG& key : {MSG{window, WM_KEYDOWN, 'T', 0, 0, {}}, MSG{window, WM_CHAR, 'q', 0, 0, {}},
                           MSG{window, WM_SYSCHAR, 'x', 0, 0, {}}, MSG{window, WM_KEYDOWN, VK_F1, 0, 0, {}}}) {
        MSG copy = key;
        TranslateAcceleratorA(window, table, &copy);
    }
    DestroyWindow(window);
    DestroyAcceleratorTable(table);
}

// A toolbar names its buttons' icons in the bitmap of its own name.
void UseToolbar(HMODULE library, const ResourceId& name)
{
    if (!name.text.empty()) return;
    HINSTANCE before = AfxGetResourceHandle();
    AfxSetResourceHandle(library);
    CNewMenu menu;
    menu.LoadToolBar(name.number);
    AfxSetResourceHandle(before);
}

void Use(HMODULE library, const ResourceId& type, const ResourceId& name)
{
    if (!type.text.empty()) return;
    switch (type.number) {
    case 2:
        if (HBITMAP bitmap = LoadBitmapA(library, NameOf(name))) DeleteObject(bitmap);
        break;
    case 4:
        if (HMENU menu = LoadMenuA(library, NameOf(name))) DestroyMenu(menu);
        break;
    case 5: UseDialog(library, name); break;
    case 6: UseStrings(library, name); break;
    case 9: UseAccelerators(library, name); break;
    case 12:
        if (HCURSOR cursor = LoadCursorA(library, NameOf(name))) DestroyCursor(cursor);
        break;
    case 14:
        if (HICON icon = LoadIconA(library, NameOf(name))) DestroyIcon(icon);
        break;
    case 241: UseToolbar(library, name); break;
    default: break;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const auto file = fuzzing::MachineFile(std::string(platform::kProgramFolder) + "\\" + kModule);
    fuzzing::ReplaceWithInput(file, data, size);
    // The harness reads the bundle itself only to know what to ask for.
    std::optional<platform::resources::Bundle> bundle =
        platform::resources::DecodeBundle(std::span<const BYTE>(data, size));
    HMODULE library = LoadLibraryA(kModule);
    if (!bundle != !library) std::abort();  // the library is the bundle, or nothing
    if (!library) return 0;
    for (const auto& entry : bundle->resources) Use(library, entry.first.first, entry.first.second);
    FreeLibrary(library);
    return 0;
}
