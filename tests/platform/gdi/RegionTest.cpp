#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "GdiTestSupport.h"
#include "platform/gdi.h"
#include "windows.h"

using namespace gdi_test;

namespace {

// The region drawn as text, one row per line, '#' inside: what tests compare.
std::string Picture(HRGN region, int width, int height)
{
    std::string picture;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) picture += PtInRegion(region, x, y) ? '#' : '.';
        picture += '\n';
    }
    return picture;
}

struct CombineCase {
    const char* name;
    int mode;
    int complexity;
    const char* picture;
};

class CombineRegions : public ::testing::TestWithParam<CombineCase> {};

// Two overlapping squares: (0,0)-(3,3) and (1,1)-(4,4).
TEST_P(CombineRegions, GivesTheAreaAndItsComplexity)
{
    HRGN a = CreateRectRgn(0, 0, 3, 3), b = CreateRectRgn(1, 1, 4, 4), result = CreateRectRgn(0, 0, 0, 0);
    EXPECT_EQ(CombineRgn(result, a, b, GetParam().mode), GetParam().complexity);
    EXPECT_EQ(Picture(result, 4, 4), GetParam().picture);
    DeleteObject(a);
    DeleteObject(b);
    DeleteObject(result);
}

INSTANTIATE_TEST_SUITE_P(Table, CombineRegions,
                         ::testing::Values(CombineCase{"And", RGN_AND, SIMPLEREGION, "....\n.##.\n.##.\n....\n"},
                                           CombineCase{"Or", RGN_OR, COMPLEXREGION, "###.\n####\n####\n.###\n"},
                                           CombineCase{"Xor", RGN_XOR, COMPLEXREGION, "###.\n#..#\n#..#\n.###\n"},
                                           CombineCase{"Diff", RGN_DIFF, COMPLEXREGION, "###.\n#...\n#...\n....\n"},
                                           CombineCase{"Copy", RGN_COPY, SIMPLEREGION, "###.\n###.\n###.\n....\n"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Regions, XorOfEqualAreasIsEmptyAndOffsetMovesTheArea)
{
    HRGN a = CreateRectRgn(0, 0, 2, 2), b = CreateRectRgn(0, 0, 2, 2);
    EXPECT_EQ(CombineRgn(a, a, b, RGN_XOR), NULLREGION);
    EXPECT_EQ(OffsetRgn(b, 1, 2), SIMPLEREGION);
    RECT box{};
    GetRgnBox(b, &box);
    EXPECT_EQ(box.left, 1);
    EXPECT_EQ(box.top, 2);
    EXPECT_EQ(box.right, 3);
    EXPECT_EQ(box.bottom, 4);
    DeleteObject(a);
    DeleteObject(b);
}

std::vector<BYTE> RegionBlock(const std::vector<RECT>& rects, DWORD statedCount)
{
    std::vector<BYTE> block(sizeof(RGNDATAHEADER) + rects.size() * sizeof(RECT));
    RGNDATAHEADER header{sizeof(RGNDATAHEADER), RDH_RECTANGLES, statedCount, 0, RECT{}};
    memcpy(block.data(), &header, sizeof(header));
    memcpy(block.data() + sizeof(header), rects.data(), rects.size() * sizeof(RECT));
    return block;
}

// Regions of many scattered rectangles, combined every way: each pixel is
// where a pixel set says, and the result keeps the banded form (bands from the
// top, rectangles of a band sharing its top and bottom, in x order and
// apart), which every combination relies on.
TEST(Regions, CombinationsOfManyRectanglesAgreeWithPixelSetsAndStayBanded)
{
    using platform::gdi::Region;
    constexpr int kSide = 48;
    using Pixels = std::vector<bool>;
    uint32_t seed = 12345;
    auto next = [&](int below) {
        seed = seed * 1103515245u + 12345u;
        return static_cast<LONG>((seed >> 8) % static_cast<uint32_t>(below));
    };
    auto scattered = [&](Pixels& pixels) {
        std::vector<RECT> rects;
        for (int i = 0; i < 40; ++i) {
            const LONG left = next(kSide), top = next(kSide);
            rects.push_back(RECT{left, top, left + 1 + next(12), top + 1 + next(12)});
        }
        for (const RECT& rect : rects)
            for (LONG y = rect.top; y < std::min<LONG>(rect.bottom, kSide + 12); ++y)
                for (LONG x = rect.left; x < rect.right; ++x) pixels[static_cast<size_t>(y * (kSide + 12) + x)] = true;
        return Region::FromRects(rects);
    };
    auto expectBanded = [](const Region& region) {
        const std::vector<RECT>& rects = region.Rects();
        for (size_t i = 1; i < rects.size(); ++i) {
            const RECT &before = rects[i - 1], &at = rects[i];
            if (at.top == before.top) {
                EXPECT_EQ(at.bottom, before.bottom);
                EXPECT_GT(at.left, before.right) << "rectangles of a band are apart, in x order";
            } else {
                EXPECT_GE(at.top, before.bottom) << "bands go down without overlapping";
            }
        }
    };
    struct Operation {
        Region (Region::*combine)(const Region&) const;
        bool (*keeps)(bool, bool);
    };
    const Operation operations[] = {{&Region::Intersect, [](bool a, bool b) { return a && b; }},
                                    {&Region::Unite, [](bool a, bool b) { return a || b; }},
                                    {&Region::Xor, [](bool a, bool b) { return a != b; }},
                                    {&Region::Subtract, [](bool a, bool b) { return a && !b; }}};
    for (int round = 0; round < 20; ++round) {
        Pixels inA((kSide + 12) * (kSide + 12)), inB(inA.size());
        const Region a = scattered(inA), b = scattered(inB);
        expectBanded(a);
        for (const Operation& operation : operations) {
            const Region result = (a.*operation.combine)(b);
            expectBanded(result);
            for (int y = 0; y < kSide + 12; ++y)
                for (int x = 0; x < kSide + 12; ++x) {
                    const size_t at = static_cast<size_t>(y * (kSide + 12) + x);
                    ASSERT_EQ(result.Contains(x, y), operation.keeps(inA[at], inB[at]))
                        << "round " << round << " at " << x << "," << y;
                }
        }
    }
}

// A picture's rows as one-pixel-high runs, the way a shape is cut from a
// bitmap: the region is the same as the runs united one by one, and rows of
// equal runs join into one band.
TEST(Regions, RowRunsGiveTheUnionOfTheirRectangles)
{
    using platform::gdi::Region;
    struct RowsCase {
        const char* name;
        std::vector<RECT> runs;
        size_t bands;
    };
    const RowsCase cases[] = {
        {"EqualRowsJoin", {{1, 0, 3, 1}, {5, 0, 6, 1}, {1, 1, 3, 2}, {5, 1, 6, 2}, {0, 2, 6, 3}}, 2},
        {"AGapRowKeepsBandsApart", {{1, 0, 3, 1}, {1, 2, 3, 3}}, 2},
        {"TouchingRunsOfARowAreOneSpan", {{0, 0, 2, 1}, {2, 0, 4, 1}, {0, 1, 4, 2}}, 1},
        {"RowsOutOfOrder", {{0, 3, 2, 4}, {0, 0, 2, 1}, {1, 1, 4, 2}}, 3},
    };
    for (const RowsCase& rows : cases) {
        Region united;
        for (const RECT& run : rows.runs) united = united.Unite(Region(run));
        const Region made = Region::FromRects(rows.runs);
        EXPECT_EQ(made, united) << rows.name;
        std::vector<LONG> tops;
        for (const RECT& rect : made.Rects())
            if (tops.empty() || tops.back() != rect.top) tops.push_back(rect.top);
        EXPECT_EQ(tops.size(), rows.bands) << rows.name;
    }
}

TEST(Regions, ExtCreateRegionTakesTheRectanglesOfAnRgnDataBlock)
{
    auto block = RegionBlock({RECT{0, 0, 1, 1}, RECT{2, 0, 3, 2}}, 2);
    HRGN region = ExtCreateRegion(nullptr, static_cast<DWORD>(block.size()), reinterpret_cast<RGNDATA*>(block.data()));
    ASSERT_NE(region, nullptr);
    EXPECT_EQ(Picture(region, 3, 2), "#.#\n..#\n");

    DWORD size = GetRegionData(region, 0, nullptr);
    std::vector<BYTE> back(size);
    ASSERT_EQ(GetRegionData(region, size, reinterpret_cast<RGNDATA*>(back.data())), size);
    HRGN again = ExtCreateRegion(nullptr, size, reinterpret_cast<RGNDATA*>(back.data()));
    EXPECT_TRUE(EqualRgn(region, again));
    DeleteObject(region);
    DeleteObject(again);
}

TEST(Regions, ExtCreateRegionRefusesACountTheBlockCannotHold)
{
    auto block = RegionBlock({RECT{0, 0, 1, 1}}, 1000);
    EXPECT_EQ(ExtCreateRegion(nullptr, static_cast<DWORD>(block.size()), reinterpret_cast<RGNDATA*>(block.data())),
              nullptr);
    EXPECT_EQ(ExtCreateRegion(nullptr, 8, reinterpret_cast<RGNDATA*>(block.data())), nullptr);
}

TEST(Clipping, ABlitThroughARegionTouchesOnlyItsPixels)
{
    MemoryBitmap source(4, 4, 32), destination(4, 4, 32);
    source.Fill(kRed);
    destination.Fill(kWhite);
    HRGN a = CreateRectRgn(0, 0, 3, 3), b = CreateRectRgn(1, 1, 4, 4);
    CombineRgn(a, a, b, RGN_XOR);
    SelectClipRgn(destination.Dc(), a);

    BitBlt(destination.Dc(), 0, 0, 4, 4, source.Dc(), 0, 0, SRCCOPY);
    SelectClipRgn(destination.Dc(), nullptr);  // GetPixel sees only what lies inside the clip

    auto pixels = destination.Pixels();
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(pixels[y][x], PtInRegion(a, x, y) ? kRed : kWhite) << "at " << x << "," << y;
    DeleteObject(a);
    DeleteObject(b);
}

TEST(Clipping, EveryDrawingCallKeepsOutsideTheClip)
{
    MemoryBitmap bitmap(6, 1, 32);
    bitmap.Fill(kWhite);
    ExcludeClipRect(bitmap.Dc(), 1, 0, 5, 1);
    RECT all{0, 0, 6, 1};
    HBRUSH red = CreateSolidBrush(kRed);
    FillRect(bitmap.Dc(), &all, red);
    SetPixel(bitmap.Dc(), 2, 0, kBlue);
    MoveToEx(bitmap.Dc(), 0, 0, nullptr);
    LineTo(bitmap.Dc(), 6, 0);
    PatBlt(bitmap.Dc(), 0, 0, 6, 1, DSTINVERT);
    TextOutA(bitmap.Dc(), 0, -5, "WWW", 3);
    RECT box{};
    EXPECT_EQ(GetClipBox(bitmap.Dc(), &box), COMPLEXREGION);
    EXPECT_EQ(box.right, 6);
    EXPECT_EQ(GetPixel(bitmap.Dc(), 2, 0), CLR_INVALID) << "outside the clip";

    SelectClipRgn(bitmap.Dc(), nullptr);
    auto row = bitmap.Pixels()[0];
    EXPECT_THAT(std::vector(row.begin() + 1, row.begin() + 5), ::testing::Each(kWhite));
    EXPECT_NE(row[0], kWhite) << "the ends were drawable";
    DeleteObject(red);
}

TEST(Clipping, SelectClipRgnWithNullRemovesTheClip)
{
    MemoryBitmap bitmap(2, 1, 32);
    bitmap.Fill(kWhite);
    HRGN left = CreateRectRgn(0, 0, 1, 1);
    SelectClipRgn(bitmap.Dc(), left);
    SelectClipRgn(bitmap.Dc(), nullptr);
    PatBlt(bitmap.Dc(), 0, 0, 2, 1, BLACKNESS);
    EXPECT_THAT(bitmap.Pixels()[0], ::testing::ElementsAre(kBlack, kBlack));
    DeleteObject(left);
}

}  // namespace
