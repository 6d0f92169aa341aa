// The picture class's saves by kind, crops, depth conversions and colour
// tables, each picture checked as an outside reader reads the file written.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "ImageFile.h"
#include "ImageLoad.h"
#include "PictureFiles.h"
#include "PilPictures.h"
#include "TestMachine.h"
#include "platform/drives.h"

namespace image_edit_test {

using namespace testing_support;

// Holds the picture under test and the two fixed paths its helpers use, in.bmp for loading and
// out.bmp for saving. Pixels are checked through a saved file and a separate decoder, so a mistake
// shared by the class's own reading and writing cannot hide itself.
class ImageEdit : public MachineTest {
protected:
    void SetUp() override { ASSERT_TRUE(CreateDirectoryA("C:\\Pics", nullptr)); }

    // Loads the pattern at `bits` into m_image.
    void LoadPattern(int width, int height, int bits, bool topDown = false)
    {
        // Each call writes in.bmp anew, so a test may load several pictures in turn. topDown
        // selects the order in which the file stores its rows.
        WriteHostFile(HostPath("C:\\Pics\\in.bmp"), PatternBmp(width, height, bits, topDown));
        ASSERT_TRUE(m_image.Load("C:\\Pics\\in.bmp", nullptr, 0, 0));
    }
    // The picture as ffmpeg reads it from a BMP written by the class.
    std::vector<unsigned char> SavedBgr()
    {
        // Saving moves the object's file name to out.bmp, and the file stays on the drive
        // afterwards; the depth test reads its header from there.
        EXPECT_TRUE(m_image.SaveAs("C:\\Pics\\out.bmp", IMAGE_KIND_BMP)) << m_image.GetLastError();
        return DecodedBgr(HostPath("C:\\Pics\\out.bmp"));
    }

