#include <gtest/gtest.h>

#include <cstring>

#include "GdiTestSupport.h"
#include "windows.h"

using namespace gdi_test;

namespace {

HFONT MakeFont(LONG height, const char* face, LONG weight = FW_NORMAL)
{
    LOGFONTA font{};
    font.lfHeight = height;
    font.lfWeight = weight;
    std::strncpy(font.lfFaceName, face, LF_FACESIZE - 1);
    return CreateFontIndirectA(&font);
}

// A white bitmap with a font selected, for measuring and drawing text.
class TextCanvas : public ::testing::Test {
protected:
    TextCanvas() : m_bitmap(200, 100, 32)
    {
        m_bitmap.Fill(kWhite);
        m_font = MakeFont(-16, "MS Shell Dlg");
        m_oldFont = SelectObject(m_bitmap.Dc(), m_font);
    }
    ~TextCanvas() override
    {
        SelectObject(m_bitmap.Dc(), m_oldFont);
        DeleteObject(m_font);
    }

    SIZE Extent(const char* text) const
    {
        SIZE size{};
        EXPECT_TRUE(GetTextExtentPoint32A(m_bitmap.Dc(), text, int(std::strlen(text)), &size));
        return size;
    }
    // The box around every pixel that is no longer white; empty when none.
    RECT Ink() const
    {
        RECT box{INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN};
        auto pixels = m_bitmap.Pixels();
        for (int y = 0; y < int(pixels.size()); ++y)
            for (int x = 0; x < int(pixels[y].size()); ++x)
                if (pixels[y][x] != kWhite) {
                    box.left = std::min<LONG>(box.left, x);
                    box.top = std::min<LONG>(box.top, y);
                    box.right = std::max<LONG>(box.right, x + 1);
                    box.bottom = std::max<LONG>(box.bottom, y + 1);
                }
        return box.left == INT32_MAX ? RECT{} : box;
    }

