/*
 * Drives windows, dialogs, menus and the application loop through the platform's user layer with
 * nobody at the screen. Tests send or post messages, while responder functions play the user for
 * dialogs and menus and have to be set before the call that waits for them. Handlers write to one
 * shared log, whose order shows which object got a message first. The fixture empties that log
 * before each test and clears dialog and message box responders, recorded boxes and temporary
 * wrappers after it.
 */
#include <afxwin.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "DialogTemplateBuilder.h"
#include "TestClock.h"
#include "TestMachine.h"
#include "platform/user.h"

using testing::ElementsAre;
using testing_support::DialogTemplateBuilder;

namespace {

// Shared by the windows of a test, so entries from parent and child appear in the true order of
// delivery.
std::vector<std::string> g_log;

constexpr UINT WM_APP_PING = WM_APP + 1;
constexpr int kButtonId = 400;
constexpr int kSilentButtonId = 401;

// A button that handles its own click and lets the parent see a double click.
class CReflectingButton : public CButton {
protected:
    afx_msg void OnClicked() { g_log.push_back("button: clicked"); }
    afx_msg BOOL OnDoubleClicked()
    {
        g_log.push_back("button: double-clicked");
        // FALSE says the notification isn't finished here, so the parent's message map is searched
        // as well.
        return FALSE;
    }
    DECLARE_MESSAGE_MAP()
};

// A plain reflect entry ends the notification at the control whatever its handler does. The _EX
// form leaves that decision to the handler's return value.
BEGIN_MESSAGE_MAP(CReflectingButton, CButton)
    ON_CONTROL_REFLECT(BN_CLICKED, OnClicked)
    ON_CONTROL_REFLECT_EX(BN_DOUBLECLICKED, OnDoubleClicked)
END_MESSAGE_MAP()

class CParentWnd : public CWnd {
public:
    // The style lacks WS_VISIBLE, so the window stays hidden until ShowWindow is called. The
    // centring test relies on this.
    BOOL CreateTopLevel()
    {
        return CreateEx(0, AfxRegisterWndClass(0), "Parent", WS_OVERLAPPEDWINDOW, 0, 0, 300, 200, nullptr, nullptr);
    }

protected:
    afx_msg void OnTimer(UINT_PTR id) { g_log.push_back("parent: timer " + std::to_string(id)); }
    afx_msg void OnSave() { g_log.push_back("parent: command 100"); }
    afx_msg void OnPreset(UINT id) { g_log.push_back("parent: preset " + std::to_string(id)); }
    // The return value travels back through SendMessage to the sender: 21 comes back as 42.
    afx_msg LRESULT OnPing(WPARAM wParam, LPARAM) { return static_cast<LRESULT>(wParam * 2); }
    // A notify handler answers through the result pointer; the 7 stored there is what SendMessage
    // returns.
    afx_msg void OnItemClick(NMHDR* header, LRESULT* result)
    {
        g_log.push_back("parent: click notify " + std::to_string(header->idFrom));
        *result = 7;
    }
    afx_msg void OnButton(UINT id) { g_log.push_back("parent: button notification " + std::to_string(id)); }
    DECLARE_MESSAGE_MAP()
};

// Both ends of a range belong to it: commands 200 and 210 reach OnPreset, 211 doesn't. One handler
// serves both buttons and both notification codes, told apart by the id alone.
BEGIN_MESSAGE_MAP(CParentWnd, CWnd)
    ON_WM_TIMER()
    ON_COMMAND(100, OnSave)
    ON_COMMAND_RANGE(200, 210, OnPreset)
    ON_MESSAGE(WM_APP_PING, OnPing)
    ON_NOTIFY(NM_CLICK, 300, OnItemClick)
    ON_CONTROL_RANGE(BN_CLICKED, kButtonId, kSilentButtonId, OnButton)
    ON_CONTROL_RANGE(BN_DOUBLECLICKED, kButtonId, kSilentButtonId, OnButton)
END_MESSAGE_MAP()

class WindowLayerTest : public testing_support::MachineTest {
protected:
    void SetUp() override { g_log.clear(); }
    // Responders outlive the test that set them and capture its locals by reference, so one left
    // in place would touch dead variables. The menu responder isn't cleared here; tests that set
    // it remove it themselves. Temporary CWnd wrappers are normally freed in idle time, which many
    // tests never reach.
    void TearDown() override
    {
        platform::user::SetDialogResponder(nullptr);
        platform::user::SetMessageBoxResponder(nullptr);
        platform::user::ClearMessageBoxCalls();
        CWnd::DeleteTempMap();
    }
};

TEST_F(WindowLayerTest, TheMessageMapRoutesEachKindOfMessageAndReflectsNotificationsToTheirControl)
{
    CParentWnd parent;
    ASSERT_TRUE(parent.CreateTopLevel());
    CReflectingButton button;
    ASSERT_TRUE(button.Create("Go", WS_VISIBLE | BS_PUSHBUTTON, CRect(0, 0, 50, 20), &parent, kButtonId));
    CButton silent;  // a plain wrapper: nothing reflected, the parent hears it
    ASSERT_TRUE(silent.Create("Stay", WS_VISIBLE, CRect(60, 0, 110, 20), &parent, kSilentButtonId));

    // No timer is running; the message is sent directly, so the log doesn't depend on time.
    parent.SendMessage(WM_TIMER, 5);
    parent.SendMessage(WM_COMMAND, MAKEWPARAM(100, 0));
    parent.SendMessage(WM_COMMAND, MAKEWPARAM(204, 0));
    parent.SendMessage(WM_COMMAND, MAKEWPARAM(211, 0));  // outside the range: nobody
    EXPECT_EQ(parent.SendMessage(WM_APP_PING, 21), 42);
    NMHDR header{nullptr, 300, NM_CLICK};
    EXPECT_EQ(parent.SendMessage(WM_NOTIFY, 300, reinterpret_cast<LPARAM>(&header)), 7);
    button.SendMessage(BM_CLICK);
    // The double click is made by hand. The control's handle in lParam is what lets the parent
    // find the button and reflect the notification to it first.
    parent.SendMessage(WM_COMMAND, MAKEWPARAM(kButtonId, BN_DOUBLECLICKED), reinterpret_cast<LPARAM>(button.m_hWnd));
    silent.SendMessage(BM_CLICK);

    // The first button's click has no parent entry, as the reflected handler kept it. Its double
    // click has two, the button's before the parent's.
    EXPECT_THAT(g_log, ElementsAre("parent: timer 5", "parent: command 100", "parent: preset 204",
                                   "parent: click notify 300", "button: clicked", "button: double-clicked",
                                   "parent: button notification 400", "parent: button notification 401"));
    parent.DestroyWindow();
    EXPECT_EQ(button.m_hWnd, nullptr) << "children let go of their windows when they die";
}

TEST_F(WindowLayerTest, SubclassDlgItemTakesTheControlAndUnsubclassWindowGivesItsProcedureBack)
{
    CParentWnd parent;
    ASSERT_TRUE(parent.CreateTopLevel());
    // Made with the plain API, so no CWnd object is tied to this handle yet.
    HWND control = ::CreateWindowExA(0, "Button", "Raw", WS_CHILD | WS_VISIBLE, 0, 0, 50, 20, parent.m_hWnd,
                                     reinterpret_cast<HMENU>(kButtonId), nullptr, nullptr);
    // Read before subclassing, to compare with the procedure in place after it is undone.
    const LONG_PTR original = ::GetWindowLongPtrA(control, GWLP_WNDPROC);

    CReflectingButton button;
    ASSERT_TRUE(button.SubclassDlgItem(kButtonId, &parent));
    // Subclassing puts the framework's procedure in front and enters the object in the permanent
    // handle map, which is how messages find the C++ handlers.
    EXPECT_EQ(::GetWindowLongPtrA(control, GWLP_WNDPROC), reinterpret_cast<LONG_PTR>(AfxWndProc));
    EXPECT_EQ(CWnd::FromHandlePermanent(control), &button);
    button.SendMessage(BM_CLICK);
    EXPECT_EQ(button.GetState() & BST_PUSHED, 0u) << "the class's own procedure still runs underneath";

    // Unsubclassing detaches the object but leaves the window alive, so the control can still be
    // clicked by its handle.
    EXPECT_EQ(button.UnsubclassWindow(), control);
    EXPECT_EQ(::GetWindowLongPtrA(control, GWLP_WNDPROC), original);
    EXPECT_EQ(CWnd::FromHandlePermanent(control), nullptr);
    ::SendMessageA(control, BM_CLICK, 0, 0);
    // The first click was kept by the attached button. After the release no object remains to
    // reflect to, and the same click goes to the parent.
    EXPECT_THAT(g_log, ElementsAre("button: clicked", "parent: button notification 400"));
    parent.DestroyWindow();
}

// Records that it was asked and then passes the message on or stops it, as set in the constructor.
class CWalkingWnd : public CWnd {
public:
    CWalkingWnd(std::string name, bool takes) : m_name(std::move(name)), m_takes(takes) {}
    BOOL PreTranslateMessage(MSG* pMsg) override
    {
        // Logs key presses alone, so that other messages in the queue, such as paint requests,
        // don't disturb the expected order.
        if (pMsg->message == WM_KEYDOWN) g_log.push_back(m_name);
        return m_takes;
    }

private:
    std::string m_name;
    bool m_takes;
};

class CTestApp : public CWinApp {
public:
    std::vector<LONG> idleCounts;
    // Posts one message at idle count 1 the first time, and quits at count 2.
    BOOL OnIdle(LONG lCount) override
    {
        // Recorded before anything else, so the count at which the quit is posted is in the list
        // too.
        idleCounts.push_back(lCount);
        CWinApp::OnIdle(lCount);
        // The flag keeps this to a single successful post. Posting at each count of 1 would
        // restart the count every time, and 2 would never be reached.
        if (lCount == 1 && !m_posted) m_posted = ::PostMessageA(m_pMainWnd->GetSafeHwnd(), WM_APP_PING, 0, 0);
        if (lCount == 2) ::PostQuitMessage(3);
        // TRUE asks for another idle call with the next higher count.
        return TRUE;
    }

private:
    bool m_posted = false;
};

// Empties the queue and returns. The peek leaves the message in place so that PumpMessage fetches
// it itself and runs the pre-translation. It is called just when something is waiting, since it
// would block on an empty queue.
void PumpAll(CWinThread& thread)
{
    MSG msg;
    while (::PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE)) thread.PumpMessage();
}

