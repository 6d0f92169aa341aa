/*
 * Builds dialogs in two stages: EmptyDialogTemplate packs a template with no items as 16-bit
 * words, and CreateLayout later adds the controls to the live dialog, whose font sets the scale
 * from dialog units to pixels. OpenRowsOnEnter is separate: it replaces a list's window procedure
 * and keeps the earlier one in a window property, through which EnterOpensRow passes on what it
 * does not handle.
 */
#include "ShellDialogs.h"

#include <algorithm>
#include <string_view>

#include "winnls.h"
#include "wingdi.h"

namespace platform::user_impl {

std::vector<WORD> EmptyDialogTemplate(DWORD style, short cx, short cy, const char* caption)
{
    // Style, extended style, item count, x, y, width, height, menu, class.
    std::vector<WORD> words = {LOWORD(style), HIWORD(style), 0, 0, 0, 0, 0, static_cast<WORD>(cx), static_cast<WORD>(cy), 0, 0};
    // Texts are UTF-16 in a template.
    auto put = [&](const char* text) {
        // The length counts the final zero, so "OK" gives 3. A failed conversion gives 0, and the
        // one zeroed unit kept by max then makes an empty text.
        const int length = MultiByteToWideChar(CP_UTF8, 0, text, -1, nullptr, 0);
        std::vector<WCHAR> wide(static_cast<size_t>(std::max(length, 1)));
        MultiByteToWideChar(CP_UTF8, 0, text, -1, wide.data(), length);
        for (WCHAR unit : wide) {
            if (!unit) break;
            words.push_back(static_cast<WORD>(unit));
        }
        words.push_back(0);
    };
    put(caption);
    // Size and typeface are read only if the style has DS_SETFONT, which the caller must pass.
    words.push_back(8);  // the font's point size
    put("MS Shell Dlg");
    return words;
}

void CreateLayout(HWND dialog, const std::vector<ControlLayout>& layout)
{
    auto font = reinterpret_cast<WPARAM>(GetStockObject(DEFAULT_GUI_FONT));
    HINSTANCE instance = reinterpret_cast<HINSTANCE>(GetWindowLongPtrA(dialog, GWLP_HINSTANCE));
    for (const ControlLayout& control : layout) {
        // A copy, since MapDialogRect converts in place.
        RECT rect = control.rect;
        MapDialogRect(dialog, &rect);
        HWND made = CreateWindowExA(0, control.className, control.text.c_str(), WS_CHILD | control.style, rect.left,
                                    rect.top, rect.right - rect.left, rect.bottom - rect.top, dialog,
                                    reinterpret_cast<HMENU>(static_cast<INT_PTR>(control.id)), instance, nullptr);
        SendMessageA(made, WM_SETFONT, font, FALSE);
        // As a template's default push button does, it becomes the dialog's default.
        if (std::string_view(control.className) == "Button" && (control.style & BS_TYPEMASK) == BS_DEFPUSHBUTTON)
            SendMessageA(dialog, DM_SETDEFID, control.id, 0);
    }
}

namespace {

constexpr const char* kListProcedureProperty = "Orvane.ListProcedure";

LRESULT CALLBACK EnterOpensRow(HWND list, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto procedure = reinterpret_cast<WNDPROC>(GetPropA(list, kListProcedureProperty));
    const bool enter = wParam == VK_RETURN;
    const auto* asked = reinterpret_cast<const MSG*>(lParam);
    // Claiming the key stops the dialog manager from pressing the default button, so WM_KEYDOWN
    // arrives here.
    if (message == WM_GETDLGCODE && enter && asked && asked->message == WM_KEYDOWN)
        return DLGC_WANTMESSAGE | CallWindowProcA(procedure, list, message, wParam, lParam);
    if (message == WM_KEYDOWN && enter) {
        SendMessageA(GetParent(list), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(list), LBN_DBLCLK), reinterpret_cast<LPARAM>(list));
        return 0;
    }
    // TranslateMessage makes this character from the same key press; the list must not see it as
    // typed input.
    if (message == WM_CHAR && wParam == '\r') return 0;
    // The local variable still holds the earlier procedure for the call below.
    if (message == WM_NCDESTROY) {
        SetWindowLongPtrA(list, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(procedure));
        RemovePropA(list, kListProcedureProperty);
    }
    return CallWindowProcA(procedure, list, message, wParam, lParam);
}

}  // namespace

void OpenRowsOnEnter(HWND list)
{
    // Stored before the swap, because EnterOpensRow needs it from its first message. Call once per
    // list: a second call would store EnterOpensRow as its own predecessor and recurse endlessly.
    SetPropA(list, kListProcedureProperty, reinterpret_cast<HANDLE>(GetWindowLongPtrA(list, GWLP_WNDPROC)));
    SetWindowLongPtrA(list, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(EnterOpensRow));
}

}  // namespace platform::user_impl
