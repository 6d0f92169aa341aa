/*
 * Fills the audio, multiplexer and video settings records from constants. Each public preset only
 * chooses arguments for one of three fill functions, which check the pointer and do the writing.
 * Audio and multiplexer records are replaced whole, while a video record is written field by
 * field, so `spare` keeps what the caller had in it. Nothing is sent to a filter here.
 */
#include "IVSettings.h"

namespace {

// The sample rate is the only value that varies: preset 2 asks for 48000 and the other four for
// 44100.
BOOL FillAudio(IVAudioSettings* settings, LONG sampleRate)
{
    if (!settings) return 0;
    *settings = {.sampleRate = sampleRate, .bitRate = 224, .property260 = 100, .property264 = 1, .property257 = 2,
                 .property259 = 0};
    return 1;
}

// The three numbers share one type, so swapped arguments would still compile; the order is pack
// size, type, property 518.
BOOL FillMux(IVMuxSettings* settings, LONG packSize, LONG type, LONG property518)
{
    if (!settings) return 0;
    *settings = {.packSize = packSize, .property514 = 1, .property516 = 1, .property517 = 1, .type = type,
                 .property518 = property518};
    return 1;
}

// What varies between the video presets apart from the bit rate. The two-element arrays are
// indexed by line standard minus 1, so {576, 480} means 576 for standard 1 and 480 for standard 2.
struct VideoPreset {
    LONG property11[2];  // by line standard 1, 2
    LONG property13;     // also property 14
    LONG width;
    LONG height[2];
    LONG property8;
    LONG property18;
};

BOOL FillVideo(IVVideoSettings* settings, LONG lineStandard, const VideoPreset& preset, LONG bitRate)
{
    if (!settings) return 0;
    settings->property17 = 9800;
    settings->property19 = 112;
    settings->bitRate = bitRate;
    settings->property8 = preset.property8;
    settings->property18 = preset.property18;
    // This test must precede the subtraction below, whose result indexes two-element arrays; a
    // standard of 0 would become a huge size_t.
    if (lineStandard != 1 && lineStandard != 2) return 0;
    size_t standard = static_cast<size_t>(lineStandard - 1);
    settings->lineStandard = lineStandard;
    settings->property5 = lineStandard == 1 ? 3 : 4;
    settings->property6 = 2;
    settings->property10 = 1;
    settings->property12 = 3;
    settings->property16 = 2;
    // For example, preset 3 with standard 2 uses index 1: property 11 becomes 15, the width 480
    // and the height 480, with 8 in properties 13 and 14.
    settings->property11 = preset.property11[standard];
    settings->property13 = preset.property13;
    settings->property14 = preset.property13;
    settings->width = preset.width;
    settings->height = preset.height[standard];
    return 1;
}

constexpr VideoPreset kVideoPreset1{{12, 15}, 16, 352, {288, 240}, 0, 0};
// Equal to kVideoPreset5, so preset 2 without `high` fills the same values as preset 5, both at
// 4500.
constexpr VideoPreset kVideoPreset2{{6, 6}, 5, 720, {576, 480}, 1, 2};
constexpr VideoPreset kVideoPreset3{{12, 15}, 8, 480, {576, 480}, 1, 2};
// Differs from kVideoPreset1 only in properties 13 and 14, 5 instead of 16; the bit rate passed
// with it is also higher, 4500 against 1120.
constexpr VideoPreset kVideoPreset4{{12, 15}, 5, 352, {288, 240}, 0, 0};
constexpr VideoPreset kVideoPreset5{{6, 6}, 5, 720, {576, 480}, 1, 2};

}  // namespace

BOOL IVAudioPresets::IVAudioPreset1(IVAudioSettings* settings) { return FillAudio(settings, 44100); }
BOOL IVAudioPresets::IVAudioPreset2(IVAudioSettings* settings) { return FillAudio(settings, 48000); }
BOOL IVAudioPresets::IVAudioPreset3(IVAudioSettings* settings) { return FillAudio(settings, 44100); }
BOOL IVAudioPresets::IVAudioPreset4(IVAudioSettings* settings) { return FillAudio(settings, 44100); }
BOOL IVAudioPresets::IVAudioPreset5(IVAudioSettings* settings) { return FillAudio(settings, 44100); }

BOOL IVMuxPresets::IVMuxPreset1(IVMuxSettings* settings) { return FillMux(settings, 2324, 2, 0); }
BOOL IVMuxPresets::IVMuxPreset2(IVMuxSettings* settings) { return FillMux(settings, 2048, 4, 1); }
BOOL IVMuxPresets::IVMuxPreset3(IVMuxSettings* settings) { return FillMux(settings, 2324, 3, 1); }
BOOL IVMuxPresets::IVMuxPreset4(IVMuxSettings* settings) { return FillMux(settings, 2048, 0, 1); }
BOOL IVMuxPresets::IVMuxPreset5(IVMuxSettings* settings) { return FillMux(settings, 2048, 1, 1); }

BOOL IVVideoPresets::IVVideoPreset1(IVVideoSettings* settings, LONG lineStandard)
{
    return FillVideo(settings, lineStandard, kVideoPreset1, 1120);
}
BOOL IVVideoPresets::IVVideoPreset2(IVVideoSettings* settings, LONG lineStandard, BOOL high)
{
    return FillVideo(settings, lineStandard, kVideoPreset2, high ? 7200 : 4500);
}
BOOL IVVideoPresets::IVVideoPreset3(IVVideoSettings* settings, LONG lineStandard)
{
    return FillVideo(settings, lineStandard, kVideoPreset3, 2200);
}
BOOL IVVideoPresets::IVVideoPreset4(IVVideoSettings* settings, LONG lineStandard)
{
    return FillVideo(settings, lineStandard, kVideoPreset4, 4500);
}
BOOL IVVideoPresets::IVVideoPreset5(IVVideoSettings* settings, LONG lineStandard)
{
    return FillVideo(settings, lineStandard, kVideoPreset5, 4500);
}