TEST_F(WindowLayerTest, PreTranslateMessageIsOfferedFromTheTargetUpToTheMainWindow)
{
    CTestApp app;
    // None of the three takes the message, so the walk runs its full length.
    CWalkingWnd main("main", false), middle("middle", false), leaf("leaf", false);
    ASSERT_TRUE(main.CreateEx(0, AfxRegisterWndClass(0), "Main", WS_OVERLAPPEDWINDOW, 0, 0, 300, 200, nullptr, nullptr));
    ASSERT_TRUE(middle.Create(AfxRegisterWndClass(0), "", WS_VISIBLE, CRect(0, 0, 100, 100), &main, 1));
    ASSERT_TRUE(leaf.Create(AfxRegisterWndClass(0), "", WS_VISIBLE, CRect(0, 0, 50, 50), &middle, 2));
    // The walk through the parents ends at this window, and the application posts its test message
    // to it.
    app.m_pMainWnd = &main;

    // Posted rather than sent, because a sent message goes straight to the window procedure and
    // skips PreTranslateMessage.
    leaf.PostMessage(WM_KEYDOWN, 'A');
    PumpAll(app);
    EXPECT_THAT(g_log, ElementsAre("leaf", "middle", "main"));

    g_log.clear();
    // The second chain hangs under the same main window, so a missing "main" in the log proves
    // that the walk was stopped and not that the parent was absent.
    CWalkingWnd taker("taker", true), below("below", false);
    ASSERT_TRUE(taker.Create(AfxRegisterWndClass(0), "", WS_VISIBLE, CRect(0, 0, 100, 100), &main, 3));
    ASSERT_TRUE(below.Create(AfxRegisterWndClass(0), "", WS_VISIBLE, CRect(0, 0, 50, 50), &taker, 4));
    below.PostMessage(WM_KEYDOWN, 'B');
    PumpAll(app);
    EXPECT_THAT(g_log, ElementsAre("below", "taker")) << "a window that takes the message ends the walk";
    main.DestroyWindow();
}

