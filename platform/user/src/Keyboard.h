// The keyboard state of the process, as the display reports it, and the
// characters keys give on a US keyboard.
#pragma once

#include "windef.h"

namespace platform::user_impl {

// The character a key gives with the keyboard as it is now (Shift, Caps
// Lock, Ctrl), or 0 for a key that gives none.
char CharacterOfKey(WPARAM key);

}  // namespace platform::user_impl
