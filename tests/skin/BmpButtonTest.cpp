#include "BmpButton.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "BitmapBundle.h"
#include "TestMachine.h"
#include "platform/user.h"

using namespace skin_test;

namespace {

constexpr UINT kButtonId = 1131;
constexpr UINT kHoverId = 101, kNormalId = 102, kPressedId = 103, kDisabledId = 104;
constexpr COLORREF kHover = RGB(200, 0, 0);
constexpr COLORREF kNormal = RGB(0, 200, 0);
constexpr COLORREF kPressed = RGB(0, 0, 200);
constexpr COLORREF kDisabled = RGB(128, 128, 128);
constexpr COLORREF kKey = RGB(255, 0, 255);
// The hover picture is 30 x 20, the others larger: the button takes the hover size.
constexpr int kWidth = 30, kHeight = 20;
// The parent's client area starts at (100, 100) on the screen, the button at (10, 10) in it.
constexpr POINT kOverButton{120, 120};
constexpr POINT kAwayFromButton{20, 20};

class CRecordingParent : public CWnd {
public:
    std::vector<std::pair<UINT, UINT>> m_commands;  // control id, notification

    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override
    {
        m_commands.emplace_back(LOWORD(wParam), HIWORD(wParam));
        return CWnd::OnCommand(wParam, lParam);
    }
};

class BmpButtonTest : public testing_support::MachineTest {
protected:
    void SetUp() override
    {
        // The normal picture has a 4 x 4 square of the key colour at its top-left corner.
        auto normal = [](int x, int y) { return x < 4 && y < 4 ? kKey : kNormal; };
        ASSERT_TRUE(m_bundle.Install(m_machine, "Toolbar.dll",
                                     {{kHoverId, kWidth, kHeight, Solid(kHover)},
                                      {kNormalId, 40, 24, normal},
                                      {kPressedId, 40, 24, Solid(kPressed)},
                                      {kDisabledId, 40, 24, Solid(kDisabled)}}));
        ASSERT_TRUE(m_parent.CreateEx(0, AfxRegisterWndClass(0), "Bar", WS_POPUP | WS_VISIBLE, 100, 100, 300, 100,
                                      nullptr, nullptr));
        ASSERT_TRUE(m_button.Create("", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, CRect(10, 10, 60, 40), &m_parent, kButtonId));
        platform::user::PumpUntilIdle();
    }
    void TearDown() override
    {
        m_parent.DestroyWindow();
        platform::user::PumpUntilIdle();
    }

    COLORREF Shown()
    {
        platform::user::PumpUntilIdle();
        return ShownPixel(m_button, 10, 10);
    }
    CSize WindowSize() const
    {
        CRect rect;
        m_button.GetWindowRect(&rect);
        return rect.Size();
    }
    void Send(UINT message, POINT client, WPARAM keys = 0)
    {
        m_button.SendMessage(message, keys, MAKELPARAM(client.x, client.y));
    }
    void PointerOver()
    {
        ::SetCursorPos(kOverButton.x, kOverButton.y);
        Send(WM_MOUSEMOVE, POINT{10, 10});
    }
    void PointerAway()
    {
        ::SetCursorPos(kAwayFromButton.x, kAwayFromButton.y);
        platform::user::PumpUntilIdle();
    }
    void Click(UINT down = WM_LBUTTONDOWN, POINT release = POINT{10, 10})
    {
        Send(down, POINT{10, 10}, MK_LBUTTON);
        Send(WM_LBUTTONUP, release);
        platform::user::PumpUntilIdle();
    }

