/*
 * Drives CLinkLabel against a scripted shell, registry, mouse and clock, and checks what it opens,
 * shows and reports. The fixture makes a dialog with one plain static control. Most tests
 * configure a label object, let it take over that control, send it messages and read back recorded
 * shell calls, message boxes, fonts or pixels, while a few call OpenLink or ShowOpenError
 * directly. The start responder and the recorded calls are global state, so the fixture resets
 * them around each test and the tests clear them again between cases.
 */
#include "LinkLabel.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "TestClock.h"
#include "TestMachine.h"
#include "platform/gdi.h"
#include "platform/machine.h"
#include "platform/resources.h"
#include "platform/shell.h"
#include "platform/user.h"

using testing::ElementsAre;

namespace {

constexpr int kLinkId = 500;

class LinkLabelTest : public testing_support::MachineTest {
protected:
    // The popup has no frame, so its client area starts at screen point (100, 100) and the label
    // covers (110, 110) to (310, 150). The cursor positions used by the hover tests depend on
    // these numbers.
    void SetUp() override
    {
        platform::shell::ResetShell();
        platform::user::ClearMessageBoxCalls();
        ASSERT_TRUE(m_dialog.CreateEx(0, AfxRegisterWndClass(0), "About", WS_POPUP | WS_VISIBLE, 100, 100, 300, 200,
                                      nullptr, nullptr));
        ::CreateWindowExA(0, "Static", "Home page", WS_CHILD | WS_VISIBLE, 10, 10, 200, 40, m_dialog.m_hWnd,
                          reinterpret_cast<HMENU>(kLinkId), nullptr, nullptr);
    }
    void TearDown() override
    {
        m_dialog.DestroyWindow();
        platform::shell::ResetShell();
        platform::user::ClearMessageBoxCalls();
    }

    // The shell fails with `shellResult`; WinExec starts are answered 33.
    static void FallbackStarts(int shellResult)
    {
        // A start with an empty verb is taken to be WinExec. Both calls report success as a value
        // above 32, so 33 is the smallest success.
        platform::shell::SetStartResponder(
            [=](const platform::shell::Start& start) { return start.verb.empty() ? 33 : shellResult; });
    }

    // Registers a browser in the two steps the fallback follows: the .htm extension names a class,
    // and the class holds the open command. Creating a key that exists just opens it, so a later
    // call replaces the command. The lengths include the closing null, hence 9 for the eight
    // letters of "htmlfile".
    static void RegisterBrowser(const char* command)
    {
        HKEY key;
        ASSERT_EQ(::RegCreateKeyA(HKEY_CLASSES_ROOT, ".htm", &key), ERROR_SUCCESS);
        ::RegSetValueExA(key, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>("htmlfile"), 9);
        ::RegCloseKey(key);
        ASSERT_EQ(::RegCreateKeyA(HKEY_CLASSES_ROOT, "htmlfile\\shell\\open\\command", &key), ERROR_SUCCESS);
        ::RegSetValueExA(key, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(command),
                         static_cast<DWORD>(std::strlen(command) + 1));
        ::RegCloseKey(key);
    }

    std::vector<std::string> WinExecLines() const
    {
        std::vector<std::string> lines;
        // Searching backwards from position 0 can match only at the start, which makes rfind a
        // prefix test.
        for (const std::string& call : platform::shell::SystemCalls())
            if (call.rfind("WinExec ", 0) == 0) lines.push_back(call);
        return lines;
    }

