// The picture-file library's saves of GIF, PCX, Targa and TIFF files, each read
// back by Python's imaging library as the picture saved, and its header
// readers, checked on files that library writes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

#include "ImageLoad.h"
#include "PictureFiles.h"
#include "PilPictures.h"
#include "TestMachine.h"
#include "fileapi.h"
#include "winbase.h"

namespace image_save_test {

using namespace testing_support;

// The fixture owns one global memory block at most: LoadBmp fills it and TearDown frees it, so the
// tests pass m_image to the savers without freeing it themselves.
class ImageSaveTest : public MachineTest {
protected:
    void SetUp() override { ASSERT_TRUE(CreateDirectoryA("C:\\Pictures", nullptr)); }
    void TearDown() override
    {
        // The handle stays null in tests that load no picture, such as those that only read
        // headers.
        if (m_image) GlobalFree(m_image);
    }

    // Loads a BMP file of `bytes` into m_image.
    void LoadBmp(const std::vector<unsigned char>& bytes)
    {
        // The bytes are written through the host's path and then opened by the Windows path.
        // HostPath ties the two together, so both must name the same file.
        WriteHostFile(HostPath("C:\\Pictures\\in.bmp"), bytes);
        m_image = LoadBMP("C:\\Pictures\\in.bmp");
        ASSERT_NE(m_image, nullptr) << GetLastPicLibError();
    }

    // LoadBmp assigns this without freeing an earlier handle, so a test calls it no more than
    // once.
    HGLOBAL m_image = nullptr;
};

// One saver with the picture to give it and what a reader must then find. The test body is shared,
// so a new kind or depth needs only a new row.
struct SaveCase {
    const char* name;
    BOOL (*save)(LPCSTR, HGLOBAL);
    const char* file;
    // The file may keep another depth: a 16-bit picture saved as Targa is expected back as "RGB".
    int bits;            // of the picture saved
    const char* format;  // as the imaging library names the file's kind
    const char* mode;    // "P" where the file keeps a colour table
    int type;            // as FileType tells the file
};
// GoogleTest finds this by the argument's namespace and prints the case's name instead of the
// struct's raw bytes, so it has to stay beside the type.
void PrintTo(const SaveCase& value, std::ostream* out) { *out << value.name; }

class LibrarySaves : public ImageSaveTest, public ::testing::WithParamInterface<SaveCase> {};

TEST_P(LibrarySaves, AReaderSeesThePictureSavedInTheKindsFile)
{
    const SaveCase& save = GetParam();
    // At 24 bits a row has 39 bytes of pixels and takes 40 in the BMP; at 1 bit its 13 bits take 4
    // bytes. A saver that forgets the padding shifts the rows that follow.
    constexpr int kWidth = 13, kHeight = 7;  // odd, so that rows of every depth are padded
    LoadBmp(PatternBmp(kWidth, kHeight, save.bits, false));
    const std::string path = std::string("C:\\Pictures\\") + save.file;
    ASSERT_TRUE(save.save(path.c_str(), m_image)) << GetLastPicLibError();
    EXPECT_EQ(PIC_ERR_NONE, GetLastPicLibError());

    std::optional<PilPicture> seen = ReadWithPil(HostPath(path));
    // This must stop the test on failure, because the lines below dereference the optional.
    ASSERT_TRUE(seen.has_value()) << "the imaging library cannot read it";
    EXPECT_EQ(save.format, seen->format);
    EXPECT_EQ(save.mode, seen->mode);
    EXPECT_EQ(kWidth, seen->width);
    EXPECT_EQ(kHeight, seen->height);
    // Exactness holds for a GIF of the 24-bit picture too: 13 x 7 is 91 pixels, so there are at
    // most 91 colours and a table of 256 has room for them without merging.
    EXPECT_EQ(0, DistanceFromPattern(seen->bgr, kWidth, kHeight)) << "every pixel exact";
    EXPECT_EQ(save.type, FileType(path.c_str())) << "the library knows its own file";
    if (save.type == PIC_TYPE_GIF) {
        // The picture can be complete for a reader even if this last byte is absent, so the pixel
        // comparison alone would not prove that the file was properly ended.
        EXPECT_EQ(0x3B, ReadHostFile(HostPath(path)).back()) << "the file's trailer";
    }
}

// The prefix is empty, so a test is known by the row's name alone, which must therefore be unique
// and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    , LibrarySaves,
    ::testing::Values(SaveCase{"Gif24Bits", SaveGIF, "out.gif", 24, "GIF", "P", PIC_TYPE_GIF},
                      SaveCase{"Gif8Bits", SaveGIF, "out.gif", 8, "GIF", "P", PIC_TYPE_GIF},
                      SaveCase{"Gif1Bit", SaveGIF, "out.gif", 1, "GIF", "P", PIC_TYPE_GIF},
                      SaveCase{"Pcx24Bits", SavePCX, "out.pcx", 24, "PCX", "RGB", PIC_TYPE_PCX},
                      SaveCase{"Pcx4Bits", SavePCX, "out.pcx", 4, "PCX", "P", PIC_TYPE_PCX},
                      SaveCase{"Targa24Bits", SaveTGA, "out.tga", 24, "TGA", "RGB", PIC_TYPE_TGA},
                      SaveCase{"Targa8Bits", SaveTGA, "out.tga", 8, "TGA", "P", PIC_TYPE_TGA},
                      SaveCase{"Targa16BitsAs24", SaveTGA, "out.tga", 16, "TGA", "RGB", PIC_TYPE_TGA},
                      SaveCase{"Tiff24Bits", SaveTIF, "out.tif", 24, "TIFF", "RGB", PIC_TYPE_TIF},
                      SaveCase{"Tiff32BitsAs24", SaveTIF, "out.tif", 32, "TIFF", "RGB", PIC_TYPE_TIF},
                      SaveCase{"Tiff1Bit", SaveTIF, "out.tif", 1, "TIFF", "P", PIC_TYPE_TIF}),
    [](const auto& info) { return std::string(info.param.name); });

