// The companion's window as the user, the remote, the viewer and the system
// reach it: the tray icon and its menu, the window's commands, the remote's
// keys, the box coming and going, power and shell notifications, and what
// the end leaves behind.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <ksmedia.h>
#include <shellapi.h>

#include "CompanionTestSupport.h"
#include "TestClock.h"
#include "RemoteKeyThread.h"
#include "platform/dshow/Devices.h"
#include "platform/hardware/Board.h"
#include "platform/hardware/Hardware.h"
#include "platform/shell.h"
#include "platform/user.h"

using testing::ElementsAre;
using testing::IsEmpty;

namespace companion_test {
namespace {

using TrayWindowTest = CompanionTest;

// The tests use the icon's tip as the visible sign of the box's state: one text while the box is
// there, the other while it is missing. The comparisons are exact, so both must match the
// program's texts letter for letter.
const std::string kOpenTip = "Halvio II Tray";
const std::string kMissingTip = "MPEG4 Box Losed";

TEST_F(TrayWindowTest, TheIconShowsWhetherTheBoxIsThereAndTheWindowHidesAtItsFirstPaint)
{
    // Each pass runs a whole companion from start to end, so the state of the box is fixed before
    // the window exists. PlugBox therefore has to come before RunCompanion.
    for (bool bPlugged : {true, false}) {
        SCOPED_TRACE(bPlugged ? "box plugged" : "box missing");
        PlugBox(bPlugged);
        RunCompanion("", [&](CRemoteTrayDlg& tray) {
            // The window hides only when it paints for the first time, so the waiting messages
            // must run before its visibility is checked.
            platform::user::PumpUntilIdle();
            auto icons = platform::shell::NotifyIcons();
            // Stops the test body here when there is no icon, since the lines below index the
            // first element.
            ASSERT_EQ(icons.size(), 1u);
            EXPECT_EQ(icons[0].window, tray.GetSafeHwnd());
            EXPECT_EQ(icons[0].id, 130u);
            EXPECT_EQ(icons[0].callbackMessage, 0x0464u);
            EXPECT_NE(icons[0].icon, nullptr);
            EXPECT_EQ(icons[0].tip, bPlugged ? kOpenTip : kMissingTip);
            EXPECT_FALSE(tray.IsWindowVisible());
            EXPECT_EQ(tray.GetBoxMonitor().m_bRemoteRunning, bPlugged);
            char title[64] = "";
            GetWindowTextA(tray, title, sizeof title);
            EXPECT_STREQ(title, "Remote Control Tray");
        });
        EXPECT_THAT(platform::shell::NotifyIcons(), IsEmpty()) << "removed at the end";
        // Read after the companion has ended, so the log holds the registration as well as its
        // removal. Type 5 is DBT_DEVTYP_DEVICEINTERFACE, the class is KSCATEGORY_CAPTURE, and 32
        // is the structure's size with its one-character name padded to a multiple of four.
        EXPECT_THAT(CallsStartingWith("RegisterDeviceNotification"),
                    ElementsAre("RegisterDeviceNotification size=32 type=5 class={65E8773D-8F56-11D0-A3B9-00A0C9223196}"));
        EXPECT_THAT(CallsStartingWith("UnregisterDeviceNotification"), ElementsAre("UnregisterDeviceNotification"));
        // The log outlasts a run. Without clearing it the second pass would find two registrations
        // where ElementsAre allows exactly one.
        platform::shell::ClearSystemCalls();
    }
}

TEST_F(TrayWindowTest, HiddenTheCompanionShowsNoIconYetADueEntryStillStartsTheViewer)
{
    InstallViewer();
    // From 20:29:00 there are 30 seconds left, so the next check falls at :15. Half of the
    // remaining 15, rounded down, is 7, which leads to :22, where eight seconds are left and the
    // viewer starts.
    WriteSchedule({Once(Today(20, 29, 30))});
    RunCompanion("-HIDE", [&](CRemoteTrayDlg& tray) {
        platform::user::PumpUntilIdle();
        EXPECT_THAT(platform::shell::NotifyIcons(), IsEmpty());
        EXPECT_FALSE(tray.IsWindowVisible());
        EXPECT_TRUE(tray.GetBoxMonitor().m_bRemoteRunning);
        EXPECT_EQ(RunUntil(tray, Today(20, 30, 0)), Today(20, 29, 22));
    });
    EXPECT_THAT(Starts(), ElementsAre(ViewerStart(true)));
}

// One way of using the icon and its expected outcome. A case can end the companion without
// launching the viewer, as Exit does, so the two results are kept apart.
struct MenuCase {
    const char* name;
    UINT mouseMessage;
    UINT picked;  // by the user in the menu; 0 for a double click
    bool plugged;
    bool ended;
    bool launched;
};
void PrintTo(const MenuCase& c, std::ostream* os) { *os << c.name; }

class TrayMenuTest : public CompanionTest, public testing::WithParamInterface<MenuCase> {};

TEST_P(TrayMenuTest, TheIconsMenuAndDoubleClickDriveTheCompanion)
{
    const MenuCase& c = GetParam();
    InstallViewer();
    PlugBox(c.plugged);
    // Answers the menu in place of a user with the case's command. The check of the default item
    // runs only when a menu opens, so the double click case never reaches it.
    platform::user::SetMenuResponder([&](HMENU hMenu) {
        EXPECT_EQ(GetMenuDefaultItem(hMenu, FALSE, 0), UINT(ID_TRAY_RUN)) << "Run is the default";
        return c.picked;
    });
    RunCompanion("", [&](CRemoteTrayDlg& tray) {
        ClickIcon(c.mouseMessage);
        platform::user::PumpUntilIdle();
        EXPECT_EQ(HasEnded(tray), c.ended);
    });
    // The picked command also tells whether a menu is expected: a double click carries 0 and must
    // run the default action without opening one.
    EXPECT_EQ(platform::user::MenuCalls().size(), c.picked ? 1u : 0u);
    EXPECT_EQ(Starts(), c.launched ? std::vector<std::string>{ViewerStart(false)} : std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(
    Clicks, TrayMenuTest,
    testing::Values(MenuCase{"RunStartsTheViewer", WM_RBUTTONUP, ID_TRAY_RUN, true, true, true},
                    MenuCase{"RunDoesNothingWhileTheBoxIsMissing", WM_RBUTTONUP, ID_TRAY_RUN, false, false, false},
                    MenuCase{"ExitEndsWithoutTheViewer", WM_RBUTTONUP, ID_TRAY_EXIT, true, true, false},
                    MenuCase{"ExitEndsAlsoWithoutTheBox", WM_RBUTTONUP, ID_TRAY_EXIT, false, true, false},
                    MenuCase{"ADoubleClickIsRun", WM_LBUTTONDBLCLK, 0, true, true, true}),
    [](const testing::TestParamInfo<MenuCase>& info) { return std::string(info.param.name); });

TEST_F(TrayWindowTest, AboutComesFromTheMenuAndFromTheSystemMenu)
{
    // Every menu opened in this test is answered with About. The companion must survive both
    // dialogs, unlike after Run or Exit.
    platform::user::SetMenuResponder([](HMENU) { return UINT(ID_TRAY_ABOUT); });
    RunCompanion("", [&](CRemoteTrayDlg& tray) {
        ClickIcon(WM_RBUTTONUP);
        platform::user::PumpUntilIdle();
        char item[64] = "";
        // The item is looked up by its command rather than its position, so other entries of the
        // system menu do not matter.
        GetMenuStringA(GetSystemMenu(tray, FALSE), IDM_ABOUTBOX, item, sizeof item, MF_BYCOMMAND);
        EXPECT_STREQ(item, "&About Nimbrel...");
        SendMessageA(tray, WM_SYSCOMMAND, IDM_ABOUTBOX, 0);
        EXPECT_FALSE(HasEnded(tray));
    });
    // One title comes from the icon's menu and the other from the system menu command, so a route
    // that opens nothing leaves the list one short.
    EXPECT_THAT(m_otherDialogs, ElementsAre("About Nimbrel", "About Nimbrel"));
}

TEST_F(TrayWindowTest, TheWindowsButtonsToggleTheIconAndTheWindow)
{
    RunCompanion("", [&](CRemoteTrayDlg& tray) {
        platform::user::PumpUntilIdle();
        // Sends what a button sends its parent: the control's id in the low word and the
        // notification code in the high word.
        auto click = [&](int nId) { SendMessageA(tray, WM_COMMAND, MAKEWPARAM(nId, BN_CLICKED), 0); };
        click(IDC_TOGGLE_ICON);
        EXPECT_THAT(platform::shell::NotifyIcons(), IsEmpty());
        click(IDC_TOGGLE_ICON);
        EXPECT_EQ(Tooltip(), kOpenTip);
        // The first click must show the window because the pump above has already let it hide.
        // Each second click restores the state before the first.
        click(IDC_TOGGLE_WINDOW);
        EXPECT_TRUE(tray.IsWindowVisible());
        click(IDC_TOGGLE_WINDOW);
        EXPECT_FALSE(tray.IsWindowVisible());
    });
}

// The launched flag also gives the expected end of the companion, which closes when it hands over
// to the viewer. The power-off key is expected to leave it running.
struct KeyCase {
    const char* name;
    WPARAM key;
    bool plugged;
    bool launched;
    bool poweredOff;
};
void PrintTo(const KeyCase& c, std::ostream* os) { *os << c.name; }

class RemoteKeyTest : public CompanionTest, public testing::WithParamInterface<KeyCase> {};

TEST_P(RemoteKeyTest, TheCompanionAnswersTwoKeysOfTheRemote)
{
    const KeyCase& c = GetParam();
    InstallViewer();
    PlugBox(c.plugged);
    RunCompanion("", [&](CRemoteTrayDlg& tray) {
        SendMessageA(tray, WM_REMOTE_KEY, c.key, 0);
        EXPECT_EQ(HasEnded(tray), c.launched);
    });
    EXPECT_EQ(Starts(), c.launched ? std::vector<std::string>{ViewerStart(false)} : std::vector<std::string>{});
    // The token is closed again before the PC goes off.
    const std::vector<std::string> powerOff{"OpenProcessToken", "AdjustTokenPrivileges SeShutdownPrivilege enabled",
                                            "CloseHandle token", "ExitWindowsEx 9"};
    // Keeps only the token and shutdown calls, dropping others such as the device registration.
    // Comparing the whole list checks their order too, and for the other keys that none was made.
    std::vector<std::string> calls;
    for (const std::string& line : platform::shell::SystemCalls())
        if (line.find("oken") != std::string::npos || line.starts_with("ExitWindowsEx")) calls.push_back(line);  // Token, token
    EXPECT_EQ(calls, c.poweredOff ? powerOff : std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Keys, RemoteKeyTest,
                         testing::Values(KeyCase{"Key8StartsTheViewer", 8, true, true, false},
                                         KeyCase{"Key8DoesNothingWithoutTheBox", 8, false, false, false},
                                         KeyCase{"Key96PowersThePcOff", 96, true, false, true},
                                         KeyCase{"Key168DoesNothing", 168, true, false, false},
                                         KeyCase{"Key176DoesNothing", 176, true, false, false}),
                         [](const testing::TestParamInfo<KeyCase>& info) { return std::string(info.param.name); });

TEST_F(TrayWindowTest, ThePcStaysAwakeWhileTheCompanionRuns)
{
    RunCompanion("", [&](CRemoteTrayDlg& tray) {
        // The deny value is the answer by which a window refuses the system's request to suspend.
        EXPECT_EQ(SendMessageA(tray, WM_POWERBROADCAST, PBT_APMQUERYSUSPEND, 0), BROADCAST_QUERY_DENY);
    });
}

TEST_F(TrayWindowTest, AfterTheShellRestartsTheIconComesBackWithItsTooltip)
{
    // With the box missing, the restored icon has to carry the current state's tip, so one rebuilt
    // with the usual text would fail.
    PlugBox(false);
    RunCompanion("", [&](CRemoteTrayDlg& tray) {
        platform::shell::RestartNotificationArea();
        // The shell announces a new taskbar with this registered message. Registering the same
        // name yields the same number everywhere, so the test needs no constant from the
        // companion.
        SendMessageA(tray, RegisterWindowMessageA("TaskbarCreated"), 0, 0);
        EXPECT_EQ(Tooltip(), kMissingTip);
    });
}

// Builds the notice that the system passes by pointer in the message's last parameter. The caller
// must keep it alive during the call, for which a local is enough with SendMessage.
DEV_BROADCAST_DEVICEINTERFACE Arrival(const GUID& category)
{
    DEV_BROADCAST_DEVICEINTERFACE arrival{};
    arrival.dbcc_size = sizeof arrival;
    arrival.dbcc_devicetype = DBT_DEVTYP_DEVICEINTERFACE;
    arrival.dbcc_classguid = category;
    return arrival;
}

// Pumps on the virtual clock, a tenth of a second at a time, while the box's
// key thread runs on its own, until `condition` holds or host time runs out.
bool PumpUntil(const std::function<bool()>& condition)
{
    // The virtual time that passes depends on the number of tries, so callers should not rely on a
    // particular clock reading afterwards.
    return testing_support::Eventually([&] {
        platform::user::AdvanceAndPump(100);
        return condition();
    });
}

TEST_F(TrayWindowTest, ThePulledBoxIsFollowedUntilItComesBackAndItsRemoteWorksAgain)
{
    InstallViewer();
    RunCompanion("", [&](CRemoteTrayDlg& tray) {
        platform::hardware::FindBoard(kBoxName)->Unplug();
        platform::dshow::ReportDeviceChange("go7007:Tavrin A/V Capture#0", false);
        EXPECT_TRUE(PumpUntil([&] { return Tooltip() == kMissingTip; }));
        EXPECT_TRUE(tray.GetBoxMonitor().m_bBoxMissing);
        // Sent while the box is missing, Run must be ignored rather than remembered. The single
        // viewer start expected at the end confirms that it is not carried out later.
        SendMessageA(tray, WM_COMMAND, ID_TRAY_RUN, 0);
        EXPECT_FALSE(HasEnded(tray)) << "Run waits for the box";

        DEV_BROADCAST_DEVICEINTERFACE other = Arrival(KSCATEGORY_AUDIO);
        SendMessageA(tray, WM_DEVICECHANGE, DBT_DEVICEARRIVAL, reinterpret_cast<LPARAM>(&other));
        EXPECT_EQ(Tooltip(), kMissingTip) << "not a capture device";

        PlugBox(false);
        PlugBox(true);
        DEV_BROADCAST_DEVICEINTERFACE arrival = Arrival(KSCATEGORY_CAPTURE);
        // SendMessage returns after the window has handled the arrival, so the tip and the remote
        // can be checked at once without pumping.
        SendMessageA(tray, WM_DEVICECHANGE, DBT_DEVICEARRIVAL, reinterpret_cast<LPARAM>(&arrival));
        EXPECT_EQ(Tooltip(), kOpenTip);
        EXPECT_TRUE(tray.GetBoxMonitor().m_bRemoteRunning);
        // The board is looked up anew because the box has been plugged in again since the first
        // lookup. The key goes through the box's own thread instead of straight to the window, so
        // the end has to be awaited.
        platform::hardware::FindBoard(kBoxName)->Keys()->Press(8);
        EXPECT_TRUE(PumpUntil([&] { return HasEnded(tray); })) << "the remote's Run key";
    });
    EXPECT_THAT(Starts(), ElementsAre(ViewerStart(false)));
}

}  // namespace
}  // namespace companion_test
