// The vendor's combined encoder and video encoder wrappers: each preset as
// the encoder reports its video record back, the bits operation, the calls
// of a preset on the other interfaces, and a recording read by a media probe.
#include <gmock/gmock.h>

#include <cstring>

#include "CaseNames.h"
#include "MCEncoderWrapper.h"
#include "MCVideoEncoderWrapper.h"
#include "MediaProbe.h"
#include "RecordingWrapperTestSupport.h"
#include "fileapi.h"
#include "platform/paths.h"

namespace graph_test {
namespace {

template <typename T>
T At(const MCVideoSettingsRecord& record, size_t offset)
{
    T value;
    // Copied bytewise, because the record packs its values without regard to alignment: one double
    // is read at 821.
    std::memcpy(&value, record.bytes + offset, sizeof value);
    return value;
}

class MCEncoderWrapperTest : public RecordingWrapperTest {
protected:
    void SetUp() override { RegisterModules({"mcenmpeg.ax", "mcvempeg.ax", "mcdsmpeg.ax"}); }
    CMCEncoderWrapper* AddEncoder() { return Add<CMCEncoderWrapper>(CLSID_MCEncoder, "MainConcept Demo MPEG Encoder"); }
};

// Preset and lines -> stream type, size, bits value, average bit rate.
struct PresetCase {
    const char* name;
    BOOL (*preset)(MCEncoderPreset*, LONG);
    // Any value but 0 selects the larger number of lines; VcdPal passes 5 to show that it need not
    // be 1.
    LONG pal;
    LONG streamType, width, height, bits;
    double average;
};
void PrintTo(const PresetCase& c, std::ostream* out) { *out << c.name; }

class MCEncoderPresetTable : public MCEncoderWrapperTest, public ::testing::WithParamInterface<PresetCase> {};

TEST_P(MCEncoderPresetTable, ReachTheEncoderAsItsVideoRecordAndStreamType)
{
    const PresetCase& c = GetParam();
    MCEncoderPreset preset{};
    ASSERT_TRUE(c.preset(&preset, c.pal));
    EXPECT_FALSE(c.preset(nullptr, c.pal));
    EXPECT_EQ(preset.audioWord, 11);
    auto* encoder = AddEncoder();
    ASSERT_NE(encoder, nullptr);
    EXPECT_TRUE(encoder->m_bRefreshPins);
    ASSERT_TRUE(encoder->ApplyPreset(&preset));

    MCVideoSettingsRecord record{};
    // The record is read back from the encoder and not taken from the preset, so the checks see it
    // as it was after the wrapper had repacked it.
    ASSERT_TRUE(encoder->VideoSettings12(&record));
    EXPECT_EQ(At<LONG>(record, 408), c.width);
    EXPECT_EQ(At<LONG>(record, 412), c.height);
    EXPECT_EQ(At<double>(record, 64), c.average);
    EXPECT_EQ(At<double>(record, 72), 9'800'000.0);
    // Repacking moves this part of the record down by three bytes, hence 824 - 3 = 821.
    EXPECT_EQ(At<double>(record, 821), c.average) << "the rate written at 824 reaches the filter at 821";
    // The value sits in bits 1 to 4, so bit 0 is shifted out and the upper three bits are masked
    // off.
    EXPECT_EQ((record.bytes[812] >> 1) & 0x0F, c.bits);
    EXPECT_EQ(At<LONG>(record, 48), c.streamType == MC_STREAM_VCD ? 1 : 0);
    LONG type = -1, param97 = 0;
    ASSERT_TRUE(encoder->MuxSettings3(&type));
    EXPECT_EQ(type, c.streamType);
    ASSERT_TRUE(encoder->GetVideoParam97(&param97));
    EXPECT_EQ(param97, 1);
    // Method 13 fills a record with the defaults for the stream type, and method 12 then hands a
    // record to the encoder, so this order has to stay. The list also shows that the preset makes
    // no other call on this interface.
    EXPECT_THAT(CallsTo(encoder, "IMCAudioSettings"),
                ::testing::ElementsAre("IMCAudioSettings[13](" + std::to_string(c.streamType) + ")",
                                       "IMCAudioSettings[12]()"));
}

// Rates are in bits per second. The bits value is 1 for the VCD, DVD and SVCD presets and 2 for
// the two plain MPEG ones.
INSTANTIATE_TEST_SUITE_P(
    Presets, MCEncoderPresetTable,
    ::testing::Values(PresetCase{"VcdNtsc", &MCEncoderPresets::MCPresetVcd, 0, MC_STREAM_VCD, 352, 240, 1, 1'150'000},
                      PresetCase{"VcdPal", &MCEncoderPresets::MCPresetVcd, 5, MC_STREAM_VCD, 352, 288, 1, 1'150'000},
                      PresetCase{"DvdHighPal", &MCEncoderPresets::MCPresetDvdHigh, 1, MC_STREAM_DVD, 720, 576, 1, 7'200'000},
                      PresetCase{"DvdNtsc", &MCEncoderPresets::MCPresetDvd, 0, MC_STREAM_DVD, 720, 480, 1, 4'500'000},
                      PresetCase{"SvcdPal", &MCEncoderPresets::MCPresetSvcd, 1, MC_STREAM_SVCD, 480, 576, 1, 2'200'000},
                      PresetCase{"Mpeg1Pal", &MCEncoderPresets::MCPresetMpeg1, 1, MC_STREAM_MPEG1, 352, 288, 2, 4'500'000},
                      PresetCase{"Mpeg2Ntsc", &MCEncoderPresets::MCPresetMpeg2, 0, MC_STREAM_MPEG2, 720, 480, 2, 4'500'000}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(MCEncoderWrapperTest, TheBitsGoIntoBitsOneToFourOfTheirByte)
{
    auto* video = Add<CMCVideoEncoderWrapper>(CLSID_MCVideoEncoder, "MainConcept Demo MPEG Video Encoder");
    ASSERT_NE(video, nullptr);
    MCVideoSettingsRecord record{};
    ASSERT_TRUE(video->VideoSettings12(&record));
    // With all bits set beforehand, the bits that must be left alone can be told from those that
    // are written.
    record.bytes[812] = 0xFF;
    ASSERT_TRUE(video->VideoSettings13(record));
    ASSERT_TRUE(video->SetVideoBits(3));
    ASSERT_TRUE(video->VideoSettings12(&record));
    // Clearing bits 1 to 4 of 0xFF leaves 0xE1, and 3 shifted up by one is 0x06; together they are
    // 0xE7.
    EXPECT_EQ(record.bytes[812], 0xE7);

    MCVideoSettingsRecord tail{};
    // Neighbouring bytes differ, so each one shows where it came from: place 816 holds 48 and
    // place 879 holds 111.
    for (size_t i = 0; i < sizeof tail.bytes; ++i) tail.bytes[i] = static_cast<BYTE>(i);
    MCVideoSettingsRecord repacked = CMCEncoderWrapper::RepackTail(tail);
    EXPECT_EQ(repacked.bytes[812], tail.bytes[812]);
    // The 64 bytes from 816 to 879 move to 813 to 876, over the three bytes behind place 812.
    EXPECT_EQ(repacked.bytes[813], tail.bytes[816]);
    EXPECT_EQ(repacked.bytes[876], tail.bytes[879]);
    EXPECT_EQ(repacked.bytes[877], tail.bytes[877]) << "the last three bytes stay";
}

TEST_F(MCEncoderWrapperTest, AnEncoderWithoutOneOfItsInterfacesIsNotAdded)
{
    for (const IID& missing : {IID_IMCAudioSettings, IID_IMCVideoParams, IID_IFileSinkFilter}) {
        // Made anew in each round, so every missing interface is tried by itself.
        PreparedClass prepared(CLSID_MCEncoder, [&](Filter& encoder) { encoder.Faults().Hide(missing); });
        EXPECT_EQ(AddEncoder(), nullptr);
        CMCEncoderWrapper unadded(m_graph.get(), &CLSID_MCEncoder);
        EXPECT_FALSE(unadded.Init());
        MCEncoderPreset preset{};
        // The preset is properly filled first, so the refusal below comes from the wrapper's state
        // and not from the record.
        ASSERT_TRUE(MCEncoderPresets::MCPresetDvd(&preset, 1));
        EXPECT_FALSE(unadded.ApplyPreset(&preset)) << "calls nothing";
    }
}

TEST_F(MCEncoderWrapperTest, ARecordingThroughTheCombinedEncoderOpensWithThePresetsCodecAndSize)
{
    // This fixture's SetUp makes no folder, so the one test that writes a file does.
    ASSERT_TRUE(CreateDirectoryA("C:\\Rec", nullptr));
    CFilterWrapper* camera = m_graph->AddByClsid(&CLSID_TestCamera, "Camera");
    CFilterWrapper* sound = m_graph->AddByClsid(&CLSID_TestSoundSource, "Sound");
    auto* encoder = AddEncoder();
    CFilterWrapper* writer = m_graph->AddByClsid(&CLSID_FileWriter, "Writer");
    ASSERT_TRUE(camera && sound && encoder && writer);
    MCEncoderPreset preset{};
    ASSERT_TRUE(MCEncoderPresets::MCPresetVcd(&preset, 1));
    ASSERT_TRUE(encoder->ApplyPreset(&preset));
    IFileSinkFilter* sink = nullptr;
    // The plain file writer takes its name through its own interface. The query adds a reference,
    // which is given back as soon as the name is set.
    ASSERT_EQ(writer->m_pFilter->QueryInterface(IID_PPV_ARGS(&sink)), S_OK);
    ASSERT_EQ(sink->SetFileName(u"C:\\Rec\\vcd.mpg", nullptr), S_OK);
    sink->Release();
    auto link = [&](CFilterWrapper* from, CFilterWrapper* to) {
        return m_graph->ConnectPins(from->FindFreePin(PINDIR_OUTPUT, TRUE), to->FindFreePin(PINDIR_INPUT, TRUE));
    };
    // The encoder has an input for each kind of media, and every link takes the first one free at
    // that moment, so pictures are linked before sound.
    ASSERT_TRUE(link(camera, encoder));
    ASSERT_TRUE(link(sound, encoder));
    ASSERT_TRUE(link(encoder, writer));
    ASSERT_TRUE(m_graph->Run());
    platform::AdvanceClock(2000);
    ASSERT_TRUE(m_graph->Stop());

    testing_support::MediaProbe probe(platform::TranslatePath("C:\\Rec\\vcd.mpg").path);
    ASSERT_TRUE(probe.Opened());
    std::string video = "stream." + std::to_string(probe.StreamOf("video")) + ".";
    std::string audio = "stream." + std::to_string(probe.StreamOf("audio")) + ".";
    // The codec, size and sample rate come from the VCD preset with its flag set: 288 lines, and
    // sound at 44100.
    EXPECT_EQ(probe.Text(video + "codec_name"), "mpeg1video");
    EXPECT_EQ(probe.Number(video + "width"), 352);
    EXPECT_EQ(probe.Number(video + "height"), 288);
    EXPECT_EQ(probe.Text(audio + "codec_name"), "mp2");
    EXPECT_EQ(probe.Number(audio + "sample_rate"), 44100);
}

}  // namespace
}  // namespace graph_test
