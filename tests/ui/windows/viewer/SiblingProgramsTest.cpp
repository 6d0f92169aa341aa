/*
 * Exercises the finding and starting of companion programs and the registering of two filter
 * files, with recorders standing in for the shell, the message boxes and the host. A launch looks
 * the program up, then starts it through the shell or shows a notice, and the tests read back what
 * was recorded. The video player counts as running until the resume call, which blocks a second
 * start. Recorded starts and notices pile up within a test unless cleared, so later checks include
 * the earlier ones.
 */
#include "SiblingPrograms.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "FileUtils.h"
#include "RegistryKey.h"
#include "TVManager.h"
#include "TestClock.h"
#include "TestMachine.h"
#include "WindowsTestSupport.h"
#include "platform/machine.h"

namespace {

constexpr const char* kBrowser = "C:\\Program Files\\Orvane\\Tessaly\\Tessaly.exe";
constexpr const char* kPlayer = "C:\\Program Files\\Orvane\\Ombrate\\Ombrate.exe";
constexpr const char* kUpdater = "C:\\Program Files\\Orvane\\Update\\Jorvell.exe";
constexpr const char* kCommonKey = "Software\\Orvane\\Common";

// An empty file, with the folders above it.
void Touch(const CString& path)
{
    CString folder = path.Left(path.ReverseFind('\\'));
    ASSERT_TRUE(CreateFolder(folder)) << static_cast<LPCTSTR>(folder);
    CFile file;
    ASSERT_TRUE(file.Open(path, CFile::modeCreate | CFile::modeWrite)) << static_cast<LPCTSTR>(path);
}

void SetRegisteredPath(const char* name, const char* path)
{
    // Create makes the key if it is not there, so a test that registers a path finds the key
    // afterwards whatever the lookup does.
    CRegistryKey key;
    ASSERT_EQ(key.Create(HKEY_LOCAL_MACHINE, kCommonKey), ERROR_SUCCESS);
    ASSERT_EQ(key.SetString(name, path), ERROR_SUCCESS);
}

bool CommonKeyExists()
{
    HKEY key = nullptr;
    // Opens without creating, so that looking for the key cannot itself bring it into being.
    if (::RegOpenKeyExA(HKEY_LOCAL_MACHINE, kCommonKey, 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
    ::RegCloseKey(key);
    return true;
}

// Stands in for the video window: a real window titled as the program is,
// and a count of what it was asked to do.
class RecordingHost final : public ISiblingHost {
public:
    // The window has to be real because its handle is compared as the owner of the notices and is
    // printed into the player's command line.
    RecordingHost() { m_window.CreateEx(0, AfxRegisterWndClass(0), "Tavrin", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr); }
    ~RecordingHost() override { m_window.DestroyWindow(); }

    HWND GetSiblingOwner() override { return m_window.GetSafeHwnd(); }
    void HideOverlays() override { ++overlaysHidden; }
    void YieldToSibling() override { ++yields; }
    void ReturnFromSibling() override { ++returns; }
    void ExitProgram() override { ++exits; }

    int overlaysHidden = 0, yields = 0, returns = 0, exits = 0;

private:
    CWnd m_window;
};

class SiblingProgramsTest : public testing_support::MachineTest {
protected:
    void SetUp() override { ASSERT_TRUE(CreateFolder(platform::kProgramFolder)); }
    void TearDown() override
    {
        // g_tvManager is global and outlives the fixture, so a recording flag or path left set
        // here would reach the next test.
        g_tvManager.m_bRecording = FALSE;
        g_tvManager.m_strSnapPath.Empty();
        g_tvManager.m_strRecordPath.Empty();
    }

    std::vector<UINT> NoticeTexts() const
    {
        std::vector<UINT> texts;
        // Besides collecting the text ids, oldest first, this checks that each box had the host's
        // window as owner, the same caption and the information icon. After a second failure the
        // first id is still in front, as in {34054, 34057}.
        for (const auto& box : m_windows.boxes) {
            EXPECT_EQ(box.owner, m_host.GetSiblingOwner());
            EXPECT_EQ(box.caption, 57344u);
            EXPECT_EQ(box.type, static_cast<UINT>(MB_ICONINFORMATION));
            texts.push_back(box.text);
        }
        return texts;
    }

    testing_support::VirtualClock m_clock;
    testing_support::ProgramResources m_resources;
    testing_support::RecordingEngineWindows m_windows;
    testing_support::ShellStarts m_shell;
    // Must be declared before m_siblings, which is built with it and destroyed before it. It is
    // mutable because NoticeTexts is const and GetSiblingOwner is not.
    mutable RecordingHost m_host;
    CSiblingPrograms m_siblings{m_host};
};

struct LookupCase {
    const char* name;
    SiblingProgram program;
    const char* installed;   // a file put in place first, or nullptr
    const char* registered;  // a value name under the common key, or nullptr
    const char* registeredPath;
    const char* expected;
    // Shows whether the registry was asked: the lookup creates the common key when it gets that
    // far, even if it finds no path there. Rows that register a path expect true in any case,
    // since the test has then made the key itself.
    bool keyAfterwards;
};

class SiblingLookupTest : public SiblingProgramsTest, public testing::WithParamInterface<LookupCase> {};

TEST_P(SiblingLookupTest, FindsTheProgramUnderProgramFilesElseWhereTheRegistrySaysItIs)
{
    const LookupCase& row = GetParam();
    if (row.installed) Touch(row.installed);
    if (row.registered) SetRegisteredPath(row.registered, row.registeredPath);

    EXPECT_EQ(std::string(FindSiblingProgram(row.program)), row.expected);
    EXPECT_EQ(CommonKeyExists(), row.keyAfterwards);
}

// A returned path need not lead to a file: nothing is put at the registered places, and with
// neither file nor value the built path comes back. The caller has to test for the file.
INSTANTIATE_TEST_SUITE_P(
    Programs, SiblingLookupTest,
    testing::Values(
        LookupCase{"BrowserInstalledIsFoundWithoutTheRegistry", SiblingProgram::ImageBrowser, kBrowser, nullptr, nullptr,
                   kBrowser, false},
        LookupCase{"BrowserMissingTakesItsRegisteredPath", SiblingProgram::ImageBrowser, nullptr, "Tessaly",
                   "D:\\Apps\\Tessaly.exe", "D:\\Apps\\Tessaly.exe", true},
        LookupCase{"BrowserMissingAndUnregisteredKeepsTheBuiltPathAndLeavesTheKey", SiblingProgram::ImageBrowser,
                   nullptr, nullptr, nullptr, kBrowser, true},
        LookupCase{"BrowserIgnoresThePlayersValue", SiblingProgram::ImageBrowser, nullptr, "Ombrate",
                   "D:\\Apps\\Ombrate.exe", kBrowser, true},
        LookupCase{"PlayerInstalledWinsOverItsRegisteredPath", SiblingProgram::VideoPlayer, kPlayer, "Ombrate",
                   "D:\\Apps\\Ombrate.exe", kPlayer, true},
        LookupCase{"PlayerMissingTakesItsRegisteredPath", SiblingProgram::VideoPlayer, nullptr, "Ombrate",
                   "E:\\Player\\Ombrate.exe", "E:\\Player\\Ombrate.exe", true},
        LookupCase{"UpdaterHasNoRegisteredPath", SiblingProgram::Updater, nullptr, nullptr, nullptr, kUpdater, false},
        LookupCase{"UpdaterIgnoresAValueNamedAfterIt", SiblingProgram::Updater, nullptr, "Jorvell",
                   "D:\\Apps\\Jorvell.exe", kUpdater, true}),
    [](const testing::TestParamInfo<LookupCase>& info) { return std::string(info.param.name); });

TEST_F(SiblingProgramsTest, TheImageBrowserOpensTheSnapshotFolderFromItsOwnFolder)
{
    g_tvManager.m_strSnapPath = "D:\\Snapshots";
    // Nothing is installed yet, so the lookup goes on to the registry, leaving the key behind, and
    // the launch ends in notice 34054 without a start.
    EXPECT_FALSE(m_siblings.LaunchImageBrowser());
    EXPECT_EQ(NoticeTexts(), std::vector<UINT>{34054});
    EXPECT_TRUE(m_shell.starts.empty());
    EXPECT_TRUE(CommonKeyExists());

    Touch(kBrowser);
    EXPECT_TRUE(m_siblings.LaunchImageBrowser());
    ASSERT_EQ(m_shell.starts.size(), 1u);
    const auto& start = m_shell.starts[0];
    EXPECT_EQ(start.verb, "Open");
    EXPECT_EQ(start.file, kBrowser);
    EXPECT_EQ(start.parameters, "D:\\Snapshots");
    EXPECT_EQ(start.folder, "C:\\Program Files\\Orvane\\Tessaly");
    EXPECT_EQ(start.show, SW_SHOWNORMAL);

    // ShellExecute reports failure by a value of 32 or less, and SE_ERR_ACCESSDENIED is 5. The
    // file is found this time, so the notice is 34057, the one for a failed start.
    m_shell.Answer(SE_ERR_ACCESSDENIED);
    EXPECT_FALSE(m_siblings.LaunchImageBrowser());
    EXPECT_EQ(NoticeTexts(), (std::vector<UINT>{34054, 34057}));
    // Three launches hid the overlays three times, so they go whether or not the program is found
    // and started.
    EXPECT_EQ(m_host.overlaysHidden, 3);
}

TEST_F(SiblingProgramsTest, TheMoviePlayerIsToldTheShortRecordFolderAndTheWindowAndHoldsTheDeviceUntilResume)
{
    // The folder has to exist to have a short name. "My Recordings" loses its space and is cut to
    // six letters plus ~1, which gives MYRECO~1 and keeps the parameter free of spaces.
    ASSERT_TRUE(CreateFolder("C:\\My Recordings"));
    g_tvManager.m_strRecordPath = "C:\\My Recordings";
    EXPECT_FALSE(m_siblings.LaunchVideoPlayer());
    EXPECT_EQ(NoticeTexts(), std::vector<UINT>{34055});

    Touch(kPlayer);
    EXPECT_FALSE(m_siblings.LaunchVideoPlayer()) << "the player's start answers 0 even when it works";
    ASSERT_EQ(m_shell.starts.size(), 1u);
    const auto& start = m_shell.starts[0];
    EXPECT_EQ(start.file, kPlayer);
    EXPECT_EQ(start.parameters,
              "/P=C:\\MYRECO~1 /H=" + std::to_string(reinterpret_cast<INT_PTR>(m_host.GetSiblingOwner())));
    EXPECT_EQ(start.folder, "");
    EXPECT_TRUE(m_siblings.IsSiblingRunning());

    m_siblings.LaunchVideoPlayer();
    EXPECT_EQ(m_shell.starts.size(), 1u) << "one player at a time";

    // No device to give back on this machine: the program ends.
    EXPECT_EQ(m_siblings.OnResumeVideo(), 0);
    // The running state ends even though the device was not got back; the host is asked to exit
    // and not to return.
    EXPECT_FALSE(m_siblings.IsSiblingRunning());
    EXPECT_EQ(m_host.exits, 1);
    EXPECT_EQ(m_host.returns, 0);
}

TEST_F(SiblingProgramsTest, TheMoviePlayerIsNotStartedWhileRecordingOrWhenItsStartFails)
{
    Touch(kPlayer);
    g_tvManager.m_bRecording = TRUE;
    m_siblings.LaunchVideoPlayer();
    EXPECT_TRUE(m_shell.starts.empty());
    // A count of 0 shows that the recording check comes before the overlays are hidden.
    EXPECT_EQ(m_host.overlaysHidden, 0);

    g_tvManager.m_bRecording = FALSE;
    m_shell.Answer(SE_ERR_OOM);
    m_siblings.LaunchVideoPlayer();
    EXPECT_EQ(m_shell.starts.size(), 1u);
    EXPECT_EQ(NoticeTexts(), std::vector<UINT>{34056});
    // A failed start must not leave the player marked as running, or the next launch would be held
    // back as a second one.
    EXPECT_FALSE(m_siblings.IsSiblingRunning());
}

TEST_F(SiblingProgramsTest, TheUpdaterGetsSevenFieldsAndStartsInTheProgramFolder)
{
    EXPECT_FALSE(m_siblings.LaunchUpdater());
    EXPECT_EQ(NoticeTexts(), std::vector<UINT>{34053});
    // The updater is looked for in one place only, so the registry is not asked and the key is not
    // created.
    EXPECT_FALSE(CommonKeyExists());

    Touch(kUpdater);
    EXPECT_TRUE(m_siblings.LaunchUpdater());
    ASSERT_EQ(m_shell.starts.size(), 1u);
    const auto& start = m_shell.starts[0];
    EXPECT_EQ(start.file, kUpdater);
    // Commas part the seven fields, so the spaces in the second field and in the folder at the end
    // stand without quotes.
    EXPECT_EQ(start.parameters,
              "Tavrin,Tavrin TV,Tavrin,https://orvane.example/update,1.0,TRUE,C:\\Program Files\\Orvane\\Tavrin");
    EXPECT_EQ(start.folder, platform::kProgramFolder);

    m_shell.Answer(SE_ERR_NOASSOC);
    EXPECT_FALSE(m_siblings.LaunchUpdater());
    EXPECT_EQ(NoticeTexts(), (std::vector<UINT>{34053, 34052}));
}

TEST_F(SiblingProgramsTest, SuspendHandsTheDeviceOverTwiceWithoutHarmAndAnExitRequestSkipsTheCompanion)
{
    EXPECT_EQ(m_siblings.OnSuspendVideo(), 0);
    EXPECT_EQ(m_siblings.OnSuspendVideo(), 0);
    EXPECT_EQ(m_host.yields, 2);
    EXPECT_EQ(m_host.exits, 0);

    EXPECT_EQ(m_siblings.OnExitRequest(), 0);
    EXPECT_EQ(m_windows.companionRequests, std::vector<BOOL>{FALSE});
    EXPECT_EQ(m_host.exits, 1);
}

// regsvr32 runs hidden on each file's short path; nothing is awaited.
class FilterRegistrationTest : public testing_support::MachineTest {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(CreateFolder(platform::kProgramFolder));
        ASSERT_TRUE(::SetCurrentDirectoryA(platform::kProgramFolder));
        ASSERT_TRUE(CreateFolder("C:\\Windows\\System32"));
    }

    std::vector<std::string> Registrations() const
    {
        std::vector<std::string> lines;
        for (const auto& start : m_shell.starts) {
            EXPECT_EQ(start.verb, "Open");
            EXPECT_EQ(start.file, "C:\\Windows\\System32\\Regsvr32.exe");
            EXPECT_EQ(start.folder, "");
            EXPECT_EQ(start.show, SW_HIDE);
            lines.push_back(start.parameters);
        }
        return lines;
    }

    testing_support::ShellStarts m_shell;
};

TEST_F(FilterRegistrationTest, ThePrivateCopiesAreRegisteredAtStartAndTheSystemsOwnPutBackAtExit)
{
    Touch(CString(platform::kProgramFolder) + "\\Mpeg4Filter\\mpg4ds32.ax");
    Touch(CString(platform::kProgramFolder) + "\\Mpeg4Filter\\quartz.dll");
    Touch("C:\\Windows\\System32\\mpg4ds32.ax");
    Touch("C:\\Windows\\System32\\quartz.dll");

    RegisterFilters(TRUE);
    // The paths stand unquoted before the switches, and their short names keep them free of
    // spaces: Program Files becomes PROGRA~1 and Mpeg4Filter becomes MPEG4F~1.
    EXPECT_EQ(Registrations(), (std::vector<std::string>{"C:\\PROGRA~1\\Orvane\\Tavrin\\MPEG4F~1\\mpg4ds32.ax -s",
                                                         "C:\\PROGRA~1\\Orvane\\Tavrin\\MPEG4F~1\\quartz.dll -s"}));
    // Without this the two commands from the start would come first in the list checked for the
    // exit.
    m_shell.starts.clear();
    RegisterFilters(FALSE);
    // The two files are treated differently at exit: mpg4ds32.ax is just registered again from the
    // system folder, while the private quartz.dll is unregistered before the system's copy is
    // registered.
    EXPECT_EQ(Registrations(), (std::vector<std::string>{"C:\\Windows\\System32\\mpg4ds32.ax -s",
                                                         "C:\\PROGRA~1\\Orvane\\Tavrin\\MPEG4F~1\\quartz.dll -u -s",
                                                         "C:\\Windows\\System32\\quartz.dll -s"}));
}

TEST_F(FilterRegistrationTest, MissingFilesAreNotRegistered)
{
    RegisterFilters(TRUE);
    EXPECT_TRUE(Registrations().empty());
    RegisterFilters(FALSE);
    EXPECT_EQ(Registrations(), std::vector<std::string>{" -u -s"}) << "the private copy is unregistered untested";
}

}  // namespace
