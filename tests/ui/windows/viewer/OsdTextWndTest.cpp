/*
 * Tests the text windows laid over the video picture: their font size, the region that shapes
 * them, their colours and their hiding by time. A test opens an owner window, creates a text
 * window on it and sets colour, margins or format before SetText, which works out the text's box
 * and the window's region. Pixels can be read only after Show and a pump of the message queue. The
 * clock is virtual, so periods pass only when a test advances it.
 */
#include "OsdTextWnd.h"

#include <gtest/gtest.h>

#include <string>

#include "TestClock.h"
#include "TestMachine.h"
#include "platform/user.h"

namespace {

constexpr COLORREF kGreen = RGB(0, 255, 0);

// The video window stands in: a borderless window whose client area the
// text windows cover. It sits at the screen's origin: the window system here
// places a pop-up that also has the child style as a child, so only there do
// screen and parent coordinates agree.
class OsdTextWndTest : public testing_support::MachineTest {
protected:
    // Must run before a text window is created, and again only after the previous owner has been
    // destroyed, because m_owner can hold one window at a time.
    void OpenOwner(int width, int height)
    {
        ASSERT_TRUE(m_owner.CreateEx(0, AfxRegisterWndClass(0), "Video", WS_POPUP | WS_VISIBLE, 0, 0, width, height,
                                     nullptr, nullptr));
    }
    void TearDown() override
    {
        // The font test destroys its owners itself, so there may be no window left here.
        if (::IsWindow(m_owner.GetSafeHwnd())) m_owner.DestroyWindow();
    }

    // The region returned belongs to the caller, who has to delete it.
    static HRGN ShapeOf(const CWnd& window)
    {
        HRGN shape = ::CreateRectRgn(0, 0, 0, 0);
        ::GetWindowRgn(window.GetSafeHwnd(), shape);
        return shape;
    }

    // Gives CLR_INVALID for a point outside the window's visible region, which the progress test
    // uses to skip the cut-out marks.
    static COLORREF PixelAt(const CWnd& window, int x, int y)
    {
        HDC dc = ::GetDC(window.GetSafeHwnd());
        const COLORREF colour = ::GetPixel(dc, x, y);
        ::ReleaseDC(window.GetSafeHwnd(), dc);
        return colour;
    }

