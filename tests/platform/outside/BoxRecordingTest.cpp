// The box's streams through the engine's graphs: recorded as its MPEG graphs
// record them (box, audio encoder, multiplexer, writer), each file then read
// by ffprobe and ffmpeg as a user's player would (the streams, codecs, size,
// frame rate and duration it reports, a clean decode of the whole file, and
// pictures that show what the box was tuned to); shown as its preview and
// time-shift graphs show them, its sound heard on a sound server of the
// test's own; and damaged recordings fed to the splitter.
#include <gmock/gmock.h>
#include <pulse/simple.h>
#include <sys/socket.h>
#include <sys/un.h>

#include <cmath>
#include <fstream>
#include <mutex>
#include <numeric>
#include <thread>

#include "MediaProbe.h"
#include "ScopedVariable.h"
#include "SoundServer.h"
#include "bdaiface.h"
#include "dvdmedia.h"
#include "mtype.h"
#include "qedit.h"
#include "filters/OutsideFilterTestSupport.h"
#include "mmsystem.h"
#include "platform/dshow/filters/VideoFormat.h"
#include "platform/dshow/filters/SoundRenderer.h"
#include "platform/dshow/filters/VideoRenderer.h"
#include "platform/outside/CaptureBox.h"
#include "platform/outside/G729Encoder.h"
#include "platform/outside/OrvaneFilters.h"

namespace outside_test {
namespace {

using testing_support::DecodedLuma;
using testing_support::DecodingErrors;
using testing_support::MediaProbe;

DEFINE_GUID(CLSID_DumpWriter, 0x36A5F770, 0xFE4C, 0x11CE, 0xA8, 0xED, 0x00, 0xAA, 0x00, 0x2F, 0xEA, 0xB5);
DEFINE_GUID(CLSID_Mpeg4DecoderDmo, 0x82CCD3E0, 0xF71A, 0x11D0, 0x9F, 0xE5, 0x00, 0x60, 0x97, 0x78, 0xEA, 0x66);

constexpr int kKestrelOneKHz = 224250;
constexpr int kValeTwoKHz = 471250;
constexpr int kNoStationKHz = 300000;
// Full PAL size. The patches of picture measured below are pixel positions at this size and would
// have to move with it.
constexpr int kWidth = 720;
constexpr int kHeight = 576;
// Seconds, with room for the probe's rounding.
constexpr double kOneFrame = 0.040001;

// MPEG-1 video at the VCD size, as a caller would ask the box's pin for it.
MediaType Mpeg1Video(LONG width, LONG height, DWORD bitRate)
{
    // The block stops where the sequence header would begin, and the vector zeroes the rest, so
    // the format carries a sequence header of length 0.
    std::vector<BYTE> block(offsetof(MPEG1VIDEOINFO, bSequenceHeader));
    auto* info = reinterpret_cast<MPEG1VIDEOINFO*>(block.data());
    // In units of 100 ns: 400000 is 40 ms, or 25 pictures a second.
    info->hdr.AvgTimePerFrame = 400000;
    info->hdr.dwBitRate = bitRate;
    info->hdr.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info->hdr.bmiHeader.biWidth = width;
    info->hdr.bmiHeader.biHeight = height;
    return MediaType(MEDIATYPE_Video, MEDIASUBTYPE_MPEG1Payload, FORMAT_MPEGVideo, block);
}

// The type for the demultiplexer's audio pin in the time-shift test. 28000 bytes a second is 224
// kbit/s.
MediaType LayerTwoSound()
{
    MPEG1WAVEFORMAT format{};
    format.wfx.wFormatTag = WAVE_FORMAT_MPEG;
    format.wfx.nChannels = 2;
    format.wfx.nSamplesPerSec = 48000;
    format.wfx.nAvgBytesPerSec = 28000;
    // The bytes that MPEG1WAVEFORMAT adds after its WAVEFORMATEX, 40 less 18; a reader of the
    // format goes by this to find the layer field.
    format.wfx.cbSize = 22;
    format.fwHeadLayer = ACM_MPEG_LAYER2;
    return MediaType::WithFormat(MEDIATYPE_Audio, MEDIASUBTYPE_MPEG1AudioPayload, FORMAT_WaveFormatEx, format);
}

// The mean luma of the leftmost bar of a bottom-up YUY2 picture (each
// luma sample the first byte of its pair), at a third of the way down.
double LeftBarLuma(const std::vector<BYTE>& yuy2, int width, int height)
{
    double sum = 0;
    int row = height / 3;
    // Fifty samples, x from 10 to 59, hence the division by 50. At width 720 and height 576 the
    // row is 192, and x = 10 is at byte (192 * 720 + 10) * 2 = 276500. The caller checks the
    // picture's size first, as nothing here does.
    for (int x = 10; x < 60; ++x) sum += yuy2[(static_cast<size_t>(row) * width + x) * 2];
    return sum / 50;
}

// MPEG-4 video as the engine's MPEG-4 recording asks the box for it.
MediaType Mpeg4Video(LONG width, LONG height, DWORD bitRate)
{
    // The same code goes into the bitmap header and into the subtype, so that the two agree on the
    // kind of video.
    const DWORD divx5 = platform::dshow::MakeFourcc('D', 'X', '5', '0');
    VIDEOINFOHEADER info{};
    info.AvgTimePerFrame = 400000;
    info.dwBitRate = bitRate;
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = height;
    info.bmiHeader.biCompression = divx5;
    return MediaType::WithFormat(MEDIATYPE_Video, platform::dshow::FourccSubtype(divx5), FORMAT_VideoInfo, info);
}

// Mean luma of a rectangle of a decoded picture.
double MeanLuma(const std::vector<unsigned char>& luma, int width, int left, int top, int right, int bottom)
{
    double sum = 0;
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x) sum += luma[static_cast<size_t>(y) * width + x];
    return sum / ((right - left) * (bottom - top));
}

// The standard deviation of the luma in the rectangle, taken in a second pass around MeanLuma's
// result. A flat area gives about 0, while noise spread evenly over 0 to 255 gives about 74.
double LumaSpread(const std::vector<unsigned char>& luma, int width, int left, int top, int right, int bottom)
{
    double mean = MeanLuma(luma, width, left, top, right, bottom);
    double sum = 0;
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x) {
            double d = luma[static_cast<size_t>(y) * width + x] - mean;
            sum += d * d;
        }
    return std::sqrt(sum / ((right - left) * (bottom - top)));
}

