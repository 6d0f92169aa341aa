// The MPEG splitters' wrappers: the outputs their filters add when the input
// is connected appear in the wrappers' pin records, and the records of
// outputs that went are replaced at the next connection.
#include <gmock/gmock.h>

#include "Mpeg1SplitterWrapper.h"
#include "Mpeg2SplitterWrapper.h"
#include "RootGraph.h"
#include "GraphTestSupport.h"

namespace graph_test {
namespace {

// {6B1D9F42-8D3C-4F66-AE2B-1C7D3E4F50A4}
DEFINE_GUID(CLSID_TestStreamSource, 0x6B1D9F42, 0x8D3C, 0x4F66, 0xAE, 0x2B, 0x1C, 0x7D, 0x3E, 0x4F, 0x50, 0xA4);

struct SplitterCase {
    const CLSID* clsid;
    GUID stream;
};

class MpegSplitterWrapperTest : public GraphTest, public ::testing::WithParamInterface<SplitterCase> {
protected:
    void TearDown() override
    {
        m_graph.reset();
        GraphTest::TearDown();
    }

    std::vector<std::string> RecordNames(CFilterWrapper* wrapper)
    {
        std::vector<std::string> names;
        for (CPinInfo* record = wrapper->m_pPins; record; record = record->m_pNext) names.push_back(record->m_szName);
        return names;
    }

    std::unique_ptr<CRootGraph> m_graph = std::make_unique<CRootGraph>();
};

TEST_P(MpegSplitterWrapperTest, ItsRecordsFollowTheOutputsOfItsFilter)
{
    platform::com::ClassRegistrar streamSource{
        {.clsid = CLSID_TestStreamSource,
         .name = "Stream Source",
         .create = PlainFilter::Factory(
             CLSID_TestStreamSource, "Stream Source",
             {{PINDIR_OUTPUT, "Out", {MediaType(MEDIATYPE_Stream, GetParam().stream, FORMAT_None)}}})}};
    CFilterWrapper* splitter = m_graph->AddByClsid(GetParam().clsid, "Splitter");
    CFilterWrapper* source = m_graph->AddByClsid(&CLSID_TestStreamSource, "Source");
    ASSERT_TRUE(splitter && source);
    EXPECT_TRUE(splitter->m_bRefreshPins);
    EXPECT_THAT(RecordNames(splitter), ::testing::ElementsAre("Input"));

    ASSERT_TRUE(m_graph->ConnectPins(source->FindPin("Out"), splitter->FindPin("Input")));
    EXPECT_THAT(RecordNames(splitter), ::testing::UnorderedElementsAre("Input", "Video", "Audio"));
    EXPECT_NE(splitter->FindFreePin(PINDIR_OUTPUT, TRUE), nullptr);

    // Taking the graph apart removes the outputs; connecting again brings new
    // ones, whose records replace those of the old.
    m_graph->DisconnectAll();
    ASSERT_TRUE(m_graph->ConnectPins(source->FindPin("Out"), splitter->FindPin("Input")));
    EXPECT_THAT(RecordNames(splitter), ::testing::UnorderedElementsAre("Input", "Video", "Audio"));
    for (const char* output : {"Video", "Audio"}) {
        PIN_INFO info{};
        ASSERT_EQ(splitter->FindPin(output)->m_pPin->QueryPinInfo(&info), S_OK) << output;
        info.pFilter->Release();
    }
    m_graph.reset();
}

INSTANTIATE_TEST_SUITE_P(Splitters, MpegSplitterWrapperTest,
                         ::testing::Values(SplitterCase{&CLSID_MPEG1Splitter, MEDIASUBTYPE_MPEG1System},
                                           SplitterCase{&CLSID_Mpeg2Splitter, MEDIASUBTYPE_MPEG2_PROGRAM}),
                         [](const auto& info) { return info.param.clsid == &CLSID_MPEG1Splitter ? "Mpeg1" : "Mpeg2"; });

}  // namespace
}  // namespace graph_test
