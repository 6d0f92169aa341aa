/*
 * Checks a slider with a selection band on three levels: the arithmetic that places thumb and
 * band, the rules of the setters, and the finished window under mouse and paint. A selection has
 * to lie in the range and a position in the selection at the moment they are set, so the tests set
 * range, selection and position in that order. Layout and setters need no window; the mouse and
 * paint tests first subclass a static item on a dialog. A user's move reaches the dialog as one
 * scroll message at release, and the dialog records whether the slider still counted as dragging
 * then.
 */
#include "SkinMultiSlider.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "SkinTestSupport.h"

using namespace skin_test;

namespace {

constexpr int kSliderId = 700;
constexpr const char* kTrack = "C:\\track.bmp";
constexpr const char* kThumb = "C:\\thumb.bmp";
// The skin of every slider here: a 220 x 20 blue track, a 10 x 20 red thumb
// with a 2 x 2 transparent corner, the range laid from x 10 to x 210 along
// the middle line y 10, with a band 6 pixels thick.
constexpr int kThumbWidth = 10;
constexpr int kStartEdge = 10;
constexpr int kEndEdge = 210;
constexpr int kMiddleLine = 10;
constexpr int kBand = 6;

class SkinMultiSliderTest : public testing_support::MachineTest {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(WriteBmp(kTrack, {220, 20, kBlue}));
        ASSERT_TRUE(WriteBmp(kThumb, {kThumbWidth, 20, kRed, 2}));
    }
    BOOL Load(CSkinMultiSlider& slider, int startEdge = kStartEdge, int endEdge = kEndEdge)
    {
        return slider.LoadFromFiles(kTrack, kThumb, startEdge, endEdge, kMiddleLine, kBand, kGreen, TRUE);
    }
};

TEST_F(SkinMultiSliderTest, LoadingNeedsBothBitmapsAndKeepsTheEdgesOnlyOnSuccess)
{
    CSkinMultiSlider slider;
    // This load finds the track but no thumb, the next is given id 0 for the track. Had either
    // kept its start edge of 50, the thumb would not be reported at 0.
    EXPECT_FALSE(slider.LoadFromFiles(kTrack, "C:\\missing.bmp", 50, 60, 5, 2, kGreen, TRUE));
    EXPECT_FALSE(slider.LoadFromResources(0, 301, 50, 60, 5, 2, kGreen, TRUE));
    CRect thumb;
    slider.GetThumbRect(thumb);
    EXPECT_EQ(thumb.left, 0) << "the failed loads stored no edges";
    ASSERT_TRUE(Load(slider));
    slider.GetThumbRect(thumb);
    EXPECT_EQ(thumb, CRect(kStartEdge - kThumbWidth / 2, 0, kStartEdge + kThumbWidth / 2, 20));
}

// Range, selection and position as the control window sets them: first a
// selection around `firstPosition`, then the final selection, then perhaps
// a shorter range.
struct LayoutCase {
    const char* name;
    LONGLONG minimum;
    LONGLONG maximum;
    LONGLONG firstPosition;
    LONGLONG selectionStart;
    LONGLONG selectionEnd;
    // SetRange is expected to accept this even where the selection already set ends beyond it; the
    // layout then has to cope with the excess.
    std::optional<LONGLONG> laterMaximum;
    int startEdge;
    int endEdge;
    BOOL horizontal;
    int thumbCentre;             // along the axis
    std::optional<CRect> band;   // none: no band drawn
};

void PrintTo(const LayoutCase& c, std::ostream* os) { *os << c.name; }

class MultiSliderLayout : public SkinMultiSliderTest, public testing::WithParamInterface<LayoutCase> {};

