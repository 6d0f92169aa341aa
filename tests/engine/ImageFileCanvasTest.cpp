// The picture class's own handling of its picture: loading as it is made,
// resetting, the header query by kind, drawing, its palette in a device
// context, its locked pixel rows, the canvas size, copies, and pictures whose
// file lists fewer colours than their depth holds.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "../platform/gdi/GdiTestSupport.h"
#include "ImageFile.h"
#include "ImageLoad.h"
#include "PictureFiles.h"
#include "PilPictures.h"
#include "TestMachine.h"

namespace image_canvas_test {

using namespace testing_support;

// Each test gets its own m_image and a fresh C:\Pics folder to work in. Test files are written
// from the host side through HostPath, while the class under test opens the same files by their
// Windows path.
class ImageCanvas : public MachineTest {
protected:
    void SetUp() override { ASSERT_TRUE(CreateDirectoryA("C:\\Pics", nullptr)); }

    // Returns the Windows path rather than the host path, so the result can go straight into a
    // call on the class. The temporary string lives until that full call expression ends, which is
    // why callers may use c_str() on it inline.
    std::string Place(const std::string& name, const std::vector<unsigned char>& bytes)
    {
        std::string path = "C:\\Pics\\" + name;
        WriteHostFile(HostPath(path), bytes);
        return path;
    }
    void LoadPattern(int width, int height, int bits)
    {
        // A failed ASSERT leaves only this helper, not the test that called it. The later checks
        // of that test still run, on whatever m_image then holds.
        ASSERT_TRUE(m_image.Load(Place("in.bmp", PatternBmp(width, height, bits, false)).c_str(), nullptr, 0, 0));
    }
    // The picture as the imaging library reads the BMP the class writes.
    std::vector<unsigned char> SavedBgr(CImageFile& image)
    {
        // EXPECT is used because GoogleTest's ASSERT macros need a function that returns void. The
        // save also makes out.bmp the object's file name, so a test that checks GetFileName must
        // do so before calling this.
        EXPECT_TRUE(image.SaveAs("C:\\Pics\\out.bmp", IMAGE_KIND_BMP)) << image.GetLastError();
        std::optional<PilPicture> seen = ReadWithPil(HostPath("C:\\Pics\\out.bmp"));
        // An unreadable file gives an empty list, which cannot equal the pixels a test expects.
        return seen ? seen->bgr : std::vector<unsigned char>{};
    }

