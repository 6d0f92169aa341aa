// The preview wall over the whole screen: its cells filled with the channels
// of the TV list, the live cell walked every 3 seconds with a snapshot of
// each cell left, the keys that move and close it, and the picture given
// back to the video window when it closes.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "ChannelList.h"
#include "TVManager.h"
#include "TavrinIds.h"
#include "ViewerTestSupport.h"
#include "platform/user.h"

namespace viewer_test {
namespace {

// Helpers reach the wall through the control window's m_wall. OpenWall and Key both let 100 ms of
// test time pass, and timed checks in the tests have to count that in.
class PreviewWallTest : public ViewerTest {
protected:
    void SetUp() override
    {
        ViewerTest::SetUp();
        WriteChannels();
    }
    static CVideoWall& Wall(Viewer& viewer) { return viewer.control.m_wall; }
    static void OpenWall(Viewer& viewer)
    {
        // SendMessage returns after the command is handled, so the wall's 3 seconds have already
        // begun when the 100 ms pass.
        viewer.control.SendMessage(WM_COMMAND, ID_PREVIEW_WALL);
        Advance(100);
    }
    static BOOL Key(Viewer& viewer, UINT nKey)
    {
        // The key goes to PreTranslateMessage by hand, because a key sent with SendMessage would
        // go straight to the window procedure and miss it. The result tells whether the wall
        // consumed the key.
        MSG msg{Wall(viewer).m_hWnd, WM_KEYDOWN, nKey, 0, 0, {}};
        const BOOL bHandled = Wall(viewer).PreTranslateMessage(&msg);
        Advance(100);
        return bHandled;
    }
    static std::string CellName(Viewer& viewer, int nIndex)
    {
        const CChannel* pChannel = Wall(viewer).GetCellChannel(nIndex);
        // A cell without a channel gives an empty name, so a comparison fails cleanly instead of
        // reading through null.
        return pChannel ? static_cast<LPCTSTR>(pChannel->m_strName) : "";
    }
    static bool CellFileExists(int nIndex)
    {
        return std::filesystem::exists(ProgramFile("WALL") / (std::to_string(nIndex) + ".bmp"));
    }
    // The middle of a cell; the wall covers the screen from its corner.
    static CPoint CellMiddle(int nIndex)
    {
        // The grid is 4 by 4, with the column from nIndex % 4 and the row from nIndex / 4. On a
        // 1024 x 768 screen a cell is 256 x 192, so cell 5 (column 1, row 1) has its middle at
        // (384, 288).
        const int nWidth = ::GetSystemMetrics(SM_CXSCREEN) / 4, nHeight = ::GetSystemMetrics(SM_CYSCREEN) / 4;
        return CPoint(nIndex % 4 * nWidth + nWidth / 2, nIndex / 4 * nHeight + nHeight / 2);
    }
};

TEST_F(PreviewWallTest, TheWallShowsTheChannelsInTurnAndWalksItsCellsEveryThreeSeconds)
{
    Run("", [&](Viewer& viewer) {
        Advance(500);
        OpenWall(viewer);
        ASSERT_TRUE(Wall(viewer).IsWindowVisible());
        CRect rect;
        Wall(viewer).GetWindowRect(&rect);
        EXPECT_EQ(rect, CRect(0, 0, ::GetSystemMetrics(SM_CXSCREEN), ::GetSystemMetrics(SM_CYSCREEN)));
        EXPECT_FALSE(viewer.video.IsWindowVisible());
        EXPECT_FALSE(viewer.control.IsWindowVisible());
        // Three channels fill the sixteen cells in turn.
        const char* names[] = {"Kestrel One", "Vale Two", "Harbour News"};
        // With three channels, cell 4 takes names[1], Vale Two, and cell 15 takes names[0] again.
        for (int i = 0; i < CVideoWall::kCells; ++i) EXPECT_EQ(CellName(viewer, i), names[i % 3]) << "cell " << i;
        EXPECT_EQ(StationHeard(), "Kestrel One");
        EXPECT_TRUE(CellFileExists(0)) << "the picture on screen went into the first cell's file";

        Advance(2800);  // with the 100 ms after the opening, just short of 3 seconds
        EXPECT_EQ(Wall(viewer).GetCurrent(), 0);
        // Now 3100 ms after the opening: the first step came at 3000. The next wait ends at 6100,
        // just past the second step.
        Advance(200);
        EXPECT_EQ(Wall(viewer).GetCurrent(), 1);
        EXPECT_EQ(StationHeard(), "Vale Two");
        Advance(3000);
        EXPECT_EQ(Wall(viewer).GetCurrent(), 2);
        EXPECT_EQ(StationHeard(), "Harbour News");
        EXPECT_TRUE(CellFileExists(1)) << "each cell left is snapshot";
    });
}

// Moves from cell 5 (row 1, column 1) and from the corners.
struct WallKeyCase {
    const char* name;
    // The cell the test walks to before it presses `key`; `to` is the cell expected afterwards.
    int from;
    UINT key;
    int to;
};
// Without this googletest would print the case as raw bytes; it finds the function by argument
// lookup, so it must stay in the struct's namespace.
void PrintTo(const WallKeyCase& c, std::ostream* os) { *os << c.name; }

class WallKeyTest : public PreviewWallTest, public testing::WithParamInterface<WallKeyCase> {};

TEST_P(WallKeyTest, ArrowsMoveWithinTheGridWrappingAtItsEdges)
{
    Run("", [&](Viewer& viewer) {
        Advance(500);
        OpenWall(viewer);
        // The start cell is reached with the arrow keys themselves: cell 5 takes one Right and one
        // Down. The longest way is three presses, 300 ms, well short of the 3 seconds after which
        // the wall would step by itself.
        for (int i = 0; i < GetParam().from % 4; ++i) Key(viewer, VK_RIGHT);
        for (int i = 0; i < GetParam().from / 4; ++i) Key(viewer, VK_DOWN);
        ASSERT_EQ(Wall(viewer).GetCurrent(), GetParam().from);
        EXPECT_FALSE(Key(viewer, GetParam().key)) << "the key is still dispatched";
        EXPECT_EQ(Wall(viewer).GetCurrent(), GetParam().to);
    });
}

// Right from 3 gives 0 and not 4, since the move stays in its row. Up from 1 goes to row 3 of the
// same column, 3 * 4 + 1 = 13, and Down from 5 gives 5 + 4 = 9.
INSTANTIATE_TEST_SUITE_P(Table, WallKeyTest,
                         testing::Values(WallKeyCase{"RightFromTheLastColumnToTheFirst", 3, VK_RIGHT, 0},
                                         WallKeyCase{"F4ActsAsRight", 0, VK_F4, 1},
                                         WallKeyCase{"LeftFromTheFirstColumnToTheLast", 0, VK_LEFT, 3},
                                         WallKeyCase{"UpFromTheTopRowToTheBottom", 1, VK_UP, 13},
                                         WallKeyCase{"DownFromTheSecondRow", 5, VK_DOWN, 9},
                                         WallKeyCase{"AnotherKeyStays", 0, 'A', 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PreviewWallTest, EscapeAndF5CloseTheWallButAltF4DoesNotAndTheNextOpeningGoesOn)
{
    Run("", [&](Viewer& viewer) {
        Advance(500);
        OpenWall(viewer);
        // Alt+F4 reaches a window as WM_CLOSE, so the message is sent directly.
        Wall(viewer).SendMessage(WM_CLOSE);
        EXPECT_TRUE(Wall(viewer).IsWindowVisible()) << "the system's close leaves the wall open";

        // Moving to cell 1 first makes the station differ from the one heard before the wall
        // opened, so the check below can tell keeping the current channel from going back to the
        // old one.
        Key(viewer, VK_RIGHT);
        Key(viewer, VK_ESCAPE);
        EXPECT_FALSE(Wall(viewer).IsWindowVisible());
        EXPECT_TRUE(viewer.video.IsWindowVisible());
        EXPECT_TRUE(viewer.control.IsWindowVisible());
        EXPECT_EQ(StationHeard(), "Vale Two") << "the channel of the current cell stays";
        // Time for two steps; a walk still running would have left Vale Two.
        Advance(6000);
        EXPECT_EQ(StationHeard(), "Vale Two") << "the walk stopped with the wall";

        // Sixteen cells placed 16 channels: the next opening starts after the 16th (the first).
        OpenWall(viewer);
        // 16 = 5 * 3 + 1, so the first filling ended on the list's first channel and the second
        // channel comes next.
        EXPECT_EQ(CellName(viewer, 0), "Vale Two");
        Key(viewer, VK_F5);
        EXPECT_FALSE(Wall(viewer).IsWindowVisible());
    });
}

TEST_F(PreviewWallTest, ClicksChooseACellAndADoubleClickClosesTheWallOnIt)
{
    Run("", [&](Viewer& viewer) {
        Advance(500);
        OpenWall(viewer);
        // A left press takes its place from the cursor, not from the message.
        const CPoint five = CellMiddle(5);
        ::SetCursorPos(five.x, five.y);
        // The point in the message lies in cell 0 while the cursor stands in cell 5, so the two
        // sources give different answers.
        Wall(viewer).SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(0, 0));
        Advance(100);
        EXPECT_EQ(Wall(viewer).GetCurrent(), 5);
        EXPECT_EQ(StationHeard(), "Harbour News");
        // This is 3000 ms after the opening but 2900 after the click. A timer not restarted by the
        // click would already have moved on.
        Advance(2800);
        EXPECT_EQ(Wall(viewer).GetCurrent(), 5) << "the walk starts again from the click";
        Advance(200);
        EXPECT_EQ(Wall(viewer).GetCurrent(), 6);

        const CPoint ten = CellMiddle(10);
        // The cursor still stands in cell 5, so reaching cell 10 shows that a right press uses the
        // point in the message, unlike the left one.
        Wall(viewer).SendMessage(WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(ten.x, ten.y));
        Advance(100);
        EXPECT_EQ(Wall(viewer).GetCurrent(), 10);
        EXPECT_EQ(StationHeard(), "Vale Two");

        const CPoint twelve = CellMiddle(12);
        // Sent without the button press that comes first in a real double click. Cell 12 holds
        // Kestrel One (12 % 3 = 0), so hearing Vale Two afterwards means the station was left
        // alone.
        Wall(viewer).SendMessage(WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(twelve.x, twelve.y));
        Advance(100);
        EXPECT_FALSE(Wall(viewer).IsWindowVisible());
        EXPECT_EQ(Wall(viewer).GetCurrent(), 12);
        EXPECT_EQ(StationHeard(), "Vale Two") << "the double click tunes nothing itself";
        EXPECT_TRUE(viewer.video.IsWindowVisible());
    });
}

TEST_F(PreviewWallTest, AfterTheLastCellTheWallFillsWithTheNextSixteenChannels)
{
    Run("", [&](Viewer& viewer) {
        Advance(500);
        OpenWall(viewer);
        // From here the checks fall 100 ms before a step: cell 1 is read at 5900 ms, after the
        // step at 3000 and before the one at 6000.
        Advance(2800);
        for (int nCell = 1; nCell < CVideoWall::kCells; nCell++) {
            Advance(3000);
            ASSERT_EQ(Wall(viewer).GetCurrent(), nCell);
        }
        // Cell 15 holds the sixteenth channel placed, the first of three.
        EXPECT_EQ(CellName(viewer, 15), "Kestrel One");
        Advance(3000);
        EXPECT_EQ(Wall(viewer).GetCurrent(), 0);
        // The 17th channel placed is the list's second, so the new filling goes on where the last
        // one ended.
        EXPECT_EQ(CellName(viewer, 0), "Vale Two");
        EXPECT_EQ(CellName(viewer, 1), "Harbour News");
        EXPECT_EQ(StationHeard(), "Vale Two");
    });
}

TEST_F(PreviewWallTest, AListWithNothingToShowGivesANoticeInsteadOfTheWall)
{
    Run("", [&](Viewer& viewer) {
        Advance(500);
        CChannelList& channels = g_tvManager.m_tvChannels;
        // The three channels stay in the list but are marked to be skipped, so an empty wall must
        // be judged by what can be shown, not by the list's size.
        for (int i = 0; i < channels.GetSize(); i++) channels.GetAt(i)->SetSkip(TRUE);
        // Boxes from the start of the program must not count in the exact number checked below.
        platform::user::ClearMessageBoxCalls();
        OpenWall(viewer);
        EXPECT_FALSE(Wall(viewer).IsWindowVisible());
        EXPECT_TRUE(viewer.video.IsWindowVisible());
        const auto boxes = platform::user::MessageBoxCalls();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].text, ResourceString(IDS_EMPTY_CHANNEL_LIST));
    });
}

}  // namespace
}  // namespace viewer_test
