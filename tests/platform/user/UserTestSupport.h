// A window class whose procedure records every message it receives (with the
// thread that ran it) and lets a test answer chosen messages itself.
#pragma once

#include <windows.h>

#include <algorithm>
#include <functional>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

#include "TestClock.h"
#include "TestMachine.h"
#include "platform/clock.h"
#include "platform/user.h"

namespace user_test {

inline constexpr const char* kClassName = "OrvaneTestWindow";
inline constexpr int kExtraBytes = 16;

struct Delivery {
    HWND window;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    DWORD threadId;
};

// Returns the answer to a message, or nothing to leave it to DefWindowProc.
using Reaction = std::function<std::optional<LRESULT>(HWND, UINT, WPARAM, LPARAM)>;

class Recorder {
public:
    static Recorder& Instance()
    {
        static Recorder recorder;
        return recorder;
    }

    void Reset()
    {
        std::lock_guard lock(m_mutex);
        m_deliveries.clear();
        m_reaction = nullptr;
    }
    void React(Reaction reaction)
    {
        std::lock_guard lock(m_mutex);
        m_reaction = std::move(reaction);
    }
    void ClearLog()
    {
        std::lock_guard lock(m_mutex);
        m_deliveries.clear();
    }
    std::vector<Delivery> Deliveries() const
    {
        std::lock_guard lock(m_mutex);
        return m_deliveries;
    }
    // The messages a window received, in order, restricted to `kinds` when given.
    std::vector<UINT> MessagesTo(HWND window, std::vector<UINT> kinds = {}) const
    {
        std::vector<UINT> messages;
        for (const Delivery& delivery : Deliveries())
            if (delivery.window == window && Wanted(delivery.message, kinds)) messages.push_back(delivery.message);
        return messages;
    }
    // Every window's messages of the given kinds, in the order they came.
    std::vector<std::pair<HWND, UINT>> Sequence(const std::vector<UINT>& kinds) const
    {
        std::vector<std::pair<HWND, UINT>> sequence;
        for (const Delivery& delivery : Deliveries())
            if (Wanted(delivery.message, kinds)) sequence.emplace_back(delivery.window, delivery.message);
        return sequence;
    }
    std::vector<Delivery> Of(UINT message) const
    {
        std::vector<Delivery> found;
        for (const Delivery& delivery : Deliveries())
            if (delivery.message == message) found.push_back(delivery);
        return found;
    }

    static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
    {
        Recorder& self = Instance();
        Reaction reaction;
        {
            std::lock_guard lock(self.m_mutex);
            self.m_deliveries.push_back(Delivery{window, message, wParam, lParam, GetCurrentThreadId()});
            reaction = self.m_reaction;
        }
        if (reaction)
            if (auto answer = reaction(window, message, wParam, lParam)) return *answer;
        return DefWindowProcA(window, message, wParam, lParam);
    }

private:
    static bool Wanted(UINT message, const std::vector<UINT>& kinds)
    {
        return kinds.empty() || std::find(kinds.begin(), kinds.end(), message) != kinds.end();
    }

    mutable std::mutex m_mutex;
    std::vector<Delivery> m_deliveries;
    Reaction m_reaction;
};

inline Recorder& Log() { return Recorder::Instance(); }

// A dialog procedure that leaves every message to the dialog manager.
inline INT_PTR CALLBACK QuietDialogProc(HWND, UINT, WPARAM, LPARAM) { return FALSE; }

inline RECT ScreenRectOf(HWND window)
{
    RECT rect{};
    GetWindowRect(window, &rect);
    return rect;
}

// Every test gets its own machine, the recording class, a clean recorder and
// no dialog or message box records of tests before it (suites of other
// fixtures run in the same process); windows it leaves behind are destroyed.
class UserTest : public testing_support::MachineTest {
protected:
    void SetUp() override
    {
        Log().Reset();
        platform::user::ClearDialogCalls();
        platform::user::ClearMessageBoxCalls();
        WNDCLASSA windowClass{};
        windowClass.lpfnWndProc = Recorder::Procedure;
        windowClass.cbWndExtra = kExtraBytes;
        windowClass.lpszClassName = kClassName;
        ASSERT_NE(RegisterClassA(&windowClass), 0);
    }

    void TearDown() override
    {
        Log().React(nullptr);
        for (HWND window : m_created)
            if (IsWindow(window)) DestroyWindow(window);
        UnregisterClassA(kClassName, nullptr);
        platform::user::SetMessageBoxResponder(nullptr);
        platform::user::ClearMessageBoxCalls();
        platform::user::SetDialogResponder(nullptr);
        platform::user::ClearDialogCalls();
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        }
        Log().Reset();
    }

    HWND Create(const char* title, DWORD style, HWND parent = nullptr, int id = 0, RECT rect = {10, 20, 210, 170},
                DWORD exStyle = 0)
    {
        HWND window = CreateWindowExA(exStyle, kClassName, title, style, rect.left, rect.top, rect.right - rect.left,
                                      rect.bottom - rect.top, parent,
                                      reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), nullptr, nullptr);
        if (window) m_created.push_back(window);
        return window;
    }

    HWND CreateChild(HWND parent, int id, RECT rect = {0, 0, 50, 20})
    {
        return Create("", WS_CHILD | WS_VISIBLE, parent, id, rect);
    }

private:
    std::vector<HWND> m_created;
};

using testing_support::Eventually;
using testing_support::VirtualClock;

}  // namespace user_test
