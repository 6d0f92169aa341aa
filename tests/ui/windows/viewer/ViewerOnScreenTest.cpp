// The whole program as a person uses it: Tavrin started on a fresh default
// machine (with the three channels a first scan would have found), shown on an
// Xvfb server of the test's own, once without and once under a window manager,
// and driven only through X input, one click for each action. Screenshots of
// the windows go to the test output folder.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <tuple>
#include <utility>
#include <vector>

#include "ChannelList.h"
#include "IniFile.h"
#include "MediaProbe.h"
#include "RecList.h"
#include "TestClock.h"
#include "TestMachine.h"
#include "TunerModels.h"
#include "ViewerTestSupport.h"
#include "XvfbServer.h"
#include "platform/display.h"
#include "platform/paths.h"

// Xlib last: its macros would rename what the headers above declare.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

extern char** environ;

namespace viewer_test {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// The middle of the channel-up button: where the skin puts it (Skin.ini,
// [NextChannel]) in the control window, whose whole area is the skin's
// background.
constexpr int kNextChannelX = 38 + 14, kNextChannelY = 34 + 12;
// The settings button, [Settings] in Skin.ini.
constexpr int kSettingsX = 158 + 14, kSettingsY = 62 + 12;
// The tuner type of the default machine's capture box.
constexpr int kDefaultBoxTuner = 72;
// The video window's minimise button: 25 pixels into the 100-pixel right
// piece of its caption, 22 wide, 2 below its top.
constexpr int kMinimiseFromRight = 100 - 25 - 11, kMinimiseY = 2 + 10;

struct XPlace {
    Window window = 0;
    int x = 0, y = 0, width = 0, height = 0;
    std::string title;
};

using testing_support::WindowManager;

class ViewerOnScreenTest : public testing_support::MachineTest, public testing::WithParamInterface<WindowManager> {
protected:
    ViewerOnScreenTest() : m_server(GetParam()) {}

    void SetUp() override
    {
        ASSERT_EQ(0, std::system(ORVANE_MAKE_MACHINE " > /dev/null"));
        // A second start: the first-run wizard has a test of its own.
        testing_support::WriteHostText("C:\\Program Files\\Orvane\\Tavrin\\TVParam.ini", "[Runonce]\nRun=0\n");
        ASSERT_TRUE(m_server.Started());
        m_person = XOpenDisplay(m_server.Name().c_str());
        ASSERT_NE(m_person, nullptr);
        // Windows come and go while the person looks (the splash closes): a
        // window gone between listing and reading it is simply not there.
        XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
        m_output = fs::path(ORVANE_TEST_OUTPUT) / "viewer" / testing_support::WindowManagerName({GetParam(), 0});
        fs::create_directories(m_output);
    }
    void TearDown() override
    {
        if (m_pid > 0) {
            kill(m_pid, SIGKILL);
            waitpid(m_pid, nullptr, 0);
        }
        if (HWND companion = FindWindowA(nullptr, "Remote Control Tray")) SendMessageA(companion, WM_CLOSE, 0, 0);
        if (m_person) XCloseDisplay(m_person);
    }

    void StartViewer()
    {
        std::vector<std::string> variables;
        for (char** variable = environ; *variable; ++variable) {
            std::string text = *variable;
            if (!text.starts_with("DISPLAY=") && !text.starts_with("ORVANE_HEADLESS=")) variables.push_back(text);
        }
        variables.push_back("DISPLAY=" + m_server.Name());
        std::vector<char*> envp;
        for (std::string& text : variables) envp.push_back(text.data());
        envp.push_back(nullptr);
        char program[] = ORVANE_TAVRIN;
        char* argv[] = {program, nullptr};
        ASSERT_EQ(posix_spawn(&m_pid, program, nullptr, nullptr, argv, envp.data()), 0);
    }

    // The shown top-level X windows titled "Tavrin", largest first: the
    // video window, then the control window.
    std::vector<XPlace> ViewerWindows() { return ShownWindows([](const std::string& title) { return title == "Tavrin"; }); }

    // The shown top-level X windows whose title is wanted, largest first,
    // also inside the frames a window manager puts around them.
    std::vector<XPlace> ShownWindows(const std::function<bool(const std::string&)>& wanted)
    {
        std::vector<XPlace> found;
        Collect(DefaultRootWindow(m_person), 0, wanted, found);
        std::sort(found.begin(), found.end(),
                  [](const XPlace& a, const XPlace& b) { return a.width * a.height > b.width * b.height; });
        return found;
    }
    void Collect(Window parentWindow, int depth, const std::function<bool(const std::string&)>& wanted,
                 std::vector<XPlace>& found)
    {
        Window root, parent, *children = nullptr;
        unsigned count = 0;
        if (!XQueryTree(m_person, parentWindow, &root, &parent, &children, &count)) return;
        for (unsigned i = 0; i < count; ++i) {
            char* name = nullptr;
            XWindowAttributes attributes;
            if (!XGetWindowAttributes(m_person, children[i], &attributes) || attributes.map_state != IsViewable) continue;
            if (!XFetchName(m_person, children[i], &name) || !name) {
                if (depth < 2) Collect(children[i], depth + 1, wanted, found);
                continue;
            }
            const std::string title = name;
            XFree(name);
            if (!wanted(title)) continue;
            int x = 0, y = 0;
            Window child;
            XTranslateCoordinates(m_person, children[i], root, 0, 0, &x, &y, &child);
            found.push_back(XPlace{children[i], x, y, attributes.width, attributes.height, title});
        }
        if (children) XFree(children);
    }
    bool Running() { return waitpid(m_pid, nullptr, WNOHANG) == 0; }
    void MovePointer(int x, int y)
    {
        XTestFakeMotionEvent(m_person, -1, x, y, CurrentTime);
        XFlush(m_person);
    }
    // Starts the viewer on the first two stations and waits until it is up:
    // the video and control windows, where they settled while it started.
    std::pair<XPlace, XPlace> StartWithTwoChannels(bool pictureOnly = false)
    {
        CChannelList channels;
        channels.Add(new CChannel(1, 224250, "Kestrel One", kChannelCreated));
        channels.Add(new CChannel(2, 471250, "Vale Two", kChannelCreated));
        EXPECT_TRUE(channels.SaveText((std::string(kProgramFolder) + "\\TVChannel.tvc").c_str()));
        channels.RemoveAll();
        StartViewer();
        return AwaitStarted(pictureOnly);
    }

    // The program has started once the first channel's caption has shown over
    // the picture and gone by itself (with `pictureOnly` once the picture
    // shows); a click before that may find the buttons not yet there for it.
    // The video and control windows, where they settled while it started.
    std::pair<XPlace, XPlace> AwaitStarted(bool pictureOnly = false)
    {
        std::vector<XPlace> windows;
        EXPECT_TRUE(WaitFor([&] { return (windows = ViewerWindows()).size() == 2; })) << "video and control window";
        if (windows.size() != 2) return {};
        bool pictureShown = false, firstCaptionShown = false;
        EXPECT_TRUE(WaitFor([&] {
            // Looked up each time: a window manager may still be placing the windows.
            windows = ViewerWindows();
            if (windows.size() != 2) return false;
            std::vector<int> shown = Band(windows[0], 0.76, 0.86);
            pictureShown = pictureShown || std::count_if(shown.begin(), shown.end(), [](int level) { return level > 200; }) > 20;
            const int green = GreenAtTopRight(windows[0]);
            firstCaptionShown = firstCaptionShown || green > 100;
            return pictureShown && (pictureOnly || (firstCaptionShown && green < 10));
        })) << "picture " << pictureShown << ", first caption " << firstCaptionShown;
        windows = ViewerWindows();
        if (windows.size() != 2) return {};
        return {windows[0], windows[1]};
    }

    bool WaitFor(const std::function<bool()>& condition, std::chrono::seconds limit = 60s)
    {
        return testing_support::Eventually(condition, limit);
    }

    std::shared_ptr<platform::gdi::PixelBuffer> Screen() { return platform::display::CaptureScreen(m_server.Name()); }

