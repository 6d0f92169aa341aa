// What the shell's own dialogs (the folder browser, the file dialogs) share:
// a template without items, whose controls are made at WM_INITDIALOG from a
// layout in dialog units.
#pragma once

#include <string>
#include <vector>

#include "winuser.h"

namespace platform::user_impl {

struct ControlLayout {
    int id;
    const char* className;
    DWORD style;  // WS_CHILD is added
    RECT rect;    // dialog units
    std::string text;
};

// A classic template of that style, size (dialog units) and caption, in the
// 8-point dialog font, with no items.
std::vector<WORD> EmptyDialogTemplate(DWORD style, short cx, short cy, const char* caption);

// The controls of the layout, in its order, in the dialog font.
void CreateLayout(HWND dialog, const std::vector<ControlLayout>& layout);

// Enter in the list is a double click on its selected row (opening a folder
// or going up) instead of the dialog's default button, as in the shell's own
// dialogs, so that a person walks the folders by keyboard.
void OpenRowsOnEnter(HWND list);

}  // namespace platform::user_impl