// 32 x 16 pixels of 512 colours, each channel a ramp.
Bgr RampAt(int x, int y)
{
    // No channel wraps within 32 x 16: the largest values are 31 * 8 = 248, 15 * 16 = 240 and 46 *
    // 5 = 230. Blue depends on x alone and green on y alone, so no two pixels share a colour. A
    // larger picture would overflow the casts.
    return {static_cast<unsigned char>(x * 8), static_cast<unsigned char>(y * 16),
            static_cast<unsigned char>((x + y) * 5)};
}

TEST_F(ImageSaveTest, AGifOfMoreThan256ColoursShowsEachPixelInANearColour)
{
    LoadBmp(PictureBmp(32, 16, RampAt));
    ASSERT_TRUE(SaveGIF("C:\\Pictures\\ramp.gif", m_image)) << GetLastPicLibError();
    std::optional<PilPicture> seen = ReadWithPil(HostPath("C:\\Pictures\\ramp.gif"));
    ASSERT_TRUE(seen.has_value());
    const std::vector<unsigned char> want = ExpectedBgr(32, 16, RampAt);
    // The loop below indexes both buffers with one counter, so unequal sizes must end the test
    // here.
    ASSERT_EQ(want.size(), seen->bgr.size());
    int most = 0;
    // The bytes are promoted to int before the subtraction, so the difference may be negative and
    // abs is needed. The result is the worst single channel, not an average that could hide one
    // bad pixel.
    for (size_t at = 0; at < want.size(); ++at) most = std::max(most, std::abs(want[at] - seen->bgr[at]));
    // Two neighbours 16 apart in green that share their midpoint are each off by 8, which passes;
    // giving one of them the other's colour would be off by 16 and fail.
    EXPECT_LE(most, 12) << "256 colours for 512 of steps of 5 to 16";
}