    // Saves the window's part of the screen.
    void SaveShot(const XPlace& place, const char* name)
    {
        auto screen = Screen();
        ASSERT_NE(screen, nullptr);
        platform::gdi::PixelBuffer part(place.width, place.height, 32);
        for (int y = 0; y < place.height; ++y)
            for (int x = 0; x < place.width; ++x)
                if (screen->Inside(place.x + x, place.y + y)) part.SetValue(x, y, screen->Value(place.x + x, place.y + y));
        EXPECT_TRUE(platform::display::SavePng(part, m_output / name));
    }

    // Grey levels of a band of rows of the picture (fractions of the video
    // window's height, below its caption), one every 4 pixels.
    std::vector<int> Band(const XPlace& video, double top, double bottom)
    {
        auto screen = Screen();
        std::vector<int> levels;
        if (!screen) return levels;
        const int caption = 26, border = 4, height = video.height - caption - border;
        for (int y = static_cast<int>(height * top); y < static_cast<int>(height * bottom); y += 4)
            for (int x = border; x < video.width - border; x += 4) {
                COLORREF c = screen->Color(video.x + x, video.y + caption + y);
                levels.push_back((GetRValue(c) + GetGValue(c) + GetBValue(c)) / 3);
            }
        return levels;
    }
    int GreenAtTopRight(const XPlace& video)
    {
        auto screen = Screen();
        int green = 0;
        for (int y = video.y + 26; screen && y < video.y + 80; y += 2)
            for (int x = video.x + video.width / 2; x < video.x + video.width; x += 2)
                green += screen->Inside(x, y) && screen->Color(x, y) == RGB(0, 255, 0);
        return green;
    }
    static int Differing(const std::vector<int>& a, const std::vector<int>& b)
    {
        int count = 0;
        for (size_t i = 0; i < std::min(a.size(), b.size()); ++i) count += std::abs(a[i] - b[i]) > 60;
        return count;
    }

    void Click(int x, int y)
    {
        XTestFakeMotionEvent(m_person, -1, x, y, CurrentTime);
        XTestFakeButtonEvent(m_person, 1, True, CurrentTime);
        XTestFakeButtonEvent(m_person, 1, False, CurrentTime);
        AwaitClickDelivered();
    }
    // A window manager holds a click on a window it manages (its own
    // grab, to focus and raise the window first) and hands it on after:
    // keys typed meanwhile would reach the program before the click. A
    // person's next key comes later than that; the test waits until the
    // pointer is free again, which it is once the click has gone on.
    void AwaitClickDelivered()
    {
        EXPECT_TRUE(WaitFor([&] {
            const int grabbed = XGrabPointer(m_person, DefaultRootWindow(m_person), False, 0, GrabModeAsync,
                                             GrabModeAsync, 0, 0, CurrentTime);
            if (grabbed != GrabSuccess) return false;
            XUngrabPointer(m_person, CurrentTime);
            XSync(m_person, False);
            return true;
        }, 10s)) << "the click went on to the program";
    }
    // Presses at one point and moves to another, holding the button: the
    // person lets go once the window has followed (Release).
    void Drag(int fromX, int fromY, int toX, int toY)
    {
        XTestFakeMotionEvent(m_person, -1, fromX, fromY, CurrentTime);
        XTestFakeButtonEvent(m_person, 1, True, CurrentTime);
        XFlush(m_person);
        for (int step = 1; step <= 10; ++step) {
            std::this_thread::sleep_for(30ms);
            XTestFakeMotionEvent(m_person, -1, fromX + (toX - fromX) * step / 10, fromY + (toY - fromY) * step / 10,
                                 CurrentTime);
            XFlush(m_person);
        }
    }
    void Release()
    {
        XTestFakeButtonEvent(m_person, 1, False, CurrentTime);
        XFlush(m_person);
    }

    // A shown top-level X window whose top-left corner is at a point of the
    // screen (give or take `slack` pixels).
    std::optional<XPlace> WindowCorneredAt(int x, int y, int slack)
    {
        std::optional<XPlace> found;
        Window root = DefaultRootWindow(m_person), parent, *children = nullptr;
        unsigned count = 0;
        if (!XQueryTree(m_person, root, &root, &parent, &children, &count)) return found;
        for (unsigned i = 0; i < count; ++i) {
            XWindowAttributes attributes;
            if (XGetWindowAttributes(m_person, children[i], &attributes) && attributes.map_state == IsViewable &&
                std::abs(attributes.x - x) <= slack && std::abs(attributes.y - y) <= slack)
                found = XPlace{children[i], attributes.x, attributes.y, attributes.width, attributes.height, ""};
        }
        XFree(children);
        return found;
    }
    bool IsShown(Window window)
    {
        XWindowAttributes attributes;
        return XGetWindowAttributes(m_person, window, &attributes) && attributes.map_state == IsViewable;
    }

    // Waits until what the window shows has stayed the same for a while: a
    // window just shown paints its controls one after another, and on a
    // loaded machine two reads a moment apart can fall between two of them.
    void WaitUntilSettled(const XPlace& place)
    {
        constexpr auto kQuietSpell = 300ms;
        std::vector<int> before;
        auto sameSince = std::chrono::steady_clock::now();
        WaitFor([&] {
            std::vector<int> now = Band(place, 0.0, 1.0);
            if (std::exchange(before, now) != now) sameSince = std::chrono::steady_clock::now();
            return std::chrono::steady_clock::now() - sameSince >= kQuietSpell;
        }, 10s);
    }

    // Saves the window once what it shows has stopped changing.
    void SaveSettledShot(const XPlace& place, const std::string& name)
    {
        WaitUntilSettled(place);
        SaveShot(place, name.c_str());
    }

    // A key pressed and released with modifiers held, as a keyboard sends it.
    void PressKey(KeySym key, std::vector<KeySym> held = {})
    {
        auto send = [&](KeySym symbol, bool down) {
            XTestFakeKeyEvent(m_person, XKeysymToKeycode(m_person, symbol), down ? True : False, CurrentTime);
        };
        for (KeySym modifier : held) send(modifier, true);
        send(key, true);
        send(key, false);
        for (auto modifier = held.rbegin(); modifier != held.rend(); ++modifier) send(*modifier, false);
        XFlush(m_person);
    }

    // The title of the shown window whose title starts with `prefix`, or "".
    std::string TitleStartingWith(const std::string& prefix)
    {
        auto found = ShownWindows([&](const std::string& title) { return title.starts_with(prefix); });
        return found.empty() ? "" : found[0].title;
    }

    // An edit-coloured field as a person sees it: the topmost run of white at
    // least `shortest` wide inside the window, away from its frame; the
    // screen point a little into its left end, at its middle height, and
    // its bottom edge.
    struct Field {
        int x, y, bottom;
    };
    std::optional<Field> FindWhiteField(const XPlace& place, int shortest)
    {
        auto screen = Screen();
        if (!screen) return std::nullopt;
        const auto white = [&](int x, int y) { return screen->Color(place.x + x, place.y + y) == RGB(255, 255, 255); };
        for (int y = 30; y < place.height - 10; ++y)
            for (int x = 20, run = 0; x < place.width - 20; ++x) {
                run = white(x, y) ? run + 1 : 0;
                if (run < shortest) continue;
                // Its left edge, inside the frame, is white down to the bottom,
                // before any text or highlight; a raised drop button's top
                // edge is white too, so the run's right end may lie in it.
                const int left = x - run + 1;
                int bottom = y;
                while (bottom < place.height && white(left, bottom)) ++bottom;
                return Field{place.x + left + 10, place.y + (y + bottom) / 2, place.y + bottom};
            }
        return std::nullopt;
    }

