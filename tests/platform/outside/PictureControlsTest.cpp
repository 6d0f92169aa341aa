// The capture decoder's picture controls as a viewer sees them: each moves
// the picture's mean luma or colour the way the control's name says, and the
// neutral values leave every byte as it was.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

#include "platform/outside/PictureControls.h"

namespace {

using platform::dshow::YuvPicture;
using platform::outside::AdjustPicture;
using platform::outside::PictureControls;

enum Property { kBrightness, kContrast, kHue, kSaturation, kSharpness };

// A mid-grey patch with a colour cast: luma 100, Cb 148, Cr 118.
YuvPicture Patch()
{
    YuvPicture picture = YuvPicture::Blank(16, 8);
    std::fill_n(picture.Luma(), 16 * 8, BYTE{100});
    std::fill_n(picture.Cb(), 8 * 4, BYTE{148});
    std::fill_n(picture.Cr(), 8 * 4, BYTE{118});
    return picture;
}

double MeanOf(const BYTE* plane, size_t count)
{
    double total = 0;
    for (size_t i = 0; i < count; ++i) total += plane[i];
    return total / static_cast<double>(count);
}

struct ControlCase {
    const char* name;
    Property property;
    LONG value;
    double luma;      // the patch's mean luma after the change
    double cb, cr;    // its mean colour differences
};

void PrintTo(const ControlCase& c, std::ostream* os) { *os << c.name; }

class PictureControlTest : public testing::TestWithParam<ControlCase> {};

TEST_P(PictureControlTest, MovesThePatchAsTheControlSays)
{
    const ControlCase& c = GetParam();
    PictureControls controls;
    controls.values[c.property] = c.value;
    YuvPicture picture = Patch();
    AdjustPicture(controls, picture);
    EXPECT_NEAR(MeanOf(picture.Luma(), 16 * 8), c.luma, 0.51);
    EXPECT_NEAR(MeanOf(picture.Cb(), 8 * 4), c.cb, 0.51);
    EXPECT_NEAR(MeanOf(picture.Cr(), 8 * 4), c.cr, 0.51);
}

// Brightness: two luma levels a step; contrast: luma - 16 scaled by value/50;
// saturation: (Cb - 128, Cr - 128) = (20, -10) scaled by value/50; hue: that
// vector turned by 1.8 degrees a step; sharpness leaves a flat patch alone.
const double kTurn = 25 * 1.8 * std::numbers::pi / 180;
INSTANTIATE_TEST_SUITE_P(
    Controls, PictureControlTest,
    testing::Values(ControlCase{"BrighterRaisesLuma", kBrightness, 70, 140, 148, 118},
                    ControlCase{"DarkerLowersLuma", kBrightness, 20, 40, 148, 118},
                    ControlCase{"DarkestClipsAtZero", kBrightness, 0, 0, 148, 118},
                    ControlCase{"MoreContrastStretchesFromBlack", kContrast, 75, 16 + 84 * 1.5, 148, 118},
                    ControlCase{"NoContrastIsBlack", kContrast, 0, 16, 148, 118},
                    ControlCase{"MoreSaturationDeepensTheCast", kSaturation, 100, 100, 168, 108},
                    ControlCase{"NoSaturationIsGrey", kSaturation, 0, 100, 128, 128},
                    ControlCase{"HueTurnsTheCast", kHue, 25, 100, 128 + 20 * std::cos(kTurn) + 10 * std::sin(kTurn),
                                128 + 20 * std::sin(kTurn) - 10 * std::cos(kTurn)},
                    ControlCase{"SharpnessLeavesAFlatPatch", kSharpness, 7, 100, 148, 118}),
    [](const testing::TestParamInfo<ControlCase>& info) { return std::string(info.param.name); });

TEST(PictureControlsTest, NeutralValuesLeaveEveryByteAsItWas)
{
    YuvPicture picture = YuvPicture::Blank(9, 7);
    for (size_t i = 0; i < picture.bytes.size(); ++i) picture.bytes[i] = static_cast<BYTE>(i * 37 + 11);
    const std::vector<BYTE> before = picture.bytes;
    AdjustPicture(PictureControls{}, picture);
    EXPECT_EQ(picture.bytes, before);
}

// A dark-light edge: peaking makes the step steeper on both sides, a negative
// sharpness makes it softer; the mean stays.
TEST(PictureControlsTest, SharpnessSteepensOrSoftensAnEdge)
{
    auto edge = [](LONG sharpness) {
        YuvPicture picture = YuvPicture::Blank(8, 2);
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 8; ++x) picture.Luma()[y * 8 + x] = x < 4 ? 60 : 160;
        PictureControls controls;
        controls.values[kSharpness] = sharpness;
        AdjustPicture(controls, picture);
        return std::pair<int, int>(picture.Luma()[3], picture.Luma()[4]);
    };
    const auto [peakedDark, peakedLight] = edge(7);
    EXPECT_LT(peakedDark, 60);
    EXPECT_GT(peakedLight, 160);
    const auto [softDark, softLight] = edge(-8);
    EXPECT_GT(softDark, 60);
    EXPECT_LT(softLight, 160);
}

TEST(PictureControlsTest, ValuesOutsideTheirRangesAreRefused)
{
    EXPECT_TRUE(PictureControls::InRange(kBrightness, 100));
    EXPECT_FALSE(PictureControls::InRange(kBrightness, 101));
    EXPECT_TRUE(PictureControls::InRange(kHue, -50));
    EXPECT_FALSE(PictureControls::InRange(kSharpness, 8));
    EXPECT_FALSE(PictureControls::InRange(5, 0));
}

}  // namespace
