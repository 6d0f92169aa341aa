// A display test's world: its own Xvfb server with the backend showing this
// process's windows on it, a second connection that acts as the person in
// front of it (pointer, keys, window-manager requests through XTest), and a
// window class that paints a fixed picture and records what it receives.
#pragma once

#include <gtest/gtest.h>
#include <windows.h>

#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "TestMachine.h"
#include "XvfbServer.h"
#include "platform/gdi.h"

struct _XDisplay;  // Xlib's, whose macros stay out of the tests' headers

namespace display_test {

// The callback message of the notification icons the tests add for a window
// of the painting class, which records it with the input.
constexpr UINT kIconCallback = WM_APP + 1;

struct Received {
    HWND window;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

class DisplayTest : public testing_support::MachineTest {
protected:
    explicit DisplayTest(testing_support::WindowManager manager = testing_support::WindowManager::None)
        : m_server(manager)
    {
    }
    void SetUp() override;
    void TearDown() override;

    // A visible pop-up of the painting class, titled `title`, at `rect` on the screen.
    HWND ShowPicture(const char* title, RECT rect, DWORD exStyle = 0, HWND owner = nullptr);

    // Pumps this thread's messages until `done` holds; generous, for a loaded machine.
    bool PumpUntil(const std::function<bool()>& done, std::chrono::seconds timeout = std::chrono::seconds(30));
    // Waits until the screen shows the window's surface at the window's place;
    // false (with the first differing pixel reported) when it never does.
    ::testing::AssertionResult ScreenShows(HWND window);

    void MovePointer(int x, int y);
    void Click(int x, int y, unsigned button = 1);
    // Presses `keysym` with the modifier key symbols held.
    void PressKey(unsigned long keysym, const std::vector<unsigned long>& modifiers = {});
    void Focus(HWND window);

    std::vector<Received> Messages(HWND window, UINT first, UINT last) const;

    testing_support::XvfbServer m_server;
    _XDisplay* m_person = nullptr;
};

// What a window of the painting class received, in order.
std::vector<Received> ReceivedMessages();
void ClearReceived();

// How the pixels of `picture` at (0, 0) differ from `expected` at `origin`: empty when equal.
std::string Difference(const platform::gdi::PixelBuffer& picture, const platform::gdi::PixelBuffer& expected,
                       POINT origin = {0, 0});

}  // namespace display_test