    // The tab strip's rows as a person sees them: each row's top is a line of
    // the light edge colour across the strip, the body's top one more below
    // the last row; the tabs of a row begin at the light edges along its middle.
    struct TabRow {
        int top = 0;
        std::vector<int> tabLefts;  // screen x
        int open = -1;              // the tab whose page shows: no edge line under it
    };
    std::vector<TabRow> TabRows(const XPlace& sheet)
    {
        std::vector<TabRow> rows;
        auto screen = Screen();
        if (!screen) return rows;
        const auto light = [&](int x, int y) { return screen->Color(sheet.x + x, sheet.y + y) == RGB(255, 255, 255); };
        std::vector<int> lines;
        for (int y = 10; y < sheet.height / 2; ++y) {
            int count = 0;
            for (int x = 10; x < sheet.width - 10; ++x) count += light(x, y);
            // Half the width: a row of two tabs breaks the line under its wide open one.
            if (count > (sheet.width - 20) / 2 && (lines.empty() || y - lines.back() > 4)) lines.push_back(y);
        }
        for (size_t line = 0; line + 1 < lines.size() && lines[line + 1] - lines[line] < 30; ++line) {
            TabRow row{sheet.y + lines[line], {}};
            const int middle = (lines[line] + lines[line + 1]) / 2;
            for (int x = 5; x < sheet.width - 5; ++x)
                if (light(x, middle) && !light(x - 1, middle)) {
                    if (!light(x + 8, lines[line + 1])) row.open = static_cast<int>(row.tabLefts.size());
                    row.tabLefts.push_back(sheet.x + x);
                }
            rows.push_back(row);
        }
        return rows;
    }

    // The tab strip's rows once the sheet has painted: before that, the
    // picture under it can show light lines of its own.
    std::vector<TabRow> SettledTabRows(const XPlace& sheet)
    {
        WaitUntilSettled(sheet);
        return TabRows(sheet);
    }

    // The message box titled `title` that shows once `before` were shown.
    std::optional<XPlace> NewBox(const std::vector<XPlace>& before, const std::string& title)
    {
        for (const XPlace& place : ShownWindows([&](const std::string& shown) { return shown == title; }))
            if (std::none_of(before.begin(), before.end(), [&](const XPlace& old) { return old.window == place.window; }))
                return place;
        return std::nullopt;
    }

    // Whether a message box has painted its buttons, the last of its
    // controls: their frames and labels darken the row along its bottom.
    bool BoxPainted(const XPlace& box)
    {
        auto screen = Screen();
        int dark = 0;
        for (int x = box.x; screen && x < box.x + box.width; ++x) {
            const COLORREF colour = screen->Color(x, box.y + box.height - 3 - 11 - 11);
            dark += GetRValue(colour) < 0x40 && GetGValue(colour) < 0x40 && GetBValue(colour) < 0x40;
        }
        return dark > 4;
    }

    // A click on button `index` of the `count` buttons a message box shows:
    // a centred row along the bottom, each 75 pixels wide and 6 apart, 11
    // pixels above the 3-pixel frame.
    void ClickBoxButton(const XPlace& box, int index, int count)
    {
        const int row = count * 75 + (count - 1) * 6;
        Click(box.x + (box.width - row) / 2 + index * 81 + 37, box.y + box.height - 3 - 11 - 11);
    }

    // Letters, spaces and capitals (with Shift held) as a person types them.
    void TypeText(const std::string& text)
    {
        const KeyCode shift = XKeysymToKeycode(m_person, XK_Shift_L);
        for (char character : text) {
            const bool capital = std::isupper(static_cast<unsigned char>(character)) != 0;
            if (capital) XTestFakeKeyEvent(m_person, shift, True, CurrentTime);
            const char lower = static_cast<char>(std::tolower(static_cast<unsigned char>(character)));
            PressKey(lower == ' ' ? XK_space : static_cast<KeySym>(lower));
            if (capital) XTestFakeKeyEvent(m_person, shift, False, CurrentTime);
        }
        XFlush(m_person);
    }
    // How many pixels of a part of a window (window coordinates) show `color`.
    int PixelsOf(const XPlace& place, RECT part, COLORREF color)
    {
        auto screen = Screen();
        int count = 0;
        for (int y = part.top; screen && y < part.bottom; ++y)
            for (int x = part.left; x < part.right; ++x)
                count += screen->Inside(place.x + x, place.y + y) && screen->Color(place.x + x, place.y + y) == color;
        return count;
    }

    // The channel page's Scan button (where the page's layout puts it), OK
    // in the question that follows, then the wait until the button reads
    // Scan again, the scan done.
    void ScanFromTheChannelPage(const XPlace& wizard)
    {
        // The page sits 7 pixels into the sheet's client area (inside a 3-pixel
        // frame and an 18-pixel caption); the button's middle is at (374, 21) on it.
        const int buttonX = wizard.x + 3 + 7 + 374, buttonY = wizard.y + 21 + 7 + 21;
        auto buttonPixels = [&] {
            std::vector<COLORREF> pixels;
            auto screen = Screen();
            for (int y = buttonY - 5; screen && y <= buttonY + 5; ++y)
                for (int x = buttonX - 20; x <= buttonX + 20; ++x) pixels.push_back(screen->Color(x, y));
            return pixels;
        };
        // The page shows before it has painted: the button's label first.
        ASSERT_TRUE(WaitFor([&] {
            const std::vector<COLORREF> pixels = buttonPixels();
            return std::count_if(pixels.begin(), pixels.end(), [](COLORREF colour) {
                       return GetRValue(colour) < 0x40 && GetGValue(colour) < 0x40 && GetBValue(colour) < 0x40;
                   }) > 20;
        })) << "the Scan button has painted";
        const std::vector<COLORREF> idle = buttonPixels();
        const std::vector<XPlace> before = ShownWindows([](const std::string&) { return true; });
        Click(buttonX, buttonY);
        std::optional<XPlace> question;
        ASSERT_TRUE(WaitFor([&] { return (question = NewBox(before, "Tavrin")).has_value(); })) << "the question";
        ASSERT_TRUE(WaitFor([&] { return BoxPainted(*question); })) << "the question has painted";
        SaveShot(*question, "wizard-3-scan-question.png");
        ClickBoxButton(*question, 0, 2);
        ASSERT_TRUE(WaitFor([&] { return buttonPixels() != idle; })) << "the button offers to stop the scan";
        ASSERT_TRUE(WaitFor([&] { return buttonPixels() == idle; }, 180s)) << "the scan ends";
        SaveShot(wizard, "wizard-3-scanned.png");
    }

    // A point of a dialog given in its template's dialog units, at the
    // window system's 6x13 base units, rounded as it rounds them: inside the
    // 3-pixel frame and the 18-pixel caption of a dialog, or on the schedule
    // page, which sits 14 pixels in and 70 down in the settings sheet, below
    // its two rows of tabs.
    struct Point {
        int x, y;
    };
    static Point InUnits(int left, int top, int unitX, int unitY)
    {
        return Point{left + (unitX * 6 + 2) / 4, top + (unitY * 13 + 4) / 8};
    }
    static Point InDialog(const XPlace& dialog, int unitX, int unitY)
    {
        return InUnits(dialog.x + 3, dialog.y + 21, unitX, unitY);
    }
    static Point OnSchedulePage(const XPlace& sheet, int unitX, int unitY)
    {
        return InUnits(sheet.x + 14, sheet.y + 70, unitX, unitY);
    }
    void ClickAt(Point point) { Click(point.x, point.y); }

    // The viewer showing two channels, its settings sheet opened by the
    // control window's button and turned to the schedule page by its tab:
    // the fourth of the row next to the first page.
    void OpenSchedulePage(XPlace& sheet)
    {
        const XPlace control = StartWithTwoChannels(true).second;
        ASSERT_GT(control.width, 0);
        Click(control.x + kSettingsX, control.y + kSettingsY);
        const std::string prefix = "Tavrin Settings - ";
        ASSERT_TRUE(WaitFor([&] { return !TitleStartingWith(prefix).empty(); })) << "the settings sheet opens";
        sheet = ShownWindows([&](const std::string& shown) { return shown.starts_with(prefix); })[0];
        std::vector<TabRow> rows = SettledTabRows(sheet);
        ASSERT_TRUE(!rows.empty() && rows.back().tabLefts.size() >= 4);
        Click(rows.back().tabLefts[3] + 6, rows.back().top + 9);
        ASSERT_TRUE(WaitFor([&] { return TitleStartingWith(prefix) == prefix + "Schedule Properties"; }))
            << "the schedule page shows";
    }

