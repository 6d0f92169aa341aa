#include "ShellDialogs.h"

#include "wingdi.h"

namespace platform::user_impl {

std::vector<WORD> EmptyDialogTemplate(DWORD style, short cx, short cy, const char* caption)
{
    // Style, extended style, item count, x, y, width, height, menu, class.
    std::vector<WORD> words = {LOWORD(style), HIWORD(style), 0, 0, 0, 0, 0, static_cast<WORD>(cx), static_cast<WORD>(cy), 0, 0};
    auto put = [&](const char* text) {
        for (const char* at = text; *at; ++at) words.push_back(static_cast<WORD>(static_cast<unsigned char>(*at)));
        words.push_back(0);
    };
    put(caption);
    words.push_back(8);  // the font's point size
    put("MS Shell Dlg");
    return words;
}

void CreateLayout(HWND dialog, const std::vector<ControlLayout>& layout)
{
    auto font = reinterpret_cast<WPARAM>(GetStockObject(DEFAULT_GUI_FONT));
    HINSTANCE instance = reinterpret_cast<HINSTANCE>(GetWindowLongPtrA(dialog, GWLP_HINSTANCE));
    for (const ControlLayout& control : layout) {
        RECT rect = control.rect;
        MapDialogRect(dialog, &rect);
        HWND made = CreateWindowExA(0, control.className, control.text.c_str(), WS_CHILD | control.style, rect.left,
                                    rect.top, rect.right - rect.left, rect.bottom - rect.top, dialog,
                                    reinterpret_cast<HMENU>(static_cast<INT_PTR>(control.id)), instance, nullptr);
        SendMessageA(made, WM_SETFONT, font, FALSE);
    }
}

}  // namespace platform::user_impl
