// The mouse over a window's frame: hit-testing, the move and size loop a press
// on the caption or a border starts, and the leave notice TrackMouseEvent asks for.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "UserTestSupport.h"

using namespace user_test;
using testing::ElementsAre;

namespace {

// A captioned window with the classic sizing frame: 4 pixels of border and a
// caption of 18 below the top border.
constexpr RECT kWindow{100, 100, 300, 250};
// There is no maximise box in this style; the test that needs one adds it.
constexpr DWORD kFramed = WS_OVERLAPPED | WS_CAPTION | WS_THICKFRAME | WS_VISIBLE;

// Packs a point as the frame messages carry it, in screen coordinates with 16 bits for each part.
// The casts keep negative coordinates, which a reader must take back as signed values.
LPARAM ScreenPoint(LONG x, LONG y) { return MAKELPARAM(static_cast<short>(x), static_cast<short>(y)); }

class FrameInputTest : public UserTest {
protected:
    // The mouse moved to (x, y) and the move posted to `window`, as the display does.
    static void PostMouse(HWND window, UINT message, POINT screen)
    {
        // The cursor moves at once while the message waits in the queue. After several calls the
        // cursor is at the last point, ahead of what the window has read.
        SetCursorPos(screen.x, screen.y);
        // Client-area mouse messages carry client coordinates, worked out here from where the
        // window is when the message is posted, not when it is read.
        POINT client = screen;
        ScreenToClient(window, &client);
        // On a release the button is no longer down, so its key state is 0.
        PostMessageA(window, message, message == WM_LBUTTONUP ? 0 : MK_LBUTTON, MAKELPARAM(client.x, client.y));
    }
    // The press on the frame at (x, y), with the mouse messages after it
    // already posted: the loop runs until it has taken them.
    static void PressOnFrame(HWND window, WPARAM hitTest, POINT screen)
    {
        // Earlier PostMouse calls have left the cursor at the end of the drag, so it is put back
        // where the press happens.
        SetCursorPos(screen.x, screen.y);
        // The send does not come back until the move or size loop has ended. A release or an
        // Escape must therefore be in the queue before this is called.
        SendMessageA(window, WM_NCLBUTTONDOWN, hitTest, ScreenPoint(screen.x, screen.y));
    }

