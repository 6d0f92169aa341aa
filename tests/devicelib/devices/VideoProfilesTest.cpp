/*
 * Writes profile texts to a simulated Windows folder, reads them against a driver's capability
 * block, and checks the entries, result codes and link records that come out. The capability block
 * is input and output at once: it says what the driver offers, and the stream's cross-references
 * are appended to its link table, so its state carries over from one read to the next. Parsed
 * entries go to a separate profile block. The combination tests need no file; they fill the link
 * table directly and list the triples of stream, resolution and frame rate that it allows for a
 * standard.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <memory>
#include <string>

#include "Combinations.h"
#include "LinkTable.h"
#include "ProfileResults.h"
#include "StandardMasks.h"
#include "TestMachine.h"
#include "VideoProfiles.h"

namespace {


// A driver offering one MPEG-1 stream, 29.97 fps NTSC and 720x480 NTSC. The
// flags word 0x1 constrains none of the optional fields.
void OfferDefaults(CapabilityBlock& caps)
{
    // Sets only what the tests need and relies on the rest of the block being zero, so it belongs
    // on a freshly made one. The bitrate range is deliberately unlike the values in the sample
    // file, so that the test can tell the two apart.
    caps.streamCount = 1;
    caps.streams[0].compressMode = 1;
    caps.streams[0].head.flags = 0x1;
    caps.frameRateCount = 1;
    caps.frameRates[0].frameRate = 30000;
    caps.frameRates[0].standardMask = kNtsc;
    caps.frameRates[0].head.flags = 0x1;
    caps.resolutionCount = 1;
    caps.resolutions[0].width = 720;
    caps.resolutions[0].height = 480;
    caps.resolutions[0].standardMask = kNtsc;
    caps.resolutions[0].head.flags = 0x1;
    caps.resolutions[0].maxBitrate = 8000000;
    caps.resolutions[0].minBitrate = 1000000;
}

class VideoProfilesTest : public testing_support::MachineTest {
protected:
    void SetUp() override
    {
        // make_unique value-initialises both blocks, and a new pair for each test keeps link
        // records and entries from leaking between tests.
        caps = std::make_unique<CapabilityBlock>();
        profiles = std::make_unique<ProfileBlock>();
        OfferDefaults(*caps);
    }

    void WriteFile(const std::string& text)
    {
        const auto folder = m_machine.Root() / "drives" / "C" / "Windows";
        std::filesystem::create_directories(folder);
        // Binary mode keeps the \r\n and \n endings exactly as given. The temporary stream closes
        // at the end of the statement, so the file is complete before the parser opens it, and a
        // second write replaces the first.
        std::ofstream(folder / "video_profiles.txt", std::ios::binary) << text;
    }

    int Read(const std::string& text)
    {
        // Until this has run there is no file, which is the state
        // MissingOrCorruptFileLeavesTheProfileBlockAlone starts from.
        WriteFile(text);
        return ReadVideoProfiles(caps.get(), profiles.get());
    }

    std::unique_ptr<CapabilityBlock> caps;
    std::unique_ptr<ProfileBlock> profiles;
};

// Each of these four is one complete section ending in a newline with the section still open. A
// key appended to the string therefore lands in that section, which several refusal rows depend
// on.
const char* const kStream = "[streamsetting]\nname=mpeg1\ncompress_mode=1\nsequence=1\n";
const char* const kFrameRate = "[frameratesetting]\nname=ntsc30\ntv_standard=NTSC\nframe_rate=30000\n";
const char* const kResolution = "[resolutionsetting]\nname=full\ntv_standard=NTSC\nwidth=720\nheight=480\n";
const char* const kBitrate = "[bitratesetting]\nname=cbr\ntarget_bitrate=4000000\nQ=5\n";

TEST_F(VideoProfilesTest, SampleFileFillsEveryKindToTheByte)
{
    // Several values are chosen to show how they are stored: gop_mode=7 and ivtc_enable=9 both
    // come out as 1, and search_range=288 as 32, because 288 is 256 + 32 and the field keeps one
    // byte. The "//" inside quotes stays, while the one after mpeg1 is a comment.
    ASSERT_EQ(kProfileOk, Read("// profiles for the box\r\n"
                               "[StreamSetting]\r\n"
                               "name = mpeg1   // trailing comment\r\n"
                               "desc=\"two words // kept\"\r\n"
                               "compress_mode=1\r\nsequence=2\r\ngop_mode=7\r\ngop_size=15\r\n"
                               "search_range=288\r\n"  // low byte 32
                               "aspect_ratio=2\r\nrescfg=full\r\nfpscfg=ntsc30\r\n"
                               "[frameratesetting]\n" "name=ntsc30\ntv_standard=NTSC\nframe_rate=30000\nivtc_enable=9\n"
                               "[resolutionsetting]\n" "name=full\ntv_standard=NTSC\nwidth=720\nheight=480\n"
                               "v_sub_window=3\nmax_bitrate=1\nmin_bitrate=2\n"
                               "h_sub_offset=4\nv_sub_offset=6\nh_scale_enb=1\nv_scale_enb=0\n"
                               "[bitratesetting]\n" "name=vbr\ntarget_bitrate=4000000\npeak_bitrate=6000000\nQ=5\n"
                               "IQ=3\nPQ=4\nBQ=32\nQMin=130\nQMax=31\nDuplicate=2\nMBBrc=0\nWindowSize=70000\n"));

    ASSERT_EQ(1u, profiles->streamCount);
    const StreamEntry& s = profiles->streams[0];
    EXPECT_STREQ("mpeg1", s.head.name);
    EXPECT_STREQ("two words // kept", s.head.description);
    // The low bits add up to 0x24F. The stream has 0x30000000 on top, where the other three kinds
    // have 0x20000000.
    EXPECT_EQ(0x30000000u | 0x1 | 0x2 | 0x4 | 0x8 | 0x40 | 0x200, s.head.flags);
    EXPECT_EQ(2, s.sequenceMode);
    EXPECT_EQ(1, s.gopMode);
    EXPECT_EQ(15, s.gopSize);
    EXPECT_EQ(32, s.searchRange);
    EXPECT_EQ(0, s.mpeg4Mode);
    EXPECT_EQ(0u, profiles->streamMatch[0]);

    ASSERT_EQ(1u, profiles->frameRateCount);
    EXPECT_EQ(kNtsc, profiles->frameRates[0].standardMask);
    EXPECT_EQ(1, profiles->frameRates[0].inverseTelecine);
    EXPECT_EQ(0x20000000u | 0x8 | 0x1 | 0x2, profiles->frameRates[0].head.flags);

    ASSERT_EQ(1u, profiles->resolutionCount);
    const ResolutionEntry& r = profiles->resolutions[0];
    // Without the top bit the flags add up to 0xFE1B. v_scale_enb=0 and the replaced bitrates are
    // still keys that were present, so a flag does not imply a value other than 0.
    EXPECT_EQ(0x20000000u | 0x200 | 0x8 | 0x1 | 0x2 | 0x400 | 0x800 | 0x1000 | 0x2000 | 0x4000 | 0x8000 | 0x10,
              r.head.flags);
    EXPECT_EQ(1, r.hSubWindow);
    EXPECT_EQ(0, r.vSubWindow) << "without sub_sample the vertical sub-window reaches the driver as 0";
    EXPECT_EQ(8000000, r.maxBitrate) << "the driver's range replaces the file's";
    EXPECT_EQ(1000000, r.minBitrate);

    ASSERT_EQ(1u, profiles->bitrateCount);
    const BitrateEntry& b = profiles->bitrates[0];
    EXPECT_EQ(0x20000000u | 0x4 | 0x8 | 0x80 | 0x200 | 0x400 | 0x800 | 0x100 | 0x1000 | 0x2000 | 0x4000 | 0x8000 |
                  0x10000,
              b.head.flags);
    // WindowSize does not fit its 16 bits: 70000 is 0x11170, and the shift in a 32-bit word keeps
    // 0x1170 as the upper half. QMax 31 gives 0x1F00 and the low byte is 0x82, so the whole word
    // is 0x11701F82.
    EXPECT_EQ((70000u << 16) | (31u << 8) | 0x80 | 2, b.control);
    EXPECT_EQ(32, b.bQ);

    // The stream's two cross-references, then their closing records.
    ASSERT_EQ(4u, caps->linkCount);
    // A record holds a kind and index, a second kind and index, and 1 to forbid or 0 to allow.
    // Kind 1 is the stream, 2 the resolution, 4 the frame rate, and index -1 means any. The first
    // two allow the entries that rescfg and fpscfg name. The last two forbid all others, and must
    // come after them because the earlier match wins.
    const LinkRecord expected[] = {{1, 1, 2, 1, 0}, {1, 1, 4, 1, 0}, {1, 1, 2, -1, 1}, {1, 1, 4, -1, 1}};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(0, std::memcmp(&expected[i], &caps->links[i], sizeof(LinkRecord))) << i;
}

// A file text and the code it must be refused with. The field what becomes the test name, so it
// has to be unique and free of spaces and punctuation.
struct BadFile {
    const char* what;
    std::string text;
    int result;
};

class VideoProfilesRefusalTest : public VideoProfilesTest, public testing::WithParamInterface<BadFile> {};

TEST_P(VideoProfilesRefusalTest, RefusesTheFile)
{
    EXPECT_EQ(GetParam().result, Read(GetParam().text));
    // Parses the file the line above left in place, this time through the call that gives only
    // success or failure.
    EXPECT_FALSE(ParseVideoProfiles(caps.get(), profiles.get()));
}

// Rows built on kStream, kBitrate or kResolution start with a valid section, so the refusal comes
// from what is appended. "two" reads as 0, which is not a valid sequence. A peak of 10 lies below
// the target of 4000000. Two of the four quantiser keys, or one of the four scale and offset keys,
// are refused because each group must be complete. The last row asks for 352x240 where the driver
// offers only 720x480.
INSTANTIATE_TEST_SUITE_P(
    Files, VideoProfilesRefusalTest,
    testing::Values(
        BadFile{"KeyBeforeAnyHeader", std::string("name=x\n") + kStream, kProfileFileCorrupted},
        BadFile{"KeysAreCaseSensitive", "[streamsetting]\nNAME=x\n", kProfileUnknownStreamKey},
        BadFile{"UnknownFrameRateKey", "[frameratesetting]\nspeed=1\n", kProfileUnknownFrameRateKey},
        BadFile{"UnknownHeaderInsideSection", std::string(kStream) + "[audiosetting]\n", kProfileUnknownError},
        BadFile{"LineWithoutEquals", std::string(kStream) + "garbage\n", kProfileUnknownError},
        BadFile{"MalformedNumberReadsAsZero", "[streamsetting]\nname=a\ncompress_mode=1\nsequence=two\n",
                kProfileInvalidSequenceMode},
        BadFile{"Mpeg4WithoutMode", "[streamsetting]\nname=a\ncompress_mode=4\nsequence=1\n",
                kProfileInvalidMpeg4Mode},
        BadFile{"DeinterlaceTwoOnlyForMpeg1", "[streamsetting]\nname=a\ncompress_mode=3\nsequence=1\n"
                                              "deinterlace_mode=2\n",
                kProfileInvalidDeinterlaceMode},
        BadFile{"DuplicateName", std::string(kStream) + kStream, kProfileDuplicateName},
        BadFile{"EmptyName", "[streamsetting]\nname=\ncompress_mode=1\nsequence=1\n", kProfileInvalidName},
        BadFile{"StandardIsCaseSensitive", "[frameratesetting]\nname=a\ntv_standard=Pal\n",
                kProfileInvalidStandard},
        BadFile{"QuantisersAllOrNone", std::string(kBitrate) + "IQ=3\nPQ=3\n", kProfileInvalidQuantisers},
        BadFile{"PeakBelowTarget", std::string(kBitrate) + "peak_bitrate=10\n", kProfileInvalidPeakBitrate},
        BadFile{"ScaleAndOffsetAllOrNone", std::string(kResolution) + "h_sub_offset=0\n",
                kProfileInvalidScaleAndOffset},
        BadFile{"ResolutionNeedsStandard", "[resolutionsetting]\nname=a\nwidth=720\nheight=480\n",
                kProfileResolutionKeyMissing},
        BadFile{"LastEntryNotOffered", std::string(kStream) + "[resolutionsetting]\nname=half\n"
                                                              "tv_standard=NTSC\nwidth=352\nheight=240\n",
                kProfileInvalidCapabilities}),
    [](const testing::TestParamInfo<BadFile>& info) { return info.param.what; });

TEST_F(VideoProfilesTest, AnEntryTheDriverDoesNotOfferIsDroppedWhenAnotherFollows)
{
    // The size matches the driver's, but the standard is PAL where the driver has only NTSC. The
    // entry's slot is reused, so "full" ends up at index 0; the same kind of mismatch in the last
    // entry is an error, as LastEntryNotOffered shows.
    EXPECT_EQ(kProfileOk, Read(std::string("[resolutionsetting]\nname=pal\ntv_standard=PAL\nwidth=720\n"
                                           "height=480\n") +
                               kResolution));
    ASSERT_EQ(1u, profiles->resolutionCount);
    EXPECT_STREQ("full", profiles->resolutions[0].head.name);
}

TEST_F(VideoProfilesTest, ThirtyFirstEntryOfAKindFailsAndKeepsTheThirty)
{
    std::string text;
    for (int i = 0; i < 31; ++i)
        text += "[streamsetting]\nname=s" + std::to_string(i) + "\ncompress_mode=1\nsequence=1\n";
    EXPECT_EQ(kProfileTooManyEntries, Read(text));
    EXPECT_EQ(30u, profiles->streamCount);
}

TEST_F(VideoProfilesTest, MissingOrCorruptFileLeavesTheProfileBlockAlone)
{
    // A marker no parse here would produce: if the count is still 7 after a failure, the block was
    // not even cleared.
    profiles->streamCount = 7;
    EXPECT_FALSE(ParseVideoProfiles(caps.get(), profiles.get()));
    EXPECT_EQ(7u, profiles->streamCount);

    EXPECT_EQ(kProfileFileCorrupted, Read(std::string("desc=stray\n") + kStream));
    EXPECT_EQ(7u, profiles->streamCount);
}

TEST_F(VideoProfilesTest, OverlongValuesAreCutAtTheirFieldAndTerminated)
{
    const std::string name(200, 'n');
    const std::string description(400, 'd');
    ASSERT_EQ(kProfileOk, Read("[streamsetting]\nname=" + name + "\ndesc=" + description +
                               "\ncompress_mode=1\nsequence=1\n"));
    // Comparing with a std::string reads the field up to its terminator, so this proves the cut
    // and the terminator together: 63 characters for the name and 255 for the description.
    EXPECT_EQ(name.substr(0, 63), profiles->streams[0].head.name);
    EXPECT_EQ(description.substr(0, 255), profiles->streams[0].head.description);
}

TEST_F(VideoProfilesTest, FullLinkTableEndsTheEntry)
{
    // Leaves room for one record. The reference to "full" takes it and its closing record no
    // longer fits, so the entry fails with the count at kMaxLinks and not beyond.
    caps->linkCount = kMaxLinks - 1;
    EXPECT_EQ(kProfileTooMuchEntry, Read(std::string(kStream) + "rescfg=full\n"));
    EXPECT_EQ(kMaxLinks, caps->linkCount);
}

TEST_F(VideoProfilesTest, DriverCountsBeyondTheirTablesAreNotFollowed)
{
    // Counts far larger than the arrays behind them. Each loop over them has to stop at the
    // table's size, or it would read past the end of the block.
    caps->frameRateCount = 0xFFFFFFFF;
    caps->linkCount = 0xFFFFFFFF;
    EXPECT_EQ(kProfileOk, Read(kFrameRate));
    // No record in the table speaks about stream 0 and resolution 0, and a pair without a record
    // is allowed.
    EXPECT_EQ(kProfileOk, LookupLink(caps.get(), 1, 0, 2, 0));
    CombinationList list;
    EXPECT_EQ(kProfileOk, BuildCombinations(caps.get(), 0, kNtsc, list));
    EXPECT_LE(list.count, kMaxEntriesPerKind);
}

// ---- Combinations --------------------------------------------------------

class CombinationsTest : public testing::Test {
protected:
    // Two of each kind, but the second frame rate is PAL only. For NTSC that leaves 2 streams x 2
    // resolutions x 1 frame rate, at most 4 triples, before the link table removes any.
    void SetUp() override
    {
        caps = std::make_unique<CapabilityBlock>();
        OfferDefaults(*caps);
        caps->streamCount = 2;
        caps->streams[1].compressMode = 3;
        caps->frameRateCount = 2;
        caps->frameRates[1].standardMask = kPal;
        caps->resolutionCount = 2;
        caps->resolutions[1].standardMask = kNtsc;
    }
    std::unique_ptr<CapabilityBlock> caps;
    CombinationList list;
};

TEST_F(CombinationsTest, ListsTheAllowedTriplesOfTheStandard)
{
    // Stream 1 may not use resolution 0; a later record allowing it loses.
    ASSERT_TRUE(AppendLink(caps.get(), {1, 1, 2, 0, 1}));
    // Allows all streams with all resolutions, yet cannot undo the record before it, since the
    // first match decides. Of the 4 possible triples only stream 1 with resolution 0 drops out.
    ASSERT_TRUE(AppendLink(caps.get(), {1, -1, 2, -1, 0}));
    ASSERT_EQ(kProfileOk, BuildCombinations(caps.get(), 5, kNtsc, list));
    ASSERT_EQ(3u, list.count);
    // The order is fixed as well: the stream changes slowest, then the resolution. Frame rate 1 is
    // missing because it is PAL.
    const CombinationTriple expected[] = {{0, 0, 0}, {0, 1, 0}, {1, 1, 0}};
    for (DWORD i = 0; i < 3; ++i) {
        EXPECT_EQ(expected[i].stream, list.items[i].stream) << i;
        EXPECT_EQ(expected[i].resolution, list.items[i].resolution) << i;
        EXPECT_EQ(expected[i].frameRate, list.items[i].frameRate) << i;
    }
}

TEST_F(CombinationsTest, NoAllowedTripleIsInvalidCapabilities)
{
    // Forbids each frame rate with each resolution, so no triple survives, whatever the stream. An
    // empty result is reported as an error, not as success with a count of 0.
    ASSERT_TRUE(AppendLink(caps.get(), {4, -1, 2, -1, 1}));
    EXPECT_EQ(kProfileInvalidCapabilities, BuildCombinations(caps.get(), 0, kNtsc, list));
    EXPECT_EQ(0u, list.count);
    EXPECT_EQ(kProfileInvalidCapabilities, BuildCombinations(caps.get(), 0, 0, list))
        << "a mask of 0 meets only entries that name no standard";
}

}  // namespace
