// The MPEG-4 codecs of the video compressor category: listed and creatable
// only while their module is registered, a stream format whose frame time
// callers set, and the codec's own dialogs and state.
#include <gmock/gmock.h>

#include <dshow.h>

#include "TestMachine.h"
#include "platform/com.h"
#include "platform/dshow.h"
#include "platform/dshow/filters/VideoFormat.h"
#include "platform/outside/Mpeg4Codecs.h"

namespace {

using platform::com::Ref;
using platform::dshow::Filter;
using platform::dshow::MediaType;

constexpr char kModulePath[] = "C:\\Windows\\System32\\mpg4vki.ax";

// {1D5E7A90-3C2B-4E8F-9A61-7B0C2D3E4F01}
DEFINE_GUID(CLSID_TestCamera, 0x1D5E7A90, 0x3C2B, 0x4E8F, 0x9A, 0x61, 0x7B, 0x0C, 0x2D, 0x3E, 0x4F, 0x01);

class Mpeg4CodecsTest : public testing_support::MachineTest {
protected:
    void SetUp() override
    {
        ASSERT_EQ(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED), S_OK);
        ASSERT_EQ(CoCreateInstance(CLSID_FilterGraph, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(m_graph.Put())),
                  S_OK);
    }
    void TearDown() override
    {
        m_camera.Reset();
        m_graph.Reset();
        CoUninitialize();
        EXPECT_EQ(m_leaks.Leaks(), "");
    }

    static std::vector<std::string> CompressorNames()
    {
        std::vector<std::string> names;
        for (const auto& device : platform::dshow::ListDevices(CLSID_VideoCompressorCategory))
            names.push_back(device.friendlyName);
        return names;
    }

    // The codec with a 352 x 288 YUY2 camera connected to its input.
    Ref<IBaseFilter> ConnectedCodec(REFCLSID clsid)
    {
        Ref<IBaseFilter> codec;
        EXPECT_EQ(CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(codec.Put())), S_OK);
        m_graph->AddFilter(codec.Get(), u"Codec");
        MediaType yuy2 = platform::dshow::VideoTypeOf(
            MEDIASUBTYPE_YUY2, platform::dshow::MakeFourcc('Y', 'U', 'Y', '2'), 16, {352, 288, 400000});
        m_camera = Ref<platform::dshow::PlainFilter>::Adopt(
            new platform::dshow::PlainFilter(CLSID_TestCamera, "Camera", {{PINDIR_OUTPUT, "Out", {yuy2}}}));
        m_graph->AddFilter(m_camera.Get(), u"Camera");
        EXPECT_EQ(m_graph->Connect(m_camera->PinNamed("Out"), Filter::From(codec.Get())->PinNamed("Input")), S_OK);
        return codec;
    }

    Ref<IAMStreamConfig> StreamConfig(const Ref<IBaseFilter>& codec)
    {
        Ref<IAMStreamConfig> config;
        EXPECT_EQ(Filter::From(codec.Get())->PinNamed("Output")->QueryInterface(IID_PPV_ARGS(config.Put())), S_OK);
        return config;
    }

    platform::com::LeakCheck m_leaks;
    Ref<IGraphBuilder> m_graph;
    Ref<platform::dshow::PlainFilter> m_camera;
};

TEST_F(Mpeg4CodecsTest, AreThereOnlyWhileTheirModuleIsRegistered)
{
    const auto ours = ::testing::IsSupersetOf(
        {"Microsoft MPEG-4  VKI  Codec V1", "Microsoft MPEG-4  VKI  Codec V2", "Microsoft MPEG-4  VKI  Codec V3"});
    Ref<IBaseFilter> codec;
    EXPECT_EQ(CoCreateInstance(platform::outside::CLSID_Mpeg4CodecV2, nullptr, CLSCTX_INPROC_SERVER,
                               IID_PPV_ARGS(codec.Put())),
              REGDB_E_CLASSNOTREG);
    EXPECT_THAT(CompressorNames(), ::testing::Not(::testing::Contains("Microsoft MPEG-4  VKI  Codec V2")));

    ASSERT_EQ(platform::com::RegisterModuleServer(kModulePath), S_OK);
    EXPECT_THAT(CompressorNames(), ours);
    ASSERT_EQ(platform::com::UnregisterModuleServer(kModulePath), S_OK);
    EXPECT_THAT(CompressorNames(), ::testing::Not(::testing::Contains("Microsoft MPEG-4  VKI  Codec V1")));
}

