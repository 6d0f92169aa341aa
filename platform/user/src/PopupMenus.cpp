// Pop-up menus without a screen: the responder a test installed picks the
// command, as a person would click it.

#include <mutex>
#include <utility>

#include "errhandlingapi.h"
#include "platform/user.h"
#include "winerror.h"

using platform::user::MenuCall;
using platform::user::MenuResponder;

namespace {

struct PopupMenus {
    std::mutex mutex;
    MenuResponder responder;
    std::vector<MenuCall> calls;
};

PopupMenus& ThePopupMenus()
{
    static PopupMenus* menus = new PopupMenus();
    return *menus;
}

// A command a click can choose: an enabled item that opens no submenu.
bool Pickable(HMENU menu, UINT command)
{
    const UINT state = command ? GetMenuState(menu, command, MF_BYCOMMAND) : static_cast<UINT>(-1);
    return state != static_cast<UINT>(-1) && !(state & (MF_GRAYED | MF_DISABLED | MF_SEPARATOR | MF_POPUP));
}

UINT AskResponder(HMENU menu)
{
    MenuResponder responder;
    {
        std::lock_guard lock(ThePopupMenus().mutex);
        responder = ThePopupMenus().responder;
    }
    return responder ? responder(menu) : 0;
}

}  // namespace

void platform::user::SetMenuResponder(MenuResponder responder)
{
    std::lock_guard lock(ThePopupMenus().mutex);
    ThePopupMenus().responder = std::move(responder);
}

std::vector<MenuCall> platform::user::MenuCalls()
{
    std::lock_guard lock(ThePopupMenus().mutex);
    return ThePopupMenus().calls;
}

void platform::user::ClearMenuCalls()
{
    std::lock_guard lock(ThePopupMenus().mutex);
    ThePopupMenus().calls.clear();
}

BOOL TrackPopupMenu(HMENU menu, UINT flags, int x, int y, int, HWND owner, const RECT*)
{
    if (!IsMenu(menu) || !IsWindow(owner)) {
        SetLastError(IsMenu(menu) ? ERROR_INVALID_WINDOW_HANDLE : ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    SendMessageA(owner, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(menu), 0);
    UINT picked = AskResponder(menu);
    if (!Pickable(menu, picked)) picked = 0;
    {
        std::lock_guard lock(ThePopupMenus().mutex);
        ThePopupMenus().calls.push_back(MenuCall{menu, POINT{x, y}, owner, picked});
    }
    if (flags & TPM_RETURNCMD) return static_cast<BOOL>(picked);
    if (picked && !(flags & TPM_NONOTIFY)) PostMessageA(owner, WM_COMMAND, MAKEWPARAM(picked, 0), 0);
    return TRUE;
}
