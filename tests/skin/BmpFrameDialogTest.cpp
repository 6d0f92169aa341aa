#include "BmpFrameDialog.h"

#include <gtest/gtest.h>

#include <vector>

#include "BitmapBundle.h"
#include "TestClock.h"
#include "TestMachine.h"
#include "platform/user.h"

using namespace skin_test;

namespace {

constexpr UINT kDialogId = 129;
const char* const kDialogScript = "129 DIALOG 0, 0, 200, 150\nSTYLE WS_POPUP\nBEGIN\nEND\n";

// The frame's bitmaps: caption 30 high, borders 8 wide, bottom strip 6 high.
constexpr int kCaption = 30, kBorder = 8, kBottom = 6;
constexpr COLORREF kLeftBorderTop = RGB(10, 0, 0), kLeftBorderLow = RGB(11, 0, 0);  // 8 rows each
constexpr COLORREF kRightBorder = RGB(20, 0, 0);
constexpr COLORREF kBottomStrip = RGB(30, 0, 0);
constexpr COLORREF kCaptionLeft = RGB(0, 40, 0);    // 40 wide
constexpr COLORREF kCaptionRight = RGB(0, 50, 0);   // 100 wide
constexpr COLORREF kCaptionMiddle = RGB(0, 60, 0);  // 16 wide
// Each button's pictures: normal, hover, pressed.
constexpr COLORREF kMin[3] = {RGB(0, 0, 100), RGB(0, 0, 110), RGB(0, 0, 120)};
constexpr COLORREF kMax[3] = {RGB(0, 0, 130), RGB(0, 0, 140), RGB(0, 0, 150)};
constexpr COLORREF kClose[3] = {RGB(0, 0, 160), RGB(0, 0, 170), RGB(0, 0, 180)};
constexpr COLORREF kBlack = RGB(0, 0, 0);

// The window is placed at (100, 100), 400 x 300: the right caption piece
// starts 100 from its right edge, the buttons 25, 49 and 72 further on.
const CRect kPlace(100, 100, 500, 400);
constexpr int kScreenWidth = 1024, kScreenHeight = 768;

std::vector<TestBitmap> FrameBitmaps(bool withLeftCaption)
{
    std::vector<TestBitmap> bitmaps = {
        {218, kBorder, 16, [](int, int y) { return y < 8 ? kLeftBorderTop : kLeftBorderLow; }},
        {217, kBorder, 16, Solid(kRightBorder)},
        {219, 16, kBottom, Solid(kBottomStrip)},
        {202, 100, kCaption, Solid(kCaptionRight)},
        {201, 16, kCaption, Solid(kCaptionMiddle)},
    };
    if (withLeftCaption) bitmaps.push_back({203, 40, kCaption, Solid(kCaptionLeft)});
    for (int state = 0; state < 3; ++state) {
        bitmaps.push_back({static_cast<UINT>(214 - state), 22, 21, Solid(kMin[state])});
        bitmaps.push_back({static_cast<UINT>(210 - state), 22, 21, Solid(kMax[state])});
        bitmaps.push_back({static_cast<UINT>(206 - state), 22, 21, Solid(kClose[state])});
    }
    return bitmaps;
}

class BmpFrameDialogTest : public testing_support::MachineTest {
protected:
    // The bitmaps the video window sets, then the dialog shown at `place`.
    void Build(bool withLeftCaption = true, const CRect& place = kPlace)
    {
        ASSERT_TRUE(m_bundle.Install(m_machine, "Frame.dll", FrameBitmaps(withLeftCaption), kDialogScript));
        ASSERT_TRUE(m_dialog.SetBorderBitmaps(218, 217, 219));
        EXPECT_EQ(m_dialog.SetCaptionBitmaps(203, 202, 201), withLeftCaption);
        ASSERT_TRUE(m_dialog.SetMinButtonBitmaps(214, 213, 212));
        ASSERT_TRUE(m_dialog.SetMaxButtonBitmaps(210, 209, 208));
        ASSERT_TRUE(m_dialog.SetCloseButtonBitmaps(206, 205, 204));
        ASSERT_TRUE(m_dialog.Create(kDialogId));
        m_dialog.MoveWindow(&place);
        platform::user::PumpUntilIdle();
    }
    void TearDown() override
    {
        if (m_dialog.GetSafeHwnd()) m_dialog.DestroyWindow();
        platform::user::PumpUntilIdle();
    }

    COLORREF Shown(int x, int y)
    {
        platform::user::PumpUntilIdle();
        return ShownPixel(m_dialog, x, y);
    }
    CRect WindowRect() const
    {
        CRect rect;
        m_dialog.GetWindowRect(&rect);
        return rect;
    }
    void Send(UINT message, WPARAM wParam, CPoint screen = CPoint(0, 0))
    {
        m_dialog.SendMessage(message, wParam, MAKELPARAM(screen.x, screen.y));
    }
    LRESULT HitTest(CPoint screen) { return m_dialog.SendMessage(WM_NCHITTEST, 0, MAKELPARAM(screen.x, screen.y)); }

