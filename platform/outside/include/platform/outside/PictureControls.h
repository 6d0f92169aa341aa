// The picture controls of an analogue video decoder, as a capture driver
// offers them through IAMVideoProcAmp (property 0 brightness, 1 contrast,
// 2 hue, 3 saturation, 4 sharpness), and what they do to each picture the
// decoder hands on (I420, ITU-R BT.601 levels, black at luma 16):
//
//   brightness  adds (value - neutral) x kBrightnessStep to luma;
//   contrast    scales luma around black by value / neutral;
//   saturation  scales both colour differences around 128 by value / neutral;
//   hue         turns the colour differences by value x kHueStepDegrees;
//   sharpness   a three-tap horizontal peaking filter on luma: each pixel
//               moves away from the mean of its two neighbours by
//               value / 32 of twice its difference to it (negative values
//               soften instead).
//
// Every result is clamped to 0..255. At the neutral values the picture is
// left as it is, untouched and without a pass over its pixels.
#pragma once

#include <array>

#include "platform/dshow/MediaCodecs.h"
#include "windows.h"

namespace platform::outside {

struct PictureControlRange {
    LONG minimum, maximum, neutral;
};

inline constexpr int kPictureControlCount = 5;
// By IAMVideoProcAmp property; the neutral value is also the default.
inline constexpr PictureControlRange kPictureControlRanges[kPictureControlCount] = {
    {.minimum = 0, .maximum = 100, .neutral = 50},   // brightness
    {.minimum = 0, .maximum = 100, .neutral = 50},   // contrast
    {.minimum = -50, .maximum = 50, .neutral = 0},   // hue
    {.minimum = 0, .maximum = 100, .neutral = 50},   // saturation
    {.minimum = -8, .maximum = 7, .neutral = 0},     // sharpness
};
inline constexpr int kBrightnessStep = 2;
inline constexpr double kHueStepDegrees = 1.8;

// The five values, by IAMVideoProcAmp property; neutral at first.
struct PictureControls {
    std::array<LONG, kPictureControlCount> values = NeutralValues();

    static constexpr std::array<LONG, kPictureControlCount> NeutralValues()
    {
        std::array<LONG, kPictureControlCount> neutral{};
        for (int property = 0; property < kPictureControlCount; ++property)
            neutral[property] = kPictureControlRanges[property].neutral;
        return neutral;
    }

    bool IsNeutral() const;
    static bool InRange(LONG property, LONG value);
};

void AdjustPicture(const PictureControls& controls, dshow::YuvPicture& picture);

}  // namespace platform::outside
