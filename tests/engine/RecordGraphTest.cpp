// The recording graphs on a machine made as a user's is (the machine maker,
// which has the installed Fendrix install the vendor's filters): each built-in preset and a
// user preset under PAL and NTSC records a file that ffprobe reads with the
// streams, size, frame rate and duration the preset asks for, every picture
// and all the sound, in the picture groups and at the bit rate of the
// preset's stream setting; the stops and refusals of a record start leave the
// preview running.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <filesystem>
#include <string>
#include <vector>

#include "CaptureDevice.h"
#include "EngineTestSupport.h"
#include "MediaProbe.h"
#include "ShippedProfiles.h"
#include "TestClock.h"
#include "TestMachine.h"
#include "platform/clock.h"
#include "platform/com.h"
#include "platform/dshow/Filter.h"
#include "platform/hardware/Hardware.h"
#include "platform/hardware/HardwareFile.h"
#include "platform/outside/MainConceptFilters.h"
#include "platform/outside/OrvaneFilters.h"

namespace {

using testing_support::MediaProbe;

constexpr int kPalD = 0x20;
constexpr int kNtscM = 0x1;
constexpr int kRecordMs = 2000;
constexpr const char* kInstalledMultiplexer = "C:\\Program Files\\Orvane\\Tavrin\\Fendrix\\mcmuxmpeg.ax";

class RecordGraphTest : public testing_support::MachineTest {
protected:
    void SetUp() override
    {
        ASSERT_EQ(0, std::system(ORVANE_MAKE_MACHINE " > /dev/null"));
        platform::hardware::RefreshHardware();
        ASSERT_TRUE(VendorFiltersCreatable()) << "the machine maker installs the vendor's filters";
        ASSERT_TRUE(m_graph.OpenDevice());
        ASSERT_TRUE(m_graph.RunPreview(FALSE));
        m_trace.Lines().clear();
    }
    void TearDown() override { m_graph.UninitializeGraph(); }

    static bool VendorFiltersCreatable()
    {
        for (const CLSID* clsid : {&CLSID_MCMultiplexer, &CLSID_MCAudioEncoder, &CLSID_MCVideoDecoder}) {
            IUnknown* filter = nullptr;
            if (FAILED(CoCreateInstance(*clsid, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&filter)))) return false;
            filter->Release();
        }
        return true;
    }

    std::filesystem::path Record(const char* name)
    {
        std::filesystem::path file = m_machine.Root() / name;
        m_graph.SetRecordFile(file.string().c_str());
        EXPECT_TRUE(m_graph.RunRecord());
        EXPECT_TRUE(m_graph.m_bRecordRunning);
        platform::AdvanceClock(kRecordMs);
        EXPECT_TRUE(m_graph.RunRecord()) << "the second call stops and returns to the preview";
        return file;
    }

    void ExpectPreviewRunning()
    {
        EXPECT_FALSE(m_graph.m_bRecordRunning);
        EXPECT_EQ(m_graph.m_saRootGraph.GetState(), 1);
        EXPECT_NE(m_graph.m_saRootGraph.FindByName("Mpeg4 Video Decoder"), nullptr);
    }

    testing_support::VirtualClock m_clock;
    CRecordingWindows m_windows;
    CTraceRecorder m_trace;
    CTVGraph m_graph;
};

// What a user preset asks for: indices into the format, size and bit-rate
// tables, and for MPEG-4 constant quality under a peak.
struct UserChoice {
    int format;
    int size;
    int rate;
    BOOL vbr = FALSE;
    int peak = 4000000;
    BYTE quantizer = 5;
};

struct PresetCase {
    const char* name;
    int preset;  // -1: a user preset of `user`
    int standard;
    const char* formatName;  // ffprobe's container
    const char* videoCodec;
    int width, height;
    const char* frameRate;
    const char* audioCodec;
    const char* encoderLines[2];  // the size and stream setting handed to the box
    LONG streamType;              // of the MPEG multiplexer and sound encoder; -1: neither is used
    int gopSize;                  // of the stream setting in video_profiles.txt
    bool bPictures;
    int bitRate;                  // of the preset's bit-rate row; 0: constant quality under the user's peak
    UserChoice user = {};
};

void PrintTo(const PresetCase& c, std::ostream* os) { *os << c.name; }