    CImageFile m_image;
};

// A null format marks a case that must be refused, and its type is then unused. Otherwise type is
// both the code expected after reloading and the switch for the looser JPEG comparison.
struct SaveCase {
    const char* name;
    const char* file;
    int kind;
    const char* format;  // as the imaging library names the kind; null when nothing is written
    int type;            // the library's type code of the file written
};
void PrintTo(const SaveCase& value, std::ostream* out) { *out << value.name; }

class SavesByKind : public ImageEdit, public ::testing::WithParamInterface<SaveCase> {};

// The rows of a 24-bit picture the class holds, from the top.
std::vector<unsigned char> LockedBgr(CImageFile& image)
{
    int rowBytes = 0;
    const BYTE* rows = image.LockBits(&rowBytes);
    // Another depth gives an empty list, because the copying below assumes three bytes a pixel.
    if (!rows || image.GetBitsPerPixel() != 24) return {};
    std::vector<unsigned char> bgr;
    // The locked rows start at the bottom of the picture, so counting down from the last one
    // yields them from the top. For 30 rows, y runs from 29 to 0.
    for (int y = image.GetHeight() - 1; y >= 0; --y) {
        const BYTE* row = rows + static_cast<size_t>(rowBytes) * static_cast<size_t>(y);
        // Copies only the pixels, width * 3 bytes, and leaves out the padding at the end of the
        // row. At 48 pixels that is 144 bytes, already a multiple of four.
        bgr.insert(bgr.end(), row, row + image.GetWidth() * 3);
    }
    image.UnlockBits();
    return bgr;
}

TEST_P(SavesByKind, TheKindOrTheNamesExtensionChoosesTheFileWritten)
{
    const SaveCase& save = GetParam();
    LoadPattern(48, 30, 24);
    const std::string path = std::string("C:\\Pics\\") + save.file;
    // A refusal must leave no trace: no file on the drive, and the object still named after the
    // file it was loaded from.
    if (!save.format) {
        EXPECT_FALSE(m_image.SaveAs(path.c_str(), save.kind));
        EXPECT_EQ(IMAGE_ERR_UNKNOWN_TYPE, m_image.GetLastError());
        EXPECT_FALSE(std::filesystem::exists(HostPath(path)));
        EXPECT_EQ("C:\\Pics\\in.bmp", std::string(m_image.GetFileName()));
        return;
    }
    ASSERT_TRUE(m_image.SaveAs(path.c_str(), save.kind)) << m_image.GetLastError();
    EXPECT_EQ(path, std::string(m_image.GetFileName())) << "the saved path is the file name now";
    // JPEG does not keep pixels exactly, so it alone is allowed a distance of up to 30; the other
    // kinds must match with a distance of 0.
    const bool lossy = save.type == PIC_TYPE_JPG;
    std::optional<PilPicture> seen = ReadWithPil(HostPath(path));
    ASSERT_TRUE(seen.has_value()) << "the imaging library cannot read it";
    EXPECT_EQ(save.format, seen->format);
    int distance = DistanceFromPattern(seen->bgr, 48, 30, lossy ? 6 : 0);
    // The lower bound is checked as well, because a negative distance would otherwise pass the
    // upper bound as a very good match.
    EXPECT_GE(distance, 0) << "48 x 30";
    EXPECT_LE(distance, lossy ? 30 : 0) << "a JPEG of quality 100, the others exact";

    // A second object reads the file, so nothing m_image still holds in memory can stand in for
    // what was written.
    CImageFile reloaded;
    ASSERT_TRUE(reloaded.Load(path.c_str(), nullptr, 0, 0)) << reloaded.GetLastError();
    EXPECT_EQ(save.type, reloaded.GetFileType());
    // LockedBgr returns pixels only at 24 bits, so this also expects each kind, GIF included, to
    // load again at that depth.
    distance = DistanceFromPattern(LockedBgr(reloaded), 48, 30, lossy ? 6 : 0);
    EXPECT_GE(distance, 0);
    EXPECT_LE(distance, lossy ? 30 : 0) << "loaded again as it was saved";
}

// An explicit kind wins over the name, as "out.pic" saved as JPEG shows. The extension counts only
// with IMAGE_KIND_BY_NAME, in upper or lower case, and ".tiff" is not accepted for ".tif". Kinds 7
// and 0 are refused even for a .bmp name, so the name is no fallback.
INSTANTIATE_TEST_SUITE_P(
    , SavesByKind,
    ::testing::Values(SaveCase{"JpegKindUnderAnyName", "out.pic", IMAGE_KIND_JPEG, "JPEG", PIC_TYPE_JPG},
                      SaveCase{"BmpKind", "out.bmp", IMAGE_KIND_BMP, "BMP", PIC_TYPE_BMP},
                      SaveCase{"GifKind", "out.gif", IMAGE_KIND_GIF, "GIF", PIC_TYPE_GIF},
                      SaveCase{"PcxKind", "out.pcx", IMAGE_KIND_PCX, "PCX", PIC_TYPE_PCX},
                      SaveCase{"TargaKind", "out.tga", IMAGE_KIND_TGA, "TGA", PIC_TYPE_TGA},
                      SaveCase{"TiffKind", "out.tif", IMAGE_KIND_TIFF, "TIFF", PIC_TYPE_TIF},
                      SaveCase{"JpegByName", "out.jpg", IMAGE_KIND_BY_NAME, "JPEG", PIC_TYPE_JPG},
                      SaveCase{"BmpByNameInAnyCase", "out.Bmp", IMAGE_KIND_BY_NAME, "BMP", PIC_TYPE_BMP},
                      SaveCase{"GifByNameInCapitals", "OUT.GIF", IMAGE_KIND_BY_NAME, "GIF", PIC_TYPE_GIF},
                      SaveCase{"PcxByName", "out.pcx", IMAGE_KIND_BY_NAME, "PCX", PIC_TYPE_PCX},
                      SaveCase{"TargaByNameInAnyCase", "out.tGa", IMAGE_KIND_BY_NAME, "TGA", PIC_TYPE_TGA},
                      SaveCase{"TiffByName", "out.tif", IMAGE_KIND_BY_NAME, "TIFF", PIC_TYPE_TIF},
                      SaveCase{"NameOfNoKind", "out.png", IMAGE_KIND_BY_NAME, nullptr, 0},
                      SaveCase{"LongTiffNameIsNoKind", "out.tiff", IMAGE_KIND_BY_NAME, nullptr, 0},
                      SaveCase{"KindOfNoFile", "out.bmp", 7, nullptr, 0},
                      SaveCase{"KindZero", "out.bmp", 0, nullptr, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ImageEdit, ASaveOnAFullDriveKeepsTheFileThatWasThere)
{
    LoadPattern(48, 30, 24);
    const std::vector<unsigned char> before = {'o', 'l', 'd'};
    WriteHostFile(HostPath("C:\\Pics\\out.bmp"), before);
    // The limit is set after the old file is written, so that file counts as used and only 64
    // bytes remain. The new picture's pixels alone need 48 * 3 * 30 = 4320 bytes, so the save must
    // fail.
    ASSERT_TRUE(platform::SetDriveQuota('C', platform::DriveUsedBytes('C') + 64));
    EXPECT_FALSE(m_image.SaveAs("C:\\Pics\\out.bmp", IMAGE_KIND_BMP));
    EXPECT_EQ(PIC_ERR_WRITE, m_image.GetLastError());
    // The old content must survive byte for byte, so a failed save may neither empty nor partly
    // overwrite the file it was to replace.
    EXPECT_EQ(before, ReadHostFile(HostPath("C:\\Pics\\out.bmp")));
    EXPECT_EQ("C:\\Pics\\in.bmp", std::string(m_image.GetFileName()));
}

TEST_F(ImageEdit, NothingLoadedSavesNothing)
{
    EXPECT_FALSE(m_image.SaveAs("C:\\Pics\\out.bmp", IMAGE_KIND_BMP));
    EXPECT_EQ(IMAGE_ERR_NO_PICTURE, m_image.GetLastError());
    // Not even an empty file may be left behind, so the check for a picture has to take effect
    // before anything is created.
    EXPECT_FALSE(std::filesystem::exists(HostPath("C:\\Pics\\out.bmp")));
}

// The right and bottom edges are not part of the crop: from 5 to 13 keeps 8 columns, and from 2 to
// 9 keeps 7 rows. The second group of numbers states the part expected, worked out by hand.
struct CropCase {
    const char* name;
    int bits;
    bool topDown;
    int left, top, right, bottom;
    int x, y, width, height;  // the part of the 20 x 12 pattern kept
};
void PrintTo(const CropCase& value, std::ostream* out) { *out << value.name; }

class Crops : public ImageEdit, public ::testing::WithParamInterface<CropCase> {};

TEST_P(Crops, ThePartKeptIsThePatternFromItsCorner)
{
    const CropCase& crop = GetParam();
    LoadPattern(20, 12, crop.bits, crop.topDown);
    ASSERT_TRUE(m_image.Crop(crop.left, crop.top, crop.right, crop.bottom)) << m_image.GetLastError();
    EXPECT_EQ(crop.width, m_image.GetWidth());
    // The sign is dropped because a bitmap whose rows are stored from the top carries a negative
    // height.
    EXPECT_EQ(crop.height, std::abs(m_image.GetHeight()));
    EXPECT_EQ(ExpectedBgr(crop.width, crop.height,
                  [&crop](int x, int y) { return PatternAt(x + crop.x, y + crop.y, 20, 12); }),
              SavedBgr());
}

// With -1 for left, top and bottom, the crop runs from (0, 0) to (9, 12). Reversed corners (13, 9)
// and (5, 2) give the same part as the first case. The corner (400, 300) is cut back to (20, 12),
// leaving 5 x 6. At 1 bit, a left edge of 3 falls inside a byte, so the bits of each row must be
// shifted.
INSTANTIATE_TEST_SUITE_P(, Crops,
                         ::testing::Values(CropCase{"Inside", 24, false, 5, 2, 13, 9, 5, 2, 8, 7},
                                           CropCase{"MinusOneTakesTheEdges", 24, false, -1, -1, 9, -1, 0, 0, 9, 12},
                                           CropCase{"ReversedCornersAreSwapped", 8, false, 13, 9, 5, 2, 5, 2, 8, 7},
                                           CropCase{"CutToThePicture", 4, true, 15, 6, 400, 300, 15, 6, 5, 6},
                                           CropCase{"OddBitsAt1Bit", 1, false, 3, 1, 12, 11, 3, 1, 9, 10}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ImageEdit, AnEmptyCropLeavesThePicture)
{
    LoadPattern(20, 12, 24);
    // Left and right are both 4, so the part would have no width even though it lies inside the
    // picture.
    EXPECT_FALSE(m_image.Crop(4, 3, 4, 8));
    EXPECT_EQ(IMAGE_ERR_ROTATE, m_image.GetLastError());
    // The left edge, 30, is already past the width of 20, so cutting the part to the picture
    // leaves nothing.
    EXPECT_FALSE(m_image.Crop(30, 1, 40, 5)) << "wholly outside";
    EXPECT_EQ(0, DistanceFromPattern(SavedBgr(), 20, 12));
}

struct DepthCase {
    const char* name;
    int fromBits;
    int toBits;
    int method;
    bool redBecomesBlack;  // a table of black and white only has no red
};
void PrintTo(const DepthCase& value, std::ostream* out) { *out << value.name; }

class Depths : public ImageEdit, public ::testing::WithParamInterface<DepthCase> {};

TEST_P(Depths, TheConvertedPictureShowsThePatternInItsNearestColours)
{
    const DepthCase& depth = GetParam();
    // The odd width leaves a part-filled byte at the end of the shallow rows: 21 pixels take 2
    // bytes and 5 bits at 1 bit, and 10 and a half bytes at 4 bits.
    LoadPattern(21, 9, depth.fromBits);
    // ConvertDepth takes no method of its own, so the choice has to be made before it is called.
    m_image.SetPaletteMethod(depth.method);
    ASSERT_TRUE(m_image.ConvertDepth(depth.toBits)) << m_image.GetLastError();
    // Depths up to 8 bits have a full table, 2, 16 or 256 entries of four bytes each. Deeper
    // pictures have none, so the count and the byte size must be 0 and the table pointer null.
    const int colours = depth.toBits <= 8 ? 1 << depth.toBits : 0;
    EXPECT_EQ(depth.toBits, m_image.GetBitsPerPixel());
    EXPECT_EQ(colours, m_image.GetNumColors());
    EXPECT_EQ(colours * 4, m_image.GetPaletteBytes());
    EXPECT_EQ(colours != 0, m_image.GetPaletteData() != nullptr);

    std::vector<unsigned char> saved = SavedBgr();
    // Reads the file that SavedBgr has just written, so this must stay after that call.
    std::vector<unsigned char> header = ReadHostFile(HostPath("C:\\Pics\\out.bmp"));
    ASSERT_GT(header.size(), 30u);
    // The depth is a two-byte number stored low byte first at offset 28, so the file itself is
    // checked and not only what the object reports.
    EXPECT_EQ(depth.toBits, header[28] | header[29] << 8) << "bits a pixel of the file";
    const Bgr black{0, 0, 0};
    EXPECT_EQ(ExpectedBgr(21, 9,
                  [&depth, black](int x, int y) {
                      Bgr colour = PatternAt(x, y, 21, 9);
                      return depth.redBecomesBlack && colour == kPatternRed ? black : colour;
                  }),
              saved);
}

// Popularity keeps red even at 1 bit, because the pattern has just two colours, red and white, and
// both fit a table of two. The fixed table at that depth is black and white, so only that case
// loses red.
INSTANTIATE_TEST_SUITE_P(
    , Depths,
    ::testing::Values(DepthCase{"FixedTo8Bits", 24, 8, IMAGE_PALETTE_FIXED, false},
                      DepthCase{"FixedTo4Bits", 32, 4, IMAGE_PALETTE_FIXED, false},
                      DepthCase{"FixedTo1BitHasNoRed", 24, 1, IMAGE_PALETTE_FIXED, true},
                      DepthCase{"PopularityTo1Bit", 24, 1, IMAGE_PALETTE_POPULARITY, false},
                      DepthCase{"MedianCutTo4Bits", 16, 4, IMAGE_PALETTE_MEDIAN_CUT, false},
                      DepthCase{"TableTo24Bits", 8, 24, IMAGE_PALETTE_FIXED, false},
                      DepthCase{"OneBitTo32Bits", 1, 32, IMAGE_PALETTE_FIXED, false},
                      DepthCase{"TableTo16Bits", 4, 16, IMAGE_PALETTE_FIXED, false}),
    [](const auto& info) { return std::string(info.param.name); });

// Green on most pixels, white on fewer, black on the fewest.
Bgr ThreeColoursAt(int x, int y)
{
    // Numbers the pixels of a 10 x 10 picture row by row. Rows 0 to 5 are green (60 pixels), rows
    // 6 to 8 white (30) and row 9 black (10), so the ranking by use has no ties.
    const int index = y * 10 + x;
    if (index < 60) return {0, 128, 0};
    return index < 90 ? Bgr{255, 255, 255} : Bgr{0, 0, 0};
}

TEST_F(ImageEdit, APaletteReductionKeepsTheColoursItsMethodChooses)
{
    WriteHostFile(HostPath("C:\\Pics\\three.bmp"), PictureBmp(10, 10, ThreeColoursAt));
    ASSERT_TRUE(m_image.Load("C:\\Pics\\three.bmp", nullptr, 0, 0));
    EXPECT_EQ(IMAGE_PALETTE_FIXED, m_image.GetPaletteMethod()) << "the default";
    m_image.SetPaletteMethod(IMAGE_PALETTE_POPULARITY);
    // One bit leaves room for two colours, so black, the least used, has to be dropped.
    ASSERT_TRUE(m_image.ConvertDepth(1));
    const RGBQUAD* table = m_image.GetPaletteData();
    ASSERT_NE(nullptr, table);
    // The order is checked too: green, the most used, comes first and white second. Each entry is
    // listed as blue, green, red.
    EXPECT_EQ((std::vector<int>{0, 128, 0, 255, 255, 255}),
              (std::vector<int>{table[0].rgbBlue, table[0].rgbGreen, table[0].rgbRed, table[1].rgbBlue,
                                table[1].rgbGreen, table[1].rgbRed}))
        << "the two most used colours";
    // Black is nearer to green than to white.
    EXPECT_EQ(ExpectedBgr(10, 10,
                  [](int x, int y) {
                      Bgr colour = ThreeColoursAt(x, y);
                      // Measured by squared differences, black is 128 * 128 = 16384 from this
                      // green but 3 * 255 * 255 = 195075 from white.
                      return colour == Bgr{0, 0, 0} ? Bgr{0, 128, 0} : colour;
                  }),
              SavedBgr());
}

TEST_F(ImageEdit, TheColourTableIsCopiedReplacedAndSearched)
{
    LoadPattern(20, 12, 8);
    RGBQUAD table[300] = {};
    // Room is offered for 300 entries, but the result is the number the table really has, 256.
    EXPECT_EQ(256, m_image.CopyColourTable(table, 300));
    EXPECT_EQ(255, table[0].rgbBlue) << "white first";
    EXPECT_EQ(255, table[1].rgbRed);
    EXPECT_EQ(0, table[1].rgbBlue);
    // RGB(250, 20, 10) differs from red by only 5, 20 and 10, so entry 1 is the match. The pale
    // colour below differs from white by 25, 15 and 5, which gives entry 0.
    EXPECT_EQ(1, m_image.NearestColour(RGB(250, 20, 10)));
    EXPECT_EQ(0, m_image.NearestColour(RGB(230, 240, 250)));

    // RGBQUAD stores blue first, so a leading 255 means blue here, whereas in RGB() it would mean
    // red.
    const RGBQUAD blue{255, 0, 0, 0};
    table[1] = blue;
    // The counts 0 and 257 lie just outside the range an 8-bit picture can take, and both must be
    // refused without touching the table.
    EXPECT_FALSE(m_image.SetColourTable(table, 0));
    EXPECT_EQ(IMAGE_ERR_COLOURS, m_image.GetLastError());
    EXPECT_FALSE(m_image.SetColourTable(table, 257));
    EXPECT_EQ(IMAGE_ERR_COLOURS, m_image.GetLastError());
    ASSERT_TRUE(m_image.SetColourTable(table, 2));
    EXPECT_EQ(ExpectedBgr(20, 12,
                  [](int x, int y) {
                      // The pixels keep their table numbers; only the colour behind number 1
                      // changes, so every red pixel turns blue and the white ones stay.
                      Bgr colour = PatternAt(x, y, 20, 12);
                      return colour == kPatternRed ? Bgr{255, 0, 0} : colour;
                  }),
              SavedBgr());

    LoadPattern(20, 12, 24);
    // The result is -1 because 0 is a valid entry, as the search for the pale colour above shows.
    EXPECT_EQ(-1, m_image.NearestColour(RGB(255, 0, 0))) << "no table";
    EXPECT_EQ(IMAGE_ERR_COLOURS, m_image.GetLastError());
    EXPECT_FALSE(m_image.SetColourTable(table, 2));
}

}  // namespace image_edit_test
