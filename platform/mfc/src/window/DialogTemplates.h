// Where a dialog's named template comes from.
#pragma once

#include "winuser.h"

namespace platform::mfc_impl {

// The RT_DIALOG resource of that name in the module the framework finds for
// it; null when there is none.
LPCDLGTEMPLATE FindDialogTemplate(LPCSTR name);

}  // namespace platform::mfc_impl