void AddUserPreset(CTVGraph& graph, const CRecordPreset& preset)
{
    std::vector<CRecordPreset> presets;
    graph.GetPresets(presets);
    presets.push_back(preset);
    graph.SetPresets(presets);
    graph.m_nPresetInd = static_cast<int>(presets.size()) - 1;
}

class RecordPresetTest : public RecordGraphTest, public testing::WithParamInterface<PresetCase> {
protected:
    void SetUp() override
    {
        RecordGraphTest::SetUp();
        // The test card of the default air's "Kestrel One", not the noise of an empty channel.
        ASSERT_TRUE(m_graph.m_pCaptureDevice->TuneTV(224250.0f));
        const PresetCase& row = GetParam();
        if (row.preset < 0) {
            AddUserPreset(m_graph, CRecordPreset(row.user.format, 0, row.user.size, row.user.rate, "Mine", FALSE,
                                                 row.user.vbr, row.user.peak, row.user.quantizer, TRUE));
        } else {
            m_graph.m_nPresetInd = row.preset;
        }
        m_graph.m_nTunerStandard = row.standard;
    }
};

TEST_P(RecordPresetTest, RecordsAFilePlayersReadAsThePresetAsks)
{
    const PresetCase& row = GetParam();
    std::filesystem::path file = Record("take.bin");
    ExpectPreviewRunning();
    EXPECT_TRUE(m_graph.GetAdpcmAudio());
    EXPECT_EQ(m_trace.Take("SetVideoConfig"), std::vector<std::string>{row.encoderLines[0]});
    EXPECT_EQ(m_trace.Take("emWSFFormat"), std::vector<std::string>{row.encoderLines[1]});

    MediaProbe probe(file);
    ASSERT_TRUE(probe.Opened());
    EXPECT_EQ(probe.Text("format.format_name"), row.formatName);
    int video = probe.StreamOf("video");
    int audio = probe.StreamOf("audio");
    ASSERT_GE(video, 0);
    ASSERT_GE(audio, 0);
    std::string v = "stream." + std::to_string(video) + ".";
    EXPECT_EQ(probe.Text(v + "codec_name"), row.videoCodec);
    EXPECT_EQ(probe.Number(v + "width"), row.width);
    EXPECT_EQ(probe.Number(v + "height"), row.height);
    EXPECT_EQ(probe.Text(v + "r_frame_rate"), row.frameRate);
    EXPECT_EQ(probe.Text("stream." + std::to_string(audio) + ".codec_name"), row.audioCodec);
    EXPECT_NEAR(probe.Number("format.duration"), kRecordMs / 1000.0, 0.25);
}

// The frame rate ffprobe gives ("30000/1001") as pictures a second.
double RateOf(const std::string& text)
{
    size_t slash = text.find('/');
    return std::stod(text.substr(0, slash)) / std::stod(text.substr(slash + 1));
}

std::vector<unsigned char> LastBytes(const std::filesystem::path& file, size_t count)
{
    std::ifstream in(file, std::ios::binary);
    std::vector<unsigned char> bytes{std::istreambuf_iterator<char>(in), {}};
    if (bytes.size() > count) bytes.erase(bytes.begin(), bytes.end() - static_cast<ptrdiff_t>(count));
    return bytes;
}

