// A window on the test thread that only keeps what is posted to it, so that
// a test reads back the messages of a range of numbers in the order they came.
#pragma once

#include <windows.h>

#include <vector>

namespace testing_support {

class MessageSink {
public:
    MessageSink()
    {
        WNDCLASSA windowClass{};
        windowClass.lpfnWndProc = DefWindowProcA;
        windowClass.lpszClassName = kClassName;
        RegisterClassA(&windowClass);  // fails harmlessly when another sink registered it
        m_window = CreateWindowExA(0, kClassName, "", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    }
    ~MessageSink() { DestroyWindow(m_window); }
    MessageSink(const MessageSink&) = delete;
    MessageSink& operator=(const MessageSink&) = delete;

    HWND Handle() const { return m_window; }
    // The posted messages from `first` to `last` still queued, oldest first.
    std::vector<MSG> Take(UINT first, UINT last)
    {
        std::vector<MSG> taken;
        MSG msg;
        while (PeekMessageA(&msg, m_window, first, last, PM_REMOVE)) taken.push_back(msg);
        return taken;
    }

private:
    static constexpr const char* kClassName = "OrvaneTestMessageSink";
    HWND m_window = nullptr;
};

}  // namespace testing_support
