// How the box chooses and hands over an encoder configuration: the
// selection rules over the profiles, the bytes of the pin formats it sets,
// its refusals at open, its remote keys, and formats from a hostile driver.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "BusAccess.h"
#include "Go7007Device.h"
#include "RootGraph.h"
#include "ShippedProfiles.h"
#include "StandardMasks.h"
#include "TestClock.h"
#include "TestMachine.h"
#include "dvdmedia.h"
#include "mtype.h"
#include "platform/com.h"
#include "platform/dshow.h"
#include "platform/dshow/filters/VideoFormat.h"
#include "platform/hardware/Hardware.h"
#include "platform/hardware/HardwareFile.h"
#include "platform/machine.h"
#include "platform/user.h"

namespace {

// Opens the capture box on a test machine and checks the rules by which it accepts or refuses a
// configuration. The fixture installs the hardware, then the profiles, then the graph; a test that
// needs other hardware or profiles replaces the file before it opens the box. Selections are read
// back from the bytes the pins hold, which covers the path from profile entry to pin format. The
// refusal tests of the format step and one key test need no graph: they build a bare device and
// hand it a fake stream configuration or bus.
constexpr DWORD kSecam = 0xFF000;
constexpr char kBoxName[] = "Tavrin A/V Capture";

// The shipped file with its bit-rate entries replaced by these targets.
std::string ProfilesWithBitrates(std::initializer_list<int> targets)
{
    std::string text(ShippedVideoProfiles());
    // Cuts from the first bit-rate section to the end of the text, so whatever follows it goes
    // too. The marker must be present: erase throws out_of_range when find returns npos.
    text.erase(text.find("[BitrateSetting]"));
    int index = 0;
    for (int target : targets) {
        text += "[BitrateSetting]\nname = rate" + std::to_string(index++) + "\ntarget_bitrate = " +
                std::to_string(target) + "\nQ = 5\nlambda = 50\n";
    }
    return text;
}

class BoxTest : public testing_support::MachineTest {
protected:
    void SetUp() override
    {
        MachineTest::SetUp();
        UseHardware(platform::hardware::DefaultHardware());
        ASSERT_TRUE(InstallVideoProfiles());
        ASSERT_TRUE(m_graph.Init());
    }
    void TearDown() override
    {
        m_graph.Uninit();
        // The responder is set through a free function and is not a member of the fixture, so it
        // is cleared here lest one set by a test reach the next.
        platform::user::SetMessageBoxResponder({});
        MachineTest::TearDown();
    }

    static void UseHardware(const platform::hardware::HardwareDescription& hardware)
    {
        // The file has to be written before the refresh, or the refresh would not see the new
        // description. A failed assertion leaves only this helper, not its caller.
        ASSERT_TRUE(platform::hardware::WriteHardwareFile(platform::HardwareFile(), hardware));
        platform::hardware::RefreshHardware();
    }
    void WriteProfiles(const std::string& text)
    {
        // The temporary stream closes at the end of the statement, so the text is written out
        // before the next call opens the box. Binary mode keeps the line ends as given.
        std::ofstream(m_machine.Root() / "drives" / "C" / "Windows" / "video_profiles.txt", std::ios::binary) << text;
    }
    CGo7007Device* OpenBox()
    {
        return dynamic_cast<CGo7007Device*>(
            m_graph.AddByName(&CLSID_VideoInputDeviceCategory, kBoxName, "Capture", 0, 0));
    }
    // The format the pin holds now, as its stream configuration reports it.
    static std::vector<BYTE> PinFormat(CGo7007Device* box, const char* pin, GUID* subtype = nullptr)
    {
        // GetFormat hands over a block that the caller must free. The bytes and the subtype are
        // therefore copied out before DeleteMediaType, and the result does not depend on it.
        IAMStreamConfig* config = nullptr;
        box->FindPin(pin)->m_pPin->QueryInterface(IID_IAMStreamConfig, reinterpret_cast<void**>(&config));
        AM_MEDIA_TYPE* type = nullptr;
        config->GetFormat(&type);
        config->Release();
        std::vector<BYTE> bytes(type->pbFormat, type->pbFormat + type->cbFormat);
        if (subtype) *subtype = type->subtype;
        DeleteMediaType(type);
        return bytes;
    }
    // Uses memcpy because an offset need not suit the alignment of T. A read that would run past
    // the end gives a zero value instead, so a short format shows up as 0.
    template <typename T>
    static T At(const std::vector<BYTE>& bytes, size_t offset)
    {
        T value{};
        if (offset + sizeof value <= bytes.size()) std::memcpy(&value, bytes.data() + offset, sizeof value);
        return value;
    }