    MemoryBitmap m_bitmap;
    HFONT m_font;
    HGDIOBJ m_oldFont;
};

TEST_F(TextCanvas, TheEmHeightIsTheHeightAskedForAndACellHeightIsKeptExactly)
{
    TEXTMETRICA metrics{};
    ASSERT_TRUE(GetTextMetricsA(m_bitmap.Dc(), &metrics));
    EXPECT_EQ(metrics.tmHeight - metrics.tmInternalLeading, 16);
    EXPECT_EQ(metrics.tmAscent + metrics.tmDescent, metrics.tmHeight);

    HFONT cell = MakeFont(20, "Arial");
    SelectObject(m_bitmap.Dc(), cell);
    GetTextMetricsA(m_bitmap.Dc(), &metrics);
    EXPECT_EQ(metrics.tmHeight, 20);
    SelectObject(m_bitmap.Dc(), m_font);
    DeleteObject(cell);
}

TEST_F(TextCanvas, ExtentsAddUpAndFollowTheFace)
{
    SIZE word = Extent("Tavrin"), left = Extent("Tav"), right = Extent("rin");
    EXPECT_EQ(word.cx, left.cx + right.cx);
    EXPECT_GT(Extent("WWWW").cx, Extent("iiii").cx);

    HFONT fixed = MakeFont(-16, "Courier New");
    SelectObject(m_bitmap.Dc(), fixed);
    EXPECT_EQ(Extent("WWWW").cx, Extent("iiii").cx);
    HFONT bigger = MakeFont(-32, "Courier New");
    SelectObject(m_bitmap.Dc(), bigger);
    EXPECT_GT(Extent("iiii").cx, word.cx / 2);
    SelectObject(m_bitmap.Dc(), m_font);
    DeleteObject(fixed);
    DeleteObject(bigger);
}

TEST_F(TextCanvas, ADrawnStringsInkLiesInsideItsCalculatedRectangle)
{
    RECT rect{10, 10, 10, 10};
    const char* text = "Channel 12";
    int height = DrawTextA(m_bitmap.Dc(), text, -1, &rect, DT_CALCRECT | DT_SINGLELINE);
    EXPECT_EQ(rect.right - rect.left, Extent(text).cx);
    EXPECT_EQ(height, rect.bottom - rect.top);
    EXPECT_EQ(Ink().right, 0) << "calculating draws nothing";

    SetTextColor(m_bitmap.Dc(), kBlue);
    SetBkMode(m_bitmap.Dc(), TRANSPARENT);
    DrawTextA(m_bitmap.Dc(), text, -1, &rect, DT_SINGLELINE);
    RECT ink = Ink();
    EXPECT_GE(ink.left, rect.left);
    EXPECT_GE(ink.top, rect.top);
    EXPECT_LE(ink.right, rect.right);
    EXPECT_LE(ink.bottom, rect.bottom);
    EXPECT_GT(ink.right - ink.left, (rect.right - rect.left) / 2) << "the text was drawn";
}

TEST_F(TextCanvas, WordBreakMakesLinesThatFitAndCentringSplitsTheSpace)
{
    TEXTMETRICA metrics{};
    GetTextMetricsA(m_bitmap.Dc(), &metrics);
    RECT rect{0, 0, Extent("Record now").cx + 2, 0};
    int height = DrawTextA(m_bitmap.Dc(), "Record now please", -1, &rect, DT_CALCRECT | DT_WORDBREAK);
    EXPECT_EQ(height, 2 * metrics.tmHeight);
    EXPECT_EQ(rect.right, Extent("Record now").cx);

    RECT box{0, 0, 200, 100};
    SetBkMode(m_bitmap.Dc(), TRANSPARENT);
    int offset = DrawTextA(m_bitmap.Dc(), "Mid", -1, &box, DT_SINGLELINE | DT_CENTER | DT_VCENTER);
    RECT ink = Ink();
    int width = Extent("Mid").cx;
    EXPECT_NEAR((ink.left + ink.right) / 2, 100, 2);
    EXPECT_EQ(offset, (100 - metrics.tmHeight) / 2 + metrics.tmHeight);
    EXPECT_LE(ink.right - ink.left, width);
}

TEST_F(TextCanvas, AnEllipsisKeepsATooLongLineInsideItsRectangle)
{
    RECT rect{0, 0, Extent("Scanning").cx, 30};
    SetBkMode(m_bitmap.Dc(), TRANSPARENT);
    DrawTextA(m_bitmap.Dc(), "Scanning channels", -1, &rect, DT_SINGLELINE | DT_END_ELLIPSIS | DT_NOCLIP);
    EXPECT_LE(Ink().right, rect.right);
    EXPECT_GT(Ink().right, rect.right / 2);
}

// "&x" underlines x, and only x; "&&" shows an ampersand and DT_NOPREFIX
// shows the "&" itself, both without a line.
TEST_F(TextCanvas, AMnemonicIsUnderlinedWhereTheFontsUnderlineGoes)
{
    TEXTMETRICA metrics{};
    GetTextMetricsA(m_bitmap.Dc(), &metrics);
    SetTextColor(m_bitmap.Dc(), kBlue);
    SetBkMode(m_bitmap.Dc(), TRANSPARENT);
    const int left = 10, top = 10, lineRow = top + metrics.tmAscent + std::max(1, int(metrics.tmDescent) / 2);
    auto inkOnLineRow = [&](int from, int to) {
        int count = 0;
        for (int x = from; x < to; ++x) count += GetPixel(m_bitmap.Dc(), x, lineRow) != kWhite;
        return count;
    };

    RECT rect{left, top, 190, 40};
    DrawTextA(m_bitmap.Dc(), "R&ecord", -1, &rect, DT_SINGLELINE);
    const int before = Extent("R").cx, after = Extent("Re").cx;
    EXPECT_EQ(inkOnLineRow(left + before, left + after), after - before) << "a line the width of the e";
    EXPECT_EQ(inkOnLineRow(left, left + before), 0);
    EXPECT_EQ(inkOnLineRow(left + after + 1, left + Extent("Record").cx), 0);

    for (UINT format : {0u, UINT(DT_NOPREFIX)}) {
        m_bitmap.Fill(kWhite);
        RECT plain{left, top, 190, 40};
        DrawTextA(m_bitmap.Dc(), "Tom && Ed", -1, &plain, DT_SINGLELINE | format);
        EXPECT_EQ(inkOnLineRow(left, 190), 0) << format;
        EXPECT_GT(Ink().right, left) << "the text was drawn";
    }
}

TEST_F(TextCanvas, OpaqueTextFillsItsCellWithTheBackgroundColour)
{
    SetBkColor(m_bitmap.Dc(), kYellow);
    TextOutA(m_bitmap.Dc(), 5, 5, "ab", 2);
    SIZE size = Extent("ab");
    EXPECT_EQ(GetPixel(m_bitmap.Dc(), 5, 5), kYellow);
    EXPECT_EQ(GetPixel(m_bitmap.Dc(), 5 + size.cx - 1, 5 + size.cy - 1), kYellow);
    EXPECT_EQ(GetPixel(m_bitmap.Dc(), 5 + size.cx, 5), kWhite);
}

TEST_F(TextCanvas, UnicodeTextIsMeasuredByCharacterNotByte)
{
    // "é" is two bytes of UTF-8 but one character as wide as "e" with its accent.
    EXPECT_EQ(Extent("\xC3\xA9").cx, Extent("e").cx);
}

TEST(StockFonts, TheDialogFontIsEightPointsAtNinetySixDots)
{
    LOGFONTA font{};
    ASSERT_EQ(GetObjectA(GetStockObject(DEFAULT_GUI_FONT), sizeof(font), &font), int(sizeof(font)));
    EXPECT_EQ(font.lfHeight, -MulDiv(8, 96, 72));
}

}  // namespace

