// The companion as a person on an X desktop meets it: Nimbrel run on an Xvfb
// server of the test's own beside a tray host (trayer), its icon docked in
// the host and used only through X input. The viewer it starts is a stand-in
// program that notes its start. Screenshots of the icon and its tip go to the
// test output folder.
#include <gtest/gtest.h>
#include <commctrl.h>
#include <gdk-pixbuf/gdk-pixbuf.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "CaseNames.h"
#include "CompanionTestSupport.h"
#include "TestClock.h"
#include "TrayHost.h"
#include "TrayResources.h"
#include "XvfbServer.h"
#include "platform/display.h"
#include "platform/user.h"

// Xlib last: its macros would rename what the headers above declare.
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include "XWindowTree.h"

extern char** environ;

namespace companion_test {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

const std::string kTipWithTheBox = "Halvio II Tray";

using testing_support::XPlace;

// The picture file as a picture library reads it.
std::shared_ptr<platform::gdi::PixelBuffer> ReadPicture(const char* path)
{
    GError* error = nullptr;
    GdkPixbuf* picture = gdk_pixbuf_new_from_file(path, &error);
    if (!picture) {
        g_error_free(error);
        return nullptr;
    }
    const int width = gdk_pixbuf_get_width(picture), height = gdk_pixbuf_get_height(picture);
    const int channels = gdk_pixbuf_get_n_channels(picture), stride = gdk_pixbuf_get_rowstride(picture);
    const guchar* bytes = gdk_pixbuf_read_pixels(picture);
    auto pixels = std::make_shared<platform::gdi::PixelBuffer>(width, height, 32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const guchar* at = bytes + y * stride + x * channels;
            pixels->SetValue(x, y, uint32_t(at[0]) << 16 | uint32_t(at[1]) << 8 | at[2]);
        }
    g_object_unref(picture);
    return pixels;
}

// The tip the window system's tool tips show for `text`, drawn here, headless.
std::shared_ptr<platform::gdi::PixelBuffer> DrawnTip(const std::string& text)
{
    HWND tool = CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 100, 100, nullptr, nullptr, nullptr, nullptr);
    HWND tip = CreateWindowExA(WS_EX_TOPMOST, TOOLTIPS_CLASSA, nullptr, WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX, 0, 0,
                               0, 0, tool, nullptr, nullptr, nullptr);
    TOOLINFOA info{};
    info.cbSize = TTTOOLINFOA_V1_SIZE;
    info.uFlags = TTF_IDISHWND;
    info.hwnd = tool;
    info.uId = reinterpret_cast<UINT_PTR>(tool);
    info.lpszText = const_cast<LPSTR>(text.c_str());
    SendMessageA(tip, TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&info));
    MSG move{tool, WM_MOUSEMOVE, 0, MAKELPARAM(10, 10), 0, {10, 10}};
    SendMessageA(tip, TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&move));
    platform::user::AdvanceAndPump(1000);
    std::shared_ptr<platform::gdi::PixelBuffer> copy;
    if (auto surface = platform::user::WindowSurface(tip); surface && IsWindowVisible(tip)) {
        copy = std::make_shared<platform::gdi::PixelBuffer>(surface->Width(), surface->Height(), 32);
        std::lock_guard lock(surface->Lock());
        for (int y = 0; y < surface->Height(); ++y)
            for (int x = 0; x < surface->Width(); ++x) copy->SetValue(x, y, surface->Value(x, y));
    }
    DestroyWindow(tool);
    return copy;
}

// Where the screen's icon differs from the picture file scaled to the
// largest square of the host's place, in its middle, each pixel taken from
// the picture's pixel under its centre; empty when it does not.
std::string IconDifference(const platform::gdi::PixelBuffer& shown, const platform::gdi::PixelBuffer& picture)
{
    const int side = std::min(shown.Width(), shown.Height());
    const int left = (shown.Width() - side) / 2, top = (shown.Height() - side) / 2;
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            const uint32_t want = picture.Value((2 * x + 1) * picture.Width() / (2 * side),
                                                (2 * y + 1) * picture.Height() / (2 * side));
            const uint32_t got = shown.Value(left + x, top + y) & 0xFFFFFF;
            if (got != want) {
                std::ostringstream text;
                text << "pixel (" << x << ", " << y << ") of the " << side << "-pixel icon is " << std::hex << got
                     << ", the picture has " << want;
                return text.str();
            }
        }
    return {};
}

