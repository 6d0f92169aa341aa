#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <string>

#include <shlobj.h>
#include <shlwapi.h>

#include <optional>
#include <vector>

#include "TestClock.h"
#include "TestMachine.h"
#include "platform/shell.h"
#include "platform/user.h"
#include "UiHelpers.h"

namespace {

struct PathCase {
    const char* name;
    const char* path;
    int part;
    const char* expected;
};

class PathParts : public ::testing::TestWithParam<PathCase> {};

TEST_P(PathParts, GivesThePartAsked)
{
    EXPECT_STREQ(GetPathPart(GetParam().path, GetParam().part), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Table, PathParts,
    ::testing::Values(PathCase{"Drive", "C:\\Rec\\news.mpg", PATH_DRIVE, "C:"},
                      PathCase{"Folder", "C:\\Rec\\news.mpg", PATH_FOLDER, "C:\\Rec"},
                      PathCase{"File", "C:\\Rec\\news.mpg", PATH_FILE, "news.mpg"},
                      PathCase{"Title", "C:\\Rec\\news.mpg", PATH_TITLE, "news"},
                      PathCase{"Extension", "C:\\Rec\\news.mpg", PATH_EXTENSION, "mpg"},
                      PathCase{"FolderOfADriveRoot", "C:\\", PATH_FOLDER, "C:"},
                      PathCase{"FileWithoutAnyBackslash", "news.mpg", PATH_FILE, "news.mpg"},
                      PathCase{"NoExtension", "news", PATH_EXTENSION, ""},
                      PathCase{"DotInAFolderOnly", "C:\\a.b\\news", PATH_TITLE, "news"},
                      PathCase{"UnknownPart", "C:\\Rec\\news.mpg", 6, ""},
                      PathCase{"NoDrive", "news.mpg", PATH_DRIVE, ""}),
    [](const auto& info) { return std::string(info.param.name); });

class Folders : public testing_support::MachineTest {};

TEST_F(Folders, CreateDirectoryTreeMakesEveryMissingParent)
{
    EXPECT_TRUE(CreateDirectoryTree("C:\\a\\b", 0));
    EXPECT_TRUE(IsDirectory("C:\\a"));
    EXPECT_TRUE(IsDirectory("C:\\a\\b"));
    EXPECT_TRUE(CreateDirectoryTree("C:\\a\\b", 0)) << "an existing folder is success";
    EXPECT_FALSE(CreateDirectoryTree("\\\\server\\share\\x", 0));
    EXPECT_FALSE(IsDirectory("C:\\a\\missing"));
}

TEST_F(Folders, ReadResourceDataCopiesNoMoreThanTheResource)
{
    std::filesystem::path data = m_machine.Root() / "filter.bin";
    std::ofstream(data) << "abc";
    ASSERT_TRUE(m_machine.InstallBundle("Filters.dll", "200 FILTER \"filter.bin\"\n"));
    HMODULE module = LoadLibraryA("Filters.dll");

    DWORD length = 0;
    ASSERT_TRUE(ReadResourceData(MAKEINTRESOURCE(200), "FILTER", module, nullptr, &length));
    EXPECT_EQ(length, 3u);
    char small[2];
    length = sizeof(small);
    EXPECT_FALSE(ReadResourceData(MAKEINTRESOURCE(200), "FILTER", module, small, &length));
    char large[8];
    std::memset(large, 'x', sizeof(large));
    length = sizeof(large);
    ASSERT_TRUE(ReadResourceData(MAKEINTRESOURCE(200), "FILTER", module, large, &length));
    EXPECT_EQ(std::string(large, sizeof(large)), "abcxxxxx");
    EXPECT_FALSE(ReadResourceData(MAKEINTRESOURCE(201), "FILTER", module, nullptr, &length));

    EXPECT_STREQ(GetModuleFolder(module), "C:\\Program Files\\Orvane\\Tavrin");
    FreeLibrary(module);
}

TEST(BitmapBlits, DrawBitmapRectCopiesTheTopLeftPartAndNeedsABitmap)
{
    CBitmap picture;
    const DWORD pixels[4] = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF};  // red green / blue white
    picture.CreateBitmap(2, 2, 1, 32, pixels);
    CBitmap canvas;
    canvas.CreateBitmap(3, 3, 1, 32, nullptr);
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    CBitmap* old = dc.SelectObject(&canvas);
    EXPECT_TRUE(DrawBitmapRect(&dc, CRect(1, 1, 2, 3), &picture));
    EXPECT_EQ(dc.GetPixel(1, 1), RGB(255, 0, 0));
    EXPECT_EQ(dc.GetPixel(1, 2), RGB(0, 0, 255));
    EXPECT_EQ(dc.GetPixel(2, 1), RGB(0, 0, 0));
    EXPECT_TRUE(BlitBitmapPart(&dc, 0, 0, CRect(1, 1, 2, 2), &picture));
    EXPECT_EQ(dc.GetPixel(0, 0), RGB(255, 255, 255));
    CBitmap empty;
    EXPECT_FALSE(DrawBitmapRect(&dc, CRect(0, 0, 1, 1), &empty));
    EXPECT_FALSE(DrawBitmapTransparent(&dc, 0, 0, RGB(0, 255, 0), nullptr));
    dc.SelectObject(old);
}

}  // namespace

