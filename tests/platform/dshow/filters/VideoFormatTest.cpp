// Picture sizes read from a video type that arrives from another filter.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "dvdmedia.h"
#include "platform/dshow/filters/VideoFormat.h"
#include "uuids.h"

namespace {

using platform::dshow::MediaType;
using platform::dshow::Picture;
using platform::dshow::PictureOf;

constexpr Picture kFallback{352, 288, 400000};

Picture PictureOfHeader(LONG width, LONG height)
{
    VIDEOINFOHEADER info{};
    info.AvgTimePerFrame = 333667;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = height;
    return PictureOf(MediaType::WithFormat(MEDIATYPE_Video, MEDIASUBTYPE_YUY2, FORMAT_VideoInfo, info), kFallback);
}

TEST(VideoFormat, ATopDownPictureHasThePositiveHeight)
{
    Picture picture = PictureOfHeader(720, -480);
    EXPECT_EQ(picture.width, 720);
    EXPECT_EQ(picture.height, 480);
    EXPECT_EQ(picture.frameTime, 333667);
}

TEST(VideoFormat, ImpossibleSizesGiveTheFallback)
{
    struct Case {
        LONG width;
        LONG height;
    };
    // The most negative height has no positive counterpart in a LONG.
    for (Case c : {Case{720, std::numeric_limits<int32_t>::min()}, Case{720, 0}, Case{0, 480}, Case{-720, 480},
                   Case{16385, 480}, Case{720, 16385}}) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height);
        Picture picture = PictureOfHeader(c.width, c.height);
        EXPECT_EQ(picture.width, kFallback.width);
        EXPECT_EQ(picture.height, kFallback.height);
    }
}

}  // namespace
