// The vendor video decoder's wrapper: Init leaves YUY2 the only output
// format and writes parameter 32, in that order by method number; the first
// refusal ends it.
#include <gmock/gmock.h>

#include "MCVideoDecoderWrapper.h"
#include "RecordingWrapperTestSupport.h"

namespace graph_test {
namespace {

using ::testing::ElementsAre;

// The FourCC as the log shows it: a signed 32-bit value.
std::string Code(const char* code)
{
    uint32_t value = static_cast<BYTE>(code[0]) | static_cast<BYTE>(code[1]) << 8 | static_cast<BYTE>(code[2]) << 16 |
                     static_cast<uint32_t>(static_cast<BYTE>(code[3])) << 24;
    return std::to_string(static_cast<int32_t>(value));
}

std::string Format(const char* code, int offered)
{
    return "IMCDecoderFormats[5](" + Code(code) + ", " + std::to_string(offered) + ")";
}

class MCVideoDecoderWrapperTest : public RecordingWrapperTest {
protected:
    void SetUp() override { RegisterModules({"mcdsmpeg.ax"}); }

    CMCVideoDecoderWrapper* AddDecoder()
    {
        return Add<CMCVideoDecoderWrapper>(CLSID_MCVideoDecoder, "MainConcept Demo MPEG Video Decoder");
    }
};

TEST_F(MCVideoDecoderWrapperTest, InitLeavesYuy2AloneAndWritesParameter32)
{
    CMCVideoDecoderWrapper* decoder = AddDecoder();
    ASSERT_NE(decoder, nullptr);
    EXPECT_FALSE(decoder->m_bRefreshPins);
    EXPECT_THAT(CallsTo(decoder, "IMCDecoderFormats"),
                ElementsAre(Format("YUY2", 1), Format("BGR4", 0), Format("BGR3", 0), Format("R555", 0),
                            Format("R565", 0), Format("UYVY", 0), Format("YV12", 0)));
    EXPECT_THAT(CallsTo(decoder, "IMCDecoderParams"), ElementsAre("IMCDecoderParams[4](32, 0)"));
    std::vector<MediaType> offered = Filter::From(decoder->m_pFilter)->PinNamed("Video Out")->Types();
    ASSERT_EQ(offered.size(), 1u);
    EXPECT_EQ(offered[0].Sub(), MEDIASUBTYPE_YUY2);
}

TEST_F(MCVideoDecoderWrapperTest, TheFirstRefusedFormatEndsInitBeforeParameter32)
{
    PreparedClass prepared(CLSID_MCVideoDecoder, [](Filter& decoder) {
        decoder.Scripted(IID_IMCDecoderFormats)->Script(5, [](const platform::dshow::SlotCall& call) {
            return call.Argument<DWORD>(0) == 0x35363552 ? E_FAIL : S_OK;  // R565
        });
    });
    EXPECT_EQ(AddDecoder(), nullptr);
    EXPECT_FALSE(GraphHolds("MainConcept Demo MPEG Video Decoder"));
    std::vector<std::string> log = prepared.Instance().Log().Entries();
    std::vector<std::string> formats, params;
    for (const std::string& entry : log) {
        if (entry.rfind("IMCDecoderFormats[", 0) == 0) formats.push_back(entry);
        if (entry.rfind("IMCDecoderParams[", 0) == 0) params.push_back(entry);
    }
    EXPECT_THAT(formats, ElementsAre(Format("YUY2", 1), Format("BGR4", 0), Format("BGR3", 0), Format("R555", 0),
                                     Format("R565", 0)));
    EXPECT_THAT(params, ::testing::IsEmpty());
}

TEST_F(MCVideoDecoderWrapperTest, TheForwardersPassTheirArgumentsToTheirMethods)
{
    CMCVideoDecoderWrapper* decoder = AddDecoder();
    ASSERT_NE(decoder, nullptr);
    Filter::From(decoder->m_pFilter)->Log().Clear();
    EXPECT_TRUE(decoder->DecoderFormats3(1, 2));
    EXPECT_TRUE(decoder->DecoderFormats4(3, 4));
    EXPECT_TRUE(decoder->DecoderFormats5(0x59565955, 1));  // UYVY
    EXPECT_TRUE(decoder->DecoderFormats6(5));
    EXPECT_TRUE(decoder->DecoderFormats7(MCDecoderFormatRecord{}));
    EXPECT_FALSE(decoder->DecoderFormats5(0x34363248, 1)) << "H264 is no format of the decoder's";
    EXPECT_THAT(CallsTo(decoder, "IMCDecoderFormats"),
                ElementsAre("IMCDecoderFormats[3](1, 2)", "IMCDecoderFormats[4](3, 4)", Format("UYVY", 1),
                            "IMCDecoderFormats[6](5)", "IMCDecoderFormats[7]()", Format("H264", 1)));
    LONG value = -1;
    EXPECT_TRUE(decoder->DecoderParams4(7, 8));
    EXPECT_TRUE(decoder->DecoderParams3(32, &value));
    EXPECT_EQ(value, 0);
}

}  // namespace
}  // namespace graph_test
