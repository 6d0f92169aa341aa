// Menus as trees of items, built by hand or from a menu template resource.
// Showing them (TrackPopupMenu, menu bars) belongs to the controls.

#include <algorithm>
#include <cctype>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <utility>

#include "MenuEntries.h"
#include "UserState.h"
#include "errhandlingapi.h"
#include "winerror.h"

namespace {

struct MenuItem {
    UINT flags = 0;  // MF_ state and kind bits, MF_POPUP for a submenu
    UINT_PTR id = 0;
    std::string text;
    HMENU submenu = nullptr;
    ULONG_PTR data = 0;  // an owner-drawn item's value for its owner
};

struct Menu {
    std::vector<MenuItem> items;
};

struct MenuTable {
    std::mutex mutex;
    std::unordered_map<HMENU, Menu> menus;
    uintptr_t next = 0x20000;
};

MenuTable& Menus()
{
    static MenuTable table;
    return table;
}

HMENU NewMenu()
{
    MenuTable& table = Menus();
    std::lock_guard lock(table.mutex);
    auto handle = reinterpret_cast<HMENU>(table.next);
    table.next += 4;
    table.menus.emplace(handle, Menu{});
    return handle;
}

Menu* FindMenu(MenuTable& table, HMENU menu)
{
    auto found = table.menus.find(menu);
    if (found == table.menus.end()) {
        SetLastError(ERROR_INVALID_MENU_HANDLE);
        return nullptr;
    }
    return &found->second;
}

// The item `item` names: a position with MF_BYPOSITION, else the first item
// with that command id, searched through the submenus too.
MenuItem* FindItem(MenuTable& table, HMENU menu, UINT item, UINT flags, HMENU* owner = nullptr)
{
    Menu* found = FindMenu(table, menu);
    if (!found) return nullptr;
    if (flags & MF_BYPOSITION) {
        if (item >= found->items.size()) return nullptr;
        if (owner) *owner = menu;
        return &found->items[item];
    }
    for (MenuItem& candidate : found->items) {
        if (!(candidate.flags & MF_POPUP) && candidate.id == item) {
            if (owner) *owner = menu;
            return &candidate;
        }
        if (candidate.submenu)
            if (MenuItem* inner = FindItem(table, candidate.submenu, item, flags, owner)) return inner;
    }
    return nullptr;
}

MenuItem MakeItem(UINT flags, UINT_PTR idOrMenu, LPCSTR text)
{
    MenuItem item;
    item.flags = flags & ~(MF_BYPOSITION);
    if (flags & MF_POPUP)
        item.submenu = reinterpret_cast<HMENU>(idOrMenu);
    else
        item.id = idOrMenu;
    if (flags & MF_OWNERDRAW) item.data = reinterpret_cast<ULONG_PTR>(text);
    else if (!(flags & (MF_SEPARATOR | MF_BITMAP)) && text) item.text = text;
    return item;
}

std::string Utf8(const WORD* wide, size_t count)
{
    std::string text;
    for (size_t i = 0; i < count; ++i) {
        char32_t c = wide[i];
        if (c >= 0xD800 && c < 0xDC00 && i + 1 < count) c = 0x10000 + ((c - 0xD800) << 10) + (wide[++i] - 0xDC00);
        if (c < 0x80) {
            text += char(c);
        } else if (c < 0x800) {
            text += char(0xC0 | (c >> 6));
            text += char(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            text += char(0xE0 | (c >> 12));
            text += char(0x80 | ((c >> 6) & 0x3F));
            text += char(0x80 | (c & 0x3F));
        } else {
            text += char(0xF0 | (c >> 18));
            text += char(0x80 | ((c >> 12) & 0x3F));
            text += char(0x80 | ((c >> 6) & 0x3F));
            text += char(0x80 | (c & 0x3F));
        }
    }
    return text;
}

// Pop-ups a menu template may nest; each level is read by a call of its own,
// and no menu a person can use comes near.
constexpr int kMaxMenuDepth = 64;

// Reads one level of a menu template into `menu`; false when it runs past
// `end` or nests deeper than a menu may.
bool ReadTemplateLevel(const WORD*& at, const WORD* end, HMENU menu, int depth = 1)
{
    if (depth > kMaxMenuDepth) return false;
    for (;;) {
        if (at >= end) return false;
        WORD option = *at++;
        WORD id = 0;
        if (!(option & MF_POPUP)) {
            if (at >= end) return false;
            id = *at++;
        }
        const WORD* text = at;
        while (at < end && *at) ++at;
        if (at >= end) return false;
        std::string label = Utf8(text, static_cast<size_t>(at - text));
        ++at;
        UINT flags = option & ~(MF_END);
        if (option & MF_POPUP) {
            HMENU submenu = CreatePopupMenu();
            if (!ReadTemplateLevel(at, end, submenu, depth + 1)) {
                DestroyMenu(submenu);
                return false;
            }
            AppendMenuA(menu, flags, reinterpret_cast<UINT_PTR>(submenu), label.c_str());
        } else if (id == 0 && label.empty() && flags == 0) {
            AppendMenuA(menu, MF_SEPARATOR, 0, nullptr);
        } else {
            AppendMenuA(menu, flags, id, label.c_str());
        }
        if (option & MF_END) return true;
    }
}

}  // namespace

HMENU CreateMenu() { return NewMenu(); }
HMENU CreatePopupMenu() { return NewMenu(); }

BOOL IsMenu(HMENU menu)
{
    MenuTable& table = Menus();
    std::lock_guard lock(table.mutex);
    return table.menus.count(menu) ? TRUE : FALSE;
}

BOOL DestroyMenu(HMENU menu)
{
    std::vector<HMENU> submenus;
    {
        MenuTable& table = Menus();
        std::lock_guard lock(table.mutex);
        Menu* found = FindMenu(table, menu);
        if (!found) return FALSE;
        for (const MenuItem& item : found->items)
            if (item.submenu) submenus.push_back(item.submenu);
        table.menus.erase(menu);
    }
    for (HMENU submenu : submenus) DestroyMenu(submenu);
    return TRUE;
}

BOOL InsertMenuA(HMENU menu, UINT position, UINT flags, UINT_PTR idOrMenu, LPCSTR text)
{
    MenuTable& table = Menus();
    std::lock_guard lock(table.mutex);
    Menu* found = FindMenu(table, menu);
    if (!found) return FALSE;
    MenuItem item = MakeItem(flags, idOrMenu, text);
    auto& items = found->items;
    if (flags & MF_BYPOSITION) {
        items.insert(items.begin() + std::min<size_t>(position, items.size()), item);
        return TRUE;
    }
    // By command: before the item with that id in this menu, else at the end.
    auto before = std::find_if(items.begin(), items.end(),
                               [&](const MenuItem& other) { return !other.submenu && other.id == position; });
    items.insert(before, item);
    return TRUE;
}

BOOL AppendMenuA(HMENU menu, UINT flags, UINT_PTR idOrMenu, LPCSTR text)
{
    return InsertMenuA(menu, 0xFFFFFFFF, flags | MF_BYPOSITION, idOrMenu, text);
}

BOOL RemoveMenu(HMENU menu, UINT item, UINT flags)
{
    MenuTable& table = Menus();
    std::lock_guard lock(table.mutex);
    HMENU owner = nullptr;
    MenuItem* found = FindItem(table, menu, item, flags, &owner);
    if (!found) return FALSE;
    auto& items = table.menus[owner].items;
    items.erase(items.begin() + (found - items.data()));
    return TRUE;
}

BOOL DeleteMenu(HMENU menu, UINT item, UINT flags)
{
    HMENU submenu = nullptr;
    {
        MenuTable& table = Menus();
        std::lock_guard lock(table.mutex);
        MenuItem* found = FindItem(table, menu, item, flags);
        if (!found) return FALSE;
        submenu = found->submenu;
    }
    if (!RemoveMenu(menu, item, flags)) return FALSE;
    if (submenu) DestroyMenu(submenu);
    return TRUE;
}

BOOL ModifyMenuA(HMENU menu, UINT position, UINT flags, UINT_PTR idOrMenu, LPCSTR text)
{
    HMENU replaced = nullptr;
    {
        MenuTable& table = Menus();
        std::lock_guard lock(table.mutex);
        MenuItem* found = FindItem(table, menu, position, flags);
        if (!found) return FALSE;
        MenuItem item = MakeItem(flags, idOrMenu, text);
        if (found->submenu != item.submenu) replaced = found->submenu;
        *found = std::move(item);
    }
    // The pop-up the item opened goes with it, as DeleteMenu would take it.
    if (replaced) DestroyMenu(replaced);
    return TRUE;
}

std::vector<platform::user_impl::MenuEntry> platform::user_impl::MenuEntries(HMENU menu)
{
    MenuTable& table = Menus();
    std::lock_guard lock(table.mutex);
    std::vector<MenuEntry> entries;
    if (const Menu* found = FindMenu(table, menu))
        for (const MenuItem& item : found->items) entries.push_back(MenuEntry{item.flags, item.id, item.text, item.submenu, item.data});
    return entries;
}

HMENU GetSubMenu(HMENU menu, int position)
{
    MenuTable& table = Menus();
    std::lock_guard lock(table.mutex);
    MenuItem* found = position < 0 ? nullptr : FindItem(table, menu, static_cast<UINT>(position), MF_BYPOSITION);
    return found ? found->submenu : nullptr;
}

int GetMenuItemCount(HMENU menu)
{
    MenuTable& table = Menus();
    std::lock_guard lock(table.mutex);
    Menu* found = FindMenu(table, menu);
    return found ? static_cast<int>(found->items.size()) : -1;
}

UINT GetMenuItemID(HMENU menu, int position)
{
    MenuTable& table = Menus();
    std::lock_guard lock(table.mutex);
    MenuItem* found = position < 0 ? nullptr : FindItem(table, menu, static_cast<UINT>(position), MF_BYPOSITION);
    if (!found) return 0xFFFFFFFF;
    return found->submenu ? 0xFFFFFFFF : static_cast<UINT>(found->id);
}

UINT GetMenuState(HMENU menu, UINT item, UINT flags)
{
    MenuTable& table = Menus();
    std::lock_guard lock(table.mutex);
    MenuItem* found = FindItem(table, menu, item, flags);
    if (!found) return 0xFFFFFFFF;
    if (found->submenu) {
        Menu* submenu = FindMenu(table, found->submenu);
        UINT count = submenu ? static_cast<UINT>(submenu->items.size()) : 0;
        return (count << 8) | (found->flags & 0xFF);
    }
    return found->flags;
}

int GetMenuStringA(HMENU menu, UINT item, LPSTR text, int maxCount, UINT flags)
{
    MenuTable& table = Menus();
    std::lock_guard lock(table.mutex);
    MenuItem* found = FindItem(table, menu, item, flags);
    if (!found) return 0;
    if (!text || maxCount <= 0) return static_cast<int>(found->text.size());
    return platform::user_impl::CopyTextOut(found->text, text, maxCount);
}

namespace {

// Replaces the bits of `mask` in an item's flags; the old state of those bits, or -1.
DWORD ChangeItem(HMENU menu, UINT item, UINT flags, UINT mask, UINT bits)
{
    MenuTable& table = Menus();
    std::lock_guard lock(table.mutex);
    MenuItem* found = FindItem(table, menu, item, flags);
    if (!found) return 0xFFFFFFFF;
    DWORD old = found->flags & mask;
    found->flags = (found->flags & ~mask) | (bits & mask);
    return old;
}

}  // namespace

DWORD CheckMenuItem(HMENU menu, UINT item, UINT check)
{
    return ChangeItem(menu, item, check, MF_CHECKED, check);
}

BOOL EnableMenuItem(HMENU menu, UINT item, UINT enable)
{
    return static_cast<BOOL>(ChangeItem(menu, item, enable, MF_GRAYED | MF_DISABLED, enable));
}

BOOL CheckMenuRadioItem(HMENU menu, UINT first, UINT last, UINT check, UINT flags)
{
    // Every item of the range in the menu that holds `check` is cleared, then
    // `check` is marked with a radio bullet.
    MenuTable& table = Menus();
    std::lock_guard lock(table.mutex);
    HMENU owner = nullptr;
    MenuItem* target = FindItem(table, menu, check, flags, &owner);
    if (!target) return FALSE;
    auto& items = table.menus[owner].items;
    for (size_t position = 0; position < items.size(); ++position) {
        MenuItem& item = items[position];
        UINT key = (flags & MF_BYPOSITION) ? static_cast<UINT>(position) : static_cast<UINT>(item.id);
        if (key < first || key > last || item.submenu) continue;
        item.flags &= ~(MF_CHECKED | MFT_RADIOCHECK);
    }
    target->flags |= MF_CHECKED | MFT_RADIOCHECK;
    return TRUE;
}

HMENU LoadMenuA(HINSTANCE instance, LPCSTR name)
{
    HRSRC resource = FindResourceA(instance, name, RT_MENU);
    if (!resource) return nullptr;
    DWORD size = SizeofResource(instance, resource);
    const WORD* words = static_cast<const WORD*>(LockResource(LoadResource(instance, resource)));
    if (!words || size < 4) return nullptr;
    const WORD* end = words + size / 2;
    const WORD* at = words + 2 + words[1] / 2;
    HMENU menu = CreateMenu();
    if (!ReadTemplateLevel(at, end, menu)) {
        DestroyMenu(menu);
        SetLastError(ERROR_RESOURCE_DATA_NOT_FOUND);
        return nullptr;
    }
    return menu;
}

int LoadStringA(HINSTANCE instance, UINT id, LPSTR buffer, int bufferMax)
{
    if (!buffer || bufferMax <= 0) return 0;
    buffer[0] = 0;
    HRSRC block = FindResourceA(instance, MAKEINTRESOURCE((id >> 4) + 1), RT_STRING);
    if (!block) return 0;
    DWORD size = SizeofResource(instance, block) / 2;
    const WORD* words = static_cast<const WORD*>(LockResource(LoadResource(instance, block)));
    // Sixteen counted strings; skip to ours, never past the block.
    DWORD at = 0;
    for (UINT index = 0; index < (id & 15) && at < size; ++index) at += 1 + words[at];
    if (at >= size || words[at] == 0 || at + 1 + words[at] > size) return 0;
    return platform::user_impl::CopyTextOut(Utf8(words + at + 1, words[at]), buffer, bufferMax);
}

BOOL SetMenuDefaultItem(HMENU menu, UINT item, UINT byPosition)
{
    MenuTable& table = Menus();
    std::lock_guard lock(table.mutex);
    Menu* found = FindMenu(table, menu);
    if (!found) return FALSE;
    MenuItem* target = nullptr;
    if (item != 0xFFFFFFFF) {
        target = FindItem(table, menu, item, byPosition ? MF_BYPOSITION : MF_BYCOMMAND);
        if (!target) return FALSE;
    }
    for (MenuItem& other : found->items) other.flags &= ~MF_DEFAULT;
    if (target) target->flags |= MF_DEFAULT;
    return TRUE;
}

UINT GetMenuDefaultItem(HMENU menu, UINT byPosition, UINT)
{
    MenuTable& table = Menus();
    std::lock_guard lock(table.mutex);
    Menu* found = FindMenu(table, menu);
    if (!found) return 0xFFFFFFFF;
    for (size_t position = 0; position < found->items.size(); ++position) {
        const MenuItem& item = found->items[position];
        if (item.flags & MF_DEFAULT) return byPosition ? static_cast<UINT>(position) : static_cast<UINT>(item.id);
    }
    return 0xFFFFFFFF;
}

namespace {

// The window menu as the window's style allows it; a dialog with a modal frame
// has only Move and Close.
HMENU NewSystemMenu(DWORD style, DWORD exStyle)
{
    const bool modalFrame = (exStyle & WS_EX_DLGMODALFRAME) != 0;
    struct Entry {
        UINT command;
        const char* text;
        bool shown;
    };
    const Entry entries[] = {
        {SC_RESTORE, "&Restore", !modalFrame && (style & (WS_MINIMIZEBOX | WS_MAXIMIZEBOX))},
        {SC_MOVE, "&Move", true},
        {SC_SIZE, "&Size", !modalFrame && (style & WS_THICKFRAME)},
        {SC_MINIMIZE, "Mi&nimize", !modalFrame && (style & WS_MINIMIZEBOX)},
        {SC_MAXIMIZE, "Ma&ximize", !modalFrame && (style & WS_MAXIMIZEBOX)},
        {0, nullptr, true},
        {SC_CLOSE, "&Close", true},
    };
    HMENU menu = NewMenu();
    for (const Entry& entry : entries)
        if (entry.shown) AppendMenuA(menu, entry.text ? MF_STRING : MF_SEPARATOR, entry.command, entry.text);
    return menu;
}

}  // namespace

HMENU GetSystemMenu(HWND window, BOOL revert)
{
    using namespace platform::user_impl;
    UserState& state = State();
    DWORD style, exStyle;
    {
        std::lock_guard lock(state.mutex);
        Window* found = state.FindCreated(window);
        if (!found) {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return nullptr;
        }
        if (!revert && found->systemMenu) return found->systemMenu;
        style = found->style;
        exStyle = found->exStyle;
    }
    // Reverting drops the window's own copy; the next call makes a fresh one.
    HMENU made = revert ? nullptr : NewSystemMenu(style, exStyle);
    HMENU dropped = nullptr;
    {
        std::lock_guard lock(state.mutex);
        Window* found = state.FindCreated(window);
        if (!found) {
            if (made) DestroyMenu(made);
            return nullptr;
        }
        if (revert) {
            dropped = std::exchange(found->systemMenu, nullptr);
        } else if (found->systemMenu) {
            dropped = made;  // another thread made it first
            made = found->systemMenu;
        } else {
            found->systemMenu = made;
        }
    }
    if (dropped) DestroyMenu(dropped);
    return made;
}

UINT RegisterWindowMessageA(LPCSTR name)
{
    if (!name || !*name) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    // A hash of the upper-case name keeps the number the same in every
    // process without a table shared between them.
    uint32_t hash = 2166136261u;
    for (const char* at = name; *at; ++at) {
        hash ^= static_cast<unsigned char>(std::toupper(static_cast<unsigned char>(*at)));
        hash *= 16777619u;
    }
    return 0xC000 + hash % 0x4000;
}
