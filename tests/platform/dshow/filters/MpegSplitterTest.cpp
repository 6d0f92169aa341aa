// The MPEG-1 and MPEG-2 splitters: outputs that come with the input's
// connection, and a stream taken apart at its packets into the payload of
// its first video and first audio stream, however its bytes arrive.
#include <gmock/gmock.h>

#include "../DShowTestSupport.h"
#include "platform/dshow/ProgramStream.h"

namespace dshow_test {
namespace {

using platform::dshow::PackSyntax;
using ::testing::ElementsAre;

// {3AE86B20-7BE8-11D1-ABE6-00A0C905F375}
DEFINE_GUID(CLSID_TestMpeg2Splitter, 0x3AE86B20, 0x7BE8, 0x11D1, 0xAB, 0xE6, 0x00, 0xA0, 0xC9, 0x05, 0xF3, 0x75);

// Hands out a whole stream in pieces of 100 bytes, one piece every 10 ms.
class StreamSource final : public Filter {
public:
    StreamSource(const GUID& subtype, std::vector<BYTE> stream)
        : Filter(CLSID_TestSource, "Stream Source"), m_stream(std::move(stream))
    {
        AddOutput("Out", {MediaType(MEDIATYPE_Stream, subtype, FORMAT_None)});
    }

protected:
    void Advance(REFERENCE_TIME now) override
    {
        for (REFERENCE_TIME start : m_ticker.Due(now)) {
            if (m_sent >= m_stream.size()) return;
            size_t take = std::min<size_t>(100, m_stream.size() - m_sent);
            DeliverToOutputs(platform::dshow::NewSample({m_stream.data() + m_sent, take}, start, start + 1).Get());
            m_sent += take;
        }
    }

private:
    std::vector<BYTE> m_stream;
    size_t m_sent = 0;
    platform::dshow::Ticker m_ticker{100000};
};

// Keeps each sample's payload and start time.
class PieceSink final : public Filter {
public:
    PieceSink() : Filter(CLSID_TestSink, "Piece Sink") { AddInput("In"); }

    std::vector<std::vector<BYTE>> m_pieces;
    std::vector<REFERENCE_TIME> m_starts;

protected:
    HRESULT OnReceive(Pin&, IMediaSample* sample) override
    {
        auto payload = platform::dshow::PayloadOf(sample);
        m_pieces.emplace_back(payload.begin(), payload.end());
        REFERENCE_TIME start = -1, stop = 0;
        sample->GetTime(&start, &stop);
        m_starts.push_back(start);
        return S_OK;
    }
};

struct SplitterCase {
    CLSID clsid;
    GUID inputSubtype;
    PackSyntax syntax;
};

class MpegSplitterTest : public DShowTest, public ::testing::WithParamInterface<SplitterCase> {
protected:
    void SetUp() override
    {
        DShowTest::SetUp();
        platform::UseVirtualClock(1'700'000'000'000);
        m_graph = NewGraph();
        ASSERT_EQ(CoCreateInstance(GetParam().clsid, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(m_splitter.Put())),
                  S_OK);
        m_graph->AddFilter(m_splitter.Get(), u"Splitter");
    }
    void TearDown() override
    {
        m_graph.Reset();
        m_splitter.Reset();
        DShowTest::TearDown();
    }

    Filter& Splitter() { return *Filter::From(m_splitter.Get()); }

    std::vector<std::string> PinNames()
    {
        std::vector<std::string> names;
        for (Pin* pin : Splitter().Pins()) names.push_back(pin->Name());
        return names;
    }

    Ref<IGraphBuilder> m_graph;
    Ref<IBaseFilter> m_splitter;
};

TEST_P(MpegSplitterTest, OffersItsOutputsWhileTheInputIsConnected)
{
    Ref<StreamSource> source = Make<StreamSource>(GetParam().inputSubtype, std::vector<BYTE>{});
    m_graph->AddFilter(source.Get(), u"Source");
    EXPECT_THAT(PinNames(), ElementsAre("Input"));
    ASSERT_EQ(m_graph->Connect(PinOf(source, "Out"), Splitter().PinNamed("Input")), S_OK);
    EXPECT_THAT(PinNames(), ElementsAre("Input", "Video", "Audio"));
    ASSERT_EQ(m_graph->Disconnect(Splitter().PinNamed("Input")), S_OK);
    EXPECT_THAT(PinNames(), ElementsAre("Input"));
}

TEST_P(MpegSplitterTest, PassesTheFirstVideoAndAudioStreamsOn)
{
    std::vector<BYTE> stream;
    const std::vector<BYTE> pictures[] = {std::vector<BYTE>(3000, 0x11), std::vector<BYTE>(70000, 0x22)};
    const std::vector<BYTE> sound(1152, 0x33);
    const std::vector<BYTE> otherPicture(500, 0x44);
    AppendPack(stream, GetParam().syntax, 0xE0, pictures[0], 0);
    AppendPack(stream, GetParam().syntax, 0xC0, sound, 0);
    AppendPack(stream, GetParam().syntax, 0xE1, otherPicture, 0);
    AppendPack(stream, GetParam().syntax, 0xE0, pictures[1], 400000);
    stream.insert(stream.end(), {0x00, 0x00, 0x01, 0xB9});

    Ref<StreamSource> source = Make<StreamSource>(GetParam().inputSubtype, stream);
    Ref<PieceSink> video = Make<PieceSink>();
    Ref<PieceSink> audio = Make<PieceSink>();
    m_graph->AddFilter(source.Get(), u"Source");
    m_graph->AddFilter(video.Get(), u"Video Sink");
    m_graph->AddFilter(audio.Get(), u"Audio Sink");
    ASSERT_EQ(m_graph->Connect(PinOf(source, "Out"), Splitter().PinNamed("Input")), S_OK);
    ASSERT_EQ(m_graph->Connect(Splitter().PinNamed("Video"), PinOf(video, "In")), S_OK);
    ASSERT_EQ(m_graph->Connect(Splitter().PinNamed("Audio"), PinOf(audio, "In")), S_OK);
    Ref<IMediaControl> control;
    m_graph->QueryInterface(IID_PPV_ARGS(control.Put()));
    ASSERT_EQ(control->Run(), S_OK);
    platform::AdvanceClock(10 * (stream.size() / 100 + 1));
    control->Stop();

    // The second picture was too large for one packet: its pieces follow one another.
    std::vector<BYTE> joined;
    for (size_t i = 1; i < video->m_pieces.size(); ++i) {
        joined.insert(joined.end(), video->m_pieces[i].begin(), video->m_pieces[i].end());
    }
    ASSERT_GE(video->m_pieces.size(), 3u);
    EXPECT_EQ(video->m_pieces[0], pictures[0]);
    EXPECT_EQ(joined, pictures[1]);
    EXPECT_EQ(video->m_starts[0], 0);
    EXPECT_EQ(video->m_starts[1], 400000);
    EXPECT_THAT(audio->m_pieces, ElementsAre(sound));
}

INSTANTIATE_TEST_SUITE_P(
    Splitters, MpegSplitterTest,
    ::testing::Values(SplitterCase{CLSID_MPEG1Splitter, MEDIASUBTYPE_MPEG1System, PackSyntax::Mpeg1},
                      SplitterCase{CLSID_TestMpeg2Splitter, MEDIASUBTYPE_MPEG2_PROGRAM, PackSyntax::Mpeg2}),
    [](const auto& info) { return info.param.syntax == PackSyntax::Mpeg1 ? "Mpeg1" : "Mpeg2"; });

}  // namespace
}  // namespace dshow_test
