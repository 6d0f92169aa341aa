// What the dialog manager keeps for each dialog, as a window property, so that
// dialogs of the application's own classes have it too.
#pragma once

#include "winuser.h"

namespace platform::user_impl {

struct DialogState {
    INT_PTR result = 0;
    bool ended = false;
    HFONT font = nullptr;
    HFONT ownFont = nullptr;  // made from the template, deleted with the dialog
    SIZE baseUnits{0, 0};     // of the template's font: what a dialog unit is in pixels
    WORD defaultId = IDOK;    // what Enter presses with no push button focused
    bool defaultChosen = false;  // a button was made the default: it wears the heavy border
    HWND savedFocus = nullptr;  // given back when the dialog takes the focus again
    HWND modalOwner = nullptr;  // disabled while the modal dialog runs
};

inline constexpr const char* kDialogStateProperty = "OrvaneDialogState";

// Null for a window whose procedure never let DefDlgProc see its creation.
DialogState* DialogStateOf(HWND dialog);

// The dialog base units of a font: an average character's width and height
// in pixels, four and eight dialog units.
SIZE BaseUnitsOf(HFONT font);

// A rectangle in dialog units into pixels, with those base units.
RECT DialogUnitsToPixels(SIZE baseUnits, RECT units);

}  // namespace platform::user_impl
