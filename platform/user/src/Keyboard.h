// The keyboard state of the process, as the display reports it, and the
// characters keys give on a US keyboard.
#pragma once

#include "windef.h"
#include "winuser.h"

namespace platform::user_impl {

// The character a key gives with the keyboard as it is now (Shift, Caps
// Lock, Ctrl), or 0 for a key that gives none.
char CharacterOfKey(WPARAM key);

// Keys and buttons are down or up as of the input message the program read
// last, as on Windows: a character comes from the Shift that was held when
// its key went down, however late the program reads it.
void NoteKeyboardMessage(const MSG& msg);

}  // namespace platform::user_impl
