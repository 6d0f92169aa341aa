#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <windows.h>

#include <atomic>
#include <string>

#include "TestMachine.h"
#include "platform/user.h"

namespace {

constexpr COLORREF kBackground = RGB(0, 0, 255);
constexpr COLORREF kInk = RGB(255, 0, 0);
constexpr COLORREF kBlack = RGB(0, 0, 0);

std::atomic<int> g_paints{0};
RECT g_lastPaint{};

// Paints its whole invalid area red, through BeginPaint.
LRESULT CALLBACK PaintingProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message != WM_PAINT) return DefWindowProcA(window, message, wParam, lParam);
    ++g_paints;
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(window, &paint);
    g_lastPaint = paint.rcPaint;
    RECT everything{0, 0, 2000, 2000};
    HBRUSH ink = CreateSolidBrush(kInk);
    FillRect(dc, &everything, ink);  // clipped to what is invalid
    DeleteObject(ink);
    EndPaint(window, &paint);
    return 0;
}

class Painting : public testing_support::MachineTest {
protected:
    Painting()
    {
        g_paints = 0;
        WNDCLASSA windowClass{};
        windowClass.lpfnWndProc = PaintingProcedure;
        windowClass.lpszClassName = "PaintingTestWindow";
        windowClass.hbrBackground = CreateSolidBrush(kBackground);
        RegisterClassA(&windowClass);
        WNDCLASSA plain = windowClass;
        plain.lpfnWndProc = DefWindowProcA;
        plain.lpszClassName = "PlainTestWindow";
        RegisterClassA(&plain);
    }

    // The colour at a point of the window's surface.
    static COLORREF SurfaceAt(HWND window, int x, int y)
    {
        auto surface = platform::user::WindowSurface(window);
        std::lock_guard lock(surface->Lock());
        return surface->Color(x, y);
    }
};

TEST_F(Painting, AShownWindowIsErasedAndPaintedOnceThenTheQueueIsIdle)
{
    HWND window = CreateWindowExA(0, "PaintingTestWindow", "", WS_POPUP | WS_VISIBLE, 10, 10, 40, 30, nullptr,
                                  nullptr, nullptr, nullptr);
    ASSERT_TRUE(platform::user::PumpUntilIdle());
    EXPECT_EQ(g_paints, 1);
    EXPECT_EQ(g_lastPaint.right, 40);
    EXPECT_EQ(g_lastPaint.bottom, 30);
    EXPECT_EQ(SurfaceAt(window, 39, 29), kInk);

    MSG msg;
    EXPECT_FALSE(PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE)) << "a painted window asks for nothing more";
    DestroyWindow(window);
}

TEST_F(Painting, OnlyTheInvalidPartIsRepaintedAndTheBackgroundErasedFirst)
{
    HWND window = CreateWindowExA(0, "PlainTestWindow", "", WS_POPUP | WS_VISIBLE, 0, 0, 20, 20, nullptr, nullptr,
                                  nullptr, nullptr);
    platform::user::PumpUntilIdle();
    EXPECT_EQ(SurfaceAt(window, 5, 5), kBackground);

    SetWindowLongPtrA(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(PaintingProcedure));
    RECT part{5, 5, 10, 8};
    InvalidateRect(window, &part, TRUE);
    platform::user::PumpUntilIdle();

    EXPECT_EQ(g_lastPaint.left, 5);
    EXPECT_EQ(g_lastPaint.bottom, 8);
    EXPECT_EQ(SurfaceAt(window, 5, 5), kInk);
    EXPECT_EQ(SurfaceAt(window, 9, 7), kInk);
    EXPECT_EQ(SurfaceAt(window, 10, 7), kBackground);
    EXPECT_EQ(SurfaceAt(window, 4, 5), kBackground);
    DestroyWindow(window);
}

