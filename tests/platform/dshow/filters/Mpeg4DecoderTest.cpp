// The MPEG-4 decoder: compressed video in, the picture at the input's size
// out in the uncompressed forms a renderer or a still filter takes.
#include <gmock/gmock.h>

#include "../DShowTestSupport.h"
#include "platform/dshow/filters/VideoFormat.h"

namespace dshow_test {
namespace {

using platform::dshow::MakeFourcc;

// {82CCD3E0-F71A-11D0-9FE5-00609778EA66}
DEFINE_GUID(CLSID_TestMpeg4Decoder, 0x82CCD3E0, 0xF71A, 0x11D0, 0x9F, 0xE5, 0x00, 0x60, 0x97, 0x78, 0xEA, 0x66);

MediaType Mpeg4Video(DWORD fourcc)
{
    return platform::dshow::VideoTypeOf(platform::dshow::FourccSubtype(fourcc), fourcc, 24, {640, 480, 333667}, true);
}

class Mpeg4DecoderTest : public DShowTest {
protected:
    void SetUp() override
    {
        DShowTest::SetUp();
        m_graph = NewGraph();
        ASSERT_EQ(
            CoCreateInstance(CLSID_TestMpeg4Decoder, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(m_decoder.Put())),
            S_OK);
        m_graph->AddFilter(m_decoder.Get(), u"Mpeg4 Video Decoder");
    }
    void TearDown() override
    {
        m_graph.Reset();
        m_decoder.Reset();
        DShowTest::TearDown();
    }

    Ref<PlainFilter> Camera(const MediaType& type)
    {
        Ref<PlainFilter> camera =
            Make<PlainFilter>(CLSID_TestPlain, "Camera", std::vector<PinDescription>{{PINDIR_OUTPUT, "Out", {type}}});
        m_graph->AddFilter(camera.Get(), u"Camera");
        return camera;
    }

    IPin* DecoderPin(const char* name) { return Filter::From(m_decoder.Get())->PinNamed(name); }

    Ref<IGraphBuilder> m_graph;
    Ref<IBaseFilter> m_decoder;
};

TEST_F(Mpeg4DecoderTest, DecodesToThePicturesSizeAndFrameTime)
{
    Ref<PlainFilter> camera = Camera(Mpeg4Video(MakeFourcc('D', 'X', '5', '0')));
    ASSERT_EQ(m_graph->Connect(PinOf(camera, "Out"), DecoderPin("in0")), S_OK);

    Ref<IEnumMediaTypes> types;
    ASSERT_EQ(DecoderPin("out0")->EnumMediaTypes(types.Put()), S_OK);
    std::vector<std::pair<GUID, DWORD>> offered;
    AM_MEDIA_TYPE* type = nullptr;
    while (types->Next(1, &type, nullptr) == S_OK) {
        MediaType decoded(*type);
        const auto* info = decoded.FormatAs<VIDEOINFOHEADER>();
        ASSERT_NE(info, nullptr);
        EXPECT_EQ(info->bmiHeader.biWidth, 640);
        EXPECT_EQ(info->bmiHeader.biHeight, 480);
        EXPECT_EQ(info->AvgTimePerFrame, 333667);
        offered.emplace_back(decoded.Sub(), info->bmiHeader.biSizeImage);
        DeleteMediaType(type);
    }
    EXPECT_THAT(offered, ::testing::ElementsAre(std::pair{MEDIASUBTYPE_YUY2, 640u * 480 * 2},
                                                std::pair{MEDIASUBTYPE_RGB24, 640u * 480 * 3},
                                                std::pair{MEDIASUBTYPE_RGB32, 640u * 480 * 4}));
}

TEST_F(Mpeg4DecoderTest, TakesNoUncompressedVideo)
{
    Ref<PlainFilter> camera = Camera(Yuy2Video());
    EXPECT_TRUE(FAILED(m_graph->Connect(PinOf(camera, "Out"), DecoderPin("in0"))));
}

}  // namespace
}  // namespace dshow_test