TEST_F(WindowLayerTest, TheApplicationLoopCountsIdleTimeAfterEachMessageAndEndsOnQuit)
{
    CTestApp app;
    CParentWnd window;
    ASSERT_TRUE(window.CreateTopLevel());
    app.m_pMainWnd = &window;
    // Removes messages left from creating the window. One still queued when Run starts could
    // restart the idle count and change the expected list.
    PumpAll(app);
    // Run returns the exit code given to PostQuitMessage.
    EXPECT_EQ(app.Run(), 3);
    // Counts 0 and 1 run, the posted message is handled, then 0, 1 and 2 follow and the last one
    // quits.
    EXPECT_THAT(app.idleCounts, ElementsAre(0, 1, 0, 1, 2)) << "the message at count 1 starts the count again";
    window.DestroyWindow();
}

// A settings dialog: a count from 1 to 99 and a name of at most 8 characters.
constexpr int kCountEdit = 10;
constexpr int kNameEdit = 11;

// The default constructor serves templates held in memory and modeless creation; the other names a
// template by resource id.
class CSettingsDlg : public CDialog {
public:
    CSettingsDlg() = default;
    explicit CSettingsDlg(UINT nIDTemplate) : CDialog(nIDTemplate) {}

    int m_nCount = 5;
    CString m_strName = "first";
    std::vector<long> kicks;

protected:
    // Runs in both directions: members to controls when the dialog opens, controls to members on
    // OK. Each check must directly follow the exchange of its own field, since a failure puts the
    // focus on the control exchanged last. A failure also leaves the function at once, so a bad
    // count means the name isn't read.
    void DoDataExchange(CDataExchange* pDX) override
    {
        DDX_Text(pDX, kCountEdit, m_nCount);
        DDV_MinMaxInt(pDX, m_nCount, 1, 99);
        DDX_Text(pDX, kNameEdit, m_strName);
        DDV_MaxChars(pDX, m_strName, 8);
    }
    afx_msg LRESULT OnKickIdle(WPARAM, LPARAM count)
    {
        kicks.push_back(static_cast<long>(count));
        // Nonzero asks for more idle messages. Counts 0 to 4 do so and 5 doesn't, which makes six
        // calls.
        return count < 5;
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CSettingsDlg, CDialog)
    ON_MESSAGE(WM_KICKIDLE, OnKickIdle)
END_MESSAGE_MAP()

DialogTemplateBuilder SettingsTemplate()
{
    // Has no placement style, so the framework is free to centre the dialog. The edit ids must
    // match those in DoDataExchange, and IDOK and IDCANCEL reach the standard closing handlers.
    DialogTemplateBuilder form("Settings", WS_POPUP | WS_CAPTION | DS_MODALFRAME, {0, 0, 200, 100});
    form.Add({.className = "Edit", .id = kCountEdit, .text = "", .style = WS_VISIBLE | WS_TABSTOP, .rect = {5, 5, 80, 17}})
        .Add({.className = "Edit", .id = kNameEdit, .text = "", .style = WS_VISIBLE | WS_TABSTOP, .rect = {5, 20, 80, 32}})
        .Add({.className = "Button", .id = IDOK, .text = "OK", .style = WS_VISIBLE | BS_DEFPUSHBUTTON, .rect = {5, 80, 50, 94}})
        .Add({.className = "Button", .id = IDCANCEL, .text = "Cancel", .style = WS_VISIBLE, .rect = {55, 80, 100, 94}});
    return form;
}

CString Text(HWND dialog, int id)
{
    // Starts out empty; text longer than 63 bytes is cut.
    char text[64] = "";
    ::GetDlgItemTextA(dialog, id, text, sizeof text);
    return text;
}

TEST_F(WindowLayerTest, AModalDialogShowsItsMembersAndTakesBackWhatTheUserTyped)
{
    // The template stays in a local variable that lives until DoModal has returned.
    auto form = SettingsTemplate();
    CSettingsDlg dialog;
    dialog.InitModalIndirect(form.Get());
    CString shownCount, shownName;
    // Runs inside DoModal once the controls are filled. It first reads what the user would see,
    // then types new values and clicks OK, which copies them back into the members.
    platform::user::SetDialogResponder([&](HWND hWnd) {
        shownCount = Text(hWnd, kCountEdit);
        shownName = Text(hWnd, kNameEdit);
        ::SetDlgItemTextA(hWnd, kCountEdit, "42");
        ::SetDlgItemTextA(hWnd, kNameEdit, "second");
        ::SendDlgItemMessageA(hWnd, IDOK, BM_CLICK, 0, 0);
    });
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_STREQ(shownCount, "5");
    EXPECT_STREQ(shownName, "first");
    EXPECT_EQ(dialog.m_nCount, 42);
    EXPECT_STREQ(dialog.m_strName, "second");
    // The window is gone after DoModal, but the members keep their values and can still be read.
    EXPECT_EQ(dialog.m_hWnd, nullptr);
}

CPoint CentreOf(HWND window)
{
    CRect rect;
    ::GetWindowRect(window, &rect);
    return rect.CenterPoint();
}

TEST_F(WindowLayerTest, AModalDialogIsCentredOnItsShownOwnerElseOnTheScreenUnlessItPlacesItself)
{
    CParentWnd owner;
    ASSERT_TRUE(owner.CreateTopLevel());
    // With SWP_NOZORDER the null window before it is ignored. The owner's centre is now near (400,
    // 300), clearly apart from the screen's (512, 384), so the two outcomes can't be confused.
    owner.SetWindowPos(nullptr, 100, 100, 600, 400, SWP_NOZORDER);
    // Opens a new dialog for each call and measures it while it is shown, since the rectangle is
    // lost once DoModal returns. It closes through Cancel, which copies nothing back.
    auto centreWhenShown = [&](DialogTemplateBuilder& form) {
        CSettingsDlg dialog;
        dialog.InitModalIndirect(form.Get(), &owner);
        CPoint centre;
        platform::user::SetDialogResponder([&](HWND hWnd) {
            centre = CentreOf(hWnd);
            ::SendDlgItemMessageA(hWnd, IDCANCEL, BM_CLICK, 0, 0);
        });
        EXPECT_EQ(dialog.DoModal(), IDCANCEL);
        return centre;
    };
    // Allows one pixel each way, because halving an odd width or height rounds.
    auto near = [](CPoint actual, CPoint expected) {
        return std::abs(actual.x - expected.x) <= 1 && std::abs(actual.y - expected.y) <= 1;
    };
    auto form = SettingsTemplate();
    EXPECT_TRUE(near(centreWhenShown(form), CPoint(512, 384))) << "a hidden owner: the screen";
    owner.ShowWindow(SW_SHOW);
    EXPECT_TRUE(near(centreWhenShown(form), CentreOf(owner.m_hWnd)));
    DialogTemplateBuilder placed("Placed", WS_POPUP | WS_CAPTION | DS_MODALFRAME | DS_ABSALIGN, {0, 0, 200, 100});
    placed.Add({.className = "Button", .id = IDCANCEL, .text = "Cancel", .style = WS_VISIBLE, .rect = {55, 80, 100, 94}});
    EXPECT_FALSE(near(centreWhenShown(placed), CentreOf(owner.m_hWnd))) << "DS_ABSALIGN keeps its own place";
    owner.DestroyWindow();
}

TEST_F(WindowLayerTest, ABadValueKeepsTheDialogOpenWithAWarningAndTheFocusOnItsField)
{
    struct Case {
        const char* count;
        const char* name;
        const char* warning;
        int countAfter;  // a value is stored as soon as it is read, before its check
    };
    // "abc" can't be read as a number, so the member keeps 5. 100 and 0 are stored and then
    // refused. In the last row 7 is accepted and the nine-character name fails, so the value 7
    // also marks the row whose bad field is the name.
    const Case cases[] = {
        {"abc", "ok", "Please enter an integer.", 5},
        {"100", "ok", "Please enter an integer between 1 and 99.", 100},
        {"0", "ok", "Please enter an integer between 1 and 99.", 0},
        {"7", "ninechars", "Enter no more than 8 characters.", 7},
    };
    auto form = SettingsTemplate();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.warning);
        // Boxes recorded in an earlier row would spoil the count of one below.
        platform::user::ClearMessageBoxCalls();
        CSettingsDlg dialog;
        dialog.InitModalIndirect(form.Get());
        bool stillOpen = false;
        bool focusOnBadField = false;
        platform::user::SetDialogResponder([&](HWND hWnd) {
            ::SetDlgItemTextA(hWnd, kCountEdit, c.count);
            ::SetDlgItemTextA(hWnd, kNameEdit, c.name);
            ::SendDlgItemMessageA(hWnd, IDOK, BM_CLICK, 0, 0);
            // Visibility and focus are taken here, between the refused OK and the Cancel, because
            // the window no longer exists after DoModal.
            stillOpen = ::IsWindowVisible(hWnd);
            focusOnBadField = ::GetFocus() == ::GetDlgItem(hWnd, c.countAfter == 7 ? kNameEdit : kCountEdit);
            ::SendDlgItemMessageA(hWnd, IDCANCEL, BM_CLICK, 0, 0);
        });
        EXPECT_EQ(dialog.DoModal(), IDCANCEL);
        EXPECT_TRUE(stillOpen);
        auto boxes = platform::user::MessageBoxCalls();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].text, c.warning);
        EXPECT_EQ(dialog.m_nCount, c.countAfter);
        // With a bad count the exchange stops before the name, which stays "first". A name that is
        // too long has already been stored when its check fails.
        EXPECT_STREQ(dialog.m_strName, c.countAfter == 7 ? "ninechars" : "first");
        EXPECT_TRUE(focusOnBadField);
    }
}

