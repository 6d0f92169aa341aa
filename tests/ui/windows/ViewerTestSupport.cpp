/*
 * Brings a viewer up on a machine made anew for the test, runs it through its start, modal loop
 * and exit, and takes it down again. SetUp makes the machine first, then the clock, and builds the
 * viewer's objects last; TearDown destroys the viewer first and the clock last. Run hooks the
 * dialog responder, so a test's code executes inside the video window's modal loop, while
 * InitInstance is still on the stack. The free functions read program files, resource strings and
 * the box's state.
 */
#include "ViewerTestSupport.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "ChannelList.h"
#include "TVManager.h"
#include "platform/hardware/Hardware.h"
#include "platform/hardware/HardwareFile.h"
#include "platform/machine.h"
#include "platform/paths.h"
#include "platform/shell.h"
#include "platform/user.h"

namespace viewer_test {

std::filesystem::path ProgramFile(const char* name)
{
    return platform::TranslatePath((std::string(kProgramFolder) + "\\" + name).c_str()).path;
}

std::string ReadFile(const std::filesystem::path& path)
{
    // A file that cannot be opened gives an empty string, not a failure.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string ResourceString(UINT nId)
{
    HMODULE hLibrary = LoadLibraryA((std::string(kProgramFolder) + "\\HalvioRsc.dll").c_str());
    char text[512] = "";
    LoadStringA(hLibrary, nId, text, sizeof text);
    FreeLibrary(hLibrary);
    return text;
}

void ViewerTest::SetUp()
{
    // A failure here skips the test body but not TearDown, where resetting the still empty
    // optionals does nothing.
    ASSERT_EQ(0, std::system(ORVANE_MAKE_MACHINE " > /dev/null"));
    m_clock.emplace();
    platform::SetModuleFile(nullptr, std::string(kProgramFolder) + "\\Tavrin.exe");
    g_tvManager.m_strAppFolder = kProgramFolder;
    // The first-run wizard has tests of its own; these start as a second run.
    g_tvManager.m_bRunOnce = FALSE;
    platform::shell::ResetShell();
    // ShellExecute reports success by a value above 32, so 42 counts as a start that worked.
    platform::shell::SetStartResponder([](const platform::shell::Start&) { return 42; });
    platform::user::ClearDialogCalls();
    platform::user::ClearMessageBoxCalls();
    m_viewer.emplace();
}

void ViewerTest::TearDown()
{
    m_viewer.reset();
    platform::user::SetDialogResponder(nullptr);
    platform::user::SetMessageBoxResponder(nullptr);
    platform::shell::ResetShell();
    platform::SetModuleFile(nullptr, "");
    m_clock.reset();
}

void ViewerTest::WriteChannels()
{
    CChannelList channels;
    channels.Add(new CChannel(1, 224250, "Kestrel One", kChannelCreated));
    channels.Add(new CChannel(2, 471250, "Vale Two", kChannelCreated));
    channels.Add(new CChannel(3, 519250, "Harbour News", kChannelCreated));
    ASSERT_TRUE(channels.SaveText((std::string(kProgramFolder) + "\\TVChannel.tvc").c_str()));
    channels.RemoveAll();
}

void PlugBox(bool bPlugged)
{
    platform::hardware::HardwareDescription hardware = platform::hardware::DefaultHardware();
    // Each call begins from the default hardware, so plugging in again needs no record of what was
    // cleared.
    if (!bPlugged) hardware.boards.clear();
    ASSERT_TRUE(platform::hardware::WriteHardwareFile(platform::HardwareFile(), hardware));
    platform::hardware::RefreshHardware();
}

std::vector<std::string> ViewerTest::Starts()
{
    std::vector<std::string> starts;
    for (const std::string& line : platform::shell::SystemCalls())
        if (line.starts_with("ShellExecute")) starts.push_back(line);
    return starts;
}

std::string StationHeard()
{
    auto board = platform::hardware::FindBoard(kBoxName);
    auto signal = board ? board->Receiving() : std::nullopt;
    return signal ? signal->station.name : std::string();
}

void ViewerTest::Advance(uint64_t ms) { platform::user::AdvanceAndPump(ms); }

void ViewerTest::Run(const char* lpszCommandLine, const std::function<void(Viewer&)>& whileUp)
{
    Viewer& viewer = *m_viewer;
    platform::user::SetDialogResponder([&](HWND hWnd) {
        // The responder meets each modal dialog, so the video window is told from the others by
        // its handle.
        if (hWnd != viewer.video.GetSafeHwnd()) {
            char caption[128] = "";
            GetWindowTextA(hWnd, caption, sizeof caption);
            m_otherDialogs.push_back(caption);
            EndDialog(hWnd, IDOK);
            return;
        }
        m_bVideoWindowRan = true;
        if (whileUp) whileUp(viewer);
        // The test's code may have closed the window itself; a second close is sent to neither a
        // destroyed window nor an ended dialog.
        if (IsWindow(hWnd) && !platform::user::DialogEnded(hWnd)) SendMessageA(hWnd, WM_CLOSE, 0, 0);
    });
    std::string commandLine = lpszCommandLine;
    // The command line member is a writable pointer, so it points into a local copy that lives
    // until Run returns.
    viewer.app.m_lpCmdLine = commandLine.data();
    EXPECT_FALSE(viewer.app.InitInstance()) << "the framework ends the program after the video window";
    viewer.app.ExitInstance();
    // The responder refers to locals of this call and must not outlive it.
    platform::user::SetDialogResponder(nullptr);
}

}  // namespace viewer_test
