// Message maps: each class's table, searched from the class up its bases.

#include "afxwin.h"

const AFX_MSGMAP* PASCAL CCmdTarget::GetThisMessageMap()
{
    static const AFX_MSGMAP_ENTRY entries[] = {{0, 0, 0, 0, nullptr}};
    static const AFX_MSGMAP map = {nullptr, &entries[0]};
    return &map;
}

const AFX_MSGMAP* CCmdTarget::GetMessageMap() const { return GetThisMessageMap(); }

namespace {

// Commands and notifications match on their code and id range as well;
// every other message on the message alone.
bool Matches(const AFX_MSGMAP_ENTRY& entry, UINT message, UINT code, UINT id)
{
    if (entry.nMessage != message) return false;
    const UINT kind = message >= WM_REFLECT_BASE ? message - WM_REFLECT_BASE : message;
    if (kind == WM_COMMAND || kind == WM_NOTIFY) {
        if (entry.nCode != code) return false;
        if (message == WM_REFLECT_BASE + WM_COMMAND || message == WM_REFLECT_BASE + WM_NOTIFY) return true;
        return id >= entry.nID && id <= entry.nLastID;
    }
    return true;
}

}  // namespace

BOOL CCmdTarget::DispatchToMap(UINT message, UINT code, UINT id, WPARAM wParam, LPARAM lParam, LRESULT& result)
{
    for (const AFX_MSGMAP* map = GetMessageMap(); map; map = map->pfnGetBaseMap ? map->pfnGetBaseMap() : nullptr)
        for (const AFX_MSGMAP_ENTRY* entry = map->lpEntries; entry->pfn; ++entry)
            if (Matches(*entry, message, code, id)) {
                // The handler may see the original message, as the reflected
                // colour entry does.
                UINT original = message >= WM_REFLECT_BASE ? message - WM_REFLECT_BASE : message;
                return entry->pfn(this, original == WM_CTLCOLOR ? code : original, wParam, lParam, result);
            }
    return FALSE;
}

BOOL CCmdTarget::OnCmdMsg(UINT nID, int nCode, void* pExtra, void* pHandlerInfo)
{
    LRESULT result = 0;
    auto* message = static_cast<const MSG*>(pExtra);
    return DispatchToMap(WM_COMMAND, static_cast<UINT>(nCode), nID, message ? message->wParam : MAKEWPARAM(nID, nCode),
                         message ? message->lParam : 0, result);
}
