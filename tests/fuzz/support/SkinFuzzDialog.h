// The dialog the skin fuzz targets attach a skin to, with an item of each
// class at the ids their seeds use, and a click on every item.
#pragma once

#include <afxcmn.h>

namespace fuzzing {

inline HWND MakeSkinDialog()
{
    HWND dialog = ::CreateWindowExA(0, "Static", "Skinned", WS_POPUP, 0, 0, 400, 300, nullptr, nullptr, nullptr, nullptr);
    const struct {
        const char* windowClass;
        DWORD style;
        int id;
    } items[] = {{"Button", 0, 1001}, {TRACKBAR_CLASSA, 0, 1002}, {"Static", SS_NOTIFY, 1003}, {"Static", 0, 1004}};
    for (const auto& item : items)
        ::CreateWindowExA(0, item.windowClass, "", WS_CHILD | WS_VISIBLE | item.style, 0, 0, 10, 10, dialog,
                          reinterpret_cast<HMENU>(static_cast<INT_PTR>(item.id)), nullptr, nullptr);
    return dialog;
}

// A press in the middle of the item, a drag to its corner and the release.
inline BOOL CALLBACK ClickItem(HWND item, LPARAM)
{
    RECT client{};
    ::GetClientRect(item, &client);
    const LPARAM middle = MAKELPARAM(client.right / 2, client.bottom / 2);
    ::SendMessageA(item, WM_LBUTTONDOWN, MK_LBUTTON, middle);
    ::SendMessageA(item, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(client.right, client.bottom));
    ::SendMessageA(item, WM_LBUTTONUP, 0, middle);
    return TRUE;
}

inline void ClickEveryItem(HWND dialog) { ::EnumChildWindows(dialog, ClickItem, 0); }

}  // namespace fuzzing