TEST_F(WindowLayerTest, AModalLoopSendsIdleMessagesWithRisingCountsUntilTheDialogSaysEnough)
{
    // Declared before the dialog, so it is in force for the whole modal loop.
    testing_support::VirtualClock clock;
    auto form = SettingsTemplate();
    CSettingsDlg dialog;
    dialog.InitModalIndirect(form.Get());
    // Nothing else happens: after the idle calls, the unattended dialog ends.
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    // The loop raises the count by one each time and stops asking after the dialog's zero answer
    // at 5.
    EXPECT_THAT(dialog.kicks, ElementsAre(0, 1, 2, 3, 4, 5));
}

// The same form as a template of a resource library.
constexpr UINT kSettingsDialogId = 300;

TEST_F(WindowLayerTest, ADialogNamedByItsIdComesFromTheResourceModule)
{
    // Describes the same layout in resource script. Here the last two numbers are width and
    // height, not the far corner: 5, 5, 75, 12 is the builder's rectangle {5, 5, 80, 17}. Buttons
    // 1 and 2 are IDOK and IDCANCEL.
    ASSERT_TRUE(m_machine.InstallBundle("Forms.dll", "300 DIALOG 0, 0, 200, 100\nSTYLE WS_POPUP | WS_CAPTION\n"
                                                     "CAPTION \"Settings\"\nBEGIN\n  EDITTEXT 10, 5, 5, 75, 12\n"
                                                     "  EDITTEXT 11, 5, 20, 75, 12\n  DEFPUSHBUTTON \"OK\", 1, 5, 80, 45, 14\n"
                                                     "  PUSHBUTTON \"Cancel\", 2, 55, 80, 45, 14\nEND\n"));
    HINSTANCE forms = ::LoadLibraryA("Forms.dll");
    // The resource handle is shared by the whole program, so the earlier one is kept and put back
    // at the end.
    HINSTANCE before = AfxGetResourceHandle();
    AfxSetResourceHandle(forms);
    EXPECT_EQ(AfxFindResourceHandle(MAKEINTRESOURCE(kSettingsDialogId), RT_DIALOG), forms);

    CSettingsDlg dialog(kSettingsDialogId);
    CString caption, shownCount;
    platform::user::SetDialogResponder([&](HWND hWnd) {
        char text[32];
        ::GetWindowTextA(hWnd, text, sizeof text);
        caption = text;
        shownCount = Text(hWnd, kCountEdit);
        ::SetDlgItemTextA(hWnd, kCountEdit, "9");
        ::SendDlgItemMessageA(hWnd, IDOK, BM_CLICK, 0, 0);
    });
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_STREQ(caption, "Settings");
    EXPECT_STREQ(shownCount, "5");
    EXPECT_EQ(dialog.m_nCount, 9);

    // A modeless dialog needs no responder or loop: Create returns with the controls already
    // filled. It has to be destroyed by hand.
    CSettingsDlg modeless;
    ASSERT_TRUE(modeless.Create(kSettingsDialogId));
    EXPECT_STREQ(Text(modeless.m_hWnd, kNameEdit), "first");
    modeless.DestroyWindow();

    CSettingsDlg missing(kSettingsDialogId + 1);
    EXPECT_EQ(missing.DoModal(), -1) << "no template of that id";
    // Put back before the library is freed, so the framework never holds the handle of an unloaded
    // module.
    AfxSetResourceHandle(before);
    ::FreeLibrary(forms);
}