TEST_P(MultiSliderLayout, PlacesThumbAndBandAlongTheEdges)
{
    const LayoutCase& c = GetParam();
    CSkinMultiSlider slider;
    slider.SetHorizontal(c.horizontal);
    ASSERT_TRUE(Load(slider, c.startEdge, c.endEdge));
    ASSERT_TRUE(slider.SetRange(c.minimum, c.maximum, FALSE));
    // The selection is first opened to the whole range, because SetPos refuses a position outside
    // it. The final selection may then leave the position outside, which is how the cases with a
    // position before or after the selection come about.
    ASSERT_TRUE(slider.SetSelection(c.minimum, c.maximum, FALSE));
    ASSERT_TRUE(slider.SetPos(c.firstPosition, FALSE));
    ASSERT_TRUE(slider.SetSelection(c.selectionStart, c.selectionEnd, FALSE));
    if (c.laterMaximum) {
        ASSERT_TRUE(slider.SetRange(c.minimum, *c.laterMaximum, FALSE));
    }

    CRect thumb;
    ASSERT_TRUE(slider.GetThumbRect(thumb));
    // Along the axis the centre is half the thumb's size from its near side, 5 across or 10 down.
    // Across the axis the thumb is centred on the middle line, so top is 10 - 10 or left is 10 -
    // 5.
    EXPECT_EQ(c.horizontal ? thumb.left + kThumbWidth / 2 : thumb.top + 10, c.thumbCentre);
    EXPECT_EQ(c.horizontal ? thumb.top : thumb.left, kMiddleLine - (c.horizontal ? 10 : kThumbWidth / 2));
    CRect band;
    if (c.band) {
        ASSERT_TRUE(slider.GetSelectionRect(band));
        EXPECT_EQ(band, *c.band);
    } else {
        EXPECT_FALSE(slider.GetSelectionRect(band));
    }
}

// A place is start edge + span * (value - minimum) / range. With edges 0 and 200 and a range of
// 100000, 20000 lies at 40 and 60000 at 120; shortened to 800, a range puts 500 at 125. A range of
// 50 is laid out as 100, so 25 lies at 10 + 25 = 35, while the band of the full selection still
// reaches the end edge. In the far future case 200 * 2000000000000000000 exceeds 64 bits, so a
// plain product would overflow before the division.
INSTANTIATE_TEST_SUITE_P(
    Table, MultiSliderLayout,
    testing::Values(
        LayoutCase{"ARangeBelowOneHundredIsLaidOutAsOneHundred", 0, 50, 25, 0, 50, {}, 10, 110, TRUE, 35,
                   CRect(10, 7, 110, 13)},
        LayoutCase{"TheBandRunsAlongTheSelection", 0, 100000, 20000, 20000, 60000, {}, 0, 200, TRUE, 40,
                   CRect(40, 7, 120, 13)},
        LayoutCase{"APositionBeforeTheSelectionDrawsAtItsStart", 0, 100000, 10000, 20000, 60000, {}, 0, 200, TRUE,
                   40, CRect(40, 7, 120, 13)},
        LayoutCase{"APositionAfterTheSelectionDrawsAtItsEnd", 0, 100000, 90000, 20000, 60000, {}, 0, 200, TRUE, 120,
                   CRect(40, 7, 120, 13)},
        LayoutCase{"PlacesCountFromTheRangeMinimum", 1000, 2000, 1500, 1000, 2000, {}, 0, 200, TRUE, 100,
                   CRect(0, 7, 200, 13)},
        LayoutCase{"AnEmptySelectionHasNoBand", 0, 100000, 30000, 30000, 30000, {}, 0, 200, TRUE, 60, {}},
        LayoutCase{"ASelectionBeyondAShortenedRangeStopsAtTheRangesEnd", 0, 1000, 500, 500, 1000, 800, 0, 200, TRUE,
                   125, CRect(125, 7, 200, 13)},
        LayoutCase{"AVerticalSliderRunsDownwards", 0, 100, 50, 25, 75, {}, 0, 200, FALSE, 100,
                   CRect(7, 50, 13, 150)},
        LayoutCase{"ARangeOfTimesInTheFarFutureKeepsItsArithmeticExact", 0, 4000000000000000000LL,
                   2000000000000000000LL, 0, 4000000000000000000LL, {}, 0, 200, TRUE, 100, CRect(0, 7, 200, 13)}),
    [](const auto& info) { return std::string(info.param.name); });

struct SetterCase {
    const char* name;
    std::function<BOOL(CSkinMultiSlider&)> call;
    BOOL result;
    LONGLONG position;  // afterwards
};

void PrintTo(const SetterCase& c, std::ostream* os) { *os << c.name; }

class MultiSliderSetters : public SkinMultiSliderTest, public testing::WithParamInterface<SetterCase> {};