TEST_F(Painting, InvalidatingWithoutAWindowRepaintsEveryWindow)
{
    HWND window = CreateWindowExA(0, "PaintingTestWindow", "", WS_POPUP | WS_VISIBLE, 0, 0, 20, 20, nullptr, nullptr,
                                  nullptr, nullptr);
    platform::user::PumpUntilIdle();
    g_paints = 0;
    EXPECT_TRUE(InvalidateRect(nullptr, nullptr, TRUE));
    platform::user::PumpUntilIdle();
    EXPECT_EQ(g_paints, 1);
    DestroyWindow(window);
}

TEST_F(Painting, AChildDrawsIntoItsTopLevelWindowsSurfaceAtItsPlace)
{
    HWND parent = CreateWindowExA(0, "PlainTestWindow", "", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, 100, 100, 50, 50,
                                  nullptr, nullptr, nullptr, nullptr);
    HWND child = CreateWindowExA(0, "PaintingTestWindow", "", WS_CHILD | WS_VISIBLE, 10, 20, 5, 5, parent, nullptr,
                                 nullptr, nullptr);
    platform::user::PumpUntilIdle();
    EXPECT_EQ(SurfaceAt(parent, 10, 20), kInk);
    EXPECT_EQ(SurfaceAt(parent, 14, 24), kInk);
    EXPECT_EQ(SurfaceAt(parent, 15, 24), kBackground);

    // The parent repainting itself leaves its child alone.
    InvalidateRect(parent, nullptr, TRUE);
    platform::user::PumpUntilIdle();
    EXPECT_EQ(SurfaceAt(parent, 12, 22), kInk);

    // Moving the child uncovers its old place, which the parent erases again.
    MoveWindow(child, 30, 30, 5, 5, TRUE);
    platform::user::PumpUntilIdle();
    EXPECT_EQ(SurfaceAt(parent, 12, 22), kBackground);
    EXPECT_EQ(SurfaceAt(parent, 32, 32), kInk);
    DestroyWindow(parent);
}

TEST_F(Painting, AWindowFarLargerThanAnyScreenPaintsWhatCanBeSeenWithoutAHugeSurface)
{
    HWND window = CreateWindowExA(0, "PaintingTestWindow", "", WS_POPUP | WS_VISIBLE, 0, 0, 0x7FFF, 0x7FFF, nullptr,
                                  nullptr, nullptr, nullptr);
    ASSERT_NE(window, nullptr);
    platform::user::PumpUntilIdle();
    EXPECT_EQ(g_paints, 1);
    EXPECT_EQ(SurfaceAt(window, 0, 0), kInk);
    EXPECT_EQ(SurfaceAt(window, 1023, 767), kInk);
    auto surface = platform::user::WindowSurface(window);
    EXPECT_LT(static_cast<int64_t>(surface->Width()) * surface->Height(), int64_t{0x7FFF} * 0x7FFF);

    MoveWindow(window, 0, 0, 200, 100, TRUE);
    platform::user::PumpUntilIdle();
    EXPECT_EQ(surface->Width(), 200);
    EXPECT_EQ(surface->Height(), 100);
    DestroyWindow(window);
}