    // Declared before m_owner, so the clock exists before the window and outlasts it.
    testing_support::VirtualClock m_clock;
    CWnd m_owner;
};

TEST_F(OsdTextWndTest, TheFontIsEightPercentOfTheOwnersHeightWithinThirtyToFiftyFivePixels)
{
    // Eight percent of 600 is 48. For 300 it is 24, raised to 30; for 900 it is 72 and for 700 it
    // is 56, both lowered to 55.
    for (auto [height, font] : {std::pair{600, 48}, {300, 30}, {900, 55}, {700, 55}}) {
        SCOPED_TRACE(height);
        OpenOwner(640, height);
        COsdTextWnd text;
        ASSERT_TRUE(text.Create(&m_owner));
        EXPECT_EQ(text.m_logFont.lfWeight, FW_HEAVY);
        // The font is fitted to the owner when a text is set, not on creation; the weight also
        // changes from FW_HEAVY to 0 here.
        text.SetText("12");
        EXPECT_EQ(text.m_logFont.lfHeight, font);
        EXPECT_EQ(text.m_logFont.lfWeight, 0);
        // The text window goes before its owner, and both go before the next pass opens a new
        // owner.
        text.DestroyWindow();
        m_owner.DestroyWindow();
    }
}

TEST_F(OsdTextWndTest, TheWindowCoversTheOwnerAndIsVisibleOnlyInTheBoxAroundTheLettersLessTheLetters)
{
    OpenOwner(640, 480);
    COsdTextWnd text;
    ASSERT_TRUE(text.Create(&m_owner));
    text.m_crBack = kGreen;
    text.m_rcMargins.SetRect(20, 30, 5, 5);
    text.SetText("H");
    text.Show(TRUE);
    platform::user::PumpUntilIdle();

    CRect window;
    text.GetWindowRect(&window);
    EXPECT_EQ(window.Size(), CSize(640, 480));
    const CRect box = text.m_rcText;
    ASSERT_FALSE(box.IsRectEmpty());
    // The margins give the box's limits: at least 20 from the left and 30 from the top. At a
    // height of 480 the font is 38 pixels, so one line stays under 48.
    EXPECT_GE(box.left, 20);
    EXPECT_GE(box.top, 30);
    EXPECT_LT(box.Height(), 48);

    // "H": two stems joined by a bar at half height; the window shows the
    // gaps above and below the bar and nothing of the letter itself.
    HRGN shape = ShapeOf(text);
    const CPoint centre = box.CenterPoint();
    EXPECT_TRUE(::PtInRegion(shape, centre.x, box.top + 1)) << "gap above the bar";
    EXPECT_TRUE(::PtInRegion(shape, centre.x, box.bottom - 2)) << "gap below the bar";
    EXPECT_FALSE(::PtInRegion(shape, box.left + 1, box.top + 1)) << "left stem";
    // A rectangle's right and bottom edges lie just outside it, so two less is safely within the
    // stem, and box.right itself already counts as outside.
    EXPECT_FALSE(::PtInRegion(shape, box.right - 2, box.bottom - 2)) << "right stem";
    EXPECT_FALSE(::PtInRegion(shape, centre.x, centre.y)) << "bar";
    EXPECT_FALSE(::PtInRegion(shape, box.left - 1, centre.y)) << "outside the box";
    EXPECT_FALSE(::PtInRegion(shape, box.right, box.top + 1)) << "outside the box";
    EXPECT_FALSE(::PtInRegion(shape, 10, 10));
    EXPECT_EQ(PixelAt(text, centre.x, box.top + 1), kGreen);
    ::DeleteObject(shape);
}

TEST_F(OsdTextWndTest, RightAlignedTextSitsAgainstTheRightMargin)
{
    OpenOwner(640, 480);
    COsdTextWnd text;
    ASSERT_TRUE(text.Create(&m_owner));
    text.m_nFormat = DT_RIGHT;
    text.SetText("12 News");
    // The owner is 640 wide and the right margin 5, so the text may reach 635 and must end within
    // ten pixels of it.
    EXPECT_LE(text.m_rcText.right, 635);
    EXPECT_GT(text.m_rcText.right, 625);
    EXPECT_GT(text.m_rcText.left, 320);
}

TEST_F(OsdTextWndTest, AnEmptyTextOrAMinimisedOwnerKeepsTheShapeUntilTheNextRefresh)
{
    OpenOwner(640, 480);
    COsdTextWnd text;
    ASSERT_TRUE(text.Create(&m_owner));
    text.SetText("HHHH");
    text.Show(TRUE);
    // A copy of the box, kept to show that neither the empty text nor the minimised owner alters
    // it.
    const CRect wide = text.m_rcText;

    // The text itself is replaced, but without letters there is no new box to work out, so the old
    // shape stays.
    text.SetText("");
    EXPECT_EQ(text.GetText(), "");
    EXPECT_EQ(text.m_rcText, wide);

    m_owner.ShowWindow(SW_MINIMIZE);
    text.SetText("H");
    EXPECT_EQ(text.GetText(), "H");
    EXPECT_EQ(text.m_rcText, wide);

    m_owner.ShowWindow(SW_RESTORE);
    // Restoring the owner does not reshape the text by itself in this test; Refresh fits the
    // stored "H", which must be narrower than "HHHH".
    text.Refresh();
    EXPECT_LT(text.m_rcText.Width(), wide.Width());
}

TEST_F(OsdTextWndTest, LinesStackDirectlyOneBelowTheOtherAndEmptyLinesAreDropped)
{
    OpenOwner(640, 480);
    COsdLinesWnd gapped, packed;
    ASSERT_TRUE(gapped.Create(&m_owner));
    ASSERT_TRUE(packed.Create(&m_owner));
    gapped.SetText("HH\n\nH");
    packed.SetText("HH\nH");
    // Equal regions mean the empty middle line takes no room at all.
    HRGN gappedShape = ShapeOf(gapped), packedShape = ShapeOf(packed);
    EXPECT_TRUE(::EqualRgn(gappedShape, packedShape));
    EXPECT_EQ(gapped.m_rcText, packed.m_rcText);

    COsdTextWnd single;
    ASSERT_TRUE(single.Create(&m_owner));
    single.SetText("HH");
    const CRect first = single.m_rcText;
    EXPECT_EQ(packed.m_rcText.top, 0) << "the lines' box starts at the origin";
    // The second line adds exactly one line height: if a single line's box ran from 5 to 43, the
    // bottom of two would be 43 + 38 = 81.
    EXPECT_EQ(packed.m_rcText.bottom, first.bottom + first.Height());
    // The second line's gaps lie in the band below the first line's box.
    EXPECT_TRUE(::PtInRegion(packedShape, first.left + first.Height() / 4, first.bottom + 1) ||
                ::PtInRegion(packedShape, (first.left + first.CenterPoint().x) / 2, first.bottom + 1));
    ::DeleteObject(gappedShape);
    ::DeleteObject(packedShape);
}

struct ProgressCase {
    const char* name;
    int percent;
};

class ProgressBarTest : public OsdTextWndTest, public testing::WithParamInterface<ProgressCase> {};

TEST_P(ProgressBarTest, TheBarIsBackgroundUpToTheProgressAndBarColourBeyond)
{
    OpenOwner(640, 480);
    COsdBigTextWnd level;
    ASSERT_TRUE(level.Create(&m_owner));
    level.m_crBack = kGreen;
    level.SetText("Volume");
    // SetText also places the bar, to the right of the text. Without a position the pixel loop
    // below would run over the text.
    ASSERT_GT(level.m_nBarLeft, 0);
    level.SetProgress(GetParam().percent);
    level.Show(TRUE);
    level.Invalidate();
    platform::user::PumpUntilIdle();

    // Along the middle row of the bar's box, the pixels the window shows
    // (the gaps between the marks) are the background up to the progress
    // point and the bar colour beyond it.
    const int right = 640, row = level.m_rcText.CenterPoint().y;
    // If the bar began at 240, 50 percent would split it at 240 + 50 * 400 / 100 = 440. At 0 the
    // split is the bar's left edge, at 100 the owner's right edge.
    const int split = level.m_nBarLeft + GetParam().percent * (right - level.m_nBarLeft) / 100;
    int before = 0, beyond = 0;
    for (int x = level.m_nBarLeft; x < right; ++x) {
        const COLORREF pixel = PixelAt(level, x, row);
        if (pixel == CLR_INVALID) continue;  // a mark, or outside the shape
        EXPECT_EQ(pixel, x < split ? kGreen : level.m_crBar) << "x " << x;
        ++(x < split ? before : beyond);
    }
    // Guards against a loop that saw no pixels: each side must have some exactly when the
    // percentage leaves room for it.
    EXPECT_EQ(before > 0, GetParam().percent > 0);
    EXPECT_EQ(beyond > 0, GetParam().percent < 100);
    // The marks are cut out of their own box right of the text.
    HRGN shape = ::CreateRectRgn(0, 0, 0, 0);
    ::GetWindowRgn(level.GetSafeHwnd(), shape);
    CRect bounds;
    ::GetRgnBox(shape, &bounds);
    EXPECT_GT(bounds.right, level.m_nBarLeft + 300);
    EXPECT_GE(level.m_rcText.right, bounds.right);
    EXPECT_LE(level.m_rcText.right, right - 5);
    ::DeleteObject(shape);
}

INSTANTIATE_TEST_SUITE_P(Percent, ProgressBarTest,
                         testing::Values(ProgressCase{"None", 0}, ProgressCase{"Half", 50},
                                         ProgressCase{"Full", 100}),
                         [](const testing::TestParamInfo<ProgressCase>& info) { return std::string(info.param.name); });

TEST_F(OsdTextWndTest, ShowingAgainRestartsTheAutoHidePeriod)
{
    OpenOwner(640, 480);
    COsdTextWnd text;
    ASSERT_TRUE(text.Create(&m_owner));
    text.SetAutoHide(4000);
    text.SetText("5");
    text.Show(TRUE);
    // 3000 and then 3999 make 6999, well past the first period, so the window is still visible
    // only because the second Show started a new one. One more millisecond completes that period's
    // 4000.
    platform::user::AdvanceAndPump(3000);
    text.Show(TRUE);
    platform::user::AdvanceAndPump(3999);
    EXPECT_TRUE(text.IsWindowVisible());
    platform::user::AdvanceAndPump(1);
    EXPECT_FALSE(text.IsWindowVisible());

    // A period of 0 turns the hiding off, and a whole minute leaves the window visible.
    text.SetAutoHide(0);
    text.Show(TRUE);
    platform::user::AdvanceAndPump(60'000);
    EXPECT_TRUE(text.IsWindowVisible());
}

}  // namespace
