// The stock AVI multiplexer: an input per stream, each sample leaving as one
// chunk of its stream, and the two configuration interfaces keeping what
// they are given.
#include <gmock/gmock.h>

#include <map>

#include "StreamTestFilters.h"

namespace dshow_test {
namespace {

class AviMuxTest : public DShowTest {
protected:
    void SetUp() override
    {
        DShowTest::SetUp();
        platform::UseVirtualClock(1'700'000'000'000);
        ASSERT_EQ(CoCreateInstance(CLSID_AviDest, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(m_mux.Put())), S_OK);
    }
    void TearDown() override
    {
        m_mux.Reset();
        DShowTest::TearDown();
    }

    Filter& Mux() { return *Filter::From(m_mux.Get()); }

    Ref<IBaseFilter> m_mux;
};

TEST_F(AviMuxTest, EveryStreamGetsItsInputAndEverySampleAChunk)
{
    Ref<IGraphBuilder> graph = NewGraph();
    Ref<ByteSource> first = Make<ByteSource>();
    Ref<ByteSource> second = Make<ByteSource>();
    Ref<KeepAllSink> sink = Make<KeepAllSink>();
    graph->AddFilter(first.Get(), u"First");
    graph->AddFilter(second.Get(), u"Second");
    graph->AddFilter(m_mux.Get(), u"Mux");
    graph->AddFilter(sink.Get(), u"Sink");
    ASSERT_EQ(graph->Connect(first->PinNamed("Out"), Mux().PinNamed("Input 01")), S_OK);
    ASSERT_NE(Mux().PinNamed("Input 02"), nullptr);
    ASSERT_EQ(graph->Connect(second->PinNamed("Out"), Mux().PinNamed("Input 02")), S_OK);
    ASSERT_NE(Mux().PinNamed("Input 03"), nullptr);
    ASSERT_EQ(graph->Connect(Mux().PinNamed("AVI Out"), sink->PinNamed("In")), S_OK);

    Ref<IMediaControl> control;
    graph->QueryInterface(IID_PPV_ARGS(control.Put()));
    ASSERT_EQ(control->Run(), S_OK);
    platform::AdvanceClock(1000);
    control->Stop();

    // Chunks: id, little-endian length, payload (even lengths need no pad);
    // the RIFF and movie lists are entered, the header list passed over.
    std::vector<BYTE> stream = sink->Bytes();
    std::map<std::string, std::vector<BYTE>> streams;
    ASSERT_GE(stream.size(), 12u);
    EXPECT_EQ(std::string(stream.begin(), stream.begin() + 4), "RIFF");
    EXPECT_EQ(std::string(stream.begin() + 8, stream.begin() + 12), "AVI ");
    for (size_t at = 12; at + 8 <= stream.size();) {
        std::string id(stream.begin() + at, stream.begin() + at + 4);
        size_t length = stream[at + 4] | stream[at + 5] << 8 | stream[at + 6] << 16 | stream[at + 7] << 24;
        if (id == "LIST" && std::string(stream.begin() + at + 8, stream.begin() + at + 12) == "movi") {
            at += 12;
            continue;
        }
        ASSERT_LE(at + 8 + length, stream.size());
        if (id == "LIST") {
            at += 8 + length;
            continue;
        }
        streams[id].insert(streams[id].end(), stream.begin() + at + 8, stream.begin() + at + 8 + length);
        at += 8 + length + length % 2;
    }
    ASSERT_THAT(streams, ::testing::SizeIs(2));
    for (const char* id : {"00wb", "01wb"}) {
        ASSERT_EQ(streams[id].size(), 8000u) << id;
        for (size_t i = 0; i < 8000; ++i) ASSERT_EQ(streams[id][i], static_cast<BYTE>(i)) << id << " at " << i;
    }
}

TEST_F(AviMuxTest, TheConfigurationReadsBackAndRefusesWhatIsNoMode)
{
    Ref<IConfigAviMux> mux;
    Ref<IConfigInterleaving> interleaving;
    ASSERT_EQ(m_mux->QueryInterface(IID_PPV_ARGS(mux.Put())), S_OK);
    ASSERT_EQ(m_mux->QueryInterface(IID_PPV_ARGS(interleaving.Put())), S_OK);

    BOOL oldIndex = FALSE;
    ASSERT_EQ(mux->SetOutputCompatibilityIndex(TRUE), S_OK);
    ASSERT_EQ(mux->GetOutputCompatibilityIndex(&oldIndex), S_OK);
    EXPECT_TRUE(oldIndex);

    REFERENCE_TIME interleave = 1000, preroll = 750;
    ASSERT_EQ(interleaving->put_Interleaving(&interleave, &preroll), S_OK);
    interleave = preroll = 0;
    ASSERT_EQ(interleaving->get_Interleaving(&interleave, &preroll), S_OK);
    EXPECT_EQ(interleave, 1000);
    EXPECT_EQ(preroll, 750);

    InterleavingMode mode = INTERLEAVE_FULL;
    ASSERT_EQ(interleaving->put_Mode(INTERLEAVE_NONE), S_OK);
    EXPECT_EQ(interleaving->put_Mode(static_cast<InterleavingMode>(7)), E_INVALIDARG);
    ASSERT_EQ(interleaving->get_Mode(&mode), S_OK);
    EXPECT_EQ(mode, INTERLEAVE_NONE);
}

}  // namespace
}  // namespace dshow_test
