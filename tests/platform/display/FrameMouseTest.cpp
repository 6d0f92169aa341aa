// A person moves, sizes, maximises and closes a framed window with the mouse,
// double-clicks, lets the window manager move it, and picks from pop-up menus.

#include "DisplayTestSupport.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <algorithm>
#include <thread>

#include "platform/display.h"
#include "platform/user.h"

namespace display_test {
namespace {

constexpr const char* kFrameClass = "DisplayTestFrame";
constexpr int kButtonSide = 16;  // the frame's own close button, at the caption's right end
constexpr int kSizingEdge = 4;   // the right border, which sizes the window

std::mutex g_frameLock;
std::vector<Received> g_frameMessages;

LRESULT CALLBACK FrameProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if ((message >= WM_NCMOUSEMOVE && message <= WM_NCRBUTTONDBLCLK) ||
        (message >= WM_MOUSEFIRST && message <= WM_MOUSELAST)) {
        std::lock_guard lock(g_frameLock);
        g_frameMessages.push_back(Received{window, message, wParam, lParam});
    }
    switch (message) {
    case WM_NCHITTEST: {
        RECT rect;
        GetWindowRect(window, &rect);
        const POINT at{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
        if (at.x >= rect.right - kButtonSide && at.y < rect.top + kButtonSide) return HTCLOSE;
        if (at.x >= rect.right - kSizingEdge) return HTRIGHT;
        break;
    }
    case WM_NCLBUTTONDOWN:
        if (wParam == HTCLOSE) return 0;  // the button acts on its release
        break;
    case WM_NCLBUTTONUP:
        if (wParam == HTCLOSE) PostMessageA(window, WM_CLOSE, 0, 0);
        return 0;
    default: break;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

bool Got(HWND window, UINT message, WPARAM wParam)
{
    std::lock_guard lock(g_frameLock);
    return std::any_of(g_frameMessages.begin(), g_frameMessages.end(), [&](const Received& r) {
        return r.window == window && r.message == message && r.wParam == wParam;
    });
}

class FrameMouse : public DisplayTest {
protected:
    void SetUp() override
    {
        DisplayTest::SetUp();
        WNDCLASSEXA windowClass{};
        windowClass.cbSize = sizeof windowClass;
        windowClass.style = CS_DBLCLKS;
        windowClass.lpfnWndProc = FrameProcedure;
        windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
        windowClass.lpszClassName = kFrameClass;
        RegisterClassExA(&windowClass);
        std::lock_guard lock(g_frameLock);
        g_frameMessages.clear();
    }

    HWND ShowFrame(RECT rect)
    {
        HWND window = CreateWindowExA(0, kFrameClass, "Frame", WS_POPUP | WS_CAPTION | WS_MAXIMIZEBOX | WS_VISIBLE,
                                      rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, nullptr,
                                      nullptr, nullptr, nullptr);
        UpdateWindow(window);
        return window;
    }

    // Press, move in steps, release, all queued before the window's thread reads any of it.
    void Drag(POINT from, POINT to)
    {
        MovePointer(from.x, from.y);
        XTestFakeButtonEvent(m_person, 1, True, CurrentTime);
        for (int step = 1; step <= 4; ++step)
            XTestFakeMotionEvent(m_person, -1, from.x + (to.x - from.x) * step / 4, from.y + (to.y - from.y) * step / 4,
                                 CurrentTime);
        XTestFakeButtonEvent(m_person, 1, False, CurrentTime);
        XFlush(m_person);
    }
    void DoubleClick(int x, int y)
    {
        Click(x, y);
        Click(x, y);
    }
    static RECT RectOf(HWND window)
    {
        RECT rect{};
        GetWindowRect(window, &rect);
        return rect;
    }
};

TEST_F(FrameMouse, TheCaptionDragsTheWindowAndTheBorderSizesIt)
{
    HWND frame = ShowFrame(RECT{100, 100, 400, 300});
    ASSERT_TRUE(ScreenShows(frame));
    Drag(POINT{200, 108}, POINT{260, 158});
    ASSERT_TRUE(PumpUntil([&] { return RectOf(frame).left == 160 && RectOf(frame).top == 150; }))
        << RectOf(frame).left << "," << RectOf(frame).top;
    EXPECT_TRUE(Got(frame, WM_NCLBUTTONDOWN, HTCAPTION));
    EXPECT_EQ(RectOf(frame).right, 460) << "moved, not sized";
    ASSERT_TRUE(ScreenShows(frame)) << "the X window went along";

    Drag(POINT{458, 250}, POINT{518, 250});
    ASSERT_TRUE(PumpUntil([&] { return RectOf(frame).right == 520; })) << RectOf(frame).right;
    EXPECT_EQ(RectOf(frame).left, 160);
    EXPECT_TRUE(Got(frame, WM_NCLBUTTONDOWN, HTRIGHT));
}

TEST_F(FrameMouse, DoubleClicksReachClassesThatAskAndTheCaptionMaximises)
{
    HWND frame = ShowFrame(RECT{100, 100, 400, 300});
    HWND plain = ShowPicture("Plain", RECT{500, 100, 600, 200});
    ASSERT_TRUE(ScreenShows(plain));
    DoubleClick(250, 200);
    DoubleClick(550, 150);
    ASSERT_TRUE(PumpUntil([&] { return Messages(plain, WM_LBUTTONUP, WM_LBUTTONUP).size() == 2; }));
    ASSERT_TRUE(PumpUntil([&] { return Got(frame, WM_LBUTTONDBLCLK, MK_LBUTTON); }));
    EXPECT_TRUE(Messages(plain, WM_LBUTTONDBLCLK, WM_LBUTTONDBLCLK).empty()) << "its class has no CS_DBLCLKS";
    EXPECT_EQ(Messages(plain, WM_LBUTTONDOWN, WM_LBUTTONDOWN).size(), 2u);

    DoubleClick(200, 108);
    ASSERT_TRUE(PumpUntil([&] { return IsZoomed(frame) != FALSE; }));
    EXPECT_TRUE(Got(frame, WM_NCLBUTTONDBLCLK, HTCAPTION));
}

TEST_F(FrameMouse, TheFramesCloseButtonActsOnItsReleaseAndMovesAreHeard)
{
    HWND frame = ShowFrame(RECT{100, 100, 400, 300});
    ASSERT_TRUE(ScreenShows(frame));
    MovePointer(300, 200);
    MovePointer(395, 105);
    ASSERT_TRUE(PumpUntil([&] { return Got(frame, WM_NCMOUSEMOVE, HTCLOSE); }));
    Click(395, 105);
    ASSERT_TRUE(PumpUntil([&] { return !IsWindow(frame); }));
    EXPECT_TRUE(Got(frame, WM_NCLBUTTONDOWN, HTCLOSE));
}

TEST_F(FrameMouse, AWindowManagerMoveMovesTheWindow)
{
    HWND frame = ShowFrame(RECT{100, 100, 400, 300});
    ASSERT_TRUE(ScreenShows(frame));
    XMoveWindow(m_person, platform::display::XWindowOf(frame), 240, 180);
    XFlush(m_person);
    ASSERT_TRUE(PumpUntil([&] { return RectOf(frame).left == 240 && RectOf(frame).top == 180; }));
    EXPECT_EQ(RectOf(frame).right, 540) << "the size stays";
    MoveWindow(frame, 50, 60, 300, 200, TRUE);
    ASSERT_TRUE(ScreenShows(frame)) << "the program's own moves are not taken back";
    EXPECT_EQ(RectOf(frame).left, 50);
}

// The menu window TrackPopupMenu shows, once it is on the screen.
HWND ShownMenu()
{
    for (const platform::user::TopLevelWindow& window : platform::user::TopLevelWindows()) {
        char name[16] = "";
        GetClassNameA(window.window, name, sizeof name);
        if (window.visible && std::string(name) == "#32768") return window.window;
    }
    return nullptr;
}

class PopupMenu : public DisplayTest {
protected:
    void SetUp() override
    {
        DisplayTest::SetUp();
        m_menu = CreatePopupMenu();
        HMENU more = CreatePopupMenu();
        AppendMenuA(more, MF_STRING, 40, "35.Meridian Film");
        AppendMenuA(m_menu, MF_STRING, 10, "Mute");
        AppendMenuA(m_menu, MF_SEPARATOR, 0, nullptr);
        AppendMenuA(m_menu, MF_STRING | MF_GRAYED, 20, "Record");
        AppendMenuA(m_menu, MF_STRING, 30, "Full screen\tF");
        AppendMenuA(m_menu, MF_POPUP, reinterpret_cast<UINT_PTR>(more), "Channels");
        m_owner = ShowPicture("Owner", RECT{100, 100, 500, 400});
    }
    void TearDown() override
    {
        if (m_personThread.joinable()) m_personThread.join();
        DestroyMenu(m_menu);
        DisplayTest::TearDown();
    }
    // The person waits for the menu on the screen, then acts on it.
    void WhenShown(std::function<void(HWND menu)> act)
    {
        m_personThread = std::thread([act] {
            HWND menu = nullptr;
            for (int tries = 0; tries < 3000 && !menu; ++tries) {
                menu = ShownMenu();
                if (!menu) std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
            if (!menu) return;
            platform::display::Flush();
            act(menu);
        });
    }
    HMENU m_menu = nullptr;
    HWND m_owner = nullptr;
    std::thread m_personThread;
};

TEST_F(PopupMenu, AClickOnAnItemPicksItsCommand)
{
    ASSERT_TRUE(ScreenShows(m_owner));
    WhenShown([this](HWND menu) {
        RECT rect;
        GetWindowRect(menu, &rect);
        // Mute is the first item: a few pixels below the top edge.
        Click(rect.left + 30, rect.top + 8);
    });
    EXPECT_EQ(TrackPopupMenu(m_menu, TPM_RETURNCMD, 150, 150, 0, m_owner, nullptr), 10);
    EXPECT_EQ(ShownMenu(), nullptr);
}

TEST_F(PopupMenu, TheKeyboardWalksPastSeparatorsIntoSubmenusAndEscapeDismisses)
{
    ASSERT_TRUE(ScreenShows(m_owner));
    Focus(m_owner);
    WhenShown([this](HWND) {
        // Mute, Record (grey, passed over by Enter), Full screen, Channels; Right opens it.
        for (KeySym key : {XK_Down, XK_Down, XK_Down, XK_Down, XK_Right, XK_Down, XK_Return}) PressKey(key);
    });
    EXPECT_EQ(TrackPopupMenu(m_menu, TPM_RETURNCMD, 150, 150, 0, m_owner, nullptr), 40);
    m_personThread.join();

    WhenShown([this](HWND) { PressKey(XK_Escape); });
    EXPECT_EQ(TrackPopupMenu(m_menu, TPM_RETURNCMD, 150, 150, 0, m_owner, nullptr), 0);
    m_personThread.join();

    WhenShown([this](HWND menu) {
        RECT rect;
        GetWindowRect(menu, &rect);
        Click(rect.right + 40, rect.bottom + 40);  // beside the menu
    });
    EXPECT_EQ(TrackPopupMenu(m_menu, TPM_RETURNCMD, 150, 150, 0, m_owner, nullptr), 0);
}

}  // namespace
}  // namespace display_test
