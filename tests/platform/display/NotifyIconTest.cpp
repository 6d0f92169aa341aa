// Notification icons on an X desktop: kept as they are while no tray host
// runs, docked in one once it comes, titled with their tip, showing the tip
// under a resting pointer, and the mouse on them reaching their window as
// the icon's callback message, as Windows sends it.

#include "DisplayTestSupport.h"

#include <commctrl.h>
#include <shellapi.h>

#include <cstring>

#include "TrayHost.h"
#include "platform/display.h"
#include "platform/shell.h"
#include "platform/user.h"

#include "XWindowTree.h"

namespace display_test {
namespace {

constexpr UINT kIconId = 7;

BOOL NotifyIcon(DWORD message, HWND window, const char* tip)
{
    NOTIFYICONDATAA data{};
    data.cbSize = sizeof data;
    data.hWnd = window;
    data.uID = kIconId;
    data.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
    data.uCallbackMessage = kIconCallback;
    data.hIcon = LoadIconA(nullptr, IDI_APPLICATION);
    std::strncpy(data.szTip, tip, sizeof data.szTip - 1);
    return Shell_NotifyIconA(message, &data);
}

// The window system's tip of the icon, and what it reads.
struct IconTip {
    HWND window = nullptr;
    std::string text;
};
IconTip ShownTip()
{
    IconTip tip;
    for (const platform::user::TopLevelWindow& shown : platform::user::TopLevelWindows()) {
        char name[64] = "";
        GetClassNameA(shown.window, name, sizeof name);
        if (shown.visible && std::string(name) == TOOLTIPS_CLASSA) tip.window = shown.window;
    }
    if (!tip.window) return tip;
    // Its one tool stands for the icon.
    char text[80] = "";
    TOOLINFOA tool{};
    tool.cbSize = TTTOOLINFOA_V1_SIZE;
    tool.hwnd = GetWindow(tip.window, GW_OWNER);
    tool.uId = reinterpret_cast<UINT_PTR>(tool.hwnd);
    tool.lpszText = text;
    SendMessageA(tip.window, TTM_GETTEXTA, sizeof text, reinterpret_cast<LPARAM>(&tool));
    tip.text = text;
    return tip;
}

class NotifyIcons : public DisplayTest {
protected:
    std::optional<testing_support::XPlace> Docked(const char* tip)
    {
        auto found = testing_support::FindTitled(m_person, tip);
        return found && found->docked ? found : std::nullopt;
    }
    // The mouse messages the icon's window was called back with, moves left out.
    std::vector<LPARAM> Callbacks(HWND window)
    {
        std::vector<LPARAM> mouse;
        for (const Received& received : Messages(window, kIconCallback, kIconCallback)) {
            EXPECT_EQ(received.wParam, WPARAM(kIconId));
            if (received.lParam != WM_MOUSEMOVE) mouse.push_back(received.lParam);
        }
        return mouse;
    }
};

TEST_F(NotifyIcons, AnIconDocksOnceAHostComesShowsItsTipAndCallsItsWindowBackWithTheMouse)
{
    HWND window = ShowPicture("Owner", RECT{600, 300, 700, 400});
    ASSERT_TRUE(NotifyIcon(NIM_ADD, window, "First tip"));
    ASSERT_TRUE(platform::display::Flush());
    EXPECT_FALSE(testing_support::FindTitled(m_person, "First tip").has_value()) << "no host, no icon on the screen";

    testing_support::TrayHost host(m_server.Name());
    ASSERT_TRUE(host.Started()) << "trayer is installed";
    std::optional<testing_support::XPlace> icon;
    ASSERT_TRUE(PumpUntil([&] { return (icon = Docked("First tip")).has_value(); })) << "the icon docks in the host";
    ASSERT_TRUE(NotifyIcon(NIM_MODIFY, window, "Second tip"));
    ASSERT_TRUE(PumpUntil([&] { return (icon = Docked("Second tip")).has_value(); })) << "the X window has the new tip";

    const int x = icon->x + icon->width / 2, y = icon->y + icon->height / 2;
    MovePointer(x, y);
    IconTip tip;
    ASSERT_TRUE(PumpUntil([&] { return (tip = ShownTip()).window != nullptr; })) << "the tip pops up";
    EXPECT_EQ(tip.text, "Second tip");
    RECT placed;
    GetWindowRect(tip.window, &placed);
    EXPECT_EQ(placed.left, x);
    EXPECT_GT(placed.top, y) << "below the pointer";
    MovePointer(x + 200, y + 200);
    EXPECT_TRUE(PumpUntil([&] { return !IsWindowVisible(tip.window); })) << "leaving the icon takes the tip down";

    Click(x, y, Button3);
    ASSERT_TRUE(PumpUntil([&] { return Callbacks(window).size() == 2; }));
    Click(x, y);
    Click(x, y);
    ASSERT_TRUE(PumpUntil([&] { return Callbacks(window).size() == 6; }));
    EXPECT_EQ(Callbacks(window), (std::vector<LPARAM>{WM_RBUTTONDOWN, WM_RBUTTONUP, WM_LBUTTONDOWN, WM_LBUTTONUP,
                                                      WM_LBUTTONDBLCLK, WM_LBUTTONUP}));
    POINT cursor;
    GetCursorPos(&cursor);
    EXPECT_EQ(cursor.x, x) << "the cursor is where the click was";
    EXPECT_EQ(cursor.y, y);

    ASSERT_TRUE(NotifyIcon(NIM_DELETE, window, ""));
    EXPECT_TRUE(PumpUntil([&] { return !testing_support::FindTitled(m_person, "Second tip"); })) << "the icon undocks";
}

}  // namespace
}  // namespace display_test