class TrayOnScreenTest : public CompanionTest {
protected:
    void SetUp() override
    {
        CompanionTest::SetUp();
        InstallViewer();
        ASSERT_TRUE(m_server.Started());
        m_person = XOpenDisplay(m_server.Name().c_str());
        ASSERT_NE(m_person, nullptr);
        m_output = fs::path(ORVANE_TEST_OUTPUT) / "tray";
        fs::create_directories(m_output);
        // The viewer's stand-in, where the shell looks for the suite's programs.
        m_programs = m_machine.Root() / "programs";
        fs::create_directories(m_programs);
        std::ofstream(m_programs / "Tavrin") << "#!/bin/sh\necho \"started $*\" > \"$0.started\"\n";
        fs::permissions(m_programs / "Tavrin", fs::perms::owner_all);
    }
    void TearDown() override
    {
        if (m_companion > 0) {
            kill(m_companion, SIGKILL);
            waitpid(m_companion, nullptr, 0);
        }
        m_host.reset();
        if (m_person) XCloseDisplay(m_person);
        CompanionTest::TearDown();
    }

    // The companion on the test's server, with the viewer's stand-in where the shell looks for it.
    void StartCompanion()
    {
        std::vector<std::string> variables;
        for (char** variable = environ; *variable; ++variable) {
            std::string text = *variable;
            if (!text.starts_with("DISPLAY=") && !text.starts_with("ORVANE_HEADLESS=")) variables.push_back(text);
        }
        variables.push_back("DISPLAY=" + m_server.Name());
        variables.push_back("ORVANE_PROGRAM_DIR=" + m_programs.string());
        std::vector<char*> envp;
        for (std::string& text : variables) envp.push_back(text.data());
        envp.push_back(nullptr);
        char program[] = ORVANE_NIMBREL;
        char* argv[] = {program, nullptr};
        ASSERT_EQ(posix_spawn(&m_companion, program, nullptr, nullptr, argv, envp.data()), 0);
    }

    // The tray host, once it owns the tray selection.
    void StartHost()
    {
        m_host.emplace(m_server.Name());
        ASSERT_TRUE(m_host->Started()) << "trayer is installed";
        ASSERT_TRUE(testing_support::Eventually([&] { return testing_support::TrayIsHosted(m_person); }, 30s))
            << "the host owns the tray";
    }

