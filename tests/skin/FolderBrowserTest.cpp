/*
 * Drives the folder browser's dialog from inside and checks what Browse returns, which folder it
 * keeps and what it leaves in the registry. Each test picks a shell version where that matters,
 * hands over a function that acts on the open dialog, and compares results once the dialog has
 * closed. On shells before version 5 the browser adds sizing, a minimum size and a stored
 * rectangle itself; on later ones it leaves these to the shell's dialog. The fixture supplies the
 * resource library, two folders and a file, and undoes its responders, recorded calls and shell
 * settings afterwards.
 */
#include "FolderBrowser.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "BrowseDialogIds.h"
#include "TestMachine.h"
#include "platform/resources.h"
#include "platform/shell.h"
#include "platform/user.h"

using testing::ElementsAre;

namespace {

using namespace testing_support::browse_dialog;

constexpr const char* kShellKey = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Shell";

struct ShellVersion {
    DWORD major;
    DWORD minor;
};
// One version on either side of the boundary at 5.0, where the browser changes its behaviour.
constexpr ShellVersion kOldShell{4, 71};
constexpr ShellVersion kNewShell{5, 0};

// The rectangle is given in the dialog's client coordinates, so it changes when a control moves
// within the dialog but not when the dialog itself moves. Passing 2 to MapWindowPoints converts
// both corners of the rectangle.
RECT ControlRect(HWND dialog, int id)
{
    RECT rect{};
    HWND control = ::GetDlgItem(dialog, id);
    ::GetWindowRect(control, &rect);
    ::MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&rect), 2);
    return rect;
}

// RECT has no comparison operator; a vector can be compared and is printed readably on failure.
std::vector<LONG> Corners(const RECT& rect) { return {rect.left, rect.top, rect.right, rect.bottom}; }

std::string Text(HWND dialog, int id)
{
    char text[MAX_PATH] = "";
    ::GetDlgItemTextA(dialog, id, text, sizeof text);
    return text;
}

bool OkEnabled(HWND dialog) { return ::IsWindowEnabled(::GetDlgItem(dialog, IDOK)); }
// The click is sent, not posted, so the dialog has already dealt with the button when this returns
// and the caller can look at the outcome.
void Press(HWND dialog, int id) { ::SendDlgItemMessageA(dialog, id, BM_CLICK, 0, 0); }

class FolderBrowserTest : public testing_support::MachineTest {
protected:
    void SetUp() override
    {
        platform::shell::ResetShell();
        platform::user::ClearMessageBoxCalls();
        platform::user::ClearDialogCalls();
        // The library has to be installed before LoadLibraryA can find it by its bare name.
        ASSERT_TRUE(platform::resources::InstallBundle(std::filesystem::path(ORVANE_BUNDLE_DIR) / "HalvioRsc.dll"));
        m_library = ::LoadLibraryA("HalvioRsc.dll");
        m_previousResources = AfxGetResourceHandle();
        // MFC looks up resources through this handle. The previous one is kept so that TearDown
        // can put it back before the library is freed; otherwise the handle would refer to an
        // unloaded module.
        AfxSetResourceHandle(m_library);
        // The parent comes first, since CreateDirectoryA makes one level only. Tests use Films as
        // an existing folder and notes.txt as a name that exists without being a folder.
        for (const char* folder : {"C:\\Media", "C:\\Media\\Films"}) ASSERT_TRUE(::CreateDirectoryA(folder, nullptr));
        ::CloseHandle(::CreateFileA("C:\\Media\\notes.txt", GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr));
    }
    void TearDown() override
    {
        // The responders hold references to local variables of the test, which are gone by now.
        platform::user::SetDialogResponder(nullptr);
        platform::user::SetMessageBoxResponder(nullptr);
        platform::user::ClearMessageBoxCalls();
        platform::user::ClearDialogCalls();
        platform::shell::ResetShell();
        AfxSetResourceHandle(m_previousResources);
        ::FreeLibrary(m_library);
    }

    // The browser's dialog is driven by `drive`; answers what Browse answered.
    static BOOL Browse(CFolderBrowser& browser, const std::function<void(HWND)>& drive, LPCTSTR initial = nullptr)
    {
        platform::user::SetDialogResponder(drive);
        BOOL chosen = browser.Browse(nullptr, "Where to?", initial);
        // The function given in drive may refer to the caller's locals, so it stays installed for
        // this one dialog only.
        platform::user::SetDialogResponder(nullptr);
        return chosen;
    }

