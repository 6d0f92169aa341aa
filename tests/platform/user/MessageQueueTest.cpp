#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <chrono>
#include <thread>

#include "UserTestSupport.h"

using namespace user_test;
using testing::ElementsAre;

namespace {

class MessageQueueTest : public UserTest {};

// A thread that owns one window and pumps its messages until WM_QUIT.
class WindowThread {
public:
    explicit WindowThread(const char* title)
    {
        std::promise<std::pair<HWND, DWORD>> ready;
        auto created = ready.get_future();
        m_thread = std::thread([&ready, title] {
            HWND window = CreateWindowExA(0, kClassName, title, WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, nullptr,
                                          nullptr, nullptr, nullptr);
            ready.set_value({window, GetCurrentThreadId()});
            MSG msg;
            while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
                TranslateMessage(&msg);
                DispatchMessageA(&msg);
            }
            if (IsWindow(window)) DestroyWindow(window);
        });
        std::tie(m_window, m_threadId) = created.get();
    }
    ~WindowThread()
    {
        PostThreadMessageA(m_threadId, WM_QUIT, 0, 0);
        m_thread.join();
    }
    HWND Window() const { return m_window; }
    DWORD ThreadId() const { return m_threadId; }

private:
    std::thread m_thread;
    HWND m_window = nullptr;
    DWORD m_threadId = 0;
};

TEST_F(MessageQueueTest, APostFromAWorkerArrivesOnTheWindowsThread)
{
    HWND window = Create("Target", WS_OVERLAPPEDWINDOW);
    Log().ClearLog();
    std::thread worker([window] { PostMessageA(window, WM_USER + 5, 7, 9); });

    MSG msg;
    ASSERT_GT(GetMessageA(&msg, nullptr, 0, 0), 0);
    worker.join();
    EXPECT_EQ(msg.hwnd, window);
    EXPECT_EQ(msg.message, static_cast<UINT>(WM_USER + 5));
    DispatchMessageA(&msg);
    auto delivered = Log().Of(WM_USER + 5);
    ASSERT_EQ(delivered.size(), 1u);
    EXPECT_EQ(delivered[0].wParam, 7u);
    EXPECT_EQ(delivered[0].lParam, 9);
    EXPECT_EQ(delivered[0].threadId, GetCurrentThreadId());
}

TEST_F(MessageQueueTest, ACrossThreadSendRunsOnTheWindowsThreadAndReturnsItsAnswer)
{
    HWND mine = Create("Mine", WS_OVERLAPPEDWINDOW);
    Log().React([mine](HWND window, UINT message, WPARAM wParam, LPARAM) -> std::optional<LRESULT> {
        if (message == WM_USER + 1) return static_cast<LRESULT>(GetCurrentThreadId());
        // The worker's window asks back while this thread waits for it.
        if (message == WM_USER + 2) return SendMessageA(mine, WM_USER + 3, wParam, 0) + 1;
        if (message == WM_USER + 3) return static_cast<LRESULT>(wParam) * 10;
        return std::nullopt;
    });
    WindowThread worker("Worker");

    EXPECT_EQ(SendMessageA(worker.Window(), WM_USER + 1, 0, 0), static_cast<LRESULT>(worker.ThreadId()));
    EXPECT_EQ(SendMessageA(worker.Window(), WM_USER + 2, 4, 0), 41);
    auto back = Log().Of(WM_USER + 3);
    ASSERT_EQ(back.size(), 1u);
    EXPECT_EQ(back[0].threadId, GetCurrentThreadId());
    // SetWindowText from another thread goes through the window's own thread too.
    EXPECT_TRUE(SetWindowTextA(worker.Window(), "Renamed"));
    auto renamed = Log().Of(WM_SETTEXT);
    ASSERT_EQ(renamed.size(), 1u);
    EXPECT_EQ(renamed[0].threadId, worker.ThreadId());
}

TEST_F(MessageQueueTest, WindowsOfAnEndedThreadAreGone)
{
    HWND window;
    std::thread([&window] {
        window = CreateWindowExA(0, kClassName, "Short-lived", WS_OVERLAPPEDWINDOW, 0, 0, 10, 10, nullptr, nullptr,
                                 nullptr, nullptr);
    }).join();
    ASSERT_NE(window, nullptr);
    EXPECT_FALSE(IsWindow(window));
    EXPECT_FALSE(PostMessageA(window, WM_USER, 0, 0));
    EXPECT_EQ(SendMessageA(window, WM_USER, 0, 0), 0);
    EXPECT_EQ(FindWindowA(nullptr, "Short-lived"), nullptr);
}

TEST_F(MessageQueueTest, QuitComesOnceThePostedMessagesAreRead)
{
    PostThreadMessageA(GetCurrentThreadId(), WM_USER + 1, 0, 0);
    PostQuitMessage(3);
    PostThreadMessageA(GetCurrentThreadId(), WM_USER + 2, 0, 0);
    MSG msg;
    ASSERT_TRUE(GetMessageA(&msg, nullptr, 0, 0));
    EXPECT_EQ(msg.message, static_cast<UINT>(WM_USER + 1));
    ASSERT_TRUE(GetMessageA(&msg, nullptr, 0, 0));
    EXPECT_EQ(msg.message, static_cast<UINT>(WM_USER + 2));
    EXPECT_FALSE(GetMessageA(&msg, nullptr, 0, 0));
    EXPECT_EQ(msg.message, static_cast<UINT>(WM_QUIT));
    EXPECT_EQ(msg.wParam, 3u);
    EXPECT_FALSE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
}