    CWnd m_dialog;
};

TEST_F(LinkLabelTest, TheFallbackGivesTheTargetToTheRegisteredBrowserAsOneQuotedArgument)
{
    struct Case {
        const char* browser;
        const char* target;
        int result;
        const char* started;  // the WinExec line, or null
    };
    // The "%1" mark, quoted or not, is replaced by the quoted target. The space before the mark
    // stays and another is added, so the first two lines have two spaces, while the third command
    // has no mark and gets one. The outermost quotes and show=5 (SW_SHOW) belong to the recorded
    // line. The last target contains quotes that would end its own argument early, so nothing runs
    // and the shell's error comes back.
    const Case cases[] = {
        {"\"C:\\Web\\browse.exe\" \"%1\"", "http://a.example/", 33, "WinExec \"\"C:\\Web\\browse.exe\"  \"http://a.example/\"\" show=5"},
        {"C:\\Web\\browse.exe %1", "http://b.example/", 33, "WinExec \"C:\\Web\\browse.exe  \"http://b.example/\"\" show=5"},
        {"C:\\Web\\browse.exe -nohome", "page one.htm", 33, "WinExec \"C:\\Web\\browse.exe -nohome \"page one.htm\"\" show=5"},
        {"C:\\Web\\browse.exe %1", "x\" -delete-all \"y", SE_ERR_NOASSOC, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target);
        // Without this the lines of the previous case would still be in the record and ElementsAre
        // would find more than one.
        platform::shell::ClearSystemCalls();
        FallbackStarts(SE_ERR_NOASSOC);
        RegisterBrowser(c.browser);
        CLinkLabel link;
        EXPECT_EQ(link.OpenLink(c.target, SW_SHOW), c.result);
        if (c.started)
            EXPECT_THAT(WinExecLines(), ElementsAre(c.started));
        else
            EXPECT_TRUE(WinExecLines().empty()) << "a target that could add arguments is never started";
    }
}

TEST_F(LinkLabelTest, WithoutAnHtmClassTheShellsOwnErrorIsReported)
{
    // RegisterBrowser is not called here, so the fallback has no class to look up and the shell's
    // code must come through unchanged.
    FallbackStarts(SE_ERR_FNF);
    CLinkLabel link;
    EXPECT_EQ(link.OpenLink("http://c.example/", SW_SHOW), SE_ERR_FNF);
    EXPECT_TRUE(WinExecLines().empty());
}

TEST_F(LinkLabelTest, EachFailureCodeHasItsText)
{
    struct Case {
        int code;
        const char* text;
    };
    // Code 17 stands for the codes without a text of their own, whose number is put into the
    // message. The line breaks and the trailing space after "occurred." are part of the
    // comparison.
    const Case cases[] = {
        {0, "The operating system is out\nof memory or resources."},
        {2, "The specified file was not found."},
        {26, "A sharing violation occurred. "},
        {30, "The DDE transaction could not\nbe completed because other DDE transactions\nwere being processed."},
        {31, "There is no application associated\nwith the given filename extension."},
        {32, "The specified dynamic-link library was not found."},
        {17, "Unknown Error (17) occurred."},
    };
    for (const Case& c : cases) {
        platform::user::ClearMessageBoxCalls();
        CLinkLabel::ShowOpenError(c.code);
        auto boxes = platform::user::MessageBoxCalls();
        // Stops the test before boxes[0] is read from an empty list.
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].text, std::string("Unable to open hyperlink:\n\n") + c.text);
        // The type also carries button flags, so the icon bits are masked out before comparing.
        EXPECT_EQ(boxes[0].type & MB_ICONMASK, static_cast<UINT>(MB_ICONWARNING));
    }
}

TEST_F(LinkLabelTest, TakingOverALabelKeepsItsTextFitsItAndNamesTheTargetInItsTip)
{
    CLinkLabel link;
    // The target is set before the takeover, because the label names it in its tip while
    // attaching.
    link.SetURL("http://d.example/");
    ASSERT_TRUE(link.SubclassDlgItem(kLinkId, &m_dialog));
    // A static control without SS_NOTIFY lets mouse input fall through to its parent, so the link
    // would never see a click.
    EXPECT_TRUE(link.GetStyle() & SS_NOTIFY);
    CString text;
    link.GetWindowText(text);
    EXPECT_STREQ(text, "Home page") << "a label with its own text keeps it";
    CRect rect;
    link.GetWindowRect(&rect);
    // GetWindowRect answers in screen coordinates. Converting to the dialog's makes the corner
    // comparable with the (10, 10) the control was created at.
    m_dialog.ScreenToClient(&rect);
    EXPECT_EQ(rect.TopLeft(), CPoint(10, 10));
    EXPECT_LT(rect.Width(), 200) << "the label shrinks to its text";
    EXPECT_LT(rect.Height(), 40);
    CToolTipCtrl* tip = nullptr;
    // A tooltip is a top-level popup and not a child of the dialog, so the search walks the
    // dialog's top-level siblings by class name.
    for (HWND window = ::GetWindow(m_dialog.m_hWnd, GW_HWNDFIRST); window; window = ::GetWindow(window, GW_HWNDNEXT)) {
        char name[32];
        if (::GetClassNameA(window, name, sizeof name) && std::string(name) == TOOLTIPS_CLASSA)
            tip = static_cast<CToolTipCtrl*>(CWnd::FromHandle(window));
    }
    ASSERT_NE(tip, nullptr);
    CString tipText;
    // The tip finds its tool by the pair of window and id, so both must match what the label
    // registered. The text is copied into the buffer that lpszText points to.
    TOOLINFOA info{};
    info.cbSize = sizeof info;
    info.hwnd = link.m_hWnd;
    info.uId = 1;
    char buffer[80] = "";
    info.lpszText = buffer;
    tip->SendMessage(TTM_GETTEXTA, sizeof buffer, reinterpret_cast<LPARAM>(&info));
    EXPECT_STREQ(buffer, "http://d.example/");
    // Gives the control its own procedure back while the label object still exists. The dialog
    // still owns the window and destroys it in TearDown.
    link.UnsubclassWindow();
}