// Every picture of the recording's span and all its sound reach the file;
// I pictures open each group of the stream setting's size, B pictures come
// only where it asks for them, the stream averages the preset's rate, and a
// program stream closes with its end code.
TEST_P(RecordPresetTest, HoldsEveryPictureInThePresetsGroupsAtItsRate)
{
    const PresetCase& row = GetParam();
    std::filesystem::path file = Record("take.bin");
    const double seconds = kRecordMs / 1000.0;
    const double pictureRate = RateOf(row.frameRate);

    std::vector<std::string> types;
    double videoBits = 0, soundSamples = 0;
    for (const testing_support::ProbedFrame& frame : testing_support::ProbeFrames(file)) {
        if (frame.mediaType == "video") {
            types.push_back(frame.pictType);
            videoBits += 8.0 * static_cast<double>(frame.packetBytes);
        } else if (frame.mediaType == "audio") {
            soundSamples += static_cast<double>(frame.samples);
        }
    }
    ASSERT_EQ(types.size(), static_cast<size_t>(seconds * pictureRate + 1e-6));
    for (size_t i = 0; i < types.size(); ++i) {
        EXPECT_EQ(types[i] == "I", i % static_cast<size_t>(row.gopSize) == 0) << "picture " << i << ": " << types[i];
    }
    EXPECT_EQ(std::count(types.begin(), types.end(), "B") > 0, row.bPictures);
    const double bitRate = videoBits * pictureRate / static_cast<double>(types.size());
    // What was measured, for the test report (--gtest_output=xml).
    RecordProperty("pictures", static_cast<int>(types.size()));
    RecordProperty("video_bit_rate", static_cast<int>(bitRate));
    std::string sequence;
    for (const std::string& type : types) sequence += type;
    RecordProperty("picture_types", sequence);
    if (row.bitRate > 0) {
        EXPECT_NEAR(bitRate, row.bitRate, row.bitRate * 0.1);
    } else {
        EXPECT_LE(bitRate, row.user.peak);
    }

    MediaProbe probe(file);
    if (std::string(row.formatName) == "mpeg") {
        // The sequence header's rate, in its units of 400 bit/s.
        EXPECT_NEAR(probe.Number("stream." + std::to_string(probe.StreamOf("video")) + ".bit_rate"), row.bitRate, 400);
    }
    const double soundRate = probe.Number("stream." + std::to_string(probe.StreamOf("audio")) + ".sample_rate");
    EXPECT_GE(soundSamples / soundRate, seconds - 0.001) << "all the sound";
    if (std::string(row.formatName) == "mpeg") {
        EXPECT_EQ(LastBytes(file, 4), (std::vector<unsigned char>{0x00, 0x00, 0x01, 0xB9}));
    }
}

// Expected values from the preset tables and the stream settings of video_profiles.txt.
INSTANTIATE_TEST_SUITE_P(
    BuiltInAndUser, RecordPresetTest,
    testing::Values(
        PresetCase{"DVD_PAL", 0, kPalD, "mpeg", "mpeg2video", 720, 576, "25/1", "mp2",
                   {"SetVideoConfig 720*576", "emWSFFormat: 3"}, 4, 15, true, 4000000},
        PresetCase{"DVD_NTSC", 0, kNtscM, "mpeg", "mpeg2video", 720, 480, "30000/1001", "mp2",
                   {"SetVideoConfig 720*480", "emWSFFormat: 3"}, 4, 15, true, 4000000},
        PresetCase{"HIDVD_PAL", 1, kPalD, "mpeg", "mpeg2video", 720, 576, "25/1", "mp2",
                   {"SetVideoConfig 720*576", "emWSFFormat: 3"}, 4, 15, true, 6000000},
        PresetCase{"HIDVD_NTSC", 1, kNtscM, "mpeg", "mpeg2video", 720, 480, "30000/1001", "mp2",
                   {"SetVideoConfig 720*480", "emWSFFormat: 3"}, 4, 15, true, 6000000},
        PresetCase{"VCD_PAL", 2, kPalD, "mpeg", "mpeg1video", 352, 288, "25/1", "mp2",
                   {"SetVideoConfig 352*288", "emWSFFormat: 6"}, 1, 15, true, 1120000},
        PresetCase{"VCD_NTSC", 2, kNtscM, "mpeg", "mpeg1video", 352, 240, "30000/1001", "mp2",
                   {"SetVideoConfig 352*240", "emWSFFormat: 6"}, 1, 15, true, 1120000},
        PresetCase{"MPEG4_PAL", 3, kPalD, "avi", "mpeg4", 720, 576, "25/1", "adpcm_ima_wav",
                   {"SetVideoConfig 720*576", "emWSFFormat: 1"}, -1, 12, false, 2000000},
        PresetCase{"MPEG4_NTSC", 3, kNtscM, "avi", "mpeg4", 720, 480, "30000/1001", "adpcm_ima_wav",
                   {"SetVideoConfig 720*480", "emWSFFormat: 1"}, -1, 12, false, 2000000},
        // "Mpeg2 ONLYIP" at the size row without a standard and 1.5 Mbit/s.
        PresetCase{"UserMpeg2IP_PAL", -1, kPalD, "mpeg", "mpeg2video", 720, 576, "25/1", "mp2",
                   {"SetVideoConfig 720*576", "emWSFFormat: 5"}, 2, 15, false, 1500000, {3, 7, 3}},
        PresetCase{"UserMpeg2IP_NTSC", -1, kNtscM, "mpeg", "mpeg2video", 720, 480, "30000/1001", "mp2",
                   {"SetVideoConfig 720*480", "emWSFFormat: 5"}, 2, 15, false, 1500000, {3, 7, 3}},
        // "Mpeg4 IPB" at constant quality 2 (near 0.93 Mbit/s of the test card) under a peak of 1 Mbit/s.
        PresetCase{"UserMpeg4Vbr_PAL", -1, kPalD, "avi", "mpeg4", 720, 576, "25/1", "adpcm_ima_wav",
                   {"SetVideoConfig 720*576", "emWSFFormat: 0"}, -1, 12, true, 0, {6, 7, 2, TRUE, 1000000, 2}}),
    [](const testing::TestParamInfo<PresetCase>& info) { return std::string(info.param.name); });

