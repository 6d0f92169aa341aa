// The companion's start and end: one instance per machine, its resource
// library, its command line, and the viewer's start once the box is free.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <shellapi.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "CaseNames.h"
#include "CompanionTestSupport.h"
#include "RemoteKeyThread.h"
#include "TestClock.h"
#include "platform/shell.h"
#include "platform/user.h"

using testing::ElementsAre;
using testing::IsEmpty;

extern char** environ;

namespace companion_test {
namespace {

using RemoteTrayAppTest = CompanionTest;

TEST_F(RemoteTrayAppTest, ASecondCompanionEndsSilently)
{
    // Holding the named mutex makes the test look like a first companion that is already running.
    HANDLE hFirst = CreateMutexA(nullptr, FALSE, "Halvio_Tray");
    ASSERT_NE(hFirst, nullptr);
    // The callback runs if a window comes up, so reaching it is itself the failure.
    RunCompanion("", [](CRemoteTrayDlg&) { ADD_FAILURE() << "the window of a second companion"; });
    EXPECT_THAT(platform::user::DialogCalls(), IsEmpty());
    EXPECT_THAT(platform::user::MessageBoxCalls(), IsEmpty());
    EXPECT_EQ(m_app.m_hMutex, nullptr);
    CloseHandle(hFirst);
}

TEST_F(RemoteTrayAppTest, WithoutItsResourceLibraryTheCompanionEndsSilently)
{
    // SetUp installed this library, and the ASSERT makes sure that it really was there to delete.
    ASSERT_TRUE(DeleteFileA((std::string(kProgramFolder) + "\\NimbrelRsc.dll").c_str()));
    RunCompanion("", [](CRemoteTrayDlg&) { ADD_FAILURE() << "a window without resources"; });
    EXPECT_THAT(platform::user::DialogCalls(), IsEmpty());
    EXPECT_THAT(platform::user::MessageBoxCalls(), IsEmpty());
    // The mutex is free again for the next start.
    HANDLE hNext = CreateMutexA(nullptr, FALSE, "Halvio_Tray");
    // CreateMutexA succeeds for an existing name too; the last error alone tells the cases apart,
    // so it is read before any other call can change it.
    EXPECT_NE(GetLastError(), DWORD(ERROR_ALREADY_EXISTS));
    CloseHandle(hNext);
}

struct SwitchCase {
    const char* commandLine;
    BOOL showIcon;
};
// gtest finds this by its argument type and names a failing case by its command line.
void PrintTo(const SwitchCase& c, std::ostream* os) { *os << '"' << c.commandLine << '"'; }

// Parsing needs neither a machine nor a window, so these cases use a bare app object without the
// companion fixture.
class CommandLineTest : public testing::TestWithParam<SwitchCase> {};

TEST_P(CommandLineTest, OnlyTheHideSwitchHidesTheIcon)
{
    CRemoteTrayApp app;
    std::string commandLine = GetParam().commandLine;
    app.m_lpCmdLine = commandLine.data();
    app.ParseCommandLine();
    EXPECT_EQ(app.m_bShowIcon, GetParam().showIcon);
}

// The switch matches a whole word in any case, with at most one leading dash or slash. "--Hide"
// therefore leaves the icon shown, as do "/h" and "Hidden", while quotes and an earlier word such
// as "/Rec" don't get in the way.
INSTANTIATE_TEST_SUITE_P(Switches, CommandLineTest,
                         testing::Values(SwitchCase{"", 1}, SwitchCase{"Hide", 0}, SwitchCase{"-HIDE", 0},
                                         SwitchCase{"/hide", 0}, SwitchCase{"--Hide", 1}, SwitchCase{"/h", 1},
                                         SwitchCase{"/Rec hide", 0}, SwitchCase{"\"Hide\"", 0},
                                         SwitchCase{"Hidden", 1}),
                         [](const testing::TestParamInfo<SwitchCase>& info) {
                             // Test names have to be unique and not empty: the empty command line
                             // becomes "nothing", and the index keeps apart cases that differ in
                             // punctuation or letter case.
                             return testing_support::CaseName(*info.param.commandLine ? info.param.commandLine
                                                                                       : "nothing") +
                                    "_" + std::to_string(info.index);
                         });

// InstallViewer is left out here, so even with m_bLaunch set and the run command sent, no start
// may be recorded and no message shown.
TEST_F(RemoteTrayAppTest, TheViewerIsStartedOnlyWhenItsProgramFileIsThere)
{
    m_app.m_bLaunch = 1;
    RunCompanion("", [&](CRemoteTrayDlg& tray) { SendMessageA(tray, WM_COMMAND, ID_TRAY_RUN, 0); });
    EXPECT_THAT(Starts(), IsEmpty());
    EXPECT_THAT(platform::user::MessageBoxCalls(), IsEmpty());
}

TEST_F(RemoteTrayAppTest, AFailedStartOfTheViewerIsReported)
{
    InstallViewer();
    // Replaces the succeeding responder from SetUp. SE_ERR_ACCESSDENIED is 5, and ShellExecute
    // results up to 32 mean failure. The attempt is recorded all the same, so the test sees both
    // the start and the message box.
    platform::shell::SetStartResponder([](const platform::shell::Start&) { return SE_ERR_ACCESSDENIED; });
    RunCompanion("", [&](CRemoteTrayDlg& tray) { SendMessageA(tray, WM_COMMAND, ID_TRAY_RUN, 0); });
    EXPECT_THAT(Starts(), ElementsAre(ViewerStart(false)));
    auto boxes = platform::user::MessageBoxCalls();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "Failed to execute!");
}

TEST_F(RemoteTrayAppTest, WhenTheViewerStartsTheCompanionHasLetGoOfEverything)
{
    InstallViewer();
    // The checks sit in the responder because they must hold at the moment of the start; after
    // RunCompanion everything would be released anyway.
    platform::shell::SetStartResponder([](const platform::shell::Start&) {
        // The viewer may start a companion of its own at its end.
        HANDLE hMutex = CreateMutexA(nullptr, FALSE, "Halvio_Tray");
        EXPECT_NE(GetLastError(), DWORD(ERROR_ALREADY_EXISTS));
        CloseHandle(hMutex);
        EXPECT_THAT(platform::shell::NotifyIcons(), IsEmpty());
        EXPECT_EQ(FindWindowA(nullptr, "Remote Control Tray"), nullptr);
        return 42;
    });
    RunCompanion("", [&](CRemoteTrayDlg& tray) { SendMessageA(tray, WM_REMOTE_KEY, 8, 0); });
    // This also proves that the responder ran, without which its checks would have been passed
    // over silently.
    EXPECT_THAT(Starts(), ElementsAre(ViewerStart(false)));
}

// The built program on this test's machine, headless.
pid_t StartNimbrel()
{
    char program[] = ORVANE_NIMBREL;
    char* argv[] = {program, nullptr};
    pid_t child = 0;
    // The child gets `environ` as it is at this moment, so variables for it must be set before the
    // call. 0 stands for a failed start.
    if (posix_spawn(&child, program, nullptr, nullptr, argv, environ) != 0) return 0;
    return child;
}

// The child's exit status once it has ended within the time given, else nothing.
std::optional<int> WaitForExit(pid_t child, std::chrono::seconds limit)
{
    int status = 0;
    // With WNOHANG waitpid returns 0 while the child runs and its pid once it has ended, which
    // also reaps it. Eventually stops at that first success, so the child isn't waited for twice.
    // The limit counts host time, since the fixture's virtual clock doesn't move by itself.
    bool ended = testing_support::Eventually([&] { return waitpid(child, &status, WNOHANG) == child; }, limit);
    if (!ended) return std::nullopt;
    // A child ended by a signal has no exit status; -1 keeps it apart from a normal exit, whose
    // status lies between 0 and 255.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Runs the built program as real processes, so the one-instance rule is tested between processes
// and not inside the test's own.
TEST_F(RemoteTrayAppTest, TheProgramRunsOnceAndEndsWhenTheViewerClosesIt)
{
    // Set before the first start, because both children take their environment from this process.
    setenv("ORVANE_HEADLESS", "1", 1);
    pid_t first = StartNimbrel();
    ASSERT_NE(first, 0);
    HWND hTray = nullptr;
    // The condition also stores the handle it finds, which the later steps use to recognise the
    // first instance's window.
    ASSERT_TRUE(testing_support::Eventually([&] { return (hTray = FindWindowA(nullptr, "Remote Control Tray")) != nullptr; }));

    pid_t second = StartNimbrel();
    ASSERT_NE(second, 0);
    // An empty optional doesn't equal 0, so a second instance still running after 30 seconds fails
    // here as well.
    EXPECT_EQ(WaitForExit(second, std::chrono::seconds(30)), 0) << "the second instance ends by itself";
    // The same handle shows that the first instance's window outlived the second start.
    EXPECT_EQ(FindWindowA(nullptr, "Remote Control Tray"), hTray);

    SendMessageA(hTray, WM_CLOSE_TRAY, 0, 0);
    EXPECT_EQ(WaitForExit(first, std::chrono::seconds(30)), 0);
    EXPECT_EQ(FindWindowA(nullptr, "Remote Control Tray"), nullptr);
    unsetenv("ORVANE_HEADLESS");
}

}  // namespace
}  // namespace companion_test