// Every case starts from range 0 .. 1000, selection 100 .. 900, position 500.
TEST_P(MultiSliderSetters, KeepTheOrderOfRangeSelectionAndPosition)
{
    CSkinMultiSlider slider;
    // Each call is checked against the one before, so this order is needed. No bitmaps are loaded
    // and there is no window: the setters work on the values alone.
    ASSERT_TRUE(slider.SetRange(0, 1000, FALSE));
    ASSERT_TRUE(slider.SetSelection(100, 900, FALSE));
    ASSERT_TRUE(slider.SetPos(500, FALSE));
    EXPECT_EQ(GetParam().call(slider), GetParam().result);
    EXPECT_EQ(slider.GetPos(), GetParam().position);
}

// SetPos refuses what lies outside the selection, such as 99 or 901, while OffsetPos stops at its
// ends: 500 + 1000 becomes 900 and 500 - 5000 becomes 100. SetRange(7, 7) is taken and leaves the
// position at 500, so a new range does not pull the position along.
INSTANTIATE_TEST_SUITE_P(
    Table, MultiSliderSetters,
    testing::Values(
        SetterCase{"ARangeEndingBeforeItStartsIsRefused", [](auto& s) { return s.SetRange(10, 5, FALSE); }, FALSE, 500},
        SetterCase{"ARangeOfOneValueIsTaken", [](auto& s) { return s.SetRange(7, 7, FALSE); }, TRUE, 500},
        SetterCase{"ASelectionStartingBelowTheRangeIsRefused", [](auto& s) { return s.SetSelection(-1, 500, FALSE); },
                   FALSE, 500},
        SetterCase{"ASelectionEndingAboveTheRangeIsRefused", [](auto& s) { return s.SetSelection(100, 1001, FALSE); },
                   FALSE, 500},
        SetterCase{"AReversedSelectionIsRefused", [](auto& s) { return s.SetSelection(600, 500, FALSE); }, FALSE, 500},
        SetterCase{"APositionBeforeTheSelectionIsRefused", [](auto& s) { return s.SetPos(99, FALSE); }, FALSE, 500},
        SetterCase{"APositionAfterTheSelectionIsRefused", [](auto& s) { return s.SetPos(901, FALSE); }, FALSE, 500},
        SetterCase{"APositionAtTheSelectionsEndIsTaken", [](auto& s) { return s.SetPos(900, FALSE); }, TRUE, 900},
        SetterCase{"AnOffsetPastTheEndStopsThere", [](auto& s) { return s.OffsetPos(1000, FALSE); }, TRUE, 900},
        SetterCase{"AnOffsetPastTheStartStopsThere", [](auto& s) { return s.OffsetPos(-5000, FALSE); }, TRUE, 100},
        SetterCase{"AnOffsetInsideMovesByIt", [](auto& s) { return s.OffsetPos(-123, FALSE); }, TRUE, 377}),
    [](const auto& info) { return std::string(info.param.name); });

// The slider on a dialog, driven by the mouse.
struct MouseStep {
    UINT message;
    int x;
    int y = kMiddleLine;
};

// With 200 pixels between the edges and a range of 100000, a pixel is worth 500. A drag from 110
// to 130 adds 10000 to 50000; one to 200 would add 45000 but stops at the selection's end, 55000.
// A click at x 110 gives (110 - 10) * 500 = 50000, and it counts at y 2 too, above the rows of the
// band.
struct MouseCase {
    const char* name;
    LONGLONG maximum;  // the range starts at 0
    LONGLONG selectionStart;
    LONGLONG selectionEnd;
    LONGLONG position;
    // One case sets it equal to the start edge. That leaves no pixels to divide by, so neither
    // click nor drag may move the position or notify.
    int endEdge;  // the start edge is kStartEdge
    std::vector<MouseStep> steps;
    LONGLONG positionAfter;
    int notifications;  // WM_HSCROLL kUserPosition, each sent while IsDragging answers 1
};

void PrintTo(const MouseCase& c, std::ostream* os) { *os << c.name; }

class MultiSliderMouse : public SkinMultiSliderTest, public testing::WithParamInterface<MouseCase> {
protected:
    void SetUp() override
    {
        SkinMultiSliderTest::SetUp();
        ASSERT_TRUE(m_dialog.Make());
        m_item = m_dialog.AddItem("Static", SS_NOTIFY, kSliderId);
        // The dialog calls this back when a scroll message arrives, which is how draggingThen
        // captures the state during the message; after the release it would be too late to ask.
        m_dialog.m_draggingProbe = [this] { return m_slider.IsDragging(); };
    }
    void TearDown() override
    {
        // The slider lets go of the item before the dialog, and the item with it, is destroyed.
        m_slider.UnsubclassWindow();
        m_dialog.DestroyWindow();
    }

