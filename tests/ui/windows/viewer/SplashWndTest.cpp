/*
 * Writes small bitmaps to the program folder and checks how a splash window shows them: size,
 * place, pixels and lifetime. Each test loads a picture, shows the window and pumps messages
 * before it reads pixels back, since painting happens in the message loop. Lifetimes are checked
 * by advancing the time by hand, so no test waits for real seconds.
 */
#include "SplashWnd.h"

#include <gtest/gtest.h>

#include "FileUtils.h"
#include "TestClock.h"
#include "TestMachine.h"
#include "TestPictures.h"
#include "platform/user.h"

namespace {

constexpr COLORREF kSky = RGB(20, 60, 140);
constexpr COLORREF kSun = RGB(250, 200, 10);
constexpr RECT kSunSpot = {40, 10, 50, 20};
constexpr const char* kPicture = "C:\\Program Files\\Orvane\\Tavrin\\Splash.bmp";

class SplashWndTest : public testing_support::MachineTest {
protected:
    // A failed assertion here keeps the test body from running.
    void SetUp() override { ASSERT_TRUE(CreateFolder("C:\\Program Files\\Orvane\\Tavrin")); }

    static CRect WindowRect(const CSplashWnd& splash)
    {
        CRect rect;
        ::GetWindowRect(splash.GetSafeHwnd(), &rect);
        return rect;
    }

    static COLORREF PixelAt(const CSplashWnd& splash, int x, int y)
    {
        // The DC covers the client area; with no border or caption, its coordinates are those of
        // the picture.
        HDC dc = ::GetDC(splash.GetSafeHwnd());
        const COLORREF colour = ::GetPixel(dc, x, y);
        ::ReleaseDC(splash.GetSafeHwnd(), dc);
        return colour;
    }

    testing_support::VirtualClock m_clock;
};

TEST_F(SplashWndTest, APictureIsShownUnscaledInABorderlessWindowCentredOnTheScreen)
{
    ASSERT_TRUE(testing_support::WritePictureBmp(kPicture, 120, 80, kSky, kSunSpot, kSun));
    CSplashWnd splash;
    splash.LoadBitmapFile(kPicture);
    splash.Show(nullptr, FALSE, 0);
    platform::user::PumpUntilIdle();

    ASSERT_TRUE(::IsWindowVisible(splash.GetSafeHwnd()));
    // Centred on a 1024x768 screen: (1024 - 120) / 2 = 452 and (768 - 80) / 2 = 344.
    EXPECT_EQ(WindowRect(splash), CRect(452, 344, 572, 424));
    EXPECT_EQ(splash.GetStyle() & (WS_CAPTION | WS_THICKFRAME | WS_BORDER), 0u);
    EXPECT_EQ(PixelAt(splash, 0, 0), kSky);
    EXPECT_EQ(PixelAt(splash, 45, 15), kSun);
    EXPECT_EQ(PixelAt(splash, 119, 79), kSky);

    splash.Close();
    EXPECT_EQ(splash.GetSafeHwnd(), nullptr);
}

TEST_F(SplashWndTest, AFileThatIsNoPictureStillOpensABlankHundredPixelSquare)
{
    ASSERT_TRUE(testing_support::WritePictureBmp(kPicture, 8, 8, kSky));
    {
        // The inner scope closes the file, so its 16 bytes are on disk before the splash loads it.
        CFile broken;
        ASSERT_TRUE(broken.Open(kPicture, CFile::modeCreate | CFile::modeWrite));
        broken.Write("BM not a picture", 16);
    }
    CSplashWnd splash;
    splash.LoadBitmapFile(kPicture);
    splash.Show(nullptr, FALSE, 0);
    platform::user::PumpUntilIdle();

    EXPECT_EQ(WindowRect(splash), CRect(462, 334, 562, 434));
    platform::user::AdvanceAndPump(60'000);
    EXPECT_TRUE(::IsWindow(splash.GetSafeHwnd())) << "without auto-close the window waits for Close";
}

TEST_F(SplashWndTest, ASecondShowChangesNothingAndAutoCloseEndsTheWindowAfterItsPeriod)
{
    ASSERT_TRUE(testing_support::WritePictureBmp(kPicture, 64, 32, kSky));
    CSplashWnd splash;
    splash.LoadBitmapFile(kPicture);
    splash.Show(nullptr, TRUE, 3000);
    // Kept because the splash's own handle changes once the window closes.
    HWND first = splash.GetSafeHwnd();
    // Asks for no auto-close, yet the first call's 3000 ms must still hold: the window lives at
    // 2999 and is gone one later.
    splash.Show(nullptr, FALSE, 0);
    EXPECT_EQ(splash.GetSafeHwnd(), first);

    platform::user::AdvanceAndPump(2999);
    EXPECT_TRUE(::IsWindow(first));
    platform::user::AdvanceAndPump(1);
    EXPECT_FALSE(::IsWindow(first));

    splash.Show(nullptr, FALSE, 0);
    EXPECT_TRUE(::IsWindow(splash.GetSafeHwnd())) << "the object shows again after a close";
}

TEST_F(SplashWndTest, ANewPictureResizesAndRecentresAnOpenWindow)
{
    ASSERT_TRUE(testing_support::WritePictureBmp(kPicture, 64, 32, kSky));
    CSplashWnd splash;
    // Shown with no picture loaded, so it takes the blank 100-pixel square.
    splash.Show(nullptr, FALSE, 0);
    EXPECT_EQ(WindowRect(splash), CRect(462, 334, 562, 434));

    splash.LoadBitmapFile(kPicture);
    platform::user::PumpUntilIdle();
    // The centre stays put: (1024 - 64) / 2 = 480 and (768 - 32) / 2 = 368.
    EXPECT_EQ(WindowRect(splash), CRect(480, 368, 544, 400));
    EXPECT_EQ(PixelAt(splash, 10, 10), kSky);
}

}  // namespace
