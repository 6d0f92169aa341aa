// The vendor's video filters: creatable only while their module is
// registered, and the colour converter's pictures checked pixel by pixel.
#include <gmock/gmock.h>

#include <dshow.h>

#include "CaseNames.h"
#include "TestMachine.h"
#include "platform/clock.h"
#include "platform/com.h"
#include "platform/dshow.h"
#include "platform/dshow/filters/VideoFormat.h"
#include "platform/outside/ColorConvert.h"
#include "platform/outside/DivXDecoder.h"
#include "platform/outside/TimeDelay.h"

namespace {

using platform::com::Ref;
using platform::dshow::Filter;
using platform::dshow::MediaType;

// {1D5E7A90-3C2B-4E8F-9A61-7B0C2D3E4F10} and on.
DEFINE_GUID(CLSID_TestFrameSource, 0x1D5E7A90, 0x3C2B, 0x4E8F, 0x9A, 0x61, 0x7B, 0x0C, 0x2D, 0x3E, 0x4F, 0x10);
DEFINE_GUID(CLSID_TestFrameSink, 0x1D5E7A90, 0x3C2B, 0x4E8F, 0x9A, 0x61, 0x7B, 0x0C, 0x2D, 0x3E, 0x4F, 0x11);

class VendorFilterTest : public testing_support::MachineTest {
protected:
    void SetUp() override { ASSERT_EQ(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED), S_OK); }
    void TearDown() override
    {
        CoUninitialize();
        platform::UseRealClock();
        EXPECT_EQ(m_leaks.Leaks(), "");
    }

    platform::com::LeakCheck m_leaks;
};

struct VendorCase {
    CLSID clsid;
    const char* module;
};

class VendorRegistration : public VendorFilterTest, public ::testing::WithParamInterface<VendorCase> {};

TEST_P(VendorRegistration, IsCreatableOnlyWhileItsModuleIsRegistered)
{
    Ref<IBaseFilter> filter;
    EXPECT_EQ(CoCreateInstance(GetParam().clsid, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(filter.Put())),
              REGDB_E_CLASSNOTREG);
    std::string path = std::string("C:\\Program Files\\Vendor\\") + GetParam().module;
    ASSERT_EQ(platform::com::RegisterModuleServer(path.c_str()), S_OK);
    EXPECT_EQ(CoCreateInstance(GetParam().clsid, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(filter.Put())), S_OK);
}

INSTANTIATE_TEST_SUITE_P(
    Filters, VendorRegistration,
    ::testing::Values(VendorCase{platform::outside::CLSID_DivXDecoder, platform::outside::kDivXDecoderModule},
                      VendorCase{platform::outside::CLSID_TimeDelay, platform::outside::kTimeDelayModule},
                      VendorCase{platform::outside::CLSID_ColorConvert, platform::outside::kColorConvertModule}),
    [](const auto& info) { return testing_support::CaseName(info.param.module); });

// Sends one picture of 2 x 2 YUY2 pixels: white and black over two red ones.
class FrameSource final : public Filter {
public:
    FrameSource() : Filter(CLSID_TestFrameSource, "Frame Source")
    {
        AddOutput("Out", {platform::dshow::VideoTypeOf(
                             MEDIASUBTYPE_YUY2, platform::dshow::MakeFourcc('Y', 'U', 'Y', '2'), 16, {2, 2, 400000})});
    }

protected:
    void Advance(REFERENCE_TIME now) override
    {
        if (m_sent || now < 400000) return;
        m_sent = true;
        const std::vector<BYTE> picture = {235, 128, 16, 128, 81, 90, 81, 240};
        DeliverToOutputs(platform::dshow::NewSample(picture, 0, 400000).Get());
    }

private:
    bool m_sent = false;
};

class FrameSink final : public Filter {
public:
    explicit FrameSink(const GUID& subtype) : Filter(CLSID_TestFrameSink, "Frame Sink")
    {
        AddInput("In", {MediaType(MEDIATYPE_Video, subtype, GUID_NULL)});
    }
    std::vector<BYTE> m_frame;

protected:
    HRESULT OnReceive(platform::dshow::Pin&, IMediaSample* sample) override
    {
        auto payload = platform::dshow::PayloadOf(sample);
        m_frame.assign(payload.begin(), payload.end());
        return S_OK;
    }
};

