// The vendor's MPEG video decoder: the output formats it offers follow what
// was withheld, at the input's picture size, and the pictures it decodes are
// those that were coded.
#include <gmock/gmock.h>

#include "OutsideFilterTestSupport.h"
#include "platform/dshow/MediaCodecs.h"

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

TEST_F(McVideoDecoderTest, DecodesTheStreamInAnyPiecesToPicturesOfTheInputsSizeAndSkipsDamage)
{
    constexpr LONG kWidth = 64, kHeight = 48;
    constexpr size_t kPicture = kWidth * kHeight * 2;
    constexpr BYTE kLuma = 0x60;
    // Ten flat pictures coded as MPEG-2 with reordering, behind bytes that start no picture.
    auto encoder = platform::dshow::VideoEncoder::Open({.codec = platform::dshow::VideoCodec::Mpeg2,
                                                       .width = kWidth,
                                                       .height = kHeight,
                                                       .frameTime = 400000,
                                                       .bitRate = 400000});
    ASSERT_TRUE(encoder);
    platform::dshow::YuvPicture flat = platform::dshow::YuvPicture::Blank(kWidth, kHeight);
    std::fill_n(flat.Luma(), kWidth * kHeight, kLuma);
    std::vector<platform::dshow::CodedUnit> units;
    for (int i = 0; i < 10; ++i) ASSERT_EQ(encoder->Encode(flat, units), S_OK);
    ASSERT_EQ(encoder->Flush(units), S_OK);
    std::vector<BYTE> stream(300, 0x44);
    stream.insert(stream.end(), {0x00, 0x00, 0x01, 0xB3, 0x12});  // a cut-off sequence header
    for (const auto& unit : units) stream.insert(stream.end(), unit.bytes.begin(), unit.bytes.end());

    PieceSource& source = Add(Make<PieceSource>(Mpeg2Video(kWidth, kHeight), PieceSource::Cut(stream, 100)), u"Source");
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

    // The last two pictures stay with the decoder until something follows
    // them: one not yet known to be whole, one held for reordering.
    std::vector<KeptSample> pictures = sink.Samples();
    ASSERT_EQ(pictures.size(), 8u);
    for (const KeptSample& picture : pictures) {
        ASSERT_EQ(picture.bytes.size(), kPicture);
        for (size_t at = 0; at < kPicture; at += 2) ASSERT_NEAR(picture.bytes[at], kLuma, 3) << "luma at " << at;
    }
}

}  // namespace
}  // namespace outside_test
