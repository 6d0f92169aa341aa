// Named templates are RT_DIALOG resources of the module that holds them.

#include "DialogTemplates.h"

#include "afxwin.h"

namespace platform::mfc_impl {

LPCDLGTEMPLATE FindDialogTemplate(LPCSTR name)
{
    if (!name) return nullptr;
    HINSTANCE module = AfxFindResourceHandle(name, RT_DIALOG);
    HRSRC resource = ::FindResourceA(module, name, RT_DIALOG);
    if (!resource) {
        TRACE("FindDialogTemplate: no dialog template of that name\n");
        return nullptr;
    }
    return static_cast<LPCDLGTEMPLATE>(::LockResource(::LoadResource(module, resource)));
}

}  // namespace platform::mfc_impl
