// The open and save file dialogs, driven as a person would: through the
// dialog itself, or through the file responder that types a name and presses OK.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <commdlg.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "UserTestSupport.h"

using namespace user_test;
using testing::ElementsAre;
using testing::HasSubstr;

namespace {

// These are control ids inside the open and save dialogs. The tests talk to the first with list
// box messages, to the second with combo box messages, and set the third's text as a typed name.
constexpr int kList = 0x460;
constexpr int kType = 0x470;
constexpr int kNameBox = 0x480;
// Labels and patterns alternate, each ended by a NUL. The literal's own terminator follows the
// last written \0 and gives the second NUL that ends the list, so dropping that \0 would leave the
// list unended. Counted from 1, as nFilterIndex does, the .tvb pair is 1 and the .ini pair is 2.
constexpr char kFilter[] = "Channel lists (*.tvb)\0*.tvb\0Ini files (*.ini)\0*.ini\0";

// The fixture builds a small folder tree and a record that is ready to pass to either dialog. A
// test adds its flags, installs a responder and then calls the dialog function, which runs the
// responder before it returns.
class FileDialogTest : public UserTest {
protected:
    void SetUp() override
    {
        UserTest::SetUp();
        ASSERT_TRUE(CreateDirectoryA("C:\\Lists", nullptr));
        // The parent has to exist first, because CreateDirectoryA makes just the last part of a
        // path.
        ASSERT_TRUE(CreateDirectoryA("C:\\Lists\\Sub", nullptr));
        // There is one file for each filter pair and one, c.txt, that matches neither, so a list
        // that ignores the filter would show it.
        for (const char* name : {"C:\\Lists\\TVChl.tvb", "C:\\Lists\\b.ini", "C:\\Lists\\c.txt"})
            CloseHandle(CreateFileA(name, GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr));
        m_info.lStructSize = sizeof m_info;
        m_info.lpstrFilter = kFilter;
        // The buffer works in both directions: the name it holds on entry is proposed in the
        // dialog, and the chosen full path comes back in it.
        m_info.lpstrFile = m_file;
        m_info.nMaxFile = sizeof m_file;
        m_info.lpstrInitialDir = "C:\\Lists";
        m_info.lpstrDefExt = "tvb";
    }
    void TearDown() override
    {
        // The responders capture locals of the test body by reference, and those are gone once the
        // body has returned. They are removed before the base class tears down the rest.
        platform::user::SetFileResponder(nullptr);
        platform::user::SetDialogResponder(nullptr);
        platform::user::ClearDialogCalls();
        UserTest::TearDown();
    }

    // Reads the list box of a dialog that is still open, so it has to be called from inside a
    // dialog responder. LB_GETTEXT takes no buffer size, which is why the buffer has room for a
    // whole path.
    static std::vector<std::string> Rows(HWND dialog)
    {
        std::vector<std::string> rows;
        for (int row = 0; row < SendDlgItemMessageA(dialog, kList, LB_GETCOUNT, 0, 0); ++row) {
            char text[MAX_PATH];
            SendDlgItemMessageA(dialog, kList, LB_GETTEXT, row, reinterpret_cast<LPARAM>(text));
            rows.emplace_back(text);
        }
        return rows;
    }
    // BM_CLICK is sent, not posted, so the dialog has already dealt with the name when this
    // returns. The caller can then ask at once whether the dialog ended.
    static void TypeAndOk(HWND dialog, const char* name)
    {
        SetDlgItemTextA(dialog, kNameBox, name);
        SendDlgItemMessageA(dialog, IDOK, BM_CLICK, 0, 0);
    }

