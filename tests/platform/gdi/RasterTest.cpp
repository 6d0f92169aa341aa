#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "GdiTestSupport.h"
#include "windows.h"

using namespace gdi_test;
using ::testing::ElementsAre;

namespace {

// Destination and source colours whose bits overlap in every way, so that
// each operation's formula shows in the result.
constexpr COLORREF kDestination = 0x00F0F0F0 & 0x00FFCC33;  // 0x00F0C030
constexpr COLORREF kSource = 0x000F0FF0 | 0x00003300;       // 0x000F3FF0
constexpr COLORREF kBrush = 0x00AA5500;

struct RopCase {
    const char* name;
    DWORD rop;
    COLORREF expected;  // from the operation's documented formula
};

class RasterOperation : public ::testing::TestWithParam<RopCase> {};

TEST_P(RasterOperation, CombinesSourceDestinationAndBrushAsDocumented)
{
    MemoryBitmap destination(2, 1, 32), source(2, 1, 32);
    destination.Fill(kDestination);
    source.Fill(kSource);
    HBRUSH brush = CreateSolidBrush(kBrush);
    HGDIOBJ oldBrush = SelectObject(destination.Dc(), brush);

    ASSERT_TRUE(BitBlt(destination.Dc(), 0, 0, 2, 1, source.Dc(), 0, 0, GetParam().rop));

    EXPECT_EQ(GetPixel(destination.Dc(), 1, 0), GetParam().expected);
    SelectObject(destination.Dc(), oldBrush);
    DeleteObject(brush);
}

constexpr COLORREF D = kDestination, S = kSource, P = kBrush, kAll = 0x00FFFFFF;
INSTANTIATE_TEST_SUITE_P(Table, RasterOperation,
                         ::testing::Values(RopCase{"SrcCopy", SRCCOPY, S}, RopCase{"SrcAnd", SRCAND, S & D},
                                           RopCase{"SrcPaint", SRCPAINT, S | D},
                                           RopCase{"SrcInvert", SRCINVERT, S ^ D},
                                           RopCase{"SrcErase", SRCERASE, S & (~D & kAll)},
                                           RopCase{"NotSrcCopy", NOTSRCCOPY, ~S & kAll},
                                           RopCase{"NotSrcErase", NOTSRCERASE, ~(S | D) & kAll},
                                           RopCase{"MergeCopy", MERGECOPY, S & P},
                                           RopCase{"MergePaint", MERGEPAINT, (~S & kAll) | D},
                                           RopCase{"PatCopy", PATCOPY, P}, RopCase{"PatInvert", PATINVERT, P ^ D},
                                           RopCase{"DstInvert", DSTINVERT, ~D & kAll},
                                           RopCase{"Blackness", BLACKNESS, 0},
                                           RopCase{"Whiteness", WHITENESS, kAll}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ColourAndMonochrome, ColourIntoMonochromeMarksTheSourceBackgroundWhite)
{
    MemoryBitmap colour(3, 1, 32), mono(3, 1, 1);
    colour.Paint({{kGreen, kRed, kGreen}});
    SetBkColor(colour.Dc(), kGreen);

    BitBlt(mono.Dc(), 0, 0, 3, 1, colour.Dc(), 0, 0, SRCCOPY);

    EXPECT_THAT(mono.Pixels()[0], ElementsAre(kWhite, kBlack, kWhite));
}

TEST(ColourAndMonochrome, MonochromeIntoColourTakesTheDestinationsBackgroundAndTextColours)
{
    MemoryBitmap mono(2, 1, 1), colour(2, 1, 32);
    mono.Paint({{kWhite, kBlack}});
    SetBkColor(colour.Dc(), kBlue);
    SetTextColor(colour.Dc(), kRed);

    BitBlt(colour.Dc(), 0, 0, 2, 1, mono.Dc(), 0, 0, SRCCOPY);

    EXPECT_THAT(colour.Pixels()[0], ElementsAre(kBlue, kRed));
}

TEST(ColourAndMonochrome, ABitmapCompatibleWithAFreshMemoryDcIsMonochrome)
{
    HDC memory = CreateCompatibleDC(nullptr);
    HBITMAP bitmap = CreateCompatibleBitmap(memory, 4, 4);
    BITMAP info{};
    GetObject(bitmap, sizeof(info), &info);
    EXPECT_EQ(info.bmBitsPixel, 1);

    HDC screen = CreateDCA("DISPLAY", nullptr, nullptr, nullptr);
    HBITMAP screenBitmap = CreateCompatibleBitmap(screen, 4, 4);
    GetObject(screenBitmap, sizeof(info), &info);
    EXPECT_EQ(info.bmBitsPixel, 32);
    DeleteObject(bitmap);
    DeleteObject(screenBitmap);
    DeleteDC(memory);
    DeleteDC(screen);
}

class StretchBltFrom : public ::testing::TestWithParam<int> {};

TEST_P(StretchBltFrom, EnlargesEachSourcePixelIntoABlock)
{
    MemoryBitmap source(2, 2, GetParam()), destination(4, 4, 32);
    source.Paint({{kRed, kGreen}, {kBlue, kYellow}});
    SetStretchBltMode(destination.Dc(), COLORONCOLOR);

    StretchBlt(destination.Dc(), 0, 0, 4, 4, source.Dc(), 0, 0, 2, 2, SRCCOPY);

    auto pixels = destination.Pixels();
    EXPECT_THAT(pixels[0], ElementsAre(kRed, kRed, kGreen, kGreen));
    EXPECT_THAT(pixels[1], ElementsAre(kRed, kRed, kGreen, kGreen));
    EXPECT_THAT(pixels[3], ElementsAre(kBlue, kBlue, kYellow, kYellow));
}

TEST_P(StretchBltFrom, CopiesUnscaledFromAnOffsetAndStopsAtTheSourcesEdge)
{
    MemoryBitmap source(3, 2, GetParam()), destination(4, 2, 32);
    source.Paint({{kRed, kGreen, kBlue}, {kYellow, kBlue, kGreen}});
    destination.Fill(kWhite);

    BitBlt(destination.Dc(), 0, 0, 4, 2, source.Dc(), 1, 0, SRCCOPY);

    auto pixels = destination.Pixels();
    EXPECT_THAT(pixels[0], ElementsAre(kGreen, kBlue, kWhite, kWhite));
    EXPECT_THAT(pixels[1], ElementsAre(kBlue, kGreen, kWhite, kWhite));
}

INSTANTIATE_TEST_SUITE_P(TrueColour, StretchBltFrom, ::testing::Values(32, 24),
                         [](const auto& info) { return std::to_string(info.param) + "Bits"; });

TEST(StretchBlt, ShrinksToTheRequestedSizeAndMirrorsOnANegativeWidth)
{
    MemoryBitmap source(4, 1, 32), destination(3, 2, 32);
    source.Paint({{kRed, kRed, kBlue, kBlue}});
    destination.Fill(kWhite);

    StretchBlt(destination.Dc(), 0, 0, 2, 1, source.Dc(), 0, 0, 4, 1, SRCCOPY);
    StretchBlt(destination.Dc(), 1, 1, -2, 1, source.Dc(), 0, 0, 4, 1, SRCCOPY);

    auto pixels = destination.Pixels();
    EXPECT_THAT(pixels[0], ElementsAre(kRed, kBlue, kWhite));
    EXPECT_THAT(pixels[1], ElementsAre(kBlue, kRed, kWhite));
}

TEST(Pixels, ReadsOutsideTheBitmapAreInvalid)
{
    MemoryBitmap bitmap(2, 2, 32);
    bitmap.Fill(kRed);
    EXPECT_EQ(GetPixel(bitmap.Dc(), 1, 1), kRed);
    EXPECT_EQ(GetPixel(bitmap.Dc(), 2, 0), CLR_INVALID);
    EXPECT_EQ(GetPixel(bitmap.Dc(), 0, -1), CLR_INVALID);
}

TEST(Lines, ALineStopsBeforeItsEndPointAndRectangleOutlinesInside)
{
    MemoryBitmap bitmap(5, 5, 32);
    bitmap.Fill(kWhite);
    MoveToEx(bitmap.Dc(), 0, 0, nullptr);
    LineTo(bitmap.Dc(), 4, 0);
    auto pixels = bitmap.Pixels();
    EXPECT_THAT(pixels[0], ElementsAre(kBlack, kBlack, kBlack, kBlack, kWhite));

    bitmap.Fill(kWhite);
    HBRUSH red = CreateSolidBrush(kRed);
    HGDIOBJ old = SelectObject(bitmap.Dc(), red);
    Rectangle(bitmap.Dc(), 0, 0, 4, 4);
    pixels = bitmap.Pixels();
    EXPECT_THAT(pixels[0], ElementsAre(kBlack, kBlack, kBlack, kBlack, kWhite));
    EXPECT_THAT(pixels[1], ElementsAre(kBlack, kRed, kRed, kBlack, kWhite));
    EXPECT_THAT(pixels[4], ElementsAre(kWhite, kWhite, kWhite, kWhite, kWhite));
    SelectObject(bitmap.Dc(), old);
    DeleteObject(red);
}

// 3 pixels wide, so 24-bit rows need padding, and two rows, so the order shows.
class DibRows : public ::testing::Test {
protected:
    DibRows() : m_bitmap(3, 2, 32) { m_bitmap.Paint({{kRed, kGreen, kBlue}, {kWhite, kBlack, kYellow}}); }

    std::vector<BYTE> Read(WORD bits, DWORD compression, std::vector<RGBQUAD>* colours = nullptr)
    {
        struct {
            BITMAPINFOHEADER header;
            RGBQUAD colours[256];
        } info{};
        info.header = BITMAPINFOHEADER{sizeof(BITMAPINFOHEADER), 3, 2, 1, bits, compression, 0, 0, 0, 0, 0};
        std::vector<BYTE> rows(2 * ((3 * bits + 31) / 32) * 4, 0xEE);
        EXPECT_EQ(GetDIBits(m_bitmap.Dc(), m_bitmap.Bitmap(), 0, 2, rows.data(),
                            reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS),
                  2);
        if (colours) colours->assign(info.colours, info.colours + 256);
        return rows;
    }

    MemoryBitmap m_bitmap;
};

TEST_F(DibRows, ThirtyTwoBitRowsComeBottomUpInBlueGreenRedOrder)
{
    EXPECT_THAT(Read(32, BI_RGB), ElementsAre(0xFF, 0xFF, 0xFF, 0, 0, 0, 0, 0, 0x00, 0xFF, 0xFF, 0,  // white black yellow
                                              0x00, 0x00, 0xFF, 0, 0, 0xFF, 0, 0, 0xFF, 0x00, 0x00, 0));
}

TEST_F(DibRows, TwentyFourBitRowsArePaddedToFourBytes)
{
    EXPECT_THAT(Read(24, BI_RGB), ElementsAre(0xFF, 0xFF, 0xFF, 0, 0, 0, 0x00, 0xFF, 0xFF, 0, 0, 0,  //
                                              0x00, 0x00, 0xFF, 0, 0xFF, 0, 0xFF, 0x00, 0x00, 0, 0, 0));
}

TEST_F(DibRows, SixteenBitRowsAre555PlainAnd565WithBitFields)
{
    // Bottom row white, black, yellow; then red, green, blue; 8 bytes a row.
    EXPECT_THAT(Read(16, BI_RGB), ElementsAre(0xFF, 0x7F, 0, 0, 0xE0, 0x7F, 0, 0,  //
                                              0x00, 0x7C, 0xE0, 0x03, 0x1F, 0x00, 0, 0));
    EXPECT_THAT(Read(16, BI_BITFIELDS), ElementsAre(0xFF, 0xFF, 0, 0, 0xE0, 0xFF, 0, 0,  //
                                                    0x00, 0xF8, 0xE0, 0x07, 0x1F, 0x00, 0, 0));
}

TEST_F(DibRows, EightBitRowsIndexTheColourTableGivenBack)
{
    std::vector<RGBQUAD> colours;
    std::vector<BYTE> rows = Read(8, BI_RGB, &colours);
    auto colourAt = [&](int row, int x) {
        const RGBQUAD& entry = colours[rows[row * 4 + x]];
        return RGB(entry.rgbRed, entry.rgbGreen, entry.rgbBlue);
    };
    EXPECT_EQ(colourAt(0, 0), kWhite);
    EXPECT_EQ(colourAt(0, 2), kYellow);
    EXPECT_EQ(colourAt(1, 1), kGreen);
    EXPECT_EQ(colourAt(1, 2), kBlue);
}

TEST_F(DibRows, AQueryWithoutBitsGivesTheBitmapsOwnFormat)
{
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    ASSERT_NE(GetDIBits(m_bitmap.Dc(), m_bitmap.Bitmap(), 0, 2, nullptr, &info, DIB_RGB_COLORS), 0);
    EXPECT_EQ(info.bmiHeader.biWidth, 3);
    EXPECT_EQ(info.bmiHeader.biHeight, 2);
    EXPECT_EQ(info.bmiHeader.biBitCount, 32);
    EXPECT_EQ(info.bmiHeader.biSizeImage, 24u);
}

TEST(DibRowsIn, SetDIBitsWritesRowsBottomUp)
{
    MemoryBitmap bitmap(1, 2, 32);
    BITMAPINFO info{};
    info.bmiHeader = BITMAPINFOHEADER{sizeof(BITMAPINFOHEADER), 1, 2, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
    const BYTE rows[] = {0xFF, 0, 0, 0, 0, 0, 0xFF, 0};  // blue (bottom), then red (top)
    EXPECT_EQ(SetDIBits(bitmap.Dc(), bitmap.Bitmap(), 0, 2, rows, &info, DIB_RGB_COLORS), 2);
    EXPECT_EQ(GetPixel(bitmap.Dc(), 0, 0), kRed);
    EXPECT_EQ(GetPixel(bitmap.Dc(), 0, 1), kBlue);
}

// A one-bit picture drawn from its rows takes its own table's colours, not
// the device's text and background colours that a monochrome bitmap takes.
TEST(DibRowsIn, AOneBitPictureDrawsInItsTablesColours)
{
    MemoryBitmap colour(2, 1, 32);
    SetBkColor(colour.Dc(), kWhite);
    SetTextColor(colour.Dc(), kBlack);
    struct {
        BITMAPINFOHEADER header;
        RGBQUAD table[2];
    } info{{sizeof(BITMAPINFOHEADER), 2, 1, 1, 1, BI_RGB, 0, 0, 0, 0, 0}, {{0xFF, 0, 0, 0}, {0, 0, 0xFF, 0}}};
    const BYTE row[4] = {0x40};  // index 0 (blue), then index 1 (red)
    EXPECT_EQ(SetDIBitsToDevice(colour.Dc(), 0, 0, 2, 1, 0, 0, 0, 1, row, reinterpret_cast<BITMAPINFO*>(&info),
                                DIB_RGB_COLORS),
              1);
    EXPECT_THAT(colour.Pixels()[0], ElementsAre(kBlue, kRed));
}

}  // namespace

namespace {

TEST(DrawFrameControl, ACheckBoxIsASunkenSquareInTheWindowColourWithATickOnlyWhenChecked)
{
    const COLORREF background = RGB(1, 2, 3);
    for (UINT checked : {0u, static_cast<UINT>(DFCS_CHECKED)}) {
        SCOPED_TRACE(checked);
        MemoryBitmap bitmap(20, 20, 32);
        bitmap.Fill(background);
        RECT box{2, 2, 18, 18};
        ASSERT_TRUE(DrawFrameControl(bitmap.Dc(), &box, DFC_BUTTON, DFCS_BUTTONCHECK | checked));
        std::vector<std::vector<COLORREF>> rows = bitmap.Pixels();
        EXPECT_EQ(rows[2][2], GetSysColor(COLOR_BTNSHADOW)) << "outer edge, above and left";
        EXPECT_EQ(rows[17][17], GetSysColor(COLOR_BTNHIGHLIGHT)) << "outer edge, below and right";
        EXPECT_EQ(rows[3][3], GetSysColor(COLOR_3DDKSHADOW)) << "inner edge";
        EXPECT_EQ(rows[1][1], background) << "nothing outside the square";
        int ticks = 0, window = 0;
        for (int y = 4; y < 16; ++y)
            for (int x = 4; x < 16; ++x) {
                ticks += rows[y][x] == GetSysColor(COLOR_WINDOWTEXT);
                window += rows[y][x] == GetSysColor(COLOR_WINDOW);
            }
        EXPECT_EQ(ticks > 0, checked != 0);
        EXPECT_GT(window, 0);
        EXPECT_EQ(ticks + window, 144) << "the inside holds only the window colour and the tick";
    }
    MemoryBitmap other(4, 4, 32);
    RECT all{0, 0, 4, 4};
    EXPECT_FALSE(DrawFrameControl(other.Dc(), &all, 1, 0)) << "no other kind of frame control";
}

// The other states of the button's frame controls: the inside takes the
// button face while pushed or disabled, the mark turns grey when disabled or
// indeterminate, and a radio button is a circle with a dot.
struct FrameControlCase {
    const char* name;
    UINT state;
    int inside;       // system colour of the middle's surroundings
    int mark;         // system colour of the mark, or -1 for none
    bool round;
};
void PrintTo(const FrameControlCase& c, std::ostream* out) { *out << c.name; }

class FrameControlLook : public testing::TestWithParam<FrameControlCase> {};

TEST_P(FrameControlLook, InsideMarkAndShape)
{
    const FrameControlCase& c = GetParam();
    const COLORREF background = RGB(1, 2, 3);
    MemoryBitmap bitmap(16, 16, 32);
    bitmap.Fill(background);
    RECT box{1, 1, 14, 14};
    ASSERT_TRUE(DrawFrameControl(bitmap.Dc(), &box, DFC_BUTTON, c.state));
    std::vector<std::vector<COLORREF>> rows = bitmap.Pixels();
    EXPECT_EQ(rows[4][10], GetSysColor(c.inside)) << "the inside, away from the mark";
    EXPECT_EQ(rows[1][1] == background, c.round) << "a circle leaves the square's corners alone";
    std::map<COLORREF, int> middle;
    for (int y = 5; y < 10; ++y)
        for (int x = 5; x < 10; ++x) ++middle[rows[y][x]];
    if (c.mark < 0)
        EXPECT_EQ(middle.size(), 1u) << "no mark";
    else
        EXPECT_GT(middle[GetSysColor(c.mark)], 3) << "the mark";
}

INSTANTIATE_TEST_SUITE_P(
    States, FrameControlLook,
    testing::Values(
        FrameControlCase{"CheckPushed", DFCS_BUTTONCHECK | DFCS_PUSHED, COLOR_BTNFACE, -1, false},
        FrameControlCase{"CheckDisabledChecked", DFCS_BUTTONCHECK | DFCS_INACTIVE | DFCS_CHECKED, COLOR_BTNFACE,
                         COLOR_GRAYTEXT, false},
        FrameControlCase{"Indeterminate", DFCS_BUTTON3STATE | DFCS_CHECKED, COLOR_WINDOW, COLOR_GRAYTEXT, false},
        FrameControlCase{"RadioUnchecked", DFCS_BUTTONRADIO, COLOR_WINDOW, -1, true},
        FrameControlCase{"RadioChecked", DFCS_BUTTONRADIO | DFCS_CHECKED, COLOR_WINDOW, COLOR_WINDOWTEXT, true},
        FrameControlCase{"RadioDisabledChecked", DFCS_BUTTONRADIO | DFCS_CHECKED | DFCS_INACTIVE, COLOR_BTNFACE,
                         COLOR_GRAYTEXT, true}),
    [](const auto& info) { return std::string(info.param.name); });

// A push button's edges, two pixels deep: raised, light above and left and
// dark below and right; pushed, the other way round. The face between is the
// button face.
TEST(FrameControlPush, RaisedAndPushedEdges)
{
    struct Case {
        const char* name;
        UINT state;
        int outerUpperLeft, innerUpperLeft, innerLowerRight, outerLowerRight;
    };
    const Case cases[] = {
        {"raised", DFCS_BUTTONPUSH, COLOR_BTNHIGHLIGHT, COLOR_3DLIGHT, COLOR_BTNSHADOW, COLOR_3DDKSHADOW},
        {"pushed", DFCS_BUTTONPUSH | DFCS_PUSHED, COLOR_BTNSHADOW, COLOR_3DDKSHADOW, COLOR_3DLIGHT, COLOR_BTNHIGHLIGHT},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MemoryBitmap bitmap(16, 16, 32);
        bitmap.Fill(RGB(1, 2, 3));
        RECT button{1, 1, 14, 14};
        ASSERT_TRUE(DrawFrameControl(bitmap.Dc(), &button, DFC_BUTTON, c.state));
        std::vector<std::vector<COLORREF>> rows = bitmap.Pixels();
        EXPECT_EQ(rows[1][7], GetSysColor(c.outerUpperLeft)) << "top";
        EXPECT_EQ(rows[7][1], GetSysColor(c.outerUpperLeft)) << "left";
        EXPECT_EQ(rows[2][7], GetSysColor(c.innerUpperLeft));
        EXPECT_EQ(rows[12][7], GetSysColor(c.innerLowerRight));
        EXPECT_EQ(rows[13][7], GetSysColor(c.outerLowerRight)) << "bottom";
        EXPECT_EQ(rows[7][13], GetSysColor(c.outerLowerRight)) << "right";
        EXPECT_EQ(rows[7][7], GetSysColor(COLOR_BTNFACE)) << "the face";
        EXPECT_EQ(rows[0][0], RGB(1, 2, 3)) << "nothing outside";
    }
}

}  // namespace
