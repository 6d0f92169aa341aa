// The USB cards' capture-size helpers: the largest picture of a kind a
// driver offers for a video standard (read from its capabilities as the
// driver lists them, however long it says its records are), UYVY on the
// Trident devices and YUY2 on the 28xx boxes, and the stream format the
// Trident devices write with the chip's subtypes, on simulated boards.
#include <gtest/gtest.h>

#include <windows.h>

#include <amvideo.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "CardMachine.h"
#include "LargestCaptureSize.h"
#include "TestClock.h"
#include "TridentCards.h"
#include "Usb28xxCards.h"
#include "platform/com.h"
#include "platform/dshow/MediaType.h"
#include "uuids.h"

namespace usb_capture_formats_test {

using platform::hardware::BoardKind;
using platform::hardware::StandardBoard;

// One picture a simulated driver offers. A standard of 0 means that it names none.
struct Offer {
    GUID subtype;
    GUID formatType;
    LONG standard;
    SIZE cropping;
};

// A driver's stream configuration listing `offers` and counting one more:
// past the last it answers S_FALSE. It writes capability records of
// `recordBytes` bytes.
class OfferList final : public platform::com::Object<IAMStreamConfig> {
public:
    OfferList(std::vector<Offer> offers, int recordBytes) : m_offers(std::move(offers)), m_recordBytes(recordBytes) {}

    // The two format calls refuse, so a helper that relied on them instead of walking the
    // capabilities would find nothing.
    HRESULT SetFormat(AM_MEDIA_TYPE*) override { return E_NOTIMPL; }
    HRESULT GetFormat(AM_MEDIA_TYPE**) override { return E_NOTIMPL; }
    HRESULT GetNumberOfCapabilities(int* count, int* size) override
    {
        *count = static_cast<int>(m_offers.size()) + 1;
        *size = m_recordBytes;
        return S_OK;
    }
    HRESULT GetStreamCaps(int index, AM_MEDIA_TYPE** type, BYTE* caps) override
    {
        // Counted before the range check, so the call that gets S_FALSE counts too; the test
        // relies on this when it expects one call more than there are offers.
        ++m_asked;
        // S_FALSE is a success code to the SUCCEEDED macro, yet type and caps stay unwritten here.
        // A caller must compare with S_OK before it reads either.
        if (index < 0 || index >= static_cast<int>(m_offers.size())) return S_FALSE;
        const Offer& offer = m_offers[static_cast<size_t>(index)];
        // The picture size goes both into the format header and into the record's MaxCroppingSize,
        // so the two agree for each offer. The media type is an allocated copy that the caller has
        // to free.
        VIDEOINFOHEADER info{};
        info.bmiHeader.biWidth = offer.cropping.cx;
        info.bmiHeader.biHeight = offer.cropping.cy;
        *type = platform::dshow::MediaType::WithFormat(MEDIATYPE_Video, offer.subtype, offer.formatType, info)
                    .CreateCopy();
        VIDEO_STREAM_CONFIG_CAPS record{};
        record.guid = offer.formatType;
        record.VideoStandard = static_cast<ULONG>(offer.standard);
        record.MaxCroppingSize = offer.cropping;
        // Fills as many bytes as the driver announced, so a caller whose buffer has only the size
        // of the SDK structure is overrun when recordBytes is larger. The record is then copied
        // over the filler as far as it fits: with 64 extra bytes the tail stays 0xEE, and with 32
        // bytes the record is cut short.
        std::memset(caps, 0xEE, static_cast<size_t>(m_recordBytes));
        std::memcpy(caps, &record, std::min(sizeof record, static_cast<size_t>(m_recordBytes)));
        return S_OK;
    }