// Paletted pictures whose table holds a colour twice, or fewer colours than
// the depth allows (an index past the table is black), saved in every kind
// and loaded back both by the imaging library and by the library itself.
struct TableCase {
    const char* name;
    int bits;
    std::vector<Bgr> table;
    // The pixel at (x, y) is entry y * 4 + x, so the first four numbers are the top row.
    std::vector<int> indexes;  // 4 x 2 pixels, from the top
};
void PrintTo(const TableCase& value, std::ostream* out) { *out << value.name; }

// Black is also the colour expected for an index that has no table entry.
constexpr Bgr kBlack{0, 0, 0}, kBlue{255, 0, 0}, kGreen{0, 160, 0};

// In RepeatedRed8Bits, indexes 1 and 3 are both red and 0 and 4 both green, so a saver may merge
// the entries as long as the colours stay. In ShortTable8Bits the table has two entries, so 200,
// 2, 255 and 9 must come out black while 0 is white and 1 is red.
const TableCase kTableCases[] = {
    {"RepeatedRed1Bit", 1, {kPatternRed, kPatternRed}, {0, 1, 1, 0, 1, 0, 0, 1}},
    {"RepeatedRed4Bits", 4, {kPatternRed, kPatternWhite, kPatternRed, kBlue}, {0, 1, 2, 3, 2, 2, 1, 0}},
    {"RepeatedRed8Bits", 8, {kGreen, kPatternRed, kBlue, kPatternRed, kGreen}, {4, 3, 2, 1, 0, 3, 4, 1}},
    {"ShortTable1Bit", 1, {kPatternWhite}, {0, 1, 0, 1, 1, 1, 0, 0}},
    {"ShortTable4Bits", 4, {kPatternWhite}, {3, 0, 15, 0, 0, 7, 3, 0}},
    {"ShortTable8Bits", 8, {kPatternWhite, kPatternRed}, {0, 1, 200, 2, 255, 1, 0, 9}},
};

// Pairs a saver with the loader of the same kind, so that one test can make the whole round trip.
struct KindCase {
    const char* name;
    BOOL (*save)(LPCSTR, HGLOBAL);
    HGLOBAL (*load)(LPCSTR);
    const char* file;
};
void PrintTo(const KindCase& value, std::ostream* out) { *out << value.name; }

const KindCase kKinds[] = {
    {"Gif", SaveGIF, LoadGIF, "table.gif"},
    {"Pcx", SavePCX, LoadPCX, "table.pcx"},
    {"Targa", SaveTGA, LoadTGA, "table.tga"},
    {"Tiff", SaveTIF, LoadTIF, "table.tif"},
};

// Runs the cross product of kinds and tables: 4 kinds by 6 tables gives 24 tests.
class PalettedSaves : public ImageSaveTest,
                      public ::testing::WithParamInterface<std::tuple<KindCase, TableCase>> {};

TEST_P(PalettedSaves, KeepTheColourOfEveryPixel)
{
    const KindCase& kind = std::get<0>(GetParam());
    const TableCase& table = std::get<1>(GetParam());
    LoadBmp(IndexedBmp(4, 2, table.bits, table.table, table.indexes));
    const std::string path = std::string("C:\\Pictures\\") + kind.file;
    ASSERT_TRUE(kind.save(path.c_str(), m_image)) << GetLastPicLibError();

    // The expected picture is built from colours, not indexes, so a file whose table is reordered
    // or compacted still passes. The bounds check turns an index past the table into black instead
    // of reading beyond the vector.
    const std::vector<unsigned char> want = ExpectedBgr(4, 2, [&table](int x, int y) {
        const auto index = static_cast<size_t>(table.indexes[static_cast<size_t>(y * 4 + x)]);
        return index < table.table.size() ? table.table[index] : kBlack;
    });
    std::optional<PilPicture> seen = ReadWithPil(HostPath(path));
    ASSERT_TRUE(seen.has_value()) << "the imaging library cannot read it";
    EXPECT_EQ(want, seen->bgr);

    HGLOBAL reloaded = kind.load(path.c_str());
    ASSERT_NE(reloaded, nullptr) << GetLastPicLibError();
    const auto* bytes = static_cast<const unsigned char*>(GlobalLock(reloaded));
    // The loaded block is written out unchanged as a BMP, so a loader has to return a whole file
    // image, headers included. The bytes are copied before the block is unlocked and freed.
    WriteHostFile(HostPath("C:\\Pictures\\back.bmp"), std::vector<unsigned char>(bytes, bytes + GlobalSize(reloaded)));
    GlobalUnlock(reloaded);
    // This handle is separate from m_image, so TearDown would not free it.
    GlobalFree(reloaded);
    std::optional<PilPicture> back = ReadWithPil(HostPath("C:\\Pictures\\back.bmp"));
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(want, back->bgr) << "loaded back by the library";
}

