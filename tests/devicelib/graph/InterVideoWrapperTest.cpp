// The InterVideo wrappers: each preset as the filter reports it back after
// the wrapper set it, the order of the property calls, the file writer,
// still capture, down scale and time-shift operations, and recordings
// through the encoders, multiplexer and writer read by a media probe.
#include <gmock/gmock.h>

#include <cstring>
#include <functional>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "AudioExEncoderWrapper.h"
#include "CaseNames.h"
#include "IVAudioEncoderWrapper.h"
#include "IVDownScaleWrapper.h"
#include "IVFileWriterWrapper.h"
#include "IVMuxWrapper.h"
#include "IVStillCaptureWrapper.h"
#include "IVTimeShiftWrapper.h"
#include "IVVideoEncoderWrapper.h"
#include "MediaProbe.h"
#include "RecordingWrapperTestSupport.h"
#include "VideoMuxWrapper.h"
#include "fileapi.h"
#include "platform/paths.h"

namespace graph_test {
namespace {

using ::testing::ElementsAre;

// The fields of a record of 32-bit fields, in declared order.
template <typename Record>
std::vector<LONG> FieldsOf(const Record& record)
{
    // Works only for records without padding whose size is a multiple of 4: the element count is
    // rounded down, while the copy below takes the whole record.
    std::vector<LONG> fields(sizeof(Record) / sizeof(LONG));
    std::memcpy(fields.data(), &record, sizeof record);
    return fields;
}

std::vector<BYTE> FileBytes(const char* windowsPath)
{
    // The path is turned into one of the host before opening. A file that cannot be opened gives
    // an empty vector, so callers check the size before they index.
    std::ifstream stream(platform::TranslatePath(windowsPath).path, std::ios::binary);
    return {std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>()};
}

class InterVideoWrapperTest : public RecordingWrapperTest {
protected:
    void SetUp() override
    {
        // The modules are registered before a test adds its first filter, since the classes the
        // tests ask for come from them.
        RegisterModules({"IVAudioEx.ax", "IVVideoMux.ax", "IVOrvane.ax", "IVTimeShift.ax"});
        // CreateDirectoryA also fails when the folder exists, so each test has to start on a drive
        // without it.
        ASSERT_TRUE(CreateDirectoryA("C:\\Rec", nullptr));
    }

    // The log entries of the filter behind `wrapper` that start with `prefix`
    // ("IIVMuxParams[4]" for the writes of that interface).
    static std::vector<std::string> Entries(CFilterWrapper* wrapper, const std::string& prefix)
    {
        std::vector<std::string> found;
        // The entries keep the order of the calls, which the tests on write order rely on.
        for (const std::string& entry : Filter::From(wrapper->m_pFilter)->Log().Entries()) {
            // Searching backwards from place 0 can match only at the start. The closing bracket in
            // a prefix matters: "IIVTimeShift[1]" would not match "IIVTimeShift[14]", but
            // "IIVTimeShift[1" would.
            if (entry.rfind(prefix, 0) == 0) found.push_back(entry);
        }
        return found;
    }

