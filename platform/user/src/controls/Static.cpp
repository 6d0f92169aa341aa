// The static class: text, icons and bitmaps; with SS_NOTIFY it tells its
// parent of clicks and of being enabled or disabled.

#include <utility>

#include "Control.h"

namespace platform::user_impl {

namespace {

struct Static : ControlState {
    HICON icon = nullptr;
    HANDLE image = nullptr;
};

bool Notifies(HWND window) { return (StyleOf(window) & SS_NOTIFY) != 0; }

std::optional<LRESULT> Answer(HWND window, Static& state, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case STM_SETICON: return reinterpret_cast<LRESULT>(std::exchange(state.icon, reinterpret_cast<HICON>(wParam)));
    case STM_GETICON: return reinterpret_cast<LRESULT>(state.icon);
    case STM_SETIMAGE:
        if (wParam == IMAGE_ICON || wParam == IMAGE_CURSOR)
            return reinterpret_cast<LRESULT>(std::exchange(state.icon, reinterpret_cast<HICON>(lParam)));
        return reinterpret_cast<LRESULT>(std::exchange(state.image, reinterpret_cast<HANDLE>(lParam)));
    case STM_GETIMAGE:
        return wParam == IMAGE_BITMAP ? reinterpret_cast<LRESULT>(state.image) : reinterpret_cast<LRESULT>(state.icon);
    case WM_LBUTTONDOWN:
        if (Notifies(window)) NotifyParent(window, STN_CLICKED);
        return 0;
    case WM_LBUTTONDBLCLK:
        if (Notifies(window)) NotifyParent(window, STN_DBLCLK);
        return 0;
    case WM_ENABLE:
        if (Notifies(window)) NotifyParent(window, wParam ? STN_ENABLE : STN_DISABLE);
        return 0;
    case WM_GETDLGCODE: return DLGC_STATIC;
    default: return std::nullopt;
    }
}

const ControlClass<Static, Answer> g_staticClass{"Static"};

}  // namespace

}  // namespace platform::user_impl