    // Returns nothing when either the key or the value is missing, which lets a test tell "never
    // written" from "written with the wrong content". The type is passed out only if the caller
    // asks for it.
    static std::optional<std::vector<BYTE>> SavedRect(DWORD* type = nullptr)
    {
        HKEY key;
        if (::RegOpenKeyExA(HKEY_LOCAL_MACHINE, kShellKey, 0, KEY_READ, &key) != ERROR_SUCCESS) return std::nullopt;
        std::vector<BYTE> bytes(64);
        // On the way in, size is the room in the buffer; on the way out, it is the length of the
        // stored value, to which the vector is cut below.
        DWORD size = static_cast<DWORD>(bytes.size()), valueType = 0;
        LSTATUS status = ::RegQueryValueExA(key, "BrowseFolderRect", nullptr, &valueType, bytes.data(), &size);
        ::RegCloseKey(key);
        if (status != ERROR_SUCCESS) return std::nullopt;
        if (type) *type = valueType;
        bytes.resize(size);
        return bytes;
    }

    static void StoreRect(DWORD type, const std::vector<BYTE>& bytes)
    {
        HKEY key;
        // Also creates the key if it is absent, as it is after a test has deleted it. ASSERT_EQ
        // returns from the function on failure, so this helper must be void.
        ASSERT_EQ(::RegCreateKeyExA(HKEY_LOCAL_MACHINE, kShellKey, 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr),
                  ERROR_SUCCESS);
        ::RegSetValueExA(key, "BrowseFolderRect", 0, type, bytes.data(), static_cast<DWORD>(bytes.size()));
        ::RegCloseKey(key);
    }

    // Lays out each number as four bytes, lowest first, the way a RECT sits in memory on Windows:
    // 500 is 0x1F4 and becomes F4 01 00 00.
    static std::vector<BYTE> RectBytes(std::vector<int32_t> corners)
    {
        std::vector<BYTE> bytes;
        for (int32_t value : corners)
            for (int shift = 0; shift < 32; shift += 8) bytes.push_back(static_cast<BYTE>(static_cast<uint32_t>(value) >> shift));
        return bytes;
    }

    HINSTANCE m_library = nullptr;
    HINSTANCE m_previousResources = nullptr;
};

TEST_F(FolderBrowserTest, TheFlagsStartFromTheShellsVersion)
{
    struct Case {
        ShellVersion shell;
        UINT flags;
    };
    // 4.0xFFFF has the highest minor number possible and still counts as old, so the major number
    // decides. The two sets of flags differ in a single bit: 0x3B + 0x40 = 0x7B.
    for (const Case& c : {Case{kOldShell, 0x3B}, Case{{4, 0xFFFF}, 0x3B}, Case{kNewShell, 0x7B}, Case{{6, 0}, 0x7B}}) {
        SCOPED_TRACE(testing::Message() << c.shell.major << "." << c.shell.minor);
        platform::shell::SetShellVersion(c.shell.major, c.shell.minor);
        CFolderBrowser browser;
        EXPECT_EQ(browser.m_nFlags, c.flags);
        // True for 6.0 as well: the question is whether the shell is at version 5 or later.
        EXPECT_EQ(IsShellVersion5(), c.flags == 0x7B);
    }
    CFolderBrowser browser;
    // The %1 is where the path goes; the typed-name cases below show the text with it filled in.
    EXPECT_EQ(browser.m_strCreatePrompt, "Directory: \n\n '%1' \n\n not exists!  Do you want to create it?  ");
    EXPECT_EQ(GetDllVersion("Shlwapi.dll"), 0x60000u);
    EXPECT_EQ(GetDllVersion("HalvioRsc.dll"), 0u) << "no DllGetVersion";
    // Zero is the answer both for a library without the version function and for one that cannot
    // be loaded.
    EXPECT_EQ(GetDllVersion("Missing.dll"), 0u);
}