    // Connects the first free output of `from` to the first free input of `to`.
    bool Link(CFilterWrapper* from, CFilterWrapper* to)
    {
        // Both pins are looked up at the call, so two links into one multiplexer take two
        // different inputs, in the order of the calls.
        return m_graph->ConnectPins(from->FindFreePin(PINDIR_OUTPUT, TRUE), to->FindFreePin(PINDIR_INPUT, TRUE));
    }
};

// Audio: preset -> sample rate (261), 258, 260, 264, 257, 259.
struct AudioPresetCase {
    const char* name;
    BOOL (*preset)(IVAudioSettings*);
    // In the order of the record, not of the calls: index 0 is property 261 and index 5 is
    // property 259.
    std::vector<LONG> expected;
};
// Lets the test framework name a case in its messages instead of dumping its bytes.
void PrintTo(const AudioPresetCase& c, std::ostream* out) { *out << c.name; }

class IVAudioPresetTable : public InterVideoWrapperTest, public ::testing::WithParamInterface<AudioPresetCase> {};

TEST_P(IVAudioPresetTable, ReachBothEncodersAndComeBackFromThem)
{
    IVAudioSettings sent{};
    ASSERT_TRUE(GetParam().preset(&sent));
    EXPECT_FALSE(GetParam().preset(nullptr));
    // The settings methods are reached through the shared base class, so one loop can hold both
    // encoders to the same values and the same order of calls.
    CIVAudioEncoderBase* encoders[] = {
        Add<CAudioExEncoderWrapper>(CLSID_IVAudioExEncoder, "InteAudioEx Encoder Filter"),
        Add<CIVAudioEncoderWrapper>(CLSID_IVAudioEncoder, "InterVideo Audio Encoder for Orvane")};
    for (CIVAudioEncoderBase* encoder : encoders) {
        ASSERT_NE(encoder, nullptr);
        ASSERT_TRUE(encoder->SetAudioSettings(&sent));
        // Starts zeroed, so a field the encoder does not report back stays 0 and differs from
        // presets that expect another value there.
        IVAudioSettings reported{};
        ASSERT_TRUE(encoder->GetAudioSettings(&reported));
        EXPECT_EQ(FieldsOf(reported), GetParam().expected) << encoder->GetName();
        const std::vector<LONG>& e = GetParam().expected;
        auto write = [](int id, LONG value) {
            return "IIVAudioParams[4](" + std::to_string(id) + ", " + std::to_string(value) + ")";
        };
        // The order of the writes is not the order of the record. Preset1 must log (258, 224),
        // (261, 44100), (264, 1), (260, 100), (259, 0), (257, 2), which takes the record's indexes
        // 1, 0, 3, 2, 5, 4. ElementsAre also fails on a missing or additional write.
        EXPECT_THAT(Entries(encoder, "IIVAudioParams[4]"),
                    ElementsAre(write(258, e[1]), write(261, e[0]), write(264, e[3]), write(260, e[2]),
                                write(259, e[5]), write(257, e[4])));
    }
}

// Only Preset2 differs from the others, by its rate of 48000; the other four expect equal values
// and still run as cases of their own.
INSTANTIATE_TEST_SUITE_P(Presets, IVAudioPresetTable,
                         ::testing::Values(AudioPresetCase{"Preset1", &IVAudioPresets::IVAudioPreset1, {44100, 224, 100, 1, 2, 0}},
                                           AudioPresetCase{"Preset2", &IVAudioPresets::IVAudioPreset2, {48000, 224, 100, 1, 2, 0}},
                                           AudioPresetCase{"Preset3", &IVAudioPresets::IVAudioPreset3, {44100, 224, 100, 1, 2, 0}},
                                           AudioPresetCase{"Preset4", &IVAudioPresets::IVAudioPreset4, {44100, 224, 100, 1, 2, 0}},
                                           AudioPresetCase{"Preset5", &IVAudioPresets::IVAudioPreset5, {44100, 224, 100, 1, 2, 0}}),
                         [](const auto& info) { return std::string(info.param.name); });

// Multiplexer: preset -> pack size (513), 514, 516, 517, type (515), 518.
struct MuxPresetCase {
    const char* name;
    BOOL (*preset)(IVMuxSettings*);
    std::vector<LONG> expected;
};
void PrintTo(const MuxPresetCase& c, std::ostream* out) { *out << c.name; }

class IVMuxPresetTable : public InterVideoWrapperTest, public ::testing::WithParamInterface<MuxPresetCase> {};

TEST_P(IVMuxPresetTable, ReachBothMultiplexersAndComeBackFromThem)
{
    IVMuxSettings sent{};
    ASSERT_TRUE(GetParam().preset(&sent));
    EXPECT_FALSE(GetParam().preset(nullptr));
    // As with the audio encoders, the base class carries the settings methods, and each wrapper
    // has its own filter and so its own log.
    CIVMuxBase* muxes[] = {Add<CVideoMuxWrapper>(CLSID_IVVideoMux, "InteVideo Mux"),
                           Add<CIVMuxWrapper>(CLSID_IVMultiplexer, "InterVideo Multiplexer for Orvane")};
    for (CIVMuxBase* mux : muxes) {
        ASSERT_NE(mux, nullptr);
        EXPECT_TRUE(mux->m_bRefreshPins);
        ASSERT_TRUE(mux->SetMuxSettings(&sent));
        IVMuxSettings reported{};
        ASSERT_TRUE(mux->GetMuxSettings(&reported));
        EXPECT_EQ(FieldsOf(reported), GetParam().expected) << mux->GetName();
        auto calls = Entries(mux, "IIVMuxParams[4]");
        // Stops the test on a wrong count, before front() is called on what might be an empty
        // list.
        ASSERT_EQ(calls.size(), 6u);
        // The type is index 4 of the record but the first write: for Preset4, whose type is 0, the
        // log must begin with "IIVMuxParams[4](515, 0)". The order of the other five is left open.
        EXPECT_EQ(calls.front(), "IIVMuxParams[4](515, " + std::to_string(GetParam().expected[4]) + ")")
            << "the type goes first";
    }
}

// The five presets differ in pack size, type and property 518; the three ones in the middle are
// the same throughout.
INSTANTIATE_TEST_SUITE_P(Presets, IVMuxPresetTable,
                         ::testing::Values(MuxPresetCase{"Preset1", &IVMuxPresets::IVMuxPreset1, {2324, 1, 1, 1, 2, 0}},
                                           MuxPresetCase{"Preset2", &IVMuxPresets::IVMuxPreset2, {2048, 1, 1, 1, 4, 1}},
                                           MuxPresetCase{"Preset3", &IVMuxPresets::IVMuxPreset3, {2324, 1, 1, 1, 3, 1}},
                                           MuxPresetCase{"Preset4", &IVMuxPresets::IVMuxPreset4, {2048, 1, 1, 1, 0, 1}},
                                           MuxPresetCase{"Preset5", &IVMuxPresets::IVMuxPreset5, {2048, 1, 1, 1, 1, 1}}),
                         [](const auto& info) { return std::string(info.param.name); });

// Video: preset and line standard -> the values of the Part's table, in the
// record's order 11, 12, 13, 14, 3, 4, 9, 17, 19, 10, 16, spare, 5, 6, 7, 8, 18.
struct VideoPresetCase {
    const char* name;
    // A std::function and not a plain pointer, because the presets take different arguments: the
    // lambdas below bind the line standard and, for preset 2, a third flag.
    std::function<BOOL(IVVideoSettings*)> preset;
    // Only what varies between the cases; the test itself supplies the values that are the same in
    // each and those that follow from the standard.
    LONG p11, p13, width, height, bitRate, p8, p18, standard;
};
void PrintTo(const VideoPresetCase& c, std::ostream* out) { *out << c.name; }

class IVVideoPresetTable : public InterVideoWrapperTest, public ::testing::WithParamInterface<VideoPresetCase> {};

TEST_P(IVVideoPresetTable, ReachTheEncoderAndComeBackFromIt)
{
    const VideoPresetCase& c = GetParam();
    IVVideoSettings sent{};
    ASSERT_TRUE(c.preset(&sent));
    auto* encoder = Add<CIVVideoEncoderWrapper>(CLSID_IVVideoEncoder, "InterVideo Video Encoder for Orvane");
    ASSERT_NE(encoder, nullptr);
    ASSERT_TRUE(encoder->SetVideoSettings(&sent));
    IVVideoSettings reported{};
    ASSERT_TRUE(encoder->GetVideoSettings(&reported));
    // The value of p13 stands twice, for properties 13 and 14. The standard gives two entries:
    // property 5 is 3 for standard 1 and 4 for standard 2, and property 7 is the standard itself.
    // Preset1Ntsc so becomes 15, 3, 16, 16, 352, 240, 1120, 9800, 112, 1, 2, 0, 4, 2, 2, 0, 0.
    std::vector<LONG> expected = {c.p11, 3,  c.p13, c.p13, c.width, c.height, c.bitRate, 9800, 112, 1, 2, 0,
                                  c.standard == 1 ? 3 : 4, 2, c.standard, c.p8, c.p18};
    EXPECT_EQ(FieldsOf(reported), expected);
    auto writes = Entries(encoder, "IIVVideoParams[4]");
    // The record has 17 fields, one of them spare; the count fits 16 properties and the closing
    // write to 20.
    ASSERT_EQ(writes.size(), 17u);
    // Property 5, which depends on the line standard, has to reach the encoder ahead of the other
    // properties, though it stands at index 12 of the record.
    EXPECT_EQ(writes.front(), "IIVVideoParams[4](5, " + std::to_string(c.standard == 1 ? 3 : 4) + ")");
    EXPECT_EQ(writes.back(), "IIVVideoParams[4](20, 1)") << "the settings are applied last";
}

// Standard 1 goes with 288 or 576 lines and standard 2 with 240 or 480. Preset 2 is run with its
// flag set, at a bit rate of 7200, and with it clear, at 4500.
INSTANTIATE_TEST_SUITE_P(
    Presets, IVVideoPresetTable,
    ::testing::Values(
        VideoPresetCase{"Preset1Pal", [](auto* s) { return IVVideoPresets::IVVideoPreset1(s, 1); }, 12, 16, 352, 288, 1120, 0, 0, 1},
        VideoPresetCase{"Preset1Ntsc", [](auto* s) { return IVVideoPresets::IVVideoPreset1(s, 2); }, 15, 16, 352, 240, 1120, 0, 0, 2},
        VideoPresetCase{"Preset2High", [](auto* s) { return IVVideoPresets::IVVideoPreset2(s, 1, TRUE); }, 6, 5, 720, 576, 7200, 1, 2, 1},
        VideoPresetCase{"Preset2Ntsc", [](auto* s) { return IVVideoPresets::IVVideoPreset2(s, 2, FALSE); }, 6, 5, 720, 480, 4500, 1, 2, 2},
        VideoPresetCase{"Preset3Pal", [](auto* s) { return IVVideoPresets::IVVideoPreset3(s, 1); }, 12, 8, 480, 576, 2200, 1, 2, 1},
        VideoPresetCase{"Preset3Ntsc", [](auto* s) { return IVVideoPresets::IVVideoPreset3(s, 2); }, 15, 8, 480, 480, 2200, 1, 2, 2},
        VideoPresetCase{"Preset4Pal", [](auto* s) { return IVVideoPresets::IVVideoPreset4(s, 1); }, 12, 5, 352, 288, 4500, 0, 0, 1},
        VideoPresetCase{"Preset5Ntsc", [](auto* s) { return IVVideoPresets::IVVideoPreset5(s, 2); }, 6, 5, 720, 480, 4500, 1, 2, 2}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(InterVideoWrapperTest, AVideoPresetRefusesAnUnknownStandardAfterItsFirstFields)
{
    // Zeroed first, so that a width of 0 below means the preset never wrote it.
    IVVideoSettings settings{};
    // Standard 3 is neither of the two known ones. The refusal leaves the record partly filled, so
    // a caller must not use it after a FALSE.
    EXPECT_FALSE(IVVideoPresets::IVVideoPreset1(&settings, 3));
    EXPECT_EQ(settings.property17, 9800);
    EXPECT_EQ(settings.property19, 112);
    EXPECT_EQ(settings.bitRate, 1120);
    EXPECT_EQ(settings.property8, 0);
    EXPECT_EQ(settings.width, 0) << "nothing after the standard's check";

    auto* encoder = Add<CIVVideoEncoderWrapper>(CLSID_IVVideoEncoder, "InterVideo Video Encoder for Orvane");
    ASSERT_NE(encoder, nullptr);
    EXPECT_FALSE(encoder->SetVideoSettings(nullptr));
    EXPECT_THAT(CallsTo(encoder, "IIVVideoParams"), ::testing::IsEmpty()) << "a null record makes no property call";
}

TEST_F(InterVideoWrapperTest, TheFileWriterTakesItsNameAndItsValueThroughItsOwnInterface)
{
    auto* writer = Add<CIVFileWriterWrapper>(CLSID_IVFileWriter, "InterVideo File Writer for Orvane");
    ASSERT_NE(writer, nullptr);
    EXPECT_TRUE(writer->SetFileName("C:\\Rec\\iv.mpg"));
    EXPECT_FALSE(writer->SetFileName(nullptr)) << "the writer refuses a null name";
    LONGLONG value = 0;
    // The value needs more than 32 bits: cut to its low half it would come back as 0x23456789.
    EXPECT_TRUE(writer->SetParam1280(0x123456789LL));
    EXPECT_TRUE(writer->GetParam1280(&value));
    EXPECT_EQ(value, 0x123456789LL) << "all 64 bits";
}

TEST_F(InterVideoWrapperTest, TheDownScaleFlagsAreWrittenAsOneAndZeroAndReadBack)
{
    auto* scale = Add<CIVDownScaleWrapper>(CLSID_IVDownScale, "InterVideo Down Scale Filter for Orvane");
    ASSERT_NE(scale, nullptr);
    // Any flag that is not zero has to go out as 1, so the 5 is logged and read back as 1.
    ASSERT_TRUE(scale->SetFlags(5, 0));
    EXPECT_THAT(Entries(scale, "IIVDownScale[4]"), ElementsAre("IIVDownScale[4](1792, 1)", "IIVDownScale[4](1793, 0)"));
    // Start at -1, a value neither flag can have, so a getter that leaves them untouched fails the
    // checks below.
    BOOL width = -1, height = -1;
    ASSERT_TRUE(scale->GetFlags(&width, &height));
    EXPECT_EQ(width, 1);
    EXPECT_EQ(height, 0);

    // The interface is hidden only after the first filter was made and read, so the second one
    // alone is tried without it; the wrapper must then not be added at all.
    PreparedClass refusing(CLSID_IVDownScale, [](Filter& filter) { filter.Faults().Hide(IID_IIVDownScale); });
    EXPECT_EQ(Add<CIVDownScaleWrapper>(CLSID_IVDownScale, "Second Down Scale"), nullptr);
}

TEST_F(InterVideoWrapperTest, TheStillCaptureSavesTheLastPictureBehindABmpHeader)
{
    CFilterWrapper* camera = m_graph->AddByClsid(&CLSID_TestCamera, "Camera");
    auto* still = Add<CIVStillCaptureWrapper>(CLSID_IVStillCapture, "InterVideo Still Capture for Orvane");
    ASSERT_NE(still, nullptr);
    // Runs before the camera is linked, so there is nothing to save; the failed call must also not
    // leave an empty file behind.
    EXPECT_FALSE(still->SaveBitmap("C:\\Rec\\none.bmp")) << "no picture yet";
    EXPECT_EQ(GetFileAttributesA("C:\\Rec\\none.bmp"), INVALID_FILE_ATTRIBUTES) << "and no file left";
    ASSERT_TRUE(Link(camera, still));
    ASSERT_TRUE(m_graph->Run());
    // Long enough for several pictures, so that saving the last one can be told from saving the
    // first.
    platform::AdvanceClock(200);
    ASSERT_TRUE(m_graph->Stop());
    LONG size = 0;
    ASSERT_TRUE(still->GetParam1543(&size));
    ASSERT_TRUE(still->SaveBitmap("C:\\Rec\\still.bmp"));

    std::vector<BYTE> file = FileBytes("C:\\Rec\\still.bmp");
    // The size read from property 1543 covers the 40-byte info header and the pixels; the 14 bytes
    // added are the bitmap file header in front of them. The assertion also guards the fixed
    // places read below.
    ASSERT_EQ(file.size(), static_cast<size_t>(size) + 14);
    EXPECT_EQ(file[0], 'B');
    EXPECT_EQ(file[1], 'M');
    DWORD sizeField = 0, offset = 0;
    // Copied and not read through a pointer, because a 4-byte field at place 2 is not aligned.
    std::memcpy(&sizeField, &file[2], 4);
    std::memcpy(&offset, &file[10], 4);
    EXPECT_EQ(sizeField, static_cast<DWORD>(size) + 54);
    // The pixels start behind both headers: 14 + 40 = 54.
    EXPECT_EQ(offset, 54u);
    BITMAPINFOHEADER header{};
    std::memcpy(&header, &file[14], sizeof header);
    EXPECT_EQ(header.biWidth, kCameraWidth);
    EXPECT_EQ(header.biHeight, kCameraHeight);
    EXPECT_EQ(header.biBitCount, 24);
    // Five pictures of 40 ms went by; the last is filled with its number, 5.
    EXPECT_EQ(file[54], 5);
    // The last byte is checked as well as the first, so a picture that was only partly replaced
    // does not pass.
    EXPECT_EQ(file.back(), 5);

    EXPECT_TRUE(still->SetParam1538(7));
    LONG value = 0;
    EXPECT_TRUE(still->GetParam1538(&value));
    EXPECT_EQ(value, 7);
}

TEST_F(InterVideoWrapperTest, TheTimeShiftBufferIsSetFromThePathAndHoldsTheLatestBytes)
{
    CFilterWrapper* sound = m_graph->AddByClsid(&CLSID_TestSoundSource, "Sound");
    auto* shift = Add<CIVTimeShiftWrapper>(CLSID_IVTimeShift, "InterVideo Time Shift Filter for Orvane");
    ASSERT_NE(shift, nullptr);
    // The fields are the path, last, valueA and valueB, in this order.
    IVTimeShiftSetup setup{"NoFolder.dat", 0, 3, 5};
    EXPECT_FALSE(shift->Setup(setup)) << "a path without a backslash";
    EXPECT_THAT(Entries(shift, "IIVTimeShift[4]"), ::testing::IsEmpty()) << "and nothing written";

    IVTimeShiftSetup unterminated{};
    // Fills the whole field and leaves no room for a terminator. A search that ran on past the
    // field would meet the backslash bytes set below and take the path as good, so only a bounded
    // search gives FALSE.
    std::memset(unterminated.path, 'x', sizeof unterminated.path);
    unterminated.last = unterminated.valueA = unterminated.valueB = 0x5C5C5C5C;  // backslashes, were they read
    EXPECT_FALSE(shift->Setup(unterminated)) << "a path is read only within its field";

    setup = {"C:\\Rec\\buffer.dat", 7, 3, 5};
    // The path is split at its last backslash, as the two names read back below show; that
    // backslash ends up in neither of them.
    ASSERT_TRUE(shift->Setup(setup));
    // Asks the filter's own interface and not the wrapper, so the checks see what really arrived.
    auto* face = static_cast<IIVTimeShift*>(Filter::From(shift->m_pFilter)->Scripted(IID_IIVTimeShift)->Interface());
    IVTimeShiftBuffer buffer{};
    ASSERT_EQ(face->GetBuffer(&buffer), S_OK);
    EXPECT_EQ(std::u16string(buffer.directory), u"C:\\Rec");
    EXPECT_EQ(std::u16string(buffer.fileName), u"buffer.dat");
    EXPECT_EQ(buffer.sizeKilobytes, 1) << "3 x 5 / 8, the remainder dropped";
    // The rounded kilobytes times 1024, not 15 x 1024 / 8, which would be 1920.
    EXPECT_EQ(buffer.sizeBytes, 1024);
    EXPECT_EQ(buffer.fourth, 128) << "kept from the filter's own record";
    EXPECT_EQ(buffer.last, 7);
    // GetBuffer leaves the two strings to its caller, so they are freed here, after the last
    // comparison that reads them.
    SysFreeString(buffer.directory);
    SysFreeString(buffer.fileName);
    // The 3 of the setup goes into the size above and is also passed on by itself through method
    // 9.
    EXPECT_THAT(Entries(shift, "IIVTimeShift[9]"), ElementsAre("IIVTimeShift[9](3)"));

    ASSERT_TRUE(Link(sound, shift));
    ASSERT_TRUE(m_graph->Run());
    platform::AdvanceClock(1000);
    ASSERT_TRUE(m_graph->Stop());
    // 8000 bytes went through, each the low byte of its place; the last 1024 are held.
    std::vector<BYTE> held = FileBytes("C:\\Rec\\buffer.dat");
    ASSERT_EQ(held.size(), 1024u);
    // Place 6976, whose low byte is 64. The held bytes run from there up to place 7999, whose low
    // byte is 63, which is four full rounds of 256.
    EXPECT_EQ(held.front(), static_cast<BYTE>(8000 - 1024));
    EXPECT_EQ(held.back(), static_cast<BYTE>(7999));

    // The two halves differ, so the log shows how the value is split: low part 2 first, then high
    // part 1, followed by one more argument of 1.
    LONGLONG position = 0x100000002LL;
    EXPECT_TRUE(shift->Call14(&position));
    // 400 characters are more than the buffer takes; 259 of them get through, and the last of the
    // MAX_PATH places is left for the terminator.
    EXPECT_TRUE(shift->Call21(std::string(400, 'm').c_str()));
    std::vector<std::string> texts = Entries(shift, "IIVTimeShift text");
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0], "IIVTimeShift text \"" + std::string(MAX_PATH - 1, 'm') + "\"") << "cut to its buffer";
    EXPECT_THAT(Entries(shift, "IIVTimeShift[14]"), ElementsAre("IIVTimeShift[14](2, 1, 1)"));
}

// A recording: camera -> video encoder, sound -> audio encoder, both into the
// multiplexer, its program stream into the file writer.
struct RecordingCase {
    const char* name;
    LONG standard;
    // Takes presets with two arguments only; the standard is handed over from the case when the
    // test runs.
    BOOL (*video)(IVVideoSettings*, LONG);
    BOOL (*mux)(IVMuxSettings*);
    BOOL (*audio)(IVAudioSettings*);
    const char* videoCodec;
    int width, height, sampleRate;
};
void PrintTo(const RecordingCase& c, std::ostream* out) { *out << c.name; }

class IVRecordings : public InterVideoWrapperTest, public ::testing::WithParamInterface<RecordingCase> {};

TEST_P(IVRecordings, OpenInAMediaProbeWithThePresetsCodecsAndSizes)
{
    const RecordingCase& c = GetParam();
    CFilterWrapper* camera = m_graph->AddByClsid(&CLSID_TestCamera, "Camera");
    CFilterWrapper* sound = m_graph->AddByClsid(&CLSID_TestSoundSource, "Sound");
    auto* video = Add<CIVVideoEncoderWrapper>(CLSID_IVVideoEncoder, "InterVideo Video Encoder for Orvane");
    auto* audio = Add<CIVAudioEncoderWrapper>(CLSID_IVAudioEncoder, "InterVideo Audio Encoder for Orvane");
    auto* mux = Add<CIVMuxWrapper>(CLSID_IVMultiplexer, "InterVideo Multiplexer for Orvane");
    auto* writer = Add<CIVFileWriterWrapper>(CLSID_IVFileWriter, "InterVideo File Writer for Orvane");
    // Checks all six at once, before any of them is used through its pointer.
    ASSERT_TRUE(camera && sound && video && audio && mux && writer);
    IVVideoSettings videoSettings{};
    IVMuxSettings muxSettings{};
    IVAudioSettings audioSettings{};
    // The && stops at the first preset that refuses, so no encoder is given a half-filled record.
    ASSERT_TRUE(c.video(&videoSettings, c.standard) && c.mux(&muxSettings) && c.audio(&audioSettings));
    ASSERT_TRUE(video->SetVideoSettings(&videoSettings));
    ASSERT_TRUE(mux->SetMuxSettings(&muxSettings));
    ASSERT_TRUE(audio->SetAudioSettings(&audioSettings));
    // The settings and the file name are all in place before the first pins are connected, so
    // connections and run start from the preset.
    ASSERT_TRUE(writer->SetFileName("C:\\Rec\\take.mpg"));
    ASSERT_TRUE(Link(camera, video));
    ASSERT_TRUE(Link(sound, audio));
    ASSERT_TRUE(Link(video, mux));
    // The video link has taken the multiplexer's first free input, so this one depends on another
    // being free by now.
    ASSERT_TRUE(Link(audio, mux));
    ASSERT_TRUE(Link(mux, writer));
    ASSERT_TRUE(m_graph->Run());
    platform::AdvanceClock(2000);
    // The graph is stopped before the probe opens the file, so nothing is being written to it
    // while it is read.
    ASSERT_TRUE(m_graph->Stop());

    testing_support::MediaProbe probe(platform::TranslatePath("C:\\Rec\\take.mpg").path);
    ASSERT_TRUE(probe.Opened());
    int v = probe.StreamOf("video");
    int a = probe.StreamOf("audio");
    // A negative index means that no such stream was found. Both are checked before they become
    // part of the keys below, such as "stream.0.codec_name".
    ASSERT_GE(v, 0);
    ASSERT_GE(a, 0);
    std::string vs = "stream." + std::to_string(v) + ".";
    std::string as = "stream." + std::to_string(a) + ".";
    EXPECT_EQ(probe.Text(vs + "codec_name"), c.videoCodec);
    EXPECT_EQ(probe.Number(vs + "width"), c.width);
    EXPECT_EQ(probe.Number(vs + "height"), c.height);
    // At 40 ms a picture, 2000 ms give about 50; the limit of 40 leaves room for pictures lost at
    // the start or the end.
    EXPECT_GE(probe.Number(vs + "nb_read_frames"), 40) << "about two seconds of pictures";
    EXPECT_EQ(probe.Text(as + "codec_name"), "mp2");
    EXPECT_EQ(probe.Number(as + "sample_rate"), c.sampleRate);
}

// One MPEG-1 and one MPEG-2 recording, which also differ in line standard, size and sample rate,
// so values left over from a default would fail at least one of them.
INSTANTIATE_TEST_SUITE_P(Presets, IVRecordings,
                         ::testing::Values(RecordingCase{"VcdPal", 1, &IVVideoPresets::IVVideoPreset1,
                                                         &IVMuxPresets::IVMuxPreset1, &IVAudioPresets::IVAudioPreset1,
                                                         "mpeg1video", 352, 288, 44100},
                                           RecordingCase{"DvdNtsc", 2, &IVVideoPresets::IVVideoPreset5,
                                                         &IVMuxPresets::IVMuxPreset2, &IVAudioPresets::IVAudioPreset2,
                                                         "mpeg2video", 720, 480, 48000}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace graph_test
