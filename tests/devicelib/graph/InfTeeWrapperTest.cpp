// The tee's wrapper: a fresh free output record after each connection, and a
// running graph whose every sink gets every byte the source sends.
#include <gmock/gmock.h>

#include "InfTeeWrapper.h"
#include "PictureAndSoundSources.h"
#include "RootGraph.h"
#include "TestClock.h"

namespace graph_test {
namespace {

using namespace sources;

// Builds the graph anew for each test, with the source and the tee already added but unconnected,
// so a test starts from free pins.
class InfTeeWrapperTest : public GraphTest {
protected:
    void SetUp() override
    {
        m_source = m_graph->AddByClsid(&CLSID_TestSoundSource, "Source");
        // The cast gives null both when the filter could not be added and when the graph made a
        // wrapper of another class; the assertion below stops the test in either case.
        m_tee = dynamic_cast<CInfTeeWrapper*>(m_graph->AddByClsid(&CLSID_InfTee, "Audio InfTee Filter"));
        ASSERT_TRUE(m_source && m_tee);
        EXPECT_TRUE(m_tee->m_bRefreshPins);
    }
    void TearDown() override
    {
        // The graph goes first, so its filters are released while whatever the base class tears
        // down still stands.
        m_graph.reset();
        GraphTest::TearDown();
    }

    CFilterWrapper* AddSink(const char* name)
    {
        CFilterWrapper* sink = m_graph->AddByClsid(&CLSID_TestKeepingSink, name);
        EXPECT_NE(sink, nullptr);
        return sink;
    }

    // As the engine connects a tee: its first free output to a sink's free input.
    bool ConnectFreeOutput(CFilterWrapper* sink)
    {
        // The free output is looked up anew at every call and must not be kept by the caller,
        // since each connection uses it up and another takes its place.
        return m_graph->ConnectPins(m_tee->FindFreePin(PINDIR_OUTPUT, TRUE), sink->FindFreePin(PINDIR_INPUT, TRUE));
    }

    // Declared before the graph, so it is built earlier and destroyed later than the graph that
    // runs on it.
    testing_support::VirtualClock m_clock;
    std::unique_ptr<CRootGraph> m_graph = std::make_unique<CRootGraph>();
    CFilterWrapper* m_source = nullptr;
    CInfTeeWrapper* m_tee = nullptr;
};

TEST_F(InfTeeWrapperTest, EachConnectionLeavesAFreshFreeOutput)
{
    ASSERT_TRUE(m_graph->ConnectPins(m_source->FindPin("Out"), m_tee->FindPin("Input")));
    CPinInfo* first = m_tee->FindFreePin(PINDIR_OUTPUT, TRUE);
    ASSERT_NE(first, nullptr);
    EXPECT_STREQ(first->m_szName, "Output1");
    ASSERT_TRUE(ConnectFreeOutput(AddSink("First")));
    CPinInfo* second = m_tee->FindFreePin(PINDIR_OUTPUT, TRUE);
    ASSERT_NE(second, nullptr);
    EXPECT_STREQ(second->m_szName, "Output2");
    ASSERT_TRUE(ConnectFreeOutput(AddSink("Second")));
    EXPECT_STREQ(m_tee->FindFreePin(PINDIR_OUTPUT, TRUE)->m_szName, "Output3");
    // One input, two connected outputs and the one still free.
    EXPECT_EQ(m_tee->m_nPinCount, 4);
}

TEST_F(InfTeeWrapperTest, ARunningGraphFeedsEverySinkEveryByte)
{
    ASSERT_TRUE(m_graph->ConnectPins(m_source->FindPin("Out"), m_tee->FindPin("Input")));
    CFilterWrapper* first = AddSink("First");
    CFilterWrapper* second = AddSink("Second");
    ASSERT_TRUE(ConnectFreeOutput(first));
    ASSERT_TRUE(ConnectFreeOutput(second));

    ASSERT_TRUE(m_graph->Run());
    // The source gives 8 bytes per millisecond, so 3000 ms make the 24000 bytes expected below;
    // the further 1000 ms after the stop must add none.
    platform::AdvanceClock(3000);
    ASSERT_TRUE(m_graph->Stop());
    platform::AdvanceClock(1000);
    for (CFilterWrapper* sink : {first, second}) {
        std::vector<BYTE> bytes = StandInOf<KeepingSink>(sink).Bytes();
        ASSERT_EQ(bytes.size(), 24000u);
        // The cast wraps at 256, so byte 256 is expected to be 0 again; a lost, doubled or swapped
        // buffer shows at its place.
        for (size_t i = 0; i < bytes.size(); ++i) ASSERT_EQ(bytes[i], static_cast<BYTE>(i)) << "at byte " << i;
    }
}

TEST_F(InfTeeWrapperTest, ReconnectsAfterTheGraphWasTakenApart)
{
    ASSERT_TRUE(m_graph->ConnectPins(m_source->FindPin("Out"), m_tee->FindPin("Input")));
    CFilterWrapper* sink = AddSink("Sink");
    ASSERT_TRUE(ConnectFreeOutput(sink));
    // The same sink is linked again afterwards, so its input and an output of the tee must both
    // have become free.
    m_graph->DisconnectAll();
    ASSERT_TRUE(m_graph->ConnectPins(m_source->FindPin("Out"), m_tee->FindPin("Input")));
    ASSERT_TRUE(ConnectFreeOutput(sink));
    ASSERT_TRUE(m_graph->Run());
    platform::AdvanceClock(1000);
    m_graph->Stop();
    EXPECT_EQ(StandInOf<KeepingSink>(sink).Bytes().size(), 8000u);
}

}  // namespace
}  // namespace graph_test
