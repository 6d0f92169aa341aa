// The infinite pin tee: outputs that follow the input's type, a new free
// output after each connection, and every sample on every connected output.
#include <gmock/gmock.h>

#include "../DShowTestSupport.h"

namespace dshow_test {
namespace {

using ::testing::ElementsAre;

class InfTeeTest : public DShowTest {
protected:
    void SetUp() override
    {
        DShowTest::SetUp();
        platform::UseVirtualClock(1'700'000'000'000);
        m_graph = NewGraph();
        ASSERT_EQ(CoCreateInstance(CLSID_InfTee, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(m_tee.Put())), S_OK);
        m_graph->AddFilter(m_source.Get(), u"Source");
        m_graph->AddFilter(m_tee.Get(), u"Tee");
        m_graph->AddFilter(m_first.Get(), u"First");
        m_graph->AddFilter(m_second.Get(), u"Second");
    }
    void TearDown() override
    {
        m_graph.Reset();
        m_tee.Reset();
        m_source.Reset();
        m_first.Reset();
        m_second.Reset();
        DShowTest::TearDown();
    }

    Filter& Tee() { return *Filter::From(m_tee.Get()); }
    IPin* TeePin(const char* name) { return Tee().PinNamed(name); }

    std::vector<std::string> PinNames()
    {
        std::vector<std::string> names;
        for (Pin* pin : Tee().Pins()) names.push_back(pin->Name());
        return names;
    }

    Ref<IGraphBuilder> m_graph;
    Ref<IBaseFilter> m_tee;
    Ref<ByteSource> m_source = Make<ByteSource>();
    Ref<ByteSink> m_first = Make<ByteSink>();
    Ref<ByteSink> m_second = Make<ByteSink>();
};

TEST_F(InfTeeTest, AnOutputConnectsOnlyOnceTheInputIs)
{
    EXPECT_TRUE(FAILED(m_graph->Connect(TeePin("Output1"), PinOf(m_first, "In"))));
    ASSERT_EQ(m_graph->Connect(PinOf(m_source, "Out"), TeePin("Input")), S_OK);
    ASSERT_EQ(m_graph->Connect(TeePin("Output1"), PinOf(m_first, "In")), S_OK);
    AM_MEDIA_TYPE type{};
    ASSERT_EQ(TeePin("Output1")->ConnectionMediaType(&type), S_OK);
    EXPECT_EQ(MediaType(type), Pcm8k());
    FreeMediaType(type);
}

TEST_F(InfTeeTest, GrowsAFreeOutputAfterEachConnectionAndDropsSpareOnes)
{
    EXPECT_THAT(PinNames(), ElementsAre("Input", "Output1"));
    ASSERT_EQ(m_graph->Connect(PinOf(m_source, "Out"), TeePin("Input")), S_OK);
    ASSERT_EQ(m_graph->Connect(TeePin("Output1"), PinOf(m_first, "In")), S_OK);
    EXPECT_THAT(PinNames(), ElementsAre("Input", "Output1", "Output2"));
    ASSERT_EQ(m_graph->Connect(TeePin("Output2"), PinOf(m_second, "In")), S_OK);
    EXPECT_THAT(PinNames(), ElementsAre("Input", "Output1", "Output2", "Output3"));

    ASSERT_EQ(m_graph->Disconnect(TeePin("Output1")), S_OK);
    EXPECT_THAT(PinNames(), ElementsAre("Input", "Output2", "Output3"));
}

TEST_F(InfTeeTest, EveryConnectedOutputGetsEverySample)
{
    ASSERT_EQ(m_graph->Connect(PinOf(m_source, "Out"), TeePin("Input")), S_OK);
    ASSERT_EQ(m_graph->Connect(TeePin("Output1"), PinOf(m_first, "In")), S_OK);
    ASSERT_EQ(m_graph->Connect(TeePin("Output2"), PinOf(m_second, "In")), S_OK);
    Ref<IMediaControl> control;
    m_graph->QueryInterface(IID_PPV_ARGS(control.Put()));
    ASSERT_EQ(control->Run(), S_OK);
    platform::AdvanceClock(2000);
    control->Stop();
    for (ByteSink* sink : {m_first.Get(), m_second.Get()}) {
        std::vector<BYTE> bytes = sink->Bytes();
        ASSERT_EQ(bytes.size(), 16000u);
        for (size_t i = 0; i < bytes.size(); ++i) ASSERT_EQ(bytes[i], static_cast<BYTE>(i)) << "at byte " << i;
    }
}

}  // namespace
}  // namespace dshow_test
