// The picture-file library: each kind of file loads as a BMP file image that an
// outside reader shows as the picture the file holds; JPEG files it saves
// open in an outside reader at the picture's size and colours; damaged and
// lying files are refused without a byte read past their end.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "ImageLoad.h"
#include "PictureFiles.h"
#include "TestMachine.h"
#include "fileapi.h"
#include "winbase.h"

namespace {

using namespace testing_support;

constexpr int kWidth = 5;  // odd, so that rows of every depth are padded
constexpr int kHeight = 3;

std::vector<BYTE> ImageBytes(HGLOBAL image)
{
    auto* bytes = static_cast<const BYTE*>(GlobalLock(image));
    std::vector<BYTE> copy(bytes, bytes + GlobalSize(image));
    GlobalUnlock(image);
    return copy;
}

uint32_t Little(const std::vector<BYTE>& bytes, size_t at, int count)
{
    uint32_t value = 0;
    for (int i = count - 1; i >= 0; --i) value = value << 8 | bytes[at + static_cast<size_t>(i)];
    return value;
}

void Put(std::vector<BYTE>& file, size_t at, uint32_t value, int count)
{
    for (int i = 0; i < count; ++i) file[at + static_cast<size_t>(i)] = static_cast<BYTE>(value >> (8 * i));
}

class ImageLoadTest : public MachineTest {
protected:
    void SetUp() override { ASSERT_TRUE(CreateDirectoryA("C:\\Pictures", nullptr)); }
    void TearDown() override
    {
        for (HGLOBAL image : m_images) GlobalFree(image);
    }

    // Places `bytes` at C:\Pictures\<name>; its Windows path.
    std::string Place(const std::string& name, const std::vector<BYTE>& bytes)
    {
        std::string path = "C:\\Pictures\\" + name;
        WriteHostFile(HostPath(path), bytes);
        return path;
    }
    // The pattern as a 24-bit BMP at C:\Pictures\pattern.bmp, converted by
    // ffmpeg into `name` beside it.
    std::string Converted(const std::string& name, int width, int height)
    {
        std::string bmp = Place("pattern.bmp", PatternBmp(width, height, 24, false));
        std::string path = "C:\\Pictures\\" + name;
        EXPECT_TRUE(ConvertPicture(HostPath(bmp), HostPath(path))) << name;
        return path;
    }
    HGLOBAL Kept(HGLOBAL image)
    {
        if (image) m_images.push_back(image);
        return image;
    }
    // How ffmpeg reads the BMP file image of a handle.
    std::vector<unsigned char> SeenByReader(HGLOBAL image)
    {
        std::filesystem::path file = HostPath("C:\\Pictures\\image.bmp");
        WriteHostFile(file, ImageBytes(image));
        return DecodedBgr(file);
    }

