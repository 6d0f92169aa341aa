// What a menu holds, read at once, for the code that shows menus.
#pragma once

#include <string>
#include <vector>

#include "winuser.h"

namespace platform::user_impl {

struct MenuEntry {
    UINT flags;  // MF_ kind and state bits
    UINT_PTR id;
    std::string text;
    HMENU submenu;  // a pop-up item's menu, else null
    ULONG_PTR data;  // an owner-drawn item's value
};

// The items of one level of the menu, in order; empty for an unknown menu.
std::vector<MenuEntry> MenuEntries(HMENU menu);

}  // namespace platform::user_impl
