#include "Control.h"

#include <string>

namespace platform::user_impl {

void NotifyParent(HWND control, WORD code)
{
    SendMessageA(GetParent(control), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(control), code),
                 reinterpret_cast<LPARAM>(control));
}

LRESULT NotifyParent(HWND control, NMHDR& header, UINT code)
{
    header.hwndFrom = control;
    header.idFrom = static_cast<UINT_PTR>(GetDlgCtrlID(control));
    header.code = code;
    return SendMessageA(GetParent(control), WM_NOTIFY, header.idFrom, reinterpret_cast<LPARAM>(&header));
}

namespace {

struct SystemColors {
    int text;
    int background;
};

SystemColors DefaultColors(UINT ctlColorMessage)
{
    switch (ctlColorMessage) {
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX: return {COLOR_WINDOWTEXT, COLOR_WINDOW};
    case WM_CTLCOLORBTN: return {COLOR_BTNTEXT, COLOR_BTNFACE};
    default: return {COLOR_WINDOWTEXT, COLOR_BTNFACE};
    }
}

}  // namespace

HBRUSH ControlBrush(HWND control, HDC dc, UINT ctlColorMessage)
{
    SystemColors colors = DefaultColors(ctlColorMessage);
    SetTextColor(dc, GetSysColor(colors.text));
    SetBkColor(dc, GetSysColor(colors.background));
    HWND parent = GetParent(control);
    auto answer = parent ? reinterpret_cast<HBRUSH>(SendMessageA(parent, ctlColorMessage, reinterpret_cast<WPARAM>(dc),
                                                                 reinterpret_cast<LPARAM>(control)))
                         : nullptr;
    return answer ? answer : GetSysColorBrush(colors.background);
}

void DrawControlText(HWND control, HDC dc, RECT rect, UINT format)
{
    std::string text(static_cast<size_t>(GetWindowTextLengthA(control)) + 1, '\0');
    int length = GetWindowTextA(control, text.data(), static_cast<int>(text.size()));
    if (length <= 0) return;
    auto font = reinterpret_cast<HFONT>(SendMessageA(control, WM_GETFONT, 0, 0));
    HGDIOBJ old = font ? SelectObject(dc, font) : nullptr;
    if (!IsWindowEnabled(control)) SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
    SetBkMode(dc, TRANSPARENT);
    DrawTextA(dc, text.data(), length, &rect, format);
    if (old) SelectObject(dc, old);
}

}  // namespace platform::user_impl
