#include "DisplayTestSupport.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

#include <sstream>
#include <thread>

#include "platform/display.h"
#include "platform/user.h"

namespace display_test {

namespace {

constexpr const char* kPictureClass = "DisplayTestPicture";
// How often a waiting test looks again: the deadlines, not this, bound the waits.
constexpr auto kRecheck = std::chrono::milliseconds(10);

std::mutex g_receivedLock;
std::vector<Received> g_received;

bool IsInput(UINT message)
{
    return (message >= WM_KEYFIRST && message <= WM_KEYLAST) ||
           (message >= WM_MOUSEFIRST && message <= WM_MOUSELAST) || message == WM_CLOSE || message == kIconCallback;
}

// Bands of colour with the title written over them, so that misplaced rows or
// columns show as differences.
void Paint(HWND window)
{
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(window, &paint);
    RECT client;
    GetClientRect(window, &client);
    constexpr COLORREF kBands[] = {RGB(200, 30, 30), RGB(30, 160, 60), RGB(40, 60, 210), RGB(240, 220, 40)};
    for (int i = 0; i < 4; ++i) {
        RECT band{client.right * i / 4, 0, client.right * (i + 1) / 4, client.bottom};
        HBRUSH brush = CreateSolidBrush(kBands[i]);
        FillRect(dc, &band, brush);
        DeleteObject(brush);
    }
    char title[64];
    GetWindowTextA(window, title, sizeof title);
    SetBkMode(dc, TRANSPARENT);
    TextOutA(dc, 4, 4, title, static_cast<int>(strlen(title)));
    EndPaint(window, &paint);
}

LRESULT CALLBACK PictureProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (IsInput(message)) {
        std::lock_guard lock(g_receivedLock);
        g_received.push_back(Received{window, message, wParam, lParam});
    }
    if (message == WM_PAINT) {
        Paint(window);
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

}  // namespace

std::vector<Received> ReceivedMessages()
{
    std::lock_guard lock(g_receivedLock);
    return g_received;
}

void ClearReceived()
{
    std::lock_guard lock(g_receivedLock);
    g_received.clear();
}

void DisplayTest::SetUp()
{
    ASSERT_TRUE(m_server.Started()) << "Xvfb did not start";
    platform::display::Stop();  // one the developer's own display may have started
    ASSERT_TRUE(platform::display::Start(m_server.Name()));
    m_person = XOpenDisplay(m_server.Name().c_str());
    ASSERT_NE(m_person, nullptr);
    WNDCLASSEXA windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = PictureProcedure;
    windowClass.lpszClassName = kPictureClass;
    RegisterClassExA(&windowClass);
    ClearReceived();
}

void DisplayTest::TearDown()
{
    // The next test of this process starts with no windows to show.
    for (const platform::user::TopLevelWindow& window : platform::user::TopLevelWindows()) DestroyWindow(window.window);
    platform::display::Stop();
    if (m_person) XCloseDisplay(m_person);
}

HWND DisplayTest::ShowPicture(const char* title, RECT rect, DWORD exStyle, HWND owner)
{
    HWND window = CreateWindowExA(exStyle, kPictureClass, title, WS_POPUP | WS_VISIBLE, rect.left, rect.top,
                                  rect.right - rect.left, rect.bottom - rect.top, owner, nullptr, nullptr, nullptr);
    UpdateWindow(window);
    return window;
}

bool DisplayTest::PumpUntil(const std::function<bool()>& done, std::chrono::seconds timeout)
{
    auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        platform::user::PumpUntilIdle();
        if (done()) return true;
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(kRecheck);
    }
}

::testing::AssertionResult DisplayTest::ScreenShows(HWND window)
{
    std::string difference = "no screen";
    PumpUntil([&] {
        platform::display::Flush();
        auto screen = platform::display::CaptureScreen(m_server.Name());
        auto surface = platform::user::WindowSurface(window);
        if (!screen || !surface) return false;
        RECT rect;
        GetWindowRect(window, &rect);
        platform::gdi::PixelBuffer expected(surface->Width(), surface->Height(), 32);
        {
            std::lock_guard lock(surface->Lock());
            for (int y = 0; y < surface->Height(); ++y)
                for (int x = 0; x < surface->Width(); ++x) expected.SetValue(x, y, surface->Value(x, y));
        }
        difference = Difference(*screen, expected, POINT{rect.left, rect.top});
        return difference.empty();
    });
    if (difference.empty()) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << difference;
}

void DisplayTest::MovePointer(int x, int y)
{
    XTestFakeMotionEvent(m_person, -1, x, y, CurrentTime);
    XFlush(m_person);
}

void DisplayTest::Click(int x, int y, unsigned button)
{
    MovePointer(x, y);
    XTestFakeButtonEvent(m_person, button, True, CurrentTime);
    XTestFakeButtonEvent(m_person, button, False, CurrentTime);
    XFlush(m_person);
}

void DisplayTest::PressKey(unsigned long keysym, const std::vector<unsigned long>& modifiers)
{
    for (unsigned long modifier : modifiers)
        XTestFakeKeyEvent(m_person, XKeysymToKeycode(m_person, modifier), True, CurrentTime);
    KeyCode code = XKeysymToKeycode(m_person, keysym);
    XTestFakeKeyEvent(m_person, code, True, CurrentTime);
    XTestFakeKeyEvent(m_person, code, False, CurrentTime);
    for (auto modifier = modifiers.rbegin(); modifier != modifiers.rend(); ++modifier)
        XTestFakeKeyEvent(m_person, XKeysymToKeycode(m_person, *modifier), False, CurrentTime);
    XFlush(m_person);
}

void DisplayTest::Focus(HWND window)
{
    platform::display::Flush();
    XSetInputFocus(m_person, platform::display::XWindowOf(window), RevertToParent, CurrentTime);
    XSync(m_person, False);
}

std::vector<Received> DisplayTest::Messages(HWND window, UINT first, UINT last) const
{
    std::vector<Received> found;
    for (const Received& received : ReceivedMessages())
        if (received.window == window && received.message >= first && received.message <= last)
            found.push_back(received);
    return found;
}

std::string Difference(const platform::gdi::PixelBuffer& picture, const platform::gdi::PixelBuffer& expected,
                       POINT origin)
{
    for (int y = 0; y < expected.Height(); ++y)
        for (int x = 0; x < expected.Width(); ++x) {
            uint32_t want = expected.Value(x, y) & 0xFFFFFF;
            uint32_t got = picture.Inside(origin.x + x, origin.y + y)
                               ? picture.Value(origin.x + x, origin.y + y) & 0xFFFFFF
                               : 0xFFFFFFFF;
            if (got != want) {
                std::ostringstream text;
                text << "pixel (" << x << ", " << y << ") is " << std::hex << got << ", the surface has " << want;
                return text.str();
            }
        }
    return {};
}

}  // namespace display_test
