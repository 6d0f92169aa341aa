/*
 * Runs the self-closing notice modally under a virtual clock and checks its result, the virtual
 * time it took and what it displayed. Both ways to start it end in Show, which installs a dialog
 * responder, calls DoModal and reads the clock before and after. The responder copies caption,
 * message, Cancel state and icon into m_shown, then hands the window to the test's callback. Run
 * first binds the in-memory template; a direct Show takes the template the dialog names, so those
 * tests call UseLibrary beforehand. TearDown removes the responder and puts the resource handle
 * back.
 */
#include "AutoCloseMsgDlg.h"

#include <gtest/gtest.h>

#include "DialogTemplateBuilder.h"
#include "TestClock.h"
#include "TestMachine.h"
#include "platform/clock.h"
#include "platform/resources.h"
#include "platform/user.h"

using testing_support::DialogTemplateBuilder;

namespace {

// The notice as the resource library lays it out: icon, message, OK, Cancel.
DialogTemplateBuilder NoticeTemplate()
{
    DialogTemplateBuilder notice("Notice", WS_POPUP | WS_CAPTION | DS_MODALFRAME, {0, 0, 180, 70});
    notice.Add({.className = "Static", .id = IDC_NOTICE_ICON, .text = "", .style = WS_VISIBLE | SS_ICON, .rect = {5, 5, 25, 25}})
        .Add({.className = "Static", .id = IDC_NOTICE_TEXT, .text = "Template text", .style = WS_VISIBLE,
              .rect = {30, 5, 175, 40}})
        .Add({.className = "Button", .id = IDOK, .text = "OK", .style = WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON,
              .rect = {40, 50, 90, 64}})
        .Add({.className = "Button", .id = IDCANCEL, .text = "Cancel", .style = WS_VISIBLE | WS_TABSTOP,
              .rect = {95, 50, 145, 64}});
    return notice;
}

// What the notice showed while it was up.
struct Shown {
    std::string caption;
    std::string message;
    bool cancelVisible = false;
    HICON icon = nullptr;
};

class AutoCloseMsgDlgTest : public testing_support::MachineTest {
protected:
    void TearDown() override
    {
        // The responder holds references to this fixture and to arguments of a finished Show call,
        // so it must not outlive the test.
        platform::user::SetDialogResponder(nullptr);
        // Without UseLibrary there is no saved handle, and restoring m_before would set the
        // framework's resource handle to null.
        if (m_library == nullptr) return;
        // The handle goes back before the library is freed, so the framework does not point at an
        // unloaded module.
        AfxSetResourceHandle(m_before);
        ::FreeLibrary(m_library);
    }

    // Tavrin's resource library as the framework's resource module.
    HINSTANCE UseLibrary()
    {
        // EXPECT rather than ASSERT, because ASSERT macros can only be used in functions that
        // return void.
        EXPECT_TRUE(platform::resources::InstallBundle(std::filesystem::path(ORVANE_BUNDLE_DIR) / "HalvioRsc.dll"));
        m_library = ::LoadLibraryA("HalvioRsc.dll");
        m_before = AfxGetResourceHandle();
        AfxSetResourceHandle(m_library);
        return m_library;
    }

    // Runs the notice under the virtual clock; `during` may act on it once it is up.
    INT_PTR Run(CAutoCloseMsgDlg& notice, const std::function<void(HWND)>& during = {})
    {
        // The dialog keeps only a pointer to the template, so the memory has to last until DoModal
        // returns; as a fixture member it does.
        notice.InitModalIndirect(m_template.Get());
        return Show(notice, during);
    }