    CSkinMultiSlider m_slider;
    SkinDialog m_dialog;
    HWND m_item = nullptr;
};

TEST_P(MultiSliderMouse, MovesThePositionAndTellsTheParentOnce)
{
    const MouseCase& c = GetParam();
    // Set before subclassing, which is when the item is moved: 20 + 220 and 30 + 20 give the right
    // and bottom edges checked below.
    m_slider.SetPosition(20, 30);
    ASSERT_TRUE(Load(m_slider, kStartEdge, c.endEdge));
    ASSERT_TRUE(m_slider.SubclassDlgItem(kSliderId, &m_dialog));
    EXPECT_EQ(WindowPlace(m_item), CRect(20, 30, 240, 50)) << "placed at its position with the track's size";
    ASSERT_TRUE(m_slider.SetRange(0, c.maximum, FALSE));
    ASSERT_TRUE(m_slider.SetSelection(c.selectionStart, c.selectionEnd, FALSE));
    ASSERT_TRUE(m_slider.SetPos(c.position, FALSE));

    // A move counts from the previous mouse point and fractions are dropped. With a range of 100 a
    // pixel is half a unit, so four single steps from 110 to 114 change nothing, though four
    // pixels at once would be worth 2. The release still notifies.
    for (const MouseStep& step : c.steps) {
        ::SendMessageA(m_item, step.message, step.message == WM_MOUSEMOVE ? 0 : MK_LBUTTON, At(step.x, step.y));
        if (step.message != WM_LBUTTONUP) {
            EXPECT_TRUE(m_dialog.m_scrolls.empty()) << "nothing is told before release";
        }
    }

    EXPECT_EQ(m_slider.GetPos(), c.positionAfter);
    ASSERT_EQ(static_cast<int>(m_dialog.m_scrolls.size()), c.notifications);
    for (const SkinDialog::Scroll& scroll : m_dialog.m_scrolls) {
        EXPECT_EQ(scroll.code, CSkinMultiSlider::kUserPosition);
        EXPECT_EQ(scroll.from, m_item);
        EXPECT_TRUE(scroll.draggingThen);
    }
    // Holds for clicks that did nothing as well: no case may leave the slider dragging or the
    // mouse captured.
    EXPECT_FALSE(m_slider.IsDragging());
    EXPECT_EQ(::GetCapture(), nullptr);
}

