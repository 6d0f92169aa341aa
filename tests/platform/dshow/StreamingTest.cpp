// Streaming on the platform clock: a running graph moves real bytes from its
// source through a tee to two sinks for the span of time that passes.
#include <gmock/gmock.h>

#include "DShowTestSupport.h"

namespace dshow_test {
namespace {

// Runs a source through a tee into two sinks on a clock that the tests move by hand, then compares
// the bytes and time stamps each sink received. The fixture builds and connects the graph; a test
// starts it, advances the clock and looks at the sinks. The source sends a counting pattern, so a
// lost, repeated or reordered block shows up as a wrong byte.
class StreamingTest : public DShowTest {
protected:
    void SetUp() override
    {
        DShowTest::SetUp();
        // Installed before the graph is made. Time then passes only through AdvanceClock, which
        // makes the byte counts below exact.
        platform::UseVirtualClock(1'700'000'000'000);
        m_graph = NewGraph();
        m_graph->QueryInterface(IID_PPV_ARGS(m_control.Put()));
        m_graph->AddFilter(m_source.Get(), u"Source");
        m_graph->AddFilter(m_tee.Get(), u"Tee");
        m_graph->AddFilter(m_first.Get(), u"First");
        m_graph->AddFilter(m_second.Get(), u"Second");
        ASSERT_EQ(m_graph->Connect(PinOf(m_source, "Out"), PinOf(m_tee, "Input")), S_OK);
        ASSERT_EQ(m_graph->Connect(PinOf(m_tee, "Output"), PinOf(m_first, "In")), S_OK);
        // Has to follow the connection of "Output": the tee is described with one output and adds
        // the next when the last is taken.
        ASSERT_EQ(m_graph->Connect(PinOf(m_tee, "Output 2"), PinOf(m_second, "In")), S_OK);
    }
    void TearDown() override
    {
        m_control.Reset();
        m_graph.Reset();
        m_source.Reset();
        m_tee.Reset();
        m_first.Reset();
        m_second.Reset();
        DShowTest::TearDown();
    }

    static void ExpectCountingBytes(const std::vector<BYTE>& bytes, size_t count)
    {
        ASSERT_EQ(bytes.size(), count);
        // The pattern wraps with the byte, so byte 255 is 255 and byte 256 is 0 again.
        for (size_t i = 0; i < bytes.size(); ++i) ASSERT_EQ(bytes[i], static_cast<BYTE>(i)) << "at byte " << i;
    }

    Ref<IGraphBuilder> m_graph;
    Ref<IMediaControl> m_control;
    Ref<ByteSource> m_source = Make<ByteSource>();
    Ref<PlainFilter> m_tee = Make<PlainFilter>(
        CLSID_TestPlain, "Tee", std::vector<PinDescription>{{PINDIR_INPUT, "Input"}, {PINDIR_OUTPUT, "Output", {Pcm8k()}}},
        true);
    Ref<ByteSink> m_first = Make<ByteSink>();
    Ref<ByteSink> m_second = Make<ByteSink>();
};

TEST_F(StreamingTest, TheSpanThatPassesReachesEverySinkOnce)
{
    ASSERT_EQ(m_control->Run(), S_OK);
    platform::AdvanceClock(1000);
    platform::AdvanceClock(2000);
    // 3 s of 8000 bytes a second, in 20 ms blocks stamped back to back.
    for (ByteSink* sink : {m_first.Get(), m_second.Get()}) {
        ExpectCountingBytes(sink->Bytes(), 24000);
        std::vector<REFERENCE_TIME> starts = sink->Starts();
        // A 20 ms block at 8000 bytes a second is 160 bytes, and 24000 / 160 is 150. Stamps count
        // units of 100 ns, so blocks lie 200000 apart.
        ASSERT_EQ(starts.size(), 150u);
        for (size_t i = 0; i < starts.size(); ++i) EXPECT_EQ(starts[i], static_cast<REFERENCE_TIME>(i) * 200000);
    }
    // The tee grew a third output when its second one was taken.
    EXPECT_NE(m_tee->PinNamed("Output 3"), nullptr);
}

TEST_F(StreamingTest, NothingMovesWhilePausedOrStopped)
{
    ASSERT_EQ(m_control->Run(), S_OK);
    platform::AdvanceClock(500);
    ASSERT_EQ(m_control->Pause(), S_OK);
    platform::AdvanceClock(5000);
    // Half a second gives 4000 bytes; the five seconds spent paused add none.
    ExpectCountingBytes(m_first->Bytes(), 4000);

    // Running again carries on where the stream stood.
    ASSERT_EQ(m_control->Run(), S_OK);
    platform::AdvanceClock(500);
    ExpectCountingBytes(m_first->Bytes(), 8000);
    // 8000 bytes are 50 blocks, and the last, number 49, starts at 49 * 200000 = 9800000. The
    // pause leaves no gap in the stamps.
    EXPECT_EQ(m_first->Starts().back(), 9'800'000);

    ASSERT_EQ(m_control->Stop(), S_OK);
    platform::AdvanceClock(5000);
    EXPECT_EQ(m_first->Bytes().size(), 8000u);
}

TEST_F(StreamingTest, ASinkThatRefusesSamplesDoesNotStopTheOthers)
{
    // With no count given, the fault refuses each sample for the whole run.
    m_first->PinNamed("In")->Faults().Fail("Receive", E_FAIL);
    ASSERT_EQ(m_control->Run(), S_OK);
    platform::AdvanceClock(1000);
    EXPECT_TRUE(m_first->Bytes().empty());
    // The second sink hangs on a later output of the tee, so it gets its full second of data only
    // if the tee carries on after the first delivery fails.
    ExpectCountingBytes(m_second->Bytes(), 8000);
    m_control->Stop();
}

}  // namespace
}  // namespace dshow_test
