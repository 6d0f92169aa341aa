// The picture class over the picture-file library: what a load reads from the
// library's image, what a failed load leaves, and the snapshot's re-save as
// JPEG, which replaces the still only when it was written whole.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "../platform/gdi/GdiTestSupport.h"
#include "ImageFile.h"
#include "ImageLoad.h"
#include "PictureFiles.h"
#include "TestMachine.h"
#include "platform/drives.h"

namespace {

using namespace testing_support;

constexpr char kStill[] = "C:\\Snap\\still.jpg";

// GoogleTest builds a new fixture object for each test, so m_image starts with nothing loaded and
// no drawing place remembered from an earlier test.
class ImageFileTest : public MachineTest {
protected:
    // The folder has to exist before Place writes into it. A fatal failure here makes GoogleTest
    // skip the test body.
    void SetUp() override { ASSERT_TRUE(CreateDirectoryA("C:\\Snap", nullptr)); }

    // Writes through the host path but returns the Windows path, because that is the form Load is
    // given; the tests go through HostPath again when they look at the file themselves.
    std::string Place(const std::string& name, const std::vector<unsigned char>& bytes)
    {
        std::string path = std::string("C:\\Snap\\") + name;
        WriteHostFile(HostPath(path), bytes);
        return path;
    }
    // A JPEG still of the pattern, as the still filter leaves it.
    void PlaceStill(int width, int height)
    {
        // The bitmap stays in the folder beside the still, which is why LeftATemporaryFile lets
        // its name pass. A failed ASSERT in this helper leaves the helper alone, not the calling
        // test, which then goes on to its own load.
        std::string bmp = Place("pattern.bmp", PatternBmp(width, height, 24, false));
        ASSERT_TRUE(ConvertPicture(HostPath(bmp), HostPath(kStill)));
    }
    // Any name but the two that PlaceStill leaves behind counts as temporary, so the answer has a
    // meaning just in tests that put no other file, such as in.bmp, into the folder.
    bool LeftATemporaryFile() const
    {
        for (const auto& entry : std::filesystem::directory_iterator(HostPath("C:\\Snap"))) {
            std::string name = entry.path().filename().string();
            if (name != "pattern.bmp" && name != "still.jpg") return true;
        }
        return false;
    }