// Sets up a graph with the capture box in it and supplies the steps the tests share: tuning,
// building the MPEG recording chain and picking an offered format. Tests tune first, build and
// connect, run, and stop before they examine a finished file.
class BoxRecordingTest : public OutsideFilterTest {
protected:
    void SetUp() override
    {
        OutsideFilterTest::SetUp();
        RegisterModules({"mcmuxmpeg.ax", "mceampeg.ax"});
        // The box is found by its friendly name among the video input devices, as a capture
        // program would find it. The cast to CaptureBoxFilter rests on that name alone. When no
        // device matches, m_box stays null and the assertion after the loop keeps the test body
        // from running.
        for (const auto& device : platform::dshow::ListDevices(CLSID_VideoInputDeviceCategory)) {
            if (device.friendlyName != "Tavrin A/V Capture") continue;
            Ref<IBaseFilter> box;
            ASSERT_EQ(device.bind(IID_IBaseFilter, reinterpret_cast<void**>(box.Put())), S_OK);
            m_box = static_cast<platform::outside::CaptureBoxFilter*>(&Add(box, u"Tavrin A/V Capture"));
        }
        ASSERT_NE(m_box, nullptr);
    }

    // What the box's tuner (type 72 at 0xC0, 38.9 MHz IF) is sent for a frequency.
    void Tune(int kHz)
    {
        Ref<IDriverBusControl> bus;
        ASSERT_EQ(m_box->QueryInterface(IID_IDriverBusControl, reinterpret_cast<void**>(bus.Put())), S_OK);
        // Counts the local oscillator's frequency, station plus 38.9 MHz, in steps of 62.5 kHz.
        // For 224250 kHz that is 263150 * 2 / 125 = 4210, or 0x1072, with the fraction dropped.
        // Doubling before the division keeps the half-kHz of the step in whole numbers.
        const unsigned divider = static_cast<unsigned>(kHz + 38900) * 2 / 125;
        // The limits are in kHz of the station's frequency and belong to the higher band: 147250
        // itself takes 0x02 and 425250 takes 0x08.
        const BYTE band = kHz < 147250 ? 0x01 : kHz < 425250 ? 0x02 : 0x08;
        // The divider's high byte travels as an argument of its own and its low byte leads this
        // array. For 224250 kHz the tuner gets 0x10, 0x72, 0x8E, 0x02.
        const BYTE rest[3] = {static_cast<BYTE>(divider & 0xFF), 0x8E, band};
        ASSERT_EQ(bus->WriteRegisterRun(0xC0, 8, divider >> 8, 3, rest, 0), S_OK);
    }

    // Box, audio encoder and multiplexer of that stream type into a file.
    std::filesystem::path BuildMpegRecording(LONG streamType, const MediaType* videoType = nullptr)
    {
        Filter& encoder = Add(CLSID_MCAudioEncoder, u"Audio Encoder");
        Filter& mux = Add(CLSID_MCMultiplexer, u"Mux");
        Filter& writer = Add(CLSID_DumpWriter, u"MainConcept Writer");
        Ref<IMCMuxSettings> muxSettings;
        Ref<IMCAudioSettings> audioSettings;
        EXPECT_EQ(mux.QueryInterface(IID_PPV_ARGS(muxSettings.Put())), S_OK);
        EXPECT_EQ(encoder.QueryInterface(IID_PPV_ARGS(audioSettings.Put())), S_OK);
        // Multiplexer and audio encoder are given the same stream type, and both before their pins
        // are connected, so that the connections are made for that kind of stream.
        EXPECT_EQ(muxSettings->SetStreamType(streamType), S_OK);
        EXPECT_EQ(audioSettings->SetStreamType(streamType), S_OK);
        std::filesystem::path file = m_machine.Root() / "recording.mpg";
        Ref<IFileSinkFilter> sink;
        EXPECT_EQ(writer.QueryInterface(IID_PPV_ARGS(sink.Put())), S_OK);
        std::u16string name(file.u16string());
        EXPECT_EQ(sink->SetFileName(reinterpret_cast<LPCOLESTR>(name.c_str()), nullptr), S_OK);
        // With a type given, ConnectDirect joins the pins with exactly that type and puts nothing
        // between them. Without one the pins settle the format themselves, which is how a format
        // set earlier through the stream configuration gets its turn.
        if (videoType) {
            AM_MEDIA_TYPE view = videoType->View();
            EXPECT_EQ(m_graph->ConnectDirect(m_box->PinNamed("Video Capture"), mux.PinNamed("Input 1"), &view), S_OK);
        } else {
            EXPECT_EQ(Connect(*m_box, "Video Capture", mux, "Input 1"), S_OK);
        }
        EXPECT_EQ(Connect(*m_box, "Audio Capture", encoder, "Input"), S_OK);
        EXPECT_EQ(Connect(encoder, "Output", mux, "Input 2"), S_OK);
        EXPECT_EQ(Connect(mux, "Output", writer, "Input"), S_OK);
        return file;
    }

    // The format the video capture pin offers through its stream
    // configuration for a kind and size, with the program's bit rate in it.
    MediaType OfferedFormat(const GUID& subtype, LONG width, LONG height, DWORD bitRate)
    {
        Ref<IAMStreamConfig> config;
        EXPECT_EQ(m_box->PinNamed("Video Capture")->QueryInterface(IID_PPV_ARGS(config.Put())), S_OK);
        int count = 0;
        int size = 0;
        EXPECT_EQ(config->GetNumberOfCapabilities(&count, &size), S_OK);
        // The size must match before the loop, because GetStreamCaps writes a structure of that
        // size into caps.
        EXPECT_EQ(size, static_cast<int>(sizeof(VIDEO_STREAM_CONFIG_CAPS)));
        for (int index = 0; index < count; ++index) {
            VIDEO_STREAM_CONFIG_CAPS caps;
            AM_MEDIA_TYPE* type = nullptr;
            EXPECT_EQ(config->GetStreamCaps(index, &type, reinterpret_cast<BYTE*>(&caps)), S_OK);
            MediaType offered(*type);
            // GetStreamCaps allocates the type and the caller has to free it. Doing so here,
            // before the comparison can skip to the next index, covers offers that do not match
            // too.
            DeleteMediaType(type);
            platform::dshow::Picture picture = platform::dshow::PictureOf(offered, {0, 0, 0});
            if (!IsEqualGUID(offered.Sub(), subtype) || picture.width != width || picture.height != height) continue;
            EXPECT_EQ(caps.MaxOutputSize.cx, width);
            std::vector<BYTE> block = offered.Format();
            // The format type decides how the block is read: an MPEG2VIDEOINFO begins with a
            // VIDEOINFOHEADER2, while the others picked here begin with a VIDEOINFOHEADER.
            const bool mpeg2 = IsEqualGUID(offered.FormatType(), FORMAT_MPEG2Video);
            DWORD* rate = mpeg2 ? &reinterpret_cast<VIDEOINFOHEADER2*>(block.data())->dwBitRate
                                : &reinterpret_cast<VIDEOINFOHEADER*>(block.data())->dwBitRate;
            *rate = bitRate;
            return MediaType(offered.Major(), offered.Sub(), offered.FormatType(), block);
        }
        // Marks the test as failed but lets it go on with an empty type, since this method has to
        // return something.
        ADD_FAILURE() << "no such format offered";
        return {};
    }

