// The stock MPEG-2 demultiplexer: output pins made and removed on request,
// and the PES packets of a program stream routed by their stream ids to the
// pins mapped to them.
#include <gmock/gmock.h>

#include "StreamTestFilters.h"
#include "bdaiface.h"
#include "platform/dshow/ProgramStream.h"

namespace dshow_test {
namespace {

using platform::dshow::AppendPack;
using platform::dshow::PackSyntax;

class Mpeg2DemultiplexerTest : public DShowTest {
protected:
    void SetUp() override
    {
        DShowTest::SetUp();
        platform::UseVirtualClock(1'700'000'000'000);
        ASSERT_EQ(CoCreateInstance(CLSID_MPEG2Demultiplexer, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(m_demux.Put())),
                  S_OK);
        ASSERT_EQ(m_demux->QueryInterface(IID_PPV_ARGS(m_control.Put())), S_OK);
    }
    void TearDown() override
    {
        m_control.Reset();
        m_demux.Reset();
        DShowTest::TearDown();
    }

    HRESULT CreatePin(const char16_t* name, const MediaType& type)
    {
        AM_MEDIA_TYPE view = type.View();
        IPin* pin = nullptr;
        HRESULT result = m_control->CreateOutputPin(&view, const_cast<LPWSTR>(name), &pin);
        if (pin) pin->Release();
        return result;
    }

    HRESULT Map(const char* pinName, ULONG streamId, DWORD content)
    {
        Ref<IMPEG2StreamIdMap> map;
        HRESULT found = Demux().PinNamed(pinName)->QueryInterface(IID_PPV_ARGS(map.Put()));
        return FAILED(found) ? found : map->MapStreamId(streamId, content, 0, 0);
    }

    Filter& Demux() { return *Filter::From(m_demux.Get()); }

    Ref<IBaseFilter> m_demux;
    Ref<IMpeg2Demultiplexer> m_control;
};

TEST_F(Mpeg2DemultiplexerTest, MappedStreamsReachTheirPinsAsPayloadOrWholePackets)
{
    MediaType video(MEDIATYPE_Video, MEDIASUBTYPE_MPEG2_VIDEO, FORMAT_None);
    MediaType sound(MEDIATYPE_Audio, MEDIASUBTYPE_MPEG2_AUDIO, FORMAT_None);
    ASSERT_EQ(CreatePin(u"Video", video), S_OK);
    ASSERT_EQ(CreatePin(u"Audio", sound), S_OK);
    EXPECT_THAT(Demux().PinNamed("Video")->Types(), ::testing::ElementsAre(video));
    ASSERT_EQ(Map("Video", 0xE0, MPEG2_PROGRAM_ELEMENTARY_STREAM), S_OK);
    ASSERT_EQ(Map("Audio", 0xC0, MPEG2_PROGRAM_PES_STREAM), S_OK);

    std::vector<BYTE> stream;
    AppendPack(stream, PackSyntax::Mpeg2, 0xE0, std::vector<BYTE>{1, 2, 3}, 10'000'000);
    AppendPack(stream, PackSyntax::Mpeg2, 0xE1, std::vector<BYTE>{9, 9}, std::nullopt);  // mapped nowhere
    size_t soundPacket = stream.size() + 14;
    AppendPack(stream, PackSyntax::Mpeg2, 0xC0, std::vector<BYTE>{4, 5}, std::nullopt);
    AppendPack(stream, PackSyntax::Mpeg2, 0xE0, std::vector<BYTE>{6}, 20'000'000);

    Ref<IGraphBuilder> graph = NewGraph();
    Ref<PieceSource> source =
        Make<PieceSource>(MediaType(MEDIATYPE_Stream, MEDIASUBTYPE_MPEG2_PROGRAM, FORMAT_None), PieceSource::Cut(stream, 7));
    Ref<KeepAllSink> videoSink = Make<KeepAllSink>();
    Ref<KeepAllSink> soundSink = Make<KeepAllSink>();
    graph->AddFilter(source.Get(), u"Source");
    graph->AddFilter(m_demux.Get(), u"Demux");
    graph->AddFilter(videoSink.Get(), u"Video Sink");
    graph->AddFilter(soundSink.Get(), u"Sound Sink");
    ASSERT_EQ(graph->Connect(source->PinNamed("Out"), Demux().PinNamed("MPEG-2 Stream")), S_OK);
    ASSERT_EQ(graph->Connect(Demux().PinNamed("Video"), videoSink->PinNamed("In")), S_OK);
    ASSERT_EQ(graph->Connect(Demux().PinNamed("Audio"), soundSink->PinNamed("In")), S_OK);
    Ref<IMediaControl> control;
    graph->QueryInterface(IID_PPV_ARGS(control.Put()));
    ASSERT_EQ(control->Run(), S_OK);
    platform::AdvanceClock(10);
    control->Stop();

    std::vector<KeptSample> pictures = videoSink->Samples();
    ASSERT_EQ(pictures.size(), 2u);
    EXPECT_THAT(pictures[0].bytes, ::testing::ElementsAre(1, 2, 3));
    EXPECT_EQ(pictures[0].start, 10'000'000);
    EXPECT_THAT(pictures[1].bytes, ::testing::ElementsAre(6));
    EXPECT_EQ(pictures[1].start, 20'000'000);
    EXPECT_THAT(soundSink->Bytes(),
                ::testing::ElementsAreArray(stream.begin() + soundPacket, stream.begin() + soundPacket + 11));
}

TEST_F(Mpeg2DemultiplexerTest, PinsAreMadeOnceAndCanBeRemoved)
{
    MediaType video(MEDIATYPE_Video, MEDIASUBTYPE_MPEG2_VIDEO, FORMAT_None);
    ASSERT_EQ(CreatePin(u"Video", video), S_OK);
    EXPECT_EQ(CreatePin(u"Video", video), VFW_E_DUPLICATE_NAME);
    EXPECT_EQ(m_control->DeleteOutputPin(const_cast<LPWSTR>(u"Video")), S_OK);
    EXPECT_EQ(Demux().PinNamed("Video"), nullptr);
    EXPECT_EQ(m_control->DeleteOutputPin(const_cast<LPWSTR>(u"Video")), VFW_E_NOT_FOUND);
    EXPECT_EQ(m_control->DeleteOutputPin(const_cast<LPWSTR>(u"MPEG-2 Stream")), VFW_E_NOT_FOUND) << "not an output";
}

}  // namespace
}  // namespace dshow_test