INSTANTIATE_TEST_SUITE_P(, PalettedSaves, ::testing::Combine(::testing::ValuesIn(kKinds), ::testing::ValuesIn(kTableCases)),
                         [](const auto& info) {
                             // Joins both names, as in GifRepeatedRed1Bit, which keeps the 24
                             // names distinct.
                             return std::string(std::get<0>(info.param).name) + std::get<1>(info.param).name;
                         });

TEST_F(ImageSaveTest, NoImageOrNoWayToWriteSavesNothing)
{
    for (auto save : {SaveGIF, SavePCX, SaveTGA, SaveTIF}) {
        // The four savers share one file name, so the single attribute check at the end covers
        // them together.
        EXPECT_FALSE(save("C:\\Pictures\\none.tif", nullptr));
        EXPECT_EQ(PIC_ERR_PICTURE, GetLastPicLibError());
    }
    LoadBmp(PatternBmp(13, 7, 24, false));
    for (auto save : {SaveGIF, SavePCX, SaveTGA, SaveTIF}) {
        // The picture is valid here and the folder was never created, so the failure can only come
        // from writing, and the error must differ from the one for a null picture.
        EXPECT_FALSE(save("C:\\Missing\\out.tif", m_image));
        EXPECT_EQ(PIC_ERR_WRITE, GetLastPicLibError());
    }
    // A refused save must not leave even an empty file behind.
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesA("C:\\Pictures\\none.tif"));
}

struct InfoCase {
    const char* name;
    BOOL (*info)(LPCSTR, PICINFO*);
    const char* file;
    const char* mode;  // of the picture the imaging library writes
    // The expected depth is the file's own: a grey "L" picture counts 8 bits, not the 24 of a
    // colour one.
    int bits;          // as the file keeps its pixels
};
void PrintTo(const InfoCase& value, std::ostream* out) { *out << value.name; }

class HeaderInfos : public ImageSaveTest, public ::testing::WithParamInterface<InfoCase> {};

TEST_P(HeaderInfos, TellTheSizeAndTheFilesOwnDepth)
{
    const InfoCase& kind = GetParam();
    const std::string path = std::string("C:\\Pictures\\") + kind.file;
    // The sides differ, so swapped fields would show. A width of 37 at 1 bit takes 5 bytes, which
    // have room for 40 pixels, so a width worked out from the row's bytes would be wrong.
    ASSERT_TRUE(WriteWithPil(HostPath(path), kind.mode, 37, 21));
    PICINFO info{};
    ASSERT_TRUE(kind.info(path.c_str(), &info)) << GetLastPicLibError();
    EXPECT_EQ(37, info.width);
    EXPECT_EQ(21, info.height);
    EXPECT_EQ(kind.bits, info.bitsPerPixel);

    std::vector<unsigned char> whole = ReadHostFile(HostPath(path));
    const std::string cut = std::string("C:\\Pictures\\cut.") + kind.file;
    // Six bytes are too few for the header of any of these kinds; a GIF's end right after its
    // signature, before the screen size.
    WriteHostFile(HostPath(cut), std::vector<unsigned char>(whole.begin(), whole.begin() + 6));
    EXPECT_FALSE(kind.info(cut.c_str(), &info));
    EXPECT_EQ(PIC_ERR_FORMAT, GetLastPicLibError());
}