// What the running record graph's MPEG multiplexer reports as its stream type
// and the last stream type its sound encoder was given.
TEST_P(RecordPresetTest, TheMultiplexerAndTheSoundEncoderCarryThePresetsStreamType)
{
    const PresetCase& row = GetParam();
    m_graph.SetRecordFile((m_machine.Root() / "take.bin").string().c_str());
    ASSERT_TRUE(m_graph.RunRecord());
    CFilterWrapper* mux = m_graph.m_saRootGraph.FindByName("MainConcept Demo MPEG Multiplexer");
    CFilterWrapper* encoder = m_graph.m_saRootGraph.FindByName("MainConcept Demo MPEG Audio Encoder");
    if (row.streamType < 0) {
        EXPECT_EQ(mux, nullptr);
        EXPECT_EQ(encoder, nullptr);
    } else {
        ASSERT_NE(mux, nullptr);
        ASSERT_NE(encoder, nullptr);
        IMCMuxSettings* settings = nullptr;
        ASSERT_EQ(mux->m_pFilter->QueryInterface(IID_IMCMuxSettings, reinterpret_cast<void**>(&settings)), S_OK);
        LONG muxType = -1;
        EXPECT_EQ(settings->GetStreamType(&muxType), S_OK);
        settings->Release();
        EXPECT_EQ(muxType, row.streamType);
        std::vector<platform::dshow::SlotCall> given =
            platform::dshow::Filter::From(encoder->m_pFilter)
                ->Scripted(IID_IMCAudioSettings)
                ->CallsOf(platform::com::SlotOf(&IMCAudioSettings::SetStreamType));
        ASSERT_FALSE(given.empty());
        EXPECT_EQ(given.back().Argument<LONG>(0), row.streamType);
    }
    EXPECT_TRUE(m_graph.RunRecord());
}

CRecordPreset UserPreset(int format, int size, BOOL adpcm)
{
    return CRecordPreset(format, 0, size, 2, "Mine", FALSE, FALSE, 4000000, 5, adpcm);
}

TEST_F(RecordGraphTest, AUserMpeg4PresetWithoutAdpcmSendsTheSoundThroughG729)
{
    AddUserPreset(m_graph, UserPreset(6, 0, FALSE));
    m_graph.SetRecordFile((m_machine.Root() / "g729.avi").string().c_str());
    ASSERT_TRUE(m_graph.RunRecord());
    EXPECT_EQ(m_trace.Take("Create G729"), std::vector<std::string>{"Create G729"});
    EXPECT_TRUE(m_trace.Take("Create IMA ADPCM").empty());
    const std::vector<std::string> sound = {
        "Connect: Audio InfTee Filter-- >> Acm Wrapper Filter-- == 1",
        "Connect: Acm Wrapper Filter-- >> G729 Encoder-- == 1",
        "Connect: G729 Encoder-- >> AVI Mux-- == 1",
    };
    std::vector<std::string> connects = m_trace.Take("Connect: ");
    for (const std::string& line : sound) EXPECT_NE(std::find(connects.begin(), connects.end(), line), connects.end()) << line;
    platform::AdvanceClock(kRecordMs);
    ASSERT_TRUE(m_graph.StopRecord());
    EXPECT_TRUE(m_graph.GetAdpcmAudio()) << "every stop restores the ADPCM default";
    MediaProbe probe(m_machine.Root() / "g729.avi");
    ASSERT_TRUE(probe.Opened());
    EXPECT_EQ(probe.Text("format.format_name"), "avi");
    EXPECT_GE(probe.StreamOf("audio"), 0);
}

struct GraphRefusalCase {
    const char* name;
    int preset;         // -1: a user preset with format index `format`
    int format;
};

void PrintTo(const GraphRefusalCase& c, std::ostream* os) { *os << c.name; }

