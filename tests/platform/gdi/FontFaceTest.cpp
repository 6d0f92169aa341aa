// Which font file a logical font is drawn from, and that texts measure as in
// the faces the layouts were made with. The widths expected below are the
// hinted advance sums of the Liberation files (fonts-liberation2) as an
// outside reader (Python's imaging library, ImageFont.getlength) measures
// them, hinted for the bilevel drawing the files' own table asks for from 9
// to 17 pixels (getlength's mode "1") and for smoothed drawing above;
// Liberation's advance widths are Arial's, Times New Roman's and Courier
// New's, so they are the widths the programs' authors saw.

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "GdiTestSupport.h"
#include "platform/gdi.h"
#include "windows.h"

using namespace gdi_test;

namespace {

LOGFONTA Logical(const char* face, LONG height = -11, LONG weight = FW_NORMAL, bool italic = false,
                 BYTE pitchAndFamily = DEFAULT_PITCH)
{
    LOGFONTA font{};
    font.lfHeight = height;
    font.lfWeight = weight;
    font.lfItalic = italic ? TRUE : FALSE;
    font.lfPitchAndFamily = pitchAndFamily;
    std::strncpy(font.lfFaceName, face, LF_FACESIZE - 1);
    return font;
}

struct FaceCase {
    const char* name;  // of the case
    LOGFONTA font;
    const char* file;  // the file's name without its folder
};

class FaceMapping : public testing::TestWithParam<FaceCase> {};

TEST_P(FaceMapping, NamesTheFileOfTheFamily)
{
    EXPECT_EQ(platform::gdi::FontFileFor(GetParam().font).filename().string(), GetParam().file);
}

INSTANTIATE_TEST_SUITE_P(
    Table, FaceMapping,
    testing::Values(
        FaceCase{"Arial", Logical("Arial"), "LiberationSans-Regular.ttf"},
        FaceCase{"ArialInAnyCase", Logical("aRIAL"), "LiberationSans-Regular.ttf"},
        FaceCase{"Helvetica", Logical("Helvetica"), "LiberationSans-Regular.ttf"},
        FaceCase{"MsSansSerif", Logical("MS Sans Serif"), "LiberationSans-Regular.ttf"},
        FaceCase{"MicrosoftSansSerif", Logical("Microsoft Sans Serif"), "LiberationSans-Regular.ttf"},
        FaceCase{"MsShellDlg", Logical("MS Shell Dlg"), "LiberationSans-Regular.ttf"},
        FaceCase{"MsShellDlg2", Logical("MS Shell Dlg 2"), "LiberationSans-Regular.ttf"},
        FaceCase{"Tahoma", Logical("Tahoma"), "LiberationSans-Regular.ttf"},
        FaceCase{"Verdana", Logical("Verdana"), "LiberationSans-Regular.ttf"},
        FaceCase{"Times", Logical("Times"), "LiberationSerif-Regular.ttf"},
        FaceCase{"TimesNewRoman", Logical("Times New Roman"), "LiberationSerif-Regular.ttf"},
        FaceCase{"Courier", Logical("Courier"), "LiberationMono-Regular.ttf"},
        FaceCase{"CourierNew", Logical("Courier New"), "LiberationMono-Regular.ttf"},
        FaceCase{"NoNameFixedPitch", Logical("", -11, FW_NORMAL, false, FIXED_PITCH), "LiberationMono-Regular.ttf"},
        FaceCase{"NoNameRoman", Logical("", -11, FW_NORMAL, false, FF_ROMAN), "LiberationSerif-Regular.ttf"},
        FaceCase{"NoName", Logical(""), "LiberationSans-Regular.ttf"},
        FaceCase{"ArialBold", Logical("Arial", -11, FW_BOLD), "LiberationSans-Bold.ttf"},
        FaceCase{"ArialSemiBold", Logical("Arial", -11, FW_SEMIBOLD), "LiberationSans-Bold.ttf"},
        FaceCase{"ArialItalic", Logical("Arial", -11, FW_NORMAL, true), "LiberationSans-Italic.ttf"},
        FaceCase{"TimesBoldItalic", Logical("Times New Roman", -11, FW_BOLD, true), "LiberationSerif-BoldItalic.ttf"},
        // Names without a metric twin keep the DejaVu family their name suggests.
        FaceCase{"ChineseHeiti", Logical("\xE9\xBB\x91\xE4\xBD\x93"), "DejaVuSans.ttf"},
        FaceCase{"LucidaConsole", Logical("Lucida Console"), "DejaVuSansMono.ttf"},
        FaceCase{"Georgia", Logical("Georgia"), "DejaVuSerif.ttf"},
        FaceCase{"SystemBold", Logical("System", 16, FW_BOLD), "DejaVuSans-Bold.ttf"},
        FaceCase{"UnknownFixedPitch", Logical("Fixedsys", -11, FW_NORMAL, false, FIXED_PITCH), "DejaVuSansMono.ttf"}),
    [](const auto& info) { return std::string(info.param.name); });

struct WidthCase {
    const char* name;
    LOGFONTA font;
    const char* text;  // UTF-8
    LONG width;        // pixels
};

class TextWidth : public testing::TestWithParam<WidthCase> {};

TEST_P(TextWidth, IsTheAdvanceSumOfTheMetricTwin)
{
    MemoryBitmap canvas(8, 8, 32);
    HFONT font = CreateFontIndirectA(&GetParam().font);
    HGDIOBJ old = SelectObject(canvas.Dc(), font);
    SIZE size{};
    EXPECT_TRUE(GetTextExtentPoint32A(canvas.Dc(), GetParam().text, int(std::strlen(GetParam().text)), &size));
    EXPECT_EQ(size.cx, GetParam().width);
    SelectObject(canvas.Dc(), old);
    DeleteObject(font);
}

INSTANTIATE_TEST_SUITE_P(
    Table, TextWidth,
    testing::Values(
        // The dialog font: 8 points at 96 dots an inch.
        WidthCase{"FavouriteInTheDialogFont", Logical("MS Shell Dlg"), "Favourite", 45},
        WidthCase{"TimeShiftInTheDialogFont", Logical("MS Shell Dlg"), "Time-shift", 47},
        WidthCase{"LatinLettersInArial8", Logical("Arial"),
                  "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ", 322},
        // The bold file's table asks for smoothing at every size.
        WidthCase{"FavouriteInArialBold8", Logical("Arial", -11, FW_BOLD), "Favourite", 50},
        WidthCase{"ArialAt16Pixels", Logical("Arial", -16), "Recording schedule", 138},
        WidthCase{"ArialSmoothedAt20Pixels", Logical("Arial", -20), "Recording schedule", 175},
        WidthCase{"TimesNewRomanAt16Pixels", Logical("Times New Roman", -16), "Recording schedule", 118},
        WidthCase{"CourierNewAt13Pixels", Logical("Courier New", -13), "Channel 12", 80},
        WidthCase{"CourierNewBoldKeepsThePitch", Logical("Courier New", -13, FW_BOLD), "Channel 12", 80},
        WidthCase{"ArialItalicAt13Pixels", Logical("Arial", -13, FW_NORMAL, true), "Time-shift", 58},
        WidthCase{"CyrillicAndGreekInArial", Logical("Arial", -16), "\xD0\x9A\xD0\xB0\xD0\xBD\xD0\xB0\xD0\xBB \xCE\xA9", 59},
        // A star Liberation lacks is DejaVu Sans's (14 pixels at 16), not the
        // missing-glyph box.
        WidthCase{"StarArialLacksFromDejaVu", Logical("Arial", -16), "Rec \xE2\x98\x85", 32 + 14}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TextMetrics, OfTheDialogFontGiveTheCellAndTheLetterXWidth)
{
    MemoryBitmap canvas(8, 8, 32);
    HGDIOBJ old = SelectObject(canvas.Dc(), GetStockObject(DEFAULT_GUI_FONT));
    TEXTMETRICA metrics{};
    ASSERT_TRUE(GetTextMetricsA(canvas.Dc(), &metrics));
    // Liberation Sans at 11 pixels: ascender 1854 and descender 434 of 2048
    // units, each rounded up; the hinted 'x' advances 6 pixels.
    EXPECT_EQ(metrics.tmAscent, 10);
    EXPECT_EQ(metrics.tmDescent, 3);
    EXPECT_EQ(metrics.tmHeight, 13);
    EXPECT_EQ(metrics.tmAveCharWidth, 6);
    SelectObject(canvas.Dc(), old);
}

}  // namespace
