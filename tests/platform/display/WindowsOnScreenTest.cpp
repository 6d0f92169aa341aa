// Top-level windows as X windows: place, size, title, shape, stacking and
// pixels kept in step with the window system.

#include "DisplayTestSupport.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/shape.h>
#include "platform/display.h"
#include "platform/user.h"

namespace display_test {
namespace {

// Drives top-level windows through the Win32 calls and asks the X server, through m_person, what
// became of them. PlaceOf and Stacking flush the display backend before they query, so the answers
// are the server's state and not a queue still on its way. XPlace carries one window's answer, and
// its defaults stand for a window the server does not show. Pixels are checked apart from that
// with ScreenShows. The manager test uses a fixture of its own, because a window manager changes
// how windows are stacked and framed.
struct XPlace {
    bool mapped = false;
    RECT rect{};
    std::string title;
};

class WindowsOnScreen : public DisplayTest {
protected:
    // Without an X window, or when its attributes can't be read, the default XPlace comes back:
    // unmapped, empty rectangle, no title.
    XPlace PlaceOf(HWND window)
    {
        platform::display::Flush();
        XPlace place;
        ::Window x = platform::display::XWindowOf(window);
        XWindowAttributes attributes;
        if (!x || !XGetWindowAttributes(m_person, x, &attributes)) return place;
        // IsViewable needs the ancestors mapped too; a mapped window under an unmapped parent
        // counts as not shown.
        place.mapped = attributes.map_state == IsViewable;
        // X gives a corner and a size while RECT holds edges, so x 100 and width 240 become left
        // 100 and right 340. The corner is relative to the X parent, which equals screen
        // coordinates as long as that parent is the root.
        place.rect = RECT{attributes.x, attributes.y, attributes.x + attributes.width, attributes.y + attributes.height};
        char* name = nullptr;
        // Without a name the call returns zero and the title stays empty. Xlib allocates the
        // string, so it is copied first and then freed.
        if (XFetchName(m_person, x, &name) && name) {
            place.title = name;
            XFree(name);
        }
        return place;
    }

