// What the dialog manager keeps for each dialog, as a window property, so that
// dialogs of the application's own classes have it too.
#pragma once

#include "winuser.h"

namespace platform::user_impl {

struct DialogState {
    INT_PTR result = 0;
    bool ended = false;
    HFONT font = nullptr;
    WORD defaultId = IDOK;  // what Enter presses with no push button focused
    bool defaultChosen = false;  // a button was made the default: it wears the heavy border
    HWND savedFocus = nullptr;  // given back when the dialog takes the focus again
};

inline constexpr const char* kDialogStateProperty = "OrvaneDialogState";

// Null for a window whose procedure never let DefDlgProc see its creation.
DialogState* DialogStateOf(HWND dialog);

// Dialog units into pixels, with the headless dialog font's base units.
RECT DialogUnitsToPixels(short x, short y, short cx, short cy);

}  // namespace platform::user_impl