    // Takes the first input pin still free, so callers need not know the pin's name. The answer is
    // null when the filter has no free input, which the connection that follows then has to
    // report.
    Pin* FirstInput(Filter& filter)
    {
        for (Pin* pin : filter.Pins())
            if (pin->Direction() == PINDIR_INPUT && !pin->IsConnected()) return pin;
        return nullptr;
    }

    // A file that cannot be opened gives an empty vector; the caller's check on the size catches
    // that.
    std::vector<BYTE> ReadFile(const std::filesystem::path& file)
    {
        std::ifstream in(file, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    platform::outside::CaptureBoxFilter* m_box = nullptr;
};

// One row for each kind of program stream. The streamType goes to the multiplexer and audio
// encoder, mpeg1Video says whether the video pin is connected with an explicit MPEG-1 type, and
// the rest is what the probe should report.
struct ProgramStreamCase {
    const char* name;
    LONG streamType;
    bool mpeg1Video;
    const char* codec;
    int width, height;
};

// GoogleTest finds this by the argument's type and prints the row's name in messages in place of
// its raw bytes.
void PrintTo(const ProgramStreamCase& row, std::ostream* out) { *out << row.name; }

class BoxProgramStreamTest : public BoxRecordingTest, public ::testing::WithParamInterface<ProgramStreamCase> {};

TEST_P(BoxProgramStreamTest, RecordsAProgramStreamThatPlayersReadAsRecorded)
{
    const ProgramStreamCase& row = GetParam();
    Tune(kKestrelOneKHz);
    MediaType mpeg1 = Mpeg1Video(row.width, row.height, 1'150'000);
    // The MPEG-2 row passes no type and so also tests the format that the pin settles on by
    // itself.
    std::filesystem::path file = BuildMpegRecording(row.streamType, row.mpeg1Video ? &mpeg1 : nullptr);
    RunFor(2000);
    // Stopped before the probe opens the file, so that what is read is the whole recording.
    m_control->Stop();

    MediaProbe probe(file);
    ASSERT_TRUE(probe.Opened());
    EXPECT_EQ(probe.Text("format.format_name"), "mpeg");
    int video = probe.StreamOf("video");
    int audio = probe.StreamOf("audio");
    // The indices build the keys below, such as "stream.0.codec_name", so a missing stream has to
    // end the test here.
    ASSERT_GE(video, 0);
    ASSERT_GE(audio, 0);
    std::string v = "stream." + std::to_string(video) + ".";
    std::string a = "stream." + std::to_string(audio) + ".";
    EXPECT_EQ(probe.Text(v + "codec_name"), row.codec);
    EXPECT_EQ(probe.Number(v + "width"), row.width);
    EXPECT_EQ(probe.Number(v + "height"), row.height);
    EXPECT_EQ(probe.Text(v + "r_frame_rate"), "25/1");
    EXPECT_EQ(probe.Text(a + "codec_name"), "mp2");
    // Two seconds at 25 pictures a second, less those the encoder still held
    // for reordering when the recording stopped.
    EXPECT_NEAR(probe.Number(v + "duration"), 2.0, kOneFrame);
    double frames = probe.Number(v + "nb_read_frames");
    // Fifty pictures fall due in two seconds, and up to three may still be in the encoder at the
    // stop.
    EXPECT_GE(frames, 47);
    EXPECT_LE(frames, 50);
    EXPECT_EQ(DecodingErrors(file), "");
}

INSTANTIATE_TEST_SUITE_P(
    StreamTypes, BoxProgramStreamTest,
    ::testing::Values(ProgramStreamCase{"Mpeg2", MC_STREAM_MPEG2, false, "mpeg2video", kWidth, kHeight},
                      ProgramStreamCase{"Mpeg1Vcd", MC_STREAM_VCD, true, "mpeg1video", 352, 288}),
    [](const ::testing::TestParamInfo<ProgramStreamCase>& info) { return info.param.name; });

// The program picks one of the formats the pin offers through its stream
// configuration and sets it with its own bit rate; the recording then has
// that kind, size and rate.
TEST_F(BoxRecordingTest, AFormatSetThroughTheStreamConfigurationIsWhatThePinDelivers)
{
    Tune(kKestrelOneKHz);
    Ref<IAMStreamConfig> config;
    ASSERT_EQ(m_box->PinNamed("Video Capture")->QueryInterface(IID_PPV_ARGS(config.Put())), S_OK);
    MediaType chosen = OfferedFormat(MEDIASUBTYPE_MPEG2_VIDEO, 352, 288, 2'000'000);
    AM_MEDIA_TYPE view = chosen.View();
    // Set before the recording is built: BuildMpegRecording gets no type here, so the 352x288
    // found in the file must come from this call.
    EXPECT_EQ(config->SetFormat(&view), S_OK);

    std::filesystem::path file = BuildMpegRecording(MC_STREAM_MPEG2);
    RunFor(2000);
    // Asked while the graph runs, so the probe afterwards also shows that a refused call left the
    // recording intact.
    EXPECT_EQ(config->SetFormat(nullptr), E_POINTER);
    m_control->Stop();

    MediaProbe probe(file);
    ASSERT_TRUE(probe.Opened());
    std::string v = "stream." + std::to_string(probe.StreamOf("video")) + ".";
    EXPECT_EQ(probe.Text(v + "codec_name"), "mpeg2video");
    EXPECT_EQ(probe.Number(v + "width"), 352);
    EXPECT_EQ(probe.Number(v + "height"), 288);
    EXPECT_EQ(probe.Text(v + "r_frame_rate"), "25/1");
    EXPECT_EQ(DecodingErrors(file), "");
}

TEST_F(BoxRecordingTest, ThePicturesShowTheTunedStationsCardAndChangeWithTheStation)
{
    Tune(kKestrelOneKHz);
    std::filesystem::path file = BuildMpegRecording(MC_STREAM_MPEG2);
    RunFor(1000);
    Tune(kValeTwoKHz);
    // The graph is already running, so just the clock is moved on for the second station.
    platform::AdvanceClock(1000);
    m_control->Stop();

    // At 25 pictures a second, picture 10 is 0.4 s into the recording and picture 40 is 1.6 s in.
    // Both stand well clear of the change at 1 s, so pictures held for reordering do not blur
    // which station is seen.
    std::vector<unsigned char> first = DecodedLuma(file, 10);
    std::vector<unsigned char> second = DecodedLuma(file, 40);
    ASSERT_EQ(first.size(), size_t{kWidth} * kHeight);
    ASSERT_EQ(second.size(), first.size());
    // 75% colour bars across the top: white on the left, black on the right
    // (full-range grey as the player shows them).
    EXPECT_NEAR(MeanLuma(first, kWidth, 20, 100, 70, 200), 191, 12);
    EXPECT_NEAR(MeanLuma(first, kWidth, 650, 100, 700, 200), 0, 12);
    // The bars stay; the station's name below them changes with the station.
    const int nameTop = kHeight * 2 / 3 + kHeight / 12;
    const int nameBottom = nameTop + kHeight / 8;
    EXPECT_NEAR(MeanLuma(second, kWidth, 20, 100, 70, 200), 191, 12);
    double difference = 0;
    for (int y = nameTop; y < nameBottom; ++y)
        for (int x = 0; x < kWidth; ++x) {
            size_t at = static_cast<size_t>(y) * kWidth + x;
            difference += std::abs(first[at] - second[at]);
        }
    // The average is over the whole band, 720 * 72 pixels, though just the lettering differs.
    // Pixels that go from black to white count 255, so about 2% of the band changing that way is
    // enough to pass 5.
    EXPECT_GT(difference / (kWidth * (nameBottom - nameTop)), 5.0);
    EXPECT_GT(MeanLuma(first, kWidth, 0, nameTop, kWidth, nameBottom), 20) << "a name is written there";
}

// The external inputs show a grey ramp of their own, whatever the tuner
// hears: composite rising from black on the left, S-video falling.
TEST_F(BoxRecordingTest, TheCompositeAndSVideoInputsShowCardsOfTheirOwn)
{
    Tune(kKestrelOneKHz);
    std::filesystem::path file = BuildMpegRecording(MC_STREAM_MPEG2);
    // Input 1 is composite and input 2 is S-video. Each is recorded for half a second, so picture
    // 5 (0.2 s) belongs to the first and picture 20 (0.8 s) to the second.
    m_box->SelectInput(1);
    RunFor(500);
    m_box->SelectInput(2);
    platform::AdvanceClock(500);
    m_control->Stop();

    std::vector<unsigned char> composite = DecodedLuma(file, 5);
    std::vector<unsigned char> sVideo = DecodedLuma(file, 20);
    ASSERT_EQ(composite.size(), size_t{kWidth} * kHeight);
    ASSERT_EQ(sVideo.size(), composite.size());
    // On an even ramp from 0 to 255 across 720 columns, the first 40 average about 7 and the last
    // 40 about 248, so both limits leave some 20 levels to spare.
    EXPECT_LT(MeanLuma(composite, kWidth, 0, 100, 40, 200), 30);
    EXPECT_GT(MeanLuma(composite, kWidth, 680, 100, 720, 200), 225);
    EXPECT_GT(MeanLuma(sVideo, kWidth, 0, 100, 40, 200), 225);
    EXPECT_LT(MeanLuma(sVideo, kWidth, 680, 100, 720, 200), 30);
}

// A format set on a pin must be one the encoder chip can make: MPEG video up
// to full PAL size, at 1 to 60 pictures a second.
TEST_F(BoxRecordingTest, TheVideoPinsTakeOnlyFormatsTheEncoderCanMake)
{
    struct Row {
        const char* what;
        MediaType type;
        bool taken;
    };
    MediaType tooFast = Mpeg2Video(352, 288);
    std::vector<BYTE> block = tooFast.Format();
    // 100000 units of 100 ns are 10 ms, which makes 100 pictures a second and passes the limit of
    // 60. The size stays one that another row shows to be taken, so the rate alone is tested.
    reinterpret_cast<MPEG2VIDEOINFO*>(block.data())->hdr.AvgTimePerFrame = 100000;
    const Row rows[] = {
        {"MPEG-2 at 352x288", Mpeg2Video(352, 288), true},
        {"MPEG-1 at the VCD size", Mpeg1Video(352, 288, 1'150'000), true},
        {"MPEG-4 at full size", Mpeg4Video(kWidth, kHeight, 2'000'000), true},
        {"MPEG-2 larger than PAL", Mpeg2Video(1920, 1080), false},
        {"MPEG-2 at 100 pictures a second", MediaType(MEDIATYPE_Video, MEDIASUBTYPE_MPEG2_VIDEO, FORMAT_MPEG2Video, block),
         false},
        {"uncompressed video", MediaType(MEDIATYPE_Video, MEDIASUBTYPE_YUY2, FORMAT_None), false},
    };
    Filter& renderer = Add(CLSID_VideoRendererDefault, u"Video Default Video Render");
    for (const Row& row : rows) {
        AM_MEDIA_TYPE view = row.type.View();
        HRESULT connected = m_graph->ConnectDirect(m_box->PinNamed("Video Capture"), FirstInput(renderer), &view);
        // Compares the two outcomes as booleans, so a refusal may carry whichever error code it
        // likes.
        EXPECT_EQ(connected == S_OK, row.taken) << row.what;
        // Both ends are disconnected after each row, also after a refusal. Otherwise the next row
        // would find the capture pin in use and FirstInput would see no free pin on the renderer.
        m_box->PinNamed("Video Capture")->Disconnect();
        for (Pin* pin : renderer.Pins()) pin->Disconnect();
    }
}

TEST_F(BoxRecordingTest, AnUnlockedTunerGivesNoise)
{
    // 300 MHz lies in the same tuner band as the first station, so what changes is the absence of
    // a station and not the band.
    Tune(kNoStationKHz);
    std::filesystem::path file = BuildMpegRecording(MC_STREAM_MPEG2);
    RunFor(600);
    m_control->Stop();

    std::vector<unsigned char> luma = DecodedLuma(file, 5);
    ASSERT_EQ(luma.size(), size_t{kWidth} * kHeight);
    // Where a card has flat bars, noise spreads over the whole range.
    EXPECT_GT(LumaSpread(luma, kWidth, 20, 100, 70, 200), 25);
}

// The MPEG-4 recording's two sound paths: the "IMA ADPCM" compressor, or
// the ACM wrapper and the G.729 encoder.
struct AviCase {
    const char* name;
    bool adpcm;
    const char* audioCodec;
    const char* sampleRate;
    // The pin's own offer, whose bitmap header carries the driver's
    // configuration after the plain header.
    bool offeredFormat = false;
};

void PrintTo(const AviCase& row, std::ostream* out) { *out << row.name; }

class BoxAviTest : public BoxRecordingTest, public ::testing::WithParamInterface<AviCase> {
protected:
    // The sound chain from the box to the multiplexer's second input.
    void ConnectSound(Filter& mux)
    {
        std::vector<Filter*> chain;
        if (GetParam().adpcm) {
            for (const auto& device : platform::dshow::ListDevices(CLSID_AudioCompressorCategory)) {
                // The compressor is chosen by friendly name from its category, because the test
                // has no class ID for it. The count after the loop fails both when none is
                // registered and when two carry the name.
                if (device.friendlyName != "IMA ADPCM") continue;
                Ref<IBaseFilter> compressor;
                ASSERT_EQ(CoCreateInstance(device.clsid, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(compressor.Put())),
                          S_OK);
                chain.push_back(&Add(compressor, u"IMA ADPCM"));
            }
            ASSERT_EQ(chain.size(), 1u) << "one IMA ADPCM compressor";
        } else {
            // The wrapper comes first because G.729 works on sound at 8 kHz, while the box
            // delivers 48 kHz; it converts between the two.
            chain.push_back(&Add(CLSID_ACMWrapper, u"Acm Wrapper Filter"));
            chain.push_back(&Add(CLSID_G729AudioEncoder, u"G729 Encoder"));
        }
        Pin* from = m_box->PinNamed("Audio Capture");
        for (Filter* filter : chain) {
            ASSERT_EQ(m_graph->Connect(from, FirstInput(*filter)), S_OK);
            // Relies on the output being the last pin in each filter's list; a filter that listed
            // an input last would break the chain at the next step.
            from = filter->Pins().back();
        }
        ASSERT_EQ(m_graph->Connect(from, mux.PinNamed("Input 02")), S_OK);
    }
};

TEST_P(BoxAviTest, RecordsMpeg4InACompleteAviThatPlayersRead)
{
    Tune(kKestrelOneKHz);
    Filter& mux = Add(CLSID_AviDest, u"AVI Mux");
    Filter& writer = Add(CLSID_FileWriter, u"AVI Writer");
    std::filesystem::path file = m_machine.Root() / "recording.avi";
    Ref<IFileSinkFilter> sink;
    ASSERT_EQ(writer.QueryInterface(IID_PPV_ARGS(sink.Put())), S_OK);
    std::u16string name(file.u16string());
    ASSERT_EQ(sink->SetFileName(reinterpret_cast<LPCOLESTR>(name.c_str()), nullptr), S_OK);
    // The offered format and the hand-made one have the same subtype, size and bit rate, so the
    // rows differ in what follows the bitmap header.
    MediaType video = GetParam().offeredFormat
                          ? OfferedFormat(platform::dshow::FourccSubtype(platform::dshow::MakeFourcc('D', 'X', '5', '0')), kWidth,
                                          kHeight, 2'000'000)
                          : Mpeg4Video(kWidth, kHeight, 2'000'000);
    AM_MEDIA_TYPE view = video.View();
    ASSERT_EQ(m_graph->ConnectDirect(m_box->PinNamed("Video Capture"), mux.PinNamed("Input 01"), &view), S_OK);
    ConnectSound(mux);
    ASSERT_EQ(m_graph->Connect(mux.PinNamed("AVI Out"), FirstInput(writer)), S_OK);
    RunFor(2000);
    // An AVI multiplexer completes the index and headers when the graph stops, so the file is not
    // probed before this.
    m_control->Stop();

    MediaProbe probe(file);
    ASSERT_TRUE(probe.Opened());
    EXPECT_EQ(probe.Text("format.format_name"), "avi");
    int v = probe.StreamOf("video");
    int a = probe.StreamOf("audio");
    ASSERT_GE(v, 0);
    ASSERT_GE(a, 0);
    std::string vs = "stream." + std::to_string(v) + ".";
    EXPECT_EQ(probe.Text(vs + "codec_name"), "mpeg4");
    EXPECT_EQ(probe.Number(vs + "width"), kWidth);
    EXPECT_EQ(probe.Number(vs + "height"), kHeight);
    EXPECT_EQ(probe.Text(vs + "r_frame_rate"), "25/1");
    // An AVI lasts as long as its pictures: two seconds' worth less those the
    // encoder still held for reordering at the stop.
    double frames = probe.Number(vs + "nb_read_frames");
    EXPECT_GE(frames, 47);
    EXPECT_LE(frames, 50);
    // Measured against the pictures really found, not against two seconds: 47 pictures have to
    // give 1.88 s, give or take one picture.
    EXPECT_NEAR(probe.Number("format.duration"), frames * 0.04, kOneFrame);
    EXPECT_EQ(probe.Text("stream." + std::to_string(a) + ".codec_name"), GetParam().audioCodec);
    EXPECT_EQ(probe.Text("stream." + std::to_string(a) + ".sample_rate"), GetParam().sampleRate);
    EXPECT_EQ(DecodingErrors(file), "");
    // The white bar again, at 0.4 s, which shows that the pictures hold the station's card and do
    // not just decode without errors.
    EXPECT_NEAR(MeanLuma(DecodedLuma(file, 10), kWidth, 20, 100, 70, 200), 191, 12);
}

// The third row repeats the ADPCM path with the pin's own format, so a failure there alone points
// to the offered format block.
INSTANTIATE_TEST_SUITE_P(SoundPaths, BoxAviTest,
                         ::testing::Values(AviCase{"ImaAdpcm", true, "adpcm_ima_wav", "48000"},
                                           AviCase{"G729", false, "g729", "8000"},
                                           AviCase{"OfferedFormatWithTheDriversBlock", true, "adpcm_ima_wav", "48000",
                                                   true}),
                         [](const ::testing::TestParamInfo<AviCase>& info) { return info.param.name; });

TEST_F(BoxRecordingTest, ThePreviewShowsTheCardThroughTheMpeg4DecoderAndPlaysTheTone)
{
    Tune(kKestrelOneKHz);
    Filter& decoder = Add(CLSID_Mpeg4DecoderDmo, u"Mpeg4 Video Decoder");
    Filter& renderer = Add(CLSID_VideoRendererDefault, u"Video Default Video Render");
    Filter& speaker = Add(CLSID_DSoundRender, u"Direct Sound Render");
    ASSERT_EQ(Connect(*m_box, "Video Preview", decoder, "in0"), S_OK);
    // The connection was made without naming a type, so this checks the preview pin's own choice
    // for this decoder.
    EXPECT_EQ(m_box->PinNamed("Video Preview")->ConnectionType().Sub(),
              platform::dshow::FourccSubtype(platform::dshow::MakeFourcc('D', 'X', '5', '0')));
    ASSERT_EQ(m_graph->Connect(decoder.PinNamed("out0"), FirstInput(renderer)), S_OK);
    ASSERT_EQ(m_graph->Connect(m_box->PinNamed("Audio Capture"), FirstInput(speaker)), S_OK);
    RunFor(1000);
    m_control->Stop();

    auto& shown = static_cast<platform::dshow::VideoRenderer&>(renderer);
    // One second brings 25 pictures; five may be missing at the start and end.
    EXPECT_GE(shown.FramesShown(), 20u);
    std::vector<BYTE> last = shown.LastFrame();
    // YUY2 takes two bytes a pixel. LeftBarLuma indexes without checks, so this has to hold first.
    ASSERT_EQ(last.size(), size_t{kWidth} * kHeight * 2);
    // Here the luma is still in video range, where black is 16 and white 235: 16 + 0.75 * 219 is
    // 180. The player's view of the same bar, used for the recordings, is stretched to 0 to 255
    // and gives 191.
    EXPECT_NEAR(LeftBarLuma(last, kWidth, kHeight), 180, 12);
}

// The box sounds a station at 220 Hz plus its frequency in whole MHz.
constexpr double kKestrelOneToneHz = 220 + 224;

// The sound server's loudspeaker as a listener hears it: its monitor,
// recorded from the moment the listener is made, 16-bit stereo at 48 kHz.
class Listener {
public:
    static constexpr int kRate = 48000;

    Listener()
    {
        const pa_sample_spec spec{.format = PA_SAMPLE_S16LE, .rate = kRate, .channels = 2};
        // Small fragments, so that what is read is what was heard just now.
        const pa_buffer_attr buffer{.maxlength = UINT32_MAX,
                                    .tlength = UINT32_MAX,
                                    .prebuf = UINT32_MAX,
                                    .minreq = UINT32_MAX,
                                    .fragsize = kRate / 100 * 4};
        m_stream = pa_simple_new(nullptr, "listener", PA_STREAM_RECORD, "speaker.monitor", "loudspeaker", &spec,
                                 nullptr, &buffer, nullptr);
    }
    ~Listener()
    {
        if (m_stream) pa_simple_free(m_stream);
    }

    bool Opened() const { return m_stream != nullptr; }

    // The left channel of the next `ms` milliseconds heard.
    std::vector<int16_t> Next(int ms)
    {
        // Room for both channels: 50 ms is 2400 frames, 4800 samples.
        std::vector<int16_t> stereo(static_cast<size_t>(kRate) * ms / 1000 * 2);
        // A failed read gives an empty block, which Level takes as silence.
        if (pa_simple_read(m_stream, stereo.data(), stereo.size() * sizeof(int16_t), nullptr) < 0) return {};
        std::vector<int16_t> left;
        for (size_t i = 0; i < stereo.size(); i += 2) left.push_back(stereo[i]);
        return left;
    }

    // What is heard once a change has had time to reach the loudspeaker.
    std::vector<int16_t> Settled()
    {
        // Read and thrown away, because sound from before the change is still on its way through
        // the renderer and the server.
        Next(500);
        return Next(400);
    }

    // Listens until something is heard; false when it stays silent for 10 s.
    bool HearsSound()
    {
        // 200 blocks of 50 ms make the 10 seconds. A level of 100, where a 16-bit sample reaches
        // 32767, is low enough for a faint tone and above plain silence.
        for (int block = 0; block < 200; ++block)
            if (Level(Next(50)) > 100) return true;
        return false;
    }

    // The root mean square, so a sine of amplitude 1000 gives about 707. An empty block gives 0
    // and not a division by zero.
    static double Level(const std::vector<int16_t>& samples)
    {
        double sum = 0;
        for (int16_t sample : samples) sum += static_cast<double>(sample) * sample;
        return samples.empty() ? 0 : std::sqrt(sum / static_cast<double>(samples.size()));
    }

    // By the upward zero crossings.
    static double Pitch(const std::vector<int16_t>& samples)
    {
        int crossings = 0;
        for (size_t i = 1; i < samples.size(); ++i) crossings += samples[i - 1] < 0 && samples[i] >= 0;
        return crossings * static_cast<double>(kRate) / static_cast<double>(samples.size());
    }

private:
    pa_simple* m_stream = nullptr;
};

// The machine mixer's master mute, set as a program sets it.
void SetMasterMute(bool mute)
{
    HMIXER mixer = nullptr;
    ASSERT_EQ(mixerOpen(&mixer, 0, 0, 0, MIXER_OBJECTF_MIXER), MMSYSERR_NOERROR);
    auto* object = reinterpret_cast<HMIXEROBJ>(mixer);
    MIXERLINE line{};
    line.cbStruct = sizeof(line);
    ASSERT_EQ(mixerGetLineInfo(object, &line, MIXER_OBJECTF_HMIXER | MIXER_GETLINEINFOF_DESTINATION),
              MMSYSERR_NOERROR);
    MIXERCONTROL control{};
    MIXERLINECONTROLS controls{};
    controls.cbStruct = sizeof(controls);
    controls.dwLineID = line.dwLineID;
    controls.dwControlType = MIXERCONTROL_CONTROLTYPE_MUTE;
    controls.cControls = 1;
    controls.cbmxctrl = sizeof(control);
    controls.pamxctrl = &control;
    ASSERT_EQ(mixerGetLineControls(object, &controls, MIXER_OBJECTF_HMIXER | MIXER_GETLINECONTROLSF_ONEBYTYPE),
              MMSYSERR_NOERROR);
    MIXERCONTROLDETAILS_BOOLEAN value{mute ? 1 : 0};
    MIXERCONTROLDETAILS details{};
    details.cbStruct = sizeof(details);
    details.dwControlID = control.dwControlID;
    details.cChannels = 1;
    details.cbDetails = sizeof(value);
    details.paDetails = &value;
    ASSERT_EQ(mixerSetControlDetails(object, &details, MIXER_OBJECTF_HMIXER | MIXER_SETCONTROLDETAILSF_VALUE),
              MMSYSERR_NOERROR);
    mixerClose(mixer);
}

// The box's sound through the stock sound renderer, in real time, to a
// sound server of the test's own.
class BoxSoundTest : public BoxRecordingTest {
protected:
    // The base goes first because the server's directory lies under the machine's root, and a skip
    // or a failed assertion here keeps the test body from running. The real clock is needed since
    // the server plays and records at the pace of real time.
    void SetUp() override
    {
        BoxRecordingTest::SetUp();
        if (!testing_support::SoundServer::Installed()) GTEST_SKIP() << "no PulseAudio server program to play to";
        m_server.emplace(m_machine.Root() / "sound");
        ASSERT_TRUE(m_server->Started());
        platform::UseRealClock();
    }
    // The base is torn down while the server is still there, and the server ends after it. On a
    // skipped test m_server is empty and the reset does nothing.
    void TearDown() override
    {
        BoxRecordingTest::TearDown();
        m_server.reset();
    }

    std::optional<testing_support::SoundServer> m_server;
};

TEST_F(BoxSoundTest, TheStationsToneIsHeardAtTheRenderersVolumeAndNotWhileMuted)
{
    Tune(kKestrelOneKHz);
    Filter& speaker = Add(CLSID_DSoundRender, u"Direct Sound Render");
    ASSERT_EQ(m_graph->Connect(m_box->PinNamed("Audio Capture"), FirstInput(speaker)), S_OK);
    Ref<IBasicAudio> audio;
    ASSERT_EQ(speaker.QueryInterface(IID_PPV_ARGS(audio.Put())), S_OK);
    Listener listener;
    ASSERT_TRUE(listener.Opened());
    // The listener was opened before this, so the beginning of the sound is not missed.
    ASSERT_EQ(m_control->Run(), S_OK);
    ASSERT_TRUE(listener.HearsSound());

    const std::vector<int16_t> full = listener.Settled();
    // In 400 ms the 444 Hz tone makes about 177.6 cycles. Counting 177 gives 442.5 Hz and 178
    // gives 445 Hz, and a tolerance of 3 accepts both.
    EXPECT_NEAR(Listener::Pitch(full), kKestrelOneToneHz, 3);
    const double fullLevel = Listener::Level(full);
    struct Step {
        const char* what;
        LONG volume;
        bool masterMute;
        double level;  // of the full volume's
    };
    // Volumes are in hundredths of a decibel: -600 is 10 to the power -0.3, or 0.501, and -2000 is
    // 0.1, while -10000 is the silent end of the scale. The muted step goes back to full volume,
    // so that its silence can come from the mute alone, and the last step shows that the mute lets
    // go again.
    for (Step step : {Step{"6 dB down", -600, false, 0.501}, Step{"20 dB down", -2000, false, 0.1},
                      Step{"renderer silent", -10000, false, 0}, Step{"master muted", 0, true, 0},
                      Step{"unmuted", 0, false, 1}}) {
        ASSERT_EQ(audio->put_Volume(step.volume), S_OK);
        SetMasterMute(step.masterMute);
        // Compared as a share of the full level measured above, so the loudness of the tone itself
        // does not matter.
        EXPECT_NEAR(Listener::Level(listener.Settled()) / fullLevel, step.level, 0.03) << step.what;
    }
}

TEST_F(BoxRecordingTest, ASoundServerThatNeverAnswersHoldsNothingUp)
{
    // A socket that takes connections and never says a word.
    const std::filesystem::path path = m_machine.Root() / "silent-server";
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // Copies at most one byte less than the field; the address was zeroed, so the path stays
    // terminated.
    std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
    const int listening = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    ASSERT_EQ(bind(listening, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    // No accept follows. The system completes a connection to a listening socket by itself, so the
    // renderer gets connected and then waits for an answer that does not come.
    ASSERT_EQ(listen(listening, 4), 0);
    // Set before the renderer is made, so that it meets this server and no real one.
    testing_support::ScopedVariable server("PULSE_SERVER", "unix:" + path.string());

    Tune(kKestrelOneKHz);
    Filter& speaker = Add(CLSID_DSoundRender, u"Direct Sound Render");
    ASSERT_EQ(m_graph->Connect(m_box->PinNamed("Audio Capture"), FirstInput(speaker)), S_OK);
    RunFor(2000);
    m_control->Stop();
    // 16-bit stereo at 48 kHz, all of it taken.
    EXPECT_EQ(static_cast<platform::dshow::SoundRenderer&>(speaker).RenderedBytes(), 2 * 48000 * 4u);
    close(listening);
}

// Takes the box's pictures as a computer that is busy for a moment would:
// the third keeps it 800 ms, 20 pictures' time.
class StallingGrabber final : public platform::com::Object<ISampleGrabberCB> {
public:
    HRESULT SampleCB(double time, IMediaSample*) override
    {
        std::lock_guard lock(m_mutex);
        m_times.push_back(time);
        // Sleeps with the mutex held, so Times waits too until the stall is over. The thread
        // asleep here is the one delivering the picture, which holds up the decoder behind it.
        if (m_times.size() == 3) std::this_thread::sleep_for(std::chrono::milliseconds(800));
        return S_OK;
    }
    HRESULT BufferCB(double, BYTE*, LONG) override { return S_OK; }
    std::vector<double> Times()
    {
        std::lock_guard lock(m_mutex);
        return m_times;
    }

private:
    std::mutex m_mutex;
    std::vector<double> m_times;
};

TEST_F(BoxRecordingTest, ALiveBoxLosesThePicturesItCannotHoldWhileTheComputerIsBusy)
{
    // The stall is a real sleep, so the box has to go on producing pictures by real time
    // meanwhile.
    platform::UseRealClock();
    Tune(kKestrelOneKHz);
    Filter& grabber = Add(CLSID_SampleGrabber, u"Grabber");
    Filter& decoder = Add(CLSID_Mpeg4DecoderDmo, u"Mpeg4 Video Decoder");
    Filter& renderer = Add(CLSID_VideoRendererDefault, u"Video Default Video Render");
    ASSERT_EQ(Connect(*m_box, "Video Preview", decoder, "in0"), S_OK);
    // The grabber sits behind the decoder, so it sees decoded pictures and its stall works back
    // through the decoder to the box.
    ASSERT_EQ(m_graph->Connect(decoder.PinNamed("out0"), grabber.PinNamed("Input")), S_OK);
    ASSERT_EQ(m_graph->Connect(grabber.PinNamed("Output"), FirstInput(renderer)), S_OK);
    Ref<ISampleGrabber> grabbing;
    ASSERT_EQ(grabber.QueryInterface(IID_PPV_ARGS(grabbing.Put())), S_OK);
    auto callback = Ref<StallingGrabber>::Adopt(new StallingGrabber);
    // The 0 selects SampleCB, which is handed the time; BufferCB is there to complete the
    // interface.
    ASSERT_EQ(grabbing->SetCallback(callback.Get(), 0), S_OK);

    ASSERT_EQ(m_control->Run(), S_OK);
    std::vector<double> times;
    // Looks every 100 ms, up to 100 times, and takes a fresh copy of the times on the way. Twenty
    // pictures reach well past the third, where the stall lies.
    for (int waited = 0; waited < 100 && (times = callback->Times()).size() < 20; ++waited)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    m_control->Stop();

    ASSERT_GE(times.size(), 20u);
    // The box holds eight pictures: of the twenty that fell due during the
    // wait, the oldest twelve or so are gone, and the picture after the wait
    // is nearer the air than eight pictures behind it.
    double longestStep = 0;
    for (size_t i = 1; i < times.size(); ++i) longestStep = std::max(longestStep, times[i] - times[i - 1]);
    // Pictures in a row are 0.04 s apart. With twelve lost the step is 13 * 0.04 = 0.52 s; had the
    // box kept them all, just late, no step would come near 0.3.
    EXPECT_GT(longestStep, 0.3) << "pictures " << ::testing::PrintToString(times);
}

TEST_F(BoxRecordingTest, TimeShiftWritesAProgramStreamThatPlaysBackThroughTheDemultiplexer)
{
    Tune(kKestrelOneKHz);
    RegisterModules({"mcdsmpeg.ax"});
    Filter& encoder = Add(CLSID_MCAudioEncoder, u"Audio Encoder");
    Filter& mux = Add(CLSID_MCMultiplexer, u"Mux");
    Filter& timeShift = Add(CLSID_OrvaneTimeShift, u"Orvane Time Shift");
    Filter& demux = Add(CLSID_MPEG2Demultiplexer, u"Mpeg2 Demux Filter");
    Filter& videoDecoder = Add(CLSID_MCVideoDecoder, u"Video Decoder");
    Filter& soundDecoder = Add(CLSID_MCAudioDecoder, u"Audio Decoder");
    Filter& renderer = Add(CLSID_VideoRendererDefault, u"Video Default Video Render");
    Filter& speaker = Add(CLSID_DSoundRender, u"Direct Sound Render");
    Ref<ITimeShiftControl> control;
    ASSERT_EQ(timeShift.QueryInterface(IID_PPV_ARGS(control.Put())), S_OK);
    std::filesystem::path data = m_machine.Root() / "shift.dat";
    std::string index = (m_machine.Root() / "shift.idx").string();
    ASSERT_EQ(control->SetFiles(data.string().c_str(), index.c_str()), S_OK);
    // 64 * 1048576 = 67108864, far more than two seconds of this recording fill.
    const LONGLONG buffer = 64 << 20;
    ASSERT_EQ(control->SetBuffer(&buffer, 1), S_OK);
    Ref<IMpeg2Demultiplexer> pins;
    ASSERT_EQ(demux.QueryInterface(IID_PPV_ARGS(pins.Put())), S_OK);
    // The demultiplexer's outputs are made by the program: a pin is created with its type, then
    // told which stream it carries. 0xE0 is the first video stream and 0xC0 the first audio stream
    // in MPEG numbering. This has to come before the connections that use the pins "Video" and
    // "Audio" by name.
    for (auto [name, type, id] : {std::tuple{u"Video", Mpeg2Video(kWidth, kHeight), 0xE0},
                                  std::tuple{u"Audio", LayerTwoSound(), 0xC0}}) {
        AM_MEDIA_TYPE view = type.View();
        Ref<IPin> pin;
        ASSERT_EQ(pins->CreateOutputPin(&view, const_cast<LPWSTR>(name), pin.Put()), S_OK);
        Ref<IMPEG2StreamIdMap> map;
        ASSERT_EQ(pin->QueryInterface(IID_PPV_ARGS(map.Put())), S_OK);
        ASSERT_EQ(map->MapStreamId(id, MPEG2_PROGRAM_ELEMENTARY_STREAM, 0, 0), S_OK);
    }
    // Connected from the box downstream, so that a filter knows its input format by the time its
    // output is asked for one.
    ASSERT_EQ(Connect(*m_box, "Video Preview", mux, "Input 1"), S_OK);
    ASSERT_EQ(Connect(*m_box, "Audio Capture", encoder, "Input"), S_OK);
    ASSERT_EQ(Connect(encoder, "Output", mux, "Input 2"), S_OK);
    ASSERT_EQ(Connect(mux, "Output", timeShift, "Input"), S_OK);
    ASSERT_EQ(Connect(timeShift, "Output", demux, "MPEG-2 Stream"), S_OK);
    ASSERT_EQ(Connect(demux, "Video", videoDecoder, "Video In"), S_OK);
    ASSERT_EQ(m_graph->Connect(videoDecoder.PinNamed("Video Out"), FirstInput(renderer)), S_OK);
    ASSERT_EQ(Connect(demux, "Audio", soundDecoder, "Audio In"), S_OK);
    ASSERT_EQ(m_graph->Connect(soundDecoder.PinNamed("Audio Out"), FirstInput(speaker)), S_OK);
    RunFor(2000);

    // The data file is a program stream a player reads while it grows.
    MediaProbe probe(data);
    ASSERT_TRUE(probe.Opened());
    EXPECT_EQ(probe.Text("format.format_name"), "mpeg");
    int video = probe.StreamOf("video");
    ASSERT_GE(video, 0);
    EXPECT_EQ(probe.Text("stream." + std::to_string(video) + ".codec_name"), "mpeg2video");
    EXPECT_GE(probe.StreamOf("audio"), 0);
    m_control->Stop();

    auto& shown = static_cast<platform::dshow::VideoRenderer&>(renderer);
    // Fifty pictures fall due in two seconds; ten are allowed for the way through the encoder, the
    // file and the decoder.
    EXPECT_GE(shown.FramesShown(), 40u);
    std::vector<BYTE> last = shown.LastFrame();
    ASSERT_EQ(last.size(), size_t{kWidth} * kHeight * 2);
    EXPECT_NEAR(LeftBarLuma(last, kWidth, kHeight), 180, 12);
}

// A recording cut short or with bytes flipped through it, fed to the
// vendor's splitter and decoders: what can be decoded is, and the run ends.
TEST_F(BoxRecordingTest, DamagedRecordingsThroughTheSplitterEndCleanly)
{
    Tune(kKestrelOneKHz);
    std::filesystem::path file = BuildMpegRecording(MC_STREAM_MPEG2);
    RunFor(1000);
    m_control->Stop();
    std::vector<BYTE> whole = ReadFile(file);
    // Large enough that half a recording still holds pictures to decode, as the checks at the end
    // require.
    ASSERT_GT(whole.size(), 100000u);
    // The odd 777 bytes past the middle keep the cut off round offsets: 200000 bytes are cut at
    // 100777.
    std::vector<BYTE> truncated(whole.begin(), whole.begin() + static_cast<ptrdiff_t>(whole.size() / 2 + 777));
    std::vector<BYTE> flipped = whole;
    // Inverts one byte in 1009, at 97, 1106, 2115 and so on, about 100 of them in 100000 bytes. As
    // 1009 is odd, the hits fall at different places within the 4096-byte pieces fed below.
    for (size_t at = 97; at < flipped.size(); at += 1009) flipped[at] ^= 0xFF;

    RegisterModules({"mcspmpeg.ax", "mcdsmpeg.ax"});
    for (const auto& [name, bytes] : {std::pair{"truncated", truncated}, std::pair{"flipped", flipped}}) {
        SCOPED_TRACE(name);
        // A fresh graph for each variant, so neither the recording's filters nor the previous
        // variant's are in the way. The control interface has to be fetched again too, or RunFor
        // and Stop would act on the old graph.
        m_graph = NewGraph();
        m_graph->QueryInterface(IID_PPV_ARGS(m_control.Put()));
        PieceSource& source = Add(Make<PieceSource>(MediaType(MEDIATYPE_Stream, MEDIASUBTYPE_MPEG2_PROGRAM, FORMAT_None),
                                                    PieceSource::Cut(bytes, 4096)),
                                  u"Source");
        Filter& splitter = Add(CLSID_MCSplitter, u"Splitter");
        Filter& videoDecoder = Add(CLSID_MCVideoDecoder, u"Video Decoder");
        Filter& soundDecoder = Add(CLSID_MCAudioDecoder, u"Audio Decoder");
        KeepAllSink& pictures = Add(Make<KeepAllSink>(), u"Pictures");
        KeepAllSink& sound = Add(Make<KeepAllSink>(), u"Sound");
        ASSERT_EQ(Connect(source, "Out", splitter, "Input"), S_OK);
        ASSERT_EQ(Connect(splitter, "Video", videoDecoder, "Video In"), S_OK);
        ASSERT_EQ(Connect(videoDecoder, "Video Out", pictures, "In"), S_OK);
        ASSERT_EQ(Connect(splitter, "Audio", soundDecoder, "Audio In"), S_OK);
        ASSERT_EQ(Connect(soundDecoder, "Audio Out", sound, "In"), S_OK);
        RunFor(10);
        m_control->Stop();
        // A second of recording is about 25 pictures, of which the truncated half holds around 12,
        // so five is a modest demand on either variant.
        EXPECT_GE(pictures.Samples().size(), 5u);
        EXPECT_GT(sound.Bytes().size(), 0u);
    }
}

}  // namespace
}  // namespace outside_test