    CImageFile m_image;
};

struct Shape {
    int bits;
    int colours;       // 2 to the power of the bits, 0 above 15 bits
    int paletteBytes;  // four a colour up to 8 bits
};
void PrintTo(const Shape& shape, std::ostream* out) { *out << shape.bits << " bits"; }

class Shapes : public ImageFileTest, public ::testing::WithParamInterface<Shape> {};

TEST_P(Shapes, ALoadTakesThePicturesShapeFromTheLibrarysImage)
{
    auto [bits, colours, paletteBytes] = GetParam();
    // The sides differ, so a swapped width and height would show, and 7 pixels do not fill a
    // 4-byte row boundary: at 24 bits they take 21 bytes, padded to 24.
    std::string path = Place("in.bmp", PatternBmp(7, 5, bits, false));
    ASSERT_TRUE(m_image.Load(path.c_str(), nullptr, 0, 0));
    EXPECT_EQ(m_image.GetWidth(), 7);
    EXPECT_EQ(m_image.GetHeight(), 5);
    EXPECT_EQ(m_image.GetBitsPerPixel(), bits);
    EXPECT_EQ(m_image.GetNumColors(), colours);
    EXPECT_EQ(m_image.GetPaletteBytes(), paletteBytes);
    EXPECT_EQ(m_image.GetFileType(), PIC_TYPE_BMP);
    // The handle holds a BMP file with its headers, which the turn test relies on when it writes
    // these bytes out as a file. The 14-byte file header and the 40-byte info header make 54.
    EXPECT_GE(GlobalSize(m_image.GetDIB()), 54u);
}

// The palette sizes follow from the colours, as in 16 colours of 4 bytes giving 64. The lambda
// makes the test name from the depth, for example 24Bits, so two entries may not share a depth.
INSTANTIATE_TEST_SUITE_P(, Shapes,
                         ::testing::Values(Shape{1, 2, 8}, Shape{4, 16, 64}, Shape{8, 256, 1024}, Shape{16, 0, 0},
                                           Shape{24, 0, 0}, Shape{32, 0, 0}),
                         [](const auto& info) { return std::to_string(info.param.bits) + "Bits"; });

// The surface is larger than the picture on each side: drawn at (3, 2), the 7 x 5 pattern covers
// columns 3 to 9 and rows 2 to 6, and a black margin remains all round to show drawing outside the
// place.
constexpr int kSurfaceWidth = 16;
constexpr int kSurfaceHeight = 12;

// The rows of a drawing surface as text: 'R' red, 'W' white, '.' black, '?'
// anything else.
std::string PictureOf(const gdi_test::MemoryBitmap& surface)
{
    // The tolerance allows for depths with fewer bits per channel. A full 5-bit channel widened by
    // a plain shift is 31 * 8 = 248, which is 7 away from 255 and still counts as full.
    auto near = [](int value, int target) { return std::abs(value - target) <= 8; };
    auto letter = [&](COLORREF colour) {
        int red = GetRValue(colour), green = GetGValue(colour), blue = GetBValue(colour);
        if (near(red, 255) && near(green, 0) && near(blue, 0)) return 'R';
        if (near(red, 255) && near(green, 255) && near(blue, 255)) return 'W';
        if (near(red, 0) && near(green, 0) && near(blue, 0)) return '.';
        return '?';
    };
    std::string rows;
    for (const auto& row : surface.Pixels()) {
        for (COLORREF colour : row) rows += letter(colour);
        rows += '\n';
    }
    return rows;
}

// The 7 x 5 pattern drawn with its top-left corner at (3, 2).
std::string PatternOnSurfaceAt3And2()
{
    std::string rows;
    for (int y = 0; y < kSurfaceHeight; ++y) {
        for (int x = 0; x < kSurfaceWidth; ++x) {
            bool inside = x >= 3 && x < 3 + 7 && y >= 2 && y < 2 + 5;
            // PatternAt takes picture coordinates, so the place is subtracted first: surface pixel
            // (3, 2) asks for (0, 0) and (9, 6) asks for (6, 4).
            rows += !inside ? '.' : PatternAt(x - 3, y - 2, 7, 5) == kPatternRed ? 'R' : 'W';
        }
        rows += '\n';
    }
    return rows;
}

TEST_P(Shapes, ALoadWithADeviceContextDrawsThePictureAtItsPlaceAndSize)
{
    std::string path = Place("in.bmp", PatternBmp(7, 5, GetParam().bits, false));
    gdi_test::MemoryBitmap surface(kSurfaceWidth, kSurfaceHeight, 32);
    // Black is what PictureOf prints as a dot, so pixels that the load does not touch match the
    // margin in the expected text.
    surface.Fill(RGB(0, 0, 0));
    ASSERT_TRUE(m_image.Load(path.c_str(), surface.Dc(), 3, 2));
    // Load still returns TRUE when the drawing fails, so success of the drawing has to be read
    // from the last error.
    EXPECT_EQ(m_image.GetLastError(), 0);
    EXPECT_EQ(PictureOf(surface), PatternOnSurfaceAt3And2());
}

TEST_F(ImageFileTest, MinusOneDrawsAtTheLastPlace)
{
    std::string path = Place("in.bmp", PatternBmp(7, 5, 24, false));
    gdi_test::MemoryBitmap surface(kSurfaceWidth, kSurfaceHeight, 32);
    ASSERT_TRUE(m_image.Load(path.c_str(), surface.Dc(), 3, 2));
    // Wiping the first drawing makes the second load prove itself; without it the pattern of the
    // first load would satisfy the comparison.
    surface.Fill(RGB(0, 0, 0));
    ASSERT_TRUE(m_image.Load(path.c_str(), surface.Dc(), -1, -1));
    EXPECT_EQ(PictureOf(surface), PatternOnSurfaceAt3And2());
}

TEST_F(ImageFileTest, ADrawingThatFailsKeepsThePictureLoaded)
{
    std::string path = Place("in.bmp", PatternBmp(7, 5, 8, false));
    // A deleted context is a non-null handle, so Load tries to draw and fails, whereas a null
    // handle means a load without drawing.
    HDC gone = CreateCompatibleDC(nullptr);
    DeleteDC(gone);
    EXPECT_TRUE(m_image.Load(path.c_str(), gone, 0, 0));
    EXPECT_EQ(m_image.GetLastError(), IMAGE_ERR_DRAW);
    EXPECT_NE(m_image.GetDIB(), nullptr);
    EXPECT_EQ(m_image.GetWidth(), 7);
}

TEST_F(ImageFileTest, AJpegStillLoadsAsA24BitPictureOfItsSize)
{
    PlaceStill(32, 24);
    ASSERT_TRUE(m_image.Load(kStill, nullptr, 0, 0));
    EXPECT_EQ(m_image.GetFileType(), PIC_TYPE_JPG);
    EXPECT_EQ(m_image.GetWidth(), 32);
    EXPECT_EQ(m_image.GetHeight(), 24);
    EXPECT_EQ(m_image.GetBitsPerPixel(), 24);
}

TEST_F(ImageFileTest, AFileOfUnknownKindLeavesTheObjectEmpty)
{
    std::string picture = Place("in.bmp", PatternBmp(7, 5, 24, false));
    ASSERT_TRUE(m_image.Load(picture.c_str(), nullptr, 0, 0));
    // The handle is kept as a plain value, since the failed load below makes GetDIB return null
    // and the old memory could no longer be asked about.
    HGLOBAL earlier = m_image.GetDIB();

    std::string text = Place("notes.txt", {'n', 'o', 't', 'e'});
    EXPECT_FALSE(m_image.Load(text.c_str(), nullptr, 0, 0));
    EXPECT_EQ(m_image.GetLastError(), IMAGE_ERR_UNKNOWN_TYPE);
    EXPECT_EQ(m_image.GetDIB(), nullptr);
    EXPECT_EQ(m_image.GetWidth(), 0);
    // GlobalSize gives 0 for a handle that is no longer valid, which is how the release is seen
    // from outside.
    EXPECT_EQ(GlobalSize(earlier), 0u) << "the earlier picture was released";
}

TEST_F(ImageFileTest, ADamagedFileGivesTheLibrarysError)
{
    std::vector<unsigned char> cut = PatternBmp(7, 5, 24, false);
    // One missing byte at the end is enough to fail the load. The file is still recognised as a
    // bitmap, so the error is the library's format error and not IMAGE_ERR_UNKNOWN_TYPE.
    cut.resize(cut.size() - 1);
    std::string path = Place("cut.bmp", cut);
    EXPECT_FALSE(m_image.Load(path.c_str(), nullptr, 0, 0));
    EXPECT_EQ(m_image.GetLastError(), PIC_ERR_FORMAT);
    EXPECT_EQ(m_image.GetDIB(), nullptr);
}

TEST_F(ImageFileTest, FreeReleasesThePicture)
{
    std::string path = Place("in.bmp", PatternBmp(7, 5, 24, false));
    ASSERT_TRUE(m_image.Load(path.c_str(), nullptr, 0, 0));
    HGLOBAL picture = m_image.GetDIB();
    m_image.Free();
    EXPECT_EQ(m_image.GetDIB(), nullptr);
    EXPECT_EQ(GlobalSize(picture), 0u);
}

TEST_F(ImageFileTest, TheStillIsReplacedByTheJpegOfTheQualityAsked)
{
    PlaceStill(48, 30);
    ASSERT_TRUE(m_image.Load(kStill, nullptr, 0, 0));
    ASSERT_TRUE(m_image.ReplaceFileWithJpeg(kStill, 10));
    m_image.Free();

    MediaProbe probe(HostPath(kStill));
    ASSERT_TRUE(probe.Opened());
    EXPECT_EQ(probe.Text("stream.0.codec_name"), "mjpeg");
    EXPECT_EQ(probe.Number("stream.0.width"), 48);
    EXPECT_EQ(probe.Number("stream.0.height"), 30);
    // JPEG at quality 10 is lossy, so the decoded pixels are held to a distance of at most 60
    // instead of equality. The lower bound refuses a negative result, which would otherwise pass
    // the upper one.
    int distance = DistanceFromPattern(DecodedBgr(HostPath(kStill)), 48, 30, 6);
    EXPECT_GE(distance, 0);
    EXPECT_LE(distance, 60);
    EXPECT_FALSE(LeftATemporaryFile());
}

TEST_F(ImageFileTest, ASaveThatCannotBeWrittenLeavesTheStillAsItWas)
{
    PlaceStill(48, 30);
    std::vector<unsigned char> before = ReadHostFile(HostPath(kStill));
    ASSERT_TRUE(m_image.Load(kStill, nullptr, 0, 0));
    // The quota comes after the still is placed and loaded, and leaves 64 bytes free on the drive.
    // The tables in a JPEG header alone need more than that, so the new file cannot be written
    // whole.
    ASSERT_TRUE(platform::SetDriveQuota('C', platform::DriveUsedBytes('C') + 64));

    EXPECT_FALSE(m_image.ReplaceFileWithJpeg(kStill, 90));
    EXPECT_EQ(m_image.GetLastError(), PIC_ERR_WRITE);
    EXPECT_EQ(ReadHostFile(HostPath(kStill)), before);
    EXPECT_FALSE(LeftATemporaryFile());
}

TEST_F(ImageFileTest, NothingLoadedIsNothingToSave)
{
    PlaceStill(16, 16);
    // A good still lies at the path, so the refusal comes from the empty object and not from the
    // file.
    EXPECT_FALSE(m_image.ReplaceFileWithJpeg(kStill, 90));
    EXPECT_EQ(m_image.GetLastError(), IMAGE_ERR_NO_PICTURE);
}

// A transformed picture as GDI draws it: the DIB written out as a file of its
// own and loaded again with a device context at (0, 0).
struct TurnCase {
    const char* name;
    int bits;
    bool topDown;
    int degrees;  // 0: a horizontal flip, -1: a vertical flip
};
void PrintTo(const TurnCase& value, std::ostream* out) { *out << value.name; }

class Turns : public ImageFileTest, public ::testing::WithParamInterface<TurnCase> {
protected:
    // Where pixel (x, y) of the result comes from in the 7 x 5 pattern.
    static std::pair<int, int> SourceOf(int degrees, int x, int y)
    {
        switch (degrees) {
        // The result is 5 wide and 7 high, so x runs to 4 and y to 6. Its corner (0, 0) comes from
        // (0, 4), the bottom left of the pattern, which makes this a clockwise quarter turn.
        case 90: return {y, 4 - x};
        case 180: return {6 - x, 4 - y};
        // Here the corner (0, 0) comes from (6, 0), the top right of the pattern: a quarter turn
        // the other way.
        case 270: return {6 - y, x};
        case 0: return {6 - x, y};
        default: return {x, 4 - y};
        }
    }
    // The width and height are those of the result, already swapped for quarter turns.
    std::string Expected(int degrees, int width, int height)
    {
        std::string rows;
        for (int y = 0; y < kSurfaceHeight; ++y) {
            for (int x = 0; x < kSurfaceWidth; ++x) {
                // Tested before SourceOf is asked, because a pixel outside the result has no
                // source: at 90 degrees, x = 5 would give row -1.
                if (x >= width || y >= height) {
                    rows += '.';
                    continue;
                }
                const auto [sourceX, sourceY] = SourceOf(degrees, x, y);
                rows += PatternAt(sourceX, sourceY, 7, 5) == kPatternRed ? 'R' : 'W';
            }
            rows += '\n';
        }
        return rows;
    }
};

TEST_P(Turns, TheTurnedPictureIsDrawnAsTheOriginalTurned)
{
    const TurnCase& turn = GetParam();
    std::string path = Place("in.bmp", PatternBmp(7, 5, turn.bits, turn.topDown));
    ASSERT_TRUE(m_image.Load(path.c_str(), nullptr, 0, 0));
    EXPECT_EQ(path, std::string(m_image.GetFileName()));
    const int rowOrder = m_image.GetHeight() < 0 ? -1 : 1;  // kept as the library loaded it
    const BOOL done = turn.degrees == 0    ? m_image.FlipHorizontal()
                      : turn.degrees == -1 ? m_image.FlipVertical()
                                           : m_image.Rotate(turn.degrees);
    ASSERT_TRUE(done);
    const bool swapped = turn.degrees == 90 || turn.degrees == 270;
    EXPECT_EQ(swapped ? 5 : 7, m_image.GetWidth());
    // A top-down bitmap has a negative height, so the sign is carried over: a picture loaded as 7
    // x -5 must be 5 x -7 after a quarter turn.
    EXPECT_EQ((swapped ? 7 : 5) * rowOrder, m_image.GetHeight());

    HGLOBAL dib = m_image.GetDIB();
    // The pointer holds until GlobalUnlock, so the bytes are copied into the vector first.
    const auto* bytes = static_cast<const unsigned char*>(GlobalLock(dib));
    std::vector<unsigned char> file(bytes, bytes + GlobalSize(dib));
    GlobalUnlock(dib);
    std::string turned = Place("turned.bmp", file);
    // A second object reads the file from scratch, so the headers and the row layout the turn left
    // in memory have to be right, not just the sizes m_image reports.
    CImageFile reader;
    gdi_test::MemoryBitmap surface(kSurfaceWidth, kSurfaceHeight, 32);
    surface.Fill(RGB(0, 0, 0));
    ASSERT_TRUE(reader.Load(turned.c_str(), surface.Dc(), 0, 0));
    EXPECT_EQ(0, reader.GetLastError()) << "drawn whole";
    EXPECT_EQ(Expected(turn.degrees, swapped ? 5 : 7, swapped ? 7 : 5), PictureOf(surface));
}

// The low depths are the hard ones: 7 pixels take 7 of the 8 bits in a byte at 1 bit and three and
// a half bytes at 4 bits, so a turn has to move single pixels and skip the unused bits.
INSTANTIATE_TEST_SUITE_P(, Turns,
                         ::testing::Values(TurnCase{"Rotate90At24Bits", 24, false, 90},
                                           TurnCase{"Rotate180At8Bits", 8, false, 180},
                                           TurnCase{"Rotate270At4BitsTopDown", 4, true, 270},
                                           TurnCase{"Rotate90At1Bit", 1, false, 90},
                                           TurnCase{"FlipHorizontalAt1Bit", 1, false, 0},
                                           TurnCase{"FlipVerticalAt32Bits", 32, false, -1},
                                           TurnCase{"FlipHorizontalAt16Bits", 16, true, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ImageFileTest, OnlyQuarterTurnsAreMadeAndFreeForgetsTheFileName)
{
    std::string path = Place("in.bmp", PatternBmp(7, 5, 24, false));
    EXPECT_FALSE(m_image.Rotate(90)) << "nothing loaded";
    EXPECT_EQ(IMAGE_ERR_NO_PICTURE, m_image.GetLastError());
    ASSERT_TRUE(m_image.Load(path.c_str(), nullptr, 0, 0));
    // A refused angle leaves the loaded picture alone, which the width of 7 shows. The 90 above
    // was a valid angle, so there the missing picture was the one reason to refuse.
    EXPECT_FALSE(m_image.Rotate(45));
    EXPECT_EQ(IMAGE_ERR_ANGLE, m_image.GetLastError());
    EXPECT_EQ(7, m_image.GetWidth());
    m_image.Free();
    EXPECT_TRUE(m_image.GetFileName().IsEmpty());
}

}  // namespace