    // The X windows of the backend, bottom first.
    std::vector<::Window> Stacking()
    {
        platform::display::Flush();
        ::Window root, parent, *children = nullptr;
        unsigned count = 0;
        // Children of the root come in stacking order, so back() is the topmost. Root and parent
        // are unused but the call must have somewhere to write them.
        XQueryTree(m_person, DefaultRootWindow(m_person), &root, &parent, &children, &count);
        // With no children the pointer stays null and the count 0, which makes an empty range.
        std::vector<::Window> order(children, children + count);
        if (children) XFree(children);
        return order;
    }
};

TEST_F(WindowsOnScreen, AWindowShowsAtItsPlaceWithItsTitleAndItsPixels)
{
    HWND window = ShowPicture("Picture", RECT{100, 80, 340, 230});
    ASSERT_NE(window, nullptr);
    XPlace place = PlaceOf(window);
    EXPECT_TRUE(place.mapped);
    EXPECT_EQ(place.rect.left, 100);
    EXPECT_EQ(place.rect.top, 80);
    EXPECT_EQ(place.rect.right, 340);
    EXPECT_EQ(place.rect.bottom, 230);
    EXPECT_EQ(place.title, "Picture");
    EXPECT_TRUE(ScreenShows(window));
}

TEST_F(WindowsOnScreen, TheXWindowFollowsMovesResizesTitlesHidingAndTheEnd)
{
    HWND window = ShowPicture("Before", RECT{10, 10, 110, 60});
    ASSERT_TRUE(ScreenShows(window));

    // MoveWindow takes a width and a height, not edges: the right edge becomes 300 + 260 = 560.
    // The window grows from 100 by 50, so part of the new area was never painted before.
    MoveWindow(window, 300, 200, 260, 120, TRUE);
    SetWindowTextA(window, "After");
    InvalidateRect(window, nullptr, TRUE);
    XPlace moved = PlaceOf(window);
    EXPECT_EQ(moved.rect.left, 300);
    EXPECT_EQ(moved.rect.top, 200);
    EXPECT_EQ(moved.rect.right - moved.rect.left, 260);
    EXPECT_EQ(moved.rect.bottom - moved.rect.top, 120);
    EXPECT_EQ(moved.title, "After");
    EXPECT_TRUE(ScreenShows(window)) << "the resized surface is copied whole";

    ShowWindow(window, SW_HIDE);
    // A missing X window would read as unmapped too, so this check does not require that the X
    // window outlives hiding.
    EXPECT_FALSE(PlaceOf(window).mapped);
    ShowWindow(window, SW_SHOW);
    EXPECT_TRUE(PlaceOf(window).mapped);

    DestroyWindow(window);
    platform::display::Flush();
    EXPECT_EQ(platform::display::XWindowOf(window), 0u);
    // The line before asks the backend, this one the server: an X window the backend forgot but
    // never destroyed would show up here.
    EXPECT_TRUE(Stacking().empty()) << "the X window is destroyed with it";
}

TEST_F(WindowsOnScreen, AWindowRegionShapesTheXWindow)
{
    HWND window = ShowPicture("Shaped", RECT{50, 50, 250, 150});
    // An L: a full-width top band and a left column below it.
    HRGN shape = CreateRectRgn(0, 0, 200, 40);
    HRGN column = CreateRectRgn(0, 40, 60, 100);
    // The target may also be a source. The column's area is merged into shape, so column can be
    // deleted right after.
    CombineRgn(shape, shape, column, RGN_OR);
    DeleteObject(column);
    // Once set, the region belongs to the window, so shape is not deleted here. Its coordinates
    // count from the window's corner, not from the screen's.
    SetWindowRgn(window, shape, TRUE);
    platform::display::Flush();

    int count = 0, ordering = 0;
    XRectangle* rects = XShapeGetRectangles(m_person, platform::display::XWindowOf(window), ShapeBounding, &count, &ordering);
    // The indexes below need both rectangles, hence the assertion. The list holds sizes where the
    // region held edges: the column from 40 to 100 is reported with height 60.
    ASSERT_EQ(count, 2);
    EXPECT_EQ(rects[0].x, 0);
    EXPECT_EQ(rects[0].width, 200);
    EXPECT_EQ(rects[0].height, 40);
    EXPECT_EQ(rects[1].y, 40);
    EXPECT_EQ(rects[1].width, 60);
    EXPECT_EQ(rects[1].height, 60);
    XFree(rects);

    SetWindowRgn(window, nullptr, TRUE);
    platform::display::Flush();
    // An unshaped window reports its default bounding rectangle, which would include an X border;
    // 200 by 100 therefore also means there is none.
    rects = XShapeGetRectangles(m_person, platform::display::XWindowOf(window), ShapeBounding, &count, &ordering);
    ASSERT_EQ(count, 1) << "without a region the whole rectangle shows again";
    EXPECT_EQ(rects[0].width, 200);
    EXPECT_EQ(rects[0].height, 100);
    XFree(rects);
}

TEST_F(WindowsOnScreen, TopMostWindowsStayAboveTheOthers)
{
    HWND lower = ShowPicture("Lower", RECT{0, 0, 100, 100});
    HWND upper = ShowPicture("Upper", RECT{50, 50, 150, 150});
    auto order = Stacking();
    ASSERT_EQ(order.size(), 2u);
    EXPECT_EQ(order.back(), platform::display::XWindowOf(upper)) << "the newer window is on top";

    // The two flags make the call ignore the four zeros, so just the stacking changes.
    SetWindowPos(lower, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    order = Stacking();
    ASSERT_EQ(order.size(), 2u);
    EXPECT_EQ(order.back(), platform::display::XWindowOf(lower));
    SetWindowPos(upper, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    EXPECT_EQ(Stacking().back(), platform::display::XWindowOf(lower)) << "a plain window stays below a top-most one";
    // The windows overlap from (50, 50) to (100, 100). That corner was covered by the upper window
    // and must now show the lower one's pixels.
    EXPECT_TRUE(ScreenShows(lower));
}

// A window manager raises the window a person clicks, frame and all; the
// windows it owns (texts over a picture, its dialogs) must still show above it.
class WindowsUnderAManager : public DisplayTest {
protected:
    // Under a manager the root's children can be frames around the windows, so the queries of
    // WindowsOnScreen would not fit here.
    WindowsUnderAManager() : DisplayTest(testing_support::WindowManager::Openbox) {}
};

TEST_F(WindowsUnderAManager, AnOwnedWindowStaysAboveItsOwnerWhenAPersonClicksTheOwner)
{
    HWND owner = ShowPicture("Owner", RECT{100, 100, 500, 400});
    HWND owned = ShowPicture("Owned", RECT{150, 150, 350, 250}, 0, owner);
    ASSERT_TRUE(ScreenShows(owned));
    // Forget earlier messages, so that the button-up awaited below can only come from this click.
    ClearReceived();
    // The point lies inside the owner but right of 350 and below 250, where the owned window ends,
    // so the owner gets the click.
    Click(450, 350);
    ASSERT_TRUE(PumpUntil([&] { return !Messages(owner, WM_LBUTTONUP, WM_LBUTTONUP).empty(); })) << "the click came";
    EXPECT_EQ(GetActiveWindow(), owner);
    EXPECT_TRUE(ScreenShows(owned)) << "the owned window shows over its owner";
}

TEST_F(WindowsOnScreen, OnlyTheDamagedRectangleIsCopiedAgain)
{
    HWND window = ShowPicture("Damage", RECT{20, 20, 420, 320});
    // Wait for the first full picture before reading the counter, or its 400 by 300 pixels could
    // be counted below.
    ASSERT_TRUE(ScreenShows(window));
    uint64_t before = platform::display::Statistics().pixels;

    HDC dc = GetDC(window);
    RECT spot{30, 40, 50, 50};
    FillRect(dc, &spot, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    ReleaseDC(window, dc);
    EXPECT_TRUE(ScreenShows(window));
    // The spot is 20 wide and 10 high. Exact equality also fails when the rectangle is copied
    // twice or together with its surroundings.
    EXPECT_EQ(platform::display::Statistics().pixels - before, 20u * 10u);
}

TEST_F(WindowsOnScreen, AScreenshotOfAWindowPartlyOffTheScreenHoldsItsPartOnTheScreen)
{
    HWND window = ShowPicture("Half off", RECT{-60, -40, 140, 110});
    ASSERT_NE(window, nullptr);
    // What the surface holds right and below of the screen's top left corner.
    auto surface = platform::user::WindowSurface(window);
    platform::gdi::PixelBuffer onScreen(140, 110, 32);
    // Screen pixel (0, 0) is surface pixel (60, 40), as the window starts at (-60, -40). The last
    // one, (139, 109), reads (199, 149), the far corner of the 200 by 150 surface.
    for (int y = 0; y < onScreen.Height(); ++y)
        for (int x = 0; x < onScreen.Width(); ++x) onScreen.SetValue(x, y, surface->Value(x + 60, y + 40));
    std::shared_ptr<platform::gdi::PixelBuffer> picture;
    ASSERT_TRUE(PumpUntil([&] {
        // Captured by reference, so the last picture taken remains for the failure text and the
        // size checks after the wait.
        picture = platform::display::CaptureTitledWindow(m_server.Name(), "Half off");
        return picture && Difference(*picture, onScreen).empty();
    })) << (picture ? Difference(*picture, onScreen) : "no picture");
    EXPECT_EQ(picture->Width(), 140);
    EXPECT_EQ(picture->Height(), 110);
}

}  // namespace
}  // namespace display_test