// The thumb of position p sits at x 10 + 200 p / range.
INSTANTIATE_TEST_SUITE_P(
    Table, MultiSliderMouse,
    testing::Values(
        MouseCase{"ADragMovesByTheRangeOfItsDistance", 100000, 0, 100000, 50000, kEndEdge,
                  {{WM_LBUTTONDOWN, 110}, {WM_MOUSEMOVE, 120}, {WM_MOUSEMOVE, 130}, {WM_LBUTTONUP, 130}}, 60000, 1},
        MouseCase{"ADragStopsAtTheSelection", 100000, 0, 55000, 50000, kEndEdge,
                  {{WM_LBUTTONDOWN, 110}, {WM_MOUSEMOVE, 200}, {WM_LBUTTONUP, 200}}, 55000, 1},
        MouseCase{"OnePixelStepsOnAShortRangeMoveNothing", 100, 0, 100, 50, kEndEdge,
                  {{WM_LBUTTONDOWN, 110},
                   {WM_MOUSEMOVE, 111},
                   {WM_MOUSEMOVE, 112},
                   {WM_MOUSEMOVE, 113},
                   {WM_MOUSEMOVE, 114},
                   {WM_LBUTTONUP, 114}},
                  50, 1},
        MouseCase{"AClickInTheBandSetsThePositionUnderIt", 100000, 20000, 80000, 20000, kEndEdge,
                  {{WM_LBUTTONDOWN, 110, 2}, {WM_LBUTTONUP, 110, 2}}, 50000, 1},
        MouseCase{"AClickBesideTheBandDoesNothing", 100000, 20000, 80000, 20000, kEndEdge,
                  {{WM_LBUTTONDOWN, 30}, {WM_LBUTTONUP, 30}}, 20000, 0},
        MouseCase{"AClickWithoutASelectionDoesNothing", 100000, 40000, 40000, 40000, kEndEdge,
                  {{WM_LBUTTONDOWN, 150}, {WM_LBUTTONUP, 150}}, 40000, 0},
        MouseCase{"WithoutASpanNeitherDragNorClickMoves", 100000, 0, 100000, 50000, kStartEdge,
                  {{WM_LBUTTONDOWN, 150}, {WM_LBUTTONUP, 150}, {WM_LBUTTONDOWN, 10}, {WM_MOUSEMOVE, 60},
                   {WM_LBUTTONUP, 60}},
                  50000, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SkinMultiSliderTest, PaintsTrackBandAndTheThumbInItsShape)
{
    SkinDialog dialog;
    ASSERT_TRUE(dialog.Make());
    HWND item = dialog.AddItem("Static", SS_NOTIFY, kSliderId);
    CSkinMultiSlider slider;
    ASSERT_TRUE(Load(slider));
    ASSERT_TRUE(slider.SubclassDlgItem(kSliderId, &dialog));
    // The range is left at its initial 0 to 100000, so 20000 lies at 10 + 200 * 20000 / 100000 =
    // 50, 60000 at 130 and the position 40000 at 90.
    ASSERT_TRUE(slider.SetSelection(20000, 60000, TRUE));
    ASSERT_TRUE(slider.SetPos(40000, TRUE));

    // Band from x 50 to 130 on rows 7 to 12; thumb from x 85 to 95, all rows.
    EXPECT_EQ(PixelOf(item, 5, 10), kBlue) << "track";
    EXPECT_EQ(PixelOf(item, 60, 10), kWhite) << "band";
    // The band's bottom, 10 + 3 = 13, is exclusive, so row 12 is its last and row 13 shows the
    // track.
    EXPECT_EQ(PixelOf(item, 60, 13), kBlue) << "below the band";
    EXPECT_EQ(PixelOf(item, 150, 10), kBlue) << "after the band";
    EXPECT_EQ(PixelOf(item, 90, 10), kRed) << "thumb";
    EXPECT_EQ(PixelOf(item, 85, 0), kBlue) << "the thumb's transparent corner shows the track";
    slider.UnsubclassWindow();
    dialog.DestroyWindow();
}

// Edges and lines a skin gives near the ends of int (its numbers are read as
// unsigned, so a large one arrives negative): held to window coordinates, the
// layout and the paint compute without overflow.
TEST_F(SkinMultiSliderTest, EdgesAtTheEndsOfIntAreHeldToWindowCoordinates)
{
    SkinDialog dialog;
    ASSERT_TRUE(dialog.Make());
    HWND item = dialog.AddItem("Static", SS_NOTIFY, kSliderId);
    CSkinMultiSlider slider;
    ASSERT_TRUE(slider.LoadFromFiles(kTrack, kThumb, INT_MIN, INT_MAX, INT_MAX, INT_MAX, kGreen, TRUE));
    ASSERT_TRUE(slider.SubclassDlgItem(kSliderId, &dialog));
    ASSERT_TRUE(slider.SetSelection(0, 100000, TRUE));
    ASSERT_TRUE(slider.SetPos(100000, TRUE));
    CRect thumb, band;
    ASSERT_TRUE(slider.GetThumbRect(thumb));
    // The position is at the end of the range, so the thumb is centred on the end edge, held to
    // 32767 like the middle line.
    EXPECT_EQ(thumb.CenterPoint(), CPoint(32767, 32767));
    ASSERT_TRUE(slider.GetSelectionRect(band));
    // The thickness is held to 32767 too, and half of it rounds down to 16383, so the band runs
    // from row 16384 to 49151. The given numbers are limited, not the rectangle computed from
    // them, whose bottom may lie beyond 32767.
    EXPECT_EQ(band, CRect(-32768, 32767 - 32767 / 2, 32767, 32767 - 32767 / 2 + 32767));
    ::UpdateWindow(item);
    EXPECT_EQ(PixelOf(item, 5, 10), kBlue) << "the track, with thumb and band far away";
    slider.UnsubclassWindow();
    dialog.DestroyWindow();
}

}  // namespace