    testing_support::VirtualClock m_clock;
    CRootGraph m_graph;
};

// ---------------------------------------------------------------- selection

struct SelectionCase {
    // One call of SelectEncoderConfig with its expected answer. The decoder format is set
    // separately from the mask, so a row can ask for a family that the decoder does not run.
    const char* name;
    std::string profiles;
    LONG decoderFormat;
    DWORD mask;
    int stream;
    int frameRate;
    int width;
    int height;
    int bitrate;
    int highest;
    int expected;
    int chosenBitrate;  // in the capture pin's format when chosen
};
void PrintTo(const SelectionCase& value, std::ostream* out) { *out << value.name; }

class SelectionTest : public BoxTest, public testing::WithParamInterface<SelectionCase> {};

TEST_P(SelectionTest, ChoosesByTheRulesOfEachStep)
{
    const SelectionCase& c = GetParam();
    // An empty text leaves the file that SetUp installed. The writing has to come before the open,
    // which depends on the profiles.
    if (!c.profiles.empty()) WriteProfiles(c.profiles);
    CGo7007Device* box = OpenBox();
    ASSERT_NE(nullptr, box);
    ASSERT_EQ(S_OK, box->PutTVFormat(c.decoderFormat));
    EXPECT_EQ(c.expected,
              box->SelectEncoderConfig(c.mask, c.stream, c.frameRate, c.width, c.height, c.bitrate, c.highest, 0, 0, 4));
    if (c.expected) {
        std::vector<BYTE> format = PinFormat(box, "Video Capture");
        EXPECT_EQ(static_cast<DWORD>(c.chosenBitrate), At<DWORD>(format, offsetof(VIDEOINFOHEADER, dwBitRate)));
    }
}

// No file of the case's own: the shipped one.
const std::string kShipped;
// The refusals up to the Secam row differ from the first row in one respect each, so a failure
// points at a single rule. The later rows bring their own bit rates. From 0, 3000000, 9000000 and
// 2000000 the highest flag takes 3000000, because 9000000 is over the limit for 720x576 and a
// target of 0 is not taken that way. Without the flag, a request for 0 matches the entry whose
// target is 0.
INSTANTIATE_TEST_SUITE_P(
    Box, SelectionTest,
    testing::Values(
        SelectionCase{"PalRecordingAtAFamilyMask", kShipped, AnalogVideo_PAL_B, kPal, 4, 25025, 720, 576, 4000000, 0, 1,
                      4000000},
        SelectionCase{"FrameRateOfTheOtherFamily", kShipped, AnalogVideo_PAL_B, kPal, 4, 30000, 720, 576, 4000000, 0, 0,
                      0},
        SelectionCase{"FamilyTheDecoderDoesNotRunIsOutsideTheCombinations", kShipped, AnalogVideo_NTSC_M, kPal, 4,
                      25025, 720, 576, 4000000, 0, 0, 0},
        SelectionCase{"ASingleStandardSharesTheRateButNotTheSizeMask", kShipped, AnalogVideo_PAL_B, AnalogVideo_PAL_B, 4,
                      25025, 720, 576, 4000000, 0, 0, 0},
        SelectionCase{"SizeOfTheOtherFamily", kShipped, AnalogVideo_PAL_B, kPal, 4, 25025, 720, 480, 4000000, 0, 0, 0},
        SelectionCase{"RateWithoutAnEntry", kShipped, AnalogVideo_PAL_B, kPal, 4, 25025, 720, 576, 3000000, 0, 0, 0},
        SelectionCase{"StreamBeyondTheProfiles", kShipped, AnalogVideo_PAL_B, kPal, 8, 25025, 720, 576, 4000000, 0, 0, 0},
        SelectionCase{"MaskZero", kShipped, AnalogVideo_PAL_B, 0, 4, 25025, 720, 576, 4000000, 0, 0, 0},
        SelectionCase{"Secam", kShipped, AnalogVideo_PAL_B, kSecam, 4, 25025, 720, 576, 4000000, 0, 0, 0},
        SelectionCase{"HighestTakesTheGreatestThatFits", ProfilesWithBitrates({0, 3000000, 9000000, 2000000}),
                      AnalogVideo_PAL_B, kPal, 4, 25025, 720, 576, 0, 1, 1, 3000000},
        SelectionCase{"HighestNeverTakesTargetZero", ProfilesWithBitrates({0, 9000000}), AnalogVideo_PAL_B, kPal, 4,
                      25025, 720, 576, 0, 1, 0, 0},
        SelectionCase{"AnExactZeroTakesTheOpenEntry", ProfilesWithBitrates({0, 9000000}), AnalogVideo_PAL_B, kPal, 4,
                      25025, 720, 576, 0, 0, 1, 0},
        SelectionCase{"ARateBeyondTheSizesLimitIsNotChosen", ProfilesWithBitrates({0, 9000000}), AnalogVideo_PAL_B,
                      kPal, 4, 25025, 720, 576, 9000000, 0, 0, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(BoxTest, TheBitRateRangeSharesABitOfTheMaskAndFailsForNoneOrSecam)
{
    CGo7007Device* box = OpenBox();
    ASSERT_NE(nullptr, box);
    DWORD minimum = 0;
    DWORD maximum = 0;
    // PAL_B is a single bit of the PAL mask and that is enough here, whereas SelectEncoderConfig
    // refuses the lone standard.
    EXPECT_EQ(1, box->GetBitrateRange(AnalogVideo_PAL_B, 352, 288, &minimum, &maximum));
    EXPECT_EQ(256000u, minimum);
    EXPECT_EQ(6000000u, maximum);
    EXPECT_EQ(0, box->GetBitrateRange(0, 352, 288, &minimum, &maximum));
    EXPECT_EQ(0, box->GetBitrateRange(kSecam, 720, 576, &minimum, &maximum));
    EXPECT_EQ(0, box->GetBitrateRange(kPal, 320, 288, &minimum, &maximum)) << "a size the profiles do not hold";
}

TEST_F(BoxTest, VariableBitRateRewritesOnlyTheMpeg4Streams)
{
    CGo7007Device* box = OpenBox();
    ASSERT_NE(nullptr, box);
    // VIDEOINFOHEADER has 48 bytes before its bitmap header and 40 in it, so the block after it
    // starts at 88. In MPEG2VIDEOINFO the block starts at 132, where the sequence header field
    // begins.
    constexpr size_t kMpeg4Block = 88;
    constexpr size_t kMpeg2Block = 132;
    const size_t bitrateEntry = offsetof(EncoderConfigBlock, bitrate);
    for (int stream : {0, 1}) {
        // The last three arguments turn on variable bit rate with a peak of 4000000 and a Q of 7.
        // The block then holds a target of 0 in place of the requested 2000000, and the 7 goes
        // into all three Q fields.
        ASSERT_EQ(1, box->SelectEncoderConfig(kPal, stream, 25025, 720, 576, 2000000, 0, 1, 4000000, 7));
        std::vector<BYTE> format = PinFormat(box, "Video Capture");
        const size_t entry = kMpeg4Block + bitrateEntry;
        EXPECT_EQ(0, At<INT>(format, entry + offsetof(BitrateEntry, targetBitrate)));
        EXPECT_EQ(4000000, At<INT>(format, entry + offsetof(BitrateEntry, peakBitrate)));
        EXPECT_EQ(0, At<INT>(format, entry + offsetof(BitrateEntry, initialQ)));
        EXPECT_EQ(100, At<BYTE>(format, entry + offsetof(BitrateEntry, lambda)));
        for (size_t q : {offsetof(BitrateEntry, iQ), offsetof(BitrateEntry, pQ), offsetof(BitrateEntry, bQ)})
            EXPECT_EQ(7, At<BYTE>(format, entry + q));
    }
    // The same request for stream 4, an MPEG-2 one, keeps the target of 2000000 and the lambda of
    // 50.
    ASSERT_EQ(1, box->SelectEncoderConfig(kPal, 4, 25025, 720, 576, 2000000, 0, 1, 4000000, 7));
    std::vector<BYTE> format = PinFormat(box, "Video Capture");
    const size_t entry = kMpeg2Block + bitrateEntry;
    EXPECT_EQ(2000000, At<INT>(format, entry + offsetof(BitrateEntry, targetBitrate)));
    EXPECT_EQ(50, At<BYTE>(format, entry + offsetof(BitrateEntry, lambda)));
}

// ---------------------------------------------------------------- pin formats

struct FormatCase {
    const char* name;
    LONG decoderFormat;
    DWORD mask;
    int frameRate;
    int stream;
    int width;
    int height;
    GUID subtype;
    size_t blockOffset;
    // In units of 100 ns. The rates count in steps of 1/1001 frame a second: 10000000 * 1001 /
    // 30000 gives 333666 after truncation, while 25025 / 1001 is exactly 25 frames and gives
    // 400000.
    REFERENCE_TIME frameTime;
    const char* streamName;
};
void PrintTo(const FormatCase& value, std::ostream* out) { *out << value.name; }

class PinFormatTest : public BoxTest, public testing::WithParamInterface<FormatCase> {};

TEST_P(PinFormatTest, BothVideoPinsTakeTheFormatWithTheConfigurationInside)
{
    const FormatCase& c = GetParam();
    CGo7007Device* box = OpenBox();
    ASSERT_NE(nullptr, box);
    ASSERT_EQ(S_OK, box->PutTVFormat(c.decoderFormat));
    ASSERT_EQ(1, box->SelectEncoderConfig(c.mask, c.stream, c.frameRate, c.width, c.height, 1500000, 0, 0, 0, 4));
    for (const char* pin : {"Video Capture", "Video Preview"}) {
        GUID subtype = GUID_NULL;
        std::vector<BYTE> format = PinFormat(box, pin, &subtype);
        EXPECT_TRUE(IsEqualGUID(c.subtype, subtype)) << pin;
        EXPECT_EQ(c.frameTime, At<REFERENCE_TIME>(format, offsetof(VIDEOINFOHEADER, AvgTimePerFrame))) << pin;
        EXPECT_EQ(1500000u, At<DWORD>(format, offsetof(VIDEOINFOHEADER, dwBitRate))) << pin;
        // The MPEG-2 header has extra fields before the bitmap header, which therefore starts at
        // 72 instead of 48.
        const size_t bitmap = IsEqualGUID(c.subtype, MEDIASUBTYPE_MPEG2_VIDEO) ? offsetof(VIDEOINFOHEADER2, bmiHeader)
                                                                              : offsetof(VIDEOINFOHEADER, bmiHeader);
        EXPECT_EQ(c.width, At<LONG>(format, bitmap + offsetof(BITMAPINFOHEADER, biWidth))) << pin;
        EXPECT_EQ(c.height, At<LONG>(format, bitmap + offsetof(BITMAPINFOHEADER, biHeight))) << pin;
        // Twelve bits a pixel, as in a 4:2:0 picture: 720 * 576 * 3 / 2 = 622080 bytes.
        EXPECT_EQ(static_cast<DWORD>(c.width * c.height * 3 / 2),
                  At<DWORD>(format, bitmap + offsetof(BITMAPINFOHEADER, biSizeImage)))
            << pin;
        if (IsEqualGUID(c.subtype, MEDIASUBTYPE_MPEG2_VIDEO)) {
            // The aspect fields hold the plain picture size, 720 and 576 in the PAL row, not a
            // reduced ratio such as 4 and 3.
            EXPECT_EQ(static_cast<DWORD>(c.width), At<DWORD>(format, offsetof(VIDEOINFOHEADER2, dwPictAspectRatioX)));
            EXPECT_EQ(static_cast<DWORD>(c.height), At<DWORD>(format, offsetof(VIDEOINFOHEADER2, dwPictAspectRatioY)));
        }
        ASSERT_GE(format.size(), c.blockOffset + sizeof(EncoderConfigBlock)) << pin;
        EncoderConfigBlock block;
        std::memcpy(&block, format.data() + c.blockOffset, sizeof block);
        EXPECT_STREQ(c.streamName, block.stream.head.name) << pin;
        EXPECT_EQ(c.frameRate, block.frameRate.frameRate) << pin;
        EXPECT_EQ(c.width, block.resolution.width) << pin;
        EXPECT_EQ(c.height, block.resolution.height) << pin;
        EXPECT_EQ(1500000, block.bitrate.targetBitrate) << pin;
    }
}

// The block offset follows the header in use. MPEG-1 has 96 bytes up to its sequence header and 12
// in it, so the block starts at 108; the MPEG-2 rows use 132 and the MPEG-4 row 88.
INSTANTIATE_TEST_SUITE_P(
    Box, PinFormatTest,
    testing::Values(
        FormatCase{"Mpeg1NtscAfterItsSequenceHeader", AnalogVideo_NTSC_M, kNtsc, 30000, 7, 352, 240,
                   MEDIASUBTYPE_MPEG1Payload, 96 + 12, 333666, "MPEG1"},
        FormatCase{"Mpeg2PalAfterTheHeader", AnalogVideo_PAL_B, kPal, 25025, 4, 720, 576, MEDIASUBTYPE_MPEG2_VIDEO, 132,
                   400000, "MPEG2 IPB"},
        FormatCase{"Mpeg2NtscDvd", AnalogVideo_NTSC_M, kNtsc, 30000, 3, 720, 480, MEDIASUBTYPE_MPEG2_VIDEO, 132, 333666,
                   "DVD"},
        FormatCase{"Mpeg4PalAtTheEndOfTheExtendedBitmapHeader", AnalogVideo_PAL_B, kPal, 25025, 1, 352, 288,
                   platform::dshow::FourccSubtype(MAKEFOURCC('D', 'X', '5', '0')), 88, 400000, "MPEG4 IP"}),
    [](const auto& info) { return std::string(info.param.name); });

// A device whose format step can be driven with any configuration.
class CTestGo7007 final : public CGo7007Device {
public:
    using CGo7007Device::CGo7007Device;
    using CGo7007Device::SetPinFormats;
};

// A stream configuration offering one hand-made format and keeping what is set.
class OneOfferConfig final : public platform::com::Object<IAMStreamConfig> {
public:
    explicit OneOfferConfig(std::vector<BYTE> format, GUID subtype, GUID formatType)
        : m_format(std::move(format)), m_subtype(subtype), m_formatType(formatType)
    {
    }
    HRESULT SetFormat(AM_MEDIA_TYPE* type) override
    {
        m_set.assign(type->pbFormat, type->pbFormat + type->cbFormat);
        ++m_setCount;
        return S_OK;
    }
    HRESULT GetFormat(AM_MEDIA_TYPE** type) override { return GetStreamCaps(0, type, nullptr); }
    HRESULT GetNumberOfCapabilities(int* count, int* size) override
    {
        *count = 1;
        *size = sizeof(VIDEO_STREAM_CONFIG_CAPS);
        return S_OK;
    }
    // Answers any index with a copy of the one offer and leaves the capability buffer unfilled,
    // which is why GetFormat can pass a null buffer.
    HRESULT GetStreamCaps(int, AM_MEDIA_TYPE** type, BYTE*) override
    {
        *type = platform::dshow::MediaType(MEDIATYPE_Video, m_subtype, m_formatType, m_format).CreateCopy();
        return S_OK;
    }

    std::vector<BYTE> m_set;
    int m_setCount = 0;

private:
    const std::vector<BYTE> m_format;
    const GUID m_subtype;
    const GUID m_formatType;
};

// Value initialisation zeroes whatever is not set here. The compress mode decides the format: in
// the cases below 4 goes with MPEG-4, 0 with MPEG-1 and 1 with MPEG-2.
CurrentEncoderConfig ConfigOf(int compressMode, int width, int height)
{
    CurrentEncoderConfig config{};
    config.stream.compressMode = compressMode;
    config.stream.mpeg4Mode = 1;
    config.resolution.width = width;
    config.resolution.height = height;
    config.frameRate.frameRate = 25025;
    config.bitrate.targetBitrate = 2000000;
    return config;
}

TEST(Go7007FormatTest, CompressModesWithoutAPinFormatSetNothing)
{
    CTestGo7007 device(nullptr, nullptr);
    for (int mode : {3, 8, 64, 65, 67, 68}) {
        VIDEOINFOHEADER info{};
        // The offer has the same width and height as the request, so a difference in size cannot
        // be the reason for the refusal.
        info.bmiHeader.biWidth = 720;
        info.bmiHeader.biHeight = 576;
        std::vector<BYTE> format(reinterpret_cast<BYTE*>(&info), reinterpret_cast<BYTE*>(&info) + sizeof info);
        OneOfferConfig config(format, MEDIASUBTYPE_MPEG2_VIDEO, FORMAT_VideoInfo);
        EXPECT_EQ(0, device.SetPinFormats(&config, ConfigOf(mode, 720, 576))) << mode;
        EXPECT_EQ(0, config.m_setCount) << mode;
    }
}

struct HostileCase {
    const char* name;
    int compressMode;
    DWORD declaredSize;  // biSize, or cbSequenceHeader for MPEG-1 and MPEG-2
    size_t formatSize;
};
void PrintTo(const HostileCase& value, std::ostream* out) { *out << value.name; }

class HostileFormatTest : public testing::TestWithParam<HostileCase> {};

// The configuration block goes only where it lies wholly inside the driver's
// format; a format claiming more than it holds is set unchanged.
TEST_P(HostileFormatTest, NeverWritesOutsideTheFormatBlock)
{
    const HostileCase& c = GetParam();
    // Fills the format with a known byte, so that a stray write after the fixed header shows up in
    // the final loop.
    std::vector<BYTE> format(c.formatSize, 0xA5);
    GUID subtype = platform::dshow::FourccSubtype(MAKEFOURCC('D', 'X', '5', '0'));
    GUID formatType = FORMAT_VideoInfo;
    auto* header = reinterpret_cast<VIDEOINFOHEADER*>(format.data());
    // Width and height agree with the 352x288 request. In the longer MPEG-2 header these offsets
    // belong to other fields, so that branch writes the size again in its own place.
    header->bmiHeader.biWidth = 352;
    header->bmiHeader.biHeight = 288;
    header->bmiHeader.biCompression = MAKEFOURCC('D', 'X', '5', '0');
    if (c.compressMode == 4) {
        header->bmiHeader.biSize = c.declaredSize;
    } else if (c.compressMode == 0) {
        subtype = MEDIASUBTYPE_MPEG1Payload;
        formatType = FORMAT_MPEGVideo;
        reinterpret_cast<MPEG1VIDEOINFO*>(format.data())->cbSequenceHeader = c.declaredSize;
    } else {
        subtype = MEDIASUBTYPE_MPEG2_VIDEO;
        formatType = FORMAT_MPEG2Video;
        auto* info = reinterpret_cast<MPEG2VIDEOINFO*>(format.data());
        info->hdr.bmiHeader.biWidth = 352;
        info->hdr.bmiHeader.biHeight = 288;
        info->cbSequenceHeader = c.declaredSize;
    }
    OneOfferConfig config(format, subtype, formatType);
    CTestGo7007 device(nullptr, nullptr);
    // A size field that cannot be honoured does not fail the call: the format is still set, only
    // without the block.
    EXPECT_EQ(1, device.SetPinFormats(&config, ConfigOf(c.compressMode, 352, 288)));
    ASSERT_EQ(c.formatSize, config.m_set.size());
    // The fixed part is left out of the comparison because the test itself wrote fields there;
    // every byte after it must still be the filler.
    const size_t fixedPart = c.compressMode == 1 ? sizeof(MPEG2VIDEOINFO) : c.compressMode == 0 ? sizeof(MPEG1VIDEOINFO)
                                                                                                 : sizeof(VIDEOINFOHEADER);
    for (size_t index = fixedPart; index < c.formatSize; ++index) ASSERT_EQ(0xA5, config.m_set[index]) << index;
}

// Each format has 1428 bytes from the block's usual start: 1516 - 88, 1536 - 108 and 1560 - 132. A
// bitmap size of 40 + 1429 = 1469 ends at 48 + 1469 = 1517, one byte past 1516. The huge sizes are
// there for 32-bit sums: 0xFFFFFFFF + 132 wraps to 131, which would look like an offset inside the
// format.
INSTANTIATE_TEST_SUITE_P(
    Box, HostileFormatTest,
    testing::Values(HostileCase{"Mpeg4BitmapSizeBeyondTheFormat", 4, 0xFFFFFFF0, 1516},
                    HostileCase{"Mpeg4BitmapSizeTooSmallForTheBlock", 4, 100, 1516},
                    HostileCase{"Mpeg4PlainBitmapHeader", 4, 40, 1516},
                    HostileCase{"Mpeg4BlockOneByteLongerThanTheFormat", 4, 40 + 1429, 1516},
                    HostileCase{"Mpeg1SequenceHeaderThatWrapsAround", 0, 0xFFFFFFF0, 1536},
                    HostileCase{"Mpeg2SequenceHeaderThatWrapsAround", 1, 0xFFFFFFFF, 1560},
                    HostileCase{"Mpeg2SequenceHeaderOneByteTooLong", 1, 1, 1560}),
    [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------- opening

TEST_F(BoxTest, AnOpeningMutexHeldElsewhereIsReportedAndRefused)
{
    testing_support::ScaledClock fast(100);
    HANDLE taken = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    HANDLE release = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    // A mutex lets the thread that owns it take it again, so another thread has to hold it for the
    // open to be refused.
    std::thread holder([&] {
        HANDLE mutex = CreateMutexA(nullptr, TRUE, "Mutex_Remote_Control");
        SetEvent(taken);
        WaitForSingleObject(release, INFINITE);
        ReleaseMutex(mutex);
        CloseHandle(mutex);
    });
    // Without this wait the box could open before the holder has the mutex.
    WaitForSingleObject(taken, INFINITE);
    platform::user::ClearMessageBoxCalls();
    EXPECT_EQ(nullptr, OpenBox());
    SetEvent(release);
    holder.join();
    CloseHandle(taken);
    CloseHandle(release);
    std::vector<platform::user::MessageBoxCall> calls = platform::user::MessageBoxCalls();
    ASSERT_EQ(1u, calls.size());
    EXPECT_EQ("Initfilter lock failed", calls[0].text);
    EXPECT_EQ(static_cast<UINT>(MB_OK), calls[0].type);
}

TEST_F(BoxTest, AMissingOrBadProfilesFileLeavesTheBoxUnopened)
{
    std::filesystem::remove(m_machine.Root() / "drives" / "C" / "Windows" / "video_profiles.txt");
    EXPECT_EQ(nullptr, OpenBox());
    WriteProfiles("width = 720\n[ResolutionSetting]\n");
    EXPECT_EQ(nullptr, OpenBox());
    // The added stream comes after the whole shipped text, which opens in the other tests, so the
    // refusal is due to the addition.
    WriteProfiles(std::string(ShippedVideoProfiles()) + "\n[StreamSetting]\nname = odd\ncompress_mode = 2\n");
    EXPECT_EQ(nullptr, OpenBox());
}

struct TunerByteCase {
    const char* name;
    BYTE typeByte;
    int type;
};
void PrintTo(const TunerByteCase& value, std::ostream* out) { *out << value.name; }

class TunerByteTest : public BoxTest, public testing::WithParamInterface<TunerByteCase> {};

TEST_P(TunerByteTest, TheEepromTypeByteFallsBack)
{
    // A box whose EEPROM alone says which tuner it carries.
    platform::hardware::HardwareDescription hardware = platform::hardware::DefaultHardware();
    // With 0 on the board, the type has to come from byte 16 of the EEPROM. The changed hardware
    // replaces the default from SetUp and must be in place before the open.
    hardware.boards.at(0).tunerType = 0;
    hardware.boards.at(0).eeprom->contents.at(16) = GetParam().typeByte;
    UseHardware(hardware);
    CGo7007Device* box = OpenBox();
    ASSERT_NE(nullptr, box);
    EXPECT_EQ(GetParam().type, box->GetTunerType());
    EXPECT_NE(nullptr, box->m_pTuner);
}

// A byte of 0 gives 72, and 0xFF, which an erased cell reads as, gives 4. The value 92 is returned
// as it stands.
INSTANTIATE_TEST_SUITE_P(Box, TunerByteTest,
                         testing::Values(TunerByteCase{"BlankIsTheBoxsOwnTuner", 0, 72},
                                         TunerByteCase{"ErasedIsFour", 0xFF, 4},
                                         TunerByteCase{"AsRecorded", 92, 92}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------- remote keys

class KeyBus final : public CBusAccess {
public:
    KeyBus(BYTE status, BYTE key) : m_status(status), m_key(key) {}
    HRESULT Attach(IUnknown*, ULONG_PTR) override { return S_OK; }
    // Answers only at address 0xBB, with the status in register 0x30 and the key in 0x31. The
    // other transfers fail, so a key can be had only by byte reads from that address.
    HRESULT I2C_ReadByte(BYTE device, int reg, BYTE* value) override
    {
        if (device != 0xBB) return E_FAIL;
        *value = reg == 0x30 ? m_status : reg == 0x31 ? m_key : 0;
        return S_OK;
    }
    HRESULT I2C_WriteByte(BYTE, int, BYTE) override { return E_FAIL; }
    HRESULT I2C_ReadSeq(BYTE*, int) override { return E_FAIL; }
    HRESULT I2C_WriteSeq(BYTE*, int) override { return E_FAIL; }
    HRESULT GPIO_Read(DWORD*) override { return E_FAIL; }
    HRESULT GPIO_Write(DWORD, DWORD) override { return E_FAIL; }

private:
    const BYTE m_status;
    const BYTE m_key;
};

TEST(Go7007KeyTest, OnlyAStatusOfOneGivesAKey)
{
    CTestGo7007 device(nullptr, nullptr);
    for (BYTE status : {BYTE{0}, BYTE{1}, BYTE{2}, BYTE{0xFF}}) {
        device.m_pBus = new KeyBus(status, 0x2C);
        BYTE key = 0;
        EXPECT_EQ(status == 1 ? 1 : 0, device.ReadRemoteKey(&key)) << int(status);
        EXPECT_EQ(status == 1 ? 0x2C : 0, key) << int(status);
        // The test owns the bus. Clearing the pointer keeps the device from holding a deleted
        // object in the next round or at its destruction.
        delete device.m_pBus;
        device.m_pBus = nullptr;
    }
}

TEST_F(BoxTest, KeysPressedOnTheRemoteAreReadFromTheKeyController)
{
    CGo7007Device* box = OpenBox();
    ASSERT_NE(nullptr, box);
    BYTE key = 0;
    EXPECT_EQ(0, box->ReadRemoteKey(&key));
    platform::hardware::FindBoard(kBoxName)->Keys()->Press(0x17);
    EXPECT_EQ(1, box->ReadRemoteKey(&key));
    EXPECT_EQ(0x17, key);
    // A press is reported once: the read that returned 0x17 used it up.
    EXPECT_EQ(0, box->ReadRemoteKey(&key));
}

}  // namespace
