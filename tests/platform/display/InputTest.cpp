// Mouse and keyboard from the X server reach the windows as the messages
// Windows sends, and closing the X window asks the window to close.

#include "DisplayTestSupport.h"

#include <X11/Xlib.h>
#include <X11/keysym.h>

#include "platform/display.h"
#include "platform/user.h"

namespace display_test {
namespace {

// Mouse positions are signed 16-bit halves of lParam.
int XOf(LPARAM lParam) { return static_cast<short>(LOWORD(lParam)); }
int YOf(LPARAM lParam) { return static_cast<short>(HIWORD(lParam)); }

class Input : public DisplayTest {};

TEST_F(Input, AClickReachesTheWindowAtItsClientPosition)
{
    HWND window = ShowPicture("Clicks", RECT{200, 100, 400, 250});
    ASSERT_TRUE(ScreenShows(window));
    Click(230, 140);
    ASSERT_TRUE(PumpUntil([&] { return !Messages(window, WM_LBUTTONUP, WM_LBUTTONUP).empty(); }));
    auto downs = Messages(window, WM_LBUTTONDOWN, WM_LBUTTONDOWN);
    ASSERT_EQ(downs.size(), 1u);
    EXPECT_EQ(XOf(downs[0].lParam), 30);
    EXPECT_EQ(YOf(downs[0].lParam), 40);
    EXPECT_EQ(downs[0].wParam & MK_LBUTTON, WPARAM(MK_LBUTTON));
    POINT cursor;
    GetCursorPos(&cursor);
    EXPECT_EQ(cursor.x, 230);
    EXPECT_EQ(cursor.y, 140);
}

TEST_F(Input, TheMouseGoesToTheCaptureOutsideItsWindowAndTheWheelToTheFocus)
{
    HWND window = ShowPicture("Capture", RECT{100, 100, 200, 200});
    HWND other = ShowPicture("Other", RECT{500, 100, 600, 200});
    ASSERT_TRUE(ScreenShows(other));
    SetCapture(window);
    MovePointer(550, 150);
    ASSERT_TRUE(PumpUntil([&] { return !Messages(window, WM_MOUSEMOVE, WM_MOUSEMOVE).empty(); }));
    auto moves = Messages(window, WM_MOUSEMOVE, WM_MOUSEMOVE);
    EXPECT_EQ(XOf(moves.back().lParam), 450) << "client coordinates of the capturing window";
    EXPECT_TRUE(Messages(other, WM_MOUSEMOVE, WM_MOUSEMOVE).empty());
    ReleaseCapture();

    Click(550, 150, Button5);
    ASSERT_TRUE(PumpUntil([&] { return !Messages(other, WM_MOUSEWHEEL, WM_MOUSEWHEEL).empty(); }));
    auto wheel = Messages(other, WM_MOUSEWHEEL, WM_MOUSEWHEEL);
    EXPECT_EQ(static_cast<short>(HIWORD(wheel[0].wParam)), -WHEEL_DELTA);
    EXPECT_EQ(XOf(wheel[0].lParam), 550) << "the wheel carries screen coordinates";
}

TEST_F(Input, ThePointerTakesTheClassCursorOfTheWindowItMovesOver)
{
    WNDCLASSEXA linkClass{};
    linkClass.cbSize = sizeof linkClass;
    linkClass.lpfnWndProc = DefWindowProcA;
    linkClass.lpszClassName = "DisplayTestLink";
    linkClass.hCursor = LoadCursorA(nullptr, IDC_HAND);
    ASSERT_NE(RegisterClassExA(&linkClass), 0);
    HWND link = CreateWindowExA(0, "DisplayTestLink", "Link", WS_POPUP | WS_VISIBLE, 300, 300, 100, 30, nullptr,
                                nullptr, nullptr, nullptr);
    HWND plain = ShowPicture("Plain", RECT{100, 100, 200, 200});
    ASSERT_TRUE(ScreenShows(plain));
    SetCursor(LoadCursorA(nullptr, IDC_WAIT));
    MovePointer(350, 310);
    ASSERT_TRUE(PumpUntil([] { return platform::gdi::SystemCursorId(GetCursor()) == 32649; }))
        << "IDC_HAND, the link class's cursor";
    DestroyWindow(link);
}

struct KeyCase {
    const char* name;
    unsigned long keysym;
    std::vector<unsigned long> modifiers;
    UINT keyMessage;
    WPARAM virtualKey;
    UINT charMessage;  // 0: the key gives no character
    WPARAM character;
};

const KeyCase kKeyCases[] = {
    {"Letter", XK_a, {}, WM_KEYDOWN, 'A', WM_CHAR, 'a'},
    {"ShiftedLetter", XK_a, {XK_Shift_L}, WM_KEYDOWN, 'A', WM_CHAR, 'A'},
    {"ShiftedDigit", XK_1, {XK_Shift_L}, WM_KEYDOWN, '1', WM_CHAR, '!'},
    {"Minus", XK_minus, {}, WM_KEYDOWN, VK_OEM_MINUS, WM_CHAR, '-'},
    {"QuestionMark", XK_slash, {XK_Shift_L}, WM_KEYDOWN, VK_OEM_2, WM_CHAR, '?'},
    {"Return", XK_Return, {}, WM_KEYDOWN, VK_RETURN, WM_CHAR, '\r'},
    {"Escape", XK_Escape, {}, WM_KEYDOWN, VK_ESCAPE, WM_CHAR, 0x1B},
    {"LeftArrow", XK_Left, {}, WM_KEYDOWN, VK_LEFT, 0, 0},
    {"F5", XK_F5, {}, WM_KEYDOWN, VK_F1 + 4, 0, 0},
    {"F10", XK_F10, {}, WM_SYSKEYDOWN, VK_F10, 0, 0},
    {"AltLetter", XK_f, {XK_Alt_L}, WM_SYSKEYDOWN, 'F', WM_SYSCHAR, 'f'},
    {"ControlLetter", XK_c, {XK_Control_L}, WM_KEYDOWN, 'C', WM_CHAR, 0x03},
};

class Keys : public DisplayTest, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(Keys, AKeyGivesItsVirtualKeyAndCharacter)
{
    const KeyCase& key = GetParam();
    HWND window = ShowPicture("Keys", RECT{100, 100, 300, 200});
    ASSERT_TRUE(ScreenShows(window));
    MovePointer(150, 150);
    Focus(window);
    PressKey(key.keysym, key.modifiers);
    UINT keyUp = key.keyMessage == WM_SYSKEYDOWN ? WM_SYSKEYUP : WM_KEYUP;
    auto released = [&] {
        for (const Received& received : Messages(window, WM_KEYFIRST, WM_KEYLAST))
            if (received.message == keyUp && received.wParam == key.virtualKey) return true;
        return false;
    };
    ASSERT_TRUE(PumpUntil(released));
    bool sawKey = false;
    std::vector<WPARAM> characters;
    for (const Received& received : Messages(window, WM_KEYFIRST, WM_KEYLAST)) {
        if (received.message == key.keyMessage && received.wParam == key.virtualKey) {
            sawKey = true;
            EXPECT_EQ(received.lParam & 0xFFFF, 1) << "a repeat count of one";
            EXPECT_EQ((received.lParam >> 31) & 1, 0) << "a press";
        }
        if (received.message == WM_CHAR || received.message == WM_SYSCHAR) {
            EXPECT_EQ(received.message, key.charMessage);
            characters.push_back(received.wParam);
        }
    }
    EXPECT_TRUE(sawKey);
    if (key.charMessage)
        EXPECT_EQ(characters, std::vector<WPARAM>{key.character});
    else
        EXPECT_TRUE(characters.empty());
    for (unsigned long modifier : key.modifiers)
        EXPECT_GE(GetKeyState(platform::display::VirtualKeyOfKeysym(modifier)), 0) << "released again";
}

INSTANTIATE_TEST_SUITE_P(Translation, Keys, ::testing::ValuesIn(kKeyCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Input, ClosingTheXWindowSendsWmCloseAndTheWindowGoes)
{
    HWND window = ShowPicture("Closing", RECT{100, 100, 300, 200});
    ASSERT_TRUE(ScreenShows(window));
    // What a window manager sends when the person closes the window.
    XEvent close{};
    close.xclient.type = ClientMessage;
    close.xclient.window = platform::display::XWindowOf(window);
    close.xclient.message_type = XInternAtom(m_person, "WM_PROTOCOLS", False);
    close.xclient.format = 32;
    close.xclient.data.l[0] = static_cast<long>(XInternAtom(m_person, "WM_DELETE_WINDOW", False));
    close.xclient.data.l[1] = CurrentTime;
    XSendEvent(m_person, close.xclient.window, False, NoEventMask, &close);
    XFlush(m_person);
    ASSERT_TRUE(PumpUntil([&] { return !IsWindow(window); }));
    EXPECT_EQ(Messages(window, WM_CLOSE, WM_CLOSE).size(), 1u);
    platform::display::Flush();
    EXPECT_EQ(platform::display::XWindowOf(window), 0u);
}

}  // namespace
}  // namespace display_test
