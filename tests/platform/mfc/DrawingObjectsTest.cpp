#include <afxwin.h>
#include <gtest/gtest.h>

#include "TestMachine.h"

namespace {

class DrawingObjectsTest : public testing_support::MachineTest {};

TEST_F(DrawingObjectsTest, AMemoryDcDrawsIntoTheSelectedBitmapAndGivesTheOldOneBack)
{
    CDC dc;
    ASSERT_TRUE(dc.CreateCompatibleDC(nullptr));
    CBitmap bitmap;
    ASSERT_TRUE(bitmap.CreateBitmap(8, 4, 1, 32, nullptr));
    CGdiObject* previous = dc.SelectObject(&bitmap);
    ASSERT_NE(previous, nullptr);
    dc.FillSolidRect(2, 1, 3, 2, RGB(10, 20, 30));
    EXPECT_EQ(dc.GetPixel(3, 2), RGB(10, 20, 30));
    EXPECT_EQ(dc.GetPixel(1, 1), RGB(0, 0, 0));
    BITMAP info{};
    ASSERT_TRUE(bitmap.GetBitmap(&info));
    EXPECT_EQ(info.bmWidth, 8);
    dc.SelectObject(previous);
}

TEST_F(DrawingObjectsTest, RegionsCombineAndTellWhatTheyHold)
{
    CRgn left, right, both;
    left.CreateRectRgn(0, 0, 10, 10);
    right.CreateRectRgn(5, 0, 15, 10);
    both.CreateRectRgn(0, 0, 0, 0);
    EXPECT_NE(both.CombineRgn(&left, &right, RGN_XOR), ERROR);
    EXPECT_TRUE(both.PtInRegion(2, 5));
    EXPECT_FALSE(both.PtInRegion(7, 5));
    EXPECT_TRUE(both.PtInRegion(12, 5));
}

}  // namespace