INSTANTIATE_TEST_SUITE_P(, HeaderInfos,
                         ::testing::Values(InfoCase{"Bmp1Bit", GetBMPInfo, "a.bmp", "1", 1},
                                           InfoCase{"Bmp24Bits", GetBMPInfo, "a.bmp", "RGB", 24},
                                           InfoCase{"GifOf256Colours", GetGIFInfo, "a.gif", "P", 8},
                                           InfoCase{"Pcx1Bit", GetPCXInfo, "a.pcx", "1", 1},
                                           InfoCase{"Pcx8Bits", GetPCXInfo, "a.pcx", "P", 8},
                                           InfoCase{"Pcx24Bits", GetPCXInfo, "a.pcx", "RGB", 24},
                                           InfoCase{"TargaGrey", GetTGAInfo, "a.tga", "L", 8},
                                           InfoCase{"Targa24Bits", GetTGAInfo, "a.tga", "RGB", 24},
                                           InfoCase{"JpegGrey", GetJPGInfo, "a.jpg", "L", 8},
                                           InfoCase{"JpegColour", GetJPGInfo, "a.jpg", "RGB", 24},
                                           InfoCase{"Tiff1Bit", GetTIFInfo, "a.tif", "1", 1},
                                           InfoCase{"Tiff24Bits", GetTIFInfo, "a.tif", "RGB", 24}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ImageSaveTest, AGifWithoutAScreenTableTakesTheFirstPicturesOwnTable)
{
    // A 3 x 2 screen with no table, a graphic-control extension, then a
    // picture with a table of 4 colours.
    const std::vector<unsigned char> gif = {
        'G', 'I', 'F', '8', '9', 'a', 3, 0, 2, 0, 0x00, 0, 0,  //
        0x21, 0xF9, 4, 0, 0, 0, 0, 0,                          //
        0x2C, 0, 0, 0, 0, 3, 0, 2, 0, 0x81,                    //
        0, 0, 0, 255, 255, 255, 255, 0, 0, 0, 255, 0, 2, 0, 0x3B};
    WriteHostFile(HostPath("C:\\Pictures\\local.gif"), gif);
    PICINFO info{};
    ASSERT_TRUE(GetGIFInfo("C:\\Pictures\\local.gif", &info));
    EXPECT_EQ(3, info.width);
    EXPECT_EQ(2, info.height);
    // Four colours need 2 bits. The screen has no table to give a depth, so the reader has to pass
    // over the extension and reach the picture's own table.
    EXPECT_EQ(2, info.bitsPerPixel);
}

TEST_F(ImageSaveTest, AMissingFileOrAnotherKindHasNoInfo)
{
    PICINFO info{};
    EXPECT_FALSE(GetTIFInfo("C:\\Pictures\\missing.tif", &info));
    // A file that cannot be opened is told apart from one that opens but is of another kind, which
    // gives PIC_ERR_FORMAT below.
    EXPECT_EQ(PIC_ERR_OPEN, GetLastPicLibError());
    ASSERT_TRUE(WriteWithPil(HostPath("C:\\Pictures\\a.bmp"), "RGB", 5, 5));
    // GetBMPInfo is left out because the file really is a BMP.
    for (auto read : {GetGIFInfo, GetPCXInfo, GetTGAInfo, GetJPGInfo, GetTIFInfo}) {
        EXPECT_FALSE(read("C:\\Pictures\\a.bmp", &info));
        EXPECT_EQ(PIC_ERR_FORMAT, GetLastPicLibError());
    }
}

}  // namespace image_save_test