struct CodecCase {
    CLSID clsid;
    DWORD fourcc;
};

class Mpeg4CodecFormat : public Mpeg4CodecsTest, public ::testing::WithParamInterface<CodecCase> {
protected:
    void SetUp() override
    {
        Mpeg4CodecsTest::SetUp();
        ASSERT_EQ(platform::com::RegisterModuleServer(kModulePath), S_OK);
    }
};

TEST_P(Mpeg4CodecFormat, CompressesToItsFourccAtTheFrameTimeCallersSet)
{
    Ref<IBaseFilter> codec;
    ASSERT_EQ(CoCreateInstance(GetParam().clsid, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(codec.Put())), S_OK);
    Ref<IAMStreamConfig> unconnected = StreamConfig(codec);
    AM_MEDIA_TYPE* type = nullptr;
    EXPECT_EQ(unconnected->GetFormat(&type), VFW_E_NOT_CONNECTED);
    unconnected.Reset();
    codec.Reset();

    codec = ConnectedCodec(GetParam().clsid);
    Ref<IAMStreamConfig> config = StreamConfig(codec);
    ASSERT_EQ(config->GetFormat(&type), S_OK);
    EXPECT_EQ(type->subtype, platform::dshow::FourccSubtype(GetParam().fourcc));
    auto* info = reinterpret_cast<VIDEOINFOHEADER*>(type->pbFormat);
    EXPECT_EQ(info->bmiHeader.biCompression, GetParam().fourcc);
    EXPECT_EQ(info->bmiHeader.biWidth, 352);
    EXPECT_EQ(info->AvgTimePerFrame, 400000);

    info->AvgTimePerFrame = 333333;
    ASSERT_EQ(config->SetFormat(type), S_OK);
    DeleteMediaType(type);
    ASSERT_EQ(config->GetFormat(&type), S_OK);
    EXPECT_EQ(reinterpret_cast<VIDEOINFOHEADER*>(type->pbFormat)->AvgTimePerFrame, 333333);

    type->subtype = MEDIASUBTYPE_YUY2;
    EXPECT_EQ(config->SetFormat(type), VFW_E_INVALIDMEDIATYPE);
    DeleteMediaType(type);
}

INSTANTIATE_TEST_SUITE_P(
    Codecs, Mpeg4CodecFormat,
    ::testing::Values(CodecCase{platform::outside::CLSID_Mpeg4CodecV1, platform::dshow::MakeFourcc('M', 'P', 'G', '4')},
                      CodecCase{platform::outside::CLSID_Mpeg4CodecV2, platform::dshow::MakeFourcc('M', 'P', '4', '2')},
                      CodecCase{platform::outside::CLSID_Mpeg4CodecV3,
                                platform::dshow::MakeFourcc('M', 'P', '4', '3')}),
    [](const auto& info) {
        std::string fourcc;
        for (int shift = 0; shift < 32; shift += 8) fourcc += static_cast<char>(info.param.fourcc >> shift);
        return fourcc;
    });

TEST_F(Mpeg4CodecsTest, KeepsTheStateItsDialogsEdit)
{
    ASSERT_EQ(platform::com::RegisterModuleServer(kModulePath), S_OK);
    Ref<IAMVfwCompressDialogs> dialogs;
    ASSERT_EQ(CoCreateInstance(platform::outside::CLSID_Mpeg4CodecV3, nullptr, CLSCTX_INPROC_SERVER,
                               IID_PPV_ARGS(dialogs.Put())),
              S_OK);
    EXPECT_EQ(dialogs->ShowDialog(VfwCompressDialog_QueryConfig, nullptr), S_OK);
    int size = 0;
    ASSERT_EQ(dialogs->GetState(nullptr, &size), S_OK);
    ASSERT_EQ(size, 8);
    LONG state[2] = {};
    ASSERT_EQ(dialogs->GetState(state, &size), S_OK);
    EXPECT_EQ(state[0], 7500);

    LONG wanted[2] = {9000, 30};
    ASSERT_EQ(dialogs->SetState(wanted, sizeof wanted), S_OK);
    ASSERT_EQ(dialogs->GetState(state, &size), S_OK);
    EXPECT_EQ(state[0], 9000);
    EXPECT_EQ(state[1], 30);
    LONG tooGood[2] = {10001, 30};
    EXPECT_EQ(dialogs->SetState(tooGood, sizeof tooGood), E_INVALIDARG);
    EXPECT_EQ(dialogs->SetState(wanted, 4), E_INVALIDARG);
}

}  // namespace
