/*
 * Runs the about box as a modal dialog and checks what it asks the shell to start. A responder set
 * before DoModal plays the user, with sent messages in one test and posted keystrokes in the
 * other. The starts recorded in the fixture are compared after the dialog has closed. Both tests
 * put the updater's file in place first.
 */
#include "AboutDlg.h"

#include <gtest/gtest.h>

#include <string>

#include "FileUtils.h"
#include "SiblingPrograms.h"
#include "TestMachine.h"
#include "WindowsTestSupport.h"
#include "platform/machine.h"
#include "platform/user.h"

namespace {

// Satisfies the interface the sibling programs object needs, with no owner window and nothing to
// hide or to exit.
class NoHost final : public ISiblingHost {
public:
    HWND GetSiblingOwner() override { return nullptr; }
    void HideOverlays() override {}
    void YieldToSibling() override {}
    void ReturnFromSibling() override {}
    void ExitProgram() override {}
};

class AboutDlgTest : public testing_support::MachineTest {
protected:
    // The responder refers to locals of the test that has just ended.
    void TearDown() override { platform::user::SetDialogResponder(nullptr); }

    // A failed ASSERT leaves only this function, so callers wrap it in ASSERT_NO_FATAL_FAILURE to
    // stop as well.
    static void InstallUpdater()
    {
        ASSERT_TRUE(CreateFolder(kUpdaterFolder));
        // The file stays empty; the tests need it to exist, not to run.
        CFile updater;
        ASSERT_TRUE(updater.Open(kUpdater, CFile::modeCreate | CFile::modeWrite));
        updater.Close();
    }
    static constexpr const char* kUpdaterFolder = "C:\\Program Files\\Orvane\\Update";
    static constexpr const char* kUpdater = "C:\\Program Files\\Orvane\\Update\\Jorvell.exe";

    testing_support::ProgramResources m_resources;
    testing_support::RecordingEngineWindows m_windows;
    testing_support::ShellStarts m_shell;
    NoHost m_host;
    // Must stay below m_host, because members are built in the order of their declaration and this
    // one takes the host.
    CSiblingPrograms m_siblings{m_host};
};

TEST_F(AboutDlgTest, TheLinksOpenTheirOwnTextsAndTheButtonStartsTheUpdater)
{
    ASSERT_NO_FATAL_FAILURE(InstallUpdater());

    CAboutDlg about(m_siblings);
    std::string webText, mailText;
    platform::user::SetDialogResponder([&](HWND dialog) {
        char text[128];
        ::GetDlgItemTextA(dialog, IDC_LINK_WEB, text, sizeof text);
        webText = text;
        ::GetDlgItemTextA(dialog, IDC_LINK_MAIL, text, sizeof text);
        mailText = text;
        ::SendMessageA(::GetDlgItem(dialog, IDC_LINK_WEB), WM_LBUTTONDOWN, MK_LBUTTON, 0);
        ::SendMessageA(::GetDlgItem(dialog, IDC_LINK_MAIL), WM_LBUTTONDOWN, MK_LBUTTON, 0);
        ::SendMessageA(::GetDlgItem(dialog, IDC_CHECK_UPDATE), BM_CLICK, 0, 0);
        ::SendMessageA(::GetDlgItem(dialog, IDOK), BM_CLICK, 0, 0);
    });
    EXPECT_EQ(about.DoModal(), IDOK);

    ASSERT_FALSE(webText.empty());
    ASSERT_FALSE(mailText.empty());
    EXPECT_EQ(std::string(about.m_linkWeb.GetURL()), webText);
    EXPECT_EQ(std::string(about.m_linkMail.GetURL()), "mailto:" + mailText);
    // The messages are sent one after the other, so the starts come in the same order: web, mail,
    // updater.
    ASSERT_EQ(m_shell.starts.size(), 3u);
    EXPECT_EQ(m_shell.starts[0].file, webText);
    EXPECT_EQ(m_shell.starts[1].file, "mailto:" + mailText);
    EXPECT_EQ(m_shell.starts[2].file, kUpdater);
    EXPECT_TRUE(m_windows.boxes.empty());
}

// Alt+U, as a person types it: the button's "&updates" starts the updater.
TEST_F(AboutDlgTest, AltUPressesCheckForUpdates)
{
    ASSERT_NO_FATAL_FAILURE(InstallUpdater());

    CAboutDlg about(m_siblings);
    platform::user::SetDialogResponder([&](HWND dialog) {
        // Keys go to the window that would receive them from a keyboard, not to the button, so the
        // dialog itself has to find the mnemonic.
        HWND target = platform::user::KeyboardTarget(dialog);
        // Bit 29 of a key message tells that Alt is down. The messages are posted, with OK last,
        // so the dialog closes only after the keys have been handled.
        constexpr LPARAM kAltHeld = 0x20000000;
        ::PostMessageA(target, WM_SYSKEYDOWN, VK_MENU, kAltHeld);
        ::PostMessageA(target, WM_SYSKEYDOWN, 'U', kAltHeld);
        ::PostMessageA(target, WM_SYSKEYUP, 'U', kAltHeld);
        ::PostMessageA(target, WM_KEYUP, VK_MENU, 0);
        ::PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), reinterpret_cast<LPARAM>(::GetDlgItem(dialog, IDOK)));
    });
    EXPECT_EQ(about.DoModal(), IDOK);

    ASSERT_EQ(m_shell.starts.size(), 1u);
    EXPECT_EQ(m_shell.starts[0].file, kUpdater);
}

}  // namespace