    int Asked() const { return m_asked; }

private:
    const std::vector<Offer> m_offers;
    const int m_recordBytes;
    int m_asked = 0;
};

// The record size of a driver that agrees with the SDK structure; the table adds to it or goes
// below it.
constexpr int kOurRecord = sizeof(VIDEO_STREAM_CONFIG_CAPS);

// Shorthand for the kind that should count. Rows that differ in subtype or format type are written
// out in full.
Offer Uyvy(LONG standard, LONG width, LONG height)
{
    return {MEDIASUBTYPE_UYVY, FORMAT_VideoInfo, standard, {width, height}};
}

// recordBytes is the size the driver claims, and found is the expected return value. Where found
// is 0, width and height are -1, the values the test put in beforehand.
struct LargestCase {
    const char* name;
    std::vector<Offer> offers;
    int recordBytes;
    int found;
    int width, height;
};

// GoogleTest finds this overload through the argument's namespace and prints the row's name in
// place of its raw bytes.
void PrintTo(const LargestCase& row, std::ostream* out) { *out << row.name; }

class LargestCaptureSize : public ::testing::TestWithParam<LargestCase> {};

TEST_P(LargestCaptureSize, KeepsTheLargestUyvyPictureForAStandard)
{
    const LargestCase& row = GetParam();
    // A reference-counted object: it is given up through Release at the end and never deleted
    // directly. Asked must be read before that.
    auto* config = new OfferList(row.offers, row.recordBytes);
    int size[2] = {-1, -1};
    EXPECT_EQ(row.found, FindLargestCaptureSize(config, MEDIASUBTYPE_UYVY, size));
    EXPECT_EQ(row.width, size[0]);
    EXPECT_EQ(row.height, size[1]);
    EXPECT_EQ(static_cast<int>(row.offers.size()) + 1, config->Asked())
        << "every offer once, and the answer that there are no more ends the walk";
    config->Release();
}

// In the first row the 768x576 and 720x576 pictures are larger but have the wrong subtype, no
// standard or the wrong format type. That leaves 720x480, with 345600 pixels, ahead of 640x480
// with 307200. 640x480 and 480x640 have equal areas, so the first one stays. A 32-byte record ends
// before MaxCroppingSize, which starts at byte 36, so it yields no size.
INSTANTIATE_TEST_SUITE_P(
    Offers, LargestCaptureSize,
    ::testing::Values(
        LargestCase{"OnlyUyvyWithAStandardCounts",
                    {Uyvy(AnalogVideo_PAL_B, 352, 288), {MEDIASUBTYPE_YUY2, FORMAT_VideoInfo, AnalogVideo_PAL_B, {768, 576}},
                     Uyvy(0, 720, 576), {MEDIASUBTYPE_UYVY, FORMAT_VideoInfo2, AnalogVideo_PAL_B, {720, 576}},
                     Uyvy(AnalogVideo_NTSC_M, 720, 480), Uyvy(AnalogVideo_NTSC_M, 640, 480)},
                    kOurRecord, 1, 720, 480},
        LargestCase{"OfEqualAreasTheFirst",
                    {Uyvy(AnalogVideo_PAL_B, 640, 480), Uyvy(AnalogVideo_PAL_B, 480, 640)}, kOurRecord, 1, 640, 480},
        LargestCase{"NoneLeavesTheSizeAlone", {Uyvy(0, 720, 576)}, kOurRecord, 0, -1, -1},
        LargestCase{"ADriverWithLongerRecords", {Uyvy(AnalogVideo_PAL_B, 720, 576)}, kOurRecord + 64, 1, 720, 576},
        LargestCase{"ADriverWithShorterRecords", {Uyvy(AnalogVideo_PAL_B, 720, 576)}, 32, 0, -1, -1}),
    [](const ::testing::TestParamInfo<LargestCase>& info) { return info.param.name; });

class UsbCaptureFormats : public device_test::CardTest {};

TEST_F(UsbCaptureFormats, TheLargestSizeIsOfTheKindTheDeviceAsksFor)
{
    testing_support::VirtualClock clock;
    PlugBoard(StandardBoard(BoardKind::Usb28xx, "box", "USB 2821 Video", 72));
    CUsb2821Capture* box = Open<CUsb2821Capture>("USB 2821 Video");
    ASSERT_TRUE(box);
    int size[2] = {-1, -1};
    // This helper asks for YUY2 where the Trident one below asks for UYVY; the simulated driver's
    // largest such picture is 720x576.
    ASSERT_EQ(1, box->FindLargestYuy2Size(size));
    EXPECT_EQ(720, size[0]);
    EXPECT_EQ(576, size[1]);

    PlugBoard(StandardBoard(BoardKind::UsbBridge, "box", "TridVid Capture", 4));
    CTridVidCapture* card = Open<CTridVidCapture>("TridVid Capture");
    ASSERT_TRUE(card);
    // The 28xx part filled the array, so it is reset; otherwise the check for an untouched size
    // would see 720.
    size[0] = size[1] = -1;
    EXPECT_EQ(0, card->GetLargestCaptureSize(size)) << "its driver offers YUY2 pictures only";
    EXPECT_EQ(-1, size[0]);
}

TEST_F(UsbCaptureFormats, TheTridVidWritesTheChipsSubtypes)
{
    testing_support::VirtualClock clock;
    PlugBoard(StandardBoard(BoardKind::UsbBridge, "box", "TridVid Capture", 4));
    CTridVidCapture* card = Open<CTridVidCapture>("TridVid Capture");
    ASSERT_TRUE(card);
    int size[2] = {-1, -1};

    VideoStreamFormat format;
    // Fetches the current format first, so the fields not changed below keep the values the device
    // reported.
    ASSERT_EQ(S_OK, card->GetStreamFormat(&format));
    format.subtype = 9;
    format.header.biWidth = 352;
    format.header.biHeight = 288;
    format.header.biBitCount = 16;
    ASSERT_EQ(S_OK, card->SetStreamFormat(format));
    AM_MEDIA_TYPE* type = nullptr;
    ASSERT_EQ(S_OK, card->GetPinMediaType(&type, 1));
    EXPECT_TRUE(IsEqualGUID(MEDIASUBTYPE_UYVY, type->subtype)) << "any index beyond YV12 is the chip's UYVY";
    // 16 bits are 2 bytes a pixel, so 352 x 288 x 2 = 202752. The test never sets biSizeImage, so
    // the device code has to work it out.
    EXPECT_EQ(352u * 288u * 2u, reinterpret_cast<VIDEOINFOHEADER*>(type->pbFormat)->bmiHeader.biSizeImage);
    // The media type handed out belongs to the caller; this frees both its format block and the
    // structure.
    DeleteMediaType(type);

    // Built directly with a null filter instead of through the graph, to show that both helpers
    // give a plain failure value when there is no device behind them.
    CCardInstance<CTridVidCapture> unopened(nullptr, &CLSID_VideoInputDeviceCategory, "TridVid Capture", 0);
    EXPECT_EQ(S_FALSE, unopened.SetStreamFormat(format)) << "no filter, no graph";
    EXPECT_EQ(0, unopened.GetLargestCaptureSize(size));
}

}  // namespace usb_capture_formats_test