    std::vector<HGLOBAL> m_images;
};

struct BmpDepth {
    int bits;
    bool topDown;
};
void PrintTo(const BmpDepth& depth, std::ostream* out) { *out << depth.bits << " bits" << (depth.topDown ? ", top down" : ""); }

class BmpDepths : public ImageLoadTest, public ::testing::WithParamInterface<BmpDepth> {};

TEST_P(BmpDepths, LoadAsTheSamePictureAtTheirOwnDepthFromTheBottomRow)
{
    auto [bits, topDown] = GetParam();
    HGLOBAL image = Kept(LoadBMP(Place("in.bmp", PatternBmp(kWidth, kHeight, bits, topDown)).c_str()));
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(GetLastPicLibError(), PIC_ERR_NONE);

    std::vector<BYTE> bytes = ImageBytes(image);
    ASSERT_GE(bytes.size(), 54u);
    EXPECT_EQ(Little(bytes, 14, 4), 40u) << "information header";
    EXPECT_EQ(Little(bytes, 22, 4), static_cast<uint32_t>(kHeight)) << "rows from the bottom";
    EXPECT_EQ(Little(bytes, 28, 2), static_cast<uint32_t>(bits));
    EXPECT_EQ(DistanceFromPattern(SeenByReader(image), kWidth, kHeight), 0);
}

INSTANTIATE_TEST_SUITE_P(, BmpDepths,
                         ::testing::Values(BmpDepth{1, false}, BmpDepth{4, false}, BmpDepth{8, false},
                                           BmpDepth{16, false}, BmpDepth{24, false}, BmpDepth{32, false},
                                           BmpDepth{8, true}, BmpDepth{24, true}),
                         [](const auto& info) {
                             return std::to_string(info.param.bits) + "Bits" + (info.param.topDown ? "TopDown" : "");
                         });

struct OtherKind {
    const char* name;
    HGLOBAL (*load)(LPCSTR);
    int type;
    int tolerance;  // GIF's palette and JPEG's coding change colours a little
};
void PrintTo(const OtherKind& kind, std::ostream* out) { *out << kind.name; }

const OtherKind kOtherKinds[] = {
    {"gif", LoadGIF, PIC_TYPE_GIF, 40}, {"pcx", LoadPCX, PIC_TYPE_PCX, 0}, {"tga", LoadTGA, PIC_TYPE_TGA, 0},
    {"jpg", LoadJPG, PIC_TYPE_JPG, 40}, {"tif", LoadTIF, PIC_TYPE_TIF, 0},
};

class OtherKinds : public ImageLoadTest, public ::testing::WithParamInterface<OtherKind> {};

TEST_P(OtherKinds, AreToldByTypeAndLoadAs24BitPicturesOfTheFile)
{
    const OtherKind& kind = GetParam();
    constexpr int kBigWidth = 40, kBigHeight = 24;
    std::string path = Converted(std::string("in.") + kind.name, kBigWidth, kBigHeight);
    EXPECT_EQ(FileType(path.c_str()), kind.type);

    HGLOBAL image = Kept(kind.load(path.c_str()));
    ASSERT_NE(image, nullptr) << GetLastPicLibError();
    std::vector<BYTE> bytes = ImageBytes(image);
    EXPECT_EQ(Little(bytes, 28, 2), 24u);
    int distance = DistanceFromPattern(SeenByReader(image), kBigWidth, kBigHeight, kind.tolerance ? 4 : 0);
    EXPECT_GE(distance, 0) << "size";
    EXPECT_LE(distance, kind.tolerance);
}

TEST_P(OtherKinds, CutShortAreRefused)
{
    const OtherKind& kind = GetParam();
    std::vector<BYTE> whole = ReadHostFile(HostPath(Converted(std::string("in.") + kind.name, 40, 24)));
    std::string cut = Place(std::string("cut.") + kind.name, std::vector<BYTE>(whole.begin(), whole.begin() + 24));
    EXPECT_EQ(Kept(kind.load(cut.c_str())), nullptr);
    EXPECT_EQ(GetLastPicLibError(), PIC_ERR_FORMAT);
}

// A picture bomb: the file of the kind, its header declaring 8192 x 8192
// pixels, a few dozen times more than its bytes can hold however well they
// compress (and more than the library takes).
std::vector<BYTE> DeclaringTheLargestPicture(const std::string& kind, std::vector<BYTE> file)
{
    auto putLittle = [&](size_t at, int value) { Put(file, at, static_cast<uint32_t>(value), 2); };
    auto putBig = [&](size_t at, int value) {
        file[at] = static_cast<BYTE>(value >> 8);
        file[at + 1] = static_cast<BYTE>(value);
    };
    if (kind == "gif") {  // the logical screen, which the picture fills
        putLittle(6, 8192);
        putLittle(8, 8192);
    } else if (kind == "pcx") {  // the last column and row
        putLittle(8, 8191);
        putLittle(10, 8191);
    } else if (kind == "tga") {
        putLittle(12, 8192);
        putLittle(14, 8192);
    } else if (kind == "jpg") {  // the frame header after its marker
        const BYTE frame[] = {0xFF, 0xC0};
        auto found = std::search(file.begin(), file.end(), std::begin(frame), std::end(frame));
        const size_t at = static_cast<size_t>(found - file.begin());
        putBig(at + 5, 8192);
        putBig(at + 7, 8192);
    } else if (kind == "tif") {  // the first directory's width and length, as short values
        const size_t directory = Little(file, 4, 4);
        for (size_t entry = directory + 2; entry + 12 <= file.size(); entry += 12) {
            const uint32_t tag = Little(file, entry, 2);
            if (tag != 256 && tag != 257) continue;
            Put(file, entry + 2, 4, 2);  // LONG
            Put(file, entry + 8, 8192, 4);
        }
    }
    return file;
}

TEST_P(OtherKinds, DeclaringMorePixelsThanTheFileCanHoldIsRefused)
{
    const OtherKind& kind = GetParam();
    std::vector<BYTE> whole = ReadHostFile(HostPath(Converted(std::string("in.") + kind.name, 40, 24)));
    std::string bomb = Place(std::string("bomb.") + kind.name, DeclaringTheLargestPicture(kind.name, whole));
    EXPECT_EQ(Kept(kind.load(bomb.c_str())), nullptr);
    EXPECT_EQ(GetLastPicLibError(), PIC_ERR_FORMAT);
}

INSTANTIATE_TEST_SUITE_P(, OtherKinds, ::testing::ValuesIn(kOtherKinds),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ImageLoadTest, FilesOfNoKnownKindHaveTypeZero)
{
    std::vector<BYTE> targa = ReadHostFile(HostPath(Converted("in.tga", 8, 8)));
    EXPECT_EQ(FileType(Place("notes.txt", {'h', 'e', 'l', 'l', 'o'}).c_str()), 0);
    EXPECT_EQ(FileType(Place("empty.bmp", {}).c_str()), 0);
    EXPECT_EQ(FileType(Place("targa.bin", targa).c_str()), 0) << "a Targa file is known by its name";
    EXPECT_EQ(FileType("C:\\Pictures\\missing.bmp"), 0);
    EXPECT_EQ(FileType(nullptr), 0);
}

TEST_F(ImageLoadTest, AMissingFileCannotBeOpened)
{
    EXPECT_EQ(Kept(LoadBMP("C:\\Pictures\\missing.bmp")), nullptr);
    EXPECT_EQ(GetLastPicLibError(), PIC_ERR_OPEN);
}

struct HostileBmp {
    const char* name;
    std::function<void(std::vector<BYTE>&)> damage;
};
void PrintTo(const HostileBmp& hostile, std::ostream* out) { *out << hostile.name; }

const HostileBmp kHostileBmps[] = {
    {"LastPixelMissing", [](auto& file) { file.pop_back(); }},
    {"HeadersCutShort", [](auto& file) { file.resize(40); }},
    {"PixelsBeyondTheEnd", [](auto& file) { Put(file, 10, static_cast<uint32_t>(file.size()), 4); }},
    {"PixelsInsideTheColourTable", [](auto& file) { Put(file, 10, 60, 4); }},
    {"WiderThanItsPixels", [](auto& file) { Put(file, 18, 4000, 4); }},
    {"WiderThanAnyPicture", [](auto& file) { Put(file, 18, 0x7FFFFFFF, 4); }},
    {"NegativeWidth", [](auto& file) { Put(file, 18, static_cast<uint32_t>(-kWidth), 4); }},
    {"LowestHeight", [](auto& file) { Put(file, 22, 0x80000000u, 4); }},
    {"ZeroHeight", [](auto& file) { Put(file, 22, 0, 4); }},
    {"InfoHeaderBeyondTheEnd", [](auto& file) { Put(file, 14, 0xFFFFFFF0u, 4); }},
    {"MoreColoursThanTheDepthHolds", [](auto& file) { Put(file, 46, 257, 4); }},
    {"RunLengthCoded", [](auto& file) { Put(file, 30, 1, 4); }},
    {"SevenBitsAPixel", [](auto& file) { Put(file, 28, 7, 2); }},
    {"TwoPlanes", [](auto& file) { Put(file, 26, 2, 2); }},
};

class HostileBmps : public ImageLoadTest, public ::testing::WithParamInterface<HostileBmp> {};

TEST_P(HostileBmps, AreRefusedAsDamaged)
{
    std::vector<BYTE> file = PatternBmp(kWidth, kHeight, 8, false);
    GetParam().damage(file);
    EXPECT_EQ(Kept(LoadBMP(Place("hostile.bmp", file).c_str())), nullptr);
    EXPECT_EQ(GetLastPicLibError(), PIC_ERR_FORMAT);
}

INSTANTIATE_TEST_SUITE_P(, HostileBmps, ::testing::ValuesIn(kHostileBmps),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ImageLoadTest, APictureOfMorePixelsThanTheLibraryTakesIsRefusedThoughItsFileHoldsThem)
{
    HGLOBAL largest = Kept(LoadBMP(Place("largest.bmp", PatternBmp(4096, 4096, 1, false)).c_str()));
    ASSERT_NE(largest, nullptr) << GetLastPicLibError();
    EXPECT_EQ(Little(ImageBytes(largest), 18, 4), 4096u);
    EXPECT_EQ(Kept(LoadBMP(Place("larger.bmp", PatternBmp(4097, 4096, 1, false)).c_str())), nullptr);
    EXPECT_EQ(GetLastPicLibError(), PIC_ERR_FORMAT);
}

TEST_F(ImageLoadTest, ABmpWithFewerColoursThanItsDepthGetsTheFullTableWithStrayIndexesBlack)
{
    std::vector<BYTE> file = PatternBmp(kWidth, kHeight, 8, false);
    Put(file, 46, 1, 4);  // only white is listed: the red pixels' index 1 lies beyond the table
    HGLOBAL image = Kept(LoadBMP(Place("short.bmp", file).c_str()));
    ASSERT_NE(image, nullptr);
    std::vector<BYTE> bytes = ImageBytes(image);
    EXPECT_EQ(Little(bytes, 46, 4), 256u) << "colours listed";
    EXPECT_EQ(Little(bytes, 10, 4), 54u + 256 * 4) << "where the rows start";
    EXPECT_EQ(Little(bytes, 54, 4), 0xFFFFFFu) << "white kept";
    EXPECT_EQ(Little(bytes, 58, 4), 0u) << "the rest black";

    std::string jpeg = "C:\\Pictures\\short.jpg";
    ASSERT_TRUE(SaveJPG(jpeg.c_str(), image, 100));
    std::vector<unsigned char> seen = DecodedBgr(HostPath(jpeg));
    ASSERT_EQ(seen.size(), static_cast<size_t>(kWidth * kHeight * 3));
    EXPECT_LT(seen[0] + seen[1] + seen[2], 3 * 40) << "top left pixel, red in the file, has no colour";
}

struct JpegSave {
    int bits;
    int quality;
    int tolerance;
};
void PrintTo(const JpegSave& save, std::ostream* out) { *out << save.bits << " bits, quality " << save.quality; }

class JpegSaves : public ImageLoadTest, public ::testing::WithParamInterface<JpegSave> {};

TEST_P(JpegSaves, OpenInAReaderAtThePicturesSizeAndColours)
{
    auto [bits, quality, tolerance] = GetParam();
    constexpr int kBigWidth = 48, kBigHeight = 30;
    HGLOBAL image = Kept(LoadBMP(Place("in.bmp", PatternBmp(kBigWidth, kBigHeight, bits, false)).c_str()));
    ASSERT_NE(image, nullptr);

    std::string jpeg = "C:\\Pictures\\out.jpg";
    ASSERT_TRUE(SaveJPG(jpeg.c_str(), image, quality));
    EXPECT_EQ(GetLastPicLibError(), PIC_ERR_NONE);
    MediaProbe probe(HostPath(jpeg));
    ASSERT_TRUE(probe.Opened());
    EXPECT_EQ(probe.Text("stream.0.codec_name"), "mjpeg");
    EXPECT_EQ(probe.Number("stream.0.width"), kBigWidth);
    EXPECT_EQ(probe.Number("stream.0.height"), kBigHeight);
    int distance = DistanceFromPattern(DecodedBgr(HostPath(jpeg)), kBigWidth, kBigHeight, 6);
    EXPECT_GE(distance, 0);
    EXPECT_LE(distance, tolerance);
}

INSTANTIATE_TEST_SUITE_P(, JpegSaves,
                         ::testing::Values(JpegSave{24, 100, 8}, JpegSave{24, 75, 24}, JpegSave{24, 10, 60},
                                           JpegSave{8, 90, 16}, JpegSave{1, 90, 16}, JpegSave{32, 90, 16}),
                         [](const auto& info) {
                             return std::to_string(info.param.bits) + "BitsQuality" +
                                    std::to_string(info.param.quality);
                         });

TEST_F(ImageLoadTest, AHigherQualityGivesALargerFile)
{
    HGLOBAL image = Kept(LoadBMP(Place("in.bmp", PatternBmp(48, 30, 24, false)).c_str()));
    ASSERT_NE(image, nullptr);
    ASSERT_TRUE(SaveJPG("C:\\Pictures\\low.jpg", image, 10));
    ASSERT_TRUE(SaveJPG("C:\\Pictures\\high.jpg", image, 100));
    EXPECT_LT(std::filesystem::file_size(HostPath("C:\\Pictures\\low.jpg")),
              std::filesystem::file_size(HostPath("C:\\Pictures\\high.jpg")));
}

TEST_F(ImageLoadTest, AnImageWhoseHeaderPromisesMoreThanItsBlockIsNotSaved)
{
    std::vector<BYTE> lying = PatternBmp(kWidth, kHeight, 24, false);
    Put(lying, 22, 100, 4);
    HGLOBAL image = Kept(GlobalAlloc(GMEM_MOVEABLE, lying.size()));
    std::memcpy(GlobalLock(image), lying.data(), lying.size());
    GlobalUnlock(image);

    EXPECT_FALSE(SaveJPG("C:\\Pictures\\lying.jpg", image, 90));
    EXPECT_EQ(GetLastPicLibError(), PIC_ERR_PICTURE);
    EXPECT_FALSE(SaveJPG("C:\\Pictures\\lying.jpg", nullptr, 90));
    EXPECT_EQ(GetLastPicLibError(), PIC_ERR_PICTURE);
    EXPECT_EQ(GetFileAttributesA("C:\\Pictures\\lying.jpg"), INVALID_FILE_ATTRIBUTES);
}

TEST_F(ImageLoadTest, ASaveIntoAMissingFolderFailsAsAWrite)
{
    HGLOBAL image = Kept(LoadBMP(Place("in.bmp", PatternBmp(kWidth, kHeight, 24, false)).c_str()));
    EXPECT_FALSE(SaveJPG("C:\\Missing\\out.jpg", image, 90));
    EXPECT_EQ(GetLastPicLibError(), PIC_ERR_WRITE);
}

}  // namespace
