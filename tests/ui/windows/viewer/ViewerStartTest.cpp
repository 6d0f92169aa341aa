// The viewer's start and end: one instance per machine, its resource library
// and skin files, the capture box missing, the "Rec" switch, the companion
// closed before and started after, the screen saver, and what is saved.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <shellapi.h>

#include <filesystem>
#include <fstream>

#include "CaseNames.h"
#include "TVManager.h"
#include "TavrinIds.h"
#include "ViewerTestSupport.h"
#include "platform/shell.h"
#include "platform/user.h"

using testing::Contains;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;

namespace viewer_test {
namespace {

// Runs a complete viewer through Run and judges it by its traces: the message boxes and program
// starts the platform layer recorded, and the files left in the program folder. A test sets the
// scene first, because Run takes the viewer from start to end before it returns. A callback given
// to Run executes while the viewer is up, so what it sees goes into locals that are checked
// afterwards. The command line tests skip Run and only call the parser.
const char kUserSettings[] = "[Video]\r\nBrightness=17\r\n";

// Spells the companion's start the way Starts() lists it. With a program folder of C:\Tv it
// contains file="C:\Tv\Nimbrel.exe" and folder="C:\Tv"; show=1 is SW_SHOWNORMAL.
std::string CompanionStart()
{
    return std::string("ShellExecute verb=\"Open\" file=\"") + kProgramFolder + "\\Nimbrel.exe\" parameters=\"\" folder=\"" +
           kProgramFolder + "\" show=1";
}

// What a person sees of a refused or failed start, and what is left behind.
struct StartCase {
    const char* name;
    std::function<void()> prepare;
    int answer;                      // to the one message box, if any
    std::vector<UINT> boxTexts;      // string ids of the boxes shown, in order
    std::vector<UINT> boxTypes;
    bool videoWindowRuns;
    bool userSettingsKept;           // TVParam.ini as the user left it
};
void PrintTo(const StartCase& c, std::ostream* os) { *os << c.name; }

class StartFailureTest : public ViewerTest, public testing::WithParamInterface<StartCase> {};

TEST_P(StartFailureTest, ShowsWhatWentWrongAndKeepsTheUsersFilesUnlessTheyWereRead)
{
    // The temporary stream closes at the end of this statement, so the file is complete before
    // prepare runs. Binary mode keeps \r\n as it is; text mode would write \r\r\n on Windows.
    std::ofstream(ProgramFile("TVParam.ini"), std::ios::binary) << kUserSettings;
    GetParam().prepare();
    const int answer = GetParam().answer;
    platform::user::SetMessageBoxResponder([answer](const platform::user::MessageBoxCall&) { return answer; });
    Run("");

    std::vector<std::string> texts, expectedTexts;
    std::vector<UINT> types;
    for (const auto& box : platform::user::MessageBoxCalls()) {
        texts.push_back(box.text);
        types.push_back(box.type);
    }
    for (UINT nId : GetParam().boxTexts) expectedTexts.push_back(ResourceString(nId));
    EXPECT_EQ(texts, expectedTexts);
    EXPECT_EQ(types, GetParam().boxTypes);
    EXPECT_EQ(m_bVideoWindowRan, GetParam().videoWindowRuns);
    // Compares the bytes, not the settings: a file saved again in another form counts as not kept,
    // even with Brightness still 17.
    EXPECT_EQ(ReadFile(ProgramFile("TVParam.ini")) == kUserSettings, GetParam().userSettingsKept);
}

const UINT kNoDeviceQuestion = MB_ICONINFORMATION | MB_YESNO;

// The first three starts must end with the user's file untouched. With the box missing the file is
// rewritten whichever answer is given: IDNO ends without a video window, IDYES goes on to one, and
// neither keeps the original bytes.
INSTANTIATE_TEST_SUITE_P(
    Starts, StartFailureTest,
    testing::Values(
        StartCase{"SecondInstance",
                  [] { CreateMutexA(nullptr, FALSE, "Halvio_GlobalMutex_zolt"); }, IDOK, {}, {}, false, true},
        StartCase{"SkinLibraryMissing",
                  [] { std::filesystem::remove(ProgramFile("Pashkel.dll")); }, IDOK, {IDS_SKIN_MISSING}, {MB_OK},
                  false, true},
        StartCase{"ColourSkinDescriptionMissing",
                  [] { std::filesystem::remove(ProgramFile("ColorSkin.ini")); }, IDOK, {IDS_SKIN_MISSING}, {MB_OK},
                  false, true},
        StartCase{"DeviceMissingAndTheUserStops", [] { PlugBox(false); }, IDNO, {IDS_NO_DEVICE},
                  {kNoDeviceQuestion}, false, false},
        StartCase{"DeviceMissingAndTheUserGoesOn", [] { PlugBox(false); }, IDYES, {IDS_NO_DEVICE},
                  {kNoDeviceQuestion}, true, false}),
    [](const testing::TestParamInfo<StartCase>& info) { return std::string(info.param.name); });

TEST_F(ViewerTest, WithoutItsResourceLibraryTheViewerSaysSoAndWritesNothing)
{
    std::ofstream(ProgramFile("TVParam.ini"), std::ios::binary) << kUserSettings;
    std::filesystem::remove(ProgramFile("HalvioRsc.dll"));
    Run("");
    CString strMissing;
    strMissing.LoadString(AFX_IDS_RESOURCE_MISSING);
    auto boxes = platform::user::MessageBoxCalls();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, static_cast<LPCTSTR>(strMissing));
    // Guards the comparison above: a failed LoadString leaves the string empty, and a box without
    // text would then match it.
    EXPECT_FALSE(strMissing.IsEmpty());
    EXPECT_FALSE(m_bVideoWindowRan);
    EXPECT_EQ(ReadFile(ProgramFile("TVParam.ini")), kUserSettings);
    EXPECT_FALSE(std::filesystem::exists(ProgramFile("Rec")));
    EXPECT_EQ(m_viewer->app.m_hResourceLib, nullptr);
}

TEST_F(ViewerTest, ASecondInstanceShowsNothingSavesNothingAndStillStartsTheCompanion)
{
    HANDLE hFirst = CreateMutexA(nullptr, FALSE, "Halvio_GlobalMutex_zolt");
    Run("");
    EXPECT_THAT(platform::user::DialogCalls(), IsEmpty());
    EXPECT_FALSE(std::filesystem::exists(ProgramFile("TVParam.ini")));
    // ElementsAre takes the list as a whole, so the Regsvr32 start that belongs to a normal end
    // must not appear here.
    EXPECT_THAT(Starts(), ElementsAre(CompanionStart()));
    EXPECT_EQ(m_viewer->app.m_hMutex, nullptr);
    CloseHandle(hFirst);
}

TEST_F(ViewerTest, WithTheBoxMissingAndTheUserGoingOnThePictureIsBlackAndTheDeviceCommandsOff)
{
    PlugBox(false);
    platform::user::SetMessageBoxResponder([](const platform::user::MessageBoxCall&) { return IDYES; });
    // The starting values are the opposite of what is expected, so a callback that never ran fails
    // the test. CLR_INVALID is also what GetPixel returns for a point outside the clipping region,
    // so a failed read cannot pass as black.
    COLORREF centre = CLR_INVALID;
    BOOL bNextEnabled = TRUE, bExitEnabled = FALSE;
    Run("", [&](Viewer& viewer) {
        Advance(500);
        CRect client;
        viewer.video.GetClientRect(&client);
        HDC dc = GetDC(viewer.video);
        centre = GetPixel(dc, client.CenterPoint().x, client.CenterPoint().y);
        ReleaseDC(viewer.video, dc);
        bNextEnabled = viewer.control.GetDlgItem(ID_CHANNEL_NEXT)->IsWindowEnabled();
        bExitEnabled = viewer.control.GetDlgItem(ID_EXIT)->IsWindowEnabled();
    });
    EXPECT_EQ(centre, RGB(0, 0, 0));
    EXPECT_FALSE(bNextEnabled);
    EXPECT_TRUE(bExitEnabled);
}

TEST_F(ViewerTest, AClosedViewerHasSavedEverythingWhenTheCompanionStarts)
{
    WriteChannels();
    std::vector<std::string> savedAtCompanionStart;
    // Looks into the folder at the moment the companion is started, since after Run nobody could
    // tell whether a file was saved before or after that. ShellExecute reports success with values
    // above 32, so 42 lets the companion start and 2 fails any other program.
    platform::shell::SetStartResponder([&](const platform::shell::Start& start) {
        if (!start.file.ends_with("Nimbrel.exe")) return 2;
        for (const char* name : {"TVParam.ini", "TVChannel.tvc", "Rec"})
            if (std::filesystem::exists(ProgramFile(name))) savedAtCompanionStart.push_back(name);
        return 42;
    });
    platform::shell::SystemParameters before = platform::shell::GetSystemParameters();
    platform::shell::SystemParameters during;
    Run("", [&](Viewer&) {
        during = platform::shell::GetSystemParameters();
        Advance(1000);
    });
    // The order is that of the loop in the responder, not of the saving. A second companion start
    // would add the names again and fail here.
    EXPECT_THAT(savedAtCompanionStart, ElementsAre("TVParam.ini", "TVChannel.tvc", "Rec"));
    EXPECT_THAT(Starts(), Contains(CompanionStart()).Times(1));
    EXPECT_THAT(Starts(), Contains(HasSubstr("Regsvr32.exe\" parameters=\" -u -s\"")))
        << "the private runtime is unregistered at the end";
    EXPECT_THAT(platform::user::MessageBoxCalls(), IsEmpty());
    EXPECT_FALSE(during.screenSaverActive);
    EXPECT_EQ(during.powerOffTimeout, 0u);
    platform::shell::SystemParameters after = platform::shell::GetSystemParameters();
    EXPECT_TRUE(after.screenSaverActive);
    EXPECT_EQ(after.powerOffTimeout, before.powerOffTimeout);
    // The schedule file is whole: an empty schedule is its header alone.
    CRecList schedule;
    EXPECT_TRUE(schedule.Load((std::string(kProgramFolder) + "\\Rec").c_str()));
}

TEST_F(ViewerTest, AFailedCompanionStartIsReportedAndTheEndGoesOn)
{
    // Refuses whatever is started, not the companion alone, yet one box is all that may appear.
    // ShellExecute's error values go up to 32, and this one is 5.
    platform::shell::SetStartResponder([](const platform::shell::Start&) { return SE_ERR_ACCESSDENIED; });
    Run("");
    auto boxes = platform::user::MessageBoxCalls();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, ResourceString(IDS_COMPANION_START_FAILED));
    EXPECT_EQ(boxes[0].caption, ResourceString(IDS_APP_TITLE));
    EXPECT_TRUE(std::filesystem::exists(ProgramFile("Rec")));
}