namespace {

// Text drawn into a path, as an on-screen caption cuts its window to its letters.
class TextPath : public TextCanvas {
protected:
    TextPath()
    {
        SelectObject(m_bitmap.Dc(), m_oldFont);
        DeleteObject(m_font);
        m_font = MakeFont(48, "Arial", FW_BOLD);
        SelectObject(m_bitmap.Dc(), m_font);
    }
    HRGN PathOf(const char* text, RECT rect, UINT format = 0)
    {
        EXPECT_TRUE(BeginPath(m_bitmap.Dc()));
        DrawTextA(m_bitmap.Dc(), text, -1, &rect, format);
        EXPECT_TRUE(EndPath(m_bitmap.Dc()));
        return PathToRegion(m_bitmap.Dc());
    }
};

TEST_F(TextPath, TheRegionIsTheFilledOutlineOfTheGlyphsAsTheyWouldBeDrawn)
{
    HRGN letters = PathOf("OK", RECT{10, 10, 190, 90});
    ASSERT_NE(letters, nullptr);
    EXPECT_EQ(Ink().right, 0) << "a path draws nothing";

    // The same text drawn: every pixel the region holds is inked, and every
    // pixel the glyphs cover (almost) fully lies in the region.
    RECT rect{10, 10, 190, 90};
    DrawTextA(m_bitmap.Dc(), "OK", -1, &rect, 0);
    auto pixels = m_bitmap.Pixels();
    int inRegion = 0;
    for (int y = 0; y < int(pixels.size()); ++y)
        for (int x = 0; x < int(pixels[y].size()); ++x) {
            const bool inside = PtInRegion(letters, x, y);
            inRegion += inside;
            if (inside) {
                EXPECT_NE(pixels[y][x], kWhite) << x << "," << y;
            }
            if (GetRValue(pixels[y][x]) < 16) {
                EXPECT_TRUE(inside) << x << "," << y;
            }
        }
    EXPECT_GT(inRegion, 300);

    RECT box{};
    ASSERT_EQ(GetRgnBox(letters, &box), COMPLEXREGION);
    const int middleOfO = (box.left + box.left + Extent("O").cx) / 2, middle = (box.top + box.bottom) / 2;
    EXPECT_FALSE(PtInRegion(letters, middleOfO, middle)) << "the O keeps its hole";
    HRGN cutOut = CreateRectRgnIndirect(&box);
    CombineRgn(cutOut, cutOut, letters, RGN_XOR);
    EXPECT_TRUE(PtInRegion(cutOut, middleOfO, middle)) << "box minus letters covers the hole";
    EXPECT_FALSE(PtInRegion(cutOut, box.right - Extent("K").cx / 2, middle)) << "and leaves the stroke of the K open";
    DeleteObject(cutOut);
    DeleteObject(letters);
}

TEST_F(TextPath, TheRegionFollowsTheFormatAndTheViewport)
{
    HRGN left = PathOf("Hi", RECT{0, 0, 200, 100});
    HRGN right = PathOf("Hi", RECT{0, 0, 200, 100}, DT_RIGHT | DT_SINGLELINE | DT_BOTTOM);
    SetViewportOrgEx(m_bitmap.Dc(), 7, 3, nullptr);
    HRGN moved = PathOf("Hi", RECT{0, 0, 200, 100});
    ASSERT_TRUE(left && right && moved);
    RECT a{}, b{}, c{};
    GetRgnBox(left, &a);
    GetRgnBox(right, &b);
    GetRgnBox(moved, &c);
    EXPECT_LE(b.right, 200);
    EXPECT_GT(b.left, a.right) << "right-aligned lies right of left-aligned";
    EXPECT_GT(b.top, a.top);
    EXPECT_EQ(c.left - a.left, 7) << "device coordinates";
    EXPECT_EQ(c.top - a.top, 3);
    OffsetRgn(moved, -7, -3);
    EXPECT_TRUE(EqualRgn(moved, left));
    for (HRGN region : {left, right, moved}) DeleteObject(region);
}

TEST_F(TextPath, APathMustBeClosedBeforeItBecomesARegionAndIsUsedUpThen)
{
    HDC dc = m_bitmap.Dc();
    EXPECT_FALSE(EndPath(dc)) << "no path open";
    EXPECT_EQ(PathToRegion(dc), nullptr);
    BeginPath(dc);
    TextOutA(dc, 0, 0, "A", 1);
    EXPECT_EQ(PathToRegion(dc), nullptr) << "still open";
    EndPath(dc);
    HRGN region = PathToRegion(dc);
    EXPECT_NE(region, nullptr);
    EXPECT_EQ(PathToRegion(dc), nullptr) << "the path went into the region";
    DeleteObject(region);

    BeginPath(dc);
    TextOutA(dc, 0, 0, "   ", 3);
    EndPath(dc);
    EXPECT_EQ(PathToRegion(dc), nullptr) << "blanks have no outline";
    BeginPath(dc);
    AbortPath(dc);
    EXPECT_FALSE(EndPath(dc));
}

}  // namespace
