// The edit class, single line. The text is the window text DefWindowProc
// keeps; the selection runs from an anchor, which stays put, to the caret,
// which moves: a click sets both, Shift+click, dragging and Shift with the
// movement keys move the caret alone. Typed characters, Backspace, Delete and
// paste replace the selection and tell the parent (EN_UPDATE, then
// EN_CHANGE); read-only edits take no changes; ES_NUMBER takes digits only;
// the text limit, and the box's width without ES_AUTOHSCROLL, stop typing
// with EN_MAXTEXT. With ES_AUTOHSCROLL the line scrolls sideways so that the
// caret stays in view. The caret exists while the edit has the focus.

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>

#include "Control.h"
#include "winbase.h"

namespace platform::user_impl {

namespace {

constexpr size_t kDefaultLimit = 0x7FFFFFFE;
constexpr int kMargin = 2;
constexpr char kPasswordCharacter = '*';

struct Edit : ControlState {
    size_t limit = kDefaultLimit;
    size_t anchor = 0;  // the end of the selection that stays put
    size_t caret = 0;   // the end that moves, where the caret stands
    int scroll = 0;     // pixels of the line scrolled out at the left
    bool modified = false;
    bool dragging = false;

    size_t SelectionStart() const { return std::min(anchor, caret); }
    size_t SelectionEnd() const { return std::max(anchor, caret); }
    bool HasSelection() const { return anchor != caret; }
};

std::string TextOf(HWND window)
{
    std::string text(static_cast<size_t>(GetWindowTextLengthA(window)) + 1, '\0');
    text.resize(static_cast<size_t>(GetWindowTextA(window, text.data(), static_cast<int>(text.size()))));
    return text;
}

bool IsContinuation(char byte) { return (static_cast<unsigned char>(byte) & 0xC0) == 0x80; }

// Character boundaries of the UTF-8 text: never inside a character.
size_t PreviousCharacter(const std::string& text, size_t at)
{
    while (at > 0 && IsContinuation(text[--at])) {
    }
    return at;
}

size_t NextCharacter(const std::string& text, size_t at)
{
    if (at >= text.size()) return text.size();
    while (++at < text.size() && IsContinuation(text[at])) {
    }
    return at;
}

bool IsSpace(char byte) { return byte == ' ' || byte == '\t'; }

// Ctrl+Left: the start of the word before the caret.
size_t PreviousWord(const std::string& text, size_t at)
{
    while (at > 0 && IsSpace(text[at - 1])) --at;
    while (at > 0 && !IsSpace(text[at - 1])) --at;
    return at;
}

// Ctrl+Right: the start of the next word.
size_t NextWord(const std::string& text, size_t at)
{
    while (at < text.size() && !IsSpace(text[at])) ++at;
    while (at < text.size() && IsSpace(text[at])) ++at;
    return at;
}

// The edit's text as drawn: a password shows one mask character for each
// character of the text.
std::string Shown(HWND window, const std::string& text)
{
    if (!(StyleOf(window) & ES_PASSWORD)) return text;
    const auto characters = std::count_if(text.begin(), text.end(), [](char byte) { return !IsContinuation(byte); });
    return std::string(static_cast<size_t>(characters), kPasswordCharacter);
}

// A DC with the edit's font selected, in which the line is measured and drawn.
class FontScope {
public:
    FontScope(HWND window, HDC dc) : m_dc(dc)
    {
        if (auto font = reinterpret_cast<HFONT>(SendMessageA(window, WM_GETFONT, 0, 0))) m_old = SelectObject(dc, font);
    }
    ~FontScope()
    {
        if (m_old) SelectObject(m_dc, m_old);
    }
    FontScope(const FontScope&) = delete;
    FontScope& operator=(const FontScope&) = delete;

private:
    HDC m_dc;
    HGDIOBJ m_old = nullptr;
};

// Where the line lies in the client area: its text's top, its height, and the
// x of any character boundary, scrolling included.
class LineGeometry {
public:
    LineGeometry(HWND window, HDC dc, const Edit& edit)
        : m_window(window), m_dc(dc), m_text(TextOf(window)), m_scroll(edit.scroll)
    {
        GetClientRect(window, &m_client);
        TEXTMETRICA metrics{};
        GetTextMetricsA(dc, &metrics);
        m_height = metrics.tmHeight;
        m_top = (m_client.bottom - m_height) / 2;
    }