TEST_F(LinkLabelTest, AClickOpensTheTargetAndMarksTheLinkVisitedOrBeepsAndExplains)
{
    CLinkLabel link;
    link.SetURL("http://e.example/");
    ASSERT_TRUE(link.SubclassDlgItem(kLinkId, &m_dialog));
    // 42 is above 32 and therefore counts as a successful start.
    platform::shell::SetStartResponder([](const platform::shell::Start&) { return 42; });
    // Pressing the button is enough to open the link; no release is sent.
    link.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, 0);
    EXPECT_TRUE(link.IsVisited());
    EXPECT_TRUE(platform::user::MessageBoxCalls().empty());

    // A second control with its own id and place is needed because the first is still taken over
    // by link.
    CLinkLabel broken;
    ::CreateWindowExA(0, "Static", "Broken", WS_CHILD | WS_VISIBLE, 10, 60, 200, 40, m_dialog.m_hWnd,
                      reinterpret_cast<HMENU>(kLinkId + 1), nullptr, nullptr);
    broken.SetURL("http://f.example/");
    ASSERT_TRUE(broken.SubclassDlgItem(kLinkId + 1, &m_dialog));
    platform::shell::SetStartResponder([](const platform::shell::Start&) { return SE_ERR_NOASSOC; });
    // Drops what the successful click recorded, so that the last call below belongs to the failing
    // one.
    platform::shell::ClearSystemCalls();
    broken.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, 0);
    EXPECT_FALSE(broken.IsVisited());
    auto calls = platform::shell::SystemCalls();
    // 48 is MB_ICONWARNING, the same icon the box uses.
    EXPECT_EQ(calls.back(), "MessageBeep 48") << "the beep comes before the box";
    auto boxes = platform::user::MessageBoxCalls();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "Unable to open hyperlink:\n\nThere is no application associated\nwith the given filename extension.");
    link.UnsubclassWindow();
    broken.UnsubclassWindow();
}

// Asks the label for its current font instead of scanning pixels, so it relies on the label
// answering WM_GETFONT with the font it draws with.
bool Underlined(const CLinkLabel& link)
{
    LOGFONT font{};
    ::GetObjectA(reinterpret_cast<HFONT>(link.SendMessage(WM_GETFONT)), sizeof font, &font);
    return font.lfUnderline != 0;
}

TEST_F(LinkLabelTest, TheUnderlineFollowsThePointerOnlyInHoverMode)
{
    testing_support::VirtualClock clock;
    struct Case {
        int mode;
        bool whileOver;
        bool afterLeaving;
    };
    // Mode -1 underlines while the pointer is over the label, 1 keeps the underline after it
    // leaves, and 0 shows none at either time.
    for (const Case& c : {Case{-1, true, false}, Case{1, true, true}, Case{0, false, false}}) {
        SCOPED_TRACE(c.mode);
        CLinkLabel link;
        link.SetUnderlineMode(c.mode);
        ASSERT_TRUE(link.SubclassDlgItem(kLinkId, &m_dialog));
        ::SetCursorPos(115, 115);
        // Client point (5, 5) is screen point 100 + 10 + 5 = 115 on both axes, so the message
        // agrees with the cursor position set just before it.
        link.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(5, 5));
        EXPECT_EQ(Underlined(link), c.whileOver);
        ::SetCursorPos(700, 700);
        // Moving the cursor away sends the label nothing here. Advancing the virtual clock by 100
        // and pumping messages gives it the chance to notice.
        platform::user::AdvanceAndPump(100);
        EXPECT_EQ(Underlined(link), c.afterLeaving);
        // The next round takes over the same control, which has to be released first.
        link.UnsubclassWindow();
    }
}