// A program's message boxes carry its name: the one its application object
// was given, else its module's title string, else its file's name.
struct AppNameCase {
    const char* name;
    const char* given;     // to the application object, or null
    const char* strings;   // the module's string table
    const char* expected;
};

// Adds the parameter to the common fixture, whose cleanup removes the message boxes recorded for
// each case.
class AppNameTest : public WindowLayerTest, public testing::WithParamInterface<AppNameCase> {};

TEST_P(AppNameTest, TheFrameworksBoxesAreCaptionedWithTheProgramsName)
{
    const AppNameCase& c = GetParam();
    // Each case installs the same file name with a different string table, so the file name alone
    // can't explain a different caption.
    ASSERT_TRUE(m_machine.InstallBundle("Viewer.exe", std::string("STRINGTABLE\nBEGIN\n") + c.strings + "\nEND\n"));
    HINSTANCE module = ::LoadLibraryA("Viewer.exe");
    ASSERT_NE(module, nullptr);
    CWinApp app(c.given);
    // Works out the program's names from the module; the executable name loses its extension.
    app.SetCurrentHandles(module);
    EXPECT_STREQ(app.m_pszExeName, "Viewer");
    AfxMessageBox("Refused.");
    auto calls = platform::user::MessageBoxCalls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].caption, c.expected);
    ::FreeLibrary(module);
}

