/*
 * Puts the skin's button, slider, static text and window background on real dialog items and
 * checks place, shape, state and pixels. A skin object is usually given its pictures, position and
 * colours first and then takes over a window, at which point the settings are applied. Tests send
 * messages or change state, pump the queue and read pixels back, with a plain colour standing for
 * each picture. The dialog outlives the skin objects' hold on its items, so tests generally
 * release an item or detach a background before the dialog is destroyed.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "SkinBackground.h"
#include "SkinBmpButton.h"
#include "SkinBmpSlider.h"
#include "SkinStatic.h"
#include "SkinTestSupport.h"

using namespace skin_test;

namespace {

constexpr int kItemId = 600;

// Gives each test a fresh dialog to place items in. Derived fixtures call this SetUp first,
// because the rest of their work needs the dialog and its machine.
class SkinControlTest : public testing_support::MachineTest {
protected:
    void SetUp() override { ASSERT_TRUE(m_dialog.Make()); }
    void TearDown() override { m_dialog.DestroyWindow(); }

    SkinDialog m_dialog;
};

// ---------------------------------------------------------------------------
// Button: hover yellow, normal grey, pressed red, disabled purple, 30 x 20,
// with a 2 x 2 transparent corner.

constexpr int kButtonX = 40;
constexpr int kButtonY = 50;

// The steps a button test can replay in order. Do turns each one into cursor moves, messages or
// window calls.
enum class Act { Move, Leave, Press, Release, ReleaseOutside, DoubleClick, Disable, Enable, LoseFocus };

// One story for the button: its starting check, the steps, and then the picture colour and check
// expected at the end.
struct ButtonCase {
    const char* name;
    BOOL twoState;
    int checkBefore;
    std::vector<Act> acts;
    COLORREF shown;
    int checkAfter;
};

// Lets a failing test print the case by name instead of as raw bytes.
void PrintTo(const ButtonCase& c, std::ostream* os) { *os << c.name; }

class SkinButtonTest : public SkinControlTest, public testing::WithParamInterface<ButtonCase> {
protected:
    void SetUp() override
    {
        SkinControlTest::SetUp();
        // The order is hover, normal, pressed, disabled, the same as the arguments of
        // LoadFromFiles below. Mixing them up would swap the expected colours.
        const Picture pictures[] = {{30, 20, kYellow, 2}, {30, 20, kGrey, 2}, {30, 20, kRed, 2}, {30, 20, kPurple, 2}};
        const char* names[] = {"C:\\PlayH.bmp", "C:\\PlayU.bmp", "C:\\PlayD.bmp", "C:\\PlayX.bmp"};
        for (int i = 0; i < 4; ++i) ASSERT_TRUE(WriteBmp(names[i], pictures[i]));
        ASSERT_TRUE(m_button.LoadFromFiles(names[0], names[1], names[2], names[3], kGreen, TRUE));
        m_button.SetPosition(kButtonX, kButtonY);
    }
    void TearDown() override
    {
        // The button lets go of the item before the base class destroys the dialog and the item
        // with it.
        m_button.UnsubclassWindow();
        SkinControlTest::TearDown();
    }
    // Adds the item and lets the button take it over. It returns a handle, so it must use EXPECT,
    // as ASSERT works only in functions returning void. Pumping finishes the first paint before a
    // test acts.
    HWND Attach(DWORD itemStyle = BS_PUSHBUTTON)
    {
        HWND item = m_dialog.AddItem("Button", itemStyle, kItemId);
        EXPECT_TRUE(m_button.SubclassDlgItem(kItemId, &m_dialog));
        platform::user::PumpUntilIdle();
        return item;
    }
    // Performs one step at client point (5, 5), which lies inside the 30 x 20 button and clear of
    // its cut corner, then pumps so that repaints and leave checks are done before the next step.
    void Do(HWND item, Act act)
    {
        POINT over{5, 5};
        ::ClientToScreen(item, &over);
        switch (act) {
        // The real cursor is moved as well as the message sent, so a check of the cursor position
        // agrees that the mouse is over the item.
        case Act::Move:
            ::SetCursorPos(over.x, over.y);
            ::SendMessageA(item, WM_MOUSEMOVE, 0, At(5, 5));
            break;
        // Sends no message of its own; the button has to find out during the pump below that the
        // cursor has gone.
        case Act::Leave: ::SetCursorPos(over.x + 200, over.y + 200); break;
        case Act::Press: ::SendMessageA(item, WM_LBUTTONDOWN, MK_LBUTTON, At(5, 5)); break;
        case Act::Release: ::SendMessageA(item, WM_LBUTTONUP, 0, At(5, 5)); break;
        // (100, 100) is outside the 30 x 20 button, so this release must not count as a click.
        case Act::ReleaseOutside: ::SendMessageA(item, WM_LBUTTONUP, 0, At(100, 100)); break;
        case Act::DoubleClick: ::SendMessageA(item, WM_LBUTTONDBLCLK, MK_LBUTTON, At(5, 5)); break;
        case Act::Disable: ::EnableWindow(item, FALSE); break;
        case Act::Enable: ::EnableWindow(item, TRUE); break;
        case Act::LoseFocus: ::SendMessageA(item, WM_KILLFOCUS, 0, 0); break;
        }
        platform::user::PumpUntilIdle();
    }

    CSkinBmpButton m_button;
};

TEST_P(SkinButtonTest, ShowsThePictureOfItsStateAndKeepsItsCheck)
{
    const ButtonCase& c = GetParam();
    m_button.SetTwoState(c.twoState);
    HWND item = Attach();
    EXPECT_EQ(m_button.SetCheck(c.checkBefore), 0);
    ::InvalidateRect(item, nullptr, TRUE);  // the check alone redraws nothing
    platform::user::PumpUntilIdle();
    for (Act act : c.acts) Do(item, act);
    // (10, 10) is well inside the picture and away from the transparent 2 x 2 corner, so it shows
    // the colour of the picture drawn.
    EXPECT_EQ(PixelOf(item, 10, 10), c.shown);
    EXPECT_EQ(m_button.GetCheck(), c.checkAfter);
}

// A button that is on uses the pressed picture, red, whatever the mouse does. In the double-click
// case the first press and release turn the check from 0 to 1; the double-click message stands for
// the second press, and its release turns the check back to 0, so the button ends grey.
INSTANTIATE_TEST_SUITE_P(
    Table, SkinButtonTest,
    testing::Values(ButtonCase{"AtRestItShowsTheNormalPicture", FALSE, 0, {}, kGrey, 0},
                    ButtonCase{"TheMouseOverItShowsTheHoverPicture", FALSE, 0, {Act::Move}, kYellow, 0},
                    ButtonCase{"TheMouseLeavingShowsTheNormalPicture", FALSE, 0, {Act::Move, Act::Leave}, kGrey, 0},
                    ButtonCase{"HeldDownItShowsNoHoverPicture", FALSE, 0, {Act::Press, Act::Move}, kRed, 0},
                    ButtonCase{"LosingTheFocusShowsTheNormalPicture", FALSE, 0, {Act::Move, Act::LoseFocus}, kGrey, 0},
                    ButtonCase{"DisabledItShowsTheDisabledPicture", FALSE, 0, {Act::Disable}, kPurple, 0},
                    ButtonCase{"EnabledAgainItShowsTheNormalPicture", FALSE, 0, {Act::Disable, Act::Enable}, kGrey, 0},
                    ButtonCase{"APlainButtonKeepsNoCheck", FALSE, 0, {Act::Press, Act::Release}, kGrey, 0},
                    ButtonCase{"AClickOnATwoStateButtonTurnsItOn", TRUE, 0, {Act::Press, Act::Release}, kRed, 1},
                    ButtonCase{"AnOnButtonShowsNoHoverPicture", TRUE, 1, {Act::Move}, kRed, 1},
                    ButtonCase{"AnOnButtonStaysPressedWhenTheMouseLeaves", TRUE, 1, {Act::Move, Act::Leave}, kRed, 1},
                    ButtonCase{"ADoubleClickTogglesOncePerClick", TRUE, 0,
                               {Act::Press, Act::Release, Act::DoubleClick, Act::Release}, kGrey, 0},
                    ButtonCase{"AReleaseOutsideKeepsTheCheck", TRUE, 0, {Act::Press, Act::ReleaseOutside}, kGrey, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SkinButtonTest, TakingOverAnItemPlacesShapesAndDrawsIt)
{
    m_button.SetTwoState(TRUE);
    // The item starts as a checked check box, so the takeover has both a style to replace and a
    // check to carry over.
    HWND item = m_dialog.AddItem("Button", BS_AUTOCHECKBOX, kItemId);
    ::SendMessageA(item, BM_SETCHECK, BST_CHECKED, 0);
    ASSERT_TRUE(m_button.SubclassDlgItem(kItemId, &m_dialog));

    EXPECT_EQ(WindowPlace(item), CRect(kButtonX, kButtonY, kButtonX + 30, kButtonY + 20));
    // BS_OWNERDRAW is a value of several bits and not a single flag. BS_AUTOCHECKBOX shares some
    // of them, so a mere non-zero test would pass on an unchanged item.
    EXPECT_EQ(::GetWindowLongA(item, GWL_STYLE) & BS_OWNERDRAW, BS_OWNERDRAW);
    EXPECT_EQ(m_button.GetCheck(), 1) << "a two-state button takes the item's check";
    // GetWindowRgn copies into a region that must already exist, and it answers ERROR for a window
    // without one.
    HRGN shape = ::CreateRectRgn(0, 0, 0, 0);
    ASSERT_NE(::GetWindowRgn(item, shape), ERROR);
    EXPECT_FALSE(::PtInRegion(shape, 1, 1)) << "the transparent corner is cut away";
    // (2, 1) is the first pixel right of the cut corner, and (29, 19) is the last pixel of the
    // picture.
    EXPECT_TRUE(::PtInRegion(shape, 2, 1));
    EXPECT_TRUE(::PtInRegion(shape, 29, 19));
    ::DeleteObject(shape);
}

TEST_F(SkinButtonTest, LoadingRefusesAZeroIdAndAMissingFile)
{
    CSkinBmpButton button;
    // The id in second place, the normal picture, is 0; one missing id is enough to refuse the
    // whole set.
    EXPECT_FALSE(button.LoadFromResources(301, 0, 303, 304, kGreen, FALSE));
    // The other three files were written by SetUp, so the missing pressed picture alone causes the
    // refusal.
    EXPECT_FALSE(button.LoadFromFiles("C:\\PlayH.bmp", "C:\\PlayU.bmp", "C:\\missing.bmp", "C:\\PlayX.bmp", kGreen,
                                      FALSE));
}

// ---------------------------------------------------------------------------
// Bitmap slider: a 100 x 20 blue track and an 11 x 20 red thumb.

class SkinSliderTest : public SkinControlTest {
protected:
    void SetUp() override
    {
        SkinControlTest::SetUp();
        ASSERT_TRUE(WriteBmp("C:\\track.bmp", {100, 20, kBlue}));
        // The thumb has a 2 x 2 transparent corner, while the track is solid.
        ASSERT_TRUE(WriteBmp("C:\\thumb.bmp", {11, 20, kRed, 2}));
    }
};

TEST_F(SkinSliderTest, TakingOverATrackbarGivesItTheTracksSizeAndTheSkinsDirection)
{
    for (BOOL horizontal : {TRUE, FALSE}) {
        SCOPED_TRACE(horizontal ? "horizontal" : "vertical");
        CSkinBmpSlider slider;
        ASSERT_TRUE(slider.LoadFromFiles("C:\\track.bmp", "C:\\thumb.bmp", kGreen, TRUE));
        slider.SetPosition(15, 25);
        EXPECT_EQ(slider.SetHorizontal(horizontal), TRUE);
        // The item is created with the opposite direction to the one the slider wants, so the
        // style check below passes only if the takeover changes it. Adding TRUE or FALSE gives the
        // two items the ids 601 and 600, which keeps them apart in the same dialog.
        HWND item = m_dialog.AddItem(TRACKBAR_CLASSA, horizontal ? TBS_VERT : 0, kItemId + horizontal);
        ASSERT_TRUE(slider.SubclassDlgItem(kItemId + horizontal, &m_dialog));

        // The position (15, 25) plus the track's 100 x 20 gives the far corner (115, 45).
        EXPECT_EQ(WindowPlace(item), CRect(15, 25, 115, 45));
        const DWORD style = ::GetWindowLongA(item, GWL_STYLE);
        EXPECT_TRUE(style & TBS_FIXEDLENGTH);
        EXPECT_EQ((style & TBS_VERT) != 0, !horizontal);
        // A trackbar accepts a new thumb length because it has TBS_FIXEDLENGTH, which the takeover
        // added.
        EXPECT_EQ(slider.SetThumbLength(16), 16);
        slider.UnsubclassWindow();
    }
}

TEST_F(SkinSliderTest, PaintsTheThumbWhereTheTrackbarPutsIt)
{
    CSkinBmpSlider slider;
    ASSERT_TRUE(slider.LoadFromFiles("C:\\track.bmp", "C:\\thumb.bmp", kGreen, TRUE));
    HWND item = m_dialog.AddItem(TRACKBAR_CLASSA, 0, kItemId);
    ASSERT_TRUE(slider.SubclassDlgItem(kItemId, &m_dialog));
    slider.SetRange(0, 10);
    // The highest position moves the thumb to the far end, leaving the track visible at the left
    // for comparison.
    slider.SetPos(10);
    ::InvalidateRect(item, nullptr, TRUE);

    CRect thumb;
    // The rectangle comes from the trackbar itself, so the test needs no figures for its margins.
    slider.GetThumbRect(&thumb);
    ASSERT_GT(thumb.left, 50) << "the thumb of the highest position sits at the right";
    // Column 5 is the middle of the 11-pixel thumb. The column just left of the thumb must still
    // show the track, or the thumb is drawn too far left.
    EXPECT_EQ(PixelOf(item, thumb.left + 5, 10), kRed);
    EXPECT_EQ(PixelOf(item, 5, 10), kBlue);
    EXPECT_EQ(PixelOf(item, thumb.left - 1, 10), kBlue);
    slider.UnsubclassWindow();
}

// ---------------------------------------------------------------------------
// Static

TEST_F(SkinControlTest, AStaticTakesItsTextAndPlaceAndCentresOneLine)
{
    // Everything is set before the takeover, which must then apply the text, place, colours and
    // font to the existing item.
    CSkinStatic text;
    text.SetPosition(10, 20);
    text.SetSize(200, 40);
    text.SetText("Channel 12");
    text.SetTextColor(kBlack);
    text.SetBackColor(kWhite);
    text.SetFontSize(0, 13);
    HWND item = m_dialog.AddItem("Static", 0, kItemId);
    ASSERT_TRUE(text.SubclassDlgItem(kItemId, &m_dialog));

    char title[32] = {};
    ::GetWindowTextA(item, title, sizeof(title));
    EXPECT_STREQ(title, "Channel 12");
    EXPECT_EQ(WindowPlace(item), CRect(10, 20, 210, 60));

    // A line of height h in a static of height 40 starts (40 - h) / 2 lower.
    LOGFONT description{};
    ::GetObjectA(::GetStockObject(DEFAULT_GUI_FONT), sizeof(description), &description);
    // Repeats SetFontSize(0, 13) on the default GUI font, so that the text measured here has the
    // height of the text the static draws. A width of 0 lets the system choose a matching one.
    description.lfWidth = 0;
    description.lfHeight = 13;
    HFONT font = ::CreateFontIndirectA(&description);
    HDC measure = ::CreateCompatibleDC(nullptr);
    HGDIOBJ old = ::SelectObject(measure, font);
    SIZE extent{};
    ::GetTextExtentPoint32A(measure, "Channel 12", 10, &extent);
    ::SelectObject(measure, old);
    ::DeleteDC(measure);
    ::DeleteObject(font);
    const int top = (40 - extent.cy) / 2;

    // Finds the first row holding a pixel that is not background. The break leaves just the inner
    // loop; the outer loop ends because firstInkRow is no longer negative.
    int firstInkRow = -1;
    for (int y = 0; y < 40 && firstInkRow < 0; ++y)
        for (int x = 0; x < 200; ++x)
            if (PixelOf(item, x, y) != kWhite) {
                firstInkRow = y;
                break;
            }
    EXPECT_GE(firstInkRow, top) << "nothing is drawn above the centred line";
    // The first ink may lie below the top of the line, since letters seldom fill the full height,
    // but it must lie within the line.
    EXPECT_LT(firstInkRow, top + extent.cy);
    text.UnsubclassWindow();
}

// The control window's channel name: a text without a background of its own
// on a parent that clips its children. A shorter name leaves nothing of the
// longer one beside it.
TEST_F(SkinControlTest, AStaticWithoutABackgroundShowsNoTraceOfItsOldText)
{
    ASSERT_TRUE(WriteBmp("C:\\wall.bmp", {300, 200, kPurple}));
    CSkinBackground background;
    ASSERT_TRUE(background.LoadFromFile("C:\\wall.bmp", kGreen, FALSE));
    ASSERT_TRUE(background.Attach(m_dialog));
    // With this style the parent does not paint over its children, so the static itself has to
    // bring back the picture behind its old text.
    m_dialog.ModifyStyle(0, WS_CLIPCHILDREN);
    CSkinStatic text;
    text.SetPosition(10, 20);
    text.SetSize(200, 30);
    text.SetStyle(CSkinStatic::kNoBack);
    text.SetTextColor(kWhite);
    text.SetText("Harbour News International");
    HWND item = m_dialog.AddItem("Static", 0, kItemId);
    ASSERT_TRUE(text.SubclassDlgItem(kItemId, &m_dialog));
    // Counts white pixels from the given column to the right edge; each comparison adds 0 or 1.
    auto whiteRightOf = [&](int left) {
        int count = 0;
        for (int y = 0; y < 30; ++y)
            for (int x = left; x < 200; ++x) count += PixelOf(item, x, y) == kWhite;
        return count;
    };
    // Makes sure there is long text beyond column 40 to begin with; otherwise finding none
    // afterwards would prove nothing.
    ASSERT_GT(whiteRightOf(40), 20) << "the long name is drawn";

    // The item is already taken over, so this also checks that a new text is repainted without
    // further calls.
    text.SetText("K");
    EXPECT_EQ(whiteRightOf(40), 0) << "nothing of the long name is left";
    EXPECT_EQ(PixelOf(item, 150, 2), kPurple) << "the parent's picture shows under the text";
    // The text is released first and the background after it, both while the dialog still exists.
    text.UnsubclassWindow();
    background.Detach();
}

TEST_F(SkinControlTest, AStaticBackBitmapGivesItsSizeAndIsDrawnUnderTheText)
{
    ASSERT_TRUE(WriteBmp("C:\\back.bmp", {60, 24, kPurple}));
    CSkinStatic text;
    // A size that differs from the bitmap's, so that the 60 x 24 found below must come from the
    // picture.
    text.SetSize(10, 10);
    EXPECT_FALSE(text.LoadBackBitmapFile("C:\\missing.bmp"));
    ASSERT_TRUE(text.LoadBackBitmapFile("C:\\back.bmp"));
    HWND item = m_dialog.AddItem("Static", 0, kItemId);
    ASSERT_TRUE(text.SubclassDlgItem(kItemId, &m_dialog));
    EXPECT_EQ(WindowPlace(item).Size(), CSize(60, 24));
    // The bottom right pixel of the picture, which shows that it reaches the far corner.
    EXPECT_EQ(PixelOf(item, 59, 23), kPurple);
    text.UnsubclassWindow();
}

// Skin files are outside input: a font size beyond the screen draws as the
// screen's own size, sign kept, instead of a glyph of gigabytes.
struct FontSizeCase {
    const char* name;
    // The oversized font, as width and height for SetFontSize; screenSized holds the size it must
    // look the same as.
    SIZE hostile;
    SIZE screenSized;
};

void PrintTo(const FontSizeCase& c, std::ostream* os) { *os << c.name; }

class SkinStaticFontTest : public SkinControlTest, public testing::WithParamInterface<FontSizeCase> {
protected:
    static constexpr int kWidth = 400, kHeight = 300;
    // The pixels of a static as large as the dialog showing "W" in a font of that size.
    std::vector<COLORREF> Drawn(SIZE fontSize)
    {
        // Each call builds a new static and destroys its item at the end, so two calls in one test
        // can use the same id and start from the same state.
        CSkinStatic text;
        text.SetSize(kWidth, kHeight);
        text.SetText("W");
        text.SetTextColor(kBlack);
        text.SetBackColor(kWhite);
        text.SetFontSize(fontSize.cx, fontSize.cy);
        HWND item = m_dialog.AddItem("Static", 0, kItemId);
        EXPECT_TRUE(text.SubclassDlgItem(kItemId, &m_dialog));
        platform::user::PumpUntilIdle();
        std::vector<COLORREF> pixels;
        // One device context serves all 400 x 300 = 120,000 pixel reads.
        HDC dc = ::GetDC(item);
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) pixels.push_back(::GetPixel(dc, x, y));
        ::ReleaseDC(item, dc);
        text.UnsubclassWindow();
        ::DestroyWindow(item);
        return pixels;
    }
};

TEST_P(SkinStaticFontTest, AFontBeyondTheScreenDrawsAsTheScreensSize)
{
    const std::vector<COLORREF> hostile = Drawn(GetParam().hostile);
    // Two blank pictures would be equal too, so the letter must be seen before the comparison
    // means anything.
    EXPECT_NE(std::count(hostile.begin(), hostile.end(), kBlack), 0) << "the letter's top left shows";
    // Compared inside EXPECT_TRUE so that a failure does not print both pixel lists.
    EXPECT_TRUE(hostile == Drawn(GetParam().screenSized));
}

// 768 is the height of the screen. A positive font height measures the whole cell and a negative
// one the character alone, so the limit has to keep the sign: -20000 becomes -768, not 768.
INSTANTIATE_TEST_SUITE_P(Table, SkinStaticFontTest,
                         testing::Values(FontSizeCase{"CellHeight", {0, 20000}, {0, 768}},
                                         FontSizeCase{"CharacterHeight", {0, -20000}, {0, -768}}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------
// Background

struct BackgroundCase {
    const char* name;
    int style;
    SIZE size;         // given by SetSize; {0, 0}: none
    SIZE windowAfter;  // the window's size once attached
    // Not checked when windowAfter is empty, as there is no pixel to read.
    COLORREF erasedTo;
};

void PrintTo(const BackgroundCase& c, std::ostream* os) { *os << c.name; }

class SkinBackgroundTest : public SkinControlTest, public testing::WithParamInterface<BackgroundCase> {};

TEST_P(SkinBackgroundTest, ShapesTheWindowAndPaintsItsBackground)
{
    const BackgroundCase& c = GetParam();
    ASSERT_TRUE(WriteBmp("C:\\wall.bmp", {300, 200, kPurple}));
    CSkinBackground background;
    // A zero width means that SetSize is not called at all, which is different from giving a size
    // of zero.
    if (c.size.cx) background.SetSize(c.size);
    if (c.style == CSkinBackground::kBackColor) background.SetBackColor(kYellow);
    if (c.style == CSkinBackground::kBackBitmap) {
        ASSERT_TRUE(background.LoadFromFile("C:\\wall.bmp", kGreen, FALSE));
    }
    CRect before;
    m_dialog.GetWindowRect(&before);
    // Remembered so that the end of the test can tell whether Detach put back exactly the
    // procedure found here.
    const LONG_PTR procedure = ::GetWindowLongPtrA(m_dialog, GWLP_WNDPROC);

    ASSERT_TRUE(background.Attach(m_dialog));
    CRect after;
    m_dialog.GetWindowRect(&after);
    // Attaching resizes the window but must leave it where it was.
    EXPECT_EQ(after.TopLeft(), before.TopLeft());
    EXPECT_EQ(after.Size(), CSize(c.windowAfter));
    EXPECT_EQ(CSkinBackground::FromHandle(m_dialog), &background);
    if (c.windowAfter.cx > 0) {
        // The window may still show what it was painted with before, so an erase is forced.
        m_dialog.Invalidate(TRUE);
        EXPECT_EQ(PixelOf(m_dialog, 10, 10), c.erasedTo);
    }

    // After this the window must have its old procedure and no longer lead back to the background
    // object.
    background.Detach();
    EXPECT_EQ(::GetWindowLongPtrA(m_dialog, GWLP_WNDPROC), procedure);
    EXPECT_EQ(CSkinBackground::FromHandle(m_dialog), nullptr);
}

// A bitmap decides the size even when 50 x 50 was given. Without a bitmap the given size counts,
// cut to the screen, so 5000 x 4000 becomes 1024 x 768. A colour with neither leaves a window of
// size 0 x 0.
INSTANTIATE_TEST_SUITE_P(
    Table, SkinBackgroundTest,
    testing::Values(BackgroundCase{"ABitmapGivesTheWindowItsSize", CSkinBackground::kBackBitmap, {}, {300, 200}, kPurple},
                    BackgroundCase{"ABitmapOutweighsAGivenSize", CSkinBackground::kBackBitmap, {50, 50}, {300, 200},
                                   kPurple},
                    BackgroundCase{"AColourFillsAGivenSize", CSkinBackground::kBackColor, {120, 80}, {120, 80}, kYellow},
                    BackgroundCase{"ASizeBeyondTheScreenIsTheScreens", CSkinBackground::kBackColor, {5000, 4000},
                                   {1024, 768}, kYellow},
                    BackgroundCase{"AColourWithoutASizeShrinksTheWindowToNothing", CSkinBackground::kBackColor, {},
                                   {0, 0}, kYellow}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SkinControlTest, ABackgroundNeedsAWindowAndCutsAwayItsTransparentColour)
{
    ASSERT_TRUE(WriteBmp("C:\\shape.bmp", {40, 30, kBlue, 4}));
    CSkinBackground background;
    EXPECT_FALSE(background.Attach(nullptr));
    // A handle that is not null but belongs to no window must be refused as well.
    EXPECT_FALSE(background.Attach(reinterpret_cast<HWND>(0x1234)));
    // TRUE asks for the transparent colour to be cut from the window, whereas the other background
    // tests pass FALSE.
    ASSERT_TRUE(background.LoadFromFile("C:\\shape.bmp", kGreen, TRUE));
    ASSERT_TRUE(background.Attach(m_dialog));
    HRGN shape = ::CreateRectRgn(0, 0, 0, 0);
    ASSERT_NE(::GetWindowRgn(m_dialog, shape), ERROR);
    // (2, 2) lies in the transparent 4 x 4 corner, and (5, 5) is just beyond it.
    EXPECT_FALSE(::PtInRegion(shape, 2, 2));
    EXPECT_TRUE(::PtInRegion(shape, 5, 5));
    ::DeleteObject(shape);
}

// Two backgrounds on one window: the later paints; each keeps painting until
// it is itself detached, and the window gets its own procedure back with the last.
struct TwoBackgroundsCase {
    const char* name;
    bool laterFirst;         // the later background is detached first
    COLORREF afterOneDetach;  // what the window is erased to then
};

void PrintTo(const TwoBackgroundsCase& c, std::ostream* os) { *os << c.name; }

class TwoBackgroundsTest : public SkinControlTest, public testing::WithParamInterface<TwoBackgroundsCase> {};

TEST_P(TwoBackgroundsTest, EachPaintsUntilItIsItselfDetached)
{
    const LONG_PTR procedure = ::GetWindowLongPtrA(m_dialog, GWLP_WNDPROC);
    CSkinBackground first;
    first.SetSize(100, 100);
    first.SetBackColor(kYellow);
    CSkinBackground second;
    second.SetSize(120, 90);
    second.SetBackColor(kBlue);
    ASSERT_TRUE(first.Attach(m_dialog));
    ASSERT_TRUE(second.Attach(m_dialog));
    // Attaching the same background again succeeds but must not count twice: a single Detach below
    // is enough to remove it.
    ASSERT_TRUE(second.Attach(m_dialog));
    m_dialog.Invalidate(TRUE);
    EXPECT_EQ(PixelOf(m_dialog, 10, 10), kBlue) << "the later background paints";

    // Names the two by order of detaching, so the same checks serve both cases.
    CSkinBackground& detachedFirst = GetParam().laterFirst ? second : first;
    CSkinBackground& detachedLast = GetParam().laterFirst ? first : second;
    detachedFirst.Detach();
    m_dialog.Invalidate(TRUE);
    EXPECT_EQ(PixelOf(m_dialog, 10, 10), GetParam().afterOneDetach);
    // Whichever background is left must be the one found for the window, even when it was attached
    // first.
    EXPECT_EQ(CSkinBackground::FromHandle(m_dialog), &detachedLast);
    // The window must stay taken over while one background remains. Restoring the procedure at the
    // first Detach would stop the other from painting.
    EXPECT_NE(::GetWindowLongPtrA(m_dialog, GWLP_WNDPROC), procedure);

    detachedLast.Detach();
    EXPECT_EQ(::GetWindowLongPtrA(m_dialog, GWLP_WNDPROC), procedure);
    EXPECT_EQ(CSkinBackground::FromHandle(m_dialog), nullptr);
    EXPECT_EQ(::SendMessageA(m_dialog, WM_GETDLGCODE, 0, 0), 0) << "messages still reach the window";
}

// Removing the earlier background leaves the later one's blue unchanged, while removing the later
// one brings back the yellow beneath.
INSTANTIATE_TEST_SUITE_P(Table, TwoBackgroundsTest,
                         testing::Values(TwoBackgroundsCase{"TheEarlierDetachedFirst", false, kBlue},
                                         TwoBackgroundsCase{"TheLaterDetachedFirst", true, kYellow}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