    // The braces zero the fields SetUp does not fill, among them nFilterIndex. The record points
    // at m_file, so a plain copy of it shares the same buffer.
    OPENFILENAMEA m_info{};
    char m_file[MAX_PATH] = "";
};

TEST_F(FileDialogTest, SavingOverAFileAsksFirstAndANameWithoutExtensionGetsTheDefaultOne)
{
    // With the default extension this becomes TVChl.tvb, which SetUp has created, so the overwrite
    // question must come up.
    std::strcpy(m_file, "TVChl");
    m_info.Flags = OFN_EXPLORER | OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY;
    platform::user::FileDialogCall heard{};
    platform::user::SetFileResponder([&](const platform::user::FileDialogCall& call) -> std::optional<std::string> {
        heard = call;
        // Returning the proposed name unchanged stands for a person who presses OK without typing.
        return call.name;
    });
    // The responder captures this by reference, so changing it further down changes the answer for
    // the second call without a new responder.
    int answer = IDNO;
    platform::user::SetMessageBoxResponder([&](const platform::user::MessageBoxCall&) { return answer; });

    EXPECT_FALSE(GetSaveFileNameA(&m_info)) << "No keeps the dialog, which is then cancelled";
    // A zero error code tells a cancelled dialog from one that failed; the return value is FALSE
    // for both.
    EXPECT_EQ(CommDlgExtendedError(), 0u);
    EXPECT_TRUE(heard.save);
    EXPECT_EQ(heard.title, "Save As");
    EXPECT_EQ(heard.folder, "C:\\Lists");
    EXPECT_EQ(heard.name, "TVChl");
    EXPECT_THAT(heard.filters, ElementsAre(std::pair<std::string, std::string>{"Channel lists (*.tvb)", "*.tvb"},
                                           std::pair<std::string, std::string>{"Ini files (*.ini)", "*.ini"}));
    ASSERT_EQ(platform::user::MessageBoxCalls().size(), 1u);
    // The full path in the question shows that folder and extension are added before the check for
    // an existing file.
    EXPECT_THAT(platform::user::MessageBoxCalls()[0].text, HasSubstr("C:\\Lists\\TVChl.tvb already exists"));

    answer = IDYES;
    ASSERT_TRUE(GetSaveFileNameA(&m_info));
    EXPECT_STREQ(m_file, "C:\\Lists\\TVChl.tvb");
    // Both offsets count characters from the start of the path. "C:\Lists\" has 9, so the name
    // starts at 9, and "TVChl." adds 6, so the extension starts at 15.
    EXPECT_EQ(m_info.nFileOffset, 9);
    EXPECT_EQ(m_info.nFileExtension, 15);
    EXPECT_EQ(m_info.nFilterIndex, 1u);
}

TEST_F(FileDialogTest, TheListShowsFoldersAndTheFilesOfTheChosenTypeAndAMissingFileIsRefused)
{
    m_info.Flags = OFN_EXPLORER | OFN_FILEMUSTEXIST | OFN_HIDEREADONLY;
    std::vector<std::string> firstRows, iniRows;
    bool stayedForMissing = false;
    // The whole conversation with the dialog takes place in this function, while GetOpenFileNameA
    // has not yet returned. Results are kept in locals and checked afterwards.
    platform::user::SetDialogResponder([&](HWND dialog) {
        firstRows = Rows(dialog);
        // The combo box counts from 0, so 1 is the .ini pair and comes back as nFilterIndex 2.
        // CB_SETCURSEL does not notify the parent, so the CBN_SELCHANGE a person would cause is
        // sent by hand.
        SendDlgItemMessageA(dialog, kType, CB_SETCURSEL, 1, 0);
        SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(kType, CBN_SELCHANGE), reinterpret_cast<LPARAM>(GetDlgItem(dialog, kType)));
        iniRows = Rows(dialog);
        TypeAndOk(dialog, "missing.ini");
        // This has to be read before the next name is typed, because the last one, b.ini, does end
        // the dialog.
        stayedForMissing = !platform::user::DialogEnded(dialog);
        TypeAndOk(dialog, "Sub");
        TypeAndOk(dialog, "..");
        TypeAndOk(dialog, "b.ini");
    });
    ASSERT_TRUE(GetOpenFileNameA(&m_info));
    EXPECT_THAT(firstRows, ElementsAre("[..]", "[Sub]", "TVChl.tvb"));
    EXPECT_THAT(iniRows, ElementsAre("[..]", "[Sub]", "b.ini"));
    EXPECT_TRUE(stayedForMissing);
    // One box in total means that typing Sub and .. raised no complaint, although neither names a
    // file.
    ASSERT_EQ(platform::user::MessageBoxCalls().size(), 1u);
    EXPECT_THAT(platform::user::MessageBoxCalls()[0].text, HasSubstr("File not found"));
    EXPECT_STREQ(m_file, "C:\\Lists\\b.ini") << "a folder typed is opened, and .. goes back up";
    EXPECT_EQ(m_info.nFilterIndex, 2u);
}

