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
#include <X11/Xatom.h>
#include <X11/Xutil.h>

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
    // The next test starts with an empty notification area.
    void TearDown() override
    {
        platform::shell::RestartNotificationArea();
        DisplayTest::TearDown();
    }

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

// A host of its own, on the test's connection, that names a 32-bit visual
// for its icons and embeds them in a container of that visual at 24 x 24.
class ArgbHost {
public:
    ArgbHost(Display* display, const XVisualInfo& visual) : m_display(display)
    {
        const Window root = DefaultRootWindow(display);
        m_selection = XInternAtom(display, "_NET_SYSTEM_TRAY_S0", False);
        m_opcode = XInternAtom(display, "_NET_SYSTEM_TRAY_OPCODE", False);
        m_owner = XCreateSimpleWindow(display, root, -10, -10, 1, 1, 0, 0, 0);
        unsigned long id = visual.visualid;
        XChangeProperty(display, m_owner, XInternAtom(display, "_NET_SYSTEM_TRAY_VISUAL", False), XA_VISUALID, 32,
                        PropModeReplace, reinterpret_cast<unsigned char*>(&id), 1);
        XSetWindowAttributes attributes{};
        attributes.colormap = XCreateColormap(display, root, visual.visual, AllocNone);
        m_container = XCreateWindow(display, root, 300, 0, kSize, kSize, 0, 32, InputOutput, visual.visual,
                                    CWColormap | CWBorderPixel | CWBackPixel, &attributes);
        XMapWindow(display, m_container);
        XSetSelectionOwner(display, m_selection, m_owner, CurrentTime);
        XEvent manager{};
        manager.xclient.type = ClientMessage;
        manager.xclient.window = root;
        manager.xclient.message_type = XInternAtom(display, "MANAGER", False);
        manager.xclient.format = 32;
        manager.xclient.data.l[0] = CurrentTime;
        manager.xclient.data.l[1] = static_cast<long>(m_selection);
        manager.xclient.data.l[2] = static_cast<long>(m_owner);
        XSendEvent(display, root, False, StructureNotifyMask, &manager);
        XFlush(display);
    }

    // The window of a dock request that came, embedded and shown; else 0.
    Window Embed()
    {
        XEvent request;
        if (!XCheckTypedWindowEvent(m_display, m_owner, ClientMessage, &request)) return 0;
        if (request.xclient.message_type != m_opcode || request.xclient.data.l[1] != 0) return 0;
        const Window icon = static_cast<Window>(request.xclient.data.l[2]);
        XReparentWindow(m_display, icon, m_container, 0, 0);
        XResizeWindow(m_display, icon, kSize, kSize);
        XMapWindow(m_display, icon);
        XSync(m_display, False);
        return icon;
    }

    static constexpr int kSize = 24;

private:
    Display* m_display;
    Atom m_selection, m_opcode;
    Window m_owner, m_container;
};

TEST_F(NotifyIcons, AHostThatNamesA32BitVisualGetsIconsOfThatVisualAtTheSizeItGives)
{
    XVisualInfo visual{};
    if (!XMatchVisualInfo(m_person, DefaultScreen(m_person), 32, TrueColor, &visual))
        GTEST_SKIP() << "the server has no 32-bit visual";
    HWND window = ShowPicture("Owner", RECT{600, 300, 700, 400});
    ASSERT_TRUE(NotifyIcon(NIM_ADD, window, "Framed"));
    ASSERT_TRUE(platform::display::Flush());
    ArgbHost host(m_person, visual);
    Window icon = 0;
    ASSERT_TRUE(PumpUntil([&] { return (icon = host.Embed()) != 0; })) << "the icon asks to be docked";

    Atom type;
    int format;
    unsigned long count, after;
    unsigned char* data = nullptr;
    const Atom xembedInfo = XInternAtom(m_person, "_XEMBED_INFO", False);
    ASSERT_EQ(XGetWindowProperty(m_person, icon, xembedInfo, 0, 2, False, xembedInfo, &type, &format, &count, &after,
                                 &data),
              Success);
    ASSERT_EQ(count, 2u);
    const long* info = reinterpret_cast<const long*>(data);
    EXPECT_EQ(info[0], 0) << "XEmbed version";
    EXPECT_EQ(info[1] & 1, 1) << "mapped once embedded";
    XFree(data);
    XWindowAttributes attributes{};
    ASSERT_TRUE(XGetWindowAttributes(m_person, icon, &attributes));
    EXPECT_EQ(attributes.depth, 32);
    EXPECT_EQ(attributes.visual->visualid, visual.visualid);

    // The system's application icon is a white square in a black frame: at
    // 24 x 24 the frame's pixels are the picture's border.
    constexpr int kLast = ArgbHost::kSize - 1;
    ASSERT_TRUE(PumpUntil([&] {
        XImage* image = XGetImage(m_person, icon, 0, 0, ArgbHost::kSize, ArgbHost::kSize, AllPlanes, ZPixmap);
        if (!image) return false;
        const bool framed = (XGetPixel(image, 0, 0) & 0xFFFFFF) == 0 && (XGetPixel(image, kLast, kLast) & 0xFFFFFF) == 0 &&
                            (XGetPixel(image, 12, 12) & 0xFFFFFF) == 0xFFFFFF && (XGetPixel(image, 12, 0) & 0xFFFFFF) == 0;
        XDestroyImage(image);
        return framed;
    })) << "the icon is painted at the size the host gave";
}

}  // namespace
}  // namespace display_test