TEST_F(ViewerTest, ARunningCompanionIsClosedBeforeTheBoxOpens)
{
    // The companion's window, as Nimbrel titles it.
    static bool s_bClosed = false;
    WNDCLASSA windowClass{};
    // A window procedure is a plain function pointer, so the lambda can capture nothing; that is
    // why s_bClosed is static.
    windowClass.lpfnWndProc = [](HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) -> LRESULT {
        if (message == WM_CLOSE_TRAY) s_bClosed = true;
        return DefWindowProcA(hWnd, message, wParam, lParam);
    };
    windowClass.lpszClassName = "CompanionStandIn";
    RegisterClassA(&windowClass);
    HWND hCompanion = CreateWindowExA(0, "CompanionStandIn", "Remote Control Tray", WS_POPUP, 0, 0, 10, 10, nullptr,
                                      nullptr, nullptr, nullptr);
    bool bClosedBeforeVideo = false;
    // Copied while the viewer runs: after Run the flag could also have been set by a close sent
    // only at the end.
    Run("", [&](Viewer&) { bClosedBeforeVideo = s_bClosed; });
    EXPECT_TRUE(bClosedBeforeVideo);
    DestroyWindow(hCompanion);
}

struct SwitchCase {
    const char* commandLine;
    BOOL recStart;
};
void PrintTo(const SwitchCase& c, std::ostream* os) { *os << '"' << c.commandLine << '"'; }

