/*
 * Checks how transparent pictures become window regions and how they are drawn. Small bitmaps are
 * painted from colour tables, with green as the transparent colour, and handed to the three region
 * builders: by pixel, by run and from the bitmap's raw bits. Missing turns a region back into a
 * list of left-out pixels, so results can be compared with a table or with one another. The
 * remaining tests cover the transparent blit, loading from a file and stretching, by reading
 * pixels back from a canvas.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SkinBitmap.h"
#include "TestMachine.h"
#include "platform/gdi.h"

namespace {

constexpr COLORREF kGreen = RGB(0, 255, 0);
constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);
constexpr COLORREF kWhite = RGB(255, 255, 255);

// A 32-bit bitmap painted row by row.
void Paint(CBitmap& bitmap, const std::vector<std::vector<COLORREF>>& rows)
{
    // The first row sets the width, so there must be at least one row and no later row may be
    // longer.
    bitmap.CreateBitmap(int(rows[0].size()), int(rows.size()), 1, 32, nullptr);
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    CBitmap* old = dc.SelectObject(&bitmap);
    for (size_t y = 0; y < rows.size(); ++y)
        for (size_t x = 0; x < rows[y].size(); ++x) dc.SetPixel(int(x), int(y), rows[y][x]);
    // A bitmap can be selected into one device context at a time, so it is released here before
    // the code under test selects it.
    dc.SelectObject(old);
}

// The pixels a region leaves out of a width x height rectangle, as "x,y" texts.
std::vector<std::string> Missing(HRGN region, int width, int height)
{
    // Pixels are listed row by row from the top, which is the order the expected lists must
    // follow.
    std::vector<std::string> missing;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if (!PtInRegion(region, x, y)) missing.push_back(std::to_string(x) + "," + std::to_string(y));
    return missing;
}

// One picture for the run builder: red, except for green pixels in the rows listed.
struct RunCase {
    const char* name;
    std::vector<int> greenRows;  // in column 0 of a 4 x 6 bitmap
    std::vector<std::string> missing;
};

class RegionFromRuns : public ::testing::TestWithParam<RunCase> {};

TEST_P(RegionFromRuns, LeavesOutTheRunsItSamples)
{
    std::vector<std::vector<COLORREF>> rows(6, std::vector<COLORREF>(4, kRed));
    for (int row : GetParam().greenRows) rows[row][0] = kGreen;
    CBitmap bitmap;
    Paint(bitmap, rows);
    CRgn region;
    // The region starts as a 1 x 1 rectangle. Expecting nearly all of the 4 x 6 picture back shows
    // that the builder replaces the old content.
    region.CreateRectRgn(0, 0, 1, 1);

    ASSERT_TRUE(CreateRegionFromColorRuns(&region, &bitmap, kGreen));
    EXPECT_EQ(Missing(region, 4, 6), GetParam().missing);
}

// The results fit a scan that tests rows 0, 2 and 4 and follows a hit to its neighbours. Green in
// rows 2 and 3 is hit at row 2 and followed to row 3, but green in row 3 alone lies between two
// samples and stays in the region.
INSTANTIATE_TEST_SUITE_P(Table, RegionFromRuns,
                         ::testing::Values(RunCase{"TwoRowsFoundExactly", {2, 3}, {"0,2", "0,3"}},
                                           RunCase{"ALonePixelAtAnOddRowIsMissed", {3}, {}},
                                           RunCase{"ALonePixelAtASampledRow", {2}, {"0,2"}},
                                           RunCase{"ARunFromTheTop", {0, 1}, {"0,0", "0,1"}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(RegionFromPixels, LeavesOutExactlyThePixelsOfTheColour)
{
    CBitmap bitmap;
    Paint(bitmap, {{kGreen, kRed, kGreen}, {kRed, kGreen, kRed}});
    CRgn region;
    ASSERT_TRUE(CreateRegionFromColorPixels(&region, &bitmap, kGreen));
    EXPECT_THAT(Missing(region, 3, 2), ::testing::ElementsAre("0,0", "2,0", "1,1"));
    // A bitmap object without a bitmap must be refused.
    CBitmap none;
    EXPECT_FALSE(CreateRegionFromColorPixels(&region, &none, kGreen));
}

TEST(RegionFromDib, MatchesSixteenBitPixelsOnAllSixGreenBits)
{
    // Pure green, green without its lowest bit, green with a blue bit, green with a red bit.
    const WORD pixels[4] = {0x07E0, 0x07C0, 0x07E1, 0x0FE0};
    CSkinBitmap bitmap;
    bitmap.CreateBitmap(4, 1, 1, 16, pixels);
    HRGN region = bitmap.CreateRegionFromDib(kGreen);
    ASSERT_NE(region, nullptr);
    // 0x07C0 differs from 0x07E0 in the lowest green bit alone. Comparing five bits of green would
    // leave out "1,0" as well.
    EXPECT_THAT(Missing(region, 4, 1), ::testing::ElementsAre("0,0"));
    // CreateRegionFromDib returns a plain handle that the caller has to delete, unlike the CRgn
    // objects, which free their own.
    DeleteObject(region);
}

TEST(RegionFromDib, AgreesWithThePixelScanAtEveryDepth)
{
    for (int bits : {8, 24, 32}) {
        CSkinBitmap bitmap;
        bitmap.CreateBitmap(5, 3, 1, bits, nullptr);
        CDC dc;
        dc.CreateCompatibleDC(nullptr);
        CBitmap* old = dc.SelectObject(&bitmap);
        // Because 7 leaves remainder 1 when divided by 3, this picks every third pixel: (0,0),
        // (3,0), (1,1), (4,1) and (2,2). The diagonal pattern would expose swapped axes or a wrong
        // row order.
        for (int i = 0; i < 15; ++i) dc.SetPixel(i % 5, i / 5, (i * 7) % 3 == 0 ? kGreen : kBlue);
        dc.SelectObject(old);
        HRGN fromDib = bitmap.CreateRegionFromDib(kGreen);
        CRgn fromPixels;
        bitmap.CreateRegionFromPixels(&fromPixels, kGreen);
        EXPECT_TRUE(EqualRgn(fromDib, fromPixels)) << bits << " bits";
        DeleteObject(fromDib);
    }
}

// A picture with transparent blocks at least two rows high, which every
// builder finds exactly: each region is the picture less exactly those pixels,
// at every depth the skins use.
TEST(RegionBuilders, LeaveOutExactlyTheTransparentBlocksAtEveryDepth)
{
    constexpr int kWidth = 37, kHeight = 29;
    // Callers pass y rounded down to an even row, so both rows of a pair get the same answer and
    // the x * y term is 0. What remains is blocks three wide and two high: x = 3 to 5 in rows 4
    // and 5 gives 1 + 2 = 3 and is transparent. Without the rounding, lone odd rows would appear,
    // which the run builder misses.
    auto transparentAt = [](int x, int y) { return (x / 3 + y / 2 + (x * y) % 2) % 3 == 0; };
    std::vector<std::string> expected;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            if (transparentAt(x, y - y % 2)) expected.push_back(std::to_string(x) + "," + std::to_string(y));
    for (int bits : {16, 24, 32}) {
        CSkinBitmap bitmap;
        bitmap.CreateBitmap(kWidth, kHeight, 1, bits, nullptr);
        CDC dc;
        dc.CreateCompatibleDC(nullptr);
        CBitmap* old = dc.SelectObject(&bitmap);
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) dc.SetPixel(x, y, transparentAt(x, y - y % 2) ? kGreen : kRed);
        dc.SelectObject(old);

        CRgn byPixels, byRuns;
        ASSERT_TRUE(CreateRegionFromColorPixels(&byPixels, &bitmap, kGreen));
        ASSERT_TRUE(CreateRegionFromColorRuns(&byRuns, &bitmap, kGreen));
        HRGN fromDib = bitmap.CreateRegionFromDib(kGreen);
        EXPECT_EQ(Missing(byPixels, kWidth, kHeight), expected) << bits << " bits";
        EXPECT_EQ(Missing(byRuns, kWidth, kHeight), expected) << bits << " bits";
        EXPECT_EQ(Missing(fromDib, kWidth, kHeight), expected) << bits << " bits";
        // kWidth is the first column past the right edge, so this catches a region one pixel too
        // wide.
        EXPECT_FALSE(PtInRegion(byPixels, kWidth, 0)) << "nothing outside the picture";
        DeleteObject(fromDib);
    }
}

TEST(TransparentBlit, KeepsTheDestinationWhereThePictureHasTheKeyColour)
{
    CBitmap picture;
    Paint(picture, {{kGreen, kRed, kGreen}});
    CBitmap canvas;
    Paint(canvas, {{kBlue, kBlue, kBlue, kBlue}});
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    CBitmap* old = dc.SelectObject(&canvas);
    // A colour unlike the one expected afterwards, so the check below shows that the blit changes
    // it.
    dc.SetBkColor(kRed);

    // Drawn from x = 1, the picture's three pixels fall on canvas columns 1 to 3, and only the
    // middle one is not the key colour.
    DrawTransparentBitmap(&dc, 1, 0, 3, 1, &picture, 0, 0, kGreen);

    EXPECT_EQ(dc.GetPixel(0, 0), kBlue);
    EXPECT_EQ(dc.GetPixel(1, 0), kBlue);
    EXPECT_EQ(dc.GetPixel(2, 0), kRed);
    EXPECT_EQ(dc.GetPixel(3, 0), kBlue);
    // The caller's red background is not restored: the context is left with white behind black
    // text.
    EXPECT_EQ(GetBkColor(dc), kWhite);
    EXPECT_EQ(GetTextColor(dc), RGB(0, 0, 0));
    dc.SelectObject(old);
}

class SkinBitmapFile : public testing_support::MachineTest {};

TEST_F(SkinBitmapFile, AMissingFileKeepsTheOldPicture)
{
    CBitmap source;
    Paint(source, {{kRed, kRed}, {kRed, kRed}});
    ASSERT_TRUE(platform::gdi::SaveBmp(*platform::gdi::BitmapPixels(source), "C:\\red.bmp"));
    CSkinBitmap bitmap;
    ASSERT_TRUE(bitmap.LoadFromFile("C:\\red.bmp"));

    // The failed load must leave the 2 x 2 red picture in place, which both the width and the
    // drawing below confirm.
    EXPECT_FALSE(bitmap.LoadFromFile("C:\\missing.bmp"));
    EXPECT_EQ(bitmap.GetWidth(), 2);
    CBitmap canvas;
    Paint(canvas, {{kBlue, kBlue, kBlue}});
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    CBitmap* old = dc.SelectObject(&canvas);
    // The rectangle covers columns 1 and 2, so column 0 keeps the canvas colour.
    bitmap.DrawInRect(&dc, CRect(1, 0, 3, 1));
    EXPECT_EQ(dc.GetPixel(0, 0), kBlue);
    EXPECT_EQ(dc.GetPixel(2, 0), kRed);
    dc.SelectObject(old);
}

TEST(SkinBitmapDraw, WithoutASourceStretchesTheWholeBitmapIntoTheDestination)
{
    CSkinBitmap bitmap;
    Paint(bitmap, {{kRed, kGreen}});
    CBitmap canvas;
    Paint(canvas, {{kBlue, kBlue, kBlue, kBlue, kBlue, kBlue}});
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    CBitmap* old = dc.SelectObject(&canvas);
    CRect destination(2, 0, 6, 1);
    // Two source pixels spread over four columns: red fills 2 and 3, green fills 4 and 5, and
    // columns 0 and 1 stay blue.
    EXPECT_TRUE(bitmap.Draw(&dc, &destination));
    EXPECT_FALSE(bitmap.Draw(&dc, nullptr));
    std::vector<COLORREF> row;
    for (int x = 0; x < 6; ++x) row.push_back(dc.GetPixel(x, 0));
    EXPECT_THAT(row, ::testing::ElementsAre(kBlue, kBlue, kRed, kRed, kGreen, kGreen));
    dc.SelectObject(old);
}

}  // namespace