TEST_F(FolderBrowserTest, OnAnOldShellTheDialogGetsASizingFrameASizeItemAndAMinimumSize)
{
    // Gathered while the dialog is open, because its window no longer exists once Browse has
    // returned.
    struct Seen {
        bool thickFrame = false;
        // One entry for each menu item with the SC_SIZE command, telling whether its text is
        // right. Expecting exactly one true therefore rules out duplicates as well as a wrong
        // label.
        std::vector<UINT> sizeItems;
        POINT minimum{};
        SIZE afterShrinking{};
    };
    auto look = [](HWND dialog) {
        Seen seen;
        seen.thickFrame = (::GetWindowLongA(dialog, GWL_STYLE) & WS_THICKFRAME) != 0;
        HMENU menu = ::GetSystemMenu(dialog, FALSE);
        for (int item = 0; item < ::GetMenuItemCount(menu); ++item) {
            char text[32] = "";
            ::GetMenuStringA(menu, item, text, sizeof text, MF_BYPOSITION);
            if (::GetMenuItemID(menu, item) == SC_SIZE) seen.sizeItems.push_back(std::string(text) == "&Size");
        }
        MINMAXINFO info{};
        ::SendMessageA(dialog, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
        seen.minimum = info.ptMinTrackSize;
        ::MoveWindow(dialog, 10, 10, 100, 100, TRUE);
        RECT rect;
        ::GetWindowRect(dialog, &rect);
        // The dialog was asked to become 100 by 100, so a result of 280 shows that the minimum is
        // enforced and not merely reported.
        seen.afterShrinking = SIZE{rect.right - rect.left, rect.bottom - rect.top};
        // Cancelling ends the dialog, which is why both calls of Browse are expected to return
        // FALSE.
        Press(dialog, IDCANCEL);
        return seen;
    };

    platform::shell::SetShellVersion(kOldShell.major, kOldShell.minor);
    Seen old;
    CFolderBrowser oldBrowser;
    EXPECT_FALSE(Browse(oldBrowser, [&](HWND dialog) { old = look(dialog); }));
    EXPECT_TRUE(old.thickFrame);
    EXPECT_THAT(old.sizeItems, ElementsAre(true)) << "one \"&Size\" item";
    EXPECT_EQ(old.minimum.x, 280);
    EXPECT_EQ(old.minimum.y, 280);
    EXPECT_EQ(old.afterShrinking.cx, 280);
    EXPECT_EQ(old.afterShrinking.cy, 280);
    EXPECT_TRUE(SavedRect()) << "kept for the next time";

    // The old-shell run has just stored its rectangle. Without this the check at the end would
    // find that value and could not tell whether the new shell wrote one.
    ASSERT_EQ(::RegDeleteKeyA(HKEY_LOCAL_MACHINE, kShellKey), ERROR_SUCCESS);
    platform::shell::SetShellVersion(kNewShell.major, kNewShell.minor);
    Seen current;
    CFolderBrowser newBrowser;
    EXPECT_FALSE(Browse(newBrowser, [&](HWND dialog) { current = look(dialog); }));
    EXPECT_TRUE(current.sizeItems.empty()) << "the new dialog sizes itself";
    EXPECT_NE(current.minimum.x, 280);
    EXPECT_FALSE(SavedRect()) << "nothing is written on a new shell";
}

// How each of the dialog's controls follows a change of its size: the texts
// and the edit box stretch to the right, the tree to the right and down, and
// the buttons move with the bottom-right corner.
struct AnchorCase {
    const char* name;
    int id;
    // Stretching shifts just the right or bottom edge, while moving shifts both opposite edges and
    // keeps the control's size.
    bool stretchRight, stretchDown, moveRight, moveDown;
};

TEST_F(FolderBrowserTest, OnAnOldShellTheControlsFollowTheDialogsSize)
{
    const AnchorCase anchors[] = {
        {"prompt", kPrompt, true, false, false, false},  {"status", kStatus, true, false, false, false},
        {"edit box", kEdit, true, false, false, false},  {"tree", kTree, true, true, false, false},
        {"OK", IDOK, false, false, true, true},          {"Cancel", IDCANCEL, false, false, true, true},
    };
    struct Step {
        int dWidth, dHeight;
        bool minimiseFirst;
    };
    // Growing, then shrinking, then minimising and restoring at an unchanged size, after which the
    // controls must be back where they were.
    const Step steps[] = {{60, 40, false}, {-30, 25, false}, {0, 0, true}};

    platform::shell::SetShellVersion(kOldShell.major, kOldShell.minor);
    CFolderBrowser browser;
    Browse(browser, [&](HWND dialog) {
        // Carried from step to step, so the changes add up: after the first two steps the dialog
        // is 30 wider and 65 higher than at the start.
        RECT window;
        ::GetWindowRect(dialog, &window);
        for (const Step& step : steps) {
            SCOPED_TRACE(testing::Message() << "resized by " << step.dWidth << ", " << step.dHeight);
            std::map<int, RECT> before;
            // Measured again at each step, so the comparison covers this step's change alone.
            for (const AnchorCase& anchor : anchors) before[anchor.id] = ControlRect(dialog, anchor.id);
            RECT clientBefore, clientAfter;
            ::GetClientRect(dialog, &clientBefore);
            if (step.minimiseFirst) {
                ::ShowWindow(dialog, SW_MINIMIZE);
                ::ShowWindow(dialog, SW_RESTORE);
            }
            window.right += step.dWidth;
            window.bottom += step.dHeight;
            ::MoveWindow(dialog, window.left, window.top, window.right - window.left, window.bottom - window.top, TRUE);
            ::GetClientRect(dialog, &clientAfter);
            // The controls follow the client area; the sizing frame added to
            // the dialog takes its share at the first change of size.
            const int dx = clientAfter.right - clientBefore.right, dy = clientAfter.bottom - clientBefore.bottom;
            EXPECT_NEAR(dx, step.dWidth, 2);
            EXPECT_NEAR(dy, step.dHeight, 2);
            for (const AnchorCase& anchor : anchors) {
                SCOPED_TRACE(anchor.name);
                RECT expected = before[anchor.id];
                if (anchor.stretchRight) expected.right += dx;
                if (anchor.stretchDown) expected.bottom += dy;
                // Each adjustment starts from the result of the one before. With dx 60 and dy 40,
                // OK goes 60 to the right here and 40 down in the next line, its size unchanged.
                if (anchor.moveRight) expected = RECT{expected.left + dx, expected.top, expected.right + dx, expected.bottom};
                if (anchor.moveDown) expected = RECT{expected.left, expected.top + dy, expected.right, expected.bottom + dy};
                EXPECT_EQ(Corners(ControlRect(dialog, anchor.id)), Corners(expected));
            }
        }
        Press(dialog, IDCANCEL);
    });
    // The checks above run inside the dialog's function. If no dialog had opened they would have
    // been skipped silently, so the count is checked too.
    EXPECT_EQ(platform::user::DialogCalls().size(), 1u);
}

TEST_F(FolderBrowserTest, TheDialogsRectangleIsStoredAndRestoredOnAnOldShell)
{
    platform::shell::SetShellVersion(kOldShell.major, kOldShell.minor);
    {
        CFolderBrowser browser;
        Browse(browser, [](HWND dialog) {
            ::MoveWindow(dialog, 50, 60, 450, 420, TRUE);
            Press(dialog, IDCANCEL);
        });
    }
    DWORD type = 0;
    auto saved = SavedRect(&type);
    ASSERT_TRUE(saved);
    EXPECT_EQ(type, DWORD(REG_BINARY));
    // The value holds edges, not sizes: 50 + 450 gives the right edge 500, and 60 + 420 the bottom
    // edge 480.
    EXPECT_EQ(*saved, RectBytes({50, 60, 500, 480})) << "left, top, right, bottom";

    RECT shown{};
    // A second browser object, so the rectangle cannot come from a member of the first.
    CFolderBrowser again;
    Browse(again, [&](HWND dialog) {
        ::GetWindowRect(dialog, &shown);
        Press(dialog, IDCANCEL);
    });
    EXPECT_THAT(Corners(shown), ElementsAre(50, 60, 500, 480));
}

TEST_F(FolderBrowserTest, ASavedValueOfAnotherSizeOrTypeIsIgnored)
{
    platform::shell::SetShellVersion(kOldShell.major, kOldShell.minor);
    // Where the dialog opens with nothing stored. The cases below must end up in the same place.
    RECT usual{};
    {
        CFolderBrowser browser;
        Browse(browser, [&](HWND dialog) {
            ::GetWindowRect(dialog, &usual);
            ::PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
        });
        // Closing the dialog has just stored its rectangle, so the key is removed before the cases
        // write their own values.
        ASSERT_EQ(::RegDeleteKeyA(HKEY_LOCAL_MACHINE, kShellKey), ERROR_SUCCESS);
    }
    struct Case {
        const char* name;
        DWORD type;
        std::vector<BYTE> bytes;
    };
    // A stored rectangle takes 16 bytes. The first two cases are one number too short and one too
    // long, and the third has another type as well as only four bytes.
    const Case cases[] = {
        {"12 bytes", REG_BINARY, RectBytes({50, 60, 500})},
        {"20 bytes", REG_BINARY, RectBytes({50, 60, 500, 480, 7})},
        {"not binary", REG_DWORD, RectBytes({50})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StoreRect(c.type, c.bytes);
        RECT shown{};
        CFolderBrowser browser;
        Browse(browser, [&](HWND dialog) {
            ::GetWindowRect(dialog, &shown);
            // Asked while the bad value is still in the registry; the Cancel below replaces it
            // with the dialog's present rectangle.
            EXPECT_FALSE(RestoreBrowseFolderRect(dialog));
            Press(dialog, IDCANCEL);
        });
        EXPECT_EQ(Corners(shown), Corners(usual));
        EXPECT_EQ(SavedRect()->size(), 16u) << "closing the dialog stores a sound value";
    }
}

TEST_F(FolderBrowserTest, OnANewShellTheSavedRectangleIsNeitherReadNorWritten)
{
    // A well-formed value that an old shell would accept, so ignoring it here is due to the
    // shell's version alone.
    const std::vector<BYTE> stored = RectBytes({5, 6, 405, 406});
    StoreRect(REG_BINARY, stored);
    RECT shown{};
    CFolderBrowser browser;
    Browse(browser, [&](HWND dialog) {
        ::GetWindowRect(dialog, &shown);
        ::MoveWindow(dialog, 70, 80, 400, 400, TRUE);
        Press(dialog, IDCANCEL);
    });
    EXPECT_NE(shown.left, 5);
    // The dialog was moved to 70, 80 before it closed, so a write would have changed these bytes.
    EXPECT_EQ(SavedRect(), stored);
}

// A name typed into the edit box, with the answer to the question whether a
// missing folder should be made.
struct TypedCase {
    const char* name;
    const char* typed;
    // Added to the flags the browser sets for itself, not used in their place.
    UINT extraFlags;
    int answer;  // to the question; 0 when none is expected
    BOOL result;
    const char* folder;
    // In the order in which the boxes appeared, so a question must come before the error that
    // follows it.
    std::vector<std::string> messages;  // "text|type"
    // True when OK was refused and the dialog is still there for another try.
    bool staysOpen;
};

class TypedNameTest : public FolderBrowserTest, public testing::WithParamInterface<TypedCase> {};

TEST_P(TypedNameTest, IsTakenCreatedOrRefused)
{
    const TypedCase& c = GetParam();
    platform::shell::SetShellVersion(kOldShell.major, kOldShell.minor);
    ::SetCurrentDirectoryA("C:\\Media");
    // The one answer serves every message box of the case, the error box included, where it makes
    // no difference.
    platform::user::SetMessageBoxResponder([&](const platform::user::MessageBoxCall&) { return c.answer; });
    CFolderBrowser browser;
    browser.m_nFlags |= c.extraFlags;
    bool stayedOpen = false;
    const BOOL result = Browse(browser, [&](HWND dialog) {
        ::SetDlgItemTextA(dialog, kEdit, c.typed);
        Press(dialog, IDOK);
        // A dialog still visible after OK has refused the name. It then has to be cancelled, or
        // Browse would not return.
        stayedOpen = ::IsWindowVisible(dialog);
        if (stayedOpen) Press(dialog, IDCANCEL);
    });
    EXPECT_EQ(result, c.result);
    EXPECT_EQ(browser.GetFolder(), c.folder);
    EXPECT_EQ(stayedOpen, c.staysOpen);
    std::vector<std::string> messages;
    for (const auto& call : platform::user::MessageBoxCalls()) {
        messages.push_back(call.text + "|" + std::to_string(call.type));
        EXPECT_EQ(call.caption, "");
    }
    EXPECT_EQ(messages, c.messages);
}

// Message types are compared as decimal text: MB_YESNO is 4 and MB_ICONQUESTION 32, so a question
// ends in "|36" and an error in "|16".
const std::string kQuestion = std::to_string(MB_YESNO | MB_ICONQUESTION);
const std::string kError = std::to_string(MB_ICONERROR);

INSTANTIATE_TEST_SUITE_P(
    FolderBrowser, TypedNameTest,
    testing::Values(
        TypedCase{"ExistingFolder", "C:\\Media\\Films", 0, 0, TRUE, "C:\\Media\\Films", {}, false},
        TypedCase{"ExistingRelativeToTheCurrentFolder", "Films", 0, 0, TRUE, "C:\\Media\\Films", {}, false},
        TypedCase{"MissingCreatedWithEveryLevel", "C:\\New\\Deep", 0, IDYES, TRUE, "C:\\New\\Deep",
                  {"Directory: \n\n 'C:\\New\\Deep' \n\n not exists!  Do you want to create it?  |" + kQuestion}, false},
        TypedCase{"MissingNotWanted", "C:\\New\\Deep", 0, IDNO, FALSE, "",
                  {"Directory: \n\n 'C:\\New\\Deep' \n\n not exists!  Do you want to create it?  |" + kQuestion}, true},
        TypedCase{"MissingThatCannotBeMade", "C:\\Media\\notes.txt\\Sub", 0, IDYES, FALSE, "",
                  {"Directory: \n\n 'C:\\Media\\notes.txt\\Sub' \n\n not exists!  Do you want to create it?  |" + kQuestion,
                   "The folder C:\\Media\\notes.txt\\Sub could not be created.|" + kError},
                  true},
        TypedCase{"MissingWhileFilesCount", "C:\\Media\\gone.txt", BIF_BROWSEINCLUDEFILES, 0, FALSE, "",
                  {"C:\\Media\\gone.txt is not a folder.|" + kError}, true},
        TypedCase{"ExistingFileWhileFilesCount", "C:\\Media\\notes.txt", BIF_BROWSEINCLUDEFILES, 0, TRUE,
                  "C:\\Media\\notes.txt", {}, false}),
    [](const testing::TestParamInfo<TypedCase>& info) { return std::string(info.param.name); });

TEST_F(FolderBrowserTest, OKIsDisabledForASelectionThatIsNoFolderAndForAnEmptyEditBox)
{
    platform::shell::SetShellVersion(kNewShell.major, kNewShell.minor);
    CFolderBrowser browser;
    browser.m_nFlags &= ~BIF_RETURNONLYFSDIRS;  // the shell itself would accept My Computer
    std::vector<bool> enabled;
    Browse(browser, [&](HWND dialog) {
        enabled.push_back(OkEnabled(dialog));  // My Computer
        ::SendMessageA(dialog, BFFM_SETSELECTION, TRUE, reinterpret_cast<LPARAM>("C:\\Media"));
        // With TRUE as its first parameter, BFFM_SETSELECTION takes a path, so a real folder is
        // now selected.
        enabled.push_back(OkEnabled(dialog));
        Press(dialog, IDCANCEL);
    });
    EXPECT_THAT(enabled, ElementsAre(false, true));

    platform::shell::SetShellVersion(kOldShell.major, kOldShell.minor);
    CFolderBrowser old;
    enabled.clear();
    std::string status;
    Browse(
        old,
        [&](HWND dialog) {
            // Read before the edit box is changed, while the initial folder is still the
            // selection.
            status = Text(dialog, kStatus);
            enabled.push_back(OkEnabled(dialog));
            ::SetDlgItemTextA(dialog, kEdit, "");
            enabled.push_back(OkEnabled(dialog));
            ::SetDlgItemTextA(dialog, kEdit, "C:\\Somewhere");
            // OK is available although this folder does not exist. Only an empty box disables it
            // here; a missing folder is dealt with when OK is pressed.
            enabled.push_back(OkEnabled(dialog));
            Press(dialog, IDCANCEL);
        },
        "C:\\Media");
    EXPECT_EQ(status, "C:\\Media") << "the selection's path";
    EXPECT_THAT(enabled, ElementsAre(true, false, true));
}

TEST_F(FolderBrowserTest, TheOptionsShapeTheDialog)
{
    CFolderBrowser browser;
    browser.m_strTitle = "Recordings";
    browser.m_bShowNewFolder = FALSE;
    std::string caption, edit, prompt;
    // Both start as the opposite of what is expected, so the test fails if the dialog's function
    // never runs.
    bool readOnly = false, newFolderShown = true;
    // The function below presses no button. Once it has returned, this responder supplies the
    // folder and so ends the dialog with a choice.
    platform::shell::SetFolderResponder([](const std::string&, UINT) { return "C:\\Media\\Films"; });
    const BOOL result = Browse(
        browser,
        [&](HWND dialog) {
            char text[64];
            ::GetWindowTextA(dialog, text, sizeof text);
            caption = text;
            edit = Text(dialog, kEdit);
            prompt = Text(dialog, kPrompt);
            readOnly = (::GetWindowLongA(::GetDlgItem(dialog, kEdit), GWL_STYLE) & ES_READONLY) != 0;
            newFolderShown = ::IsWindowVisible(::GetDlgItem(dialog, kNewFolder));
        },
        "C:\\Media");
    EXPECT_EQ(caption, "Recordings");
    EXPECT_EQ(edit, "C:\\Media") << "the initial folder";
    EXPECT_EQ(prompt, "Where to?");
    EXPECT_TRUE(readOnly);
    EXPECT_FALSE(newFolderShown);
    EXPECT_TRUE(result) << "then the folder responder chose";
    EXPECT_EQ(browser.GetFolder(), "C:\\Media\\Films");
}

TEST_F(FolderBrowserTest, TheRecordFormatPageBrowsesWithItsPromptAndWithoutEditBox)
{
    HWND owner = ::CreateWindowExA(0, "Static", "Format", WS_POPUP, 0, 0, 100, 100, nullptr, nullptr, nullptr, nullptr);
    platform::shell::SetFolderResponder([](const std::string&, UINT) { return "C:\\Media"; });
    CFolderBrowser browser;
    // The flag has to be cleared before Browse, as the edit box is part of the dialog from the
    // moment it opens.
    browser.m_nFlags &= ~BIF_EDITBOX;
    std::string prompt;
    bool hasEdit = true;
    // Installed directly, because the fixture's Browse helper passes neither an owner window nor a
    // prompt given by number.
    platform::user::SetDialogResponder([&](HWND dialog) {
        prompt = Text(dialog, kPrompt);
        hasEdit = ::GetDlgItem(dialog, kEdit) != nullptr;
    });
    // The prompt is given as a string resource number and is looked up in the library that SetUp
    // made current; the text seen in the dialog is compared below.
    EXPECT_TRUE(browser.Browse(owner, 45270, nullptr));
    EXPECT_EQ(browser.GetFolder(), "C:\\Media");
    EXPECT_EQ(prompt, "Choose the folder for recordings:");
    EXPECT_FALSE(hasEdit);
    // BIF_EDITBOX is 0x10, so the flags of a newer shell, 0x7B, become 0x6B.
    EXPECT_THAT(platform::shell::SystemCalls(),
                ElementsAre("SHBrowseForFolder title=\"Choose the folder for recordings:\" flags=0x6B"));
    ::DestroyWindow(owner);
}

TEST_F(FolderBrowserTest, FolderPathsAreMadeLevelByLevel)
{
    struct Case {
        const char* path;
        BOOL result;
        bool isFolderAfter;
    };
    // An existing folder counts as success and a closing backslash does no harm. A path that names
    // a file, or leads through one, fails, and so does an empty path.
    const Case cases[] = {
        {"", FALSE, false},
        {"C:\\Media", TRUE, true},
        {"C:\\A\\B\\C\\", TRUE, true},
        {"C:\\Media\\notes.txt", FALSE, false},
        {"C:\\Media\\notes.txt\\Inner", FALSE, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(CreateFolderPath(c.path), c.result);
        // Checked apart from the return value, so that a success reported without a folder on disk
        // would be noticed.
        EXPECT_EQ(IsFolder(c.path), c.isFolderAfter);
    }
    // The call was for C:\A\B\C\, so the levels in between must have been created as well.
    EXPECT_TRUE(IsFolder("C:\\A\\B"));
}

}  // namespace
