/*
 * Helpers the controls share for reporting to the parent window, drawing their faces and text, and
 * sorting input. They keep no state between calls: what they work on is the window and the DC
 * passed in. For painting, the brush is asked for first, which also sets the DC's colours, and
 * text is drawn after it, so that greying a disabled control has the last word.
 */
#include "Control.h"

#include <string>

namespace platform::user_impl {

void NotifyParent(HWND control, WORD code)
{
    // The id goes in the low word and the code in the high one: id 5 with code 1 arrives as
    // 0x00010005. An id wider than 16 bits is cut off.
    SendMessageA(GetParent(control), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(control), code),
                 reinterpret_cast<LPARAM>(control));
}

LRESULT NotifyParent(HWND control, NMHDR& header, UINT code)
{
    // The header goes by address, so it may be the start of a larger notification structure, and
    // what the parent writes there is the caller's to read afterwards.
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
    // Set before the parent is asked, so that colours it sets on the DC win and the defaults stand
    // where it sets none.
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
    // One more than the length, for the terminator: five characters need a buffer of six.
    std::string text(static_cast<size_t>(GetWindowTextLengthA(control)) + 1, '\0');
    int length = GetWindowTextA(control, text.data(), static_cast<int>(text.size()));
    if (length <= 0) return;
    auto font = reinterpret_cast<HFONT>(SendMessageA(control, WM_GETFONT, 0, 0));
    HGDIOBJ old = font ? SelectObject(dc, font) : nullptr;
    if (!IsWindowEnabled(control)) SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
    SetBkMode(dc, TRANSPARENT);
    DrawTextA(dc, text.data(), length, &rect, format);
    // Only the font is put back; the text colour and the transparent mode stay on the DC.
    if (old) SelectObject(dc, old);
}

RECT Inset(RECT rect, int by) { return RECT{rect.left + by, rect.top + by, rect.right - by, rect.bottom - by}; }
void FillWith(HDC dc, RECT rect, int color) { FillRect(dc, &rect, GetSysColorBrush(color)); }
void FrameWith(HDC dc, RECT rect, int color) { FrameRect(dc, &rect, GetSysColorBrush(color)); }

HGDIOBJ BeginEditFace(HWND control, HDC dc, const RECT& client, HFONT font)
{
    FillRect(dc, &client, ControlBrush(control, dc, WM_CTLCOLOREDIT));
    FrameWith(dc, client, COLOR_WINDOWFRAME);
    HGDIOBJ old = font ? SelectObject(dc, font) : nullptr;
    if (!IsWindowEnabled(control)) SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
    SetBkMode(dc, TRANSPARENT);
    return old;
}

bool IsClickOrKey(UINT message)
{
    switch (message) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
    case WM_CHAR: return true;
    default: return false;
    }
}

UINT DropDownDialogCode(bool dropped, const MSG* msg)
{
    const bool closingKey = msg && msg->message == WM_KEYDOWN && (msg->wParam == VK_RETURN || msg->wParam == VK_ESCAPE);
    return DLGC_WANTARROWS | DLGC_WANTCHARS | (dropped && closingKey ? DLGC_WANTMESSAGE : 0);
}

void DrawCheckBox(HDC dc, POINT at, UINT check, bool pushed, CheckShape shape, bool enabled)
{
    RECT box{at.x, at.y, at.x + kCheckBoxSize, at.y + kCheckBoxSize};
    UINT state = shape == CheckShape::Round ? DFCS_BUTTONRADIO : DFCS_BUTTONCHECK;
    // Replaces the shape chosen above, round or square, and gains DFCS_CHECKED below, as it is not
    // BST_UNCHECKED.
    if (check == BST_INDETERMINATE) state = DFCS_BUTTON3STATE;
    if (check != BST_UNCHECKED) state |= DFCS_CHECKED;
    if (pushed) state |= DFCS_PUSHED;
    if (!enabled) state |= DFCS_INACTIVE;
    DrawFrameControl(dc, &box, DFC_BUTTON, state);
}

}  // namespace platform::user_impl