    // Puts time in the test's hands, which the double-click test uses to let a pause pass without
    // waiting.
    VirtualClock m_clock;
};

struct HitCase {
    const char* name;
    POINT at;  // screen
    LRESULT code;
};

// Test output shows the case by its name instead of its raw bytes.
void PrintTo(const HitCase& hit, std::ostream* out) { *out << hit.name; }

class DefaultHitTestTest : public FrameInputTest, public testing::WithParamInterface<HitCase> {};

TEST_P(DefaultHitTestTest, NamesThePartUnderThePoint)
{
    HWND window = Create("Framed", kFramed, nullptr, 0, kWindow);
    // WM_NCHITTEST takes its point in screen coordinates and gives the hit code as its result, so
    // sending it is enough and no real mouse is involved.
    EXPECT_EQ(SendMessageA(window, WM_NCHITTEST, 0, ScreenPoint(GetParam().at.x, GetParam().at.y)), GetParam().code);
}

// The window spans x 100 to 300 and y 100 to 250. With a 4 pixel border and an 18 pixel caption,
// the caption covers y 104 to 121 and the client area starts at (104, 122). So y 110 is caption, x
// 101 is left border, y 248 lies in the bottom border that starts at 246, and x 99 is one pixel
// outside.
INSTANTIATE_TEST_SUITE_P(Points, DefaultHitTestTest,
                         testing::Values(HitCase{"Caption", {150, 110}, HTCAPTION},
                                         HitCase{"Client", {150, 200}, HTCLIENT},
                                         HitCase{"LeftBorder", {101, 200}, HTBORDER},
                                         HitCase{"BottomBorder", {150, 248}, HTBORDER},
                                         HitCase{"Outside", {99, 200}, HTNOWHERE}),
                         [](const testing::TestParamInfo<HitCase>& info) { return info.param.name; });

struct DragCase {
    const char* name;
    WPARAM hitTest;
    POINT to;     // the cursor's last place; the drag starts at (150, 110)
    RECT result;  // the window's screen rectangle afterwards
};

void PrintTo(const DragCase& drag, std::ostream* out) { *out << drag.name; }

class SizeMoveLoopTest : public FrameInputTest, public testing::WithParamInterface<DragCase> {};

TEST_P(SizeMoveLoopTest, TheWindowFollowsTheMouseUntilTheRelease)
{
    const DragCase& drag = GetParam();
    HWND window = Create("Framed", kFramed, nullptr, 0, kWindow);
    PostMouse(window, WM_MOUSEMOVE, POINT{155, 112});
    PostMouse(window, WM_MOUSEMOVE, drag.to);
    PostMouse(window, WM_LBUTTONUP, drag.to);
    PostMouse(window, WM_MOUSEMOVE, POINT{400, 400});  // after the release: no longer followed
    // Drops the messages of creating the window, so that the log holds just what the press brings
    // about.
    Log().ClearLog();

    PressOnFrame(window, drag.hitTest, POINT{150, 110});

    RECT rect = ScreenRectOf(window);
    // RECT has no comparison of its own, so the four edges are compared as a list, which also
    // prints them on failure.
    EXPECT_THAT((std::vector<LONG>{rect.left, rect.top, rect.right, rect.bottom}),
                ElementsAre(drag.result.left, drag.result.top, drag.result.right, drag.result.bottom));
    // The loop captures the mouse to follow it outside the window and has to give it up at the
    // end.
    EXPECT_EQ(GetCapture(), nullptr);
    const UINT offered = drag.hitTest == HTCAPTION ? WM_MOVING : WM_SIZING;
    // Three offers for three mouse messages: the two moves and the release, which also counts as a
    // last position. The move to (400, 400) comes after the release and brings no fourth.
    EXPECT_THAT(Log().MessagesTo(window, {WM_ENTERSIZEMOVE, offered, WM_EXITSIZEMOVE}),
                ElementsAre(WM_ENTERSIZEMOVE, offered, offered, offered, WM_EXITSIZEMOVE));
}

// The result is the start rectangle plus the distance from (150, 110), applied to the edges the
// hit code names. To (170, 140) is 20 right and 30 down: the caption shifts all four edges, while
// the right edge takes the 20 and ignores the 30. To (170, 90) raises the top by 20. To (140, 130)
// moves the left edge to 90 and the bottom to 270.
INSTANTIATE_TEST_SUITE_P(
    Edges, SizeMoveLoopTest,
    testing::Values(DragCase{"CaptionMoves", HTCAPTION, {170, 140}, {120, 130, 320, 280}},
                    DragCase{"RightEdgeWidens", HTRIGHT, {170, 140}, {100, 100, 320, 250}},
                    DragCase{"TopEdgeRaisesTheTop", HTTOP, {170, 90}, {100, 80, 300, 250}},
                    DragCase{"BottomLeftCornerMovesBoth", HTBOTTOMLEFT, {140, 130}, {90, 100, 300, 270}}),
    [](const testing::TestParamInfo<DragCase>& info) { return info.param.name; });

TEST_F(FrameInputTest, WmSizingMayChangeTheRectangleTheWindowGets)
{
    HWND window = Create("Framed", kFramed, nullptr, 0, kWindow);
    // The handler writes into the rectangle that lParam points at, and the window gets what it
    // leaves there. Returning nullopt passes other messages on to their usual handling.
    Log().React([](HWND, UINT message, WPARAM, LPARAM lParam) -> std::optional<LRESULT> {
        if (message != WM_SIZING) return std::nullopt;
        auto* rect = reinterpret_cast<RECT*>(lParam);
        rect->bottom = rect->top + (rect->right - rect->left) / 2;
        return TRUE;
    });
    // There is no move in the queue, so the release alone carries the drag of 100 pixels. The
    // right edge goes from 300 to 400, the width becomes 300, and half of that below the top at
    // 100 gives 250.
    PostMouse(window, WM_LBUTTONUP, POINT{399, 200});
    PressOnFrame(window, HTRIGHT, POINT{299, 200});
    RECT rect = ScreenRectOf(window);
    EXPECT_EQ(rect.right, 400);
    EXPECT_EQ(rect.bottom, 250);
}

TEST_F(FrameInputTest, ALateLoopStillMovesTheWindowFromWhereThePressWas)
{
    HWND window = Create("Framed", kFramed, nullptr, 0, kWindow);
    SetCursorPos(150, 110);
    // The press is posted here, unlike in PressOnFrame, so nothing happens until the queue is
    // pumped.
    PostMessageA(window, WM_NCLBUTTONDOWN, HTCAPTION, ScreenPoint(150, 110));
    PostMouse(window, WM_MOUSEMOVE, POINT{165, 120});
    PostMouse(window, WM_MOUSEMOVE, POINT{180, 130});
    PostMouse(window, WM_LBUTTONUP, POINT{180, 130});
    // The window's thread takes the press only now, with the cursor already
    // at the end of the drag.
    platform::user::PumpUntilIdle();
    RECT rect = ScreenRectOf(window);
    // The drag runs from the press point in the message, (150, 110), to (180, 130), which is 30
    // and 20. A loop that took its start from the cursor would measure no distance, since the
    // cursor is already at the end.
    EXPECT_EQ(rect.left, kWindow.left + 30);
    EXPECT_EQ(rect.top, kWindow.top + 20);
}

TEST_F(FrameInputTest, EscapePutsTheWindowBack)
{
    HWND window = Create("Framed", kFramed, nullptr, 0, kWindow);
    PostMouse(window, WM_MOUSEMOVE, POINT{250, 210});
    // No release is queued, so Escape has to end the loop as well as undo the move of 100 by 100.
    PostMessageA(window, WM_KEYDOWN, VK_ESCAPE, 0);
    PressOnFrame(window, HTCAPTION, POINT{150, 110});
    RECT rect = ScreenRectOf(window);
    EXPECT_EQ(rect.left, kWindow.left);
    EXPECT_EQ(rect.top, kWindow.top);
}

TEST_F(FrameInputTest, DoubleClickOnTheCaptionMaximisesAndRestores)
{
    HWND window = Create("Framed", kFramed | WS_MAXIMIZEBOX, nullptr, 0, kWindow);
    SendMessageA(window, WM_NCLBUTTONDBLCLK, HTCAPTION, ScreenPoint(150, 110));
    EXPECT_TRUE(IsZoomed(window));
    // The maximised window's caption is at the top of the screen, so the second double click is at
    // y 10.
    SendMessageA(window, WM_NCLBUTTONDBLCLK, HTCAPTION, ScreenPoint(150, 10));
    EXPECT_FALSE(IsZoomed(window));
    EXPECT_EQ(ScreenRectOf(window).left, kWindow.left);
}

// The mouse as a display reports it: hit-tested by the window's thread as it reads it.
TEST_F(FrameInputTest, ReportedMouseBecomesClientOrFrameMessagesAndDoubleClicksByClass)
{
    HWND window = Create("Framed", kFramed, nullptr, 0, kWindow);
    HWND child = CreateChild(window, 7, RECT{10, 10, 60, 40});
    // Written as window corner, frame and client offset. The child starts at client (10, 10), so
    // client (20, 20) is (10, 10) inside it, the value checked below.
    const POINT onChild{100 + 4 + 20, 100 + 4 + 18 + 20}, onCaption{150, 110}, onBorder{101, 200};
    Log().ClearLog();
    for (POINT at : {onChild, onCaption, onBorder}) {
        SetCursorPos(at.x, at.y);
        // The input is posted to the top-level window with a screen point. Finding the child, and
        // choosing between client and frame messages, is left to the reading thread.
        platform::user::PostMouseInput(window, WM_MOUSEMOVE, 0, at);
    }
    platform::user::PumpUntilIdle();
    // Each of the three reports gives a hit test, a cursor request and then the move, in that
    // order and to the same window. The first goes to the child, the other two to the frame's
    // owner.
    EXPECT_THAT(Log().Sequence({WM_NCHITTEST, WM_SETCURSOR, WM_MOUSEMOVE, WM_NCMOUSEMOVE}),
                ElementsAre(std::pair{child, UINT(WM_NCHITTEST)}, std::pair{child, UINT(WM_SETCURSOR)},
                            std::pair{child, UINT(WM_MOUSEMOVE)}, std::pair{window, UINT(WM_NCHITTEST)},
                            std::pair{window, UINT(WM_SETCURSOR)}, std::pair{window, UINT(WM_NCMOUSEMOVE)},
                            std::pair{window, UINT(WM_NCHITTEST)}, std::pair{window, UINT(WM_SETCURSOR)},
                            std::pair{window, UINT(WM_NCMOUSEMOVE)}));
    auto moves = Log().Of(WM_MOUSEMOVE);
    EXPECT_EQ(moves[0].lParam, MAKELPARAM(10, 10)) << "the child's client coordinates";
    auto frameMoves = Log().Of(WM_NCMOUSEMOVE);
    EXPECT_EQ(frameMoves[0].wParam, WPARAM(HTCAPTION));
    EXPECT_EQ(frameMoves[1].wParam, WPARAM(HTBORDER));
    EXPECT_EQ(frameMoves[1].lParam, ScreenPoint(101, 200)) << "screen coordinates";

    // Two quick presses: the recording class has no CS_DBLCLKS, the frame always double-clicks.
    Log().ClearLog();
    // Every entry is a press and a release, so each spot gets two quick clicks.
    for (POINT at : {onChild, onChild, onBorder, onBorder}) {
        platform::user::PostMouseInput(window, WM_LBUTTONDOWN, MK_LBUTTON, at);
        platform::user::PostMouseInput(window, WM_LBUTTONUP, 0, at);
    }
    platform::user::PumpUntilIdle();
    EXPECT_THAT(Log().MessagesTo(child, {WM_LBUTTONDOWN, WM_LBUTTONDBLCLK}),
                ElementsAre(UINT(WM_LBUTTONDOWN), UINT(WM_LBUTTONDOWN)));
    // The double click takes the place of the second press instead of following it, and both
    // releases still arrive.
    EXPECT_THAT(Log().MessagesTo(window, {WM_NCLBUTTONDOWN, WM_NCLBUTTONDBLCLK, WM_NCLBUTTONUP}),
                ElementsAre(UINT(WM_NCLBUTTONDOWN), UINT(WM_NCLBUTTONUP), UINT(WM_NCLBUTTONDBLCLK),
                            UINT(WM_NCLBUTTONUP)));

    // The pause is longer than the double-click time, so a press on the same spot counts as a
    // first click again.
    platform::user::AdvanceAndPump(600);
    Log().ClearLog();
    platform::user::PostMouseInput(window, WM_LBUTTONDOWN, MK_LBUTTON, onBorder);
    platform::user::PumpUntilIdle();
    EXPECT_THAT(Log().MessagesTo(window, {WM_NCLBUTTONDOWN, WM_NCLBUTTONDBLCLK}), ElementsAre(UINT(WM_NCLBUTTONDOWN)))
        << "too late for a double click";
}

TEST_F(FrameInputTest, AMoveByTheWindowManagerIsMadeOnTheWindowsThread)
{
    HWND window = Create("Framed", kFramed, nullptr, 0, kWindow);
    platform::user::PostWindowMoved(window, POINT{40, 30});
    EXPECT_EQ(ScreenRectOf(window).left, kWindow.left) << "not before the thread reads it";
    platform::user::PumpUntilIdle();
    RECT rect = ScreenRectOf(window);
    // The position changes and the size of 200 by 150 stays, so the far corner is (240, 180).
    EXPECT_THAT((std::vector<LONG>{rect.left, rect.top, rect.right, rect.bottom}), ElementsAre(40, 30, 240, 180));
}

// Tracks one window and counts its leave notices. The log is not cleared between counts, so Leaves
// gives the total since the start of the test.
class MouseLeaveTest : public FrameInputTest {
protected:
    void SetUp() override
    {
        FrameInputTest::SetUp();
        // A pop-up without a frame, so its whole rectangle, x 100 to 300 and y 100 to 250, is
        // client area.
        m_window = Create("Tracked", WS_POPUP | WS_VISIBLE, nullptr, 0, kWindow);
    }
    BOOL Track(DWORD flags)
    {
        TRACKMOUSEEVENT request{sizeof(TRACKMOUSEEVENT), flags, m_window, HOVER_DEFAULT};
        return TrackMouseEvent(&request);
    }
    size_t Leaves()
    {
        // The notice is posted, so the queue has to be emptied before the log can show it.
        platform::user::PumpUntilIdle();
        return Log().MessagesTo(m_window, {WM_MOUSELEAVE}).size();
    }
    HWND m_window = nullptr;
};

TEST_F(MouseLeaveTest, LeavingTheWindowPostsOneNotice)
{
    SetCursorPos(150, 150);
    ASSERT_TRUE(Track(TME_LEAVE));
    SetCursorPos(160, 160);
    EXPECT_EQ(Leaves(), 0u) << "still over the window";
    SetCursorPos(20, 20);
    EXPECT_EQ(Leaves(), 1u);
    // The cursor goes in and out again without a new request, and the total has to stay at 1.
    SetCursorPos(150, 150);
    SetCursorPos(20, 20);
    EXPECT_EQ(Leaves(), 1u) << "the request ended with its notice";
}

TEST_F(MouseLeaveTest, ACursorAlreadyElsewhereIsReportedAtOnce)
{
    // The cursor is outside before the request is made, so no later move is needed to bring the
    // notice.
    SetCursorPos(20, 20);
    ASSERT_TRUE(Track(TME_LEAVE));
    EXPECT_EQ(Leaves(), 1u);
}

TEST_F(MouseLeaveTest, ACancelledRequestPostsNothing)
{
    SetCursorPos(150, 150);
    ASSERT_TRUE(Track(TME_LEAVE));
    // TME_CANCEL withdraws the kind of tracking named beside it, so TME_LEAVE has to be repeated
    // here.
    ASSERT_TRUE(Track(TME_LEAVE | TME_CANCEL));
    SetCursorPos(20, 20);
    EXPECT_EQ(Leaves(), 0u);
}

TEST_F(MouseLeaveTest, ABadRequestFails)
{
    // Three separate reasons to fail: a size that is one byte short, a handle that belongs to no
    // window, and no record at all.
    TRACKMOUSEEVENT request{sizeof(TRACKMOUSEEVENT) - 1, TME_LEAVE, m_window, HOVER_DEFAULT};
    EXPECT_FALSE(TrackMouseEvent(&request));
    request = TRACKMOUSEEVENT{sizeof(TRACKMOUSEEVENT), TME_LEAVE, reinterpret_cast<HWND>(0x1234), HOVER_DEFAULT};
    EXPECT_FALSE(TrackMouseEvent(&request));
    EXPECT_FALSE(TrackMouseEvent(nullptr));
}

}  // namespace
