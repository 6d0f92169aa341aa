#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "DialogTemplateBuilder.h"
#include "UserTestSupport.h"

using namespace user_test;
using testing_support::DialogTemplateBuilder;

namespace {

// The classic Windows colours of a caption and its title.
constexpr COLORREF kActiveCaption = RGB(10, 36, 106);
constexpr COLORREF kActiveTitle = RGB(255, 255, 255);
constexpr COLORREF kInactiveCaption = RGB(128, 128, 128);
constexpr COLORREF kInactiveTitle = RGB(212, 208, 200);

// What a person sees of a window's caption: the colour of its bar, beyond
// the title, and whether the title is written in the given colour.
class CaptionTest : public UserTest {
protected:
    static RECT CaptionOnSurface(HWND window)
    {
        RECT frame;
        GetWindowRect(window, &frame);
        POINT clientOrigin{0, 0};
        ClientToScreen(window, &clientOrigin);
        const LONG border = clientOrigin.x - frame.left;
        return RECT{border, border, frame.right - frame.left - border, clientOrigin.y - frame.top};
    }

    static COLORREF BarColour(HWND window)
    {
        platform::user::PumpUntilIdle();
        const RECT caption = CaptionOnSurface(window);
        auto surface = platform::user::WindowSurface(window);
        std::lock_guard lock(surface->Lock());
        return surface->Color(caption.right - 10, (caption.top + caption.bottom) / 2);
    }

    static bool TitleWrittenIn(HWND window, COLORREF ink)
    {
        platform::user::PumpUntilIdle();
        const RECT caption = CaptionOnSurface(window);
        auto surface = platform::user::WindowSurface(window);
        std::lock_guard lock(surface->Lock());
        for (LONG y = caption.top; y < caption.bottom; ++y)
            for (LONG x = caption.left; x < caption.left + 60; ++x)
                if (surface->Color(x, y) == ink) return true;
        return false;
    }
};

TEST_F(CaptionTest, TheCaptionGoesGreyWhileAnotherWindowIsActiveAndBlueWhenItIsActiveAgain)
{
    HWND main = Create("Main", WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    EXPECT_EQ(BarColour(main), kActiveCaption);
    EXPECT_TRUE(TitleWrittenIn(main, kActiveTitle));

    HWND other = Create("Other", WS_OVERLAPPEDWINDOW | WS_VISIBLE, nullptr, 0, {300, 20, 500, 170});
    ASSERT_EQ(GetActiveWindow(), other);
    EXPECT_EQ(BarColour(main), kInactiveCaption);
    EXPECT_TRUE(TitleWrittenIn(main, kInactiveTitle));
    EXPECT_FALSE(TitleWrittenIn(main, kActiveTitle));
    EXPECT_EQ(BarColour(other), kActiveCaption);

    SetActiveWindow(main);
    EXPECT_EQ(BarColour(main), kActiveCaption);
    EXPECT_TRUE(TitleWrittenIn(main, kActiveTitle));
    EXPECT_EQ(BarColour(other), kInactiveCaption);
}

TEST_F(CaptionTest, AnOwnersCaptionIsGreyWhileItsModalDialogIsUp)
{
    HWND owner = Create("Owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    COLORREF ownerInside = 0, dialogInside = 0;
    platform::user::SetDialogResponder([&](HWND dialog) {
        ownerInside = BarColour(owner);
        dialogInside = BarColour(dialog);
        EndDialog(dialog, IDOK);
    });
    DialogTemplateBuilder form("Settings", WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME, {10, 10, 150, 80});
    EXPECT_EQ(DialogBoxIndirectParamA(nullptr, form.Get(), owner, nullptr, 0), IDOK);
    EXPECT_EQ(ownerInside, kInactiveCaption);
    EXPECT_EQ(dialogInside, kActiveCaption);
    EXPECT_EQ(GetActiveWindow(), owner);
    EXPECT_EQ(BarColour(owner), kActiveCaption);
}

// A window that answers FALSE when told it is losing activation keeps it, and
// its caption stays as it was; hiding it takes activation away all the same.
TEST_F(CaptionTest, AWindowThatRefusesToBeDeactivatedStaysActiveUntilItHides)
{
    HWND main = Create("Main", WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    Log().React([main](HWND window, UINT message, WPARAM wParam, LPARAM) -> std::optional<LRESULT> {
        if (window == main && message == WM_NCACTIVATE && !wParam) return FALSE;
        return std::nullopt;
    });
    Log().ClearLog();
    HWND other = Create("Other", WS_OVERLAPPEDWINDOW | WS_VISIBLE, nullptr, 0, {300, 20, 500, 170});
    EXPECT_EQ(GetActiveWindow(), main);
    EXPECT_THAT(Log().MessagesTo(main, {WM_ACTIVATE}), testing::IsEmpty());
    EXPECT_THAT(Log().MessagesTo(other, {WM_NCACTIVATE, WM_ACTIVATE}), testing::IsEmpty());
    EXPECT_EQ(BarColour(main), kActiveCaption);
    EXPECT_EQ(BarColour(other), kInactiveCaption);

    ShowWindow(main, SW_HIDE);
    EXPECT_EQ(GetActiveWindow(), other);
    EXPECT_EQ(BarColour(other), kActiveCaption);
}

// With -1 for lParam the new state is kept for the next frame paint but the
// caption is not redrawn now.
TEST_F(CaptionTest, AStateChangeWithoutRepaintShowsAtTheNextFramePaint)
{
    HWND main = Create("Main", WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    EXPECT_EQ(BarColour(main), kActiveCaption);
    EXPECT_EQ(DefWindowProcA(main, WM_NCACTIVATE, FALSE, -1), TRUE);
    EXPECT_EQ(BarColour(main), kActiveCaption);

    RedrawWindow(main, nullptr, nullptr, RDW_INVALIDATE | RDW_FRAME);
    EXPECT_EQ(BarColour(main), kInactiveCaption);
    EXPECT_EQ(DefWindowProcA(main, WM_NCACTIVATE, TRUE, 0), TRUE);
    EXPECT_EQ(BarColour(main), kActiveCaption);
}

}  // namespace
