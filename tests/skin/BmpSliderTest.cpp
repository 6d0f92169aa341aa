#include "BmpSlider.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "BitmapBundle.h"
#include "TestMachine.h"
#include "platform/user.h"

using namespace skin_test;

namespace {

constexpr UINT kSliderId = 1139;
constexpr UINT kBackgroundId = 301, kThumbId = 302;
// The slider lies at (40, 60) of its parent's client area, 100 x 30.
constexpr int kSliderLeft = 40, kSliderTop = 60, kSliderWidth = 100, kSliderHeight = 30;
constexpr COLORREF kThumbColour = RGB(255, 0, 0);

// Every pixel of the parent's background names its own place.
COLORREF BackgroundAt(int x, int y) { return RGB(x, y, 77); }

// A thumb whose picture is opaque (in kThumbColour) in columns `opaqueFrom`
// to `opaqueTo` of each half, black and white-masked elsewhere.
TestBitmap Thumb(int width, int height, int opaqueFrom, int opaqueTo)
{
    const int half = width / 2;
    return {kThumbId, width, height, [=](int x, int) {
                const bool mask = x >= half;
                const int column = mask ? x - half : x;
                const bool opaque = column >= opaqueFrom && column <= opaqueTo;
                if (mask) return opaque ? RGB(0, 0, 0) : RGB(255, 255, 255);
                return opaque ? kThumbColour : RGB(0, 0, 0);
            }};
}

class CScrollRecorder : public CWnd {
public:
    std::vector<std::pair<UINT, UINT>> m_scrolls;  // code, position

protected:
    afx_msg void OnHScroll(UINT nSBCode, UINT nPos, CScrollBar*) { m_scrolls.emplace_back(nSBCode, nPos); }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CScrollRecorder, CWnd)
    ON_WM_HSCROLL()
END_MESSAGE_MAP()

class BmpSliderTest : public testing_support::MachineTest {
protected:
    void Build(const TestBitmap& thumb)
    {
        ASSERT_TRUE(m_bundle.Install(m_machine, "Toolbar.dll", {{kBackgroundId, 300, 150, BackgroundAt}, thumb}));
        ASSERT_TRUE(m_parent.CreateEx(0, AfxRegisterWndClass(0), "Bar", WS_POPUP | WS_VISIBLE, 100, 100, 300, 150,
                                      nullptr, nullptr));
        ASSERT_TRUE(m_slider.Create(WS_CHILD | WS_VISIBLE | TBS_HORZ, CRect(kSliderLeft, kSliderTop, kSliderLeft + kSliderWidth, kSliderTop + kSliderHeight),
                                    &m_parent, kSliderId));
        m_slider.SetBitmaps(kBackgroundId, kThumbId);
        platform::user::PumpUntilIdle();
    }
    void TearDown() override
    {
        m_parent.DestroyWindow();
        platform::user::PumpUntilIdle();
    }

    COLORREF Shown(int x, int y)
    {
        m_slider.Invalidate();
        platform::user::PumpUntilIdle();
        return ShownPixel(m_slider, x, y);
    }
    CRect ThumbRect() const
    {
        CRect thumb;
        m_slider.GetThumbRect(&thumb);
        return thumb;
    }
    // The background as it lies under the slider's (x, y).
    static COLORREF Under(int x, int y) { return BackgroundAt(kSliderLeft + x, kSliderTop + y); }

