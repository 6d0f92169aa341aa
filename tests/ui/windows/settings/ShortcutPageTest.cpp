// The shortcut page on a running viewer: keys given to and taken from the
// control window's commands, with the shortcut file "Accel" read back as the
// next start reads it, refusals with their messages, Cancel, and the
// companion's two options.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "PropSheet.h"
#include "SettingsIds.h"
#include "ShortcutManager.h"
#include "TVManager.h"
#include "TavrinIds.h"
#include "ViewerTestSupport.h"
#include "platform/user.h"

using testing::HasSubstr;

namespace viewer_test {
namespace shortcut_page_test {

// Numbers of string resources holding the commands' names. The tests look commands up by that
// text, both in the page's list and in the shortcut file.
constexpr UINT kMuteName = 33912;
constexpr UINT kRecordName = 33906;

class ShortcutPageTest : public ViewerTest {
public:
    // Opens the settings sheet of the running viewer on the shortcut page.
    // Only the page's messages are kept.
    static void OnShortcutPage(Viewer& viewer, const std::function<void(HWND sheet, HWND page)>& drive)
    {
        platform::user::ClearMessageBoxCalls();
        platform::user::SetDialogResponder([&](HWND sheet) {
            auto* pSheet = static_cast<CPropSheet*>(viewer.control.m_pOpenSheet);
            // The responder is called for other dialogs too; those are left alone, and only the
            // sheet the control window has open is driven.
            if (pSheet == nullptr || sheet != pSheet->m_hWnd) return;
            // A property page gets its window when it is first shown, so the page must be
            // activated before its m_hWnd can be handed to the test.
            pSheet->SetActivePage(pSheet->GetPageIndex(&pSheet->m_pageShortcut));
            drive(sheet, pSheet->m_pageShortcut.m_hWnd);
            // A test may leave the sheet up; it is then cancelled so that the settings command can
            // finish.
            if (!platform::user::DialogEnded(sheet)) ::SendDlgItemMessageA(sheet, IDCANCEL, BM_CLICK, 0, 0);
        });
        viewer.control.SendMessage(WM_COMMAND, ID_SETTINGS);
    }
    static void Press(HWND window, int id) { ::SendDlgItemMessageA(window, id, BM_CLICK, 0, 0); }
    static void ChooseCommand(HWND page, UINT nameId)
    {
        HWND list = ::GetDlgItem(page, IDC_COMMAND_LIST);
        const std::string name = ResourceString(nameId);
        // A start of -1 searches the whole list, and only an exact match counts, so a command
        // whose name merely begins alike is not chosen. The list box sends no notice when its
        // selection is set by message, so LBN_SELCHANGE is sent by hand afterwards.
        const LRESULT row = ::SendMessageA(list, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(name.c_str()));
        ::SendMessageA(list, LB_SETCURSEL, static_cast<WPARAM>(row), 0);
        ::SendMessageA(page, WM_COMMAND, MAKEWPARAM(IDC_COMMAND_LIST, LBN_SELCHANGE), reinterpret_cast<LPARAM>(list));
    }
    // The control takes the key in the low byte and the HOTKEYF flags in the high byte: 'M' with
    // HOTKEYF_CONTROL is 0x024D.
    static void HotKey(HWND page, BYTE key, BYTE modifiers)
    {
        ::SendDlgItemMessageA(page, IDC_HOTKEY, HKM_SETHOTKEY, MAKEWORD(key, modifiers), 0);
    }
    static std::vector<std::string> Keys(HWND page)
    {
        std::vector<std::string> keys;
        HWND list = ::GetDlgItem(page, IDC_COMMAND_KEYS);
        for (LRESULT row = 0; row < ::SendMessageA(list, LB_GETCOUNT, 0, 0); ++row) {
            char text[64] = "";
            ::SendMessageA(list, LB_GETTEXT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(text));
            keys.push_back(text);
        }
        return keys;
    }
    // The keys of a command in the shortcut file, as the next start reads them.
    static std::vector<std::string> KeysInFile(UINT nameId)
    {
        CShortcutManager file;
        std::vector<std::string> keys;
        // An unreadable file gives a marker instead of an empty list, so it cannot pass for a
        // command without keys.
        if (!file.LoadShortcuts((std::string(kProgramFolder) + "\\Accel").c_str())) return {"<unreadable>"};
        // The command's number is looked up in the freshly loaded manager, so nothing here depends
        // on the running viewer's table.
        const int id = file.GetCommandId(ResourceString(nameId).c_str());
        for (POSITION pos = file.m_listShortcuts.GetHeadPosition(); pos != nullptr;) {
            // GetNext returns the current item and moves pos on, so the loop header needs no step.
            // Keys are collected in list order, which the expected values rely on.
            const CShortcutItem* item = file.m_listShortcuts.GetNext(pos);
            if (item->GetCommand() == id) keys.push_back(static_cast<LPCTSTR>(GetShortcutText(*item)));
        }
        return keys;
    }
    static std::vector<std::string> Messages()
    {
        std::vector<std::string> texts;
        for (const auto& call : platform::user::MessageBoxCalls()) texts.push_back(call.text);
        return texts;
    }
};

struct AssignCase {
    const char* name;
    BYTE key, modifiers;
    // The complete list in order, including the F8 the command has from the start. A refused key
    // therefore leaves just F8.
    std::vector<std::string> muteKeys;  // listed and in the file after OK
    const char* message;                // nullptr: none
};

void PrintTo(const AssignCase& c, std::ostream* os) { *os << c.name; }

class ShortcutAssignTest : public ShortcutPageTest, public testing::WithParamInterface<AssignCase> {};

TEST_P(ShortcutAssignTest, KeyIsGivenToTheCommandOrRefusedWithTheReason)
{
    std::vector<std::string> listed;
    Run("", [&](Viewer& viewer) {
        OnShortcutPage(viewer, [&](HWND sheet, HWND page) {
            ChooseCommand(page, kMuteName);
            HotKey(page, GetParam().key, GetParam().modifiers);
            Press(page, IDC_ASSIGN_KEY);
            // Read before OK closes the sheet and takes the page's list with it.
            listed = Keys(page);
            Press(sheet, IDOK);
        });
    });
    EXPECT_EQ(listed, GetParam().muteKeys);
    // The same expectation as for the page's list, this time against the file, so a key that is
    // shown but not saved fails here.
    EXPECT_EQ(KeysInFile(kMuteName), GetParam().muteKeys);
    if (GetParam().message) {
        EXPECT_THAT(Messages(), testing::ElementsAre(HasSubstr(GetParam().message)));
    } else {
        EXPECT_THAT(Messages(), testing::IsEmpty());
    }
}

// The keys' text has a fixed order, so Ctrl, Shift and Alt given together read "Ctrl+Alt+Shift+M".
// A new key is listed ahead of F8. Modifiers alone leave the key at 0, which is refused.
INSTANTIATE_TEST_SUITE_P(
    Keys, ShortcutAssignTest,
    testing::Values(AssignCase{"CtrlMIsFree", 'M', HOTKEYF_CONTROL, {"Ctrl+M", "F8"}, nullptr},
                    AssignCase{"CtrlShiftAltM", 'M', HOTKEYF_CONTROL | HOTKEYF_SHIFT | HOTKEYF_ALT,
                               {"Ctrl+Alt+Shift+M", "F8"}, nullptr},
                    AssignCase{"CtrlCBelongsToRecording", 'C', HOTKEYF_CONTROL, {"F8"}, "Ctrl+C already belongs to"},
                    AssignCase{"NoKeyPressed", 0, HOTKEYF_CONTROL, {"F8"}, "Press the key"}),
    [](const testing::TestParamInfo<AssignCase>& info) { return std::string(info.param.name); });

TEST_F(ShortcutPageTest, RemovingNeedsAChosenKeyAndCancelBringsBackTheTableOfTheFile)
{
    std::vector<std::string> afterRemove;
    Run("", [&](Viewer& viewer) {
        OnShortcutPage(viewer, [&](HWND sheet, HWND page) {
            ChooseCommand(page, kRecordName);
            // Pressed with no key chosen, so this only brings up the message. After row 0 is
            // selected, the second press does the removing.
            Press(page, IDC_REMOVE_KEY);
            ::SendDlgItemMessageA(page, IDC_COMMAND_KEYS, LB_SETCURSEL, 0, 0);
            Press(page, IDC_REMOVE_KEY);
            afterRemove = Keys(page);
            Press(sheet, IDCANCEL);
        });
        const CShortcutManager& shortcuts = viewer.control.GetShortcuts();
        // Checked while the viewer still runs: Cancel must restore the table in memory, not merely
        // leave the file unwritten.
        EXPECT_EQ(shortcuts.FindCommandByKeyText("Ctrl+C"), CString(ResourceString(kRecordName).c_str()));
    });
    // Exactly one message shows that the second removal went through without a word.
    EXPECT_THAT(Messages(), testing::ElementsAre(HasSubstr("Choose the key to remove")));
    EXPECT_TRUE(afterRemove.empty());
    EXPECT_THAT(KeysInFile(kRecordName), testing::ElementsAre("Ctrl+C"));
}

TEST_F(ShortcutPageTest, TheCompanionOptionsAreStoredOnApply)
{
    Run("", [&](Viewer& viewer) {
        // Both options are switched on before the sheet opens, so that one click on each turns it
        // off and the stored value has to change.
        g_tvManager.SetAutoStartCompanion(TRUE);
        g_tvManager.m_bStartTray = TRUE;
        OnShortcutPage(viewer, [&](HWND sheet, HWND page) {
            Press(page, IDC_AUTOSTART_COMPANION);
            Press(page, IDC_START_TRAY);
            Press(sheet, IDOK);
        });
    });
    // Starts as TRUE, the opposite of what is expected, so the check cannot pass if GetAutoStart
    // leaves the variable untouched.
    BOOL autoStart = TRUE;
    g_tvManager.GetAutoStart(autoStart);
    EXPECT_FALSE(autoStart) << "the Run value is cleared";
    CIniFile ini((std::string(kProgramFolder) + "\\TVParam.ini").c_str());
    CString startTray;
    ASSERT_TRUE(ini.Read());
    ASSERT_TRUE(ini.GetString("Schedule", "StartTray", startTray));
    EXPECT_STREQ(startTray, "0");
}

}  // namespace shortcut_page_test
}  // namespace viewer_test