    // The entry dialog opened by the page's Add button.
    void OpenEntryDialog(const XPlace& sheet, XPlace& dialog)
    {
        ClickAt(OnSchedulePage(sheet, 32, 149));
        std::vector<XPlace> shown;
        ASSERT_TRUE(WaitFor([&] {
            return !(shown = ShownWindows([](const std::string& title) { return title == "Scheduled recording"; })).empty();
        })) << "Add opens the entry dialog";
        dialog = shown[0];
        // Its OK button, the last of its controls, has painted.
        const Point ok = InDialog(dialog, 124, 176);  // its left edge
        ASSERT_TRUE(WaitFor([&] {
            auto screen = Screen();
            return screen && screen->Color(ok.x, ok.y) == GetSysColor(COLOR_WINDOWFRAME);
        })) << "the dialog has painted";
    }

    // The list a click on a drop-down field opens: a window of its own whose
    // top-left corner is at the field's bottom-left.
    std::optional<XPlace> DroppedListBelow(Point field)
    {
        std::optional<XPlace> list;
        for (int below = 1; below <= 30 && !list; ++below) list = WindowCorneredAt(field.x, field.y + below, 0);
        return list;
    }
    // Drops a combo's list by a click on its field (given by its top-left
    // corner) and clicks item `item` of its `items`.
    void ClickInDroppedList(Point fieldCorner, int item, int items, XPlace& list)
    {
        Click(fieldCorner.x + 30, fieldCorner.y + 8);
        std::optional<XPlace> dropped;
        ASSERT_TRUE(WaitFor([&] { return (dropped = DroppedListBelow(fieldCorner)).has_value(); }, 20s))
            << "the list drops below the field at " << fieldCorner.x << "," << fieldCorner.y;
        list = *dropped;
        const int itemHeight = (list.height - 2) / items;
        Click(list.x + 30, list.y + 1 + item * itemHeight + itemHeight / 2);
    }

    // Clicks a field of a date-time picker and waits until it shows that
    // field chosen, highlighted, as a person looks before typing into it.
    void ChooseField(Point field)
    {
        ClickAt(field);
        ASSERT_TRUE(WaitFor([&] {
            auto screen = Screen();
            for (int y = field.y - 3; screen && y <= field.y + 3; ++y)
                for (int x = field.x - 3; x <= field.x + 3; ++x)
                    if (screen->Color(x, y) == GetSysColor(COLOR_HIGHLIGHT)) return true;
            return false;
        }, 20s)) << "the field at " << field.x << "," << field.y << " is chosen";
    }

    // Types digits as a person does, a key each.
    void TypeDigits(const std::string& digits)
    {
        for (char digit : digits) PressKey(XK_0 + (digit - '0'));
    }

    // The files the program has recorded into its default record folder.
    static std::vector<fs::path> Recordings()
    {
        std::vector<fs::path> found;
        std::error_code error;
        for (const auto& entry : fs::directory_iterator(testing_support::HostPath("C:\\Video"), error))
            if (entry.is_regular_file()) found.push_back(entry.path());
        return found;
    }

