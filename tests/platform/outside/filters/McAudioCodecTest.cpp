// The vendor's MPEG audio encoder and decoder: Layer II frames at the rate
// of the stream type for as long as the sound lasts, read back by their
// headers; and the decoder finding frames in a stream cut anywhere.
#include <gmock/gmock.h>

#include "OutsideFilterTestSupport.h"

namespace outside_test {
namespace {

struct FrameHeader {
    int bitRateIndex;
    int rateIndex;
    bool padded;
};

// MPEG-1 Layer II frames without CRC, one after the other from the first byte.
std::vector<FrameHeader> ReadLayerTwoFrames(const std::vector<BYTE>& stream, DWORD rate)
{
    std::vector<FrameHeader> frames;
    for (size_t at = 0; at < stream.size();) {
        EXPECT_EQ(stream[at], 0xFF) << "at " << at;
        EXPECT_EQ(stream[at + 1], 0xFD) << "at " << at;
        FrameHeader header{stream[at + 2] >> 4, (stream[at + 2] >> 2) & 3, (stream[at + 2] & 2) != 0};
        frames.push_back(header);
        at += 144 * 224000 / rate + (header.padded ? 1 : 0);
    }
    return frames;
}

MediaType LayerTwoInput()
{
    MPEG1WAVEFORMAT format{};
    format.wfx.wFormatTag = WAVE_FORMAT_MPEG;
    format.wfx.nChannels = 2;
    format.wfx.nSamplesPerSec = 48000;
    format.wfx.nAvgBytesPerSec = 28000;
    format.wfx.cbSize = 22;
    format.fwHeadLayer = ACM_MPEG_LAYER2;
    return MediaType::WithFormat(MEDIATYPE_Audio, MEDIASUBTYPE_MPEG1AudioPayload, FORMAT_WaveFormatEx, format);
}

class McAudioCodecTest : public OutsideFilterTest {
protected:
    void SetUp() override
    {
        OutsideFilterTest::SetUp();
        RegisterModules({"mceampeg.ax", "mcdsmpeg.ax"});
    }
};

class McAudioEncoderRateTest : public McAudioCodecTest,
                               public ::testing::WithParamInterface<std::tuple<LONG, DWORD, size_t>> {};

TEST_P(McAudioEncoderRateTest, OneSecondOfSoundGivesOneSecondOfFramesAtTheStreamTypesRate)
{
    auto [streamType, rate, frameCount] = GetParam();
    ByteSource& microphone = Add(Make<ByteSource>(), u"Microphone");
    Filter& encoder = Add(CLSID_MCAudioEncoder, u"Encoder");
    KeepAllSink& sink = Add(Make<KeepAllSink>(), u"Sink");
    Ref<IMCAudioSettings> settings;
    ASSERT_EQ(encoder.QueryInterface(IID_PPV_ARGS(settings.Put())), S_OK);
    ASSERT_EQ(settings->SetStreamType(streamType), S_OK);
    EXPECT_EQ(settings->SetStreamType(5), E_INVALIDARG);
    ASSERT_EQ(Connect(microphone, "Out", encoder, "Input"), S_OK);
    ASSERT_EQ(Connect(encoder, "Output", sink, "In"), S_OK);
    EXPECT_EQ(encoder.PinNamed("Output")->ConnectionType().FormatAs<WAVEFORMATEX>()->nSamplesPerSec, rate);
    RunFor(1000);
    m_control->Stop();

    std::vector<BYTE> stream = sink.Bytes();
    std::vector<FrameHeader> frames = ReadLayerTwoFrames(stream, rate);
    ASSERT_EQ(frames.size(), frameCount);
    for (const FrameHeader& frame : frames) {
        EXPECT_EQ(frame.bitRateIndex, 11) << "224 kbit/s";
        EXPECT_EQ(frame.rateIndex, rate == 44100 ? 0 : 1);
    }
    // Padding keeps the byte rate at 224 kbit/s where a frame is not a whole number of bytes.
    EXPECT_NEAR(static_cast<double>(stream.size()), frameCount * 144.0 * 224000 / rate, 1.0);
}

INSTANTIATE_TEST_SUITE_P(StreamTypes, McAudioEncoderRateTest,
                         ::testing::Values(std::tuple{LONG{MC_STREAM_MPEG2}, DWORD{48000}, size_t{41}},
                                           std::tuple{LONG{MC_STREAM_DVD}, DWORD{48000}, size_t{41}},
                                           std::tuple{LONG{MC_STREAM_VCD}, DWORD{44100}, size_t{38}},
                                           std::tuple{LONG{MC_STREAM_MPEG1}, DWORD{44100}, size_t{38}}),
                         [](const auto& info) { return StreamTypeName(std::get<0>(info.param)); });

TEST_F(McAudioCodecTest, TheDecoderGivesEachFrameItsSamplesWhereverTheStreamIsCut)
{
    std::vector<BYTE> stream = {0x00, 0x12, 0xFF};  // no frame yet
    for (int i = 0; i < 3; ++i) {
        std::vector<BYTE> frame(672, 0);
        frame[0] = 0xFF;
        frame[1] = 0xFD;
        frame[2] = 0xB4;  // 224 kbit/s, 48 kHz
        frame[3] = 0x04;
        stream.insert(stream.end(), frame.begin(), frame.end());
    }
    PieceSource& source = Add(Make<PieceSource>(LayerTwoInput(), PieceSource::Cut(stream, 100)), u"Source");
    Filter& decoder = Add(CLSID_MCAudioDecoder, u"Decoder");
    KeepAllSink& sink = Add(Make<KeepAllSink>(), u"Sink");
    ASSERT_EQ(Connect(source, "Out", decoder, "Audio In"), S_OK);
    ASSERT_EQ(Connect(decoder, "Audio Out", sink, "In"), S_OK);
    MediaType output = decoder.PinNamed("Audio Out")->ConnectionType();
    const auto* pcm = output.FormatAs<WAVEFORMATEX>();
    ASSERT_NE(pcm, nullptr);
    EXPECT_EQ(pcm->nSamplesPerSec, 48000u);
    EXPECT_EQ(pcm->wBitsPerSample, 16);
    EXPECT_EQ(pcm->nChannels, 2);
    RunFor(10);
    m_control->Stop();
    EXPECT_EQ(sink.Bytes().size(), 3u * 1152 * 4);
}

}  // namespace
}  // namespace outside_test
