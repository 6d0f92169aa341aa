// The count of live drawing objects that leak tests are written against.
#include <gtest/gtest.h>

#include "platform/gdi.h"
#include "windows.h"

namespace {

using platform::gdi::LiveObjectCount;

TEST(LiveObjectCount, CountsEachDrawingObjectUntilItIsDeletedAndNeverTheStockOnes)
{
    const size_t before = LiveObjectCount();
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP bitmap = CreateBitmap(2, 2, 1, 32, nullptr);
    HBRUSH brush = CreateSolidBrush(RGB(1, 2, 3));
    HPEN pen = CreatePen(PS_SOLID, 1, RGB(0, 0, 0));
    HRGN region = CreateRectRgn(0, 0, 1, 1);
    GetStockObject(WHITE_BRUSH);
    GetStockObject(DEFAULT_GUI_FONT);
    EXPECT_EQ(LiveObjectCount(), before + 5);

    for (HGDIOBJ object : {static_cast<HGDIOBJ>(bitmap), static_cast<HGDIOBJ>(brush), static_cast<HGDIOBJ>(pen),
                           static_cast<HGDIOBJ>(region)})
        EXPECT_TRUE(DeleteObject(object));
    EXPECT_TRUE(DeleteDC(dc));
    EXPECT_EQ(LiveObjectCount(), before);
}

TEST(LiveObjectCount, ABitmapMadeFromADibWithoutADcLeavesNoDcBehind)
{
    BITMAPINFO info{};
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), 2, 2, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
    const BYTE bits[16] = {};
    const size_t before = LiveObjectCount();
    HBITMAP bitmap = CreateDIBitmap(nullptr, &info.bmiHeader, CBM_INIT, bits, &info, DIB_RGB_COLORS);
    ASSERT_NE(bitmap, nullptr);
    EXPECT_EQ(LiveObjectCount(), before + 1);
    DeleteObject(bitmap);
    EXPECT_EQ(LiveObjectCount(), before);
}

}  // namespace