    // The companion's exit status once it has ended, else nothing.
    std::optional<int> CompanionEnds()
    {
        int status = 0;
        if (!testing_support::Eventually([&] { return waitpid(m_companion, &status, WNOHANG) == m_companion; }, 60s))
            return std::nullopt;
        m_companion = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    std::optional<std::string> ViewerStart() const
    {
        std::ifstream noted(m_programs / "Tavrin.started");
        std::string line;
        if (!noted || !std::getline(noted, line)) return std::nullopt;
        return line;
    }

    std::optional<XPlace> Titled(const std::string& title) { return testing_support::FindTitled(m_person, title); }
    std::optional<XPlace> DockedIcon()
    {
        auto icon = Titled(kTipWithTheBox);
        return icon && icon->docked && icon->width > 0 && icon->height > 0 ? icon : std::nullopt;
    }
    // The docked icon once the screen shows its picture (nothing else above
    // it); else nothing, with what the screen showed in `difference`.
    std::optional<XPlace> ShownIcon(std::string& difference)
    {
        auto picture = ReadPicture(ORVANE_NIMBREL_ICON);
        if (!picture) {
            difference = "no picture file";
            return std::nullopt;
        }
        std::optional<XPlace> icon;
        difference = "not docked";
        testing_support::Eventually([&] {
            auto screen = Screen();
            if (!(icon = DockedIcon()) || !screen) return false;
            difference = IconDifference(*Part(*screen, *icon), *picture);
            return difference.empty();
        }, 60s);
        return difference.empty() ? icon : std::nullopt;
    }
    // The program's shown top-level windows (pop-ups: tips, menus).
    std::vector<XPlace> ShownPopups()
    {
        std::vector<XPlace> found;
        testing_support::TolerateVanishingWindows();
        Window root, parent, *children = nullptr;
        unsigned count = 0;
        if (!XQueryTree(m_person, DefaultRootWindow(m_person), &root, &parent, &children, &count)) return found;
        for (unsigned i = 0; i < count; ++i) {
            XClassHint hint{};
            XWindowAttributes attributes{};
            const bool ours = XGetClassHint(m_person, children[i], &hint) && hint.res_class &&
                              std::string(hint.res_class) == "Orvane";
            if (hint.res_name) XFree(hint.res_name);
            if (hint.res_class) XFree(hint.res_class);
            if (ours && XGetWindowAttributes(m_person, children[i], &attributes) && attributes.map_state == IsViewable)
                found.push_back(XPlace{children[i], attributes.x, attributes.y, attributes.width, attributes.height});
        }
        if (children) XFree(children);
        return found;
    }

    void MovePointer(int x, int y)
    {
        XTestFakeMotionEvent(m_person, -1, x, y, CurrentTime);
        XFlush(m_person);
    }
    void Click(unsigned button)
    {
        XTestFakeButtonEvent(m_person, button, True, CurrentTime);
        XTestFakeButtonEvent(m_person, button, False, CurrentTime);
        XFlush(m_person);
    }
    void PressKeys(std::initializer_list<KeySym> keys, Window focus)
    {
        XSetInputFocus(m_person, focus, RevertToParent, CurrentTime);
        for (KeySym key : keys) {
            const KeyCode code = XKeysymToKeycode(m_person, key);
            XTestFakeKeyEvent(m_person, code, True, CurrentTime);
            XTestFakeKeyEvent(m_person, code, False, CurrentTime);
        }
        XFlush(m_person);
    }

    // Right-clicks the icon and waits for the menu at the pointer.
    std::optional<XPlace> OpenMenu(const XPlace& icon)
    {
        const int x = icon.x + icon.width / 2, y = icon.y + icon.height / 2;
        MovePointer(x, y);
        Click(Button3);
        std::optional<XPlace> menu;
        testing_support::Eventually([&] {
            for (const XPlace& popup : ShownPopups())
                if (popup.x == x && popup.y == y) menu = popup;
            return menu.has_value();
        }, 30s);
        return menu;
    }

    std::shared_ptr<platform::gdi::PixelBuffer> Screen() { return platform::display::CaptureScreen(m_server.Name()); }
    std::shared_ptr<platform::gdi::PixelBuffer> Part(const platform::gdi::PixelBuffer& screen, const XPlace& place)
    {
        auto part = std::make_shared<platform::gdi::PixelBuffer>(place.width, place.height, 32);
        for (int y = 0; y < place.height; ++y)
            for (int x = 0; x < place.width; ++x)
                if (screen.Inside(place.x + x, place.y + y)) part->SetValue(x, y, screen.Value(place.x + x, place.y + y));
        return part;
    }

    testing_support::XvfbServer m_server;
    Display* m_person = nullptr;
    std::optional<testing_support::TrayHost> m_host;
    pid_t m_companion = -1;
    fs::path m_output, m_programs;
};

TEST_F(TrayOnScreenTest, TheIconDocksShowsItsPictureAndTipFollowsItsHostAndItsMenuEndsTheCompanion)
{
    StartHost();
    StartCompanion();
    std::string difference;
    std::optional<XPlace> icon = ShownIcon(difference);
    ASSERT_TRUE(icon) << "the icon docks and shows the picture of icon 128: " << difference;
    if (auto screen = Screen()) {
        EXPECT_TRUE(platform::display::SavePng(*Part(*screen, *icon), m_output / "icon.png"));
    }

    // Resting on the icon shows its tip under the pointer, as the window
    // system's tool tips draw it.
    const int x = icon->x + icon->width / 2, y = icon->y + icon->height / 2;
    MovePointer(x, y);
    std::optional<XPlace> tip;
    ASSERT_TRUE(testing_support::Eventually([&] {
        for (const XPlace& popup : ShownPopups())
            if (popup.y > y && popup.y < y + 40 && popup.x == x) tip = popup;
        return tip.has_value();
    }, 30s)) << "the tip shows";
    auto drawn = DrawnTip(kTipWithTheBox);
    ASSERT_NE(drawn, nullptr);
    EXPECT_EQ(tip->width, drawn->Width());
    EXPECT_EQ(tip->height, drawn->Height());
    auto screen = Screen();
    ASSERT_NE(screen, nullptr);
    auto shownTip = Part(*screen, *tip);
    EXPECT_TRUE(platform::display::SavePng(*shownTip, m_output / "tip.png"));
    int differing = 0;
    for (int ty = 0; ty < std::min(tip->height, drawn->Height()); ++ty)
        for (int tx = 0; tx < std::min(tip->width, drawn->Width()); ++tx)
            differing += (shownTip->Value(tx, ty) & 0xFFFFFF) != (drawn->Value(tx, ty) & 0xFFFFFF);
    EXPECT_EQ(differing, 0) << "the tip reads \"" << kTipWithTheBox << "\"";
    MovePointer(600, 400);

    // The window's "Tray icon" button takes the icon away and puts it back.
    HWND tray = FindWindowA(nullptr, "Remote Control Tray");
    ASSERT_NE(tray, nullptr);
    SendMessageA(tray, WM_COMMAND, IDC_TOGGLE_ICON, 0);
    EXPECT_TRUE(testing_support::Eventually([&] { return !Titled(kTipWithTheBox); }, 20s)) << "the icon undocks";
    SendMessageA(tray, WM_COMMAND, IDC_TOGGLE_ICON, 0);
    EXPECT_TRUE(testing_support::Eventually([&] { return DockedIcon().has_value(); }, 20s)) << "the icon docks again";

    // A host that ends takes the icon with it; the next one docks it again.
    m_host.reset();
    EXPECT_TRUE(testing_support::Eventually([&] { return !Titled(kTipWithTheBox); }, 20s)) << "no icon without a host";
    StartHost();
    icon = ShownIcon(difference);
    ASSERT_TRUE(icon) << "the icon docks in the new host: " << difference;

    // The last item of the menu is Exit, which ends the companion without the viewer.
    std::optional<XPlace> menu = OpenMenu(*icon);
    ASSERT_TRUE(menu) << "the menu opens at the pointer";
    PressKeys({XK_Up, XK_Return}, menu->window);
    EXPECT_EQ(CompanionEnds(), 0);
    EXPECT_EQ(ViewerStart(), std::nullopt);
}

// How a person runs the viewer from the icon: the menu's first item, or a
// double click, which runs that item.
struct RunCase {
    const char* name;
    bool menu;
};
void PrintTo(const RunCase& c, std::ostream* os) { *os << c.name; }

class TrayRunTest : public TrayOnScreenTest, public testing::WithParamInterface<RunCase> {};

TEST_P(TrayRunTest, TheViewerStartsAndTheCompanionEnds)
{
    StartHost();
    StartCompanion();
    std::string difference;
    std::optional<XPlace> icon = ShownIcon(difference);
    ASSERT_TRUE(icon) << difference;
    if (GetParam().menu) {
        std::optional<XPlace> menu = OpenMenu(*icon);
        ASSERT_TRUE(menu) << "the menu opens at the pointer";
        PressKeys({XK_Down, XK_Return}, menu->window);
    } else {
        MovePointer(icon->x + icon->width / 2, icon->y + icon->height / 2);
        Click(Button1);
        Click(Button1);
    }
    EXPECT_EQ(CompanionEnds(), 0);
    EXPECT_TRUE(testing_support::Eventually([&] { return ViewerStart().has_value(); }, 30s));
    EXPECT_EQ(ViewerStart(), "started ") << "the viewer, without \"/Rec\"";
}

INSTANTIATE_TEST_SUITE_P(Ways, TrayRunTest,
                         testing::Values(RunCase{"MenuFirstItem", true}, RunCase{"DoubleClick", false}),
                         [](const testing::TestParamInfo<RunCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace companion_test
