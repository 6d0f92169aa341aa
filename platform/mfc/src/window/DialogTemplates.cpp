// Named templates are resources; until the resource modules can be searched,
// a named dialog finds none and says so, and callers fail as with a missing
// template.

#include "DialogTemplates.h"

#include "afx.h"

namespace platform::mfc_impl {

LPCDLGTEMPLATE FindDialogTemplate(LPCSTR name)
{
    TRACE("FindDialogTemplate: dialog resources are not provided\n");
    return nullptr;
}

}  // namespace platform::mfc_impl
