// The mouse on a notification icon, as a display reports it
// (platform::user::PostNotifyIconInput): posted raw to the icon's owner
// window and cooked on the owner's thread, as the shell does it on Windows.
// The owner reads the icon's callback message, with the icon's id in wParam
// and the mouse message in lParam (a press that completes a double click is
// WM_xBUTTONDBLCLK); the pointer resting on the icon shows the icon's tip
// through a tool tip of the window system.
#pragma once

#include "winuser.h"

namespace platform::user_impl {

// False for any other message, which is left as it is. An icon that is gone
// leaves WM_NULL.
bool CookNotifyIconInput(MSG& msg);

}  // namespace platform::user_impl
