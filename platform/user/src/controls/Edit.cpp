// The edit class, single line: typed characters and WM_SETTEXT change the
// text and tell the parent (EN_UPDATE, then EN_CHANGE); read-only edits take
// no typing; ES_NUMBER takes digits only; the limit stops typing with
// EN_MAXTEXT. The text itself is the window text DefWindowProc keeps.

#include <algorithm>
#include <cctype>
#include <string>

#include "Control.h"

namespace platform::user_impl {

namespace {

constexpr size_t kDefaultLimit = 0x7FFFFFFE;

struct Edit : ControlState {
    size_t limit = kDefaultLimit;
    size_t selectionStart = 0;
    size_t selectionEnd = 0;
    bool modified = false;
};

std::string TextOf(HWND window)
{
    std::string text(static_cast<size_t>(GetWindowTextLengthA(window)) + 1, '\0');
    text.resize(static_cast<size_t>(GetWindowTextA(window, text.data(), static_cast<int>(text.size()))));
    return text;
}

void Changed(HWND window)
{
    NotifyParent(window, EN_UPDATE);
    NotifyParent(window, EN_CHANGE);
}

constexpr UINT kLineFormat = DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX;
constexpr int kMargin = 2;

// The line, then the characters from `start` to `end` again over the
// highlight.
void DrawLine(HDC dc, const std::string& text, size_t start, size_t end, RECT client)
{
    SetBkMode(dc, TRANSPARENT);
    RECT line{client.left + kMargin, client.top, client.right, client.bottom};
    DrawTextA(dc, text.c_str(), static_cast<int>(text.size()), &line, kLineFormat);
    if (start >= end) return;
    SIZE before{}, selected{};
    GetTextExtentPoint32A(dc, text.c_str(), static_cast<int>(start), &before);
    GetTextExtentPoint32A(dc, text.c_str() + start, static_cast<int>(end - start), &selected);
    RECT mark{line.left + before.cx, client.top, line.left + before.cx + selected.cx, client.bottom};
    FillWith(dc, mark, COLOR_HIGHLIGHT);
    SetTextColor(dc, GetSysColor(COLOR_HIGHLIGHTTEXT));
    DrawTextA(dc, text.c_str() + start, static_cast<int>(end - start), &mark, kLineFormat);
}

// Read-only edits take the colours of statics; the selection shows while the
// edit has the focus (always with ES_NOHIDESEL).
void Paint(HWND window, const Edit& edit)
{
    PaintScope paint(window);
    const DWORD style = StyleOf(window);
    RECT client;
    GetClientRect(window, &client);
    FillRect(paint.Dc(), &client, ControlBrush(window, paint.Dc(), style & ES_READONLY ? WM_CTLCOLORSTATIC : WM_CTLCOLOREDIT));
    if (auto font = reinterpret_cast<HFONT>(SendMessageA(window, WM_GETFONT, 0, 0))) SelectObject(paint.Dc(), font);
    if (!IsWindowEnabled(window)) SetTextColor(paint.Dc(), GetSysColor(COLOR_GRAYTEXT));
    const std::string text = style & ES_PASSWORD ? std::string(TextOf(window).size(), '*') : TextOf(window);
    const bool showSelection = GetFocus() == window || (style & ES_NOHIDESEL);
    const size_t start = std::min({edit.selectionStart, edit.selectionEnd, text.size()});
    const size_t end = showSelection ? std::min(std::max(edit.selectionStart, edit.selectionEnd), text.size()) : start;
    DrawLine(paint.Dc(), text, start, end, client);
}

// Replaces the selection with `insert` and puts the caret after it.
void ReplaceSelection(HWND window, Edit& edit, const std::string& insert)
{
    std::string text = TextOf(window);
    size_t start = std::min(edit.selectionStart, text.size()), end = std::min(edit.selectionEnd, text.size());
    if (start > end) std::swap(start, end);
    text.replace(start, end - start, insert);
    DefWindowProcA(window, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
    edit.selectionStart = edit.selectionEnd = start + insert.size();
    edit.modified = true;
    InvalidateRect(window, nullptr, TRUE);
    Changed(window);
}

// The start of the UTF-8 character that ends at `end`.
size_t PreviousCharacter(const std::string& text, size_t end)
{
    size_t at = end;
    while (at > 0 && (static_cast<unsigned char>(text[--at]) & 0xC0) == 0x80) {
    }
    return at;
}

void Type(HWND window, Edit& edit, WPARAM character)
{
    const DWORD style = StyleOf(window);
    if (style & ES_READONLY) return;
    if (character == VK_BACK) {
        if (edit.selectionStart == edit.selectionEnd) {
            if (edit.selectionStart == 0) return;
            edit.selectionStart = PreviousCharacter(TextOf(window), edit.selectionStart);
        }
        ReplaceSelection(window, edit, "");
        return;
    }
    if (character < 0x20) return;
    if ((style & ES_NUMBER) && !(character >= '0' && character <= '9')) return;
    char typed = static_cast<char>(character);
    if (style & ES_UPPERCASE) typed = static_cast<char>(std::toupper(static_cast<unsigned char>(typed)));
    if (style & ES_LOWERCASE) typed = static_cast<char>(std::tolower(static_cast<unsigned char>(typed)));
    const size_t selected = edit.selectionEnd > edit.selectionStart ? edit.selectionEnd - edit.selectionStart
                                                                     : edit.selectionStart - edit.selectionEnd;
    if (TextOf(window).size() - selected + 1 > edit.limit) {
        NotifyParent(window, EN_MAXTEXT);
        return;
    }
    ReplaceSelection(window, edit, std::string(1, typed));
}

// EM_SETSEL: a start of -1 removes the selection; an end of -1 means the end.
void Select(HWND window, Edit& edit, WPARAM start, LPARAM end)
{
    InvalidateRect(window, nullptr, TRUE);
    const size_t length = TextOf(window).size();
    if (static_cast<int>(start) == -1) {
        edit.selectionStart = edit.selectionEnd = std::min(edit.selectionEnd, length);
        return;
    }
    edit.selectionStart = std::min(static_cast<size_t>(static_cast<int>(start) < 0 ? 0 : start), length);
    edit.selectionEnd = static_cast<int>(end) < 0 ? length : std::min(static_cast<size_t>(end), length);
}

std::optional<LRESULT> Answer(HWND window, Edit& edit, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_SETTEXT:
        DefWindowProcA(window, message, wParam, lParam);
        edit.selectionStart = edit.selectionEnd = 0;
        edit.modified = false;
        Changed(window);
        return TRUE;
    case WM_CHAR: Type(window, edit, wParam); return 0;
    case EM_SETREADONLY: {
        InvalidateRect(window, nullptr, TRUE);
        DWORD style = StyleOf(window);
        SetWindowLongA(window, GWL_STYLE, static_cast<LONG>(wParam ? style | ES_READONLY : style & ~ES_READONLY));
        return TRUE;
    }
    case EM_LIMITTEXT: edit.limit = wParam ? static_cast<size_t>(wParam) : kDefaultLimit; return 0;
    case EM_GETLIMITTEXT: return static_cast<LRESULT>(edit.limit);
    case EM_SETSEL: Select(window, edit, wParam, lParam); return 0;
    case EM_GETSEL:
        if (wParam) *reinterpret_cast<DWORD*>(wParam) = static_cast<DWORD>(edit.selectionStart);
        if (lParam) *reinterpret_cast<DWORD*>(lParam) = static_cast<DWORD>(edit.selectionEnd);
        return MAKELONG(edit.selectionStart, edit.selectionEnd);
    case EM_REPLACESEL: ReplaceSelection(window, edit, lParam ? reinterpret_cast<LPCSTR>(lParam) : ""); return 0;
    case EM_GETMODIFY: return edit.modified;
    case EM_SETMODIFY: edit.modified = wParam != 0; return 0;
    case WM_GETDLGCODE:
        return DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS |
               ((StyleOf(window) & ES_MULTILINE) ? DLGC_WANTALLKEYS : 0);
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
        InvalidateRect(window, nullptr, TRUE);
        NotifyParent(window, message == WM_SETFOCUS ? EN_SETFOCUS : EN_KILLFOCUS);
        return 0;
    case WM_PAINT: Paint(window, edit); return 0;
    case WM_LBUTTONDOWN: SetFocus(window); return 0;
    default: return std::nullopt;
    }
}

const ControlClass<Edit, Answer> g_editClass{"Edit"};

}  // namespace

}  // namespace platform::user_impl