class RecordRefusalTest : public RecordGraphTest, public testing::WithParamInterface<GraphRefusalCase> {};

// A start refused before anything was built keeps the picture on screen.
TEST_P(RecordRefusalTest, ARefusedStartLeavesThePreviewRunning)
{
    if (GetParam().preset < 0) AddUserPreset(m_graph, UserPreset(GetParam().format, 0, TRUE));
    else m_graph.m_nPresetInd = GetParam().preset;
    m_graph.SetRecordFile((m_machine.Root() / "refused.mpg").string().c_str());
    EXPECT_FALSE(m_graph.RunRecord());
    ExpectPreviewRunning();
    EXPECT_FALSE(std::filesystem::exists(m_machine.Root() / "refused.mpg"));
}

INSTANTIATE_TEST_SUITE_P(EarlyChecks, RecordRefusalTest,
                         testing::Values(GraphRefusalCase{"PresetOutsideTheList", 9, 0},
                                         GraphRefusalCase{"FormatIndexEight", -1, 8},
                                         GraphRefusalCase{"NegativeFormatIndex", -1, -1}),
                         [](const testing::TestParamInfo<GraphRefusalCase>& info) { return std::string(info.param.name); });

struct FailureCase {
    const char* name;
    void (*inject)(CTVGraph& graph, const std::filesystem::path& root);
    const char* failedStep;  // the trace line of the step that failed
};

void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.name; }

class RecordFailureTest : public RecordGraphTest, public testing::WithParamInterface<FailureCase> {};

// A step that fails once the graph was taken apart ends in a stop that puts
// the preview back.
TEST_P(RecordFailureTest, AFailedStepEndsInTheStopAndThePreviewRuns)
{
    m_graph.m_nPresetInd = 0;
    m_graph.SetRecordFile((m_machine.Root() / "failed.mpg").string().c_str());
    GetParam().inject(m_graph, m_machine.Root());
    EXPECT_FALSE(m_graph.RunRecord());
    EXPECT_EQ(m_trace.Take(GetParam().failedStep).size(), 1u);
    EXPECT_EQ(m_trace.Take("Stop Record").size(), 1u);
    ExpectPreviewRunning();
    EXPECT_TRUE(m_graph.GetAdpcmAudio());
}

INSTANTIATE_TEST_SUITE_P(
    Steps, RecordFailureTest,
    testing::Values(
        FailureCase{"CreateWithoutTheMultiplexer",
                    [](CTVGraph&, const std::filesystem::path&) {
                        platform::com::UnregisterModuleServer(kInstalledMultiplexer);
                    },
                    "Create Step : 0"},
        FailureCase{"EncoderSizeOutsideTheTable",
                    [](CTVGraph& graph, const std::filesystem::path&) {
                        AddUserPreset(graph, UserPreset(4, 12, TRUE));
                    },
                    "SetVideoCardProp : 4,0,12,2,0"},
        FailureCase{"WriterCannotOpenItsFile",
                    [](CTVGraph& graph, const std::filesystem::path& root) {
                        graph.SetRecordFile((root / "no such folder" / "x.mpg").string().c_str());
                    },
                    "Run : 0"}),
    [](const testing::TestParamInfo<FailureCase>& info) { return std::string(info.param.name); });

TEST(TimeShiftBuffer, CountsTheSoundWithTheVideoAndPassesTwoGigabytesWhole)
{
    CTVGraph graph;
    EXPECT_EQ(graph.GetTFBufferSize(), 3734400);
    graph.SetTFTime(3600);
    EXPECT_EQ(graph.GetTFBufferSize(), 22406400);
    EXPECT_EQ(graph.GetTFBufferSize() * 128, 2868019200LL);
}

class TimeShiftGraphTest : public RecordGraphTest {};

