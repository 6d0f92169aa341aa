// Picture objects loaded from streams: their size in HIMETRIC units, drawing
// upright from the bottom-up picture coordinates, and refusal of bytes that
// hold no whole picture.
#include <gtest/gtest.h>

#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include "PictureFiles.h"
#include "objbase.h"
#include "olectl.h"
#include "platform/com.h"
#include "windows.h"

namespace ole_picture_test {

using namespace testing_support;
using platform::com::LeakCheck;
using platform::com::Ref;

constexpr int kWidth = 10;
constexpr int kHeight = 6;

// A stream owning a copy of `bytes`.
Ref<IStream> StreamOf(const std::vector<unsigned char>& bytes)
{
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, bytes.size());
    // A block of no bytes has no memory to lock, so the copy is skipped for empty input, which the
    // NoBytes case uses.
    if (!bytes.empty()) std::memcpy(GlobalLock(memory), bytes.data(), bytes.size());
    GlobalUnlock(memory);
    Ref<IStream> stream;
    // TRUE hands the block to the stream, which frees it on its last release, so it is not freed
    // here. The stream needs a block allocated as moveable.
    EXPECT_EQ(CreateStreamOnHGlobal(memory, TRUE, stream.Put()), S_OK);
    return stream;
}

HRESULT Load(const std::vector<unsigned char>& bytes, LONG size, Ref<IPicture>& picture)
{
    // The local reference to the stream ends with this function, so the picture has to work
    // afterwards without the caller holding the stream.
    Ref<IStream> stream = StreamOf(bytes);
    return OleLoadPicture(stream.Get(), size, FALSE, IID_IPicture, reinterpret_cast<void**>(picture.Put()));
}

// What the picture draws into a bitmap of its pixel size, rows from the top.
std::vector<unsigned char> Rendered(IPicture* picture, LONG sourceY, LONG sourceHeight)
{
    OLE_XSIZE_HIMETRIC width = 0;
    picture->get_Width(&width);
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP canvas = CreateBitmap(kWidth, kHeight, 1, 32, nullptr);
    HGDIOBJ old = SelectObject(dc, canvas);
    // The source always spans the full width, while the caller picks the starting height and
    // direction. A negative sourceHeight reads downwards from sourceY.
    EXPECT_EQ(picture->Render(dc, 0, 0, kWidth, kHeight, 0, sourceY, width, sourceHeight, nullptr), S_OK);
    std::vector<unsigned char> bgr;
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            COLORREF colour = GetPixel(dc, x, y);
            // The channels are stored blue first, to match the order in which the pattern is
            // compared.
            bgr.insert(bgr.end(), {GetBValue(colour), GetGValue(colour), GetRValue(colour)});
        }
    }
    // The canvas must leave the device context before it is deleted, since a bitmap still selected
    // into one cannot be.
    SelectObject(dc, old);
    DeleteObject(canvas);
    DeleteDC(dc);
    return bgr;
}

std::vector<unsigned char> UpsideDown(const std::vector<unsigned char>& bgr)
{
    std::vector<unsigned char> turned;
    for (int y = kHeight - 1; y >= 0; --y) {
        // Rows are packed without padding, 30 bytes each, so the last one, y = 5, starts at byte
        // 150.
        auto row = bgr.begin() + y * kWidth * 3;
        turned.insert(turned.end(), row, row + kWidth * 3);
    }
    return turned;
}

TEST(OlePicture, MeasuresInHimetricAndDrawsUprightFromItsHeightDown)
{
    // Declared outside the inner block so that the picture is released before the leaks are read.
    LeakCheck leaks;
    {
        Ref<IPicture> picture;
        std::vector<unsigned char> file = PatternBmp(kWidth, kHeight, 24, false);
        ASSERT_EQ(Load(file, 0, picture), S_OK) << "a size of 0 reads the whole stream";
        SHORT type = PICTYPE_NONE;
        EXPECT_EQ(picture->get_Type(&type), S_OK);
        EXPECT_EQ(type, PICTYPE_BITMAP);
        OLE_HANDLE handle = 0;
        EXPECT_EQ(picture->get_Handle(&handle), S_OK);
        EXPECT_NE(handle, 0u);

        HDC screen = GetDC(nullptr);
        int perInchX = GetDeviceCaps(screen, LOGPIXELSX), perInchY = GetDeviceCaps(screen, LOGPIXELSY);
        ReleaseDC(nullptr, screen);
        OLE_XSIZE_HIMETRIC width = 0;
        OLE_YSIZE_HIMETRIC height = 0;
        picture->get_Width(&width);
        picture->get_Height(&height);
        // 2540 hundredths of a millimetre an inch.
        EXPECT_NEAR(width, kWidth * 2540.0 / perInchX, 0.5);
        EXPECT_NEAR(height, kHeight * 2540.0 / perInchY, 0.5);

        // Picture coordinates grow upwards from the bottom edge, so an upright drawing starts at
        // the full height and runs down by a negative one.
        EXPECT_EQ(DistanceFromPattern(Rendered(picture.Get(), height, -height), kWidth, kHeight), 0);
        EXPECT_EQ(DistanceFromPattern(UpsideDown(Rendered(picture.Get(), 0, height)), kWidth, kHeight), 0)
            << "a positive source height from the bottom edge turns the picture over";
    }
    EXPECT_EQ(leaks.Leaks(), "");
}

struct Refusal {
    const char* name;
    std::vector<unsigned char> bytes;
    // The length told to the loader, which may differ from bytes.size(); 0 asks for the whole
    // stream.
    LONG size;
};
void PrintTo(const Refusal& refusal, std::ostream* out) { *out << refusal.name; }

class OlePictureRefusals : public ::testing::TestWithParam<Refusal> {};

TEST_P(OlePictureRefusals, GiveNoPicture)
{
    Ref<IPicture> picture;
    EXPECT_EQ(Load(GetParam().bytes, GetParam().size, picture), CTL_E_INVALIDPICTURE);
    // The output pointer must stay null on failure, not just the result code be right.
    EXPECT_FALSE(picture);
}

std::vector<unsigned char> Truncated(std::vector<unsigned char> file)
{
    // A 24-bit row of 10 pixels is 30 bytes plus 2 of padding, so dropping 7 bytes loses 5 bytes
    // of real pixels and not padding alone.
    file.resize(file.size() - 7);
    return file;
}

const std::vector<unsigned char> kBmp = PatternBmp(kWidth, kHeight, 24, false);

// LengthShorterThanTheFile passes a complete file but announces half of it, so the loader must
// respect the length given and not read on to the rest.
INSTANTIATE_TEST_SUITE_P(
    , OlePictureRefusals,
    ::testing::Values(Refusal{"Garbage", {'n', 'o', 't', ' ', 'a', ' ', 'p', 'i', 'c'}, 9},
                      Refusal{"TruncatedBmp", Truncated(kBmp), static_cast<LONG>(kBmp.size() - 7)},
                      Refusal{"LengthShorterThanTheFile", kBmp, static_cast<LONG>(kBmp.size() / 2)},
                      Refusal{"NoBytes", {}, 0}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace ole_picture_test
