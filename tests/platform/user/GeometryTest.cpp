/*
 * Checks where windows are and what they are told about it: moving and sizing, clamping, frames,
 * show states, stacking order, ownership and saved placements. A typical test creates windows with
 * the fixture's helpers, clears the message log, makes one call, and compares the resulting
 * rectangle and the logged messages. Clearing comes after creation because creating a window sends
 * messages of the same kinds. Tests in which the window takes part in the decision install a
 * reaction in the log, which may answer a message or change the structure it points at.
 * Parameterised tests keep their inputs and expected results side by side in tables.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <climits>

#include "UserTestSupport.h"

using namespace user_test;
using testing::ElementsAre;

namespace {

class GeometryTest : public UserTest {
protected:
    // A client rectangle starts at (0, 0), so its right and bottom are the width and height.
    static SIZE ClientSizeOf(HWND window)
    {
        RECT client{};
        GetClientRect(window, &client);
        return SIZE{client.right, client.bottom};
    }
};

struct Placement {
    const char* name;
    RECT to;  // left, top, width, height
    // The expected messages in order of arrival, so the same messages in another order also fail.
    std::vector<UINT> reported;
};

class MoveWindowTest : public GeometryTest, public testing::WithParamInterface<Placement> {};

TEST_P(MoveWindowTest, ReportsOnlyWhatChanged)
{
    const Placement& placement = GetParam();
    HWND parent = Create("Parent", WS_OVERLAPPEDWINDOW);
    // The child starts at (5, 6) and is 100 by 50. The cases are built around these numbers:
    // repeating a pair of them means that part does not change.
    HWND child = CreateChild(parent, 1, RECT{5, 6, 105, 56});
    Log().ClearLog();
    const RECT& to = placement.to;
    ASSERT_TRUE(MoveWindow(child, to.left, to.top, to.right, to.bottom, TRUE));

    EXPECT_EQ(Log().MessagesTo(child, {WM_WINDOWPOSCHANGING, WM_WINDOWPOSCHANGED, WM_MOVE, WM_SIZE}),
              placement.reported);
    // Position and size travel in the low and high words of lParam. When a case expects no such
    // message the loop has no turns, and the sequence check above has already settled that.
    for (const Delivery& move : Log().Of(WM_MOVE)) {
        EXPECT_EQ(LOWORD(move.lParam), to.left);
        EXPECT_EQ(HIWORD(move.lParam), to.top);
    }
    for (const Delivery& size : Log().Of(WM_SIZE)) {
        EXPECT_EQ(LOWORD(size.lParam), to.right);
        EXPECT_EQ(HIWORD(size.lParam), to.bottom);
    }
    // The child has no frame, so its client size equals the size asked for.
    SIZE client = ClientSizeOf(child);
    EXPECT_EQ(client.cx, to.right);
    EXPECT_EQ(client.cy, to.bottom);
}

// Moving to the place it already has still sends the two WM_WINDOWPOS messages. WM_MOVE and
// WM_SIZE come just for the part that differs, so {7, 8, 100, 50} brings a move and no size.
INSTANTIATE_TEST_SUITE_P(
    Moves, MoveWindowTest,
    testing::Values(Placement{"MoveAndSize", {7, 8, 70, 30}, {WM_WINDOWPOSCHANGING, WM_WINDOWPOSCHANGED, WM_MOVE, WM_SIZE}},
                    Placement{"MoveOnly", {7, 8, 100, 50}, {WM_WINDOWPOSCHANGING, WM_WINDOWPOSCHANGED, WM_MOVE}},
                    Placement{"SizeOnly", {5, 6, 70, 30}, {WM_WINDOWPOSCHANGING, WM_WINDOWPOSCHANGED, WM_SIZE}},
                    Placement{"Nothing", {5, 6, 100, 50}, {WM_WINDOWPOSCHANGING, WM_WINDOWPOSCHANGED}}),
    [](const auto& info) { return std::string(info.param.name); });

// Positions and sizes near the ends of int (INT_MIN itself is CW_USEDEFAULT),
// as a skin file may give them: Windows keeps window coordinates in 16 bits,
// so they are clamped there and the far edge is never an overflowed sum.
struct ExtremePlacement {
    const char* name;
    int x, y, width, height;
    RECT expected;
};

class ExtremePlacementTest : public GeometryTest, public testing::WithParamInterface<ExtremePlacement> {};

// The same numbers go in by two routes, moving an existing window and creating a new one, and both
// have to end at the same rectangle.
TEST_P(ExtremePlacementTest, IsClampedToWindowCoordinates)
{
    const ExtremePlacement& placement = GetParam();
    HWND moved = Create("Moved", WS_POPUP);
    ASSERT_TRUE(SetWindowPos(moved, nullptr, placement.x, placement.y, placement.width, placement.height,
                             SWP_NOZORDER | SWP_NOACTIVATE));
    // Called directly and not through Create, which takes a rectangle: its right edge would have
    // to be x plus width, and that sum can overflow int for these values.
    HWND created = CreateWindowExA(0, kClassName, "", WS_POPUP, placement.x, placement.y, placement.width,
                              placement.height, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(created, nullptr);
    for (HWND window : {moved, created}) {
        RECT rect{};
        GetWindowRect(window, &rect);
        const RECT& expected = placement.expected;
        EXPECT_THAT((std::vector<LONG>{rect.left, rect.top, rect.right, rect.bottom}),
                    ElementsAre(expected.left, expected.top, expected.right, expected.bottom));
    }
    DestroyWindow(created);
}

// Position and size are clamped separately and then added, so a far edge may go beyond 16 bits:
// 32767 + 32767 = 65534, and 32767 + 50 = 32817. At the low end -40000 becomes -32768, and 10 more
// gives -32758. A negative size becomes 0, which leaves an empty rectangle at (5, 5).
INSTANTIATE_TEST_SUITE_P(
    Extremes, ExtremePlacementTest,
    testing::Values(ExtremePlacement{"FarPositionAndSize", INT_MAX - 5, INT_MAX, INT_MAX, 50, {32767, 32767, 65534, 32817}},
                    ExtremePlacement{"FarNegativePosition", INT_MIN + 1, -40000, 10, 10, {-32768, -32768, -32758, -32758}},
                    ExtremePlacement{"NegativeSize", 5, 5, INT_MIN, -1, {5, 5, 5, 5}},
                    ExtremePlacement{"InsideTheRange", -32768, 32767, 32767, 0, {-32768, 32767, -1, 32767}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(GeometryTest, ChildRectanglesAreOnTheScreenBelowTheParentsClientArea)
{
    HWND parent = Create("Parent", WS_OVERLAPPEDWINDOW, nullptr, 0, RECT{100, 50, 400, 300});
    HWND child = CreateChild(parent, 1, RECT{10, 10, 60, 30});
    RECT parentRect = ScreenRectOf(parent);
    SIZE parentClient = ClientSizeOf(parent);
    // The client area sits inside the frame: equal borders left, right and bottom.
    LONG border = (parentRect.right - parentRect.left - parentClient.cx) / 2;
    // The caption makes the top margin larger than the others, so the top of the client area is
    // measured up from the bottom edge, where just the plain border lies.
    LONG clientTop = parentRect.bottom - border - parentClient.cy;
    RECT childRect = ScreenRectOf(child);
    EXPECT_EQ(childRect.left, parentRect.left + border + 10);
    EXPECT_EQ(childRect.top, clientTop + 10);
    EXPECT_EQ(childRect.right - childRect.left, 50);

    // The parent goes from (100, 50) to the corner and keeps its size of 300 by 250. The child is
    // not touched, yet its screen position has to shift by the same 100 and 50.
    MoveWindow(parent, 0, 0, 300, 250, TRUE);
    RECT moved = ScreenRectOf(child);
    EXPECT_EQ(moved.left, childRect.left - 100);
    EXPECT_EQ(moved.top, childRect.top - 50);
}

TEST_F(GeometryTest, AWindowThatCalculatesItsOwnFrameGetsThatClientArea)
{
    // A skinned frame draws its own border: all of the window is client area.
    Log().React([](HWND, UINT message, WPARAM, LPARAM) -> std::optional<LRESULT> {
        // Answering 0 and leaving the proposed rectangle as it is makes the whole window client
        // area. The reaction is installed before Create, because the frame is first calculated
        // during creation.
        if (message == WM_NCCALCSIZE) return 0;
        return std::nullopt;
    });
    HWND window = Create("Skinned", WS_POPUP | WS_THICKFRAME | WS_CAPTION, nullptr, 0, RECT{0, 0, 300, 200});
    SIZE client = ClientSizeOf(window);
    EXPECT_EQ(client.cx, 300);
    EXPECT_EQ(client.cy, 200);
    // A resize asks for the frame again, so the answer has to hold beyond creation.
    MoveWindow(window, 0, 0, 320, 240, TRUE);
    client = ClientSizeOf(window);
    EXPECT_EQ(client.cx, 320);
    EXPECT_EQ(client.cy, 240);
}

TEST_F(GeometryTest, WindowPosChangingMayAlterTheRequest)
{
    HWND window = Create("Clamped", WS_POPUP, nullptr, 0, RECT{0, 0, 100, 100});
    Log().React([](HWND, UINT message, WPARAM, LPARAM lParam) -> std::optional<LRESULT> {
        // The width is changed in the request itself, and nullopt then lets the usual handling
        // carry on with it. Since this is installed after Create, the window starts at its full
        // 100 by 100.
        if (message == WM_WINDOWPOSCHANGING) reinterpret_cast<WINDOWPOS*>(lParam)->cx = 150;
        return std::nullopt;
    });
    SetWindowPos(window, nullptr, 0, 0, 400, 300, SWP_NOZORDER | SWP_NOMOVE);
    RECT rect = ScreenRectOf(window);
    // The width comes from the reaction and the height from the call: 400 by 300 is asked for and
    // 150 by 300 results.
    EXPECT_EQ(rect.right - rect.left, 150);
    EXPECT_EQ(rect.bottom - rect.top, 300);
}

// Takes one window through hidden, shown, maximised, minimised, restored and hidden again. The
// steps build on each other, so their order matters, and the log is cleared before a step whose
// messages are counted.
TEST_F(GeometryTest, ShowWindowReportsVisibilityAndPlacement)
{
    HWND window = Create("Shown", WS_OVERLAPPEDWINDOW, nullptr, 0, RECT{10, 20, 210, 170});
    RECT normal = ScreenRectOf(window);
    Log().ClearLog();

    // ShowWindow returns whether the window was visible before, not whether the call worked.
    EXPECT_FALSE(ShowWindow(window, SW_SHOW));  // it was hidden
    EXPECT_TRUE(IsWindowVisible(window));
    auto shown = Log().Of(WM_SHOWWINDOW);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].wParam, static_cast<WPARAM>(TRUE));

    Log().ClearLog();
    EXPECT_TRUE(ShowWindow(window, SW_MAXIMIZE));
    EXPECT_TRUE(IsZoomed(window));
    auto maximized = Log().Of(WM_SIZE);
    ASSERT_EQ(maximized.size(), 1u);
    EXPECT_EQ(maximized[0].wParam, static_cast<WPARAM>(SIZE_MAXIMIZED));
    EXPECT_TRUE(Log().Of(WM_SHOWWINDOW).empty());  // already visible

    Log().ClearLog();
    ShowWindow(window, SW_MINIMIZE);
    EXPECT_TRUE(IsIconic(window));
    // The states exclude each other: minimising a maximised window ends its zoomed state.
    EXPECT_FALSE(IsZoomed(window));
    auto minimized = Log().Of(WM_SIZE);
    ASSERT_EQ(minimized.size(), 1u);
    EXPECT_EQ(minimized[0].wParam, static_cast<WPARAM>(SIZE_MINIMIZED));
    // A minimised window has no client area, so both halves of the size are 0.
    EXPECT_EQ(minimized[0].lParam, 0);

    Log().ClearLog();
    // The window was maximised before it was minimised, and restoring it is expected to lead back
    // to the rectangle it had before either.
    ShowWindow(window, SW_RESTORE);
    EXPECT_FALSE(IsIconic(window));
    RECT restored = ScreenRectOf(window);
    EXPECT_EQ(restored.left, normal.left);
    EXPECT_EQ(restored.top, normal.top);
    EXPECT_EQ(restored.right, normal.right);
    EXPECT_EQ(restored.bottom, normal.bottom);
    auto back = Log().Of(WM_SIZE);
    ASSERT_EQ(back.size(), 1u);
    EXPECT_EQ(back[0].wParam, static_cast<WPARAM>(SIZE_RESTORED));

    Log().ClearLog();
    EXPECT_TRUE(ShowWindow(window, SW_HIDE));
    EXPECT_FALSE(IsWindowVisible(window));
    // Hiding a hidden window returns FALSE and sends nothing, so the count below stays at one
    // notice for two calls.
    EXPECT_FALSE(ShowWindow(window, SW_HIDE));
    EXPECT_EQ(Log().Of(WM_SHOWWINDOW).size(), 1u);
}

TEST_F(GeometryTest, AChildIsVisibleOnlyWhenItsParentIs)
{
    HWND parent = Create("Parent", WS_OVERLAPPEDWINDOW);
    HWND child = CreateChild(parent, 1);
    // The child has been made visible in its own right, but the answer also depends on its
    // ancestors. Showing the parent alone is enough to change it.
    EXPECT_FALSE(IsWindowVisible(child));
    ShowWindow(parent, SW_SHOW);
    EXPECT_TRUE(IsWindowVisible(child));
}

TEST_F(GeometryTest, ZOrderAndReparenting)
{
    HWND parent = Create("Parent", WS_OVERLAPPEDWINDOW);
    HWND other = Create("Other", WS_OVERLAPPEDWINDOW);
    HWND a = CreateChild(parent, 1);
    HWND b = CreateChild(parent, 2);
    HWND c = CreateChild(parent, 3);
    // Children stand in the order they were made, a, b, c, from front to back. Sending a to the
    // bottom gives b, c, a.
    SetWindowPos(a, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    std::vector<HWND> order;
    // GW_CHILD gives the frontmost child, and GW_HWNDNEXT steps towards the back until it returns
    // null.
    for (HWND child = GetWindow(parent, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) order.push_back(child);
    EXPECT_THAT(order, ElementsAre(b, c, a));
    // The second argument names the window to be placed behind, so a ends up directly after b.
    SetWindowPos(a, b, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    EXPECT_EQ(GetWindow(b, GW_HWNDNEXT), a);

    RECT before = ScreenRectOf(c);
    // SetParent returns the previous parent, which is how null can stand for failure further down.
    EXPECT_EQ(SetParent(c, other), parent);
    EXPECT_EQ(GetParent(c), other);
    // Ids are looked up among a window's own children, so id 3 moves from one parent to the other
    // along with the window.
    EXPECT_EQ(GetDlgItem(parent, 3), nullptr);
    EXPECT_EQ(GetDlgItem(other, 3), c);
    RECT after = ScreenRectOf(c);
    EXPECT_EQ(after.right - after.left, before.right - before.left);
    // A window cannot become its own descendant's child.
    EXPECT_EQ(SetParent(parent, a), nullptr);
    // The error code has to be read before another call can replace it.
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
}

// WS_POPUP with WS_CHILD makes a pop-up owned by the window given as parent,
// placed on the screen; owned windows stay above their owner when it comes
// to the top.
TEST_F(GeometryTest, APopUpChildIsAnOwnedTopLevelWindowThatStaysAboveItsOwner)
{
    HWND owner = Create("Owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, nullptr, 0, RECT{100, 100, 500, 400});
    HWND text = Create("Text", WS_POPUP | WS_CHILD | WS_VISIBLE, owner, 0, RECT{120, 130, 220, 160});
    HWND other = Create("Other", WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    EXPECT_EQ(GetParent(text), owner) << "a pop-up names its owner";
    // An owner is not a parent: the pop-up is a top-level window, so it is no descendant of the
    // owner.
    EXPECT_FALSE(IsChild(owner, text));
    RECT onScreen = ScreenRectOf(text);
    // Screen coordinates are expected as given. Taken relative to the owner at (100, 100), they
    // would have ended up at 220 and 230 or beyond.
    EXPECT_EQ(onScreen.left, 120);
    EXPECT_EQ(onScreen.top, 130);

    SetWindowPos(owner, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    std::vector<HWND> order;
    // The desktop's children are the top-level windows from front to back. Others may be among
    // them, so just the three from this test are kept.
    for (HWND window = GetWindow(GetDesktopWindow(), GW_CHILD); window; window = GetWindow(window, GW_HWNDNEXT))
        if (window == owner || window == text || window == other) order.push_back(window);
    // Raising the owner puts it in front of the other window, and its pop-up comes along and stays
    // in front of it.
    EXPECT_THAT(order, ElementsAre(text, owner, other));
}

// The pop-up a window's message box belongs in front of: of the windows the
// window owns, directly or through windows it owns, the frontmost one a
// person can use. A dialog opened from a modal dialog is that dialog's own.
struct OwnedPopup {
    int owner;  // 0 the window asked, n the nth pop-up made before, -1 none
    bool visible = true;
    bool enabled = true;
};

struct LastActivePopupCase {
    const char* name;
    std::vector<OwnedPopup> popups;  // made in this order, each in front of the ones before
    int expected;                    // the pop-up's number, 0 the window asked
};

class LastActivePopupTest : public GeometryTest, public testing::WithParamInterface<LastActivePopupCase> {};

TEST_P(LastActivePopupTest, IsTheFrontmostUsableWindowTheWindowOwns)
{
    // The main window takes index 0 and the nth pop-up index n, so the numbers in the table serve
    // directly as indices. An owner must come earlier in the list than what it owns.
    std::vector<HWND> windows = {Create("Main", WS_OVERLAPPEDWINDOW | WS_VISIBLE)};
    for (const OwnedPopup& popup : GetParam().popups) {
        HWND owner = popup.owner < 0 ? nullptr : windows[static_cast<size_t>(popup.owner)];
        windows.push_back(Create("Popup", WS_POPUP | WS_CAPTION | (popup.visible ? WS_VISIBLE : 0), owner));
        // Disabled after creation, in the way a modal dialog is when it opens a dialog of its own.
        if (!popup.enabled) EnableWindow(windows.back(), FALSE);
    }
    EXPECT_EQ(GetLastActivePopup(windows[0]), windows[static_cast<size_t>(GetParam().expected)]);
}

// A disabled or hidden pop-up is not chosen itself, but the search goes on through it: pop-up 1 is
// disabled in the modal cases, and the one it owns is the answer. With nothing usable the answer
// is the main window, 0. In the last case pop-up 1 has no owner, so neither it nor its own pop-up
// 2 counts.
INSTANTIATE_TEST_SUITE_P(
    Owners, LastActivePopupTest,
    testing::Values(LastActivePopupCase{"NoPopup", {}, 0}, LastActivePopupCase{"ADialogItOwns", {{0}}, 1},
                    LastActivePopupCase{"ADialogOfItsModalDialog", {{0, true, false}, {1}}, 2},
                    LastActivePopupCase{"ADialogOfADialogOfItsModalDialog", {{0, true, false}, {1, true, false}, {2}}, 3},
                    LastActivePopupCase{"AHiddenDialog", {{0, false}}, 0},
                    LastActivePopupCase{"ADisabledDialogAlone", {{0, true, false}}, 0},
                    LastActivePopupCase{"ADialogOfAnotherWindow", {{-1}, {1}}, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(GeometryTest, LeaveTrackingPostsOneMouseLeaveWhenTheCursorMovesOffTheWindow)
{
    HWND parent = Create("Parent", WS_POPUP | WS_VISIBLE, nullptr, 0, RECT{100, 100, 300, 200});
    HWND child = CreateChild(parent, 1, RECT{10, 10, 60, 30});
    // The parent has no frame, so the child covers x 110 to 160 and y 110 to 130 on the screen.
    // This point and (130, 118) lie inside it.
    SetCursorPos(120, 115);
    TRACKMOUSEEVENT track{sizeof(track), TME_LEAVE, child, HOVER_DEFAULT};
    ASSERT_TRUE(TrackMouseEvent(&track));
    Log().ClearLog();

    SetCursorPos(130, 118);  // still over the child
    platform::user::PumpUntilIdle();
    EXPECT_TRUE(Log().MessagesTo(child, {WM_MOUSELEAVE}).empty());
    // Going onto the parent already counts as leaving the child. The further move off the parent
    // must not bring a second notice.
    SetCursorPos(250, 180);  // over the parent only
    SetCursorPos(20, 20);
    platform::user::PumpUntilIdle();
    EXPECT_THAT(Log().MessagesTo(child, {WM_MOUSELEAVE}), ElementsAre(WM_MOUSELEAVE));

    TRACKMOUSEEVENT wrongSize{sizeof(track) - 1, TME_LEAVE, child, HOVER_DEFAULT};
    EXPECT_FALSE(TrackMouseEvent(&wrongSize));
}

TEST_F(GeometryTest, ThePlacementKeepsTheNormalRectangleWhileMaximisedOrMinimised)
{
    HWND window = Create("Placed", WS_OVERLAPPEDWINDOW | WS_VISIBLE, nullptr, 0, RECT{10, 20, 210, 170});
    // The arguments are a position and a size, so the rectangle expected in each state below is
    // 30, 40, 280, 220: 30 + 250 and 40 + 180.
    MoveWindow(window, 30, 40, 250, 180, TRUE);
    struct Case {
        int show;
        UINT showCmd;
    };
    // The states are applied one after the other to the same window, so the normal rectangle has
    // to survive both the maximising and the minimising.
    for (const Case& c : {Case{SW_SHOWNORMAL, SW_SHOWNORMAL}, Case{SW_MAXIMIZE, SW_SHOWMAXIMIZED},
                          Case{SW_MINIMIZE, SW_SHOWMINIMIZED}}) {
        SCOPED_TRACE(c.show);
        ShowWindow(window, c.show);
        WINDOWPLACEMENT placement{};
        ASSERT_TRUE(GetWindowPlacement(window, &placement));
        // The record goes in zeroed, so the length seen here was written by the call.
        EXPECT_EQ(placement.length, sizeof placement);
        EXPECT_EQ(placement.showCmd, c.showCmd);
        const RECT& normal = placement.rcNormalPosition;
        EXPECT_THAT((std::vector<LONG>{normal.left, normal.top, normal.right, normal.bottom}),
                    ElementsAre(30, 40, 280, 220));
    }
    EXPECT_FALSE(GetWindowPlacement(window, nullptr));
}

TEST_F(GeometryTest, SettingThePlacementMovesANormalWindowAndOnlyRemembersForAMaximisedOne)
{
    HWND window = Create("Placed", WS_OVERLAPPEDWINDOW | WS_VISIBLE, nullptr, 0, RECT{10, 20, 210, 170});
    // The two (-1, -1) points are the minimised and maximised positions. The rectangle holds
    // edges, not a size, unlike the arguments of MoveWindow.
    WINDOWPLACEMENT placement{sizeof placement, 0, SW_SHOWNORMAL, {-1, -1}, {-1, -1}, RECT{50, 60, 370, 300}};
    ASSERT_TRUE(SetWindowPlacement(window, &placement));
    RECT rect = ScreenRectOf(window);
    EXPECT_THAT((std::vector<LONG>{rect.left, rect.top, rect.right, rect.bottom}), ElementsAre(50, 60, 370, 300));

    ShowWindow(window, SW_MAXIMIZE);
    placement.showCmd = SW_SHOWMAXIMIZED;
    // While the window is maximised this rectangle is just stored, and SW_RESTORE brings it into
    // use.
    placement.rcNormalPosition = RECT{100, 110, 300, 260};
    ASSERT_TRUE(SetWindowPlacement(window, &placement));
    EXPECT_TRUE(IsZoomed(window)) << "the window stays maximised";
    ShowWindow(window, SW_RESTORE);
    rect = ScreenRectOf(window);
    EXPECT_THAT((std::vector<LONG>{rect.left, rect.top, rect.right, rect.bottom}), ElementsAre(100, 110, 300, 260))
        << "restoring goes to the rectangle that was set";

    // The show command alone is enough to minimise the window; the rectangle is the one set
    // before.
    placement.showCmd = SW_SHOWMINIMIZED;
    ASSERT_TRUE(SetWindowPlacement(window, &placement));
    EXPECT_TRUE(IsIconic(window));
    EXPECT_FALSE(SetWindowPlacement(window, nullptr));
}

TEST_F(GeometryTest, TheWindowMenuOffersWhatTheFrameAllows)
{
    struct Case {
        const char* name;
        DWORD style;
        DWORD exStyle;
        std::vector<UINT> commands;  // 0 for a separator
    };
    // Entries the frame has no use for are left out of the menu, not greyed. The third case has a
    // thick frame and still gets no SC_SIZE, because WS_EX_DLGMODALFRAME takes precedence.
    const Case cases[] = {
        {"main window", WS_OVERLAPPEDWINDOW, 0, {SC_RESTORE, SC_MOVE, SC_SIZE, SC_MINIMIZE, SC_MAXIMIZE, 0, SC_CLOSE}},
        {"fixed tool window", WS_POPUP | WS_CAPTION | WS_SYSMENU, 0, {SC_MOVE, 0, SC_CLOSE}},
        {"modal-frame dialog", WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME, WS_EX_DLGMODALFRAME, {SC_MOVE, 0, SC_CLOSE}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HWND window = Create(c.name, c.style, nullptr, 0, RECT{0, 0, 100, 100}, c.exStyle);
        // FALSE asks for the window's own copy of the menu, which can be changed and is handed out
        // again on the next request.
        HMENU menu = GetSystemMenu(window, FALSE);
        ASSERT_NE(menu, nullptr);
        std::vector<UINT> commands;
        for (int item = 0; item < GetMenuItemCount(menu); ++item) commands.push_back(GetMenuItemID(menu, item));
        EXPECT_EQ(commands, c.commands);
        EXPECT_EQ(GetSystemMenu(window, FALSE), menu) << "the window keeps its copy";
        AppendMenuA(menu, MF_STRING, SC_SIZE, "&Size");
        // TRUE throws that copy away and returns null, so a handle obtained earlier must not be
        // used after this.
        EXPECT_EQ(GetSystemMenu(window, TRUE), nullptr);
        EXPECT_FALSE(IsMenu(menu)) << "reverting drops the changed copy";
        DestroyWindow(window);
    }
}

TEST_F(GeometryTest, ASizingBorderKeepsTheSmallestTrackSizeTheWindowAsksFor)
{
    Log().React([](HWND, UINT message, WPARAM, LPARAM lParam) -> std::optional<LRESULT> {
        if (message != WM_GETMINMAXINFO) return std::nullopt;
        // The reaction fills in the smallest size and answers 0. It applies to every window here,
        // so a case that ignores the limit does so because of its style.
        reinterpret_cast<MINMAXINFO*>(lParam)->ptMinTrackSize = POINT{280, 200};
        return 0;
    });
    struct Case {
        const char* name;
        DWORD style;
        SIZE asked;
        SIZE got;
    };
    // Width and height are raised separately where they fall short: 100 by 150 becomes 280 by 200,
    // while 300 by 250 is above both limits and passes unchanged. The window with a fixed border
    // gets the 100 by 150 it asked for.
    const Case cases[] = {
        {"sizing border, too small", WS_POPUP | WS_THICKFRAME, {100, 150}, {280, 200}},
        {"sizing border, large enough", WS_POPUP | WS_THICKFRAME, {300, 250}, {300, 250}},
        {"fixed border", WS_POPUP | WS_CAPTION, {100, 150}, {100, 150}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // It starts at 400 by 400, above the limit, so the result comes from the move and not from
        // creation.
        HWND window = Create(c.name, c.style, nullptr, 0, RECT{0, 0, 400, 400});
        MoveWindow(window, 10, 10, c.asked.cx, c.asked.cy, TRUE);
        RECT rect = ScreenRectOf(window);
        EXPECT_EQ(rect.right - rect.left, c.got.cx);
        EXPECT_EQ(rect.bottom - rect.top, c.got.cy);
        DestroyWindow(window);
    }
}

}  // namespace