    testing_support::VirtualClock m_clock;
    BitmapBundle m_bundle;
    CBmpFrameDialog m_dialog{kDialogId};
};

struct Pixel {
    const char* place;
    int x, y;  // window coordinates
    COLORREF colour;
};

TEST_F(BmpFrameDialogTest, EveryPieceOfTheFrameComesFromItsBitmap)
{
    Build();
    const Pixel pixels[] = {
        {"left caption piece", 5, 5, kCaptionLeft},
        {"middle caption piece", 150, 5, kCaptionMiddle},
        {"right caption piece", 302, 10, kCaptionRight},
        {"right caption piece below the buttons", 380, 27, kCaptionRight},
        {"minimise button", 330, 10, kMin[0]},
        {"maximise button", 355, 10, kMax[0]},
        {"close button", 380, 10, kClose[0]},
        {"left border, first tile", 3, kCaption + 3, kLeftBorderTop},
        {"left border, sixth tile's lower half", 3, kCaption + 5 * 16 + 10, kLeftBorderLow},
        {"right border", 396, 150, kRightBorder},
        {"bottom strip", 200, 297, kBottomStrip},
        {"client area", 200, 150, kBlack},
    };
    for (const Pixel& pixel : pixels) EXPECT_EQ(Shown(pixel.x, pixel.y), pixel.colour) << pixel.place;
}

TEST_F(BmpFrameDialogTest, InitialisationShowsTheWindowForItsOwnerToPlace)
{
    ASSERT_TRUE(m_bundle.Install(m_machine, "Frame.dll", FrameBitmaps(true), kDialogScript));
    ASSERT_TRUE(m_dialog.Create(kDialogId));
    EXPECT_TRUE(m_dialog.IsWindowVisible());
    EXPECT_EQ(WindowRect().TopLeft(), CPoint(0, 0));
}

TEST_F(BmpFrameDialogTest, TheClientAreaIsWhatTheFrameLeaves)
{
    Build();
    EXPECT_EQ(m_dialog.GetCaptionHeight(), kCaption);
    EXPECT_EQ(m_dialog.GetBorderWidth(), kBorder);
    EXPECT_EQ(m_dialog.GetBottomHeight(), kBottom);
    CRect client;
    m_dialog.GetClientRect(&client);
    m_dialog.ClientToScreen(&client);
    EXPECT_EQ(client, CRect(kPlace.left + kBorder, kPlace.top + kCaption, kPlace.right - kBorder, kPlace.bottom - kBottom));
}

struct HitCase {
    const char* name;
    CPoint at;  // screen
    LRESULT code;
};
void PrintTo(const HitCase& hit, std::ostream* out) { *out << hit.name; }

class BmpFrameDialogHitTest : public BmpFrameDialogTest, public testing::WithParamInterface<HitCase> {};

TEST_P(BmpFrameDialogHitTest, NamesThePartUnderThePoint)
{
    Build();
    EXPECT_EQ(HitTest(GetParam().at), GetParam().code);
}

INSTANTIATE_TEST_SUITE_P(Points, BmpFrameDialogHitTest,
                         testing::Values(HitCase{"BottomLeftCorner", {102, 397}, HTBOTTOMLEFT},
                                         HitCase{"TopLeftCorner", {102, 102}, HTTOPLEFT},
                                         HitCase{"BottomRightCorner", {498, 397}, HTBOTTOMRIGHT},
                                         HitCase{"TopRightCorner", {498, 102}, HTTOPRIGHT},
                                         HitCase{"LeftBorder", {102, 200}, HTLEFT},
                                         HitCase{"RightBorder", {497, 200}, HTRIGHT},
                                         HitCase{"BottomStrip", {300, 397}, HTBOTTOM},
                                         HitCase{"MinimiseButtonsTopLeft", {425, 102}, HTMINBUTTON},
                                         HitCase{"MaximiseButtonsBottomRight", {470, 122}, HTMAXBUTTON},
                                         HitCase{"CloseButton", {480, 110}, HTCLOSE},
                                         HitCase{"BetweenMinimiseAndMaximise", {448, 110}, HTCAPTION},
                                         HitCase{"BelowTheButtons", {430, 123}, HTCAPTION},
                                         HitCase{"SystemMenu", {120, 110}, HTSYSMENU},
                                         HitCase{"TopEdgeOfTheCaption", {200, 100}, HTTOP},
                                         HitCase{"Caption", {200, 115}, HTCAPTION},
                                         HitCase{"ClientArea", {300, 250}, HTCLIENT}),
                         [](const testing::TestParamInfo<HitCase>& info) { return info.param.name; });

TEST_F(BmpFrameDialogTest, CaptionButtonsShowHoverAndPressedPictures)
{
    Build();
    Send(WM_NCMOUSEMOVE, HTMINBUTTON);
    EXPECT_EQ(Shown(330, 10), kMin[1]);
    Send(WM_NCLBUTTONDOWN, HTCLOSE);
    EXPECT_EQ(Shown(380, 10), kClose[2]);
    EXPECT_EQ(Shown(330, 10), kMin[1]) << "a press changes no other button";
    Send(WM_NCMOUSEMOVE, HTCAPTION);
    EXPECT_EQ(Shown(330, 10), kMin[0]);
    EXPECT_EQ(Shown(380, 10), kClose[0]);
}

TEST_F(BmpFrameDialogTest, TheMaximiseButtonPutsTheFrameOutsideTheScreenAndBack)
{
    Build();
    Send(WM_NCLBUTTONUP, HTMAXBUTTON);
    ASSERT_TRUE(m_dialog.IsMaximised());
    EXPECT_EQ(WindowRect(), CRect(-kBorder, -kCaption, kScreenWidth + kBorder, kScreenHeight + kBottom));
    CRect client;
    m_dialog.GetClientRect(&client);
    m_dialog.ClientToScreen(&client);
    EXPECT_EQ(client, CRect(0, 0, kScreenWidth, kScreenHeight));
    MINMAXINFO limits{};
    m_dialog.SendMessage(WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&limits));
    EXPECT_EQ(limits.ptMaxTrackSize.x, kScreenWidth + 2 * kBorder);
    EXPECT_EQ(limits.ptMaxTrackSize.y, kScreenHeight + kCaption + kBottom);
    EXPECT_EQ(limits.ptMaxSize.x, kScreenWidth + 2 * kBorder);