    // Runs the notice from the template it names, in the resource module.
    INT_PTR Show(CAutoCloseMsgDlg& notice, const std::function<void(HWND)>& during = {})
    {
        platform::user::SetDialogResponder([&](HWND dialog) {
            char text[128];
            ::GetWindowTextA(dialog, text, sizeof text);
            m_shown.caption = text;
            ::GetDlgItemTextA(dialog, IDC_NOTICE_TEXT, text, sizeof text);
            m_shown.message = text;
            // Reads the style bit of the button itself; IsWindowVisible would also depend on
            // whether the parent is visible.
            m_shown.cancelVisible = (::GetWindowLongA(::GetDlgItem(dialog, IDCANCEL), GWL_STYLE) & WS_VISIBLE) != 0;
            // STM_GETICON answers null when the control has no icon, which the icon tests rely on.
            m_shown.icon = reinterpret_cast<HICON>(::SendDlgItemMessageA(dialog, IDC_NOTICE_ICON, STM_GETICON, 0, 0));
            if (during) during(dialog);
        });
        // Time that the callback itself lets pass counts too, since the responder runs inside
        // DoModal.
        const uint64_t start = platform::TickMs();
        INT_PTR result = notice.DoModal();
        m_elapsedMs = platform::TickMs() - start;
        return result;
    }