TEST_F(MessageQueueTest, WaitMessageReturnsOnceAMessageArrives)
{
    MSG msg;
    PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE);  // this thread's queue exists before the worker posts
    std::thread worker([id = GetCurrentThreadId()] {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        PostThreadMessageA(id, WM_USER + 7, 0, 0);
    });
    EXPECT_TRUE(WaitMessage());
    worker.join();
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, static_cast<UINT>(WM_USER + 7));
}

TEST_F(MessageQueueTest, PeekHonoursItsFilters)
{
    HWND a = Create("A", WS_OVERLAPPEDWINDOW);
    HWND b = Create("B", WS_OVERLAPPEDWINDOW);
    HWND bChild = CreateChild(b, 1);
    PostMessageA(a, WM_USER + 1, 0, 0);
    PostMessageA(bChild, WM_USER + 2, 0, 0);
    PostMessageA(a, WM_USER + 3, 0, 0);
    PostThreadMessageA(GetCurrentThreadId(), WM_USER + 4, 0, 0);

    MSG msg;
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, WM_USER + 3, WM_USER + 4, PM_NOREMOVE));
    EXPECT_EQ(msg.message, static_cast<UINT>(WM_USER + 3));
    ASSERT_TRUE(PeekMessageA(&msg, b, 0, 0, PM_REMOVE));  // a window's filter takes its children's messages
    EXPECT_EQ(msg.hwnd, bChild);
    ASSERT_TRUE(PeekMessageA(&msg, reinterpret_cast<HWND>(-1), 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, static_cast<UINT>(WM_USER + 4));
    EXPECT_EQ(msg.hwnd, nullptr);
    std::vector<UINT> rest;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) rest.push_back(msg.message);
    EXPECT_THAT(rest, ElementsAre(WM_USER + 1, WM_USER + 3));
}

TEST_F(MessageQueueTest, MessagesForADestroyedWindowAreDropped)
{
    HWND window = Create("Doomed", WS_OVERLAPPEDWINDOW);
    ASSERT_TRUE(PostMessageA(window, WM_USER, 0, 0));
    DestroyWindow(window);
    MSG msg;
    EXPECT_FALSE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_FALSE(PostMessageA(window, WM_USER, 0, 0));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_WINDOW_HANDLE));
}

TEST_F(MessageQueueTest, PostingRefusesPointersOverfullQueuesAndUnknownThreads)
{
    HWND window = Create("Target", WS_OVERLAPPEDWINDOW);
    EXPECT_FALSE(PostMessageA(window, WM_SETTEXT, 0, reinterpret_cast<LPARAM>("text")));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_MESSAGE_SYNC_ONLY));

    size_t accepted = 0;
    while (accepted <= 20000 && PostMessageA(window, WM_USER, 0, 0)) ++accepted;
    EXPECT_EQ(accepted, 10000u);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_ENOUGH_QUOTA));

    // A thread that never used the window system has no queue to post to.
    std::atomic<DWORD> idle{0};
    std::promise<void> release;
    std::thread quiet([&idle, done = release.get_future()]() mutable {
        idle = GetCurrentThreadId();
        done.wait();
    });
    ASSERT_TRUE(Eventually([&] { return idle != 0; }));
    EXPECT_FALSE(PostThreadMessageA(idle.load(), WM_USER, 0, 0));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_THREAD_ID));
    release.set_value();
    quiet.join();
}

TEST_F(MessageQueueTest, AThreadMessageReachesAThreadThatPeeked)
{
    std::promise<DWORD> started;
    std::promise<MSG> received;
    std::thread listener([&] {
        MSG msg;
        PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE);  // makes the thread's queue
        started.set_value(GetCurrentThreadId());
        GetMessageA(&msg, nullptr, 0, 0);
        received.set_value(msg);
    });
    DWORD id = started.get_future().get();
    EXPECT_TRUE(PostThreadMessageA(id, WM_USER + 9, 1, 2));
    MSG msg = received.get_future().get();
    listener.join();
    EXPECT_EQ(msg.hwnd, nullptr);
    EXPECT_EQ(msg.message, static_cast<UINT>(WM_USER + 9));
    EXPECT_EQ(msg.lParam, 2);
}

std::atomic<int> g_forgedCalls{0};
VOID CALLBACK CountForged(HWND, UINT, UINT_PTR, DWORD) { ++g_forgedCalls; }

TEST_F(MessageQueueTest, DispatchRunsOnlyTimerProceduresTheThreadSet)
{
    MSG forged{nullptr, WM_TIMER, 5, reinterpret_cast<LPARAM>(CountForged), 0, {}};
    DispatchMessageA(&forged);
    EXPECT_EQ(g_forgedCalls, 0);
}

TEST_F(MessageQueueTest, TranslateMessagePutsTheCharacterNext)
{
    HWND window = Create("Keys", WS_OVERLAPPEDWINDOW);
    PostMessageA(window, WM_KEYDOWN, 'A', 1);
    PostMessageA(window, WM_USER, 0, 0);
    MSG msg;
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_TRUE(TranslateMessage(&msg));
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, static_cast<UINT>(WM_CHAR));
    EXPECT_EQ(msg.wParam, static_cast<WPARAM>('a'));
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, static_cast<UINT>(WM_USER));
}

}  // namespace
