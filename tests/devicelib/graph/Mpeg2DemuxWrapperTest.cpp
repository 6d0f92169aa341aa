// The MPEG-2 demultiplexer's wrapper: its two output pins carry the fixed
// media types byte for byte, and stream ids are mapped only to pins the
// wrapper knows.
#include <gmock/gmock.h>

#include <sstream>

#include "Mpeg2DemuxWrapper.h"
#include "RecordingWrapperTestSupport.h"

namespace graph_test {
namespace {

struct Field {
    size_t offset;
    size_t size;
    uint64_t value;
};

std::vector<BYTE> LittleEndianFields(size_t length, std::initializer_list<Field> fields)
{
    std::vector<BYTE> bytes(length, 0);
    for (const Field& field : fields) {
        for (size_t i = 0; i < field.size; ++i) bytes[field.offset + i] = static_cast<BYTE>(field.value >> (8 * i));
    }
    return bytes;
}

std::vector<BYTE> HexBytes(const std::string& text)
{
    std::istringstream in(text);
    std::vector<BYTE> bytes;
    for (unsigned value = 0; in >> std::hex >> value;) bytes.push_back(static_cast<BYTE>(value));
    return bytes;
}

// The MPEG1WAVEFORMAT of the sound pin.
std::vector<BYTE> ExpectedSoundFormat()
{
    return LittleEndianFields(40, {{0, 2, 0x0050}, {2, 2, 2}, {4, 4, 48000}, {8, 4, 32000}, {12, 2, 768},
                                   {14, 2, 0}, {16, 2, 22}, {18, 2, 2}, {20, 4, 256000}, {24, 2, 1},
                                   {26, 2, 1}, {28, 2, 1}, {30, 2, 0x001C}, {32, 4, 0}, {36, 4, 0}});
}

const char kSequenceHeader[] =
    "00 00 01 B3 2D 01 E0 24 09 C4 23 81 10 11 11 12 12 12 13 13 13 13 14 14 14 14 14 15 15 15 15 15 15 16 16 16 16 "
    "16 16 16 17 17 17 17 17 17 17 17 18 18 18 19 18 18 18 19 1A 1A 1A 1A 19 1B 1B 1B 1B 1B 1C 1C 1C 1C 1E 1E 1E 1F "
    "1F 21 00 00 01 B5 14 82 00 01 00 00";

// The MPEG2VIDEOINFO of the picture pin.
std::vector<BYTE> ExpectedPictureFormat()
{
    std::vector<BYTE> bytes = LittleEndianFields(
        132, {{8, 4, 720}, {12, 4, 480}, {32, 4, 4000000}, {40, 8, 333667}, {56, 4, 4}, {60, 4, 3}, {72, 4, 40},
              {76, 4, 720}, {80, 4, 480}, {96, 4, 2000}, {100, 4, 53031}, {112, 4, 455832}, {116, 4, 86},
              {120, 4, 2}, {124, 4, 2}});
    std::vector<BYTE> sequence = HexBytes(kSequenceHeader);
    bytes.insert(bytes.end(), sequence.begin(), sequence.end());
    return bytes;
}

class Mpeg2DemuxWrapperTest : public RecordingWrapperTest {
protected:
    void SetUp() override
    {
        m_demux = Add<CMpeg2DemuxWrapper>(CLSID_MPEG2Demultiplexer, "Mpeg2 Demux Filter");
        ASSERT_NE(m_demux, nullptr);
    }

    platform::dshow::Pin* StandInPin(const char* name) { return Filter::From(m_demux->m_pFilter)->PinNamed(name); }

    std::vector<STREAM_ID_MAP> MapsOf(const char* name)
    {
        platform::com::Ref<IMPEG2StreamIdMap> map;
        platform::com::Ref<IEnumStreamIdMap> maps;
        std::vector<STREAM_ID_MAP> all;
        if (FAILED(StandInPin(name)->QueryInterface(IID_PPV_ARGS(map.Put()))) ||
            FAILED(map->EnumStreamIdMap(maps.Put()))) {
            return all;
        }
        for (STREAM_ID_MAP one{}; maps->Next(1, &one, nullptr) == S_OK;) all.push_back(one);
        return all;
    }

