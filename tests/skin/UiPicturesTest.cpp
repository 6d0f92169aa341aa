// Pictures turned into bitmaps: each kind of picture file, from a resource and
// from a file, gives a bitmap of the picture's own pixels; the conversion
// fills the background, draws the picture upright and hands the bitmap over
// only when the picture drew; bitmap objects already in use, missing or empty
// resources, unopenable files and bytes that hold no picture give nothing.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "PictureFiles.h"
#include "TestMachine.h"
#include "UiPictures.h"
#include "platform/com.h"
#include "platform/resources.h"

namespace ui_pictures_test {

using namespace testing_support;

constexpr int kWidth = 40;
constexpr int kHeight = 30;
constexpr UINT kPictureId = 300;
constexpr UINT kEmptyId = 301;
constexpr const char* kPictureType = "PICTURE";
constexpr const char* kModule = "Pictures.dll";

// The bitmap's pixels, rows from the top, blue, green, red.
std::vector<unsigned char> PixelsOf(CBitmap& bitmap, int width, int height)
{
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    CBitmap* old = dc.SelectObject(&bitmap);
    std::vector<unsigned char> bgr;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            COLORREF colour = dc.GetPixel(x, y);
            bgr.insert(bgr.end(), {GetBValue(colour), GetGValue(colour), GetRValue(colour)});
        }
    }
    dc.SelectObject(old);
    return bgr;
}

CSize SizeOf(CBitmap& bitmap)
{
    BITMAP info{};
    bitmap.GetBitmap(&info);
    return CSize(info.bmWidth, info.bmHeight);
}

enum class Source { Resource, File };

struct PictureCase {
    const char* extension;
    Source source;
    int tolerance;  // JPEG's coding and GIF's palette change colours a little
};
void PrintTo(const PictureCase& c, std::ostream* out)
{
    *out << c.extension << (c.source == Source::Resource ? " resource" : " file");
}

// The pattern as C:\Pictures\pattern.<extension> (converted by ffmpeg from
// the BMP), and as resource 300 of type PICTURE in Pictures.dll.
class PicturesTest : public MachineTest {
protected:
    void SetUp() override { ASSERT_TRUE(CreateDirectoryA("C:\\Pictures", nullptr)); }
    void TearDown() override
    {
        if (m_module) FreeLibrary(m_module);
    }

    std::string Place(const std::string& extension)
    {
        std::string bmp = "C:\\Pictures\\pattern.bmp";
        WriteHostFile(HostPath(bmp), PatternBmp(kWidth, kHeight, 24, false));
        std::string path = "C:\\Pictures\\pattern." + extension;
        if (extension != "bmp") {
            EXPECT_TRUE(ConvertPicture(HostPath(bmp), HostPath(path))) << path;
        }
        return path;
    }

    HMODULE InstallResources(const std::vector<BYTE>& picture)
    {
        platform::resources::Bundle bundle;
        auto type = platform::resources::ResourceId::From(kPictureType);
        bundle.resources[{type, platform::resources::ResourceId::From(MAKEINTRESOURCE(kPictureId))}] = picture;
        bundle.resources[{type, platform::resources::ResourceId::From(MAKEINTRESOURCE(kEmptyId))}] = {};
        EXPECT_TRUE(m_machine.InstallBundle(kModule, bundle));
        m_module = LoadLibraryA(kModule);
        return m_module;
    }

    HMODULE m_module = nullptr;
};

class PictureKinds : public PicturesTest, public ::testing::WithParamInterface<PictureCase> {};

TEST_P(PictureKinds, LoadAsABitmapOfThePicturesPixels)
{
    const PictureCase& picture = GetParam();
    platform::com::LeakCheck leaks;
    std::string path = Place(picture.extension);
    CBitmap bitmap;
    if (picture.source == Source::File) {
        ASSERT_TRUE(LoadPictureBitmap(&bitmap, path.c_str(), RGB(0, 0, 255)));
    } else {
        HMODULE module = InstallResources(ReadHostFile(HostPath(path)));
        ASSERT_NE(module, nullptr);
        ASSERT_TRUE(LoadPictureBitmap(&bitmap, kPictureId, kPictureType, module, RGB(0, 0, 255)));
    }
    EXPECT_EQ(SizeOf(bitmap), CSize(kWidth, kHeight));
    int margin = picture.tolerance ? 4 : 0;
    int distance = DistanceFromPattern(PixelsOf(bitmap, kWidth, kHeight), kWidth, kHeight, margin);
    EXPECT_GE(distance, 0);
    EXPECT_LE(distance, picture.tolerance);
    EXPECT_EQ(leaks.Leaks(), "") << "the picture and its stream are released";
}

INSTANTIATE_TEST_SUITE_P(, PictureKinds,
                         ::testing::Values(PictureCase{"bmp", Source::Resource, 0}, PictureCase{"bmp", Source::File, 0},
                                           PictureCase{"jpg", Source::Resource, 40},
                                           PictureCase{"jpg", Source::File, 40},
                                           PictureCase{"gif", Source::File, 40}),
                         [](const auto& info) {
                             return std::string(info.param.extension) +
                                    (info.param.source == Source::Resource ? "Resource" : "File");
                         });

