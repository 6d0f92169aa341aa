// The MPEG-4 codec wrappers: found by name among the video compressors, the
// frame rate of the connected output, the codec's dialogs and state, and a
// codec without dialogs.
#include <gmock/gmock.h>

#include "PictureAndSoundSources.h"
#include "RootGraph.h"
#include "VKICodecV1Wrapper.h"
#include "VKICodecV2Wrapper.h"
#include "VKICodecV3Wrapper.h"
#include "mtype.h"

namespace graph_test {
namespace {

using namespace sources;

constexpr char kCodecsModule[] = "C:\\Windows\\System32\\mpg4vki.ax";
constexpr char kV1[] = "Microsoft MPEG-4  VKI  Codec V1";
constexpr char kV2[] = "Microsoft MPEG-4  VKI  Codec V2";
constexpr char kV3[] = "Microsoft MPEG-4  VKI  Codec V3";

class VKICodecWrapperTest : public GraphTest {
protected:
    void SetUp() override { ASSERT_EQ(platform::com::RegisterModuleServer(kCodecsModule), S_OK); }
    void TearDown() override
    {
        m_graph.reset();
        GraphTest::TearDown();
    }

    CFilterWrapper* AddCodec(const char* name)
    {
        return m_graph->AddByName(&CLSID_VideoCompressorCategory, name, "Codec", 0, 0);
    }

    // The codec between the camera and a sink, connected through the records.
    CVfwCompressorWrapper* ConnectedCodec()
    {
        auto* codec = dynamic_cast<CVfwCompressorWrapper*>(AddCodec(kV3));
        CFilterWrapper* camera = m_graph->AddByClsid(&CLSID_TestCamera, "Camera");
        CFilterWrapper* sink = m_graph->AddByClsid(&CLSID_TestKeepingSink, "Sink");
        EXPECT_TRUE(codec && camera && sink);
        EXPECT_TRUE(m_graph->ConnectPins(camera->FindPin("Out"), codec->FindPin("Input")));
        EXPECT_TRUE(m_graph->ConnectPins(codec->FindPin("Output"), sink->FindPin("In")));
        return codec;
    }

    REFERENCE_TIME FrameTime(CFilterWrapper* codec)
    {
        platform::com::Ref<IAMStreamConfig> config;
        EXPECT_EQ(codec->FindPin("Output")->m_pPin->QueryInterface(IID_PPV_ARGS(config.Put())), S_OK);
        AM_MEDIA_TYPE* type = nullptr;
        EXPECT_EQ(config->GetFormat(&type), S_OK);
        REFERENCE_TIME frameTime = reinterpret_cast<VIDEOINFOHEADER*>(type->pbFormat)->AvgTimePerFrame;
        DeleteMediaType(type);
        return frameTime;
    }

    std::unique_ptr<CRootGraph> m_graph = std::make_unique<CRootGraph>();
};

// Which codec each binds is the device match's business (the names differ
// only in their last character, which that match does not compare).
TEST_F(VKICodecWrapperTest, EachNameMakesItsOwnClass)
{
    CFilterWrapper* v1 = AddCodec(kV1);
    CFilterWrapper* v2 = AddCodec(kV2);
    CFilterWrapper* v3 = AddCodec(kV3);
    ASSERT_NE(dynamic_cast<CVKICodecV1Wrapper*>(v1), nullptr);
    ASSERT_NE(dynamic_cast<CVKICodecV2Wrapper*>(v2), nullptr);
    ASSERT_NE(dynamic_cast<CVKICodecV3Wrapper*>(v3), nullptr);
    for (CFilterWrapper* wrapper : {v1, v2, v3}) {
        EXPECT_NE(static_cast<CVfwCompressorWrapper*>(wrapper)->m_pCompressDialogs, nullptr);
    }
}

TEST_F(VKICodecWrapperTest, NoCodecWhileItsModuleIsNotRegistered)
{
    ASSERT_EQ(platform::com::UnregisterModuleServer(kCodecsModule), S_OK);
    EXPECT_EQ(AddCodec(kV2), nullptr);
}

TEST_F(VKICodecWrapperTest, SetsTheFrameTimeOfItsConnectedOutput)
{
    CVfwCompressorWrapper* codec = ConnectedCodec();
    ASSERT_NE(codec, nullptr);
    for (int outside : {0, 31, -1}) EXPECT_FALSE(codec->SetFrameRate(outside)) << outside;
    EXPECT_EQ(FrameTime(codec), 400000);
    const std::pair<int, REFERENCE_TIME> rates[] = {{25, 400000}, {30, 333333}, {1, 10000000}, {7, 1428571}};
    for (auto [fps, frameTime] : rates) {
        ASSERT_TRUE(codec->SetFrameRate(fps)) << fps;
        EXPECT_EQ(FrameTime(codec), frameTime) << fps;
    }
}

TEST_F(VKICodecWrapperTest, NoFrameRateBeforeTheOutputIsConnected)
{
    auto* codec = dynamic_cast<CVfwCompressorWrapper*>(AddCodec(kV1));
    ASSERT_NE(codec, nullptr);
    EXPECT_FALSE(codec->SetFrameRate(25));
    EXPECT_THAT(StandIn(codec->m_pFilter)->Log().Entries(),
                ::testing::Not(::testing::Contains(::testing::StartsWith("SetFormat"))));
}

TEST_F(VKICodecWrapperTest, HandsTheCodecsStateBackAndForth)
{
    auto* codec = dynamic_cast<CVfwCompressorWrapper*>(AddCodec(kV2));
    ASSERT_NE(codec, nullptr);
    int size = 0;
    ASSERT_TRUE(codec->GetState(nullptr, &size));
    EXPECT_EQ(size, 8);
    EXPECT_FALSE(codec->GetState(nullptr, nullptr));
    LONG state[2] = {5000, 12};
    ASSERT_TRUE(codec->SetState(state, sizeof state));
    LONG read[2] = {};
    ASSERT_TRUE(codec->GetState(read, &size));
    EXPECT_EQ(read[0], 5000);
    EXPECT_EQ(read[1], 12);
    EXPECT_FALSE(codec->SetState(state, 3));
    EXPECT_TRUE(codec->ShowDialog(VfwCompressDialog_Config, nullptr));
    EXPECT_THAT(StandIn(codec->m_pFilter)->Log().Entries(), ::testing::Contains("ShowDialog(1)"));
}

TEST_F(VKICodecWrapperTest, ACodecWithoutDialogsStaysUsable)
{
    ASSERT_EQ(platform::com::UnregisterModuleServer(kCodecsModule), S_OK);
    platform::dshow::DevicePlug plain(
        {.category = CLSID_VideoCompressorCategory,
         .friendlyName = kV1,
         .bind = PlainFilter::Factory(CLSID_TestUnknown, kV1, {{PINDIR_INPUT, "Input"}, {PINDIR_OUTPUT, "Output"}})});
    auto* codec = dynamic_cast<CVKICodecV1Wrapper*>(AddCodec(kV1));
    ASSERT_NE(codec, nullptr);
    EXPECT_EQ(codec->m_pCompressDialogs, nullptr);
    EXPECT_FALSE(codec->ShowDialog(VfwCompressDialog_Config, nullptr));
    int size = 0;
    EXPECT_FALSE(codec->GetState(nullptr, &size));
    m_graph.reset();
}

}  // namespace
}  // namespace graph_test
