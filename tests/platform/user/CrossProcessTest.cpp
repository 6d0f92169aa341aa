// Windows of another process: a forked child owns a window and pumps its
// messages; this process finds it and talks to it. The child forks before this
// test starts any thread, and leaves with _exit so nothing of the test runs twice.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "UserTestSupport.h"

using namespace user_test;

namespace {

constexpr const char* kViewerTitle = "DebugHelper ";
constexpr const char* kViewerClass = "OrvaneTraceViewer";
constexpr UINT WM_CLOSE_TRAY = 0x069A;
constexpr UINT WM_ASK_LENGTH = WM_USER + 9;
constexpr UINT WM_ASK_HASH = WM_USER + 14;
constexpr UINT WM_OPEN_SECOND = WM_USER + 10;  // the viewer opens a second window, titled "Second"
constexpr UINT WM_DIE_NOW = WM_USER + 11;      // the viewer's process ends while serving it
// The viewer sends WM_ASKED_BACK (20, itself) to the window in wParam and answers its answer + 1.
constexpr UINT WM_CALL_BACK = WM_USER + 12;
constexpr UINT WM_ASKED_BACK = WM_USER + 13;

int g_closeTrayValue = 0;
size_t g_lastTextLength = 0;
uint32_t g_lastTextHash = 0;

// FNV-1a: tells a text that arrived with bytes repeated or out of order.
uint32_t Hash(const std::string& text)
{
    uint32_t hash = 2166136261u;
    for (unsigned char byte : text) hash = (hash ^ byte) * 16777619u;
    return hash;
}

LRESULT CALLBACK ViewerProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_SETTEXT:
        g_lastTextLength = std::string(reinterpret_cast<const char*>(lParam)).size();
        g_lastTextHash = Hash(reinterpret_cast<const char*>(lParam));
        break;
    case WM_CLOSE_TRAY: g_closeTrayValue = static_cast<int>(wParam); return 0;
    case WM_ASK_LENGTH: return static_cast<LRESULT>(g_lastTextLength) + static_cast<LRESULT>(wParam);
    case WM_ASK_HASH: return g_lastTextHash;
    case WM_OPEN_SECOND:
        return CreateWindowExA(0, kViewerClass, "Second", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr,
                               nullptr) != nullptr;
    case WM_DIE_NOW: _exit(0);
    case WM_CALL_BACK:
        return SendMessageA(reinterpret_cast<HWND>(wParam), WM_ASKED_BACK, 20, reinterpret_cast<LPARAM>(window)) + 1;
    case WM_DESTROY: PostQuitMessage(g_closeTrayValue); return 0;
    default: break;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

// The child: a hidden top-level window and its message loop. Its exit code is
// the last WM_CLOSE_TRAY value, or 100 + a step that failed.
[[noreturn]] void RunViewer()
{
    WNDCLASSA windowClass{};
    windowClass.lpfnWndProc = ViewerProcedure;
    windowClass.lpszClassName = kViewerClass;
    if (!RegisterClassA(&windowClass)) _exit(101);
    if (!CreateWindowExA(0, kViewerClass, kViewerTitle, WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr))
        _exit(102);
    MSG msg;
    while (GetMessageA(&msg, nullptr, 0, 0) > 0) DispatchMessageA(&msg);
    _exit(static_cast<int>(msg.wParam));
}

class CrossProcessTest : public UserTest {
protected:
    void StartViewer()
    {
        m_child = fork();
        ASSERT_GE(m_child, 0);
        if (m_child == 0) RunViewer();
        ASSERT_TRUE(Eventually([] { return FindWindowA(nullptr, kViewerTitle) != nullptr; }));
    }
    int WaitForViewer()
    {
        int status = 0;
        waitpid(m_child, &status, 0);
        m_child = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    void TearDown() override
    {
        if (m_child > 0) {
            kill(m_child, SIGKILL);
            waitpid(m_child, nullptr, 0);
        }
        UserTest::TearDown();
    }

    pid_t m_child = -1;
};

TEST_F(CrossProcessTest, AnotherProcessesWindowIsFoundAndTakesTextAndIntegerMessages)
{
    StartViewer();
    HWND viewer = FindWindowA(nullptr, kViewerTitle);
    EXPECT_EQ(FindWindowA(nullptr, "debughelper "), viewer);  // titles compare without case
    EXPECT_EQ(FindWindowA(kViewerClass, nullptr), viewer);
    EXPECT_EQ(FindWindowA(nullptr, "DebugHelper"), nullptr);
    EXPECT_TRUE(IsWindow(viewer));
    DWORD owner = 0;
    GetWindowThreadProcessId(viewer, &owner);
    EXPECT_EQ(owner, static_cast<DWORD>(m_child));

    // The send returns once the viewer has taken the text.
    EXPECT_EQ(SendMessageA(viewer, WM_SETTEXT, 0, reinterpret_cast<LPARAM>("Open: 0x80004005")), TRUE);
    EXPECT_EQ(SendMessageA(viewer, WM_ASK_LENGTH, 100, 0), 116);
    char title[32];
    EXPECT_EQ(GetWindowTextA(viewer, title, sizeof title), 16);
    EXPECT_STREQ(title, "Open: 0x80004005");
    EXPECT_EQ(FindWindowA(nullptr, "Open: 0x80004005"), viewer);

    EXPECT_FALSE(PostMessageA(viewer, WM_SETTEXT, 0, reinterpret_cast<LPARAM>("posted")));
    // Posted messages keep their order; a sent WM_CLOSE could overtake the
    // posted value, as on Windows, so the close is posted too.
    EXPECT_TRUE(PostMessageA(viewer, WM_CLOSE_TRAY, 5, 0));
    EXPECT_TRUE(PostMessageA(viewer, WM_CLOSE, 0, 0));
    EXPECT_EQ(WaitForViewer(), 5);
    EXPECT_FALSE(IsWindow(viewer));
    EXPECT_EQ(FindWindowA(kViewerClass, nullptr), nullptr);
}

// Larger than the socket takes at once: the text goes out in several parts
// and arrives whole, and the connection still carries the next messages.
TEST_F(CrossProcessTest, ATextLargerThanTheSocketBufferArrivesWhole)
{
    StartViewer();
    HWND viewer = FindWindowA(nullptr, kViewerTitle);
    std::string text(700'000, 'x');
    for (size_t i = 0; i < text.size(); i += 997) text[i] = static_cast<char>('a' + i % 26);
    EXPECT_EQ(SendMessageA(viewer, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str())), TRUE);
    EXPECT_EQ(SendMessageA(viewer, WM_ASK_LENGTH, 5, 0), 700'005);
    EXPECT_EQ(SendMessageA(viewer, WM_ASK_HASH, 0, 0), Hash(text));
}

TEST_F(CrossProcessTest, ADeadProcessesWindowsAreIgnoredAndPruned)
{
    StartViewer();
    HWND viewer = FindWindowA(nullptr, kViewerTitle);
    kill(m_child, SIGKILL);
    WaitForViewer();

    EXPECT_FALSE(IsWindow(viewer));
    EXPECT_EQ(SendMessageA(viewer, WM_SETTEXT, 0, reinterpret_cast<LPARAM>("lost")), 0);
    EXPECT_FALSE(PostMessageA(viewer, WM_CLOSE_TRAY, 0, 0));
    EXPECT_EQ(FindWindowA(nullptr, kViewerTitle), nullptr);
    EXPECT_TRUE(std::filesystem::is_empty(m_machine.Root() / "run" / "windows"));
}

TEST_F(CrossProcessTest, RepliesStayWithTheirSendsWhenSeveralThreadsShareTheConnection)
{
    StartViewer();
    HWND viewer = FindWindowA(nullptr, kViewerTitle);
    ASSERT_EQ(SendMessageA(viewer, WM_SETTEXT, 0, reinterpret_cast<LPARAM>("1234")), TRUE);
    constexpr int kThreads = 4;
    constexpr int kSends = 200;
    std::vector<int> mismatches(kThreads, 0);
    std::vector<std::thread> senders;
    for (int thread = 0; thread < kThreads; ++thread) {
        senders.emplace_back([&, thread] {
            for (int i = 0; i < kSends; ++i) {
                WPARAM asked = static_cast<WPARAM>(thread * 100'000 + i);
                if (SendMessageA(viewer, WM_ASK_LENGTH, asked, 0) != static_cast<LRESULT>(asked) + 4)
                    ++mismatches[thread];
                // Posts in between go the same way without an answer.
                if (i % 10 == 0 && !PostMessageA(viewer, WM_CLOSE_TRAY, 9, 0)) ++mismatches[thread];
            }
        });
    }
    for (auto& sender : senders) sender.join();
    EXPECT_THAT(mismatches, testing::Each(0));
    EXPECT_TRUE(PostMessageA(viewer, WM_CLOSE, 0, 0));
    EXPECT_EQ(WaitForViewer(), 9);
}

// The viewer's process ends while it serves the message: the sender learns
// it from the closed connection, long before the 5 s limit.
TEST_F(CrossProcessTest, ASendIsAnsweredZeroAtOnceWhenTheOtherProcessDiesServingIt)
{
    StartViewer();
    HWND viewer = FindWindowA(nullptr, kViewerTitle);
    EXPECT_EQ(SendMessageA(viewer, WM_ASK_LENGTH, 1, 0), 1);
    auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(SendMessageA(viewer, WM_DIE_NOW, 0, 0), 0);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(4));
    WaitForViewer();
    EXPECT_FALSE(IsWindow(viewer));
    EXPECT_FALSE(PostMessageA(viewer, WM_CLOSE_TRAY, 0, 0));
}

// Two processes sending to each other: each serves the other's message while
// it waits for its own answer, however deep the exchange goes.
TEST_F(CrossProcessTest, ASenderServesWhatTheOtherProcessSendsBackWhileItWaits)
{
    StartViewer();
    HWND viewer = FindWindowA(nullptr, kViewerTitle);
    ASSERT_EQ(SendMessageA(viewer, WM_SETTEXT, 0, reinterpret_cast<LPARAM>("1234")), TRUE);
    HWND host = Create("Host", WS_POPUP);
    // Served on this thread while it waits for the viewer, and sends to the
    // viewer again, which is itself waiting for this answer.
    Log().React([](HWND, UINT message, WPARAM wParam, LPARAM lParam) -> std::optional<LRESULT> {
        if (message != WM_ASKED_BACK) return std::nullopt;
        return SendMessageA(reinterpret_cast<HWND>(lParam), WM_ASK_LENGTH, wParam, 0) * 10;
    });

    auto start = std::chrono::steady_clock::now();
    for (int round = 0; round < 20; ++round)
        ASSERT_EQ(SendMessageA(viewer, WM_CALL_BACK, reinterpret_cast<WPARAM>(host), 0), 241) << "round " << round;
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(4));
    EXPECT_EQ(Log().Of(WM_ASKED_BACK).size(), 20u);
    EXPECT_TRUE(PostMessageA(viewer, WM_CLOSE, 0, 0));
    WaitForViewer();
}

// This process's index of the window table, once old enough to be trusted,
// still follows every change another process makes.
TEST_F(CrossProcessTest, FindWindowFollowsWindowsCreatedRetitledAndDestroyedAfterItsIndexWasBuilt)
{
    StartViewer();
    HWND viewer = FindWindowA(nullptr, kViewerTitle);
    // File times move in steps of the host's clock tick: the index trusts
    // what is older than a few of them.
    auto settle = [] { std::this_thread::sleep_for(std::chrono::milliseconds(120)); };
    settle();
    EXPECT_EQ(FindWindowA(nullptr, kViewerTitle), viewer);

    ASSERT_EQ(SendMessageA(viewer, WM_OPEN_SECOND, 0, 0), TRUE);
    HWND second = FindWindowA(nullptr, "Second");
    EXPECT_NE(second, nullptr);
    EXPECT_NE(second, viewer);
    EXPECT_EQ(FindWindowA(kViewerClass, nullptr), second);  // the newest first
    settle();

    ASSERT_EQ(SendMessageA(viewer, WM_SETTEXT, 0, reinterpret_cast<LPARAM>("Renamed")), TRUE);
    EXPECT_EQ(FindWindowA(nullptr, "Renamed"), viewer);
    EXPECT_EQ(FindWindowA(nullptr, kViewerTitle), nullptr);
    settle();

    EXPECT_TRUE(PostMessageA(viewer, WM_CLOSE, 0, 0));
    WaitForViewer();
    EXPECT_EQ(FindWindowA(nullptr, "Renamed"), nullptr);
    EXPECT_EQ(FindWindowA(kViewerClass, nullptr), nullptr);
    EXPECT_FALSE(IsWindow(second));
}

}  // namespace
