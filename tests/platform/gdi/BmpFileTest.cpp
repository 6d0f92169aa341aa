#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "GdiTestSupport.h"
#include "TestMachine.h"
#include "platform/gdi.h"
#include "platform/paths.h"
#include "windows.h"
// After the Win32 headers, whose TRUE and FALSE the picture library then keeps.
#include <gdk-pixbuf/gdk-pixbuf.h>

using namespace gdi_test;

namespace {

// What the picture library sees in a file, as COLORREFs row by row.
std::vector<std::vector<COLORREF>> ReadWithPictureLibrary(const std::string& hostPath)
{
    GError* error = nullptr;
    GdkPixbuf* picture = gdk_pixbuf_new_from_file(hostPath.c_str(), &error);
    if (!picture) {
        ADD_FAILURE() << "the picture library refused the file: " << (error ? error->message : "?");
        if (error) g_error_free(error);
        return {};
    }
    int width = gdk_pixbuf_get_width(picture), height = gdk_pixbuf_get_height(picture);
    int channels = gdk_pixbuf_get_n_channels(picture), stride = gdk_pixbuf_get_rowstride(picture);
    const guchar* pixels = gdk_pixbuf_read_pixels(picture);
    std::vector<std::vector<COLORREF>> rows(height, std::vector<COLORREF>(width));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const guchar* p = pixels + y * stride + x * channels;
            rows[y][x] = RGB(p[0], p[1], p[2]);
        }
    g_object_unref(picture);
    return rows;
}

class BmpRoundTrip : public testing_support::MachineTest, public ::testing::WithParamInterface<int> {};

TEST_P(BmpRoundTrip, APictureReadsTheSameInThePictureLibraryAndThroughLoadImage)
{
    int bits = GetParam();
    // 5 wide so that rows of every depth need padding; colours every depth holds.
    std::vector<std::vector<COLORREF>> picture =
        bits == 1 ? std::vector<std::vector<COLORREF>>{{kBlack, kWhite, kWhite, kBlack, kWhite},
                                                       {kWhite, kBlack, kBlack, kWhite, kBlack},
                                                       {kBlack, kBlack, kWhite, kWhite, kWhite}}
                  : std::vector<std::vector<COLORREF>>{{kRed, kGreen, kBlue, kYellow, kCyan},
                                                       {kMagenta, kWhite, kBlack, kRed, kGreen},
                                                       {kBlue, kBlue, kWhite, kBlack, kYellow}};
    MemoryBitmap bitmap(5, 3, bits);
    bitmap.Paint(picture);
    const char* path = "C:\\picture.bmp";
    ASSERT_TRUE(platform::gdi::SaveBmp(*platform::gdi::BitmapPixels(bitmap.Bitmap()), path));

    EXPECT_EQ(ReadWithPictureLibrary(platform::TranslatePath(path).path.string()), picture);

    HBITMAP loaded = static_cast<HBITMAP>(LoadImageA(nullptr, path, IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE));
    ASSERT_NE(loaded, nullptr);
    BITMAP info{};
    GetObject(loaded, sizeof(info), &info);
    EXPECT_EQ(info.bmBitsPixel, bits);
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, loaded);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x) EXPECT_EQ(GetPixel(dc, x, y), picture[y][x]) << "at " << x << "," << y;
    SelectObject(dc, old);
    DeleteDC(dc);
    DeleteObject(loaded);
}

INSTANTIATE_TEST_SUITE_P(EveryDepth, BmpRoundTrip, ::testing::Values(1, 8, 16, 24, 32),
                         [](const auto& info) { return std::to_string(info.param) + "Bits"; });

// A valid 2 x 2, 8-bit file to damage: 14 + 40 + 256 * 4 + 2 * 4 bytes.
std::vector<BYTE> GoodFile()
{
    MemoryBitmap bitmap(2, 2, 8);
    bitmap.Paint({{kRed, kGreen}, {kBlue, kWhite}});
    return platform::gdi::EncodeBmp(*platform::gdi::BitmapPixels(bitmap.Bitmap()));
}

template <typename T>
void Poke(std::vector<BYTE>& file, size_t at, T value)
{
    memcpy(file.data() + at, &value, sizeof(T));
}

constexpr size_t kOffBits = 10, kWidth = 18, kHeight = 22, kBitCount = 28, kColoursUsed = 46, kHeaderSize = 14;

struct HostileCase {
    const char* name;
    std::function<void(std::vector<BYTE>&)> damage;
};

class HostileBmp : public testing_support::MachineTest, public ::testing::WithParamInterface<HostileCase> {};

TEST_P(HostileBmp, IsRefusedWithoutReadingOutsideIt)
{
    std::vector<BYTE> file = GoodFile();
    GetParam().damage(file);
    std::string host = platform::TranslatePath("C:\\hostile.bmp").path.string();
    std::ofstream(host, std::ios::binary).write(reinterpret_cast<const char*>(file.data()), std::streamsize(file.size()));

    EXPECT_EQ(LoadImageA(nullptr, "C:\\hostile.bmp", IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE), nullptr);
    EXPECT_EQ(platform::gdi::DecodeBmp(file), nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    Table, HostileBmp,
    ::testing::Values(HostileCase{"TruncatedRows", [](auto& f) { f.resize(f.size() - 3); }},
                      HostileCase{"TruncatedHeader", [](auto& f) { f.resize(30); }},
                      HostileCase{"OffsetPastTheEnd", [](auto& f) { Poke<DWORD>(f, kOffBits, 0x7FFFFFF0); }},
                      HostileCase{"OffsetInsideTheHeader", [](auto& f) { Poke<DWORD>(f, kOffBits, 20); }},
                      HostileCase{"HugeWidth", [](auto& f) { Poke<LONG>(f, kWidth, 0x40000000); }},
                      HostileCase{"HugeHeight", [](auto& f) { Poke<LONG>(f, kHeight, -0x7FFFFFFF); }},
                      HostileCase{"LargeButUnbackedSize", [](auto& f) { Poke<LONG>(f, kHeight, 60000); }},
                      HostileCase{"ZeroWidth", [](auto& f) { Poke<LONG>(f, kWidth, 0); }},
                      HostileCase{"TooManyColours", [](auto& f) { Poke<DWORD>(f, kColoursUsed, 100000); }},
                      HostileCase{"UnknownDepth", [](auto& f) { Poke<WORD>(f, kBitCount, 7); }},
                      HostileCase{"HeaderSizeBeyondTheFile", [](auto& f) { Poke<DWORD>(f, kHeaderSize, 0x10000000); }},
                      HostileCase{"NotABitmap", [](auto& f) { f[0] = 'X'; }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(LoadImage, AMissingFileGivesNull)
{
    testing_support::TestMachine machine;
    EXPECT_EQ(LoadImageA(nullptr, "C:\\none.bmp", IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE), nullptr);
}

}  // namespace