class ColorConvertTest : public VendorFilterTest {
protected:
    void SetUp() override
    {
        VendorFilterTest::SetUp();
        platform::UseVirtualClock(1'700'000'000'000);
        ASSERT_EQ(platform::com::RegisterModuleServer("C:\\Windows\\ColorConvert.ax"), S_OK);
        ASSERT_EQ(CoCreateInstance(CLSID_FilterGraph, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(m_graph.Put())),
                  S_OK);
        ASSERT_EQ(CoCreateInstance(platform::outside::CLSID_ColorConvert, nullptr, CLSCTX_INPROC_SERVER,
                                   IID_PPV_ARGS(m_converter.Put())),
                  S_OK);
        m_graph->AddFilter(m_converter.Get(), u"Color Convert");
        m_graph->AddFilter(m_source.Get(), u"Source");
    }
    void TearDown() override
    {
        m_graph.Reset();
        m_converter.Reset();
        m_source.Reset();
        VendorFilterTest::TearDown();
    }

    // The picture the sink received after the converter ran.
    std::vector<BYTE> Convert(const GUID& subtype)
    {
        Ref<FrameSink> sink = Ref<FrameSink>::Adopt(new FrameSink(subtype));
        m_graph->AddFilter(sink.Get(), u"Sink");
        Filter& converter = *Filter::From(m_converter.Get());
        EXPECT_EQ(m_graph->Connect(m_source->PinNamed("Out"), converter.PinNamed("Input")), S_OK);
        EXPECT_EQ(m_graph->Connect(converter.PinNamed("Output"), sink->PinNamed("In")), S_OK);
        Ref<IMediaControl> control;
        m_graph->QueryInterface(IID_PPV_ARGS(control.Put()));
        EXPECT_EQ(control->Run(), S_OK);
        platform::AdvanceClock(100);
        control->Stop();
        return sink->m_frame;
    }

    Ref<IGraphBuilder> m_graph;
    Ref<IBaseFilter> m_converter;
    Ref<FrameSource> m_source = Ref<FrameSource>::Adopt(new FrameSource);
};

TEST_F(ColorConvertTest, TurnsYuvIntoBottomUpRgb24)
{
    // Rows of 8 bytes (6 and 2 of padding), the picture's bottom row first.
    EXPECT_THAT(Convert(MEDIASUBTYPE_RGB24),
                ::testing::ElementsAre(0, 0, 255, 0, 0, 255, 0, 0, 255, 255, 255, 0, 0, 0, 0, 0));
}

TEST_F(ColorConvertTest, TurnsYuvIntoRgb32)
{
    EXPECT_THAT(Convert(MEDIASUBTYPE_RGB32),
                ::testing::ElementsAre(0, 0, 255, 0, 0, 0, 255, 0, 255, 255, 255, 0, 0, 0, 0, 0));
}

TEST_F(ColorConvertTest, PassesItsOwnTypeThroughUntouched)
{
    EXPECT_THAT(Convert(MEDIASUBTYPE_YUY2), ::testing::ElementsAre(235, 128, 16, 128, 81, 90, 81, 240));
}

TEST_F(ColorConvertTest, LogsItsPrivateControlsByNumber)
{
    Ref<IColorConvertControl> control;
    ASSERT_EQ(m_converter->QueryInterface(platform::outside::IID_IColorConvertControl,
                                          reinterpret_cast<void**>(control.Put())),
              S_OK);
    EXPECT_EQ(platform::com::SlotOf(&IColorConvertControl::Control3), 3u);
    EXPECT_EQ(platform::com::SlotOf(&IColorConvertControl::Control4), 4u);
    control->Control3(7);
    control->Control4(-2);
    std::vector<std::string> entries = Filter::From(m_converter.Get())->Log().Entries();
    ASSERT_GE(entries.size(), 2u);
    EXPECT_THAT(std::vector<std::string>(entries.end() - 2, entries.end()),
                ::testing::ElementsAre("Control3(7)", "Control4(-2)"));
}

}  // namespace
