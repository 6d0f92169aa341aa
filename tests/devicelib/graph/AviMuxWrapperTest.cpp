// The AVI multiplexer's wrapper sets the multiplexer up for recording, and a
// multiplexer that cannot be set up gives a wrapper the graph does not add.
#include <gmock/gmock.h>

#include "AviMuxWrapper.h"
#include "RecordingWrapperTestSupport.h"

namespace graph_test {
namespace {

class AviMuxWrapperTest : public RecordingWrapperTest {};

TEST_F(AviMuxWrapperTest, TheMultiplexerIsSetUpForRecording)
{
    auto* mux = Add<CAviMuxWrapper>(CLSID_AviDest, "AVI Mux");
    ASSERT_NE(mux, nullptr);
    EXPECT_TRUE(mux->m_bRefreshPins);
    platform::com::Ref<IConfigAviMux> config;
    platform::com::Ref<IConfigInterleaving> interleaving;
    ASSERT_EQ(mux->m_pFilter->QueryInterface(IID_PPV_ARGS(config.Put())), S_OK);
    ASSERT_EQ(mux->m_pFilter->QueryInterface(IID_PPV_ARGS(interleaving.Put())), S_OK);
    BOOL oldIndex = FALSE;
    REFERENCE_TIME interleave = 0, preroll = 0;
    InterleavingMode mode = INTERLEAVE_FULL;
    config->GetOutputCompatibilityIndex(&oldIndex);
    interleaving->get_Interleaving(&interleave, &preroll);
    interleaving->get_Mode(&mode);
    EXPECT_TRUE(oldIndex);
    EXPECT_EQ(interleave, 1000);
    EXPECT_EQ(preroll, 750);
    EXPECT_EQ(mode, INTERLEAVE_NONE);
}

TEST_F(AviMuxWrapperTest, AMultiplexerThatCannotBeSetUpIsNotAdded)
{
    const std::function<void(Filter&)> faults[] = {
        [](Filter& mux) { mux.Faults().Hide(IID_IConfigAviMux); },
        [](Filter& mux) { mux.Faults().Hide(IID_IConfigInterleaving); },
        [](Filter& mux) { mux.Faults().Fail("SetOutputCompatibilityIndex", E_NOTIMPL); },
    };
    for (const auto& fault : faults) {
        PreparedClass prepared(CLSID_AviDest, fault);
        EXPECT_EQ(m_graph->AddByClsid(&CLSID_AviDest, "AVI Mux"), nullptr);
        EXPECT_FALSE(GraphHolds("AVI Mux"));
        EXPECT_EQ(prepared.Instance().Graph(), nullptr) << "the filter never joined the graph";
    }
}

}  // namespace
}  // namespace graph_test