    Send(WM_NCLBUTTONUP, HTMAXBUTTON);
    EXPECT_FALSE(m_dialog.IsMaximised());
    EXPECT_EQ(WindowRect(), kPlace);

    Send(WM_NCLBUTTONDBLCLK, HTCAPTION);
    EXPECT_TRUE(m_dialog.IsMaximised()) << "a double click on the frame maximises";
}

TEST_F(BmpFrameDialogTest, TheMinimiseButtonMinimises)
{
    Build();
    Send(WM_NCLBUTTONUP, HTMINBUTTON);
    EXPECT_TRUE(m_dialog.IsIconic());
}

TEST_F(BmpFrameDialogTest, TheCloseButtonEndsTheDialog)
{
    ASSERT_TRUE(m_bundle.Install(m_machine, "Frame.dll", FrameBitmaps(true), kDialogScript));
    CBmpFrameDialog dialog(kDialogId);
    dialog.SetCaptionBitmaps(203, 202, 201);
    platform::user::SetDialogResponder([](HWND shown) { ::SendMessageA(shown, WM_NCLBUTTONUP, HTCLOSE, 0); });
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    platform::user::SetDialogResponder(nullptr);
}

struct SizingCase {
    const char* name;
    CSize aspect;
    UINT edge;
    CRect proposed;
    CRect result;
};
void PrintTo(const SizingCase& sizing, std::ostream* out) { *out << sizing.name; }

class BmpFrameDialogSizing : public BmpFrameDialogTest, public testing::WithParamInterface<SizingCase> {};

// Frame: 2 x 8 across, 30 + 6 down.
TEST_P(BmpFrameDialogSizing, TheClientAreaKeepsItsAspectAndTheWindowItsMinimum)
{
    const SizingCase& sizing = GetParam();
    Build();
    m_dialog.GetAspect() = sizing.aspect;
    CRect rect = sizing.proposed;
    Send(WM_SIZING, sizing.edge);  // without a rectangle: nothing to change
    m_dialog.SendMessage(WM_SIZING, sizing.edge, reinterpret_cast<LPARAM>(static_cast<RECT*>(&rect)));
    EXPECT_EQ(rect, sizing.result);
}