namespace viewer_test {
namespace shortcut_page_test {

// A skin listed without its files cannot be loaded: the skin and its setting
// stay; choosing the skin in use does nothing.
TEST_F(ShortcutPageTest, ASkinThatCannotBeLoadedKeepsTheSkinInUse)
{
    CString before, after;
    Run("", [&](Viewer& viewer) {
        // Only the name is added, which is enough for the combo to offer the skin although nothing
        // can be loaded for it.
        g_tvManager.m_lstSkinNames.AddTail("Ghost");
        before = g_tvManager.GetSkinName();
        OnShortcutPage(viewer, [&](HWND sheet, HWND page) {
            // The skin in use is chosen first, then the one that fails to load, so the failure is
            // met with the original skin still set. The pointer into before stays valid because
            // the string is not changed meanwhile.
            for (const char* name : {static_cast<LPCTSTR>(before), "Ghost"}) {
                HWND combo = ::GetDlgItem(page, IDC_SKIN_COMBO);
                const LRESULT entry = ::SendMessageA(combo, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(name));
                // A failed ASSERT leaves only this function, not the test; OnShortcutPage then
                // cancels the sheet that is still up.
                ASSERT_GE(entry, 0) << name;
                ::SendMessageA(combo, CB_SETCURSEL, static_cast<WPARAM>(entry), 0);
                ::SendMessageA(page, WM_COMMAND, MAKEWPARAM(IDC_SKIN_COMBO, CBN_SELCHANGE), reinterpret_cast<LPARAM>(combo));
            }
            Press(sheet, IDOK);
        });
        after = g_tvManager.GetSkinName();
    });
    EXPECT_EQ(after, before);
    CIniFile ini((std::string(kProgramFolder) + "\\TVParam.ini").c_str());
    CString stored;
    ASSERT_TRUE(ini.Read());
    ASSERT_TRUE(ini.GetString("Interface", "SkinName", stored));
    // OK was pressed after the failed choice, so this shows that the name "Ghost" did not reach
    // the settings file either.
    EXPECT_EQ(stored, before);
}

}  // namespace shortcut_page_test
}  // namespace viewer_test