// String 57344 is the one used as title. The first case has both a given name and a title, which
// shows that the given name wins. The last has just string 100, so the caption falls back to the
// file name.
INSTANTIATE_TEST_SUITE_P(
    Programs, AppNameTest,
    testing::Values(AppNameCase{"TheNameGivenToTheApplication", "Given", "57344 \"Titled\"", "Given"},
                    AppNameCase{"TheModulesTitleString", nullptr, "57344 \"Titled\"", "Titled"},
                    AppNameCase{"TheModulesFileName", nullptr, "100 \"Other\"", "Viewer"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(WindowLayerTest, APopupMenuPickReachesTheOwnersCommandHandler)
{
    CParentWnd parent;
    ASSERT_TRUE(parent.CreateTopLevel());
    CMenu bar;
    ASSERT_TRUE(bar.CreatePopupMenu());
    CMenu popup;
    ASSERT_TRUE(popup.CreatePopupMenu());
    popup.AppendMenu(MF_STRING, 100, "Save");
    popup.AppendMenu(MF_STRING | MF_GRAYED, 101, "Load");
    // Once attached, the submenu belongs to the bar and is destroyed with it. Detach makes the
    // popup object give up the handle, so it isn't destroyed twice.
    bar.AppendMenu(MF_POPUP, reinterpret_cast<UINT_PTR>(popup.Detach()), "File");
    CMenu* file = bar.GetSubMenu(0);
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(file->GetMenuItemCount(), 2u);
    EXPECT_EQ(file->GetMenuState(101, MF_BYCOMMAND) & MF_GRAYED, UINT(MF_GRAYED));

    // Stands in for the user and picks command 100.
    platform::user::SetMenuResponder([](HMENU) { return 100u; });
    EXPECT_TRUE(file->TrackPopupMenu(TPM_RIGHTBUTTON, 10, 10, &parent));
    platform::user::SetMenuResponder(nullptr);
    // The pick arrives as a posted command, so the queue has to be run before the log is compared.
    platform::user::PumpUntilIdle();
    EXPECT_THAT(g_log, ElementsAre("parent: command 100"));
    parent.DestroyWindow();
}

// Rebuilds the top of its context menu each time it opens, as a channel list would.
class CMenuOwnerWnd : public CParentWnd {
public:
    CMenu m_context;
    int m_opened = 0;

protected:
    afx_msg void OnInitMenuPopup(CMenu* pPopupMenu, UINT, BOOL bSysMenu)
    {
        // Leaves the system menu and other popups alone. Comparing pointers works because the
        // framework hands over the program's own CMenu object for a handle it knows.
        if (bSysMenu || pPopupMenu != &m_context) return;
        ++m_opened;
        while (m_context.GetMenuItemID(0) != 1000) m_context.DeleteMenu(0, MF_BYPOSITION);
        // Both insertions go to position 0, so the channel added second ends up above the
        // separator. The deletion before them uses item 1000 as its stop mark, so that item must
        // stay in the menu.
        m_context.InsertMenu(0, MF_BYPOSITION | MF_SEPARATOR);
        // Ids 201 and 202 fall in the parent's preset range of 200 to 210, which makes OnPreset
        // handle the pick.
        m_context.InsertMenu(0, MF_BYPOSITION | MF_STRING, 200 + m_opened, ("Channel " + std::to_string(m_opened)).c_str());
    }
    DECLARE_MESSAGE_MAP()
};

// Names CParentWnd as its base map, so commands without an entry here are still looked up there.
BEGIN_MESSAGE_MAP(CMenuOwnerWnd, CParentWnd)
    ON_WM_INITMENUPOPUP()
END_MESSAGE_MAP()

TEST_F(WindowLayerTest, TheOwnerRebuildsAPopupOnInitMenuPopupBeforeThePickIsTaken)
{
    CMenuOwnerWnd owner;
    ASSERT_TRUE(owner.CreateTopLevel());
    ASSERT_TRUE(owner.m_context.CreatePopupMenu());
    owner.m_context.AppendMenu(MF_STRING, 1000, "Mute");
    EXPECT_EQ(CMenu::FromHandle(owner.m_context.m_hMenu), &owner.m_context) << "the program's own object";

    std::vector<std::string> shown;
    // Called after the owner has rebuilt the menu. It notes the text of the top entry and picks
    // that entry, so a stale menu would show up in both lists.
    platform::user::SetMenuResponder([&](HMENU menu) {
        CString text;
        CMenu::FromHandle(menu)->GetMenuString(0, text, MF_BYPOSITION);
        shown.push_back(static_cast<LPCTSTR>(text));
        return static_cast<UINT>(::GetMenuItemID(menu, 0));
    });
    owner.m_context.TrackPopupMenu(TPM_RIGHTBUTTON, 5, 5, &owner);
    owner.m_context.TrackPopupMenu(TPM_RIGHTBUTTON, 5, 5, &owner);
    platform::user::SetMenuResponder(nullptr);
    platform::user::PumpUntilIdle();
    EXPECT_THAT(shown, ElementsAre("Channel 1", "Channel 2"));
    // The channel, the separator and "Mute": the second opening replaced two entries instead of
    // adding to them.
    EXPECT_EQ(owner.m_context.GetMenuItemCount(), 3u) << "the old entries went";
    EXPECT_THAT(g_log, ElementsAre("parent: preset 201", "parent: preset 202"));

    // Changes the id as well as the text, so later calls must use 1001. The menu isn't opened
    // again after this, as the rebuild looks for 1000.
    ASSERT_TRUE(owner.m_context.ModifyMenu(1000, MF_BYCOMMAND | MF_STRING, 1001, "Unmute"));
    CString text;
    owner.m_context.GetMenuString(1001, text, MF_BYCOMMAND);
    EXPECT_STREQ(text, "Unmute");
    owner.m_context.AppendMenu(MF_STRING, 1002, "Loud");
    // The first two ids bound the group and the third is the one marked.
    ASSERT_TRUE(owner.m_context.CheckMenuRadioItem(1001, 1002, 1002, MF_BYCOMMAND));
    EXPECT_EQ(owner.m_context.GetMenuState(1002, MF_BYCOMMAND) & (MF_CHECKED | MFT_RADIOCHECK),
              UINT(MF_CHECKED | MFT_RADIOCHECK));
    owner.DestroyWindow();
}

TEST_F(WindowLayerTest, TheFrameworksOwnMissingResourceTextNeedsNoResourceLibrary)
{
    CString text;
    // No module with a string table is installed in this test, so the text has to come from the
    // framework itself.
    EXPECT_TRUE(text.LoadString(AFX_IDS_RESOURCE_MISSING));
    EXPECT_FALSE(text.IsEmpty());
    // Given an id instead of text, the box looks up the same string, which is compared by content
    // below.
    AfxMessageBox(AFX_IDS_RESOURCE_MISSING);
    auto calls = platform::user::MessageBoxCalls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].text, static_cast<LPCTSTR>(text));
}

}  // namespace