INSTANTIATE_TEST_SUITE_P(
    Drags, BmpFrameDialogSizing,
    testing::Values(
        SizingCase{"OneToOneKeepsNoAspect", {1, 1}, WMSZ_RIGHT, {100, 100, 600, 400}, {100, 100, 600, 400}},
        SizingCase{"EqualPartsKeepNoAspect", {2, 2}, WMSZ_BOTTOMRIGHT, {100, 100, 600, 400}, {100, 100, 600, 400}},
        SizingCase{"TopEdgeSetsTheWidthFromTheHeight", {4, 3}, WMSZ_TOP, {100, 100, 500, 400}, {100, 100, 468, 400}},
        SizingCase{"BottomEdgeSetsTheWidthFromTheHeight", {4, 3}, WMSZ_BOTTOM, {100, 100, 500, 400}, {100, 100, 468, 400}},
        SizingCase{"CornerSetsTheHeightFromTheWidth", {4, 3}, WMSZ_BOTTOMRIGHT, {100, 100, 500, 400}, {100, 100, 500, 424}},
        SizingCase{"LeftEdgeMovesTheRightAndBottomEdges", {4, 3}, WMSZ_LEFT, {50, 100, 500, 400}, {50, 100, 500, 461}},
        SizingCase{"TheMinimumWinsOverTheAspect", {4, 3}, WMSZ_BOTTOMRIGHT, {100, 100, 200, 200}, {100, 100, 356, 292}},
        SizingCase{"TooSmallBecomesTheMinimum", {1, 1}, WMSZ_BOTTOMRIGHT, {0, 0, 100, 100}, {0, 0, 256, 192}}),
    [](const testing::TestParamInfo<SizingCase>& info) { return info.param.name; });

TEST_F(BmpFrameDialogTest, SetAspectResizesAsADragOfTheRightEdge)
{
    Build();
    for (CSize refused : {CSize(0, 3), CSize(4, 0), CSize(-4, 3)}) m_dialog.SetAspect(refused);
    EXPECT_EQ(m_dialog.GetAspect(), CSize(1, 1));
    EXPECT_EQ(WindowRect(), kPlace);
    m_dialog.SetAspect(CSize(16, 9));
    EXPECT_EQ(m_dialog.GetAspect(), CSize(16, 9));
    EXPECT_EQ(WindowRect(), CRect(100, 100, 500, 100 + 36 + 216));
}

class BmpFrameDialogDrags : public BmpFrameDialogTest {
protected:
    // The mouse messages of a drag from `from` to `to` (screen), posted ahead
    // of the press that starts it; the cursor is left where the press is.
    void PostDrag(CPoint from, CPoint to)
    {
        ::SetCursorPos(to.x, to.y);
        m_dialog.PostMessage(WM_MOUSEMOVE, MK_LBUTTON, 0);
        m_dialog.PostMessage(WM_LBUTTONUP, 0, 0);
        ::SetCursorPos(from.x, from.y);
    }
};

TEST_F(BmpFrameDialogDrags, APressInTheClientAreaDragsTheWindow)
{
    Build();
    PostDrag(CPoint(300, 250), CPoint(350, 230));
    Send(WM_LBUTTONDOWN, MK_LBUTTON, CPoint(300 - 108, 250 - 130));
    EXPECT_EQ(WindowRect(), CRect(150, 80, 550, 380));
}

TEST_F(BmpFrameDialogDrags, AMaximisedWindowIsNotDragged)
{
    Build();
    m_dialog.ShowWindow(SW_SHOWMAXIMIZED);
    const CRect maximised = WindowRect();
    PostDrag(CPoint(300, 250), CPoint(350, 230));
    Send(WM_LBUTTONDOWN, MK_LBUTTON, CPoint(300, 250));
    EXPECT_EQ(WindowRect(), maximised);
}

TEST_F(BmpFrameDialogDrags, DraggingTheRightBorderKeepsTheAspect)
{
    Build();
    m_dialog.GetAspect() = CSize(4, 3);
    PostDrag(CPoint(497, 200), CPoint(597, 200));
    Send(WM_NCLBUTTONDOWN, HTRIGHT, CPoint(497, 200));
    EXPECT_EQ(WindowRect(), CRect(100, 100, 600, 100 + 36 + 363));
}

TEST_F(BmpFrameDialogTest, ANarrowWindowShowsTheButtonsButNoCaptionPieces)
{
    Build(true, CRect(100, 100, 220, 400));  // narrower than the left and right pieces together
    // The right piece then starts at the left one's end, 40: the minimise button at 65.
    EXPECT_EQ(Shown(70, 10), kMin[0]);
    EXPECT_NE(Shown(5, 5), kCaptionLeft);
    EXPECT_NE(Shown(45, 27), kCaptionRight);
}

TEST_F(BmpFrameDialogTest, WithoutTheLeftCaptionBitmapNothingOfTheCaptionShowsButButtonsAnswer)
{
    Build(false);
    EXPECT_EQ(m_dialog.GetCaptionHeight(), 46) << "unchanged by a failed load";
    EXPECT_NE(Shown(330, 10), kMin[0]);
    EXPECT_NE(Shown(302, 10), kCaptionRight);
    EXPECT_EQ(HitTest(CPoint(430, 110)), HTMINBUTTON);
    EXPECT_EQ(HitTest(CPoint(480, 110)), HTCLOSE);
}

}  // namespace