    testing_support::XvfbServer m_server;
    Display* m_person = nullptr;
    pid_t m_pid = -1;
    fs::path m_output;
};

TEST_P(ViewerOnScreenTest, APersonWatchesMovesTheWindowAndClosesIt)
{
    CChannelList channels;
    channels.Add(new CChannel(1, 224250, "Kestrel One", kChannelCreated));
    channels.Add(new CChannel(2, 471250, "Vale Two", kChannelCreated));
    channels.Add(new CChannel(3, 519250, "Harbour News", kChannelCreated));
    ASSERT_TRUE(channels.SaveText((std::string(kProgramFolder) + "\\TVChannel.tvc").c_str()));
    channels.RemoveAll();
    StartViewer();

    std::vector<XPlace> windows;
    XPlace video, control;
    // The name band of the test card, and the stream clock below it; the
    // windows looked up each time, as a window manager may still be placing them.
    std::vector<int> name, clock;
    ASSERT_TRUE(WaitFor([&] {
        if ((windows = ViewerWindows()).size() != 2) return false;
        video = windows[0];
        control = windows[1];
        name = Band(video, 0.76, 0.86);
        return std::count_if(name.begin(), name.end(), [](int level) { return level > 200; }) > 20;
    })) << "the video and control windows, the test card's name in white";
    clock = Band(video, 0.88, 0.98);
    SaveShot(video, "video.png");
    SaveShot(control, "control.png");
    std::this_thread::sleep_for(1500ms);
    EXPECT_GT(Differing(clock, Band(video, 0.88, 0.98)), 10) << "the clock moves";
    EXPECT_LT(Differing(name, Band(video, 0.76, 0.86)), 10) << "the same station's name stays";


    // The caption is dragged 100 pixels right and 50 down.
    Drag(video.x + video.width / 2, video.y + 8, video.x + video.width / 2 + 100, video.y + 58);
    EXPECT_TRUE(WaitFor([&] {
        windows = ViewerWindows();
        return !windows.empty() && windows[0].x == video.x + 100 && windows[0].y == video.y + 50;
    }, 20s)) << "the frame follows the drag";
    Release();
    video = windows[0];

    // The frame's close button: 72 pixels into the 100-pixel right piece.
    Click(video.x + video.width - 100 + 72 + 11, video.y + 2 + 10);
    int status = -1;
    ASSERT_TRUE(WaitFor([&] { return waitpid(m_pid, &status, WNOHANG) == m_pid; })) << "the program ends";
    m_pid = -1;
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;

    CRecList schedule;
    EXPECT_TRUE(schedule.Load((std::string(kProgramFolder) + "\\Rec").c_str()));
    CChannelList saved;
    EXPECT_TRUE(saved.LoadText((std::string(kProgramFolder) + "\\TVChannel.tvc").c_str()));
    EXPECT_EQ(saved.GetSize(), 3);
    saved.RemoveAll();
    EXPECT_TRUE(fs::exists(ProgramFile("TVParam.ini")));
    EXPECT_TRUE(WaitFor([] { return FindWindowA(nullptr, "Remote Control Tray") != nullptr; }, 30s))
        << "the companion was started";
}

TEST_P(ViewerOnScreenTest, AClickOnChannelUpShowsTheNextStation)
{
    XPlace video, control;
    std::tie(video, control) = StartWithTwoChannels();
    ASSERT_GT(video.width, 0);
    const std::vector<int> name = Band(video, 0.76, 0.86);
    Click(control.x + kNextChannelX, control.y + kNextChannelY);
    // The next station's name in the picture, and its caption over the
    // picture for a few seconds: a green box at the top right.
    bool nameChanged = false, captionShown = false;
    WaitFor([&] {
        nameChanged = nameChanged || Differing(name, Band(video, 0.76, 0.86)) > 20;
        captionShown = captionShown || GreenAtTopRight(video) > 100;
        return nameChanged && captionShown;
    }, 20s);
    EXPECT_TRUE(nameChanged) << "the next station's name is in the picture; video window at " << video.x << ","
                             << video.y << " " << video.width << "x" << video.height << ", control window at "
                             << control.x << "," << control.y;
    EXPECT_TRUE(captionShown) << "the channel's caption shows over the picture";
    SaveShot(video, "video-next-channel.png");
}

// A refusal is told in a message box over the control window, which the
// person closes with its OK button; the program goes on.
TEST_P(ViewerOnScreenTest, TheWallRefusedForAnEmptyChannelListIsToldInABoxClosedByItsOkButton)
{
    CChannelList empty;
    ASSERT_TRUE(empty.SaveText((std::string(kProgramFolder) + "\\TVChannel.tvc").c_str()));
    StartViewer();
    std::vector<XPlace> windows;
    ASSERT_TRUE(WaitFor([&] { return (windows = ViewerWindows()).size() == 2; }));
    // The wall button of the skin, once the control window has painted it.
    const int wallX = 38 + 14, wallY = 62 + 12;
    ASSERT_TRUE(WaitFor([&] {
        windows = ViewerWindows();
        auto screen = Screen();
        return windows.size() == 2 && screen &&
               screen->Color(windows[1].x + wallX, windows[1].y + wallY) != RGB(0, 0, 0);
    })) << "the control window shows its buttons";
    const XPlace control = windows[1];
    Click(control.x + wallX, control.y + wallY);

    std::optional<XPlace> box;
    ASSERT_TRUE(WaitFor([&] { return (box = NewBox(windows, "Tavrin")).has_value(); }, 30s)) << "the box shows";
    ASSERT_TRUE(WaitFor([&] { return BoxPainted(*box); })) << "the box has painted";
    SaveShot(*box, "refusal-box.png");
    // Centred on the control window, as far as the screen lets it.
    EXPECT_NEAR(box->x, std::clamp(control.x + (control.width - box->width) / 2, 0, 1024 - box->width), 1);
    EXPECT_NEAR(box->y, std::clamp(control.y + (control.height - box->height) / 2, 0, 768 - box->height), 1);

    ClickBoxButton(*box, 0, 1);
    EXPECT_TRUE(WaitFor([&] { return !NewBox(windows, "Tavrin").has_value(); }, 30s)) << "OK closes the box";
    EXPECT_EQ(ViewerWindows().size(), 2u) << "the viewer goes on without the wall";
    EXPECT_EQ(waitpid(m_pid, nullptr, WNOHANG), 0) << "the program runs";
}

// Places on the settings sheet's TV channels page, in the sheet's window,
// where its layout shows them.
constexpr RECT kRowsArea{30, 160, 400, 210};
constexpr RECT kFirstRowArea{30, 159, 400, 174};
constexpr RECT kNameArea{86, 311, 228, 326};
constexpr POINT kNameField{200, 318};
constexpr POINT kRenameButton{282, 318};
constexpr POINT kOkFromBottomRight{211, 21};
constexpr POINT kCancelFromBottomRight{130, 21};

// A person opens the settings on the TV channels page, where the first
// channel is chosen, clicks into its name after the text, goes to the start
// with Home, types a word in front, renames it and closes the sheet with OK:
// the channel file holds exactly the new name.
TEST_P(ViewerOnScreenTest, APersonRenamesAChannelByClickingIntoItsName)
{
    CChannelList channels;
    channels.Add(new CChannel(1, 224250, "Orchard Sport", kChannelCreated));
    channels.Add(new CChannel(2, 471250, "Kestrel One", kChannelCreated));
    channels.Add(new CChannel(3, 519250, "Harbour News", kChannelCreated));
    ASSERT_TRUE(channels.SaveText((std::string(kProgramFolder) + "\\TVChannel.tvc").c_str()));
    channels.RemoveAll();
    StartViewer();
    const XPlace control = AwaitStarted().second;
    ASSERT_GT(control.width, 0);
    Click(control.x + kSettingsX, control.y + kSettingsY);
    std::vector<XPlace> sheet;
    ASSERT_TRUE(WaitFor([&] {
        sheet = ShownWindows([](const std::string& title) { return title.starts_with("Tavrin Settings"); });
        return !sheet.empty();
    })) << "the settings sheet opens";
    const XPlace place = sheet[0];
    // The sheet has painted its page once the channel list shows its rows.
    ASSERT_TRUE(WaitFor([&] { return PixelsOf(place, kRowsArea, RGB(0, 0, 0)) > 50; }));
    SaveShot(place, "rename-1-sheet.png");

    const int nameInk = PixelsOf(place, kNameArea, RGB(0, 0, 0));
    Click(place.x + kNameField.x, place.y + kNameField.y);
    PressKey(XK_Home);
    TypeText("New ");
    ASSERT_TRUE(WaitFor([&] { return PixelsOf(place, kNameArea, RGB(0, 0, 0)) > nameInk + 10; })) << "typed";
    SaveShot(place, "rename-2-typed.png");
    const int rowInk = PixelsOf(place, kFirstRowArea, RGB(0, 0, 0));
    Click(place.x + kRenameButton.x, place.y + kRenameButton.y);
    const bool renamed = WaitFor([&] { return PixelsOf(place, kFirstRowArea, RGB(0, 0, 0)) > rowInk; });
    SaveShot(place, "rename-3-renamed.png");
    ASSERT_TRUE(renamed) << "the list shows the new name";
    Click(place.x + place.width - kOkFromBottomRight.x, place.y + place.height - kOkFromBottomRight.y);
    ASSERT_TRUE(WaitFor([&] {
        return ShownWindows([](const std::string& title) { return title.starts_with("Tavrin Settings"); }).empty();
    })) << "OK closes the sheet";

    CChannelList saved;
    ASSERT_TRUE(WaitFor([&] {
        saved.RemoveAll();
        return saved.LoadText((std::string(kProgramFolder) + "\\TVChannel.tvc").c_str()) && saved.GetSize() == 3 &&
               saved.GetAt(0)->m_strName != "Orchard Sport";
    }, 20s)) << "the channel file is written";
    EXPECT_STREQ(static_cast<LPCTSTR>(saved.GetAt(0)->m_strName), "New Orchard Sport");
    EXPECT_STREQ(static_cast<LPCTSTR>(saved.GetAt(1)->m_strName), "Kestrel One");
    saved.RemoveAll();
}

// The skin's own look: the control window's colours at the middle of its
// lowest rows, below every item of both skins.
COLORREF ControlLook(const std::shared_ptr<platform::gdi::PixelBuffer>& screen, const XPlace& control)
{
    return screen ? screen->Color(control.x + control.width / 2, control.y + control.height - 3) : CLR_INVALID;
}

TEST_P(ViewerOnScreenTest, AShortcutSwitchesTheSkinAndTheWallOpensOverThePictureAndClosesByKey)
{
    CChannelList channels;
    channels.Add(new CChannel(1, 224250, "Kestrel One", kChannelCreated));
    channels.Add(new CChannel(2, 471250, "Vale Two", kChannelCreated));
    ASSERT_TRUE(channels.SaveText((std::string(kProgramFolder) + "\\TVChannel.tvc").c_str()));
    channels.RemoveAll();
    StartViewer();
    std::vector<XPlace> windows;
    ASSERT_TRUE(WaitFor([&] { return (windows = ViewerWindows()).size() == 2; }));
    ASSERT_TRUE(WaitFor([&] {
        std::vector<int> shown = Band(windows[0], 0.76, 0.86);
        return std::count_if(shown.begin(), shown.end(), [](int level) { return level > 200; }) > 20;
    }));
    windows = ViewerWindows();
    ASSERT_EQ(windows.size(), 2u);
    XPlace control = windows[1];
    const COLORREF baseLook = ControlLook(Screen(), control);

    // Ctrl+Alt+S, the next skin's shortcut, with the control window in front.
    Click(control.x + control.width / 2, control.y + control.height - 3);
    auto press = [&](KeySym symbol, bool down) {
        XTestFakeKeyEvent(m_person, XKeysymToKeycode(m_person, symbol), down ? True : False, CurrentTime);
    };
    press(XK_Control_L, true);
    press(XK_Alt_L, true);
    press(XK_s, true);
    press(XK_s, false);
    press(XK_Alt_L, false);
    press(XK_Control_L, false);
    XFlush(m_person);
    EXPECT_TRUE(WaitFor([&] {
        windows = ViewerWindows();
        return windows.size() == 2 && ControlLook(Screen(), windows[1]) != baseLook;
    }, 30s)) << "the control window shows the next skin";
    if (windows.size() == 2) {
        SaveShot(windows[1], "control-next-skin.png");
    }

    // The wall button of the skin, then Esc on the wall.
    windows = ViewerWindows();
    ASSERT_EQ(windows.size(), 2u);
    control = windows[1];
    Click(control.x + 38 + 14, control.y + 62 + 12);
    auto wallShown = [&] {
        auto screen = Screen();
        return screen && ViewerWindows().empty() && waitpid(m_pid, nullptr, WNOHANG) == 0;
    };
    EXPECT_TRUE(WaitFor(wallShown, 30s)) << "the wall covers the screen and the viewer's windows are hidden";
    std::this_thread::sleep_for(500ms);
    const auto wall = Screen();
    ASSERT_NE(wall, nullptr);
    EXPECT_TRUE(platform::display::SavePng(*wall, m_output / "wall.png"));
    press(XK_Escape, true);
    press(XK_Escape, false);
    XFlush(m_person);
    EXPECT_TRUE(WaitFor([&] { return ViewerWindows().size() == 2; }, 30s)) << "the video and control windows come back";
}

// A first start on a fresh machine: the first-run wizard comes up over the
// video window, a person walks its four pages with Next and ends it with
// Finish, and the viewer goes on with the settings saved as a second start
// reads them.
TEST_P(ViewerOnScreenTest, APersonWalksTheFirstRunWizardToFinish)
{
    fs::remove(ProgramFile("TVParam.ini"));
    StartViewer();
    const std::vector<std::string> pages = {"Video standard", "Recording format", "TV channels", "Video options"};
    for (size_t page = 0; page < pages.size(); ++page) {
        const std::string wanted = "Tavrin First-Run Setup - " + pages[page];
        std::vector<XPlace> wizard;
        ASSERT_TRUE(WaitFor([&] {
            wizard = ShownWindows([&](const std::string& title) { return title.starts_with(wanted); });
            return !wizard.empty();
        })) << "the wizard shows " << pages[page];
        // The page has settled once it has painted its buttons.
        std::this_thread::sleep_for(500ms);
        SaveShot(wizard[0], ("wizard-" + std::to_string(page + 1) + ".png").c_str());
        if (pages[page] == "TV channels") ScanFromTheChannelPage(wizard[0]);
        // Next, and Finish in its place on the last page: the middle of the
        // three buttons at the bottom right, 7 pixels from the edges.
        const XPlace& place = wizard[0];
        Click(place.x + place.width - 4 - 7 - 75 - 7 - 37, place.y + place.height - 4 - 7 - 11);
        ASSERT_TRUE(WaitFor([&] {
            return ShownWindows([&](const std::string& title) { return title.starts_with(wanted); }).empty();
        })) << "the wizard leaves " << pages[page];
    }
    ASSERT_TRUE(WaitFor([&] { return ShownWindows([](const std::string& title) {
                                         return title.starts_with("Tavrin First-Run Setup");
                                     }).empty() && ViewerWindows().size() == 2; }))
        << "the wizard has gone and the viewer shows";
    ASSERT_TRUE(WaitFor([] { return fs::exists(ProgramFile("TVParam.ini")); }));
    CIniFile settings((std::string(kProgramFolder) + "\\TVParam.ini").c_str());
    int run = 1;
    ASSERT_TRUE(settings.Read());
    EXPECT_TRUE(settings.GetSection("Runonce")->GetInt("Run", run));
    EXPECT_EQ(run, 0) << "the next start is no first start";
    CChannelList scanned;
    EXPECT_TRUE(scanned.LoadText((std::string(kProgramFolder) + "\\TVChannel.tvc").c_str()));
    EXPECT_GE(scanned.GetSize(), 3) << "the stations of the default air that the scan found";
    scanned.RemoveAll();
}

// A first start on which the person chooses the video standard from the
// first page's drop-down list with the mouse: the list opens as a window of
// its own below the field, the click on its first item closes it, and the
// chosen standard is what the viewer keeps.
TEST_P(ViewerOnScreenTest, APersonChoosesTheVideoStandardFromItsDropDownListInTheWizard)
{
    fs::remove(ProgramFile("TVParam.ini"));
    StartViewer();
    const std::string firstPage = "Tavrin First-Run Setup - Video standard";
    std::vector<XPlace> wizard;
    ASSERT_TRUE(WaitFor([&] {
        wizard = ShownWindows([&](const std::string& title) { return title.starts_with(firstPage); });
        return !wizard.empty();
    }));
    std::optional<Field> field;
    // Read once the page has painted: a field half drawn ends higher up.
    ASSERT_TRUE(WaitFor([&] {
        WaitUntilSettled(wizard[0]);
        return (field = FindWhiteField(wizard[0], 100)).has_value();
    })) << "the standard's field (the input's field is disabled, face-coloured)";
    SaveShot(wizard[0], "wizard-standard-closed.png");

    Click(field->x, field->y);
    std::optional<XPlace> list;
    ASSERT_TRUE(WaitFor([&] { return (list = WindowCorneredAt(field->x - 10, field->bottom, 3)).has_value(); }, 20s))
        << "the dropped list is a window of its own hanging from the field at " << field->x - 10 << "," << field->bottom
        << "; under it: " << [&] {
               auto under = ShownWindows([](const std::string&) { return true; });
               std::string text;
               for (const XPlace& place : under)
                   text += place.title + "@" + std::to_string(place.x) + "," + std::to_string(place.y) + " ";
               return text;
           }();
    SaveSettledShot(wizard[0], "wizard-standard-list.png");
    Click(list->x + 20, list->y + 5);  // the first standard the tuner offers
    ASSERT_TRUE(WaitFor([&] { return !IsShown(list->window); }, 20s)) << "the list closes on the choice";
    SaveSettledShot(wizard[0], "wizard-standard-chosen.png");

    const std::vector<std::string> pages = {"Video standard", "Recording format", "TV channels", "Video options"};
    for (const std::string& page : pages) {
        const std::string wanted = "Tavrin First-Run Setup - " + page;
        ASSERT_TRUE(WaitFor([&] {
            wizard = ShownWindows([&](const std::string& title) { return title.starts_with(wanted); });
            return !wizard.empty();
        })) << page;
        // No scan: the whole walk has its own, and the standard is kept without one.
        const XPlace place = wizard[0];
        Click(place.x + place.width - 4 - 7 - 75 - 7 - 37, place.y + place.height - 4 - 7 - 11);
        ASSERT_TRUE(WaitFor([&] { return TitleStartingWith(wanted).empty(); })) << "the wizard leaves " << page;
    }
    ASSERT_TRUE(WaitFor([] { return fs::exists(ProgramFile("TVParam.ini")); }));
    ASSERT_TRUE(WaitFor([&] {
        CIniFile settings((std::string(kProgramFolder) + "\\TVParam.ini").c_str());
        int standard = 0;
        return settings.Read() && settings.GetSection("Device") &&
               settings.GetSection("Device")->GetInt("TunerStandard", standard) &&
               standard == FindTunerModelData(kDefaultBoxTuner)->standards.front();
    })) << "the chosen standard is the viewer's, not the second one the wizard takes by itself";
}

// The settings sheet opened by the control window's button: every page is
// reached by a click on its tab (the tabs stack in rows; a click on a row
// brings it next to the page) and, from any page, by Ctrl+Tab round all of
// them; Ctrl+Page Down goes on to the next.
TEST_P(ViewerOnScreenTest, EveryPageOfTheSettingsSheetIsReachedByItsTabAndByCtrlTab)
{
    const XPlace control = StartWithTwoChannels(true).second;
    ASSERT_GT(control.width, 0);
    Click(control.x + kSettingsX, control.y + kSettingsY);
    const std::string prefix = "Tavrin Settings - ";
    std::string title;
    ASSERT_TRUE(WaitFor([&] { return !(title = TitleStartingWith(prefix)).empty(); })) << "the settings sheet opens";
    const XPlace sheet = ShownWindows([&](const std::string& shown) { return shown.starts_with(prefix); })[0];
    const auto pageOf = [&](const std::string& shown) {
        return shown.substr(prefix.size(), shown.size() - prefix.size() - std::string(" Properties").size());
    };
    // The default box has no radio: no FM channel page.
    const std::vector<std::string> allPages = {"TV channels", "Video standard", "Recording format", "Schedule",
                                               "Shortcuts",   "Video options",  "Recording storage"};

    // Clicks: the tabs of the row next to the page but the open one, then a tab of the top
    // row, which comes down next to the page; once for every row.
    std::set<std::string> clicked = {pageOf(title)};
    const auto clickAndWait = [&](int x, int y) {
        Click(x, y);
        std::string now;
        const bool changed = WaitFor([&] { return !(now = TitleStartingWith(prefix)).empty() && now != title; }, 20s);
        EXPECT_TRUE(changed) << "a click on a tab of " << title << " turns the page";
        if (!changed) return;
        title = now;
        clicked.insert(pageOf(title));
        SaveSettledShot(sheet, "settings-" + pageOf(title) + ".png");
    };
    std::vector<TabRow> rows = SettledTabRows(sheet);
    ASSERT_FALSE(rows.empty()) << "the tab strip shows";
    const size_t rowCount = rows.size();
    for (size_t round = 0; round < rowCount; ++round) {
        rows = SettledTabRows(sheet);
        ASSERT_EQ(rows.size(), rowCount);
        const TabRow& next = rows.back();
        for (size_t tab = 0; tab < next.tabLefts.size(); ++tab)
            if (static_cast<int>(tab) != next.open) clickAndWait(next.tabLefts[tab] + 6, next.top + 9);
        if (rowCount > 1) clickAndWait(rows.front().tabLefts.front() + 6, rows.front().top + 9);
    }
    EXPECT_EQ(clicked, std::set<std::string>(allPages.begin(), allPages.end())) << rowCount << " rows of tabs";

    // Ctrl+Tab from the page shown, round to it again.
    std::vector<std::string> byKey = {pageOf(title)};
    for (size_t press = 0; press < allPages.size(); ++press) {
        PressKey(XK_Tab, {XK_Control_L});
        std::string now;
        ASSERT_TRUE(WaitFor([&] { return !(now = TitleStartingWith(prefix)).empty() && now != title; }, 20s))
            << "Ctrl+Tab after " << byKey.back();
        title = now;
        byKey.push_back(pageOf(title));
    }
    EXPECT_EQ(byKey.front(), byKey.back()) << "round every page";
    EXPECT_EQ(std::set<std::string>(byKey.begin(), byKey.end()), std::set<std::string>(allPages.begin(), allPages.end()));
    PressKey(XK_Next, {XK_Control_L});
    ASSERT_TRUE(WaitFor([&] { return TitleStartingWith(prefix) != title; }, 20s)) << "Ctrl+Page Down";
    EXPECT_EQ(pageOf(TitleStartingWith(prefix)), byKey[1]);
}

// With the settings sheet open, the keys a person presses with the pointer
// over the video window go to the sheet: Backspace (the viewer's exit key)
// and Up (the next channel) change nothing behind it, nor Escape in the page.
TEST_P(ViewerOnScreenTest, KeysWithTheSettingsSheetOpenStayInTheSheet)
{
    XPlace video, control;
    std::tie(video, control) = StartWithTwoChannels();
    ASSERT_GT(video.width, 0);
    const std::vector<int> name = Band(video, 0.76, 0.86);
    Click(control.x + kSettingsX, control.y + kSettingsY);
    std::vector<XPlace> sheet;
    const auto sheetShown = [&] {
        sheet = ShownWindows([](const std::string& title) { return title.starts_with("Tavrin Settings"); });
        return !sheet.empty();
    };
    ASSERT_TRUE(WaitFor(sheetShown)) << "the settings sheet opens";
    std::this_thread::sleep_for(500ms);  // the page paints before the picture is taken
    SaveShot(sheet[0], "settings-sheet.png");

    MovePointer(video.x + video.width / 2, video.y + video.height / 2);
    PressKey(XK_BackSpace);
    PressKey(XK_Up);
    // Escape in a page changes nothing either, as the settings pages are made.
    PressKey(XK_Escape);
    // The sheet takes the keys; once its Cancel button has closed it, the
    // keys before the click have been read.
    const XPlace place = sheet[0];
    Click(place.x + place.width - kCancelFromBottomRight.x, place.y + place.height - kCancelFromBottomRight.y);
    ASSERT_TRUE(WaitFor([&] { return !sheetShown(); })) << "Cancel closes the sheet";
    EXPECT_TRUE(Running()) << "Backspace did not end the viewer";
    std::this_thread::sleep_for(1000ms);  // a channel change would show by now
    EXPECT_LT(Differing(name, Band(video, 0.76, 0.86)), 10) << "Up did not change the channel";
    EXPECT_EQ(ViewerWindows().size(), 2u);
    SaveShot(video, "video-after-settings.png");
}

// The minimise button iconifies the video window under a window manager,
// which gives it back when a person picks it there (as a taskbar asks it);
// without one the window leaves a box of its title at the bottom left of the
// screen, and a click on the box restores it.
TEST_P(ViewerOnScreenTest, MinimiseAndRestore)
{
    XPlace video, control;
    std::tie(video, control) = StartWithTwoChannels(true);
    ASSERT_GT(video.width, 0);
    const auto videoShown = [&] {
        auto windows = ViewerWindows();
        return !windows.empty() && windows[0].width == video.width && windows[0].height == video.height;
    };
    Click(video.x + video.width - kMinimiseFromRight, video.y + kMinimiseY);
    ASSERT_TRUE(WaitFor([&] { return !videoShown(); }, 30s)) << "the video window is minimised";
    auto screen = Screen();
    ASSERT_NE(screen, nullptr);
    EXPECT_TRUE(platform::display::SavePng(*screen, m_output / "minimised.png"));

    if (GetParam() == WindowManager::Openbox) {
        XEvent activate{};
        activate.xclient.type = ClientMessage;
        activate.xclient.window = video.window;
        activate.xclient.message_type = XInternAtom(m_person, "_NET_ACTIVE_WINDOW", False);
        activate.xclient.format = 32;
        activate.xclient.data.l[0] = 2;  // asked by a pager or taskbar, as a person's pick
        activate.xclient.data.l[1] = CurrentTime;
        XSendEvent(m_person, DefaultRootWindow(m_person), False, SubstructureRedirectMask | SubstructureNotifyMask,
                   &activate);
        XFlush(m_person);
    } else {
        Click(2 + 80, 768 - 2 - 12);
    }
    ASSERT_TRUE(WaitFor(videoShown, 30s)) << "the video window is back";
    std::vector<int> before = Band(video, 0.88, 0.98);
    EXPECT_TRUE(WaitFor([&] { return Differing(before, Band(video, 0.88, 0.98)) > 10; }, 20s))
        << "the picture runs again";
    EXPECT_TRUE(Running());
    SaveShot(video, "video-restored.png");
}

// The schedule entry dialog's walks run on a bare X server only: under
// openbox on a two-core machine a click on the time field just after a
// dropped list closed was once seen not to choose the field.
class ViewerEntryDialogOnScreenTest : public ViewerOnScreenTest {};

// A weekly entry added as a person adds it: the settings button, the
// schedule page's tab, Add, the entry dialog's fields by mouse and keys (a
// second day ticked in the days list, the start typed into the time
// picker's fields, the channel picked from its list), OK and OK. The entry
// is kept in "Rec" as the engine reads it and records at its time, and it
// stays in the schedule for the weeks to come.
TEST_P(ViewerEntryDialogOnScreenTest, AWeeklyEntryAddedByMouseIsKeptAndRecordsAtItsTime)
{
    XPlace sheet, dialog, list;
    ASSERT_NO_FATAL_FAILURE(OpenSchedulePage(sheet));
    ASSERT_NO_FATAL_FAILURE(OpenEntryDialog(sheet, dialog));
    SaveSettledShot(dialog, "schedule-entry-new.png");

    // Tomorrow ticked beside today, which a new entry has: a start typed
    // late in the evening still falls on a day of the entry.
    const CTime opened = CTime::GetCurrentTime();
    const int today = opened.GetDayOfWeek() - 1, tomorrow = opened.GetDayOfWeek() % 7;  // 0 Sunday
    const Point days = InDialog(dialog, 70, 41);
    ASSERT_NO_FATAL_FAILURE(ClickInDroppedList(days, tomorrow, 7, list));
    SaveSettledShot(XPlace{0, dialog.x, dialog.y, dialog.width, list.y + list.height - dialog.y, ""},
                    "schedule-entry-days.png");
    Click(days.x + 30, days.y + 8);
    ASSERT_TRUE(WaitFor([&] { return !IsShown(list.window); }, 20s)) << "a click on the field closes the days list";

    ASSERT_NO_FATAL_FAILURE(ClickInDroppedList(InDialog(dialog, 70, 131), 1, 2, list));
    ASSERT_TRUE(WaitFor([&] { return !IsShown(list.window); }, 20s)) << "the channel list closes on the choice";

    // The start: long enough ahead for the two OKs, typed last.
    const CTime start = CTime::GetCurrentTime() + CTimeSpan(0, 0, 0, 20);
    ASSERT_NO_FATAL_FAILURE(ChooseField(InDialog(dialog, 73, 66)));  // the hour of the time picker
    TypeDigits(static_cast<LPCTSTR>(start.Format("%H%M%S")));
    SaveSettledShot(dialog, "schedule-entry-filled.png");
    ClickAt(InDialog(dialog, 149, 176));  // OK
    ASSERT_TRUE(WaitFor([&] { return !IsShown(dialog.window); }, 20s)) << "OK closes the dialog";
    SaveSettledShot(sheet, "schedule-page-entry.png");
    // The sheet's OK, the first of its three buttons at the bottom right.
    ClickAt(Point{sheet.x + sheet.width - 3 - 7 - 3 * 75 - 2 * 6 + 37, sheet.y + sheet.height - 3 - 7 - 11});
    ASSERT_TRUE(WaitFor([&] { return !IsShown(sheet.window); }, 20s)) << "OK closes the settings sheet";

    CRecList schedule;
    ASSERT_TRUE(WaitFor([&] {
        schedule.RemoveAll();
        return schedule.Load((std::string(kProgramFolder) + "\\Rec").c_str()) && schedule.GetCount() == 1;
    }, 20s)) << "the entry is in Rec";
    const CRecObj& entry = *schedule.GetAt(0);
    EXPECT_FALSE(entry.IsOnce()) << "weekly";
    EXPECT_EQ(entry.GetDayMask(), (1 << (today + 1)) | (1 << (tomorrow + 1))) << "today and tomorrow";
    CWeekTime weekTime;
    ASSERT_TRUE(entry.GetWeekTime(weekTime));
    EXPECT_EQ(std::vector<int>({weekTime.m_nHour, weekTime.m_nMinute, weekTime.m_nSecond}),
              std::vector<int>({start.GetHour(), start.GetMinute(), start.GetSecond()}));
    EXPECT_EQ(entry.m_nSource, 0) << "TV";
    EXPECT_EQ(entry.m_nFrequency, 471250) << "Vale Two";
    EXPECT_EQ(entry.m_tsLength.GetTotalSeconds(), 50 * 60) << "the length a new entry has";

    // At its time (a check comes up to 3 seconds early), a file the probe
    // reads grows in the record folder.
    std::vector<fs::path> recorded;
    ASSERT_TRUE(WaitFor([&] { return !(recorded = Recordings()).empty(); }, 60s)) << "a recording starts";
    const auto startedAfter = (CTime::GetCurrentTime() - start).GetTotalSeconds();
    EXPECT_GE(startedAfter, -4) << "not before its time";
    EXPECT_LE(startedAfter, 10) << "at its time";
    ASSERT_EQ(recorded.size(), 1u);
    const std::vector<XPlace> windows = ViewerWindows();
    if (windows.size() == 2) SaveSettledShot(windows[1], "schedule-recording-control.png");
    ASSERT_TRUE(WaitFor([&] {
        testing_support::MediaProbe probe(recorded[0]);
        return probe.Opened() && probe.StreamOf("video") >= 0 && probe.Number("format.duration") >= 2;
    }, 30s)) << "the recording holds pictures";
    schedule.RemoveAll();
    ASSERT_TRUE(schedule.Load((std::string(kProgramFolder) + "\\Rec").c_str()));
    EXPECT_EQ(schedule.GetCount(), 1) << "a weekly entry stays after it has started";
    schedule.RemoveAll();
}


// Two refusals of the entry dialog's path, each told in a message box that
// one click on its OK button closes. A weekly entry without a day keeps the
// dialog open; a one-time entry that would start in the past closes it and
// leaves the schedule as it was.
TEST_P(ViewerEntryDialogOnScreenTest, RefusedEntriesAreToldInABoxAndLeaveTheScheduleAsItWas)
{
    const fs::path rec = ProgramFile("Rec");
    XPlace sheet, dialog, list;
    ASSERT_NO_FATAL_FAILURE(OpenSchedulePage(sheet));
    ASSERT_NO_FATAL_FAILURE(OpenEntryDialog(sheet, dialog));
    const auto pressOkAndAnswerTheBox = [&](const char* shot) {
        const std::vector<XPlace> before = ShownWindows([](const std::string&) { return true; });
        ClickAt(InDialog(dialog, 149, 176));  // OK
        std::optional<XPlace> box;
        ASSERT_TRUE(WaitFor([&] { return (box = NewBox(before, "Tavrin")).has_value(); }, 20s)) << "a box tells why";
        ASSERT_TRUE(WaitFor([&] { return BoxPainted(*box); })) << "the box has painted";
        SaveShot(*box, shot);
        ClickBoxButton(*box, 0, 1);
        ASSERT_TRUE(WaitFor([&] { return !IsShown(box->window); }, 20s)) << "OK closes the box";
    };

    // Today, the one day a new entry has, unticked.
    const Point days = InDialog(dialog, 70, 41);
    ASSERT_NO_FATAL_FAILURE(ClickInDroppedList(days, CTime::GetCurrentTime().GetDayOfWeek() - 1, 7, list));
    Click(days.x + 30, days.y + 8);
    ASSERT_TRUE(WaitFor([&] { return !IsShown(list.window); }, 20s)) << "a click on the field closes the days list";
    ASSERT_NO_FATAL_FAILURE(pressOkAndAnswerTheBox("schedule-refusal-no-day.png"));
    EXPECT_TRUE(IsShown(dialog.window)) << "the dialog stays open";
    SaveSettledShot(dialog, "schedule-entry-after-refusal.png");

    // A one-time entry on this day of last year.
    ClickAt(InDialog(dialog, 12, 14));                                // Once only
    ASSERT_NO_FATAL_FAILURE(ChooseField(InDialog(dialog, 73, 30)));  // the year of the date picker
    TypeDigits(std::to_string(CTime::GetCurrentTime().GetYear() - 1));
    SaveSettledShot(dialog, "schedule-entry-past.png");
    ASSERT_NO_FATAL_FAILURE(pressOkAndAnswerTheBox("schedule-refusal-past.png"));
    EXPECT_FALSE(IsShown(dialog.window)) << "the dialog is not opened again";
    EXPECT_TRUE(IsShown(sheet.window));
    SaveSettledShot(sheet, "schedule-page-after-refusal.png");

    // The sheet's Cancel, the middle of its three buttons.
    ClickAt(Point{sheet.x + sheet.width - 3 - 7 - 2 * 75 - 6 + 37, sheet.y + sheet.height - 3 - 7 - 11});
    ASSERT_TRUE(WaitFor([&] { return !IsShown(sheet.window); }, 20s)) << "Cancel closes the settings sheet";
    // The program may write its empty schedule at any time; no entry may be in it.
    CRecList schedule;
    EXPECT_TRUE(!fs::exists(rec) || (schedule.Load((std::string(kProgramFolder) + "\\Rec").c_str()) && schedule.GetCount() == 0))
        << "the schedule is as it was, empty";
    EXPECT_EQ(waitpid(m_pid, nullptr, WNOHANG), 0) << "the program runs";
}

INSTANTIATE_TEST_SUITE_P(Displays, ViewerOnScreenTest, testing::ValuesIn(testing_support::kWindowManagers),
                         testing_support::WindowManagerName);
INSTANTIATE_TEST_SUITE_P(Displays, ViewerEntryDialogOnScreenTest,
                         testing::Values(WindowManager{}),  // none (X11 has a macro of that name)
                         testing_support::WindowManagerName);

}  // namespace
}  // namespace viewer_test

// The unity build compiles the next test file into this unit; X11's macros end here.
#undef None
#undef Status