// ---------------------------------------------------------------------------
// Folder choice, self-ending boxes, auto-completion

class ShellHelpers : public testing_support::MachineTest {
protected:
    void TearDown() override
    {
        platform::shell::ResetShell();
        platform::user::SetMessageBoxResponder(nullptr);
        platform::user::ClearMessageBoxCalls();
    }
};

TEST_F(ShellHelpers, BrowseForFolderStartsAtTheGivenFolderAndReplacesItOnlyWhenOneIsChosen)
{
    ASSERT_TRUE(::CreateDirectoryA("C:\\Shots", nullptr));
    ASSERT_TRUE(::CreateDirectoryA("C:\\Films", nullptr));
    std::vector<std::string> heard;
    std::optional<std::string> answer = "C:\\Films";
    platform::shell::SetFolderResponder([&](const std::string& title, UINT flags) {
        heard.push_back(title + (flags & BIF_NEWDIALOGSTYLE ? " new" : " old"));
        return answer;
    });
    CString folder = "C:\\Shots";
    EXPECT_EQ(BrowseForFolder(folder, "Pick", nullptr, BIF_RETURNONLYFSDIRS), BROWSE_CHOSEN);
    EXPECT_STREQ(folder, "C:\\Films");
    answer.reset();
    EXPECT_EQ(BrowseForFolder(folder, "Again", nullptr, 0), BROWSE_NOT_CHOSEN);
    EXPECT_STREQ(folder, "C:\\Films") << "Cancel keeps the folder";
    EXPECT_EQ(heard, (std::vector<std::string>{"Pick new", "Again new"}));
}

TEST_F(ShellHelpers, MessageBoxTimeoutEndsWithTheTimeoutResultOnTheSixthTickOfFiveSeconds)
{
    testing_support::VirtualClock clock;
    int ticksBeforeQuit = -1;
    platform::user::SetMessageBoxResponder([&](const platform::user::MessageBoxCall&) {
        for (int tick = 1; tick <= 10 && ticksBeforeQuit < 0; ++tick)
            if (!platform::user::AdvanceAndPump(1000)) ticksBeforeQuit = tick;
        return 0;
    });
    EXPECT_EQ(MessageBoxTimeout(nullptr, "Recording starts", "Tavrin", IDCANCEL, MB_OKCANCEL, 5000), IDCANCEL);
    EXPECT_EQ(ticksBeforeQuit, 6);

    platform::user::SetMessageBoxResponder([](const platform::user::MessageBoxCall&) { return IDOK; });
    EXPECT_EQ(MessageBoxTimeout(nullptr, "Recording starts", "Tavrin", IDCANCEL, MB_OKCANCEL, 5000), IDOK)
        << "answered in time";
    MSG quit;
    EXPECT_FALSE(::PeekMessageA(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) << "no quit message left behind";
}

TEST_F(ShellHelpers, EnableAutoCompleteAsksTheShellForAWindowAndFailsWithoutOne)
{
    platform::shell::ClearSystemCalls();
    HWND edit = ::CreateWindowExA(0, "Edit", "", WS_POPUP, 0, 0, 100, 20, nullptr, nullptr, nullptr, nullptr);
    EXPECT_EQ(EnableAutoComplete(edit, SHACF_FILESYS_DIRS), S_OK);
    EXPECT_EQ(EnableAutoComplete(static_cast<CWnd*>(nullptr), SHACF_FILESYS_DIRS), E_FAIL);
    ASSERT_EQ(platform::shell::SystemCalls().size(), 1u);
    EXPECT_NE(platform::shell::SystemCalls()[0].find("SHAutoComplete"), std::string::npos);
    EXPECT_NE(platform::shell::SystemCalls()[0].find("flags=0x20"), std::string::npos);
    ::DestroyWindow(edit);
}
