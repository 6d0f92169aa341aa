// The trace viewer is another program: a forked child owns a window titled
// "DebugHelper " and writes every text it is sent to a pipe.
#include <gtest/gtest.h>

#include <windows.h>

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

std::string ReadLine(int fd)
{
    std::string line;
    char c;
    while (read(fd, &c, 1) == 1 && c != '\n') line += c;
    return line;
}

using TraceTest = testing_support::MachineTest;

TEST_F(TraceTest, LinesReachTheViewerOfAnotherProcessAndAreDroppedWithoutOne)
{
    int texts[2];
    ASSERT_EQ(0, pipe(texts));
    pid_t viewer = fork();
    ASSERT_GE(viewer, 0);
    if (viewer == 0) RunViewer(texts[1]);
    ASSERT_TRUE(testing_support::Eventually([] { return FindWindowA(nullptr, "DebugHelper ") != nullptr; }));

    EXPECT_EQ(1, TraceMessage("Tuner %d at 0x%02X", 72, 0xC2));
    EXPECT_EQ("Tuner 72 at 0xC2", ReadLine(texts[0]));
    // A character the C library cannot convert makes the formatting fail.
    EXPECT_EQ(1, TraceMessage("%lc", static_cast<wint_t>(0x4E2D)));
    EXPECT_EQ("DebugHelper输出字符串格式错误!", ReadLine(texts[0]));

    kill(viewer, SIGKILL);
    waitpid(viewer, nullptr, 0);
    EXPECT_EQ(0, TraceMessage("after the viewer closed %d", 1));
    close(texts[0]);
    close(texts[1]);
}

}  // namespace