class RecSwitchTest : public testing::TestWithParam<SwitchCase> {};

TEST_P(RecSwitchTest, OnlyTheRecSwitchStartsARecording)
{
    Viewer viewer;
    std::string commandLine = GetParam().commandLine;
    viewer.app.m_lpCmdLine = commandLine.data();
    viewer.app.ParseCommandLine();
    EXPECT_EQ(viewer.app.IsRecStart(), GetParam().recStart);
}

// One leading dash or slash is accepted, or none, in upper or lower case. With a second sign, as
// in --Rec, or a longer word, as in /Record, it is not the switch. It may follow another argument,
// as in /h /rec, and may stand in quotes.
INSTANTIATE_TEST_SUITE_P(Switches, RecSwitchTest,
                         testing::Values(SwitchCase{"", 0}, SwitchCase{"rec", 1}, SwitchCase{"-REC", 1},
                                         SwitchCase{"/Rec", 1}, SwitchCase{"--Rec", 0}, SwitchCase{"//Rec", 0},
                                         SwitchCase{"/Record", 0}, SwitchCase{"/h /rec", 1},
                                         SwitchCase{"\"/Rec\"", 1}),
                         [](const testing::TestParamInfo<SwitchCase>& info) {
                             // gtest refuses duplicate names, so the index keeps rows apart that
                             // differ only in signs or case, such as rec and /Rec.
                             return testing_support::CaseName(*info.param.commandLine ? info.param.commandLine
                                                                                       : "nothing") +
                                    "_" + std::to_string(info.index);
                         });

}  // namespace
}  // namespace viewer_test