    CMpeg2DemuxWrapper* m_demux = nullptr;
};

TEST_F(Mpeg2DemuxWrapperTest, TheOutputPinsCarryTheFixedTypesByteForByte)
{
    EXPECT_TRUE(m_demux->m_bRefreshPins);
    ASSERT_TRUE(m_demux->CreateOutputPin("Audio", TRUE));
    ASSERT_TRUE(m_demux->CreateOutputPin("Video", FALSE));
    EXPECT_FALSE(m_demux->CreateOutputPin("Video", TRUE)) << "one pin of a name";

    std::vector<MediaType> sound = StandInPin("Audio")->Types();
    ASSERT_EQ(sound.size(), 1u);
    EXPECT_EQ(sound[0].Major(), MEDIATYPE_Audio);
    EXPECT_EQ(sound[0].Sub(), MEDIASUBTYPE_MPEG2_AUDIO);
    EXPECT_EQ(sound[0].FormatType(), FORMAT_WaveFormatEx);
    EXPECT_TRUE(sound[0].fixedSizeSamples);
    EXPECT_FALSE(sound[0].temporalCompression);
    EXPECT_EQ(sound[0].sampleSize, 0u);
    EXPECT_EQ(sound[0].Format(), ExpectedSoundFormat());

    std::vector<MediaType> picture = StandInPin("Video")->Types();
    ASSERT_EQ(picture.size(), 1u);
    EXPECT_EQ(picture[0].Major(), MEDIATYPE_Video);
    EXPECT_EQ(picture[0].Sub(), MEDIASUBTYPE_MPEG2_VIDEO);
    EXPECT_EQ(picture[0].FormatType(), FORMAT_MPEG2Video);
    EXPECT_TRUE(picture[0].fixedSizeSamples);
    EXPECT_FALSE(picture[0].temporalCompression);
    ASSERT_EQ(picture[0].Format().size(), 218u);
    EXPECT_EQ(picture[0].Format(), ExpectedPictureFormat());
}

TEST_F(Mpeg2DemuxWrapperTest, TheSequenceHeaderDescribesMpeg2At720By480And4To3)
{
    ASSERT_TRUE(m_demux->CreateOutputPin("Video", FALSE));
    std::vector<BYTE> format = StandInPin("Video")->Types().front().Format();
    std::vector<BYTE> header(format.begin() + 132, format.end());
    ASSERT_THAT(std::vector<BYTE>(header.begin(), header.begin() + 4), ::testing::ElementsAre(0, 0, 1, 0xB3));
    EXPECT_EQ(header[4] << 4 | header[5] >> 4, 720);
    EXPECT_EQ((header[5] & 0x0F) << 8 | header[6], 480);
    EXPECT_EQ(header[7] >> 4, 2) << "4:3";
    EXPECT_EQ(header[7] & 0x0F, 4) << "29.97 frames a second";
    // The sequence extension makes it MPEG-2: main profile at main level, 4:2:0.
    static constexpr BYTE kExtension[] = {0, 0, 1, 0xB5};
    auto extension = std::search(header.begin(), header.end(), std::begin(kExtension), std::end(kExtension));
    ASSERT_NE(extension, header.end());
    size_t at = static_cast<size_t>(extension - header.begin()) + 4;
    EXPECT_EQ(header[at] >> 4, 1) << "sequence extension";
    EXPECT_EQ((header[at] & 0x0F) << 4 | header[at + 1] >> 4, 0x48);
    EXPECT_EQ((header[at + 1] >> 1) & 0x03, 1);
}

TEST_F(Mpeg2DemuxWrapperTest, StreamIdsAreMappedOnlyToPinsTheWrapperKnows)
{
    ASSERT_TRUE(m_demux->CreateOutputPin("Video", FALSE));
    ASSERT_TRUE(m_demux->CreateOutputPin("Audio", TRUE));
    EXPECT_FALSE(m_demux->MapStreamId("Video", FALSE)) << "not among the records before they are refreshed";
    EXPECT_TRUE(MapsOf("Video").empty());

    CFilterWrapper* source = m_graph->AddByClsid(&CLSID_TestProgramSource, "Time Shift");
    ASSERT_TRUE(m_graph->ConnectPins(source->FindPin("Out"), m_demux->FindFreePin(PINDIR_INPUT, TRUE)));
    EXPECT_FALSE(m_demux->MapStreamId("Subtitles", TRUE));
    ASSERT_TRUE(m_demux->MapStreamId("Video", FALSE));
    ASSERT_TRUE(m_demux->MapStreamId("Audio", TRUE));

    std::vector<STREAM_ID_MAP> video = MapsOf("Video");
    std::vector<STREAM_ID_MAP> audio = MapsOf("Audio");
    ASSERT_EQ(video.size(), 1u);
    ASSERT_EQ(audio.size(), 1u);
    EXPECT_EQ(video[0].stream_id, 0xE0u);
    EXPECT_EQ(audio[0].stream_id, 0xC0u);
    for (const STREAM_ID_MAP& map : {video[0], audio[0]}) {
        EXPECT_EQ(map.dwMediaSampleContent, static_cast<DWORD>(MPEG2_PROGRAM_ELEMENTARY_STREAM));
        EXPECT_EQ(map.ulSubstreamFilterValue, 0u);
        EXPECT_EQ(map.iDataOffset, 0);
    }
}

}  // namespace
}  // namespace graph_test
