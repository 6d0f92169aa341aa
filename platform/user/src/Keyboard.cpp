#include "Keyboard.h"

#include <array>
#include <atomic>

#include "ThreadQueue.h"
#include "UserState.h"
#include "platform/user.h"
#include "winuser.h"

namespace {

struct KeyboardState {
    std::array<std::atomic<bool>, 256> down{};
    std::atomic<bool> capsLock{false};
};

KeyboardState& Keys()
{
    static KeyboardState* keys = new KeyboardState();
    return *keys;
}

bool IsDown(BYTE key) { return Keys().down[key].load(); }

// Keys whose character is not the key's own code: plain and shifted.
struct Punctuation {
    BYTE key;
    char plain;
    char shifted;
};
constexpr Punctuation kPunctuation[] = {
    {VK_OEM_1, ';', ':'},     {VK_OEM_PLUS, '=', '+'},  {VK_OEM_COMMA, ',', '<'}, {VK_OEM_MINUS, '-', '_'},
    {VK_OEM_PERIOD, '.', '>'}, {VK_OEM_2, '/', '?'},    {VK_OEM_3, '`', '~'},     {VK_OEM_4, '[', '{'},
    {VK_OEM_5, '\\', '|'},    {VK_OEM_6, ']', '}'},     {VK_OEM_7, '\'', '"'},    {VK_SPACE, ' ', ' '},
    {VK_RETURN, '\r', '\r'},  {VK_ESCAPE, 0x1B, 0x1B},  {VK_BACK, 0x08, 0x08},    {VK_TAB, '\t', '\t'},
    {VK_MULTIPLY, '*', '*'},  {VK_ADD, '+', '+'},       {VK_SUBTRACT, '-', '-'},  {VK_DECIMAL, '.', '.'},
    {VK_DIVIDE, '/', '/'},
};
constexpr char kShiftedDigits[] = ")!@#$%^&*(";

}  // namespace

namespace platform::user_impl {

char CharacterOfKey(WPARAM key)
{
    const bool shift = IsDown(VK_SHIFT);
    if (key >= 'A' && key <= 'Z') {
        // Ctrl with a letter gives the control character of that letter.
        if (IsDown(VK_CONTROL) && !IsDown(VK_MENU)) return static_cast<char>(key - 'A' + 1);
        bool upper = shift != Keys().capsLock.load();
        return static_cast<char>(upper ? key : key - 'A' + 'a');
    }
    if (key >= '0' && key <= '9') return shift ? kShiftedDigits[key - '0'] : static_cast<char>(key);
    if (key >= VK_NUMPAD0 && key <= VK_NUMPAD9) return static_cast<char>('0' + (key - VK_NUMPAD0));
    for (const Punctuation& entry : kPunctuation)
        if (entry.key == key) return shift ? entry.shifted : entry.plain;
    return 0;
}

void NoteKeyboardMessage(const MSG& msg)
{
    struct Transition {
        UINT message;
        BYTE key;  // 0: the key of wParam
        bool down;
    };
    static constexpr Transition kTransitions[] = {
        {WM_KEYDOWN, 0, true},          {WM_SYSKEYDOWN, 0, true},        {WM_KEYUP, 0, false},
        {WM_SYSKEYUP, 0, false},        {WM_LBUTTONDOWN, VK_LBUTTON, true}, {WM_LBUTTONUP, VK_LBUTTON, false},
        {WM_RBUTTONDOWN, VK_RBUTTON, true}, {WM_RBUTTONUP, VK_RBUTTON, false}, {WM_MBUTTONDOWN, VK_MBUTTON, true},
        {WM_MBUTTONUP, VK_MBUTTON, false},
    };
    for (const Transition& transition : kTransitions)
        if (transition.message == msg.message) {
            BYTE key = transition.key ? transition.key : static_cast<BYTE>(msg.wParam);
            Keys().down[key].store(transition.down);
        }
}

}  // namespace platform::user_impl

HWND platform::user::KeyboardTarget(HWND fallback)
{
    using namespace platform::user_impl;
    UserState& state = State();
    std::lock_guard lock(state.mutex);
    const Window* top = state.FindCreated(state.active);
    if (!top) top = state.FindCreated(fallback);
    if (!top || !top->queue || (top->style & WS_DISABLED)) return nullptr;
    HWND focus = top->queue->focus;
    for (const Window* at = state.FindCreated(focus); at; at = state.Find(at->parent))
        if (at == top) return focus;
    return top->handle;
}

void platform::user::SetCapsLock(bool on) { Keys().capsLock.store(on); }

SHORT GetKeyState(int virtualKey)
{
    if (virtualKey < 0 || virtualKey > 0xFF) return 0;
    SHORT state = IsDown(static_cast<BYTE>(virtualKey)) ? SHORT(0x8000) : SHORT(0);
    if (virtualKey == VK_CAPITAL && Keys().capsLock.load()) state |= 1;
    return state;
}

SHORT GetAsyncKeyState(int virtualKey) { return GetKeyState(virtualKey) & SHORT(0x8000); }
