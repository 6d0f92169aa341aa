/*
 * Runs SHBrowseForFolderA against a small tree under C:\Media and checks both what it returns and
 * what its callback hears. Browse installs a function that acts on the open dialog, passes the
 * fixture's Caller as the callback data, and turns the returned item into a path. While the dialog
 * runs, the callback records its events in Caller::heard and lets Caller::react answer them, so a
 * test sets react before it calls Browse. The record is kept from one call to the next, and tests
 * that loop over cases clear it first. The last test passes no function for the dialog and lets a
 * folder responder choose instead.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <shlobj.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "BrowseDialogIds.h"
#include "UserTestSupport.h"
#include "platform/shell.h"

using namespace user_test;
using testing::ElementsAre;
using testing::IsEmpty;

namespace {

using namespace testing_support::browse_dialog;

// What the callback heard: the event and its item (SELCHANGED) or text
// (VALIDATEFAILED).
struct Heard {
    UINT event;
    std::string item;
    // Comparing both members lets the tests match whole event sequences, so a right event with a
    // wrong item still fails.
    bool operator==(const Heard&) const = default;
};
// Makes a failed comparison print the event number and item in readable form. GoogleTest finds it
// by argument lookup, so it has to stay in the namespace of Heard.
void PrintTo(const Heard& heard, std::ostream* out) { *out << heard.event << " " << heard.item; }

// The receiving end of the callback: it keeps a record and optionally an answer.
struct Caller {
    std::vector<Heard> heard;
    std::function<int(HWND, UINT, LPARAM)> react;  // the callback's answer

    // The API takes a plain function pointer, so this is static and finds its object through the
    // data value that Browse put in the record's lParam.
    static int CALLBACK Callback(HWND dialog, UINT event, LPARAM lParam, LPARAM data)
    {
        auto& caller = *reinterpret_cast<Caller*>(data);
        std::string item;
        // What lParam points at depends on the event: an item list for BFFM_SELCHANGED, text for
        // BFFM_VALIDATEFAILED. For other events it is not read and the item stays empty.
        if (event == BFFM_SELCHANGED) item = platform::shell::ItemName(reinterpret_cast<LPCITEMIDLIST>(lParam)).value_or("");
        if (event == BFFM_VALIDATEFAILED) item = reinterpret_cast<LPCSTR>(lParam);
        // The event is recorded before react runs, because react may send the dialog a request
        // that calls back in here. Setting the selection during BFFM_INITIALIZED raises
        // BFFM_SELCHANGED, and the record would otherwise show the two in reverse.
        caller.heard.push_back({event, item});
        return caller.react ? caller.react(dialog, event, lParam) : 0;
    }
};

class FolderBrowserTest : public UserTest {
protected:
    void SetUp() override
    {
        UserTest::SetUp();
        platform::shell::ResetShell();
        // The parent comes first in the list, as CreateDirectoryA does not make missing parents.
        for (const char* folder : {"C:\\Media", "C:\\Media\\Films", "C:\\Media\\Music"})
            ASSERT_TRUE(CreateDirectoryA(folder, nullptr));
        // A file among the folders: it must stay out of the folder rows, and as a typed name it is
        // accepted just when the flags include files.
        HANDLE file = CreateFileA("C:\\Media\\notes.txt", GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
        CloseHandle(file);
    }
    void TearDown() override
    {
        platform::user::SetDialogResponder(nullptr);
        platform::user::ClearDialogCalls();
        platform::shell::ResetShell();
        UserTest::TearDown();
    }

    // Browses with the flags, the dialog driven by `drive`; the chosen item or
    // nothing.
    std::optional<std::string> Browse(UINT flags, const std::function<void(HWND)>& drive)
    {
        // An empty function is allowed and leaves the dialog without a responder, which the folder
        // responder test relies on.
        platform::user::SetDialogResponder(drive);
        // The three nulls are the owner, the root and the display name buffer, so browsing starts
        // from the top and the name has to come from the returned item.
        BROWSEINFOA info{nullptr, nullptr, nullptr, "Pick a folder", flags, Caller::Callback,
                         reinterpret_cast<LPARAM>(&m_caller), 0};
        // This does not return until the dialog has ended, so drive and the callback have both
        // finished by the next line.
        LPITEMIDLIST chosen = SHBrowseForFolderA(&info);
        platform::user::SetDialogResponder(nullptr);
        // The caller owns the returned item list, so its name is copied out before the list is
        // freed. A cancelled dialog returns null, which has to come out as no name.
        auto name = platform::shell::ItemName(chosen);
        ILFree(chosen);
        return name;
    }

    static std::string Text(HWND dialog, int id)
    {
        char text[MAX_PATH] = "";
        GetDlgItemTextA(dialog, id, text, sizeof text);
        return text;
    }
    static void Click(HWND dialog, int id) { SendDlgItemMessageA(dialog, id, BM_CLICK, 0, 0); }
    // LB_SETCURSEL moves the selection silently, so the notification a click or double click would
    // bring is sent by hand. The control is a list box, whatever its id is called.
    static void ListCommand(HWND dialog, int row, WORD code)
    {
        SendDlgItemMessageA(dialog, kTree, LB_SETCURSEL, row, 0);
        SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(kTree, code), reinterpret_cast<LPARAM>(GetDlgItem(dialog, kTree)));
    }
    // The first row is the open folder, and the folders in it follow with four spaces in front.
    // Those spaces are part of the text to compare or search for.
    static std::vector<std::string> Rows(HWND dialog)
    {
        std::vector<std::string> rows;
        HWND list = GetDlgItem(dialog, kTree);
        for (int row = 0; row < SendMessageA(list, LB_GETCOUNT, 0, 0); ++row) {
            char text[MAX_PATH];
            SendMessageA(list, LB_GETTEXT, row, reinterpret_cast<LPARAM>(text));
            rows.emplace_back(text);
        }
        return rows;
    }

    // It lives in the fixture so that the address handed to the dialog stays valid for the whole
    // test.
    Caller m_caller;
};

TEST_F(FolderBrowserTest, TheControlsFollowTheFlags)
{
    struct Case {
        const char* name;
        UINT flags;
        std::vector<int> shown;
        bool resizable;
    };
    const Case cases[] = {
        {"plain", BIF_RETURNONLYFSDIRS, {kTree, kPrompt, IDOK, IDCANCEL}, false},
        {"status and edit box", BIF_STATUSTEXT | BIF_EDITBOX, {kTree, kPrompt, kStatus, kEdit, IDOK, IDCANCEL}, false},
        {"new style", BIF_NEWDIALOGSTYLE, {kTree, kPrompt, kNewFolder, IDOK, IDCANCEL}, true},
        {"new style without the button", BIF_NEWDIALOGSTYLE | BIF_NONEWFOLDERBUTTON, {kTree, kPrompt, IDOK, IDCANCEL}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<int> shown;
        bool resizable = false, okIsDefault = false;
        std::string prompt;
        Browse(c.flags, [&](HWND dialog) {
            // GetDlgItem gives null for a control the dialog does not have, and IsWindowVisible is
            // false for null, so a missing control and a hidden one count the same.
            for (int id : {kTree, kPrompt, kStatus, kEdit, kNewFolder, IDOK, IDCANCEL})
                if (IsWindowVisible(GetDlgItem(dialog, id))) shown.push_back(id);
            // The thick frame is the style that gives a window a sizing border.
            resizable = (GetWindowLongA(dialog, GWL_STYLE) & WS_THICKFRAME) != 0;
            prompt = Text(dialog, kPrompt);
            // The focus is in the list: OK, the default, wears the heavy border.
            okIsDefault = (GetWindowLongA(GetDlgItem(dialog, IDOK), GWL_STYLE) & BS_TYPEMASK) == BS_DEFPUSHBUTTON &&
                          SendMessageA(dialog, DM_GETDEFID, 0, 0) == MAKELONG(IDOK, DC_HASDEFID);
            Click(dialog, IDCANCEL);
        });
        // Both lists are sorted because the check is about which controls show, not the order of
        // the ids.
        std::sort(shown.begin(), shown.end());
        std::vector<int> expected = c.shown;
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(shown, expected);
        EXPECT_EQ(resizable, c.resizable);
        EXPECT_EQ(prompt, "Pick a folder");
        EXPECT_TRUE(okIsDefault);
    }
    auto calls = platform::user::DialogCalls();
    ASSERT_EQ(calls.size(), std::size(cases));
    EXPECT_EQ(calls[0].caption, "Browse for Folder");
}

TEST_F(FolderBrowserTest, TheCallbackHearsTheDialogAndItsRequestsChangeIt)
{
    // The two events work together. Selecting Films during initialisation raises BFFM_SELCHANGED,
    // whose branch disables OK, so OK is already disabled when the function given to Browse
    // starts.
    m_caller.react = [](HWND dialog, UINT event, LPARAM) {
        if (event == BFFM_INITIALIZED) {
            // TRUE says that lParam is a path as text; FALSE would announce an item list.
            SendMessageA(dialog, BFFM_SETSELECTION, TRUE, reinterpret_cast<LPARAM>("C:\\Media\\Films"));
            SendMessageA(dialog, BFFM_SETSTATUSTEXT, 0, reinterpret_cast<LPARAM>("Where recordings go"));
        }
        if (event == BFFM_SELCHANGED) SendMessageA(dialog, BFFM_ENABLEOK, 0, 0);
        return 0;
    };
    std::string status, edit;
    std::vector<std::string> rows;
    bool okEnabled = true;
    auto chosen = Browse(BIF_STATUSTEXT | BIF_EDITBOX, [&](HWND dialog) {
        status = Text(dialog, kStatus);
        edit = Text(dialog, kEdit);
        rows = Rows(dialog);
        okEnabled = IsWindowEnabled(GetDlgItem(dialog, IDOK));
        Click(dialog, IDOK);  // disabled: nothing happens
        // Rows count from 0: Media, Films, Music. The new selection runs react again and disables
        // OK once more, so OK must be enabled after this and not before.
        ListCommand(dialog, 2, LBN_SELCHANGE);  // Music
        SendMessageA(dialog, BFFM_ENABLEOK, 0, 1);
        Click(dialog, IDOK);
    });
    EXPECT_EQ(chosen, "C:\\Media\\Music");
    EXPECT_EQ(status, "Where recordings go");
    // The edit box gets the folder's own name, not its path.
    EXPECT_EQ(edit, "Films");
    EXPECT_THAT(rows, ElementsAre("C:\\Media", "    Films", "    Music")) << "the folder, then its folders";
    EXPECT_FALSE(okEnabled);
    // The exact list also shows that enabling OK, setting the status text and pressing OK bring
    // the callback no further events.
    EXPECT_THAT(m_caller.heard, ElementsAre(Heard{BFFM_INITIALIZED, ""}, Heard{BFFM_SELCHANGED, "C:\\Media\\Films"},
                                            Heard{BFFM_SELCHANGED, "C:\\Media\\Music"}));
}

TEST_F(FolderBrowserTest, ATypedNameIsTakenWhenItExistsElseTheCallbackJudgesIt)
{
    struct Case {
        const char* typed;
        UINT flags;
        int answer;  // to BFFM_VALIDATEFAILED
        std::optional<std::string> chosen;
        bool validateHeard;
        bool staysOpen;
    };
    // A bare name is looked up in the selected folder, so Music becomes C:\Media\Music. A file
    // counts as missing unless BIF_BROWSEINCLUDEFILES is set. For a missing name under
    // BIF_VALIDATE the callback decides: 1 keeps the dialog open, 0 closes it with no result.
    // Without BIF_VALIDATE the bad name is passed over and the selection, C:\Media, is returned.
    const Case cases[] = {
        {"C:\\Media\\Music", BIF_EDITBOX | BIF_VALIDATE, 0, "C:\\Media\\Music", false, false},
        {"Music", BIF_EDITBOX | BIF_VALIDATE, 0, "C:\\Media\\Music", false, false},
        {"notes.txt", BIF_EDITBOX | BIF_VALIDATE | BIF_BROWSEINCLUDEFILES, 0, "C:\\Media\\notes.txt", false, false},
        {"notes.txt", BIF_EDITBOX | BIF_VALIDATE, 1, std::nullopt, true, true},
        {"C:\\Missing", BIF_EDITBOX | BIF_VALIDATE, 1, std::nullopt, true, true},
        {"C:\\Missing", BIF_EDITBOX | BIF_VALIDATE, 0, std::nullopt, true, false},
        {"C:\\Missing", BIF_EDITBOX, 0, "C:\\Media", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.typed << " flags " << c.flags);
        m_caller.heard.clear();
        m_caller.react = [&](HWND dialog, UINT event, LPARAM) {
            if (event == BFFM_INITIALIZED) SendMessageA(dialog, BFFM_SETSELECTION, TRUE, reinterpret_cast<LPARAM>("C:\\Media"));
            return event == BFFM_VALIDATEFAILED ? c.answer : 0;
        };
        bool stayedOpen = false;
        auto chosen = Browse(c.flags, [&](HWND dialog) {
            // The text is set after initialisation, because selecting C:\Media there writes to the
            // edit box too.
            SetDlgItemTextA(dialog, kEdit, c.typed);
            Click(dialog, IDOK);
            // The click is sent, so the dialog has already closed or stayed by now. One that
            // stayed is cancelled, which is why those cases expect no result.
            stayedOpen = IsWindowVisible(dialog);
            if (stayedOpen) Click(dialog, IDCANCEL);
        });
        EXPECT_EQ(chosen, c.chosen);
        EXPECT_EQ(stayedOpen, c.staysOpen);
        const bool heard = std::find(m_caller.heard.begin(), m_caller.heard.end(), Heard{BFFM_VALIDATEFAILED, c.typed}) !=
                           m_caller.heard.end();
        EXPECT_EQ(heard, c.validateHeard);
    }
}

TEST_F(FolderBrowserTest, TheListOpensFoldersGoesUpAndMakesNewFolders)
{
    std::vector<std::vector<std::string>> seen;
    auto chosen = Browse(BIF_NEWDIALOGSTYLE | BIF_RETURNONLYFSDIRS, [&](HWND dialog) {
        seen.push_back(Rows(dialog));
        EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dialog, IDOK))) << "My Computer is no folder of a drive";
        // Row 0 is My Computer itself, so row 1 is its first entry, the C: drive.
        ListCommand(dialog, 1, LBN_DBLCLK);  // C:\ .
        const auto drive = Rows(dialog);
        // The position of Media is searched for, with its indent, since it depends on the other
        // folders in the root.
        ListCommand(dialog, static_cast<int>(std::find(drive.begin(), drive.end(), "    Media") - drive.begin()), LBN_DBLCLK);
        seen.push_back(Rows(dialog));
        Click(dialog, kNewFolder);
        // Reselecting the first row makes C:\Media the place for the next folder, so the second
        // one lands beside the first. With the plain name taken, it becomes "New Folder (2)".
        ListCommand(dialog, 0, LBN_SELCHANGE);  // C:\Media again
        Click(dialog, kNewFolder);
        seen.push_back(Rows(dialog));
        ListCommand(dialog, 0, LBN_DBLCLK);  // up to C:\ .
        // Just the heading is kept, because the other folders of the drive do not matter here.
        seen.push_back({Rows(dialog).front()});
        EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dialog, IDOK)));
        // The list now shows the drive, yet the selection is still C:\Media. OK is therefore
        // enabled and returns that folder.
        Click(dialog, IDOK);
    });
    ASSERT_EQ(seen.size(), 4u);
    EXPECT_EQ(seen[0].front(), platform::shell::kMyComputerName);
    EXPECT_THAT(seen[0], testing::Contains("    C:\\"));
    EXPECT_THAT(seen[1], ElementsAre("C:\\Media", "    Films", "    Music"));
    EXPECT_THAT(seen[2], ElementsAre("C:\\Media", "    Films", "    Music", "    New Folder", "    New Folder (2)"));
    EXPECT_THAT(seen[3], ElementsAre("C:\\"));
    EXPECT_EQ(chosen, "C:\\Media") << "going up keeps the selection";
}

TEST_F(FolderBrowserTest, TheFolderResponderChoosesAsAPersonWould)
{
    struct Case {
        std::optional<std::string> picked;
        UINT flags;
        std::optional<std::string> chosen;
        std::vector<Heard> heardAfterStart;
    };
    // C:\New does not exist. With BIF_VALIDATE the callback is told, and since react is empty it
    // answers 0 and nothing is chosen; without that flag the name is refused with no event. A
    // missing pick stands for Cancel.
    const Case cases[] = {
        {"C:\\Media\\Films", BIF_RETURNONLYFSDIRS, "C:\\Media\\Films", {{BFFM_SELCHANGED, "C:\\Media\\Films"}}},
        {"C:\\New", BIF_EDITBOX | BIF_VALIDATE, std::nullopt, {{BFFM_VALIDATEFAILED, "C:\\New"}}},
        {"C:\\New", BIF_RETURNONLYFSDIRS, std::nullopt, {}},
        {std::nullopt, 0, std::nullopt, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.picked.value_or("Cancel"));
        m_caller.heard.clear();
        m_caller.react = nullptr;
        UINT askedFlags = 0;
        platform::shell::SetFolderResponder([&](const std::string& title, UINT flags) {
            askedFlags = flags;
            return c.picked;
        });
        EXPECT_EQ(Browse(c.flags, nullptr), c.chosen);
        EXPECT_EQ(askedFlags, c.flags);
        // A fatal check, because the next two lines index entry 1 and start a range at entry 2.
        ASSERT_GE(m_caller.heard.size(), 2u);
        // No react sets a selection here, so the dialog reports its own starting point, My
        // Computer, before the responder's choice.
        EXPECT_EQ(m_caller.heard[1], (Heard{BFFM_SELCHANGED, platform::shell::kMyComputerItem}));
        EXPECT_EQ(std::vector<Heard>(m_caller.heard.begin() + 2, m_caller.heard.end()), c.heardAfterStart);
    }
}

}  // namespace
