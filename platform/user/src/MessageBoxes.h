// What the recorded message boxes (MessageBox.cpp) and the window a person
// answers (MessageBoxWindow.cpp) share.
#pragma once

#include <string>
#include <vector>

#include "winuser.h"

namespace platform::user_impl {

// The buttons of a box of that type (its MB_ button bits), left to right;
// an unknown type has the OK button alone.
std::vector<int> MessageBoxButtons(UINT type);

// The button of those the box's MB_DEFBUTTONn names, or the first one.
int MessageBoxDefaultButton(UINT type);

// Shows the box as a modal dialog owned by `owner`'s window and answers the
// button the person pressed; 0 when the dialog could not be made.
int RunMessageBoxWindow(HWND owner, const std::string& text, const std::string& caption, UINT type);

}  // namespace platform::user_impl
