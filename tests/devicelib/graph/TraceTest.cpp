// The trace viewer is another program: a forked child owns a window titled
// "DebugHelper " and writes every text it is sent to a pipe.
#include <gtest/gtest.h>

#include <windows.h>

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cwchar>
#include <string>

#include "TestClock.h"
#include "TestMachine.h"
#include "Trace.h"

namespace {

int g_textPipe = -1;

LRESULT CALLBACK ViewerProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_SETTEXT) {
        // A viewer shows the line; it does not take it as its own title.
        std::string line = reinterpret_cast<const char*>(lParam);
        line += '\n';
        (void)!write(g_textPipe, line.data(), line.size());
        return TRUE;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

[[noreturn]] void RunViewer(int textPipe)
{
    g_textPipe = textPipe;
    WNDCLASSA windowClass{};
    windowClass.lpfnWndProc = ViewerProcedure;
    windowClass.lpszClassName = "TraceViewer";
    if (!RegisterClassA(&windowClass)) _exit(1);
    if (!CreateWindowExA(0, "TraceViewer", "DebugHelper ", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr,
                         nullptr))
        _exit(2);
    MSG msg;
    while (GetMessageA(&msg, nullptr, 0, 0) > 0) DispatchMessageA(&msg);
    _exit(0);
}

// A line the viewer does not write within this time is lost: the test fails
// instead of waiting on the pipe for ever.
constexpr int kLineTimeoutMs = 10000;

// The next line the viewer wrote; what came so far when the viewer went
// away or stayed silent.
std::string ReadLine(int fd)
{
    std::string line;
    char c;
    pollfd ready{fd, POLLIN, 0};
    while (poll(&ready, 1, kLineTimeoutMs) == 1 && read(fd, &c, 1) == 1 && c != '\n') line += c;
    return line;
}

// The forked viewer, ended however the test ends.
class ViewerProcess {
public:
    explicit ViewerProcess(pid_t pid) : m_pid(pid) {}
    ~ViewerProcess() { End(); }
    void End()
    {
        if (m_pid <= 0) return;
        kill(m_pid, SIGKILL);
        waitpid(m_pid, nullptr, 0);
        m_pid = -1;
    }

private:
    pid_t m_pid;
};

using TraceTest = testing_support::MachineTest;

TEST_F(TraceTest, LinesReachTheViewerOfAnotherProcessAndAreDroppedWithoutOne)
{
    int texts[2];
    ASSERT_EQ(0, pipe(texts));
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        close(texts[0]);
        RunViewer(texts[1]);
    }
    // Only the viewer holds the write end, so its death ends every read.
    close(texts[1]);
    ViewerProcess viewer(pid);
    ASSERT_TRUE(testing_support::Eventually([] { return FindWindowA(nullptr, "DebugHelper ") != nullptr; }));

    EXPECT_EQ(1, TraceMessage("Tuner %d at 0x%02X", 72, 0xC2));
    EXPECT_EQ("Tuner 72 at 0xC2", ReadLine(texts[0]));
    // A character the C library cannot convert makes the formatting fail.
    EXPECT_EQ(1, TraceMessage("%lc", static_cast<wint_t>(0x4E2D)));
    EXPECT_EQ("DebugHelper输出字符串格式错误!", ReadLine(texts[0]));

    viewer.End();
    EXPECT_EQ(0, TraceMessage("after the viewer closed %d", 1));
    close(texts[0]);
}

}  // namespace