TEST_F(PicturesTest, AreRefusedWithoutTouchingTheBitmapObject)
{
    std::string bmp = Place("bmp");
    HMODULE module = InstallResources(ReadHostFile(HostPath(bmp)));
    ASSERT_NE(module, nullptr);

    CBitmap held;
    held.CreateBitmap(2, 2, 1, 32, nullptr);
    HGDIOBJ before = held.m_hObject;
    EXPECT_FALSE(LoadPictureBitmap(&held, kPictureId, kPictureType, module, 0));
    EXPECT_FALSE(LoadPictureBitmap(&held, bmp.c_str(), 0));
    EXPECT_EQ(held.m_hObject, before) << "a bitmap object in use keeps its bitmap";

    CBitmap empty;
    EXPECT_FALSE(LoadPictureBitmap(&empty, kPictureId + 10, kPictureType, module, 0)) << "missing resource";
    EXPECT_FALSE(LoadPictureBitmap(&empty, kEmptyId, kPictureType, module, 0)) << "empty resource";
    EXPECT_FALSE(LoadPictureBitmap(&empty, "C:\\Pictures\\missing.bmp", 0)) << "unopenable file";
    WriteHostText("C:\\Pictures\\garbage.bmp", "BM but nothing a picture needs");
    EXPECT_FALSE(LoadPictureBitmap(&empty, "C:\\Pictures\\garbage.bmp", 0)) << "no picture in the file";
    EXPECT_EQ(empty.m_hObject, nullptr);
}

TEST(PictureFromMemory, GivesNoPictureForBytesThatHoldNone)
{
    const char garbage[] = "\xFF\xD8\xFF but no JPEG after it";
    EXPECT_EQ(PictureFromMemory(garbage, sizeof(garbage)), nullptr);
    EXPECT_EQ(PictureFromMemory(nullptr, 0), nullptr);
}

// A picture of one inch square that draws only its top-left pixel, and
// notes how it was asked to draw.
class OnePixelPicture final : public platform::com::Object<IPicture> {
public:
    explicit OnePixelPicture(HRESULT renderResult) : m_renderResult(renderResult) {}

    HRESULT get_Handle(OLE_HANDLE* handle) override { return *handle = 0, S_OK; }
    HRESULT get_hPal(OLE_HANDLE* palette) override { return *palette = 0, S_OK; }
    HRESULT get_Type(SHORT* type) override { return *type = PICTYPE_BITMAP, S_OK; }
    HRESULT get_Width(OLE_XSIZE_HIMETRIC* width) override { return *width = 2540, S_OK; }
    HRESULT get_Height(OLE_YSIZE_HIMETRIC* height) override { return *height = 2540, S_OK; }
    HRESULT Render(HDC dc, LONG x, LONG y, LONG width, LONG height, OLE_XPOS_HIMETRIC sourceX,
                   OLE_YPOS_HIMETRIC sourceY, OLE_XSIZE_HIMETRIC sourceWidth, OLE_YSIZE_HIMETRIC sourceHeight,
                   LPCRECT) override
    {
        m_asked = {x, y, width, height, sourceX, sourceY, sourceWidth, sourceHeight};
        SetPixel(dc, 0, 0, RGB(0, 255, 0));
        return m_renderResult;
    }

    std::vector<LONG> m_asked;

private:
    HRESULT m_renderResult;
};

TEST(PictureToBitmap, FillsTheBackgroundAndDrawsTheWholePictureUpright)
{
    HDC screen = GetDC(nullptr);
    int perInchX = GetDeviceCaps(screen, LOGPIXELSX), perInchY = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(nullptr, screen);

    platform::com::Ref<OnePixelPicture> picture = platform::com::Ref<OnePixelPicture>::Adopt(new OnePixelPicture(S_OK));
    CBitmap bitmap;
    ASSERT_TRUE(PictureToBitmap(&bitmap, picture.Get(), RGB(10, 20, 30)));
    EXPECT_EQ(SizeOf(bitmap), CSize(perInchX, perInchY)) << "an inch of picture is an inch of screen";
    EXPECT_EQ(picture->m_asked, (std::vector<LONG>{0, 0, perInchX, perInchY, 0, 2540, 2540, -2540}))
        << "from the top edge (picture coordinates rise from the bottom) down by the whole height";
    std::vector<unsigned char> pixels = PixelsOf(bitmap, 2, 1);
    EXPECT_EQ(pixels, (std::vector<unsigned char>{0, 255, 0, 30, 20, 10})) << "the picture on the background";

    CBitmap unfilled;
    ASSERT_TRUE(PictureToBitmap(&unfilled, picture.Get(), PICTURE_NO_BACKGROUND));
    EXPECT_EQ(PixelsOf(unfilled, 2, 1), (std::vector<unsigned char>{0, 255, 0, 0, 0, 0}))
        << "a new bitmap left as it was made";

    EXPECT_FALSE(PictureToBitmap(&bitmap, picture.Get(), 0)) << "the bitmap object holds one already";
    CBitmap none;
    EXPECT_FALSE(PictureToBitmap(&none, nullptr, 0));
    auto failing = platform::com::Ref<OnePixelPicture>::Adopt(new OnePixelPicture(E_FAIL));
    EXPECT_FALSE(PictureToBitmap(&none, failing.Get(), 0));
    EXPECT_EQ(none.m_hObject, nullptr) << "a picture that did not draw leaves no bitmap";
}

}  // namespace ui_pictures_test
