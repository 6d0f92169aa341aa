/*
 * Prepares the machine the companion tests run on and drives the companion through a whole run.
 * SetUp fixes the time, installs resources, profiles and hardware, and clears the recorded shell
 * and dialog calls; TearDown takes the hooks out again. RunCompanion hooks the modal dialogs, so a
 * test's callback acts while the window is up, and the other helpers move time on, click the icon
 * or read the records.
 */
#include "CompanionTestSupport.h"

#include <shellapi.h>

#include <filesystem>
#include <fstream>

#include "ShippedProfiles.h"
#include "platform/clock.h"
#include "platform/hardware/Hardware.h"
#include "platform/hardware/HardwareFile.h"
#include "platform/machine.h"
#include "platform/paths.h"
#include "platform/resources.h"
#include "platform/shell.h"
#include "platform/user.h"

namespace companion_test {

std::string ViewerStart(bool bRecord)
{
    // Tests compare this with the recorded line as a whole, so spacing, quotes and the empty
    // parameters must match the shell's format exactly.
    return std::string("ShellExecute verb=\"Open\" file=\"") + kViewerFile + "\" parameters=\"" +
           (bRecord ? "/Rec" : "") + "\" folder=\"" + kProgramFolder + "\" show=1";
}

COnceObj* Once(const CTime& start)
{
    auto* pEntry = new COnceObj;
    pEntry->m_tStart = start;
    return pEntry;
}

CTimesObj* Weekly(const CTime& day, int nHour, int nMinute, int nSecond)
{
    auto* pEntry = new CTimesObj;
    // GetDayOfWeek counts from 1 for Sunday, so bit 0 stays unused: a Monday is day 2 and gives 1
    // << 2 = 4.
    pEntry->m_weekTime.SetDays(static_cast<WORD>(1 << day.GetDayOfWeek()));
    pEntry->m_weekTime.m_nHour = nHour;
    pEntry->m_weekTime.m_nMinute = nMinute;
    pEntry->m_weekTime.m_nSecond = nSecond;
    return pEntry;
}

void CompanionTest::StartAt(int nHour, int nMinute, int nSecond)
{
    m_clock.reset();
    m_clock.emplace(2024, 3, 4, nHour, nMinute, nSecond);
}

void CompanionTest::SetUp()
{
    StartAt(20, 29, 0);
    ASSERT_TRUE(platform::resources::InstallBundle(std::filesystem::path(ORVANE_BUNDLE_DIR) / "NimbrelRsc.dll"));
    ASSERT_TRUE(InstallVideoProfiles());
    PlugBox(true);
    platform::SetModuleFile(nullptr, kProgramFile);
    platform::shell::ResetShell();
    // ShellExecute reports success with a value above 32, so 42 makes each program start succeed
    // unless a test sets another responder.
    platform::shell::SetStartResponder([](const platform::shell::Start&) { return 42; });
    platform::user::ClearDialogCalls();
    platform::user::ClearMenuCalls();
    platform::user::ClearMessageBoxCalls();
}

// The responders are set through free functions and would outlast the fixture, so they are taken
// out here, with the clock let go last.
void CompanionTest::TearDown()
{
    platform::user::SetDialogResponder(nullptr);
    platform::user::SetMenuResponder(nullptr);
    platform::user::SetMessageBoxResponder(nullptr);
    platform::shell::ResetShell();
    platform::SetModuleFile(nullptr, "");
    m_clock.reset();
}

void CompanionTest::PlugBox(bool bPlugged)
{
    platform::hardware::HardwareDescription hardware = platform::hardware::DefaultHardware();
    if (!bPlugged) hardware.boards.clear();
    // The file is written before the refresh, so that the refresh finds the new set of boards. A
    // failed ASSERT leaves just this function, but when SetUp called it gtest still skips the test
    // body.
    ASSERT_TRUE(platform::hardware::WriteHardwareFile(platform::HardwareFile(), hardware));
    platform::hardware::RefreshHardware();
}

void CompanionTest::WriteSchedule(std::initializer_list<CRecObj*> entries)
{
    CRecList schedule;
    for (CRecObj* pEntry : entries) schedule.Add(pEntry);
    ASSERT_TRUE(schedule.Save(std::string(kProgramFolder).append("\\Rec").c_str()));
}

void CompanionTest::InstallViewer()
{
    std::ofstream(platform::TranslatePath(kViewerFile).path) << "the viewer\n";
}

std::vector<std::string> CompanionTest::CallsStartingWith(const std::string& prefix)
{
    std::vector<std::string> calls;
    for (const std::string& line : platform::shell::SystemCalls())
        if (line.starts_with(prefix)) calls.push_back(line);
    return calls;
}

std::vector<std::string> CompanionTest::Starts() { return CallsStartingWith("ShellExecute"); }

bool CompanionTest::HasEnded(HWND hWnd) { return platform::user::DialogEnded(hWnd); }

// InitInstance runs the companion's window modally, so the responder set here is where the test
// gets control. It tells the companion's window from other dialogs by its class.
void CompanionTest::RunCompanion(const char* lpszCommandLine, const std::function<void(CRemoteTrayDlg&)>& whileUp)
{
    platform::user::SetDialogResponder([this, &whileUp](HWND hWnd) {
        auto* pTray = dynamic_cast<CRemoteTrayDlg*>(CWnd::FromHandlePermanent(hWnd));
        if (pTray == nullptr) {
            char caption[128] = "";
            GetWindowTextA(hWnd, caption, sizeof caption);
            m_otherDialogs.push_back(caption);
            // Without an answer a dialog that isn't the companion's would stay up; its caption is
            // kept for the test to check.
            EndDialog(hWnd, IDOK);
            return;
        }
        whileUp(*pTray);
        // `whileUp` may already have ended or destroyed the window, so the close request goes out
        // just when it is still running.
        if (IsWindow(hWnd) && !HasEnded(hWnd)) SendMessageA(hWnd, WM_CLOSE_TRAY, 0, 0);
    });
    // m_lpCmdLine needs writable text, and this copy lives until ExitInstance has returned.
    std::string commandLine = lpszCommandLine;
    m_app.m_lpCmdLine = commandLine.data();
    EXPECT_FALSE(m_app.InitInstance()) << "the framework ends the program after the window";
    m_app.ExitInstance();
    // The responder refers to `whileUp`, which belongs to the caller, so it must not stay set
    // after this call.
    platform::user::SetDialogResponder(nullptr);
}

// The end is noticed to the second: a window ending 90.5 seconds on is reported at 91. One that
// ends in the very step that reaches `limit` still counts, because the end is checked before
// giving up.
std::optional<CTime> CompanionTest::RunUntil(HWND hWnd, const CTime& limit)
{
    while (!HasEnded(hWnd) && CTime::GetCurrentTime() < limit) platform::user::AdvanceAndPump(1000);
    if (HasEnded(hWnd)) return CTime::GetCurrentTime();
    return std::nullopt;
}

void CompanionTest::ClickIcon(UINT nMouseMessage)
{
    auto icons = platform::shell::NotifyIcons();
    ASSERT_EQ(icons.size(), 1u);
    // Sent as the shell notifies an icon's owner: the icon's id in wParam, the mouse message in
    // lParam.
    SendMessageA(icons[0].window, icons[0].callbackMessage, icons[0].id, nMouseMessage);
}

std::string CompanionTest::Tooltip()
{
    auto icons = platform::shell::NotifyIcons();
    return icons.empty() ? std::string("(no icon)") : icons[0].tip;
}

}  // namespace companion_test