    BitmapBundle m_bundle;
    CRecordingParent m_parent;
    CBmpButton m_button;
};

// Each test starts from a button with its four bitmaps, shown and untouched.
class BmpButtonStates : public BmpButtonTest {
protected:
    void SetUp() override
    {
        BmpButtonTest::SetUp();
        ASSERT_TRUE(m_button.SetBitmaps(kHoverId, kNormalId, kPressedId, kDisabledId));
        platform::user::PumpUntilIdle();
    }
};

struct StateCase;

class BmpButtonFaces : public BmpButtonStates, public testing::WithParamInterface<StateCase> {
public:
    using BmpButtonTest::PointerAway;
    using BmpButtonTest::PointerOver;
    void Hold()
    {
        Send(WM_LBUTTONDOWN, POINT{10, 10}, MK_LBUTTON);
        platform::user::PumpUntilIdle();
    }
    void Check()
    {
        m_button.SetTwoState(TRUE);
        m_button.SetCheck(1);
        platform::user::PumpUntilIdle();
    }
    void Disable() { m_button.EnableWindow(FALSE); }
    void EnableAgain() { m_button.EnableWindow(TRUE); }
    void FocusButton() { m_button.SetFocus(); }
    void FocusParent() { m_parent.SetFocus(); }
};

struct StateCase {
    const char* name;
    std::vector<void (BmpButtonFaces::*)()> steps;
    COLORREF shown;
};
void PrintTo(const StateCase& state, std::ostream* out) { *out << state.name; }

TEST_P(BmpButtonFaces, TheFaceComesFromTheStatesBitmap)
{
    for (auto step : GetParam().steps) (this->*step)();
    EXPECT_EQ(Shown(), GetParam().shown);
}


using F = BmpButtonFaces;
INSTANTIATE_TEST_SUITE_P(
    States, BmpButtonFaces,
    testing::Values(StateCase{"Untouched", {}, kNormal},
                    StateCase{"PointerOver", {&F::PointerOver}, kHover},
                    StateCase{"PointerGone", {&F::PointerOver, &F::PointerAway}, kNormal},
                    StateCase{"Held", {&F::Hold}, kPressed},
                    StateCase{"HeldThenMovedInside", {&F::Hold, &F::PointerOver}, kHover},
                    StateCase{"Disabled", {&F::Disable}, kDisabled},
                    StateCase{"EnabledAgain", {&F::Disable, &F::EnableAgain}, kNormal},
                    StateCase{"FocusLostWhileHovered", {&F::FocusButton, &F::PointerOver, &F::FocusParent}, kNormal},
                    StateCase{"CheckedTwoState", {&F::Check}, kPressed},
                    StateCase{"CheckedIgnoresThePointer", {&F::Check, &F::PointerOver, &F::PointerAway}, kPressed}),
    [](const testing::TestParamInfo<StateCase>& info) { return info.param.name; });

TEST_F(BmpButtonTest, SetBitmapsTakesTheHoverPicturesSizeAndOwnerDrawing)
{
    EXPECT_EQ(m_button.GetStyle() & BS_TYPEMASK, static_cast<DWORD>(BS_OWNERDRAW));
    ASSERT_TRUE(m_button.SetBitmaps(kHoverId, kNormalId, kPressedId, kDisabledId));
    EXPECT_EQ(WindowSize(), CSize(kWidth, kHeight));
    EXPECT_EQ(Shown(), kNormal);
}

TEST_F(BmpButtonTest, SetBitmapsWithAMissingBitmapFails)
{
    ASSERT_TRUE(m_button.SetBitmaps(kHoverId, kNormalId, kPressedId, kDisabledId));
    EXPECT_FALSE(m_button.SetBitmaps(kHoverId, 0, kPressedId, kDisabledId));
    EXPECT_EQ(WindowSize(), CSize(kWidth, kHeight));
    m_button.Invalidate();
    EXPECT_EQ(Shown(), kNormal) << "a zero id changes nothing";

    CBmpButton unloaded;
    ASSERT_TRUE(unloaded.Create("", WS_CHILD | WS_VISIBLE, CRect(100, 10, 150, 40), &m_parent, kButtonId + 1));
    EXPECT_FALSE(unloaded.SetBitmaps(kHoverId, kNormalId, 999, kDisabledId));
    EXPECT_FALSE(unloaded.SetBitmapsWithColorKey(kHoverId, kNormalId, 999, kDisabledId, kKey));
    HRGN shape = ::CreateRectRgn(0, 0, 0, 0);
    EXPECT_EQ(::GetWindowRgn(unloaded, shape), ERROR) << "no shape without the pictures";
    ::DeleteObject(shape);
}

TEST_F(BmpButtonTest, TheKeyColourIsCutOutOfTheWindowsShape)
{
    ASSERT_TRUE(m_button.SetBitmapsWithColorKey(kHoverId, kNormalId, kPressedId, kDisabledId, kKey));
    HRGN shape = ::CreateRectRgn(0, 0, 0, 0);
    ASSERT_NE(::GetWindowRgn(m_button, shape), ERROR);
    EXPECT_FALSE(::PtInRegion(shape, 0, 0));
    EXPECT_FALSE(::PtInRegion(shape, 3, 3));
    EXPECT_TRUE(::PtInRegion(shape, 4, 0));
    EXPECT_TRUE(::PtInRegion(shape, 0, 4));
    EXPECT_TRUE(::PtInRegion(shape, kWidth - 1, kHeight - 1));
    EXPECT_FALSE(::PtInRegion(shape, kWidth, kHeight - 1));
    ::DeleteObject(shape);
}

TEST_F(BmpButtonTest, AClickTellsTheParent)
{
    ASSERT_TRUE(m_button.SetBitmaps(kHoverId, kNormalId, kPressedId, kDisabledId));
    Click();
    EXPECT_EQ(m_parent.m_commands, (std::vector<std::pair<UINT, UINT>>{{kButtonId, BN_CLICKED}}));
    EXPECT_EQ(m_button.GetCheck(), 0) << "a push button keeps no check state";
}

TEST_F(BmpButtonTest, SetCheckNeedsTwoStateMode)
{
    m_button.SetCheck(1);
    EXPECT_EQ(m_button.GetCheck(), 0);
    m_button.SetTwoState(TRUE);
    EXPECT_TRUE(m_button.IsTwoState());
    m_button.SetCheck(1);
    EXPECT_EQ(m_button.GetCheck(), 1);
}

struct ToggleCase {
    const char* name;
    std::vector<std::pair<UINT, POINT>> clicks;  // the press message and where the release is
    int check;
};
void PrintTo(const ToggleCase& toggle, std::ostream* out) { *out << toggle.name; }

class BmpButtonToggles : public BmpButtonStates, public testing::WithParamInterface<ToggleCase> {};

TEST_P(BmpButtonToggles, AReleaseOverTheButtonFlipsTheCheckState)
{
    m_button.SetTwoState(TRUE);
    for (const auto& [press, release] : GetParam().clicks) Click(press, release);
    EXPECT_EQ(m_button.GetCheck(), GetParam().check);
    EXPECT_EQ(Shown(), GetParam().check ? kPressed : kNormal);
}

INSTANTIATE_TEST_SUITE_P(
    Clicks, BmpButtonToggles,
    testing::Values(ToggleCase{"OneClick", {{WM_LBUTTONDOWN, {10, 10}}}, 1},
                    ToggleCase{"TwoClicks", {{WM_LBUTTONDOWN, {10, 10}}, {WM_LBUTTONDOWN, {10, 10}}}, 0},
                    ToggleCase{"ReleasedOutside", {{WM_LBUTTONDOWN, {kWidth + 5, 10}}}, 0},
                    ToggleCase{"DoubleClickCountsAsAPress", {{WM_LBUTTONDOWN, {10, 10}}, {WM_LBUTTONDBLCLK, {10, 10}}}, 0}),
    [](const testing::TestParamInfo<ToggleCase>& info) { return info.param.name; });

}  // namespace
