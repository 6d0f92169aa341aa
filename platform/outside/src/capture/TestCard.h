// What the box's video decoder and sound input hand the encoder: a picture
// and a sound for every instant of the stream, from what the box receives.
//
// A locked station gives its test card: colour bars across the top two
// thirds, a white block that sweeps left to right once every four seconds,
// the station's name in white on black below the bars, and the stream time
// as "HH:MM:SS:FF" under it, so that time and pauses show in any frame. Its
// sound is a sine tone whose pitch follows the station's frequency
// (kToneBaseHz plus its frequency in whole MHz, modulo kToneSpanHz). An
// unlocked tuner gives grey noise and hiss. The composite and S-video inputs
// give a card of their own: a grey ramp named after the input, and a
// 1 kHz line-up tone.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "platform/dshow/MediaCodecs.h"
#include "platform/hardware/Board.h"

namespace platform::outside {

enum class BoxInput {
    Tuner,
    Composite,
    SVideo,
};

inline constexpr double kToneBaseHz = 220.0;
inline constexpr int kToneSpanHz = 660;
inline constexpr double kLineUpToneHz = 1000.0;

// What is on the box's input now.
struct Scene {
    enum class Kind { Station, Noise, Composite, SVideo };
    Kind kind = Kind::Noise;
    std::string caption;  // the station's name, or the input's
    double toneHz = 0.0;
};

Scene SceneOf(BoxInput input, const hardware::Board& board);

// Draws the scene as it looks at `time` (100-ns units from the stream's
// start), picture number `number`, into a picture of any size.
void DrawCard(const Scene& scene, REFERENCE_TIME time, REFERENCE_TIME frameTime, int64_t number,
              dshow::YuvPicture& picture);

// Fills interleaved 16-bit PCM for the sample frames from `first` on.
void FillSound(const Scene& scene, int rate, int channels, int64_t first, std::span<int16_t> pcm);

}  // namespace platform::outside
