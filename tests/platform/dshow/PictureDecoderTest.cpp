// The picture decoder at the heart of the video decoder filters: when each
// picture comes whole, as the box and AVI files deliver MPEG-4, it is shown as
// soon as it arrives, not a picture late.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "platform/dshow/MediaCodecs.h"

namespace picture_decoder_test {
namespace {

using platform::dshow::CodedUnit;
using platform::dshow::PictureDecoder;
using platform::dshow::VideoCodec;
using platform::dshow::VideoEncoder;
using platform::dshow::YuvPicture;

TEST(PictureDecoderTest, AWholeMpeg4PictureIsDecodedAsItArrives)
{
    constexpr int kWidth = 64, kHeight = 48;
    constexpr BYTE kLuma = 0x90;
    // Forward prediction only, as the box codes its preview: each picture is
    // coded as it is given.
    auto encoder = VideoEncoder::Open({.codec = VideoCodec::Mpeg4,
                                       .width = kWidth,
                                       .height = kHeight,
                                       .frameTime = 400000,
                                       .bitRate = 400000,
                                       .bPictures = 0});
    auto decoder = PictureDecoder::Open(VideoCodec::Mpeg4);
    ASSERT_TRUE(encoder && decoder);
    YuvPicture flat = YuvPicture::Blank(kWidth, kHeight);
    std::fill_n(flat.Luma(), kWidth * kHeight, kLuma);

    for (int picture = 0; picture < 3; ++picture) {
        std::vector<CodedUnit> units;
        ASSERT_EQ(encoder->Encode(flat, units), S_OK);
        ASSERT_EQ(units.size(), 1u) << "picture " << picture;
        std::vector<YuvPicture> shown;
        decoder->Decode(units.front().bytes, units.front().start,
                        [&shown](const YuvPicture& decoded, std::optional<REFERENCE_TIME>) { shown.push_back(decoded); });
        ASSERT_EQ(shown.size(), 1u) << "picture " << picture;
        EXPECT_EQ(shown.front().width, kWidth);
        EXPECT_NEAR(shown.front().Luma()[kWidth * kHeight / 2], kLuma, 3);
    }
}

}  // namespace
}  // namespace picture_decoder_test