    BitmapBundle m_bundle;
    CScrollRecorder m_parent;
    CBmpSlider m_slider;
};

TEST_F(BmpSliderTest, ShowsThePartOfTheParentsBackgroundUnderIt)
{
    Build(Thumb(16, 10, 2, 5));
    m_slider.SetPos(100);  // the thumb out of the way, at the right end
    EXPECT_EQ(Shown(0, 0), BackgroundAt(kSliderLeft, kSliderTop));
    EXPECT_EQ(Shown(30, 25), BackgroundAt(kSliderLeft + 30, kSliderTop + 25));
    EXPECT_EQ(Shown(kSliderWidth - 1, kSliderHeight - 1), BackgroundAt(kSliderLeft + kSliderWidth - 1, kSliderTop + kSliderHeight - 1));
}

TEST_F(BmpSliderTest, TheThumbIsDrawnThroughItsMaskWhereThePositionPutsIt)
{
    Build(Thumb(16, 10, 2, 5));
    for (int position : {0, 50, 100}) {
        SCOPED_TRACE(testing::Message() << "position " << position);
        m_slider.SetPos(position);
        const CRect thumb = ThumbRect();
        EXPECT_EQ(Shown(thumb.left + 3, thumb.top + 4), kThumbColour);
        EXPECT_EQ(Shown(thumb.left + 1, thumb.top + 4), Under(thumb.left + 1, thumb.top + 4)) << "transparent column";
        EXPECT_EQ(Shown(thumb.left + 3, thumb.top + 10), Under(thumb.left + 3, thumb.top + 10)) << "below the picture";
    }
}

struct ThumbSize {
    const char* name;
    int bitmapWidth;
    int bitmapHeight;
};
void PrintTo(const ThumbSize& size, std::ostream* out) { *out << size.name; }

class BmpSliderThumbSizes : public BmpSliderTest, public testing::WithParamInterface<ThumbSize> {};

// Half the bitmap's width and its height, cut to the trackbar's thumb rectangle.
TEST_P(BmpSliderThumbSizes, TheDrawnThumbIsNoLargerThanTheThumbRectangle)
{
    const ThumbSize& size = GetParam();
    Build(Thumb(size.bitmapWidth, size.bitmapHeight, 0, size.bitmapWidth));
    m_slider.SetPos(50);
    const CRect thumb = ThumbRect();
    const int width = std::min(static_cast<int>(thumb.Width()), size.bitmapWidth / 2);
    const int height = std::min(static_cast<int>(thumb.Height()), size.bitmapHeight);
    EXPECT_EQ(Shown(thumb.left + width - 1, thumb.top + height - 1), kThumbColour);
    EXPECT_EQ(Shown(thumb.left + width, thumb.top + 1), Under(thumb.left + width, thumb.top + 1));
    EXPECT_EQ(Shown(thumb.left + 1, thumb.top + height), Under(thumb.left + 1, thumb.top + height));
}

INSTANTIATE_TEST_SUITE_P(Bitmaps, BmpSliderThumbSizes,
                         testing::Values(ThumbSize{"NarrowerThanTheRectangle", 16, 10},
                                         ThumbSize{"ThirtyPixelsWide", 30, 10},
                                         ThumbSize{"TallerThanTheRectangle", 16, 40}),
                         [](const testing::TestParamInfo<ThumbSize>& info) { return info.param.name; });

TEST_F(BmpSliderTest, TheThumbHasAFixedLengthAcrossTheChannel)
{
    Build(Thumb(16, 10, 2, 5));
    EXPECT_TRUE(m_slider.GetStyle() & TBS_FIXEDLENGTH);
    m_slider.SetThumbLength(14);
    EXPECT_EQ(m_slider.GetThumbLength(), 14);
    EXPECT_EQ(ThumbRect().Height(), 14);
}

struct KeyCase {
    const char* name;
    UINT key;
    int position;
    UINT code;
};
void PrintTo(const KeyCase& key, std::ostream* out) { *out << key.name; }

class BmpSliderKeys : public BmpSliderTest, public testing::WithParamInterface<KeyCase> {};

// From 50 of 0..100, a line of 1 and a page of 20.
TEST_P(BmpSliderKeys, AKeyMovesThePositionAndTellsTheParent)
{
    const KeyCase& key = GetParam();
    Build(Thumb(16, 10, 2, 5));
    m_slider.SetPos(50);
    m_slider.SendMessage(WM_KEYDOWN, key.key, 1);
    m_slider.SendMessage(WM_KEYUP, key.key, 1);
    EXPECT_EQ(m_slider.GetPos(), key.position);
    EXPECT_EQ(m_parent.m_scrolls, (std::vector<std::pair<UINT, UINT>>{{key.code, 0}, {TB_ENDTRACK, 0}}));
}

INSTANTIATE_TEST_SUITE_P(Keys, BmpSliderKeys,
                         testing::Values(KeyCase{"Right", VK_RIGHT, 51, TB_LINEDOWN},
                                         KeyCase{"Left", VK_LEFT, 49, TB_LINEUP},
                                         KeyCase{"PageDown", VK_NEXT, 70, TB_PAGEDOWN},
                                         KeyCase{"PageUp", VK_PRIOR, 30, TB_PAGEUP},
                                         KeyCase{"Home", VK_HOME, 0, TB_TOP},
                                         KeyCase{"End", VK_END, 100, TB_BOTTOM}),
                         [](const testing::TestParamInfo<KeyCase>& info) { return info.param.name; });

TEST_F(BmpSliderTest, AClickBesideTheThumbMovesAPage)
{
    Build(Thumb(16, 10, 2, 5));
    m_slider.SetPos(50);
    const CRect thumb = ThumbRect();
    m_slider.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(thumb.right + 10, thumb.CenterPoint().y));
    m_slider.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(thumb.right + 10, thumb.CenterPoint().y));
    EXPECT_EQ(m_slider.GetPos(), 70);
    EXPECT_EQ(m_parent.m_scrolls, (std::vector<std::pair<UINT, UINT>>{{TB_PAGEDOWN, 0}, {TB_ENDTRACK, 0}}));
}

TEST_F(BmpSliderTest, DraggingTheThumbToTheChannelsEndReachesTheMaximum)
{
    Build(Thumb(16, 10, 2, 5));
    m_slider.SetPos(50);
    const CPoint grab = ThumbRect().CenterPoint();
    CRect channel;
    m_slider.GetChannelRect(&channel);
    m_slider.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(grab.x, grab.y));
    m_slider.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(channel.right, grab.y));
    m_slider.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(channel.right, grab.y));
    EXPECT_EQ(m_slider.GetPos(), 100);
    EXPECT_EQ(m_parent.m_scrolls,
              (std::vector<std::pair<UINT, UINT>>{{TB_THUMBTRACK, 100}, {TB_THUMBPOSITION, 100}, {TB_ENDTRACK, 0}}));
    EXPECT_EQ(Shown(ThumbRect().left + 3, ThumbRect().top + 4), kThumbColour) << "drawn at the end";
}

}  // namespace
