// The hot-key control class: an edit-like box that keeps one key and its
// modifiers and shows them as "Ctrl + Shift + C" ("None" when empty). A key
// pressed while it has the focus replaces the combination with the modifiers
// held at that moment; holding modifiers alone shows them with no key yet.
// Backspace or Delete without modifiers empties it. A combination that the
// rules (HKM_SETRULES) call invalid gets the rules' modifiers instead. Each
// change by the user tells the parent (EN_CHANGE). Tab and Enter are left to
// the dialog.

#include <string>

#include "Control.h"

namespace platform::user_impl {

namespace {

constexpr int kMargin = 2;

struct HotKey : ControlState {
    BYTE key = 0;
    BYTE modifiers = 0;
    WORD invalidCombinations = 0;
    BYTE replacementModifiers = 0;
};

struct KeyName {
    BYTE key;
    const char* text;
};

constexpr KeyName kKeyNames[] = {
    {VK_BACK, "Backspace"}, {VK_TAB, "Tab"},    {VK_RETURN, "Enter"},   {VK_PAUSE, "Pause"},  {VK_ESCAPE, "Esc"},
    {VK_SPACE, "Space"},    {VK_PRIOR, "Page Up"}, {VK_NEXT, "Page Down"}, {VK_END, "End"},   {VK_HOME, "Home"},
    {VK_LEFT, "Left"},      {VK_UP, "Up"},      {VK_RIGHT, "Right"},    {VK_DOWN, "Down"},    {VK_INSERT, "Insert"},
    {VK_DELETE, "Delete"},  {VK_MULTIPLY, "Num *"}, {VK_ADD, "Num +"},  {VK_SUBTRACT, "Num -"}, {VK_DECIMAL, "Num Del"},
    {VK_DIVIDE, "Num /"},   {VK_NUMLOCK, "Num Lock"}, {VK_SCROLL, "Scroll Lock"}, {VK_OEM_1, ";"}, {VK_OEM_PLUS, "="},
    {VK_OEM_COMMA, ","},    {VK_OEM_MINUS, "-"}, {VK_OEM_PERIOD, "."},  {VK_OEM_2, "/"},      {VK_OEM_3, "`"},
    {VK_OEM_4, "["},        {VK_OEM_5, "\\"},   {VK_OEM_6, "]"},        {VK_OEM_7, "'"},
};

std::string NameOfKey(BYTE key)
{
    if ((key >= '0' && key <= '9') || (key >= 'A' && key <= 'Z')) return std::string(1, static_cast<char>(key));
    if (key >= VK_NUMPAD0 && key <= VK_NUMPAD9) return "Num " + std::to_string(key - VK_NUMPAD0);
    if (key >= VK_F1 && key < VK_F1 + 24) return "F" + std::to_string(key - VK_F1 + 1);
    for (const KeyName& name : kKeyNames)
        if (name.key == key) return name.text;
    return "Key " + std::to_string(key);
}

std::string TextOf(const HotKey& hotKey)
{
    if (!hotKey.key && !hotKey.modifiers) return "None";
    std::string text;
    if (hotKey.modifiers & HOTKEYF_CONTROL) text += "Ctrl + ";
    if (hotKey.modifiers & HOTKEYF_SHIFT) text += "Shift + ";
    if (hotKey.modifiers & HOTKEYF_ALT) text += "Alt + ";
    if (hotKey.key) text += NameOfKey(hotKey.key);
    return text;
}

// The HKCOMB_ flag naming a set of modifiers.
WORD CombinationOf(BYTE modifiers)
{
    constexpr WORD kByModifiers[8] = {HKCOMB_NONE, HKCOMB_S,  HKCOMB_C,  HKCOMB_SC,
                                      HKCOMB_A,    HKCOMB_SA, HKCOMB_CA, HKCOMB_SCA};
    return kByModifiers[modifiers & (HOTKEYF_SHIFT | HOTKEYF_CONTROL | HOTKEYF_ALT)];
}

BYTE HeldModifiers()
{
    BYTE modifiers = 0;
    if (GetKeyState(VK_SHIFT) < 0) modifiers |= HOTKEYF_SHIFT;
    if (GetKeyState(VK_CONTROL) < 0) modifiers |= HOTKEYF_CONTROL;
    if (GetKeyState(VK_MENU) < 0) modifiers |= HOTKEYF_ALT;
    return modifiers;
}

void Changed(HWND window)
{
    InvalidateRect(window, nullptr, TRUE);
    NotifyParent(window, EN_CHANGE);
}

void OnKeyDown(HWND window, HotKey& hotKey, WPARAM key)
{
    BYTE modifiers = HeldModifiers();
    if (key == VK_SHIFT || key == VK_CONTROL || key == VK_MENU) {
        hotKey.key = 0;
    } else if ((key == VK_BACK || key == VK_DELETE) && !modifiers) {
        hotKey.key = 0;
    } else {
        hotKey.key = static_cast<BYTE>(key);
        if (hotKey.invalidCombinations & CombinationOf(modifiers)) modifiers = hotKey.replacementModifiers;
    }
    hotKey.modifiers = modifiers;
    Changed(window);
}

void Paint(HWND window, const HotKey& hotKey)
{
    PaintScope paint(window);
    HDC dc = paint.Dc();
    RECT client;
    GetClientRect(window, &client);
    HGDIOBJ old = BeginEditFace(window, dc, client, hotKey.font);
    const std::string text = TextOf(hotKey);
    RECT line{client.left + kMargin, client.top, client.right - kMargin, client.bottom};
    DrawTextA(dc, text.c_str(), static_cast<int>(text.size()), &line, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    if (old) SelectObject(dc, old);
}

std::optional<LRESULT> Answer(HWND window, HotKey& hotKey, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case HKM_SETHOTKEY:
        hotKey.key = LOBYTE(LOWORD(wParam));
        hotKey.modifiers = HIBYTE(LOWORD(wParam));
        InvalidateRect(window, nullptr, TRUE);
        return 0;
    case HKM_GETHOTKEY: return MAKEWORD(hotKey.key, hotKey.modifiers);
    case HKM_SETRULES:
        hotKey.invalidCombinations = LOWORD(wParam);
        hotKey.replacementModifiers = static_cast<BYTE>(LOWORD(lParam));
        return 0;
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN: OnKeyDown(window, hotKey, wParam); return 0;
    case WM_CHAR:
    case WM_SYSCHAR:
    case WM_KEYUP:
    case WM_SYSKEYUP: return 0;
    case WM_GETDLGCODE: return DLGC_WANTCHARS | DLGC_WANTARROWS;
    case WM_LBUTTONDOWN: SetFocus(window); return 0;
    case WM_SETFOCUS:
    case WM_KILLFOCUS: InvalidateRect(window, nullptr, FALSE); return 0;
    case WM_PAINT: Paint(window, hotKey); return 0;
    case WM_ERASEBKGND: return 1;
    default: return std::nullopt;
    }
}

const ControlClass<HotKey, Answer> g_hotKeyClass{HOTKEY_CLASSA};

}  // namespace

}  // namespace platform::user_impl