TEST_F(Painting, AWindowRegionLimitsEveryDrawingOfTheWindow)
{
    HWND window = CreateWindowExA(0, "PlainTestWindow", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    HRGN left = CreateRectRgn(0, 0, 3, 10), right = CreateRectRgn(7, 0, 10, 10);
    CombineRgn(left, left, right, RGN_OR);
    DeleteObject(right);
    EXPECT_EQ(SetWindowRgn(window, left, FALSE), 1);
    ShowWindow(window, SW_SHOW);
    platform::user::PumpUntilIdle();

    HDC dc = GetDC(window);
    RECT all{0, 0, 10, 10};
    HBRUSH ink = CreateSolidBrush(kInk);
    FillRect(dc, &all, ink);
    DeleteObject(ink);
    ReleaseDC(window, dc);

    EXPECT_EQ(SurfaceAt(window, 1, 5), kInk);
    EXPECT_EQ(SurfaceAt(window, 8, 5), kInk);
    EXPECT_EQ(SurfaceAt(window, 5, 5), kBlack) << "outside the region nothing was ever drawn";
    HRGN back = CreateRectRgn(0, 0, 0, 0);
    EXPECT_EQ(GetWindowRgn(window, back), COMPLEXREGION);
    EXPECT_TRUE(PtInRegion(back, 8, 9));
    DeleteObject(back);
    DestroyWindow(window);
}

TEST_F(Painting, TheSurfaceNamesWhatWasDrawnSinceItWasLastAsked)
{
    HWND window = CreateWindowExA(0, "PlainTestWindow", "", WS_POPUP | WS_VISIBLE, 0, 0, 64, 48, nullptr, nullptr,
                                  nullptr, nullptr);
    platform::user::PumpUntilIdle();
    auto surface = platform::user::WindowSurface(window);
    surface->TakeDamage();

    HDC dc = GetDC(window);
    PatBlt(dc, 4, 6, 10, 2, BLACKNESS);
    ReleaseDC(window, dc);

    RECT damaged = surface->TakeDamage().Box();
    EXPECT_EQ(damaged.left, 4);
    EXPECT_EQ(damaged.top, 6);
    EXPECT_EQ(damaged.right, 14);
    EXPECT_EQ(damaged.bottom, 8);
    EXPECT_TRUE(surface->TakeDamage().Empty());
    DestroyWindow(window);
}

TEST_F(Painting, AFramedWindowGetsItsCaptionAndTheClientDcStartsInsideTheFrame)
{
    HWND window = CreateWindowExA(0, "PlainTestWindow", "Tavrin", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 200, 100,
                                  nullptr, nullptr, nullptr, nullptr);
    platform::user::PumpUntilIdle();
    RECT windowRect, client;
    GetWindowRect(window, &windowRect);
    GetClientRect(window, &client);
    EXPECT_EQ(SurfaceAt(window, 100, 10), GetSysColor(COLOR_ACTIVECAPTION));

    HBITMAP picture = platform::user::CaptureWindow(window, true);
    BITMAP info{};
    GetObject(picture, sizeof(info), &info);
    EXPECT_EQ(info.bmWidth, client.right);
    EXPECT_EQ(info.bmHeight, client.bottom);
    HDC memory = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(memory, picture);
    EXPECT_EQ(GetPixel(memory, 0, 0), kBackground);
    SelectObject(memory, old);
    DeleteDC(memory);
    DeleteObject(picture);
    DestroyWindow(window);
}

// A window's caption shows its title as it is now: a new title is drawn
// over the old one, whether the window is a frame or a dialog.
struct RetitleCase {
    const char* name;
    DWORD style;
};

class CaptionAfterRetitle : public Painting, public testing::WithParamInterface<RetitleCase> {
protected:
    // The pixels of the caption's left part that its text covers.
    static int CaptionTextPixels(HWND window)
    {
        platform::user::PumpUntilIdle();
        int count = 0;
        for (int y = 4; y < 18; ++y)
            for (int x = 4; x < 150; ++x) count += SurfaceAt(window, x, y) != GetSysColor(COLOR_ACTIVECAPTION);
        return count;
    }
};

TEST_P(CaptionAfterRetitle, TheCaptionShowsTheNewTitle)
{
    HWND window = CreateWindowExA(0, "PlainTestWindow", "TV", GetParam().style | WS_VISIBLE, 0, 0, 300, 100, nullptr,
                                  nullptr, nullptr, nullptr);
    const int shortTitle = CaptionTextPixels(window);
    EXPECT_GT(shortTitle, 0);
    SetWindowTextA(window, "Tavrin Settings - Schedule Properties");
    EXPECT_GT(CaptionTextPixels(window), 3 * shortTitle) << "the longer title is drawn";
    SetWindowTextA(window, "TV");
    EXPECT_EQ(CaptionTextPixels(window), shortTitle) << "and the old one erased";
    DestroyWindow(window);
}

INSTANTIATE_TEST_SUITE_P(Painting, CaptionAfterRetitle,
                         testing::Values(RetitleCase{"Frame", WS_OVERLAPPEDWINDOW},
                                         RetitleCase{"Dialog", WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