TEST_F(LinkLabelTest, TheLabelShowsItsColourForTheStateItIsIn)
{
    testing_support::VirtualClock clock;
    const COLORREF link = RGB(0, 0, 200), visited = RGB(120, 0, 120), hover = RGB(200, 0, 0);
    CLinkLabel label;
    ASSERT_TRUE(label.SubclassDlgItem(kLinkId, &m_dialog));
    label.SetLinkColors(link, visited, hover);
    // Pumps pending messages first so that a due repaint has happened, then looks for a single
    // pixel of exactly this colour. One match is enough, since the text covers only part of the
    // label.
    auto shows = [&](COLORREF color) {
        platform::user::PumpUntilIdle();
        CClientDC dc(&label);
        CRect client;
        label.GetClientRect(&client);
        for (int y = 0; y < client.bottom; ++y)
            for (int x = 0; x < client.right; ++x)
                if (dc.GetPixel(x, y) == color) return true;
        return false;
    };
    EXPECT_TRUE(shows(link));
    ::SetCursorPos(115, 115);
    label.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(5, 5));
    EXPECT_TRUE(shows(hover));
    EXPECT_FALSE(shows(link));
    ::SetCursorPos(700, 700);
    platform::user::AdvanceAndPump(100);
    EXPECT_TRUE(shows(link)) << "left";
    label.MarkVisited(TRUE);
    EXPECT_TRUE(shows(visited));
    EXPECT_FALSE(shows(link));
    label.UnsubclassWindow();
}

TEST_F(LinkLabelTest, TheHandCursorComesFromTheHelpProgramOfTheWindowsFolder)
{
    // Taken over before the help program is installed, so there is no hand to find and
    // WM_SETCURSOR is left unhandled.
    CLinkLabel without;
    ASSERT_TRUE(without.SubclassDlgItem(kLinkId, &m_dialog));
    EXPECT_EQ(without.GetHandCursor(), nullptr) << "no help program";
    EXPECT_FALSE(without.SendMessage(WM_SETCURSOR, reinterpret_cast<WPARAM>(without.m_hWnd), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE)));
    without.UnsubclassWindow();

    // Has to come before the next takeover, which is when the label looks for the hand.
    ASSERT_TRUE(platform::resources::InstallBundle(std::filesystem::path(ORVANE_BUNDLE_DIR) / "windows" / "winhlp32.exe",
                                                   platform::kWindowsFolder));
    CLinkLabel link;
    ASSERT_TRUE(link.SubclassDlgItem(kLinkId, &m_dialog));
    ASSERT_NE(link.GetHandCursor(), nullptr);
    ::SetCursor(nullptr);
    // The cursor was cleared just before, so finding the hand afterwards proves that this message
    // set it.
    EXPECT_TRUE(link.SendMessage(WM_SETCURSOR, reinterpret_cast<WPARAM>(link.m_hWnd), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE)));
    EXPECT_EQ(::GetCursor(), link.GetHandCursor());
    HDC memory = ::CreateCompatibleDC(nullptr);
    HBITMAP canvas = ::CreateBitmap(32, 32, 1, 32, nullptr);
    // The previous object is kept because a bitmap cannot be deleted while it is selected into a
    // device context.
    HGDIOBJ old = ::SelectObject(memory, canvas);
    EXPECT_TRUE(::DrawIcon(memory, 0, 0, link.GetHandCursor()));
    EXPECT_EQ(::GetPixel(memory, 14, 5), RGB(255, 255, 255)) << "the finger";
    EXPECT_EQ(::GetPixel(memory, 2, 5), RGB(0, 0, 0));
    ::SelectObject(memory, old);
    ::DeleteObject(canvas);
    ::DeleteDC(memory);
    link.UnsubclassWindow();
}

// Each label copies the help program's hand before freeing the program; the
// copy goes with the label and the program's own hand with the program, so
// labels made one after another leave no cursor behind.
TEST_F(LinkLabelTest, LabelsMadeOneAfterAnotherLeaveNoCursorBehind)
{
    ASSERT_TRUE(platform::resources::InstallBundle(std::filesystem::path(ORVANE_BUNDLE_DIR) / "windows" / "winhlp32.exe",
                                                   platform::kWindowsFolder));
    // The lambda returns nothing because ASSERT macros leave their function with a plain return. A
    // failure therefore ends this call, not the whole test.
    auto makeLabel = [&] {
        CLinkLabel link;
        ASSERT_TRUE(link.SubclassDlgItem(kLinkId, &m_dialog));
        ASSERT_NE(link.GetHandCursor(), nullptr);
        link.UnsubclassWindow();
    };
    makeLabel();
    // The baseline is taken after one label, so anything loaded once and kept does not count as
    // left behind.
    const size_t afterOne = platform::gdi::LiveIconCount();
    for (int i = 0; i < 3; ++i) makeLabel();
    EXPECT_EQ(platform::gdi::LiveIconCount(), afterOne);

    CLinkLabel link;
    const size_t before = platform::gdi::LiveIconCount();
    ASSERT_TRUE(link.SubclassDlgItem(kLinkId, &m_dialog));
    // If the program's own hand were still loaded beside the copy, the count would rise by two.
    EXPECT_EQ(platform::gdi::LiveIconCount(), before + 1) << "the label's own copy only";
    link.UnsubclassWindow();
}

}  // namespace
