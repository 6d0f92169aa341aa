// A window with a bitmap, a window region and text, saved as a BMP file and
// compared with the reference picture in data/ within a tolerance, so that a
// newer FreeType's slightly different glyph edges still pass. Run with
// ORVANE_UPDATE_SCREENSHOTS=1 to write the reference anew after a deliberate change.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdlib>
#include <fstream>
#include <iterator>

#include "TestMachine.h"
#include "platform/gdi.h"
#include "platform/paths.h"
#include "platform/user.h"

namespace {

const std::filesystem::path kReference = std::filesystem::path(__FILE__).parent_path() / "data" / "Screenshot.bmp";

LRESULT CALLBACK ShowcaseProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message != WM_PAINT) return DefWindowProcA(window, message, wParam, lParam);
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(window, &paint);
    // A 16 x 16 checked picture, stretched to 48 x 48 at (8, 8).
    HBITMAP checks = CreateBitmap(16, 16, 1, 32, nullptr);
    HDC memory = CreateCompatibleDC(dc);
    HGDIOBJ old = SelectObject(memory, checks);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) SetPixel(memory, x, y, ((x / 4 + y / 4) % 2) ? RGB(240, 200, 0) : RGB(30, 30, 90));
    StretchBlt(dc, 8, 8, 48, 48, memory, 0, 0, 16, 16, SRCCOPY);
    SelectObject(memory, old);
    DeleteDC(memory);
    DeleteObject(checks);

    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, RGB(255, 255, 255));
    HGDIOBJ oldFont = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
    RECT text{64, 8, 156, 56};
    DrawTextA(dc, "Tavrin on channel 5", -1, &text, DT_WORDBREAK | DT_CENTER);
    SelectObject(dc, oldFont);
    EndPaint(window, &paint);
    return 0;
}

double Difference(COLORREF a, COLORREF b)
{
    return (std::abs(GetRValue(a) - GetRValue(b)) + std::abs(GetGValue(a) - GetGValue(b)) +
            std::abs(GetBValue(a) - GetBValue(b))) / 3.0;
}

class Screenshot : public testing_support::MachineTest {};

TEST_F(Screenshot, AWindowWithABitmapARegionAndTextLooksAsItsReference)
{
    WNDCLASSA windowClass{};
    windowClass.lpfnWndProc = ShowcaseProcedure;
    windowClass.lpszClassName = "ScreenshotWindow";
    windowClass.hbrBackground = CreateSolidBrush(RGB(0, 90, 60));
    RegisterClassA(&windowClass);
    HWND window = CreateWindowExA(0, "ScreenshotWindow", "", WS_POPUP, 100, 100, 164, 64, nullptr, nullptr, nullptr,
                                  nullptr);
    // The window's corners are cut away.
    HRGN shape = CreateRectRgn(4, 0, 160, 64), middle = CreateRectRgn(0, 4, 164, 60);
    CombineRgn(shape, shape, middle, RGN_OR);
    DeleteObject(middle);
    SetWindowRgn(window, shape, FALSE);
    ShowWindow(window, SW_SHOW);
    platform::user::PumpUntilIdle();

    HBITMAP picture = platform::user::CaptureWindow(window, false);
    ASSERT_TRUE(platform::gdi::SaveBmp(*platform::gdi::BitmapPixels(picture), "C:\\Screenshot.bmp"));
    DeleteObject(picture);
    DestroyWindow(window);

    std::string saved = platform::TranslatePath("C:\\Screenshot.bmp").path.string();
    if (std::getenv("ORVANE_UPDATE_SCREENSHOTS")) std::filesystem::copy_file(saved, kReference,
                                                                           std::filesystem::copy_options::overwrite_existing);
    auto read = [](const std::filesystem::path& path) {
        std::ifstream file(path, std::ios::binary);
        std::vector<BYTE> bytes((std::istreambuf_iterator<char>(file)), {});
        return platform::gdi::DecodeBmp(bytes);
    };
    auto actual = read(saved), expected = read(kReference);
    ASSERT_TRUE(actual && expected) << "missing " << kReference;
    ASSERT_EQ(actual->Width(), expected->Width());
    ASSERT_EQ(actual->Height(), expected->Height());
    int far = 0;
    double total = 0;
    for (int y = 0; y < actual->Height(); ++y)
        for (int x = 0; x < actual->Width(); ++x) {
            double difference = Difference(actual->Color(x, y), expected->Color(x, y));
            total += difference;
            if (difference > 64) ++far;
        }
    int pixels = actual->Width() * actual->Height();
    EXPECT_LT(far, pixels / 100) << "pixels far from the reference";
    EXPECT_LT(total / pixels, 3.0) << "mean difference per pixel";
    // The cut corners stayed undrawn, the picture and background are where they belong.
    EXPECT_EQ(actual->Color(0, 0), RGB(0, 0, 0));
    EXPECT_EQ(actual->Color(2, 30), RGB(0, 90, 60));
    EXPECT_EQ(actual->Color(9, 9), RGB(30, 30, 90));
}

}  // namespace
