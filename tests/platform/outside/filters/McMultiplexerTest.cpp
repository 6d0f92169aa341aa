// The vendor's multiplexer and splitter: creatable once their modules are
// registered; one pack per sample in the syntax of the stream type, read
// here as any reader of program streams would; sound held back for the
// first picture on request; and the splitter taking the stream apart again.
#include <gmock/gmock.h>

#include <map>

#include "OutsideFilterTestSupport.h"

namespace outside_test {
namespace {

struct Packet {
    bool mpeg2Pack;
    BYTE streamId;
    std::vector<BYTE> payload;
};

// Pack headers, system headers and PES packets, nothing else, from the first byte on.
std::vector<Packet> ReadProgramStream(const std::vector<BYTE>& stream)
{
    std::vector<Packet> packets;
    bool mpeg2 = false;
    for (size_t at = 0; at < stream.size();) {
        EXPECT_TRUE(stream[at] == 0 && stream[at + 1] == 0 && stream[at + 2] == 1) << "no start code at " << at;
        BYTE code = stream[at + 3];
        if (code == 0xBA) {
            mpeg2 = (stream[at + 4] & 0xC0) == 0x40;
            EXPECT_TRUE(mpeg2 || (stream[at + 4] & 0xF0) == 0x20);
            at += mpeg2 ? 14 + (stream[at + 13] & 0x07) : 12;
            continue;
        }
        size_t end = at + 6 + (size_t{stream[at + 4]} << 8 | stream[at + 5]);
        if (code == 0xBB) {  // the system header
            at = end;
            continue;
        }
        // MPEG-1 packets carry a presentation time, both times, or neither.
        BYTE timeFlags = stream[at + 6] & 0xF0;
        size_t header = mpeg2 ? 9 + size_t{stream[at + 8]} : timeFlags == 0x20 ? 11 : timeFlags == 0x30 ? 16 : 7;
        packets.push_back({mpeg2, code, {stream.begin() + at + header, stream.begin() + end}});
        at = end;
    }
    return packets;
}

class McMultiplexerTest : public OutsideFilterTest {
protected:
    void SetUp() override
    {
        OutsideFilterTest::SetUp();
        RegisterModules({"mcmuxmpeg.ax", "mcspmpeg.ax"});
    }

    // 25 pictures of 1000 bytes a second, each filled with its number.
    TickSource& AddCamera()
    {
        return Add(Make<TickSource>(Mpeg2Video(), 400000,
                                    [](int picture) { return std::vector<BYTE>(1000, static_cast<BYTE>(picture)); }),
                   u"Camera");
    }