    testing_support::VirtualClock m_clock;
    DialogTemplateBuilder m_template = NoticeTemplate();
    Shown m_shown;
    uint64_t m_elapsedMs = 0;
    HINSTANCE m_library = nullptr;
    HINSTANCE m_before = nullptr;
};

struct TimeoutCase {
    const char* name;
    UINT seconds;  // 0: not set
    int closeMode;
    BOOL showCancel;
    INT_PTR result;
    uint64_t elapsedMs;
};

// GoogleTest finds this overload by argument lookup and prints the case's name instead of its raw
// bytes.
void PrintTo(const TimeoutCase& c, std::ostream* out) { *out << c.name; }

class TimeoutTest : public AutoCloseMsgDlgTest, public testing::WithParamInterface<TimeoutCase> {};

TEST_P(TimeoutTest, TheNoticeClosesItselfOnceItsSecondsHavePassed)
{
    const TimeoutCase& c = GetParam();
    CAutoCloseMsgDlg notice(0, c.showCancel);
    // Zero skips the call, so that case measures the delay the constructor sets.
    if (c.seconds) notice.SetSeconds(c.seconds);
    notice.SetCloseMode(c.closeMode);
    // Run has to come first: it fills m_elapsedMs and m_shown for the checks below.
    EXPECT_EQ(Run(notice), c.result);
    EXPECT_EQ(m_elapsedMs, c.elapsedMs);
    EXPECT_EQ(m_shown.cancelVisible, c.showCancel != FALSE);
}

// Of these cases only mode 2 with a Cancel button ends in IDCANCEL. Mode 2 without the button and
// the unknown mode 7 with it both end in IDOK.
INSTANTIATE_TEST_SUITE_P(
    AutoClose, TimeoutTest,
    testing::Values(TimeoutCase{"FiveSecondsByDefault", 0, 1, FALSE, IDOK, 5000},
                    TimeoutCase{"OneSecond", 1, 1, FALSE, IDOK, 1000},
                    TimeoutCase{"CancelModeWithoutCancelButtonStillSaysOk", 2, 2, FALSE, IDOK, 2000},
                    TimeoutCase{"CancelModeWithCancelButton", 2, 2, TRUE, IDCANCEL, 2000},
                    TimeoutCase{"UnknownModeClosesWithOk", 3, 7, TRUE, IDOK, 3000}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(AutoCloseMsgDlgTest, SettingZeroSecondsKeepsThePreviousDelay)
{
    CAutoCloseMsgDlg notice(0, FALSE);
    notice.SetSeconds(3);
    notice.SetSeconds(0);
    EXPECT_EQ(notice.GetSeconds(), 3u);
    EXPECT_EQ(Run(notice), IDOK);
    EXPECT_EQ(m_elapsedMs, 3000u);
}

TEST_F(AutoCloseMsgDlgTest, NewSecondsWhileCountingStartTheFullNewPeriod)
{
    CAutoCloseMsgDlg notice(0, FALSE);
    notice.SetSeconds(4);
    // Two of the four seconds pass, then the delay becomes three. The count starts again from that
    // moment: 2000 + 3000 = 5000 ms, not the 4000 of the first setting.
    EXPECT_EQ(Run(notice, [&](HWND) {
                  platform::user::AdvanceAndPump(2000);
                  notice.SetSeconds(3);
              }),
              IDOK);
    EXPECT_EQ(m_elapsedMs, 5000u);
}

TEST_F(AutoCloseMsgDlgTest, EscapeWithoutACancelButtonEndsWithOk)
{
    CAutoCloseMsgDlg notice(0, FALSE);
    // IsDialogMessage turns Escape into the Cancel command even though no Cancel button is
    // visible. The elapsed time of 0 proves that the key, not the timer, closed the notice.
    EXPECT_EQ(Run(notice, [](HWND dialog) {
                  MSG key{::GetDlgItem(dialog, IDOK), WM_KEYDOWN, VK_ESCAPE, 0, 0, {}};
                  ::IsDialogMessageA(dialog, &key);
              }),
              IDOK);
    EXPECT_EQ(m_elapsedMs, 0u);
}

TEST_F(AutoCloseMsgDlgTest, CaptionAndMessageReplaceTheTemplatesTextsOnlyWhenGiven)
{
    CAutoCloseMsgDlg plain(0, FALSE);
    Run(plain);
    EXPECT_EQ(m_shown.caption, "Notice");
    EXPECT_EQ(m_shown.message, "Template text");

    CAutoCloseMsgDlg told(0, FALSE);
    told.SetCaption("Recording");
    told.SetMessage("The recording stopped.");
    std::string messageLater;
    // m_shown is filled before this callback runs, so it keeps the first message while
    // messageLater holds the text changed on the open window.
    Run(told, [&](HWND dialog) {
        told.SetMessage("Changed while shown");
        char text[64];
        ::GetDlgItemTextA(dialog, IDC_NOTICE_TEXT, text, sizeof text);
        messageLater = text;
    });
    EXPECT_EQ(m_shown.caption, "Recording");
    EXPECT_EQ(m_shown.message, "The recording stopped.");
    EXPECT_EQ(messageLater, "Changed while shown");
}

// As the TV manager shows it when a recording had to stop: the library's
// template, its application icon and its text, for one second.
TEST_F(AutoCloseMsgDlgTest, TheLibrarysNoticeShowsItsIconAndTheTextOfAStringId)
{
    HINSTANCE library = UseLibrary();
    char expected[256];
    // An ASSERT, since without the library's text the comparisons below would have nothing to
    // compare with.
    ASSERT_GT(::LoadStringA(library, 34058, expected, sizeof expected), 0);

    CAutoCloseMsgDlg notice(128, FALSE);
    notice.SetSeconds(1);
    notice.SetMessageId(34058);
    EXPECT_EQ(notice.GetMessage(), CString(expected));
    EXPECT_EQ(Show(notice), IDOK);
    EXPECT_EQ(m_elapsedMs, 1000u);
    EXPECT_EQ(m_shown.caption, "Tavrin");
    EXPECT_EQ(m_shown.message, expected);
    EXPECT_NE(m_shown.icon, nullptr);
    EXPECT_FALSE(m_shown.cancelVisible);

    // The notice is already closed here. An id without a string empties the message instead of
    // keeping the previous one.
    notice.SetMessageId(34059);
    EXPECT_EQ(notice.GetMessage(), CString()) << "an id without a text";
}

// The library's template carries an icon of its own; the test's template has none.
TEST_F(AutoCloseMsgDlgTest, IconIdZeroKeepsTheTemplatesIconAndAnotherIdSetsItsOwn)
{
    UseLibrary();
    CAutoCloseMsgDlg templateIcon(0, FALSE);
    templateIcon.SetSeconds(1);
    Show(templateIcon);
    EXPECT_NE(m_shown.icon, nullptr) << "the library template's icon stays";

    // The template without an icon is used here, so an icon can only come from the id given to the
    // constructor.
    CAutoCloseMsgDlg ownIcon(IDR_MAINFRAME, FALSE);
    ownIcon.SetSeconds(1);
    Run(ownIcon);
    EXPECT_NE(m_shown.icon, nullptr) << "the icon comes from the id, not the template";

    CAutoCloseMsgDlg noIcon(0, FALSE);
    noIcon.SetSeconds(1);
    Run(noIcon);
    EXPECT_EQ(m_shown.icon, nullptr);
}

}  // namespace