TEST_F(TimeShiftGraphTest, PlaysBackThroughTheBufferWithPauseSeekAndStop)
{
    std::filesystem::path data = m_machine.Root() / "20070101-120000.mpg";
    m_graph.SetRecordFile(data.string().c_str());
    EXPECT_FALSE(m_graph.PauseTimeShift()) << "nothing to pause before the start";
    ASSERT_TRUE(m_graph.RunTimeShift());
    EXPECT_TRUE(m_graph.IsTimeShifting());
    EXPECT_EQ(m_trace.Take("SetFilterTF"), std::vector<std::string>{"SetFilterTF"});
    platform::AdvanceClock(kRecordMs);
    EXPECT_TRUE(std::filesystem::exists(m_machine.Root() / "20070101-120000.idx"));

    // The buffer file is a program stream a player reads while it grows.
    MediaProbe probe(data);
    ASSERT_TRUE(probe.Opened());
    EXPECT_EQ(probe.Text("format.format_name"), "mpeg");
    int video = probe.StreamOf("video");
    ASSERT_GE(video, 0);
    EXPECT_EQ(probe.Text("stream." + std::to_string(video) + ".codec_name"), "mpeg2video");
    EXPECT_EQ(probe.Number("stream." + std::to_string(video) + ".width"), 720);
    EXPECT_GE(probe.StreamOf("audio"), 0);

    // Playback, held bytes and the buffer's capacity.
    LONGLONG playback = -1, held = -1, capacity = -1;
    EXPECT_TRUE(m_graph.GetTFPosFirst(&playback));
    EXPECT_TRUE(m_graph.GetTFPosSecond(&held));
    EXPECT_TRUE(m_graph.GetTFPosThird(&capacity));
    EXPECT_GT(playback, 0);
    EXPECT_GE(held, playback);
    EXPECT_EQ(capacity, 478003200);

    ASSERT_TRUE(m_graph.PauseTimeShift());
    EXPECT_TRUE(m_graph.IsTFPaused());
    LONGLONG paused = 0;
    ASSERT_TRUE(m_graph.GetTFPosFirst(&paused));
    platform::AdvanceClock(500);
    LONGLONG still = 0;
    ASSERT_TRUE(m_graph.GetTFPosFirst(&still));
    EXPECT_EQ(still, paused) << "a paused playback stays where it is";
    LONGLONG grown = 0;
    ASSERT_TRUE(m_graph.GetTFPosSecond(&grown));
    EXPECT_GT(grown, held) << "the live stream is still written";

    const LONGLONG start = 0;
    ASSERT_TRUE(m_graph.SeekTimeShift(&start));
    LONGLONG sought = -1;
    ASSERT_TRUE(m_graph.GetTFPosFirst(&sought));
    EXPECT_EQ(sought, 0);

    ASSERT_TRUE(m_graph.StopTimeShift());
    EXPECT_FALSE(m_graph.IsTimeShifting());
    EXPECT_FALSE(m_graph.IsTFPaused()) << "a stop while paused leaves no pause for the next start";
    ExpectPreviewRunning();
    LONGLONG untouched = 77;
    EXPECT_FALSE(m_graph.GetTFPosFirst(&untouched));
    EXPECT_EQ(untouched, 77);
}

// Under PAL the box encodes the buffer at 720x576; its pictures reach the
// screen and the still filter at that size, though the demultiplexer's video
// type announces 720x480.
TEST_F(TimeShiftGraphTest, PlaysBackPalPicturesAtTheirRecordedSize)
{
    std::filesystem::path data = m_machine.Root() / "20070101-120000.mpg";
    m_graph.SetRecordFile(data.string().c_str());
    ASSERT_TRUE(m_graph.RunTimeShift());
    platform::AdvanceClock(kRecordMs);

    MediaProbe buffer(data);
    const std::string video = "stream." + std::to_string(buffer.StreamOf("video")) + ".";
    EXPECT_EQ(buffer.Number(video + "width"), 720);
    EXPECT_EQ(buffer.Number(video + "height"), 576);

    std::filesystem::path still = m_machine.Root() / "still.bmp";
    ASSERT_TRUE(m_graph.CaptureStill(still.string().c_str(), SNAP_FORMAT_BMP, 90));
    MediaProbe picture(still);
    ASSERT_TRUE(picture.Opened());
    EXPECT_EQ(picture.Number("stream.0.width"), 720);
    EXPECT_EQ(picture.Number("stream.0.height"), 576);
    ASSERT_TRUE(m_graph.StopTimeShift());
}

TEST_F(TimeShiftGraphTest, IsRefusedWhileRecording)
{
    m_graph.SetRecordFile((m_machine.Root() / "rec.mpg").string().c_str());
    ASSERT_TRUE(m_graph.RunRecord());
    EXPECT_FALSE(m_graph.RunTimeShift());
    EXPECT_TRUE(m_graph.m_bRecordRunning);
    EXPECT_EQ(m_graph.m_saRootGraph.GetState(), 1);
}

}  // namespace
