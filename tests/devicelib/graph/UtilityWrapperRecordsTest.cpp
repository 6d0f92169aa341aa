// Which wrapper class the graph makes for each filter of the renderers,
// mixers, tee, codecs and utilities, and that each binds its filter.
#include <gmock/gmock.h>

#include <functional>

#include "AudioRendererWrapper.h"
#include "CaseNames.h"
#include "ColorConvertWrapper.h"
#include "DSoundRendererWrapper.h"
#include "DumpWrapper.h"
#include "GraphTestSupport.h"
#include "InfTeeWrapper.h"
#include "Mpeg1SplitterWrapper.h"
#include "Mpeg2SplitterWrapper.h"
#include "OverlayMixerWrapper.h"
#include "RootGraph.h"
#include "SampleGrabberWrapper.h"
#include "TimeDelayWrapper.h"
#include "VMRRendererWrapper.h"

namespace graph_test {
namespace {

struct RecordCase {
    const char* name;
    const CLSID* clsid;
    // The vendor module that must be registered first, or null.
    const char* module;
    std::function<bool(CFilterWrapper*)> isClass;
};

void PrintTo(const RecordCase& record, std::ostream* out) { *out << record.name; }

template <typename Wrapper>
std::function<bool(CFilterWrapper*)> Is()
{
    return [](CFilterWrapper* wrapper) { return dynamic_cast<Wrapper*>(wrapper) != nullptr; };
}

class UtilityWrapperRecords : public GraphTest, public ::testing::WithParamInterface<RecordCase> {
protected:
    void TearDown() override
    {
        m_graph.reset();
        GraphTest::TearDown();
    }
    std::unique_ptr<CRootGraph> m_graph = std::make_unique<CRootGraph>();
};

TEST_P(UtilityWrapperRecords, MakeTheirClassOverTheirFilter)
{
    if (GetParam().module) {
        ASSERT_EQ(platform::com::RegisterModuleServer(GetParam().module), S_OK);
    }
    CFilterWrapper* wrapper = m_graph->AddByClsid(GetParam().clsid, GetParam().name);
    ASSERT_NE(wrapper, nullptr);
    EXPECT_TRUE(GetParam().isClass(wrapper));
    CLSID clsid{};
    ASSERT_EQ(wrapper->m_pFilter->GetClassID(&clsid), S_OK);
    EXPECT_EQ(clsid, *GetParam().clsid);
    EXPECT_STREQ(wrapper->GetName(), GetParam().name);
}

INSTANTIATE_TEST_SUITE_P(
    Records, UtilityWrapperRecords,
    ::testing::Values(RecordCase{"Direct Sound Filter", &CLSID_DSoundRender, nullptr, Is<CDSoundRendererWrapper>()},
                      RecordCase{"Audio Render", &CLSID_AudioRender, nullptr, Is<CAudioRendererWrapper>()},
                      RecordCase{"VMR Video Render", &CLSID_VideoRendererDefault, nullptr, Is<CVMRRendererWrapper>()},
                      RecordCase{"Overlay Mixer", &CLSID_OverlayMixer, nullptr, Is<COverlayMixerWrapper>()},
                      RecordCase{"Infinite Pin Tee Filter", &CLSID_InfTee, nullptr, Is<CInfTeeWrapper>()},
                      RecordCase{"SampleGrabber", &CLSID_SampleGrabber, nullptr, Is<CSampleGrabberWrapper>()},
                      RecordCase{"Dump", &CLSID_Dump, nullptr, Is<CDumpWrapper>()},
                      RecordCase{"Time Delay", &CLSID_TimeDelay, "C:\\Windows\\TimeDelay.ax", Is<CTimeDelayWrapper>()},
                      RecordCase{"Color Convert", &platform::outside::CLSID_ColorConvert,
                                 "C:\\Windows\\ColorConvert.ax", Is<CColorConvertWrapper>()},
                      RecordCase{"Mpeg2 Splitter", &CLSID_Mpeg2Splitter, nullptr, Is<CMpeg2SplitterWrapper>()},
                      RecordCase{"Mpeg1 Splitter", &CLSID_MPEG1Splitter, nullptr, Is<CMpeg1SplitterWrapper>()}),
    [](const auto& info) { return testing_support::CaseName(info.param.name); });

}  // namespace
}  // namespace graph_test