    CImageFile m_image;
};

TEST_F(ImageCanvas, AnObjectMadeWithAPathHoldsItsPictureOrTheReason)
{
    const std::string path = Place("in.bmp", PatternBmp(7, 5, 8, false));
    CImageFile loaded(path.c_str());
    EXPECT_NE(nullptr, loaded.GetDIB());
    EXPECT_EQ(7, loaded.GetWidth());
    EXPECT_EQ(8, loaded.GetBitsPerPixel());
    EXPECT_EQ(path, std::string(loaded.GetFileName()));

    // A constructor has no result to return, so failure shows only as a null GetDIB and the code
    // in GetLastError. A missing file gives the same code as a file of no known kind.
    CImageFile missing("C:\\Pics\\missing.bmp");
    EXPECT_EQ(nullptr, missing.GetDIB());
    EXPECT_EQ(IMAGE_ERR_UNKNOWN_TYPE, missing.GetLastError());
}

// The rows of a drawing surface as text: 'R' red, 'W' white, '.' black.
std::string PictureOf(const gdi_test::MemoryBitmap& surface)
{
    // Text makes a failed comparison readable as a small drawing. An 8 x 6 surface gives 54
    // characters, six rows of eight and a line break; any colour other than the three expected
    // becomes '?' and so breaks the match.
    std::string rows;
    for (const auto& row : surface.Pixels()) {
        for (COLORREF colour : row)
            rows += colour == RGB(255, 0, 0) ? 'R' : colour == RGB(255, 255, 255) ? 'W' : colour == 0 ? '.' : '?';
        rows += '\n';
    }
    return rows;
}

// A 4 x 3 pattern (red left column and top row, white elsewhere) at (x, y)
// on a black 8 x 6 surface.
std::string PatternOnSurfaceAt(int left, int top)
{
    // At (3, 2), rows 0, 1 and 5 are all dots, row 2 is "...RRRR." and rows 3 and 4 are
    // "...RWWW.". PatternAt is asked only for points inside the 4 x 3 area, so its arguments stay
    // within the pattern.
    std::string rows;
    for (int y = 0; y < 6; ++y) {
        for (int x = 0; x < 8; ++x) {
            const bool inside = x >= left && x < left + 4 && y >= top && y < top + 3;
            rows += !inside ? '.' : PatternAt(x - left, y - top, 4, 3) == kPatternRed ? 'R' : 'W';
        }
        rows += '\n';
    }
    return rows;
}

TEST_F(ImageCanvas, ADrawingOfMinusOneKeepsThatCoordinateOfTheLastDrawing)
{
    gdi_test::MemoryBitmap surface(8, 6, 32);
    surface.Fill(RGB(0, 0, 0));
    // Drawing with nothing loaded must fail with its own code, distinct from the one for a dead
    // device context at the end of this test.
    EXPECT_FALSE(m_image.Draw(surface.Dc(), 0, 0));
    EXPECT_EQ(IMAGE_ERR_NO_PICTURE, m_image.GetLastError());

    LoadPattern(4, 3, 24);
    ASSERT_TRUE(m_image.Draw(surface.Dc(), 3, 2));
    EXPECT_EQ(PatternOnSurfaceAt(3, 2), PictureOf(surface));
    // Clearing to black before each drawing matters, since pixels left from the one before would
    // otherwise show up in the text.
    surface.Fill(RGB(0, 0, 0));
    ASSERT_TRUE(m_image.Draw(surface.Dc(), 1, -1));
    EXPECT_EQ(PatternOnSurfaceAt(1, 2), PictureOf(surface)) << "y kept";
    surface.Fill(RGB(0, 0, 0));
    // The x kept is 1, from the drawing just before, not 3 from the first one. A coordinate that
    // was given replaces the remembered one even when the other was passed as -1.
    ASSERT_TRUE(m_image.Draw(surface.Dc(), -1, 0));
    EXPECT_EQ(PatternOnSurfaceAt(1, 0), PictureOf(surface)) << "x kept";

    // Deleting a context that was just made gives a handle that no longer names a device context,
    // so the failure comes from drawing and not from a missing picture.
    HDC gone = CreateCompatibleDC(nullptr);
    DeleteDC(gone);
    EXPECT_FALSE(m_image.Draw(gone, 0, 0));
    EXPECT_EQ(IMAGE_ERR_DRAW, m_image.GetLastError());
}

TEST_F(ImageCanvas, AResetObjectIsAsNewAndDrawsAtTheCorner)
{
    gdi_test::MemoryBitmap surface(8, 6, 32);
    LoadPattern(4, 3, 24);
    ASSERT_TRUE(m_image.Draw(surface.Dc(), 3, 2));
    m_image.SetPaletteMethod(IMAGE_PALETTE_MEDIAN_CUT);
    // This call is expected to fail, which leaves an error code behind. Without it, the check for
    // a zero error after Reset would prove nothing.
    EXPECT_FALSE(m_image.Rotate(45));

    m_image.Reset();
    EXPECT_EQ(nullptr, m_image.GetDIB());
    EXPECT_EQ(0, m_image.GetWidth());
    EXPECT_EQ(0, m_image.GetLastError());
    EXPECT_EQ(IMAGE_PALETTE_FIXED, m_image.GetPaletteMethod());
    EXPECT_TRUE(m_image.GetFileName().IsEmpty());

    LoadPattern(4, 3, 24);
    surface.Fill(RGB(0, 0, 0));
    // Passing -1 for both coordinates exposes the remembered position. Had Reset kept (3, 2), the
    // pattern would appear there instead of at the corner.
    ASSERT_TRUE(m_image.Draw(surface.Dc(), -1, -1));
    EXPECT_EQ(PatternOnSurfaceAt(0, 0), PictureOf(surface));
}

// One picture file to query: the mode goes to the writer, and bits is the depth the query must
// report for it, such as 1 for mode "1", 8 for "P" or "L" and 24 for "RGB".
struct InfoCase {
    const char* name;
    const char* file;
    const char* mode;  // of the picture the imaging library writes
    int bits;
};
// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// InfoCase. It makes failure messages show the case's name instead of its raw bytes.
void PrintTo(const InfoCase& value, std::ostream* out) { *out << value.name; }

class InfoQueries : public ImageCanvas, public ::testing::WithParamInterface<InfoCase> {};

TEST_P(InfoQueries, TheQueryReadsTheHeaderOfTheKindTheFileIs)
{
    const InfoCase& kind = GetParam();
    const std::string path = std::string("C:\\Pics\\") + kind.file;
    ASSERT_TRUE(WriteWithPil(HostPath(path), kind.mode, 23, 11));
    // A picture of another size is loaded first, 4 x 3 against 23 x 11 in the file, so the last
    // check can tell whether the query replaced it.
    LoadPattern(4, 3, 24);
    PICINFO info{};
    ASSERT_TRUE(m_image.GetInfo(path.c_str(), &info)) << m_image.GetLastError();
    EXPECT_EQ(0, m_image.GetLastError());
    EXPECT_EQ(23, info.width);
    EXPECT_EQ(11, info.height);
    EXPECT_EQ(kind.bits, info.bitsPerPixel);
    EXPECT_EQ(4, m_image.GetWidth()) << "the picture loaded stays";
}

// The last argument builds the test names from the cases. GoogleTest requires them to be unique
// and free of spaces and punctuation, so a new case needs a name of that form.
INSTANTIATE_TEST_SUITE_P(, InfoQueries,
                         ::testing::Values(InfoCase{"Bmp", "a.bmp", "1", 1}, InfoCase{"Gif", "a.gif", "P", 8},
                                           InfoCase{"Pcx", "a.pcx", "RGB", 24}, InfoCase{"Targa", "a.tga", "L", 8},
                                           InfoCase{"Jpeg", "a.jpg", "RGB", 24}, InfoCase{"Tiff", "a.tif", "1", 1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ImageCanvas, TheQueryRefusesAFileOfNoKnownKindAndPassesOnTheLibrarysError)
{
    PICINFO info{};
    EXPECT_FALSE(m_image.GetInfo(Place("notes.txt", {'n', 'o', 't', 'e'}).c_str(), &info));
    EXPECT_EQ(IMAGE_ERR_UNKNOWN_TYPE, m_image.GetLastError());
    // A file that does not exist is refused with the same code as one of unknown kind, although
    // its name ends in .gif.
    EXPECT_FALSE(m_image.GetInfo("C:\\Pics\\missing.gif", &info));
    EXPECT_EQ(IMAGE_ERR_UNKNOWN_TYPE, m_image.GetLastError());
    // A JPEG's start with no frame header after it.
    EXPECT_FALSE(m_image.GetInfo(Place("cut.jpg", {0xFF, 0xD8, 0xFF, 0xD9}).c_str(), &info));
    // A code other than IMAGE_ERR_UNKNOWN_TYPE shows that the file was recognised as a JPEG and
    // that the failure came from reading its header.
    EXPECT_EQ(PIC_ERR_FORMAT, m_image.GetLastError());
}

TEST_F(ImageCanvas, APictureWithAColourTableSelectsItsPaletteIntoAContext)
{
    gdi_test::MemoryBitmap surface(8, 6, 32);
    EXPECT_EQ(nullptr, m_image.SelectPaletteInto(surface.Dc(), FALSE));
    EXPECT_EQ(IMAGE_ERR_NO_PICTURE, m_image.GetLastError());

    LoadPattern(4, 3, 24);
    // A null result can mean no picture or no colour table, so the error code is needed to tell
    // the two apart. A 24-bit picture has no table to build a palette from.
    EXPECT_EQ(nullptr, m_image.SelectPaletteInto(surface.Dc(), FALSE));
    EXPECT_EQ(IMAGE_ERR_PALETTE, m_image.GetLastError()) << "no colour table";

    LoadPattern(4, 3, 4);
    // The context's palette is noted beforehand because the returned handle must be exactly that
    // one, as with SelectPalette, for the caller to put it back.
    const HGDIOBJ before = GetCurrentObject(surface.Dc(), OBJ_PAL);
    HPALETTE old = m_image.SelectPaletteInto(surface.Dc(), TRUE);
    ASSERT_NE(nullptr, old) << m_image.GetLastError();
    EXPECT_EQ(before, old);
    const HGDIOBJ selected = GetCurrentObject(surface.Dc(), OBJ_PAL);
    EXPECT_NE(before, selected);
    WORD entries = 0;
    // For a palette, GetObject fills in a single WORD, the number of entries. A 4-bit picture must
    // give 16.
    ASSERT_NE(0, GetObject(selected, sizeof entries, &entries));
    EXPECT_EQ(16, entries) << "a colour of the palette for each of the table's";
    // Puts the surface's own palette back, so the context no longer has the picture's palette
    // selected.
    SelectPalette(surface.Dc(), old, FALSE);
}

struct RowCase {
    int bits;
    int width;
    int rowBytes;  // the pixels' bytes (a part-filled byte counted) rounded up to a multiple of 4
};
void PrintTo(const RowCase& value, std::ostream* out) { *out << value.bits << " bits x " << value.width; }

class LockedRows : public ImageCanvas, public ::testing::WithParamInterface<RowCase> {};

TEST_P(LockedRows, TheLockedRowsStartAtTheBottomRowWithTheBytesOfEachRow)
{
    const RowCase& row = GetParam();
    // The height is six in every case, which the size check at the end relies on.
    LoadPattern(row.width, 6, row.bits);
    int rowBytes = 0;
    const BYTE* rows = m_image.LockBits(&rowBytes);
    ASSERT_NE(nullptr, rows) << m_image.GetLastError();
    EXPECT_EQ(row.rowBytes, rowBytes);
    // The bottom row starts red (the pattern's left part): colour 1 of the
    // table, or a red pixel.
    std::vector<BYTE> first(rows, rows + 4);
    // The four bytes were copied while the lock was held, because the pointer must not be used
    // after this. Four is also the shortest row among the cases, 8 pixels of 4 bits, so the copy
    // never runs past a row.
    m_image.UnlockBits();
    // Below 8 bits the leftmost pixel sits in the high bits, hence the masks 0x80 and 0xF0. At 16
    // bits the bytes 00 7C form the value 0x7C00, full red with five bits a colour, and the deeper
    // formats store blue, green, red.
    switch (row.bits) {
    case 1: EXPECT_EQ(0x80, first[0] & 0x80); break;
    case 4: EXPECT_EQ(0x10, first[0] & 0xF0); break;
    case 8: EXPECT_EQ(1, first[0]); break;
    case 16: EXPECT_EQ((std::vector<BYTE>{0x00, 0x7C}), std::vector<BYTE>(first.begin(), first.begin() + 2)); break;
    default: EXPECT_EQ((std::vector<BYTE>{0, 0, 255}), std::vector<BYTE>(first.begin(), first.begin() + 3));
    }
    // For 5 pixels of 24 bits this is 16 * 6 + 54 + 0 = 150 bytes. For 64 pixels of 1 bit it is 8
    // * 6 + 54 + 8 = 110, with two table entries of four bytes.
    EXPECT_EQ(static_cast<size_t>(rowBytes) * 6 + 54 + static_cast<size_t>(m_image.GetPaletteBytes()),
              GlobalSize(m_image.GetDIB()))
        << "six rows of that many bytes fill the picture";
}

// The widths sit on and just past the 4-byte steps. 64 pixels of 1 bit fill 8 bytes exactly, while
// 33 need 5 and are padded to 8; 9 pixels of 4 bits also need 5, and 5 pixels of 24 bits need 15,
// padded to 16.
INSTANTIATE_TEST_SUITE_P(, LockedRows,
                         ::testing::Values(RowCase{1, 64, 8}, RowCase{1, 33, 8}, RowCase{4, 8, 4}, RowCase{4, 9, 8},
                                           RowCase{8, 13, 16}, RowCase{16, 6, 12}, RowCase{24, 5, 16},
                                           RowCase{32, 3, 12}),
                         [](const auto& info) {
                             return std::to_string(info.param.bits) + "BitsWide" + std::to_string(info.param.width);
                         });

TEST_F(ImageCanvas, NothingLoadedLocksNothing)
{
    int rowBytes = -1;
    EXPECT_EQ(nullptr, m_image.LockBits(&rowBytes));
    EXPECT_EQ(IMAGE_ERR_NO_PICTURE, m_image.GetLastError());
}

struct CanvasCase {
    const char* name;
    int bits;
    int width, height;
    Bgr outside;  // the new area: black, or colour 0 of the table (white)
};
void PrintTo(const CanvasCase& value, std::ostream* out) { *out << value.name; }

class CanvasSizes : public ImageCanvas, public ::testing::WithParamInterface<CanvasCase> {};

TEST_P(CanvasSizes, ThePictureKeepsTheTopLeftCornerOfTheNewCanvas)
{
    const CanvasCase& canvas = GetParam();
    LoadPattern(20, 12, canvas.bits);
    ASSERT_TRUE(m_image.ResizeCanvas(canvas.width, canvas.height)) << m_image.GetLastError();
    EXPECT_EQ(canvas.width, m_image.GetWidth());
    EXPECT_EQ(canvas.height, m_image.GetHeight());
    // PatternAt still gets the old size, 20 x 12, because the picture is neither scaled nor moved;
    // only the area beyond it takes the outside colour.
    EXPECT_EQ(ExpectedBgr(canvas.width, canvas.height,
                          [&canvas](int x, int y) {
                              return x < 20 && y < 12 ? PatternAt(x, y, 20, 12) : canvas.outside;
                          }),
              SavedBgr(m_image));
}

// The smaller case lies wholly within the old picture, so its outside colour is never used. The 30
// x 4 case grows and cuts at once: columns 20 to 29 are new, and rows 4 to 11 are lost.
INSTANTIATE_TEST_SUITE_P(, CanvasSizes,
                         ::testing::Values(CanvasCase{"Larger24Bits", 24, 27, 15, {0, 0, 0}},
                                           CanvasCase{"Larger4Bits", 4, 23, 19, kPatternWhite},
                                           CanvasCase{"Smaller1Bit", 1, 9, 5, {0, 0, 0}},
                                           CanvasCase{"WiderButLower8Bits", 8, 30, 4, kPatternWhite}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ImageCanvas, ACanvasOfNoPixelsOrBeyondTheLargestLeavesThePicture)
{
    LoadPattern(20, 12, 24);
    // A zero width, a negative height and a width one past the limit are each refused with the
    // same code that an empty crop gives.
    for (auto [width, height] : {std::pair{0, 5}, {5, -1}, {PIC_MAX_SIDE + 1, 5}}) {
        EXPECT_FALSE(m_image.ResizeCanvas(width, height));
        EXPECT_EQ(IMAGE_ERR_ROTATE, m_image.GetLastError());
    }
    // The three refusals come first and the picture is checked once after them, so none may have
    // altered it.
    EXPECT_EQ(0, DistanceFromPattern(SavedBgr(m_image), 20, 12));
}

TEST_F(ImageCanvas, ACopyIsAPictureOfItsOwn)
{
    CImageFile copy;
    // The error is recorded in the object that was to receive the copy, not in the empty source.
    EXPECT_FALSE(copy.Copy(m_image));
    EXPECT_EQ(IMAGE_ERR_NO_PICTURE, copy.GetLastError());

    LoadPattern(20, 12, 8);
    m_image.SetPaletteMethod(IMAGE_PALETTE_POPULARITY);
    // Converting after the load makes the picture differ from its file, which has 8 bits a pixel.
    // The 4 bits, 16 colours and 64 table bytes checked below can therefore come only from the
    // picture in memory, not from reading the file again.
    ASSERT_TRUE(m_image.ConvertDepth(4));
    ASSERT_TRUE(copy.Copy(m_image)) << copy.GetLastError();
    ASSERT_NE(m_image.GetDIB(), copy.GetDIB());
    EXPECT_EQ(GlobalSize(m_image.GetDIB()), GlobalSize(copy.GetDIB()));
    // Compares the whole memory block, headers and table included. Each GlobalLock made here is
    // matched by a GlobalUnlock below.
    EXPECT_EQ(0, std::memcmp(GlobalLock(m_image.GetDIB()), GlobalLock(copy.GetDIB()), GlobalSize(copy.GetDIB())));
    GlobalUnlock(m_image.GetDIB());
    GlobalUnlock(copy.GetDIB());
    EXPECT_EQ(20, copy.GetWidth());
    EXPECT_EQ(4, copy.GetBitsPerPixel());
    EXPECT_EQ(16, copy.GetNumColors());
    EXPECT_EQ(64, copy.GetPaletteBytes());
    EXPECT_EQ(PIC_TYPE_BMP, copy.GetFileType());
    EXPECT_EQ(std::string(m_image.GetFileName()), std::string(copy.GetFileName()));
    ASSERT_NE(nullptr, copy.GetPaletteData());
    EXPECT_EQ(0, std::memcmp(m_image.GetPaletteData(), copy.GetPaletteData(), 16 * sizeof(RGBQUAD)));

    // The original is flipped and then freed, so a copy that shared its memory would show the
    // mirrored pattern or nothing at all.
    ASSERT_TRUE(m_image.FlipHorizontal());
    m_image.Free();
    EXPECT_EQ(0, DistanceFromPattern(SavedBgr(copy), 20, 12)) << "the original's changes are its own";
    // Copying an object onto itself must succeed rather than fail.
    EXPECT_TRUE(copy.Copy(copy));
}

TEST_F(ImageCanvas, APictureWhoseFileListsFewerColoursThanItsDepthIsEditedWhole)
{
    std::vector<unsigned char> file = PatternBmp(20, 12, 8, false);
    // Offset 46 is the low byte of the BMP header's count of colours used. Only this count
    // changes; the rest of the file stays as PatternBmp made it.
    file[46] = 2;  // only white and red listed, as many paint programs write
    ASSERT_TRUE(m_image.Load(Place("short.bmp", file).c_str(), nullptr, 0, 0));
    // The class reports the 256 colours that 8 bits can hold, not the two the file lists.
    EXPECT_EQ(256, m_image.GetNumColors());
    ASSERT_TRUE(m_image.FlipVertical()) << m_image.GetLastError();
    // Row 0 of the flipped picture is row 11 of the pattern, and so on up to row 11, which is row
    // 0.
    EXPECT_EQ(ExpectedBgr(20, 12, [](int x, int y) { return PatternAt(x, 11 - y, 20, 12); }), SavedBgr(m_image));
    RGBQUAD table[256] = {};
    ASSERT_EQ(256, m_image.CopyColourTable(table, 256));
    EXPECT_EQ(255, table[1].rgbRed);
    // The sum of three unsigned bytes is zero only if each is zero, so one check covers the whole
    // colour.
    EXPECT_EQ(0, table[2].rgbRed + table[2].rgbGreen + table[2].rgbBlue) << "the entries the file left out are black";
}

}  // namespace image_canvas_test
