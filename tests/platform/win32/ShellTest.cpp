/*
 * Calls Win32 shell and system functions and checks both their answers and the text they leave in
 * a log of calls. Tests that compare the whole log fix its order and its number of entries, and
 * failed calls can appear in it too. What a user or the system would decide is set beforehand,
 * through a start responder, a folder responder, a list separator or a shell version. The fixture
 * resets the shell before and after each test so that one test's settings and log do not reach the
 * next. One test really starts a process, a small script found through an environment variable.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <shlobj.h>
#include <shlwapi.h>
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>

#include "TestClock.h"
#include "TestMachine.h"
#include "platform/shell.h"

using testing::ElementsAre;

namespace {

// The window system's values, which this layer does not know.
constexpr int kShowNormal = 5;   // SW_SHOW
constexpr UINT kWarningBeep = 0x30;  // MB_ICONWARNING

class ShellTest : public testing_support::MachineTest {
protected:
    void SetUp() override { platform::shell::ResetShell(); }
    void TearDown() override
    {
        platform::shell::ResetShell();
        // The environment belongs to the whole process, so a folder set by one test would
        // otherwise still be in force in the next.
        unsetenv("ORVANE_PROGRAM_DIR");
    }
};

int Started(LPCSTR file, LPCSTR parameters = nullptr)
{
    // ShellExecuteA returns a number in the form of a handle: above 32 means started, and lower
    // values are error codes. The cast goes through intptr_t because a pointer may be wider than
    // int.
    return static_cast<int>(reinterpret_cast<intptr_t>(ShellExecuteA(nullptr, "open", file, parameters, nullptr, kShowNormal)));
}

TEST_F(ShellTest, StartsAreRecordedAndAnsweredByWhatTheyName)
{
    setenv("ORVANE_PROGRAM_DIR", m_machine.Root().c_str(), 1);  // no program is built there
    ASSERT_TRUE(CreateDirectoryA("C:\\docs", nullptr));
    HANDLE file = CreateFileA("C:\\docs\\page.htm", GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
    CloseHandle(file);
    struct Case {
        const char* file;
        int result;
    };
    // A web address needs no file, while a document's path must exist. The program is sought in
    // the folder named by the environment variable, which has none, so it gets the same code as
    // the missing page.
    const Case cases[] = {
        {"http://www.example.org/", 42},
        {"C:\\docs\\page.htm", 42},
        {"C:\\docs\\missing.htm", SE_ERR_FNF},
        {"C:\\Program Files\\Orvane\\Tavrin.exe", SE_ERR_FNF},
        {"", SE_ERR_FNF},
    };
    for (const Case& c : cases) EXPECT_EQ(Started(c.file), c.result) << c.file;
    // The log is oldest first, so this is the first case. The null parameters and folder are
    // logged as empty text.
    EXPECT_EQ(platform::shell::SystemCalls().front(),
              "ShellExecute verb=\"open\" file=\"http://www.example.org/\" parameters=\"\" folder=\"\" show=5");
}

TEST_F(ShellTest, AStartOfTheSuitesProgramRunsItWithItsParameters)
{
    const auto folder = m_machine.Root() / "programs";
    std::filesystem::create_directories(folder);
    const auto marker = m_machine.Root() / "started.txt";
    {
        // The enclosing block closes the stream before the start. Until then the text may still
        // sit in a buffer, and Linux refuses to execute a file that is open for writing.
        std::ofstream script(folder / "Tavrin");
        script << "#!/bin/sh\necho \"$@\" > '" << marker.string() << "'\n";
    }
    // The system runs a script directly only if its execute bit is set.
    std::filesystem::permissions(folder / "Tavrin", std::filesystem::perms::owner_all);
    setenv("ORVANE_PROGRAM_DIR", folder.c_str(), 1);

    // The Windows path differs from the file's name in case and by its extension, yet has to lead
    // to programs/Tavrin.
    EXPECT_EQ(Started("C:\\Program Files\\Orvane\\TAVRIN.EXE", "/Rec \"two words\""), 42);
    ASSERT_TRUE(testing_support::Eventually([&] {
        std::error_code error;
        // The shell creates the marker empty before echo fills it, so existence alone is not
        // enough. On failure file_size returns the largest possible value, which is also above 0,
        // hence the check of the error code after the call.
        return std::filesystem::file_size(marker, error) > 0 && !error;
    }));
    std::ifstream written(marker);
    std::string line;
    std::getline(written, line);
    // The quotes are used up in splitting the command line, and echo joins its arguments with
    // single spaces.
    EXPECT_EQ(line, "/Rec two words");
}

TEST_F(ShellTest, WinExecSplitsTheProgramFromItsParametersAndTheResponderAnswers)
{
    platform::shell::Start seen{};
    // The lambda holds a reference to a local variable, so it must not be called once this test
    // body has returned.
    platform::shell::SetStartResponder([&](const platform::shell::Start& start) {
        seen = start;
        return SE_ERR_NOASSOC;
    });
    // The program loses its quotes, the parameters keep theirs, and the responder's code comes
    // back unchanged as WinExec's result.
    EXPECT_EQ(WinExec("\"C:\\Program Files\\Browser\\browse.exe\" \"C:\\a b.htm\"", kShowNormal), static_cast<UINT>(SE_ERR_NOASSOC));
    EXPECT_EQ(seen.file, "C:\\Program Files\\Browser\\browse.exe");
    EXPECT_EQ(seen.parameters, "\"C:\\a b.htm\"");
}

TEST_F(ShellTest, SystemCallsAreRecordedAndTheSettingsAnswer)
{
    platform::shell::SetListSeparator(";");
    char separator[10];
    // The returned length counts the terminating zero: one character and the terminator make 2.
    EXPECT_EQ(GetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_SLIST, separator, sizeof separator), 2);
    EXPECT_STREQ(separator, ";");

    UINT timeout = 0;
    EXPECT_TRUE(SystemParametersInfoA(SPI_SETPOWEROFFTIMEOUT, 60, nullptr, 0));
    EXPECT_TRUE(SystemParametersInfoA(SPI_GETPOWEROFFTIMEOUT, 0, &timeout, 0));
    EXPECT_EQ(timeout, 60u);

    HANDLE token;
    TOKEN_PRIVILEGES privileges{1, {{{0, 0}, SE_PRIVILEGE_ENABLED}}};
    ASSERT_TRUE(OpenProcessToken(nullptr, TOKEN_ADJUST_PRIVILEGES | TOKEN_QUERY, &token));
    ASSERT_TRUE(LookupPrivilegeValueA(nullptr, SE_SHUTDOWN_NAME, &privileges.Privileges[0].Luid));
    EXPECT_TRUE(AdjustTokenPrivileges(token, FALSE, &privileges, 0, nullptr, nullptr));
    EXPECT_TRUE(CloseHandle(token));
    // Refused because the token was closed just before; the log below has no entry for this call.
    EXPECT_FALSE(AdjustTokenPrivileges(token, FALSE, &privileges, 0, nullptr, nullptr)) << "a closed token";
    EXPECT_TRUE(ExitWindowsEx(EWX_SHUTDOWN | EWX_POWEROFF, 0));
    EXPECT_TRUE(MessageBeep(kWarningBeep));
    // The log shows constants in decimal: 82 and 80 are the set and get actions, 9 is EWX_SHUTDOWN
    // (1) plus EWX_POWEROFF (8), and 48 is 0x30. Reading the locale and looking up the privilege
    // leave no entries.
    EXPECT_THAT(platform::shell::SystemCalls(),
                ElementsAre("SystemParametersInfo 82 60 flags=0", "SystemParametersInfo 80 0 flags=0", "OpenProcessToken",
                            "AdjustTokenPrivileges SeShutdownPrivilege enabled", "CloseHandle token", "ExitWindowsEx 9",
                            "MessageBeep 48"));
}

TEST_F(ShellTest, NotificationIconsAreKeptByWindowAndIdUntilDeletedOrTheShellRestarts)
{
    // No real window or icon stands behind these values; the test checks only that they come back
    // unchanged.
    HWND window = reinterpret_cast<HWND>(0x1234);
    HICON icon = reinterpret_cast<HICON>(0x77);
    NOTIFYICONDATAA data{sizeof data, window, 130, NIF_MESSAGE | NIF_ICON | NIF_TIP, 0x464, icon, {}};
    std::snprintf(data.szTip, sizeof data.szTip, "%s", "First tip");
    EXPECT_TRUE(Shell_NotifyIconA(NIM_ADD, &data));
    EXPECT_FALSE(Shell_NotifyIconA(NIM_ADD, &data)) << "the same window and id twice";
    // With only this flag set, the modify call must replace the tip and leave the message and icon
    // from the first add, as checked below.
    data.uFlags = NIF_TIP;
    std::memset(data.szTip, 'x', sizeof data.szTip);  // unterminated: the shell keeps the whole field
    EXPECT_TRUE(Shell_NotifyIconA(NIM_MODIFY, &data));

    auto icons = platform::shell::NotifyIcons();
    ASSERT_EQ(icons.size(), 1u);
    EXPECT_EQ(icons[0].window, window);
    EXPECT_EQ(icons[0].id, 130u);
    EXPECT_EQ(icons[0].callbackMessage, 0x464u);
    EXPECT_EQ(icons[0].icon, icon);
    EXPECT_EQ(icons[0].tip, std::string(64, 'x'));

    platform::shell::RestartNotificationArea();
    EXPECT_TRUE(platform::shell::NotifyIcons().empty());
    EXPECT_FALSE(Shell_NotifyIconA(NIM_DELETE, &data)) << "gone with the shell";
    // Failed calls are logged as well, but without their details. The restart itself adds no
    // entry.
    EXPECT_THAT(platform::shell::SystemCalls(),
                ElementsAre("Shell_NotifyIcon add id=130 message=0x464 icon tip=\"First tip\"",
                            "Shell_NotifyIcon add id=130 failed",
                            "Shell_NotifyIcon modify id=130 tip=\"" + std::string(64, 'x') + "\"",
                            "Shell_NotifyIcon delete id=130 failed"));
}

TEST_F(ShellTest, ADeviceNotificationRecordsWhatItAsksToHearOf)
{
    DEV_BROADCAST_DEVICEINTERFACE filter{};
    filter.dbcc_size = sizeof filter;
    filter.dbcc_devicetype = DBT_DEVTYP_DEVICEINTERFACE;
    ASSERT_TRUE(platform::GuidFromString("{65E8773D-8F56-11D0-A3B9-00A0C9223196}", filter.dbcc_classguid));
    HDEVNOTIFY handle = RegisterDeviceNotificationA(reinterpret_cast<HANDLE>(0x1234), &filter, DEVICE_NOTIFY_WINDOW_HANDLE);
    ASSERT_NE(handle, nullptr);
    EXPECT_TRUE(UnregisterDeviceNotification(handle));
    // The size is 32 because 12 bytes of header fields, a 16-byte GUID and a one-character name
    // make 29, rounded up to a multiple of four.
    EXPECT_THAT(platform::shell::SystemCalls(),
                ElementsAre("RegisterDeviceNotification size=32 type=5 class={65E8773D-8F56-11D0-A3B9-00A0C9223196}",
                            "UnregisterDeviceNotification"));
}

TEST_F(ShellTest, ASpecialFolderAskedForWithCreateExistsAfterwardsOnANewMachine)
{
    char path[MAX_PATH] = {};
    EXPECT_EQ(GetFileAttributesA("C:\\Documents and Settings"), INVALID_FILE_ATTRIBUTES);
    // The check above shows that even the top folder was absent, so the call has to create the
    // whole chain of parents.
    ASSERT_TRUE(SHGetSpecialFolderPathA(nullptr, path, CSIDL_PERSONAL, TRUE));
    EXPECT_STREQ(path, "C:\\Documents and Settings\\User\\My Documents");
    EXPECT_NE(GetFileAttributesA(path), INVALID_FILE_ATTRIBUTES);

    // Creation can also be asked for by a flag in the folder number, even when the last argument
    // is FALSE.
    ASSERT_TRUE(SHGetSpecialFolderPathA(nullptr, path, CSIDL_APPDATA | CSIDL_FLAG_CREATE, FALSE));
    EXPECT_NE(GetFileAttributesA(path), INVALID_FILE_ATTRIBUTES);
    EXPECT_FALSE(SHGetSpecialFolderPathA(nullptr, path, 0x7F, TRUE));
}

TEST_F(ShellTest, TheFolderBrowserGivesTheChosenFolderAsAnItemList)
{
    char display[MAX_PATH];
    BROWSEINFOA info{nullptr, nullptr, display, "Pick", BIF_RETURNONLYFSDIRS, nullptr, 0, 0};
    EXPECT_EQ(SHBrowseForFolderA(&info), nullptr) << "nobody chooses: Cancel";

    // The responder receives the dialog's title, "Pick", and returns the full path of the folder
    // chosen.
    platform::shell::SetFolderResponder([](const std::string& title, UINT) { return "D:\\Recordings\\" + title; });
    LPITEMIDLIST list = SHBrowseForFolderA(&info);
    ASSERT_NE(list, nullptr);
    char path[MAX_PATH];
    ASSERT_TRUE(SHGetPathFromIDListA(list, path));
    EXPECT_STREQ(path, "D:\\Recordings\\Pick");
    // The display buffer gets just the last part of the path.
    EXPECT_STREQ(display, "Pick");
    // The caller owns the returned item list and has to free it.
    ILFree(list);
}

TEST_F(ShellTest, ShlwapiReportsTheShellsVersionThroughItsExportedDllGetVersion)
{
    HMODULE shlwapi = LoadLibraryA("Shlwapi.dll");
    ASSERT_NE(shlwapi, nullptr) << "every machine has it, without a file";
    // The step through void (*)() avoids the compiler's warning about casting between unrelated
    // function types.
    auto getVersion = reinterpret_cast<DLLGETVERSIONPROC>(reinterpret_cast<void (*)()>(GetProcAddress(shlwapi, "DllGetVersion")));
    ASSERT_NE(getVersion, nullptr);
    EXPECT_EQ(GetProcAddress(shlwapi, "DllInstall"), nullptr);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_PROC_NOT_FOUND));

    DLLVERSIONINFO info{sizeof info, 0, 0, 0, 0};
    ASSERT_EQ(getVersion(&info), S_OK);
    EXPECT_EQ(info.dwMajorVersion, 6u) << "a new machine's shell";
    EXPECT_EQ(info.dwMinorVersion, 0u);
    // Set after the function pointer was fetched, so the version must be read at each call and not
    // fixed at load time.
    platform::shell::SetShellVersion(4, 71);
    ASSERT_EQ(getVersion(&info), S_OK);
    EXPECT_EQ(info.dwMajorVersion, 4u);
    EXPECT_EQ(info.dwMinorVersion, 71u);
    // The structure has five 4-byte fields, 20 bytes, so a stated size of 12 is too small and is
    // refused.
    info.cbSize = 12;
    EXPECT_EQ(getVersion(&info), E_INVALIDARG);
    EXPECT_TRUE(FreeLibrary(shlwapi));
    EXPECT_EQ(LoadLibraryA("NoSuchSystem.dll"), nullptr);
}

TEST_F(ShellTest, MyComputerIsAnItemWithoutAPath)
{
    LPITEMIDLIST computer = nullptr;
    ASSERT_EQ(SHGetSpecialFolderLocation(nullptr, CSIDL_DRIVES, &computer), S_OK);
    // My Computer is a virtual folder with no directory behind it. The marker text shows that a
    // failed call leaves the caller's buffer alone.
    char path[MAX_PATH] = "untouched";
    EXPECT_FALSE(SHGetPathFromIDListA(computer, path));
    EXPECT_STREQ(path, "untouched");
    ILFree(computer);
}

}  // namespace