TEST_F(FileDialogTest, APersonWalksFoldersAndDrivesByKeyboardAndTakesAFileWithEnter)
{
    m_info.Flags = OFN_EXPLORER | OFN_FILEMUSTEXIST | OFN_HIDEREADONLY;
    // Keys go to whichever window has the focus at that moment, and through IsDialogMessageA,
    // because that is where a dialog gives Enter and the arrow keys their meaning.
    auto key = [](HWND dialog, WPARAM code) {
        MSG msg{GetFocus(), WM_KEYDOWN, code, 1, 0, {}};
        IsDialogMessageA(dialog, &msg);
    };
    // A text that is not in the list gives the number of rows, one past the last valid index.
    auto rowOf = [](HWND dialog, const std::string& text) {
        const std::vector<std::string> rows = Rows(dialog);
        return static_cast<WPARAM>(std::find(rows.begin(), rows.end(), text) - rows.begin());
    };
    int focusAtStart = 0;
    std::vector<std::string> rootRows, driveRows;
    platform::user::SetDialogResponder([&](HWND dialog) {
        // This must be read before WM_NEXTDLGCTL moves the focus to the list.
        focusAtStart = GetDlgCtrlID(GetFocus());
        HWND list = GetDlgItem(dialog, kList);
        // TRUE in lParam says that wParam is the handle of the control to focus, not a direction.
        SendMessageA(dialog, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(list), TRUE);
        key(dialog, VK_DOWN);    // [..]
        key(dialog, VK_RETURN);  // up to the root of C:
        rootRows = Rows(dialog);
        key(dialog, VK_DOWN);
        key(dialog, VK_RETURN);  // up to the drives
        driveRows = Rows(dialog);
        key(dialog, VK_DOWN);
        key(dialog, VK_RETURN);  // into the root of C:
        // The row is looked up by its text because its position depends on what else lies in the
        // root of C:.
        SendMessageA(list, LB_SETCURSEL, rowOf(dialog, "[Lists]"), 0);
        key(dialog, VK_RETURN);
        // Three presses pass [..] and [Sub] and stop on TVChl.tvb, as the list starts without a
        // selection after a folder is opened.
        for (int row = 0; row < 3; ++row) key(dialog, VK_DOWN);  // TVChl.tvb
        key(dialog, VK_RETURN);
    });
    ASSERT_TRUE(GetOpenFileNameA(&m_info));
    EXPECT_EQ(focusAtStart, kNameBox) << "the name box has the focus first";
    EXPECT_THAT(rootRows, testing::Contains("[Lists]"));
    EXPECT_EQ(rootRows.front(), "[..]") << "a drive's root goes up to the drives";
    EXPECT_THAT(driveRows, testing::Contains("[-c-]"));
    EXPECT_STREQ(m_file, "C:\\Lists\\TVChl.tvb");
}

TEST_F(FileDialogTest, ARecordOfAnotherSizeOrABufferTooSmallFailsWithItsReason)
{
    platform::user::SetFileResponder([](const platform::user::FileDialogCall&) { return std::string("TVChl.tvb"); });
    OPENFILENAMEA wrong = m_info;
    // The size is wrong in a copy, so m_info stays valid for the second half of the test.
    wrong.lStructSize = 76;
    EXPECT_FALSE(GetOpenFileNameA(&wrong));
    EXPECT_EQ(CommDlgExtendedError(), static_cast<DWORD>(CDERR_STRUCTSIZE));

    char small[8] = "";
    m_info.lpstrFile = small;
    m_info.nMaxFile = sizeof small;
    EXPECT_FALSE(GetOpenFileNameA(&m_info));
    EXPECT_EQ(CommDlgExtendedError(), static_cast<DWORD>(FNERR_BUFFERTOOSMALL));
    // When the buffer is too small, its first two bytes carry the size that is needed. They are
    // copied out because a char array need not be aligned for a WORD.
    WORD needed = 0;
    std::memcpy(&needed, small, sizeof needed);
    // sizeof a literal counts its terminator: 18 characters and the NUL make 19, well over the 8
    // bytes offered.
    EXPECT_EQ(needed, sizeof "C:\\Lists\\TVChl.tvb");
}

}  // namespace
