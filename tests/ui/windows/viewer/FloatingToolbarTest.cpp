// The floating toolbar over the full-screen picture: its buttons as commands
// of the control window, its volume slider and keys, and its hiding two
// seconds after the mouse has left it unless it is pinned.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <afxcmn.h>

#include <filesystem>

#include "TVManager.h"
#include "ViewerTestSupport.h"
#include "platform/paths.h"

namespace viewer_test {
namespace {

// As in the control window's tests, the channel list is written before Run starts the viewer. The
// helpers reach the bar through the control window, which owns it as m_toolbar.
class FloatingToolbarTest : public ViewerTest {
protected:
    void SetUp() override
    {
        ViewerTest::SetUp();
        WriteChannels();
    }
    static CScreenToolDlg& Bar(Viewer& viewer) { return viewer.control.m_toolbar; }
    // The short Advance lets the showing take effect. Its 10 milliseconds count towards the two
    // seconds after which the bar hides.
    static void ShowBar(Viewer& viewer)
    {
        viewer.control.ShowToolbar(TRUE);
        Advance(10);
    }
    // Builds the message a real click sends to the button's parent, with BN_CLICKED in the high
    // word and the button's handle as LPARAM. The message goes to the bar, which has to pass the
    // command on to the control window. The id must be one of the bar's buttons.
    static void Press(Viewer& viewer, UINT nId)
    {
        Bar(viewer).SendMessage(WM_COMMAND, MAKEWPARAM(nId, BN_CLICKED),
                                reinterpret_cast<LPARAM>(Bar(viewer).GetDlgItem(static_cast<int>(nId))->m_hWnd));
        Advance(500);
    }
};

struct ToolbarButtonCase {
    const char* name;
    UINT nId;
    bool recording;  // the engine records while the button is pressed
    std::function<void(Viewer&)> check;
};
// Makes GoogleTest print the row's name for a failing case.
void PrintTo(const ToolbarButtonCase& c, std::ostream* os) { *os << c.name; }

class ToolbarButtonTest : public FloatingToolbarTest, public testing::WithParamInterface<ToolbarButtonCase> {};

TEST_P(ToolbarButtonTest, ThePressRunsTheControlWindowsCommand)
{
    Run("", [&](Viewer& viewer) {
        Advance(500);
        ASSERT_EQ(StationHeard(), "Kestrel One");
        ShowBar(viewer);
        // The flag stays set through the press and the 500 milliseconds Press waits, so a delayed
        // effect would still meet it. It is cleared before the check, and no real recording is
        // started.
        g_tvManager.m_bRecording = GetParam().recording;
        Press(viewer, GetParam().nId);
        g_tvManager.m_bRecording = FALSE;
        GetParam().check(viewer);
    });
}

// The hide row is checked about 510 milliseconds after the bar was shown, well inside the two
// seconds, so it is the button and not the timer that hid it. Rows with true as third value expect
// the command to be refused.
INSTANTIATE_TEST_SUITE_P(
    Table, ToolbarButtonTest,
    testing::Values(
        ToolbarButtonCase{"NextChannel", IDC_TOOLBAR_NEXT, false,
                          [](Viewer& viewer) {
                              EXPECT_EQ(StationHeard(), "Vale Two");
                              CString text;
                              viewer.control.m_toolbar.GetDlgItemText(IDC_TOOLBAR_INFO, text);
                              EXPECT_EQ(std::string(text), "2 Vale Two") << "the bar names the channel";
                          }},
        ToolbarButtonCase{"PreviousChannel", IDC_TOOLBAR_PREV, false,
                          [](Viewer&) { EXPECT_EQ(StationHeard(), "Harbour News"); }},
        ToolbarButtonCase{"NoChannelChangeWhileRecording", IDC_TOOLBAR_NEXT, true,
                          [](Viewer&) { EXPECT_EQ(StationHeard(), "Kestrel One"); }},
        ToolbarButtonCase{"Mute", IDC_TOOLBAR_MUTE, false, [](Viewer&) { EXPECT_TRUE(g_tvManager.GetMute()); }},
        ToolbarButtonCase{"Snapshot", IDC_TOOLBAR_SNAPSHOT, false,
                          [](Viewer&) {
                              // The existence test comes first because is_empty throws for a
                              // missing folder.
                              auto folder = platform::TranslatePath(static_cast<LPCTSTR>(g_tvManager.m_strSnapPath)).path;
                              EXPECT_TRUE(std::filesystem::exists(folder) && !std::filesystem::is_empty(folder));
                          }},
        ToolbarButtonCase{"NoSnapshotWhileRecording", IDC_TOOLBAR_SNAPSHOT, true,
                          [](Viewer&) {
                              auto folder = platform::TranslatePath(static_cast<LPCTSTR>(g_tvManager.m_strSnapPath)).path;
                              // A refused snapshot may leave the folder uncreated or created but
                              // empty; both count.
                              EXPECT_TRUE(!std::filesystem::exists(folder) || std::filesystem::is_empty(folder));
                          }},
        ToolbarButtonCase{"Hide", IDC_TOOLBAR_HIDE, false,
                          [](Viewer& viewer) { EXPECT_FALSE(viewer.control.m_toolbar.IsWindowVisible()); }},
        ToolbarButtonCase{"Pin", IDC_TOOLBAR_PIN, false,
                          [](Viewer& viewer) { EXPECT_TRUE(viewer.control.m_toolbar.IsPinned()); }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(FloatingToolbarTest, TheBarHidesTwoSecondsAfterTheMouseLeftUnlessPinned)
{
    Run("", [&](Viewer& viewer) {
        Advance(500);
        ::SetCursorPos(500, 500);
        // The cursor was put at 500, 500, below the bar, so the countdown starts at once.
        ShowBar(viewer);
        CRect bar;
        Bar(viewer).GetWindowRect(&bar);
        EXPECT_EQ(bar.TopLeft(), CPoint(0, 0));
        EXPECT_EQ(bar.Width(), ::GetSystemMetrics(SM_CXSCREEN));
        // With the 10 from ShowBar this makes 1910, just short of the two seconds; the next 200
        // bring it to 2110, just past them.
        Advance(1900);
        EXPECT_TRUE(Bar(viewer).IsWindowVisible());
        Advance(200);
        EXPECT_FALSE(Bar(viewer).IsWindowVisible());

        ShowBar(viewer);
        // Pinned after showing, not before, because showing releases the pin, as the end of this
        // test checks.
        Bar(viewer).SetPinned(TRUE);
        Advance(5000);
        EXPECT_TRUE(Bar(viewer).IsWindowVisible()) << "a pinned bar stays";

        // Released with the cursor over it: the countdown runs but waits for the cursor to leave.
        ::SetCursorPos(20, 10);
        Bar(viewer).SetPinned(FALSE);
        // More than two full periods: with the cursor elsewhere the bar would be long gone.
        Advance(4100);
        EXPECT_TRUE(Bar(viewer).IsWindowVisible());
        ::SetCursorPos(500, 500);
        // The full two seconds have to be allowed from the moment the cursor left, since time
        // spent over the bar does not count.
        Advance(2100);
        EXPECT_FALSE(Bar(viewer).IsWindowVisible());

        // Showing again releases the pin.
        Bar(viewer).SetPinned(TRUE);
        ShowBar(viewer);
        EXPECT_FALSE(Bar(viewer).IsPinned());
    });
}

TEST_F(FloatingToolbarTest, TheSliderSetsTheVolumeAndKeysGoToTheControlWindow)
{
    Run("", [&](Viewer& viewer) {
        Advance(500);
        ShowBar(viewer);
        auto* pSlider = static_cast<CSliderCtrl*>(Bar(viewer).GetDlgItem(IDC_TOOLBAR_VOLUME));
        ASSERT_NE(pSlider, nullptr);
        // Setting the position from code sends no scroll message, so the test sends the one a drag
        // would cause.
        pSlider->SetPos(30);
        Bar(viewer).SendMessage(WM_HSCROLL, MAKEWPARAM(TB_THUMBTRACK, 30), reinterpret_cast<LPARAM>(pSlider->m_hWnd));
        int nVolume = -1;
        g_tvManager.GetVolume(nVolume);
        EXPECT_EQ(nVolume, 30) << "while the thumb is dragged";
        pSlider->SetPos(70);
        // The slider already stands at 70, yet the volume must stay at 30: a page step is not
        // applied until tracking ends.
        Bar(viewer).SendMessage(WM_HSCROLL, MAKEWPARAM(TB_PAGEDOWN, 70), reinterpret_cast<LPARAM>(pSlider->m_hWnd));
        g_tvManager.GetVolume(nVolume);
        EXPECT_EQ(nVolume, 30) << "a page step counts when it ends";

        // With Alt held, a key arrives as WM_SYSKEYDOWN. Both kinds must reach the control window
        // as a plain WM_KEYDOWN.
        for (UINT message : {WM_KEYDOWN, WM_SYSKEYDOWN}) {
            MSG key{Bar(viewer).m_hWnd, message, VK_UP, 0x00480001, 0, {}};
            // TRUE means the message was consumed, so the bar's own controls, such as the slider,
            // do not act on the key too.
            EXPECT_TRUE(Bar(viewer).PreTranslateMessage(&key));
            MSG posted{};
            // The key is posted and not sent, so it waits in the queue. PM_REMOVE takes it out,
            // leaving the second pass to find only its own message.
            ASSERT_TRUE(::PeekMessageA(&posted, viewer.control.m_hWnd, WM_KEYDOWN, WM_SYSKEYDOWN, PM_REMOVE));
            EXPECT_EQ(posted.message, static_cast<UINT>(WM_KEYDOWN));
            EXPECT_EQ(posted.wParam, static_cast<WPARAM>(VK_UP));
        }
    });
}

TEST_F(FloatingToolbarTest, ThePointerAtTheTopOfTheFullScreenPictureBringsTheBar)
{
    Run("", [&](Viewer& viewer) {
        Advance(500);
        // The low word is x and the high word y, so this is one row below the top edge. The same
        // position brings the bar once the picture fills the screen, while row 40 is too far down.
        viewer.video.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(300, 1));
        EXPECT_FALSE(Bar(viewer).IsWindowVisible()) << "not while the picture is in its window";
        viewer.control.ToggleFullScreen();
        Advance(500);
        ASSERT_TRUE(viewer.video.m_bMaximised);
        viewer.video.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(300, 40));
        EXPECT_FALSE(Bar(viewer).IsWindowVisible());
        viewer.video.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(300, 1));
        EXPECT_TRUE(Bar(viewer).IsWindowVisible());
        viewer.control.ToggleFullScreen();
        // Far less than two seconds, so the bar is hidden by leaving the full screen and not by
        // its timer.
        Advance(100);
        EXPECT_FALSE(Bar(viewer).IsWindowVisible()) << "leaving the full screen hides it";
    });
}

}  // namespace
}  // namespace viewer_test
