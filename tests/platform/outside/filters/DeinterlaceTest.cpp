// The deinterlace ("still") filter: frames pass unchanged, the last one can
// be written as a BMP or a JPEG file, read back here as picture readers do,
// and its settings read back.
#include <gmock/gmock.h>

#include <csetjmp>
#include <cstdio>
#include <fstream>
#include <iterator>

#include <jpeglib.h>

#include "OutsideFilterTestSupport.h"
#include "fileapi.h"
#include "platform/outside/OrvaneFilters.h"
#include "platform/drives.h"
#include "platform/paths.h"

namespace outside_test {
namespace {

using ::testing::ElementsAreArray;

std::vector<BYTE> HostFile(const char* windowsPath)
{
    std::ifstream file(platform::TranslatePath(windowsPath).path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

uint32_t Little(const std::vector<BYTE>& bytes, size_t at, int size)
{
    uint32_t value = 0;
    for (int i = size - 1; i >= 0; --i) value = value << 8 | bytes[at + static_cast<size_t>(i)];
    return value;
}

MediaType Picture(const GUID& subtype, LONG width, LONG height, WORD bits)
{
    VIDEOINFOHEADER info{};
    info.AvgTimePerFrame = 400000;
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = bits;
    return MediaType::WithFormat(MEDIATYPE_Video, subtype, FORMAT_VideoInfo, info);
}

struct DecodedJpeg {
    int width = 0;
    int height = 0;
    std::vector<BYTE> rgb;
};

struct JpegReadFailure {
    jpeg_error_mgr manager;
    std::jmp_buf jump;
};

void LeaveOnError(j_common_ptr info) { std::longjmp(reinterpret_cast<JpegReadFailure*>(info->err)->jump, 1); }

bool DecodeJpeg(const std::vector<BYTE>& file, DecodedJpeg& out)
{
    jpeg_decompress_struct info;
    JpegReadFailure failure;
    info.err = jpeg_std_error(&failure.manager);
    failure.manager.error_exit = LeaveOnError;
    if (setjmp(failure.jump)) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, file.data(), file.size());
    jpeg_read_header(&info, TRUE);
    info.out_color_space = JCS_RGB;
    jpeg_start_decompress(&info);
    out.width = static_cast<int>(info.output_width);
    out.height = static_cast<int>(info.output_height);
    out.rgb.resize(static_cast<size_t>(out.width) * static_cast<size_t>(out.height) * 3);
    while (info.output_scanline < info.output_height) {
        JSAMPROW row = out.rgb.data() + static_cast<size_t>(info.output_scanline) * static_cast<size_t>(out.width) * 3;
        jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return true;
}

class DeinterlaceTest : public OutsideFilterTest {
protected:
    void SetUp() override
    {
        OutsideFilterTest::SetUp();
        ASSERT_TRUE(CreateDirectoryA("C:\\Snap", nullptr));
        m_still = &Add(CLSID_OrvaneDeinterlace, u"Still");
        ASSERT_EQ(m_still->QueryInterface(IID_PPV_ARGS(m_settings.Put())), S_OK);
    }
    void TearDown() override
    {
        m_settings.Reset();
        OutsideFilterTest::TearDown();
    }

    // Passes `frame` (of `type`) through the filter once.
    void Pass(const MediaType& type, std::vector<BYTE> frame)
    {
        PieceSource& source = Add(Make<PieceSource>(type, std::vector<std::vector<BYTE>>{frame}), u"Source");
        KeepAllSink& sink = Add(Make<KeepAllSink>(), u"Sink");
        ASSERT_EQ(Connect(source, "Out", *m_still, "Input"), S_OK);
        ASSERT_EQ(Connect(*m_still, "Output", sink, "In"), S_OK);
        RunFor(10);
        m_control->Stop();
        EXPECT_EQ(sink.Bytes(), frame) << "frames pass unchanged";
    }

    Filter* m_still = nullptr;
    Ref<IDeinterlaceSettings> m_settings;
};

TEST_F(DeinterlaceTest, TheBmpOfAnRgbFrameHoldsItsRowsAsTheyWereStored)
{
    // 3 x 2, rows from the bottom, each padded to 12 bytes.
    std::vector<BYTE> frame = {1, 2, 3, 4, 5, 6, 7, 8, 9, 0, 0, 0, 10, 11, 12, 13, 14, 15, 16, 17, 18, 0, 0, 0};
    Pass(Picture(MEDIASUBTYPE_RGB24, 3, 2, 24), frame);
    ASSERT_EQ(m_settings->SnapPicture(u"C:\\Snap\\still.bmp", SNAP_FORMAT_BMP, 0), S_OK);

    std::vector<BYTE> bmp = HostFile("C:\\Snap\\still.bmp");
    ASSERT_EQ(bmp.size(), 54u + 24);
    EXPECT_EQ(bmp[0], 'B');
    EXPECT_EQ(bmp[1], 'M');
    EXPECT_EQ(Little(bmp, 2, 4), 78u);   // file size
    EXPECT_EQ(Little(bmp, 6, 4), 0u);    // reserved
    EXPECT_EQ(Little(bmp, 10, 4), 54u);  // pixel data offset
    EXPECT_EQ(Little(bmp, 14, 4), 40u);  // header size
    EXPECT_EQ(Little(bmp, 18, 4), 3u);
    EXPECT_EQ(Little(bmp, 22, 4), 2u);   // positive: rows from the bottom
    EXPECT_EQ(Little(bmp, 26, 2), 1u);   // planes
    EXPECT_EQ(Little(bmp, 28, 2), 24u);  // bits a pixel
    EXPECT_EQ(Little(bmp, 30, 4), 0u);   // BI_RGB
    EXPECT_EQ(Little(bmp, 34, 4), 24u);  // image size
    EXPECT_THAT(std::vector<BYTE>(bmp.begin() + 54, bmp.end()), ElementsAreArray(frame));
}

TEST_F(DeinterlaceTest, AYuy2FrameIsTurnedIntoItsColours)
{
    // Top row black and white, bottom row red (BT.601 studio range).
    Pass(Picture(MEDIASUBTYPE_YUY2, 2, 2, 16), {16, 128, 235, 128, 81, 90, 81, 240});
    ASSERT_EQ(m_settings->SnapPicture(u"C:\\Snap\\still.bmp", SNAP_FORMAT_BMP, 0), S_OK);
    std::vector<BYTE> bmp = HostFile("C:\\Snap\\still.bmp");
    ASSERT_EQ(bmp.size(), 54u + 16);
    // Rows from the bottom, blue-green-red, padded to 8 bytes.
    EXPECT_THAT(std::vector<BYTE>(bmp.begin() + 54, bmp.end()),
                ElementsAreArray<BYTE>({0, 0, 255, 0, 0, 255, 0, 0, 0, 0, 0, 255, 255, 255, 0, 0}));
}

TEST_F(DeinterlaceTest, TheJpegDecodesToThePictureAtItsSize)
{
    constexpr LONG kWidth = 32, kHeight = 16;
    std::vector<BYTE> frame;
    for (int pixel = 0; pixel < kWidth * kHeight; ++pixel) frame.insert(frame.end(), {50, 100, 200, 0});  // BGRX
    Pass(Picture(MEDIASUBTYPE_RGB32, kWidth, kHeight, 32), frame);
    ASSERT_EQ(m_settings->SnapPicture(u"C:\\Snap\\still.jpg", SNAP_FORMAT_JPEG, 90), S_OK);

    DecodedJpeg picture;
    ASSERT_TRUE(DecodeJpeg(HostFile("C:\\Snap\\still.jpg"), picture));
    EXPECT_EQ(picture.width, kWidth);
    EXPECT_EQ(picture.height, kHeight);
    for (size_t i = 0; i < picture.rgb.size(); i += 3) {
        ASSERT_NEAR(picture.rgb[i], 200, 6) << "red at " << i;
        ASSERT_NEAR(picture.rgb[i + 1], 100, 6) << "green at " << i;
        ASSERT_NEAR(picture.rgb[i + 2], 50, 6) << "blue at " << i;
    }
}

TEST_F(DeinterlaceTest, NoPictureIsWrittenBeforeAFrameNorWhereItCannotBeWhole)
{
    EXPECT_EQ(m_settings->SnapPicture(u"C:\\Snap\\still.bmp", SNAP_FORMAT_BMP, 0), VFW_E_WRONG_STATE);
    Pass(Picture(MEDIASUBTYPE_RGB24, 1, 1, 24), {1, 2, 3, 0});
    EXPECT_EQ(m_settings->SnapPicture(u"C:\\Snap\\still.gif", 3, 0), E_INVALIDARG);
    EXPECT_EQ(m_settings->SnapPicture(u"C:\\Missing\\still.bmp", SNAP_FORMAT_BMP, 0),
              HRESULT_FROM_WIN32(ERROR_PATH_NOT_FOUND));
    // A picture that does not fit leaves no part of itself behind.
    platform::DriveSettings small;
    small.quotaBytes = 20;
    ASSERT_TRUE(platform::AddDrive('D', small));
    EXPECT_EQ(m_settings->SnapPicture(u"D:\\still.bmp", SNAP_FORMAT_BMP, 0), HRESULT_FROM_WIN32(ERROR_DISK_FULL));
    EXPECT_EQ(GetFileAttributesA("D:\\still.bmp"), INVALID_FILE_ATTRIBUTES);
}

TEST_F(DeinterlaceTest, SettingsReadBackAndLevelsStayWithinTheirRange)
{
    int value = 0;
    VARIANT_BOOL on = VARIANT_FALSE;
    ASSERT_EQ(m_settings->SetMode(DEINTERLACE_MODE_BASE + 1), S_OK);
    ASSERT_EQ(m_settings->GetMode(&value), S_OK);
    EXPECT_EQ(value, DEINTERLACE_MODE_BASE + 1);
    ASSERT_EQ(m_settings->SetLevel(DEINTERLACE_LEVEL_MAX), S_OK);
    EXPECT_EQ(m_settings->SetLevel(DEINTERLACE_LEVEL_MAX + 1), E_INVALIDARG);
    ASSERT_EQ(m_settings->GetLevel(&value), S_OK);
    EXPECT_EQ(value, DEINTERLACE_LEVEL_MAX);
    ASSERT_EQ(m_settings->SetOption(VARIANT_TRUE), S_OK);
    ASSERT_EQ(m_settings->GetOption(&on), S_OK);
    EXPECT_EQ(on, VARIANT_TRUE);
    ASSERT_EQ(m_settings->GetEnabled(&on), S_OK);
    EXPECT_EQ(on, VARIANT_FALSE);
}

}  // namespace
}  // namespace outside_test
