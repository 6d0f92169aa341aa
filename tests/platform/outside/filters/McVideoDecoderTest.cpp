// The vendor's MPEG video decoder: the output formats it offers follow what
// was withheld, at the input's picture size, and each sample gives a picture.
#include <gmock/gmock.h>

#include "OutsideFilterTestSupport.h"

namespace outside_test {
namespace {

DWORD FourCC(const char* code)
{
    return static_cast<DWORD>(code[0]) | static_cast<DWORD>(code[1]) << 8 | static_cast<DWORD>(code[2]) << 16 |
           static_cast<DWORD>(code[3]) << 24;
}

class McVideoDecoderTest : public OutsideFilterTest {
protected:
    void SetUp() override
    {
        OutsideFilterTest::SetUp();
        RegisterModules({"mcdsmpeg.ax"});
        m_decoder = &Add(CLSID_MCVideoDecoder, u"Decoder");
        ASSERT_EQ(m_decoder->QueryInterface(IID_PPV_ARGS(m_formats.Put())), S_OK);
    }
    void TearDown() override
    {
        m_formats.Reset();
        OutsideFilterTest::TearDown();
    }

    std::vector<GUID> OfferedSubtypes() const
    {
        std::vector<GUID> subtypes;
        for (const MediaType& type : m_decoder->PinNamed("Video Out")->Types()) subtypes.push_back(type.Sub());
        return subtypes;
    }

    Filter* m_decoder = nullptr;
    Ref<IMCDecoderFormats> m_formats;
};

TEST_F(McVideoDecoderTest, WithheldFormatsAreNoLongerOffered)
{
    EXPECT_THAT(OfferedSubtypes(),
                ::testing::ElementsAre(MEDIASUBTYPE_YUY2, MEDIASUBTYPE_RGB32, MEDIASUBTYPE_RGB24, MEDIASUBTYPE_RGB555,
                                       MEDIASUBTYPE_RGB565, MEDIASUBTYPE_UYVY, MEDIASUBTYPE_YV12));
    for (const char* code : {"BGR4", "BGR3", "R555", "R565", "UYVY"}) {
        ASSERT_EQ(m_formats->EnableOutputFormat(FourCC(code), FALSE), S_OK);
    }
    EXPECT_THAT(OfferedSubtypes(), ::testing::ElementsAre(MEDIASUBTYPE_YUY2, MEDIASUBTYPE_YV12));
    ASSERT_EQ(m_formats->EnableOutputFormat(FourCC("UYVY"), TRUE), S_OK);
    EXPECT_THAT(OfferedSubtypes(), ::testing::ElementsAre(MEDIASUBTYPE_YUY2, MEDIASUBTYPE_UYVY, MEDIASUBTYPE_YV12));
    EXPECT_EQ(m_formats->EnableOutputFormat(FourCC("H264"), FALSE), E_INVALIDARG);
}

TEST_F(McVideoDecoderTest, EverySampleGivesAPictureOfTheInputsSize)
{
    constexpr LONG kWidth = 64, kHeight = 48;
    constexpr size_t kPicture = kWidth * kHeight * 2;
    // The second sample is a whole YUY2 picture already; the others are not.
    TickSource& source =
        Add(Make<TickSource>(
                Mpeg2Video(kWidth, kHeight), 400000,
                [](int n) { return n == 1 ? std::vector<BYTE>(kPicture, 0x33) : std::vector<BYTE>(100, 0x44); }),
            u"Source");
    KeepAllSink& sink = Add(Make<KeepAllSink>(), u"Sink");
    ASSERT_EQ(Connect(source, "Out", *m_decoder, "Video In"), S_OK);
    ASSERT_EQ(Connect(*m_decoder, "Video Out", sink, "In"), S_OK);
    MediaType output = m_decoder->PinNamed("Video Out")->ConnectionType();
    ASSERT_EQ(output.Sub(), MEDIASUBTYPE_YUY2);
    const auto* info = output.FormatAs<VIDEOINFOHEADER>();
    EXPECT_EQ(info->bmiHeader.biWidth, kWidth);
    EXPECT_EQ(info->bmiHeader.biHeight, kHeight);
    EXPECT_EQ(info->bmiHeader.biSizeImage, kPicture);
    RunFor(120);
    m_control->Stop();

    std::vector<KeptSample> pictures = sink.Samples();
    ASSERT_EQ(pictures.size(), 3u);
    EXPECT_EQ(pictures[0].bytes, std::vector<BYTE>(kPicture, 0x80));
    EXPECT_EQ(pictures[1].bytes, std::vector<BYTE>(kPicture, 0x33));
    EXPECT_EQ(pictures[1].start, 400000);
}

}  // namespace
}  // namespace outside_test