    const std::string& Text() const { return m_text; }
    int Top() const { return m_top; }
    int Height() const { return m_height; }
    int VisibleWidth() const { return std::max(0, static_cast<int>(m_client.right) - 2 * kMargin); }
    // How wide the text up to byte `at` is drawn.
    int WidthTo(size_t at) const { return WidthOf(m_text.substr(0, at)); }
    int WidthOf(const std::string& text) const
    {
        const std::string shown = Shown(m_window, text);
        SIZE size{};
        GetTextExtentPoint32A(m_dc, shown.c_str(), static_cast<int>(shown.size()), &size);
        return size.cx;
    }
    int XOf(size_t at) const { return kMargin + WidthTo(at) - m_scroll; }
    // The boundary nearest to `x`: a click past the middle of a character
    // lands after it.
    size_t IndexAt(int x) const
    {
        size_t at = 0;
        while (at < m_text.size()) {
            const size_t next = NextCharacter(m_text, at);
            if (2 * x < XOf(at) + XOf(next)) break;
            at = next;
        }
        return at;
    }

private:
    HWND m_window;
    HDC m_dc;
    std::string m_text;
    int m_scroll;
    RECT m_client{};
    int m_height = 0;
    int m_top = 0;
};

// Measures the line with the edit's font, outside painting.
template <class Use>
auto Measure(HWND window, const Edit& edit, Use use)
{
    HDC dc = CreateCompatibleDC(nullptr);
    FontScope font(window, dc);
    auto result = use(LineGeometry(window, dc, edit));
    DeleteDC(dc);
    return result;
}

bool HasFocus(HWND window) { return GetFocus() == window; }

// The caret to where the selection's moving end now is.
void PlaceCaret(HWND window, const Edit& edit)
{
    if (!HasFocus(window)) return;
    const POINT at = Measure(window, edit, [&](const LineGeometry& line) {
        return POINT{line.XOf(edit.caret), line.Top()};
    });
    SetCaretPos(at.x, at.y);
}

// With ES_AUTOHSCROLL the line scrolls so the caret shows, and never further
// than the text needs.
void ScrollToCaret(HWND window, Edit& edit)
{
    if (!(StyleOf(window) & ES_AUTOHSCROLL)) {
        edit.scroll = 0;
        return;
    }
    edit.scroll = Measure(window, edit, [&](const LineGeometry& line) {
        const int width = line.VisibleWidth(), caret = line.WidthTo(edit.caret);
        int scroll = edit.scroll;
        if (caret - scroll > width) scroll = caret - width;
        // Going back, a quarter of the box comes into view with the caret.
        if (caret < scroll) scroll = std::max(0, caret - width / 4);
        return std::clamp(scroll, 0, std::max(0, line.WidthTo(line.Text().size()) - width));
    });
}

// Every change of text, selection or scrolling ends here.
void Refresh(HWND window, Edit& edit)
{
    ScrollToCaret(window, edit);
    InvalidateRect(window, nullptr, TRUE);
    PlaceCaret(window, edit);
}

void Select(HWND window, Edit& edit, size_t anchor, size_t caret)
{
    const size_t length = TextOf(window).size();
    edit.anchor = std::min(anchor, length);
    edit.caret = std::min(caret, length);
    Refresh(window, edit);
}

// The caret moves to `to`; the anchor follows unless the selection extends.
void MoveCaret(HWND window, Edit& edit, size_t to, bool extend)
{
    Select(window, edit, extend ? edit.anchor : to, to);
}

void Changed(HWND window)
{
    NotifyParent(window, EN_UPDATE);
    NotifyParent(window, EN_CHANGE);
}

// Replaces the selection with `insert` and puts the caret after it.
void ReplaceSelection(HWND window, Edit& edit, const std::string& insert)
{
    std::string text = TextOf(window);
    const size_t start = std::min(edit.SelectionStart(), text.size());
    const size_t end = std::min(edit.SelectionEnd(), text.size());
    text.replace(start, end - start, insert);
    DefWindowProcA(window, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
    edit.anchor = edit.caret = start + insert.size();
    edit.modified = true;
    Refresh(window, edit);
    Changed(window);
}

bool Editable(HWND window) { return !(StyleOf(window) & ES_READONLY); }

// What a person types or pastes goes in only within the text limit and, when
// the line cannot scroll, within the box's width.
bool Fits(HWND window, const Edit& edit, const std::string& insert)
{
    std::string text = TextOf(window);
    text.replace(edit.SelectionStart(), edit.SelectionEnd() - edit.SelectionStart(), insert);
    if (text.size() > edit.limit) return false;
    if (StyleOf(window) & ES_AUTOHSCROLL) return true;
    return Measure(window, edit, [&](const LineGeometry& line) { return line.WidthOf(text) <= line.VisibleWidth(); });
}

void Insert(HWND window, Edit& edit, const std::string& insert)
{
    if (!Editable(window)) return;
    if (!Fits(window, edit, insert)) {
        NotifyParent(window, EN_MAXTEXT);
        return;
    }
    ReplaceSelection(window, edit, insert);
}

// WM_CLEAR, Delete and Backspace with a selection.
void Clear(HWND window, Edit& edit)
{
    if (Editable(window) && edit.HasSelection()) ReplaceSelection(window, edit, "");
}

// WM_COPY: the selection as CF_TEXT. A password is never copied.
void Copy(HWND window, const Edit& edit)
{
    if (!edit.HasSelection() || (StyleOf(window) & ES_PASSWORD) || !OpenClipboard(window)) return;
    const std::string selected = TextOf(window).substr(edit.SelectionStart(), edit.SelectionEnd() - edit.SelectionStart());
    EmptyClipboard();
    if (HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, selected.size() + 1)) {
        std::memcpy(GlobalLock(block), selected.c_str(), selected.size() + 1);
        GlobalUnlock(block);
        SetClipboardData(CF_TEXT, block);
    }
    CloseClipboard();
}

void Cut(HWND window, Edit& edit)
{
    if (!Editable(window) || (StyleOf(window) & ES_PASSWORD)) return;
    Copy(window, edit);
    Clear(window, edit);
}

// WM_PASTE: the clipboard's text up to its first line break, as a single-line
// edit takes it.
void Paste(HWND window, Edit& edit)
{
    if (!Editable(window) || !OpenClipboard(window)) return;
    std::string pasted;
    if (HANDLE block = GetClipboardData(CF_TEXT)) {
        const auto* text = static_cast<const char*>(GlobalLock(block));
        if (text) pasted.assign(text, strnlen(text, GlobalSize(block)));
        GlobalUnlock(block);
    }
    CloseClipboard();
    pasted = pasted.substr(0, pasted.find_first_of("\r\n"));
    if (!pasted.empty()) Insert(window, edit, pasted);
}

void Backspace(HWND window, Edit& edit)
{
    if (!Editable(window)) return;
    if (!edit.HasSelection()) edit.anchor = PreviousCharacter(TextOf(window), edit.caret);
    Clear(window, edit);
}

void DeleteForward(HWND window, Edit& edit)
{
    if (!Editable(window)) return;
    if (!edit.HasSelection()) edit.anchor = NextCharacter(TextOf(window), edit.caret);
    Clear(window, edit);
}

// Control characters that are editing commands: Ctrl+A, Ctrl+C, Ctrl+V,
// Ctrl+X and Backspace.
bool Command(HWND window, Edit& edit, WPARAM character)
{
    switch (character) {
    case 0x01: Select(window, edit, 0, TextOf(window).size()); return true;
    case 0x03: Copy(window, edit); return true;
    case 0x16: Paste(window, edit); return true;
    case 0x18: Cut(window, edit); return true;
    case VK_BACK: Backspace(window, edit); return true;
    default: return false;
    }
}

void Type(HWND window, Edit& edit, WPARAM character)
{
    if (Command(window, edit, character) || character < 0x20) return;
    const DWORD style = StyleOf(window);
    if ((style & ES_NUMBER) && !(character >= '0' && character <= '9')) return;
    char typed = static_cast<char>(character);
    if (style & ES_UPPERCASE) typed = static_cast<char>(std::toupper(static_cast<unsigned char>(typed)));
    if (style & ES_LOWERCASE) typed = static_cast<char>(std::tolower(static_cast<unsigned char>(typed)));
    Insert(window, edit, std::string(1, typed));
}

bool IsHeld(int key) { return (GetKeyState(key) & 0x8000) != 0; }

// Left and Right step a character, or a word with Ctrl; without Shift a
// selection collapses to the side the key points to.
size_t Stepped(const std::string& text, const Edit& edit, bool left, bool word, bool extend)
{
    if (edit.HasSelection() && !extend && !word) return left ? edit.SelectionStart() : edit.SelectionEnd();
    if (left) return word ? PreviousWord(text, edit.caret) : PreviousCharacter(text, edit.caret);
    return word ? NextWord(text, edit.caret) : NextCharacter(text, edit.caret);
}

void PressKey(HWND window, Edit& edit, WPARAM key)
{
    const bool shift = IsHeld(VK_SHIFT), control = IsHeld(VK_CONTROL);
    const std::string text = TextOf(window);
    switch (key) {
    case VK_LEFT:
    case VK_RIGHT: MoveCaret(window, edit, Stepped(text, edit, key == VK_LEFT, control, shift), shift); break;
    case VK_HOME: MoveCaret(window, edit, 0, shift); break;
    case VK_END: MoveCaret(window, edit, text.size(), shift); break;
    case VK_DELETE: shift ? Cut(window, edit) : DeleteForward(window, edit); break;
    case VK_INSERT:
        if (control) Copy(window, edit);
        if (shift) Paste(window, edit);
        break;
    default: break;
    }
}

// Double-click: the word under the pointer, or the run of spaces.
void SelectWord(HWND window, Edit& edit, size_t at)
{
    const std::string text = TextOf(window);
    if (at == text.size() && at > 0) --at;
    const bool space = at < text.size() && IsSpace(text[at]);
    size_t start = at, end = at;
    while (start > 0 && IsSpace(text[start - 1]) == space) --start;
    while (end < text.size() && IsSpace(text[end]) == space) ++end;
    Select(window, edit, start, end);
}

size_t IndexAtPointer(HWND window, const Edit& edit, LPARAM lParam)
{
    const int x = static_cast<short>(LOWORD(lParam));
    return Measure(window, edit, [&](const LineGeometry& line) { return line.IndexAt(x); });
}

void PressButton(HWND window, Edit& edit, WPARAM keys, LPARAM lParam)
{
    if (!HasFocus(window)) SetFocus(window);
    MoveCaret(window, edit, IndexAtPointer(window, edit, lParam), (keys & MK_SHIFT) != 0);
    edit.dragging = true;
    SetCapture(window);
}

void ReleaseButton(Edit& edit)
{
    if (!edit.dragging) return;
    edit.dragging = false;
    ReleaseCapture();
}

void TakeFocus(HWND window, const Edit& edit)
{
    const int height = Measure(window, edit, [](const LineGeometry& line) { return line.Height(); });
    CreateCaret(window, nullptr, 0, height);
    PlaceCaret(window, edit);
    ShowCaret(window);
}

// Read-only edits take the colours of statics; the selection shows while the
// edit has the focus (always with ES_NOHIDESEL).
void Paint(HWND window, const Edit& edit)
{
    PaintScope paint(window);
    HDC dc = paint.Dc();
    const DWORD style = StyleOf(window);
    RECT client;
    GetClientRect(window, &client);
    FillRect(dc, &client, ControlBrush(window, dc, style & ES_READONLY ? WM_CTLCOLORSTATIC : WM_CTLCOLOREDIT));
    FontScope font(window, dc);
    if (!IsWindowEnabled(window)) SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
    SetBkMode(dc, TRANSPARENT);
    IntersectClipRect(dc, kMargin, 0, client.right - kMargin, client.bottom);
    const LineGeometry line(window, dc, edit);
    const std::string shown = Shown(window, line.Text());
    TextOutA(dc, line.XOf(0), line.Top(), shown.c_str(), static_cast<int>(shown.size()));
    const bool showSelection = HasFocus(window) || (style & ES_NOHIDESEL);
    if (!showSelection || !edit.HasSelection()) return;
    const size_t start = std::min(edit.SelectionStart(), line.Text().size());
    const size_t end = std::min(edit.SelectionEnd(), line.Text().size());
    const RECT mark{line.XOf(start), line.Top(), line.XOf(end), line.Top() + line.Height()};
    FillWith(dc, mark, COLOR_HIGHLIGHT);
    SetTextColor(dc, GetSysColor(COLOR_HIGHLIGHTTEXT));
    const size_t shownStart = Shown(window, line.Text().substr(0, start)).size();
    const size_t shownEnd = Shown(window, line.Text().substr(0, end)).size();
    TextOutA(dc, mark.left, mark.top, shown.c_str() + shownStart, static_cast<int>(shownEnd - shownStart));
}

// EM_SETSEL: a start of -1 removes the selection, leaving the caret; an end
// of -1 means the end of the text; the caret goes to the end given.
void SetSelection(HWND window, Edit& edit, WPARAM start, LPARAM end)
{
    const size_t length = TextOf(window).size();
    if (static_cast<int>(start) == -1) {
        Select(window, edit, edit.caret, edit.caret);
        return;
    }
    auto position = [length](long long value) { return value < 0 ? length : std::min(static_cast<size_t>(value), length); };
    Select(window, edit, position(static_cast<int>(start)), position(static_cast<int>(end)));
}

std::optional<LRESULT> Answer(HWND window, Edit& edit, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_SETTEXT:
        DefWindowProcA(window, message, wParam, lParam);
        edit.anchor = edit.caret = 0;
        edit.scroll = 0;
        edit.modified = false;
        Refresh(window, edit);
        Changed(window);
        return TRUE;
    case WM_CHAR: Type(window, edit, wParam); return 0;
    case WM_KEYDOWN: PressKey(window, edit, wParam); return 0;
    case WM_CUT: Cut(window, edit); return 0;
    case WM_COPY: Copy(window, edit); return 0;
    case WM_PASTE: Paste(window, edit); return 0;
    case WM_CLEAR: Clear(window, edit); return 0;
    case EM_SETREADONLY: {
        InvalidateRect(window, nullptr, TRUE);
        DWORD style = StyleOf(window);
        SetWindowLongA(window, GWL_STYLE, static_cast<LONG>(wParam ? style | ES_READONLY : style & ~ES_READONLY));
        return TRUE;
    }
    case EM_LIMITTEXT: edit.limit = wParam ? static_cast<size_t>(wParam) : kDefaultLimit; return 0;
    case EM_GETLIMITTEXT: return static_cast<LRESULT>(edit.limit);
    case EM_SETSEL: SetSelection(window, edit, wParam, lParam); return 0;
    case EM_GETSEL:
        if (wParam) *reinterpret_cast<DWORD*>(wParam) = static_cast<DWORD>(edit.SelectionStart());
        if (lParam) *reinterpret_cast<DWORD*>(lParam) = static_cast<DWORD>(edit.SelectionEnd());
        return MAKELONG(edit.SelectionStart(), edit.SelectionEnd());
    case EM_REPLACESEL: ReplaceSelection(window, edit, lParam ? reinterpret_cast<LPCSTR>(lParam) : ""); return 0;
    case EM_GETMODIFY: return edit.modified;
    case EM_SETMODIFY: edit.modified = wParam != 0; return 0;
    case WM_GETDLGCODE:
        return DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS |
               ((StyleOf(window) & ES_MULTILINE) ? DLGC_WANTALLKEYS : 0);
    case WM_SETFOCUS:
        TakeFocus(window, edit);
        InvalidateRect(window, nullptr, TRUE);
        NotifyParent(window, EN_SETFOCUS);
        return 0;
    case WM_KILLFOCUS:
        DestroyCaret();
        InvalidateRect(window, nullptr, TRUE);
        NotifyParent(window, EN_KILLFOCUS);
        return 0;
    case WM_SIZE: Refresh(window, edit); return std::nullopt;
    case WM_PAINT: Paint(window, edit); return 0;
    case WM_LBUTTONDOWN: PressButton(window, edit, wParam, lParam); return 0;
    case WM_LBUTTONDBLCLK: SelectWord(window, edit, IndexAtPointer(window, edit, lParam)); return 0;
    case WM_MOUSEMOVE:
        if (edit.dragging) MoveCaret(window, edit, IndexAtPointer(window, edit, lParam), true);
        return 0;
    case WM_LBUTTONUP: ReleaseButton(edit); return 0;
    case WM_CAPTURECHANGED: edit.dragging = false; return 0;
    default: return std::nullopt;
    }
}

const ControlClass<Edit, Answer> g_editClass{"Edit"};

}  // namespace

}  // namespace platform::user_impl
