// Where the video window and the control window meet the floating toolbar,
// the texts over the picture, the adjustment panel and the preview wall, and
// where the device leaves and comes back, on a running viewer with three
// channels.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <afxcmn.h>
#include <ksmedia.h>

#include <functional>

#include "GraphEvents.h"
#include "RemoteKeyThread.h"
#include "TVManager.h"
#include "TavrinIds.h"
#include "VideoAdjustPanel.h"
#include "ViewerTestSupport.h"
#include "platform/user.h"

namespace viewer_test {
namespace {

// Drives a running viewer from inside Run's callback, by window messages and direct calls, and
// reads the result from window state, members and the globals g_tvManager and g_adjustPanel.
// Advance moves the time on between steps, so timers such as the cursor check come due at a known
// point. Many tests first assert the opposite state, so that the final check proves a change. The
// suites for the lost picture and the closing panel build on this fixture and take their action
// from a table.
class WindowsMeetTest : public ViewerTest {
protected:
    // The channels are written here because the viewer starts later, in the Run call of the test
    // body.
    void SetUp() override
    {
        ViewerTest::SetUp();
        WriteChannels();
    }

    static CScreenToolDlg& Bar(Viewer& viewer) { return viewer.control.m_toolbar; }
    // Toggles, so it has to be called from the windowed state. A failed ASSERT returns from this
    // function only; the calling test goes on, already marked as failed.
    static void FullScreen(Viewer& viewer)
    {
        viewer.control.ToggleFullScreen();
        Advance(500);
        ASSERT_TRUE(viewer.video.m_bMaximised);
    }
    // The pointer moved over the picture: the cursor check starts again.
    static void MoveOverPicture(Viewer& viewer, int x, int y)
    {
        viewer.video.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(x, y));
    }
    // The panel may have no window at all, before it is created or after it is destroyed. IsWindow
    // is asked first because IsWindowVisible needs a valid handle.
    static BOOL PanelShown() { return ::IsWindow(g_adjustPanel.GetSafeHwnd()) && g_adjustPanel.IsWindowVisible(); }
};

// ---- the floating toolbar ----

TEST_F(WindowsMeetTest, TheTextsOverThePictureMoveFortyPixelsDownWhileTheBarShows)
{
    Run("", [&](Viewer& viewer) {
        Advance(500);
        FullScreen(viewer);
        CTVVideoWnd& video = viewer.video;
        for (OsdText which : {OsdText::Record, OsdText::Status, OsdText::Input}) {
            video.SetOsdText(which, "Kestrel One");
            video.ShowOsdText(which, TRUE);
        }
        const std::vector<COsdTextWnd*> texts = {&video.m_osdRecord, &video.m_osdStatus, &video.m_osdInput};
        std::vector<int> tops;
        for (COsdTextWnd* pText : texts) tops.push_back(pText->m_rcText.top);

        viewer.control.ShowToolbar(TRUE);
        Advance(10);
        // Both lists were filled in the same order, so the index printed on failure names the
        // text: 0 record, 1 status, 2 input.
        for (size_t i = 0; i < texts.size(); i++) EXPECT_EQ(texts[i]->m_rcText.top, tops[i] + 40) << i;
        EXPECT_EQ(video.m_osdStatus.m_rcText.top - video.m_osdRecord.m_rcText.top, 25)
            << "the texts keep their places to each other";
        // The caption and the digits share the record text's line.
        EXPECT_EQ(video.m_osdCaption.m_rcMargins.top, 45);
        EXPECT_EQ(video.m_osdDigits.m_rcMargins.top, 45);

        viewer.control.ShowToolbar(FALSE);
        Advance(10);
        for (size_t i = 0; i < texts.size(); i++) EXPECT_EQ(texts[i]->m_rcText.top, tops[i]) << i;
        EXPECT_EQ(video.m_osdCaption.m_rcMargins.top, 5);
    });
}

// What takes the picture away, and the bar with it however it was pinned.
struct PictureGoneCase {
    const char* name;
    std::function<void(Viewer&)> take;
};
void PrintTo(const PictureGoneCase& c, std::ostream* os) { *os << c.name; }

class PictureGoneTest : public WindowsMeetTest, public testing::WithParamInterface<PictureGoneCase> {};

TEST_P(PictureGoneTest, APinnedBarGoesWithThePicture)
{
    Run("", [&](Viewer& viewer) {
        Advance(500);
        FullScreen(viewer);
        viewer.control.ShowToolbar(TRUE);
        Bar(viewer).SetPinned(TRUE);
        Advance(10);
        ASSERT_TRUE(Bar(viewer).IsWindowVisible());
        GetParam().take(viewer);
        Advance(100);
        EXPECT_FALSE(Bar(viewer).IsWindowVisible());
    });
}

INSTANTIATE_TEST_SUITE_P(
    Table, PictureGoneTest,
    testing::Values(PictureGoneCase{"TheVideoWindowHidden", [](Viewer& viewer) { viewer.video.ShowWindow(SW_HIDE); }},
                    PictureGoneCase{"TheVideoWindowMinimised",
                                    [](Viewer& viewer) { viewer.video.SendMessage(WM_SYSCOMMAND, SC_MINIMIZE); }},
                    PictureGoneCase{"TheImageBrowserStarting",
                                    [](Viewer& viewer) { viewer.video.LaunchImageBrowser(); }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(WindowsMeetTest, ASiblingProgramStartingHidesTheMenuAsWellAsTheBar)
{
    Run("", [&](Viewer& viewer) {
        Advance(500);
        viewer.control.ShowOsd(TRUE);
        Advance(500);
        viewer.control.ShowToolbar(TRUE);
        ASSERT_TRUE(viewer.control.m_osdMenu.IsMenuVisible());
        // No Advance follows, so the menu and the bar have to be gone by the time this call
        // returns.
        viewer.video.LaunchVideoPlayer();
        EXPECT_FALSE(viewer.control.m_osdMenu.IsMenuVisible());
        EXPECT_FALSE(Bar(viewer).IsWindowVisible());
    });
}

TEST_F(WindowsMeetTest, TheCursorStaysOverTheFullScreenPictureWhileTheBarShows)
{
    Run("", [&](Viewer& viewer) {
        Advance(500);
        FullScreen(viewer);
        ASSERT_FALSE(viewer.control.IsWindowVisible());
        MoveOverPicture(viewer, 300, 1);
        ASSERT_TRUE(Bar(viewer).IsWindowVisible());
        Bar(viewer).SetPinned(TRUE);
        // Longer than the two seconds after which the cursor would hide. The bar is pinned so that
        // it is still up when the check comes.
        Advance(2100);
        EXPECT_TRUE(viewer.video.m_bCursorShown) << "the check came with the bar up";

        viewer.control.ShowToolbar(FALSE);
        // Well below the top edge, where the move to height 1 brought the bar up earlier. This
        // move starts the two seconds again: 1900 is just short of them, 1900 + 200 = 2100 just
        // past.
        MoveOverPicture(viewer, 300, 300);
        Advance(1900);
        EXPECT_TRUE(viewer.video.m_bCursorShown);
        Advance(200);
        EXPECT_FALSE(viewer.video.m_bCursorShown) << "two seconds after the last move, nothing else is up";
    });
}

// ---- the control window ----

TEST_F(WindowsMeetTest, ThePressOnTheControlWindowsBodyDragsIt)
{
    Run("", [&](Viewer& viewer) {
        Advance(500);
        CRect before;
        viewer.control.GetWindowRect(&before);
        // The press lands 4 pixels inside the corner. For a window at (100, 100), from is (104,
        // 104) and to is (134, 84), so the window must end at (130, 80).
        const CPoint from = before.TopLeft() + CPoint(4, 4), to = from + CPoint(30, -20);
        // The drag's messages wait in the queue for the move the press starts.
        ::SetCursorPos(to.x, to.y);
        // Posted before the press because the press does not return until the drag is over, so
        // nothing could be posted in between. The coordinates in the message are 0; Windows stores
        // the cursor position with a posted message, which is why the cursor stands at the target
        // now and goes back before the press.
        viewer.control.PostMessage(WM_MOUSEMOVE, MK_LBUTTON, 0);
        viewer.control.PostMessage(WM_LBUTTONUP, 0, 0);
        ::SetCursorPos(from.x, from.y);
        CPoint client = from;
        viewer.control.ScreenToClient(&client);
        viewer.control.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(client.x, client.y));
        CRect after;
        viewer.control.GetWindowRect(&after);
        EXPECT_EQ(after.TopLeft(), before.TopLeft() + CPoint(30, -20));
        EXPECT_EQ(after.Size(), before.Size());
    });
}

TEST_F(WindowsMeetTest, ThePointerOverTheControlWindowStopsThePicturesCursorCheck)
{
    Run("", [&](Viewer& viewer) {
        Advance(500);
        MoveOverPicture(viewer, 100, 100);
        ASSERT_NE(viewer.video.m_nCursorTimer, 0u);
        viewer.control.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(10, 10));
        EXPECT_EQ(viewer.video.m_nCursorTimer, 0u);
    });
}

TEST_F(WindowsMeetTest, TheControlWindowIsDraggedMinimisedAsItsIcon)
{
    Run("", [&](Viewer& viewer) {
        Advance(500);
        // Without this, two null handles would compare equal below.
        ASSERT_NE(viewer.control.m_hIcon, nullptr);
        EXPECT_EQ(reinterpret_cast<HICON>(viewer.control.SendMessage(WM_QUERYDRAGICON)), viewer.control.m_hIcon);
    });
}

// ---- the adjustment panel ----

TEST_F(WindowsMeetTest, AnotherSliderOfTheControlWindowSetsThePictureThroughThePanel)
{
    Run("", [&](Viewer& viewer) {
        Advance(500);
        // A skin's brightness slider, under the panel's own slider's id.
        CSliderCtrl skinSlider;
        ASSERT_TRUE(skinSlider.Create(WS_CHILD | TBS_HORZ, CRect(0, 0, 60, 12), &viewer.control, IDC_ADJUST_BRIGHTNESS));
        const int nBefore = g_tvManager.GetBrightness();
        // Picks a value that differs from the current one: 50 gives 60, while 60 gives 70.
        // Otherwise the last check could pass without any change.
        const int nWanted = nBefore == 60 ? 70 : 60;
        // TBM_SETPOS moves the panel's slider without a scroll notification, so the brightness
        // stays as it was. The skin's slider is never moved; if its end of tracking yields
        // nWanted, the value was read from the panel's slider.
        g_adjustPanel.GetDlgItem(IDC_ADJUST_BRIGHTNESS)->SendMessage(TBM_SETPOS, TRUE, nWanted);
        const LPARAM lSlider = reinterpret_cast<LPARAM>(skinSlider.GetSafeHwnd());

        viewer.control.SendMessage(WM_HSCROLL, MAKEWPARAM(TB_LINEDOWN, 0), lSlider);
        EXPECT_EQ(g_tvManager.GetBrightness(), nBefore) << "a step counts when it ends";
        viewer.control.SendMessage(WM_HSCROLL, MAKEWPARAM(TB_ENDTRACK, 0), lSlider);
        EXPECT_EQ(g_tvManager.GetBrightness(), nWanted);
        skinSlider.DestroyWindow();
    });
}

// What closes the adjustment panel.
struct PanelCloseCase {
    const char* name;
    std::function<void(Viewer&)> act;
};
void PrintTo(const PanelCloseCase& c, std::ostream* os) { *os << c.name; }

class PanelCloseTest : public WindowsMeetTest, public testing::WithParamInterface<PanelCloseCase> {};

TEST_P(PanelCloseTest, ThePanelCloses)
{
    Run("", [&](Viewer& viewer) {
        Advance(500);
        viewer.control.ShowAdjustPanel(TRUE);
        ASSERT_TRUE(PanelShown());
        GetParam().act(viewer);
        Advance(100);
        EXPECT_FALSE(PanelShown());
    });
}

// Runs a modal sheet and says whether the panel was up while it showed.
bool PanelUpUnderTheSheet(const std::function<void()>& run)
{
    // Starts as true so that the caller's EXPECT_FALSE also fails when no sheet ever came up.
    bool bUp = true;
    // Called while the sheet is showing, the one moment to look at the panel under it. Ending the
    // dialog then lets the modal call inside run return.
    platform::user::SetDialogResponder([&](HWND hSheet) {
        bUp = g_adjustPanel.IsWindowVisible() != FALSE;
        ::EndDialog(hSheet, IDCANCEL);
    });
    run();
    // The responder holds a reference to the local bUp, so it must not stay installed after this
    // function returns.
    platform::user::SetDialogResponder(nullptr);
    return bUp;
}

// The first two rows check the panel twice: here while the sheet is up, and in the test body after
// it has closed, so a panel that came back would fail.
INSTANTIATE_TEST_SUITE_P(
    Table, PanelCloseTest,
    testing::Values(
        PanelCloseCase{"ForTheSettingsSheet",
                       [](Viewer& viewer) {
                           EXPECT_FALSE(PanelUpUnderTheSheet([&] { viewer.control.SendMessage(WM_COMMAND, ID_SETTINGS); }));
                       }},
        PanelCloseCase{"ForTheFirstRunWizard",
                       [](Viewer& viewer) {
                           EXPECT_FALSE(PanelUpUnderTheSheet([&] { viewer.control.RunFirstWizard(); }));
                       }},
        PanelCloseCase{"ForAnInputSwitch", [](Viewer& viewer) { viewer.control.SendMessage(WM_COMMAND, ID_NEXT_INPUT); }},
        PanelCloseCase{"ForTheRemotesPictureReset",
                       [](Viewer& viewer) { viewer.control.SendMessage(WM_REMOTE_KEY, 80, 0); }}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- the preview wall ----

TEST_F(WindowsMeetTest, TheWallHoldsThePicturesCursorCheckUntilItCloses)
{
    Run("", [&](Viewer& viewer) {
        Advance(500);
        MoveOverPicture(viewer, 100, 100);
        ASSERT_NE(viewer.video.m_nCursorTimer, 0u);
        viewer.control.SendMessage(WM_COMMAND, ID_PREVIEW_WALL);
        Advance(100);
        ASSERT_TRUE(viewer.control.m_wall.IsWindowVisible());
        EXPECT_EQ(viewer.video.m_nCursorTimer, 0u);
        Advance(2500);
        EXPECT_TRUE(viewer.video.m_bCursorShown) << "the cursor stays over the wall";

        // Handed straight to PreTranslateMessage, because a key sent with SendMessage goes to the
        // window procedure and never passes through there.
        MSG escape{viewer.control.m_wall.m_hWnd, WM_KEYDOWN, VK_ESCAPE, 0, 0, {}};
        viewer.control.m_wall.PreTranslateMessage(&escape);
        Advance(100);
        ASSERT_TRUE(viewer.video.IsWindowVisible());
        // The test has not moved the pointer since the wall opened, so closing the wall must
        // itself have started the check again.
        EXPECT_NE(viewer.video.m_nCursorTimer, 0u);
    });
}

// ---- the device going and coming back ----

TEST_F(WindowsMeetTest, TheGraphsDeviceLossAndTheSystemsArrivalNoticeStopAndRunThePicture)
{
    Run("", [&](Viewer& viewer) {
        Advance(500);
        ASSERT_EQ(g_tvManager.m_tvGraph.m_saRootGraph.GetState(), 1);
        // The event code travels in lParam. This one is not GRAPH_DEVICE_LOST, so recording has to
        // stay available.
        viewer.video.SendMessage(WM_GRAPH_NOTIFY, 0, 0x4321);
        EXPECT_TRUE(viewer.control.GetDlgItem(ID_RECORD)->IsWindowEnabled()) << "other codes are ignored";

        viewer.video.SendMessage(WM_GRAPH_NOTIFY, 0, GRAPH_DEVICE_LOST);
        EXPECT_FALSE(viewer.control.GetDlgItem(ID_RECORD)->IsWindowEnabled());
        EXPECT_FALSE(viewer.control.GetDlgItem(ID_CHANNEL_NEXT)->IsWindowEnabled());
        EXPECT_NE(g_tvManager.m_tvGraph.m_saRootGraph.GetState(), 1);

        DEV_BROADCAST_DEVICEINTERFACE notice{};
        notice.dbcc_size = sizeof notice;
        notice.dbcc_devicetype = DBT_DEVTYP_DEVICEINTERFACE;
        // The two arrival notices differ in this class alone, so nothing else can explain why the
        // first is ignored and the second starts the picture. SendMessage returns after the
        // handling, so passing a local structure is enough.
        notice.dbcc_classguid = KSCATEGORY_VIDEO;
        viewer.video.SendMessage(WM_DEVICECHANGE, DBT_DEVICEARRIVAL, reinterpret_cast<LPARAM>(&notice));
        EXPECT_FALSE(viewer.control.GetDlgItem(ID_RECORD)->IsWindowEnabled()) << "another class is not the box";

        notice.dbcc_classguid = KSCATEGORY_CAPTURE;
        viewer.video.SendMessage(WM_DEVICECHANGE, DBT_DEVICEARRIVAL, reinterpret_cast<LPARAM>(&notice));
        Advance(500);
        EXPECT_TRUE(viewer.control.GetDlgItem(ID_RECORD)->IsWindowEnabled());
        EXPECT_EQ(g_tvManager.m_tvGraph.m_saRootGraph.GetState(), 1) << "the picture runs again";
        EXPECT_EQ(g_nRemoteKeySwallow, 0) << "the next remote key is dropped";
    });
}

}  // namespace
}  // namespace viewer_test