    Filter& AddMux(LONG streamType)
    {
        Filter& mux = Add(CLSID_MCMultiplexer, u"Mux");
        Ref<IMCMuxSettings> settings;
        EXPECT_EQ(mux.QueryInterface(IID_PPV_ARGS(settings.Put())), S_OK);
        EXPECT_EQ(settings->SetStreamType(streamType), S_OK);
        return mux;
    }
};

TEST_F(McMultiplexerTest, EachClassNeedsItsModuleRegistered)
{
    // The two decoders share a module.
    struct Row {
        const char* module;
        std::vector<CLSID> classes;
    };
    for (const Row& row : {Row{"mceampeg.ax", {CLSID_MCAudioEncoder}},
                           Row{"mcdsmpeg.ax", {CLSID_MCAudioDecoder, CLSID_MCVideoDecoder}}}) {
        for (bool registered : {false, true}) {
            if (registered) RegisterModules({row.module});
            for (const CLSID& clsid : row.classes) {
                Ref<IBaseFilter> filter;
                EXPECT_EQ(CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(filter.Put())),
                          registered ? S_OK : REGDB_E_CLASSNOTREG)
                    << row.module;
            }
        }
    }
    ASSERT_EQ(platform::com::UnregisterModuleServer("C:\\Program Files\\Orvane\\Filters\\mcmuxmpeg.ax"), S_OK);
    Ref<IBaseFilter> mux;
    EXPECT_EQ(CoCreateInstance(CLSID_MCMultiplexer, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(mux.Put())),
              REGDB_E_CLASSNOTREG);
}

class McMultiplexerSyntaxTest : public McMultiplexerTest, public ::testing::WithParamInterface<std::pair<LONG, bool>> {};

TEST_P(McMultiplexerSyntaxTest, EverySampleLeavesAsOnePackOfTheStreamTypesSyntax)
{
    auto [streamType, mpeg2] = GetParam();
    TickSource& camera = AddCamera();
    ByteSource& microphone = Add(Make<ByteSource>(), u"Microphone");
    Filter& mux = AddMux(streamType);
    KeepAllSink& sink = Add(Make<KeepAllSink>(), u"Sink");
    ASSERT_EQ(Connect(camera, "Out", mux, "Input 1"), S_OK);
    ASSERT_EQ(Connect(microphone, "Out", mux, "Input 2"), S_OK);
    ASSERT_NE(mux.PinNamed("Input 3"), nullptr);
    ASSERT_EQ(Connect(mux, "Output", sink, "In"), S_OK);
    EXPECT_EQ(mux.PinNamed("Output")->ConnectionType().Sub(), mpeg2 ? MEDIASUBTYPE_MPEG2_PROGRAM : MEDIASUBTYPE_MPEG1System);
    RunFor(1000);
    m_control->Stop();

    // The first pack names the two streams in its system header, each with
    // its decoder buffer bound: 224 x 1024 bytes of video, 32 x 128 of sound.
    std::vector<BYTE> bytes = sink.Bytes();
    size_t system = mpeg2 ? 14 : 12;
    ASSERT_GT(bytes.size(), system + 18);
    EXPECT_THAT(std::vector<BYTE>(bytes.begin() + system, bytes.begin() + system + 6),
                ::testing::ElementsAre(0x00, 0x00, 0x01, 0xBB, 0x00, 12));
    EXPECT_THAT(std::vector<BYTE>(bytes.begin() + system + 12, bytes.begin() + system + 18),
                ::testing::ElementsAre(0xE0, 0xE0, 0xE0, 0xC0, 0xC0, 0x20));
    std::map<BYTE, std::vector<BYTE>> streams;
    for (const Packet& packet : ReadProgramStream(bytes)) {
        EXPECT_EQ(packet.mpeg2Pack, mpeg2);
        streams[packet.streamId].insert(streams[packet.streamId].end(), packet.payload.begin(), packet.payload.end());
    }
    ASSERT_THAT(streams, ::testing::SizeIs(2));
    ASSERT_EQ(streams[0xE0].size(), 25000u);
    for (size_t i = 0; i < 25000; ++i) ASSERT_EQ(streams[0xE0][i], static_cast<BYTE>(i / 1000)) << "at " << i;
    ASSERT_EQ(streams[0xC0].size(), 8000u);
    for (size_t i = 0; i < 8000; ++i) ASSERT_EQ(streams[0xC0][i], static_cast<BYTE>(i)) << "at " << i;
}

INSTANTIATE_TEST_SUITE_P(StreamTypes, McMultiplexerSyntaxTest,
                         ::testing::Values(std::pair{LONG{MC_STREAM_MPEG1}, false}, std::pair{LONG{MC_STREAM_VCD}, false},
                                           std::pair{LONG{MC_STREAM_MPEG2}, true}, std::pair{LONG{MC_STREAM_SVCD}, true},
                                           std::pair{LONG{MC_STREAM_DVD}, true}),
                         [](const auto& info) { return StreamTypeName(info.param.first); });

TEST_F(McMultiplexerTest, ParameterThirtySevenHoldsSoundBackUntilTheFirstPicture)
{
    for (LONG hold : {0, 1}) {
        m_graph = NewGraph();
        m_graph->QueryInterface(IID_PPV_ARGS(m_control.Put()));
        TickSource& camera = Add(Make<TickSource>(Mpeg2Video(), 1'000'000,
                                                  [](int) { return std::vector<BYTE>(10, 0xEE); }),
                                 u"Camera");
        ByteSource& microphone = Add(Make<ByteSource>(), u"Microphone");
        Filter& mux = AddMux(MC_STREAM_MPEG2);
        KeepAllSink& sink = Add(Make<KeepAllSink>(), u"Sink");
        Ref<IMCMuxParams> params;
        ASSERT_EQ(mux.QueryInterface(IID_PPV_ARGS(params.Put())), S_OK);
        ASSERT_EQ(params->SetParameter(MC_MUX_PARAM_AUDIO_SYNC_ON_FIRST_VIDEO, hold), S_OK);
        ASSERT_EQ(Connect(camera, "Out", mux, "Input 1"), S_OK);
        ASSERT_EQ(Connect(microphone, "Out", mux, "Input 2"), S_OK);
        ASSERT_EQ(Connect(mux, "Output", sink, "In"), S_OK);
        // Four blocks of sound end before the first picture does, at 100 ms.
        RunFor(90);
        platform::AdvanceClock(30);
        std::vector<Packet> packets = ReadProgramStream(sink.Bytes());
        m_control->Stop();
        auto firstPicture = std::find_if(packets.begin(), packets.end(),
                                         [](const Packet& packet) { return packet.streamId == 0xE0; });
        ASSERT_NE(firstPicture, packets.end());
        if (hold) {
            EXPECT_EQ(firstPicture, packets.begin());
        } else {
            EXPECT_GE(firstPicture - packets.begin(), 4);
        }
    }
}

TEST_F(McMultiplexerTest, TheSplitterTakesTheStreamApartAgain)
{
    TickSource& camera = AddCamera();
    ByteSource& microphone = Add(Make<ByteSource>(), u"Microphone");
    Filter& mux = AddMux(MC_STREAM_MPEG2);
    Filter& splitter = Add(CLSID_MCSplitter, u"Splitter");
    KeepAllSink& pictures = Add(Make<KeepAllSink>(), u"Pictures");
    KeepAllSink& sound = Add(Make<KeepAllSink>(), u"Sound");
    ASSERT_EQ(Connect(camera, "Out", mux, "Input 1"), S_OK);
    ASSERT_EQ(Connect(microphone, "Out", mux, "Input 2"), S_OK);
    EXPECT_EQ(splitter.PinNamed("Video"), nullptr) << "no outputs before the input is connected";
    ASSERT_EQ(Connect(mux, "Output", splitter, "Input"), S_OK);
    ASSERT_EQ(Connect(splitter, "Video", pictures, "In"), S_OK);
    ASSERT_EQ(Connect(splitter, "Audio", sound, "In"), S_OK);
    RunFor(1000);
    m_control->Stop();

    std::vector<KeptSample> kept = pictures.Samples();
    ASSERT_EQ(kept.size(), 25u);
    for (size_t i = 0; i < kept.size(); ++i) {
        EXPECT_EQ(kept[i].bytes, std::vector<BYTE>(1000, static_cast<BYTE>(i)));
        EXPECT_EQ(kept[i].start, static_cast<REFERENCE_TIME>(i) * 400000);
    }
    EXPECT_EQ(sound.Bytes().size(), 8000u);
}

}  // namespace
}  // namespace outside_test
