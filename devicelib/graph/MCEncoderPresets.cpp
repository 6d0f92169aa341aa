/*
 * Turns a preset and a choice of line count into a complete MCEncoderPreset record. Each public
 * function supplies one row of constants, and Fill combines that row with the values shared by all
 * presets. Nothing reaches a filter here; CMCEncoderWrapper::ApplyPreset does that with the
 * finished record.
 */
#include "MCEncoderPresets.h"

#include "platform/outside/MainConceptFilters.h"

namespace {

struct PresetRow {
    LONG streamType;
    LONG width;
    LONG heights[2];  // 625 lines, 525 lines
    LONG flag;
    LONG bits;
    double averageBitRate;
    LONG spare;
};

// The peak rate of 9,800,000 and the audio word 11 are the same for all presets, so they are set
// here and not in the rows. A new field of MCEncoderPreset must be added here too, or it is left
// zero.
BOOL Fill(MCEncoderPreset* preset, LONG pal, const PresetRow& row)
{
    if (!preset) return 0;
    *preset = {.streamType = row.streamType,
               .pal = pal,
               .flag = row.flag,
               .bits = row.bits,
               .averageBitRate = row.averageBitRate,
               .peakBitRate = 9'800'000,
               .width = row.width,
               .height = row.heights[pal ? 0 : 1],
               .audioWord = 11,
               .spare = row.spare};
    return 1;
}

}  // namespace

// With pal 0 this gives 352 x 240, with any other value 352 x 288.
BOOL MCEncoderPresets::MCPresetVcd(MCEncoderPreset* preset, LONG pal)
{
    return Fill(preset, pal, {MC_STREAM_VCD, 352, {288, 240}, 0, 1, 1'150'000, 2});
}
BOOL MCEncoderPresets::MCPresetDvdHigh(MCEncoderPreset* preset, LONG pal)
{
    return Fill(preset, pal, {MC_STREAM_DVD, 720, {576, 480}, 1, 1, 7'200'000, 4});
}
BOOL MCEncoderPresets::MCPresetDvd(MCEncoderPreset* preset, LONG pal)
{
    return Fill(preset, pal, {MC_STREAM_DVD, 720, {576, 480}, 1, 1, 4'500'000, 4});
}
BOOL MCEncoderPresets::MCPresetSvcd(MCEncoderPreset* preset, LONG pal)
{
    return Fill(preset, pal, {MC_STREAM_SVCD, 480, {576, 480}, 1, 1, 2'200'000, 2});
}
BOOL MCEncoderPresets::MCPresetMpeg1(MCEncoderPreset* preset, LONG pal)
{
    return Fill(preset, pal, {MC_STREAM_MPEG1, 352, {288, 240}, 0, 2, 4'500'000, 2});
}
BOOL MCEncoderPresets::MCPresetMpeg2(MCEncoderPreset* preset, LONG pal)
{
    return Fill(preset, pal, {MC_STREAM_MPEG2, 720, {576, 480}, 1, 2, 4'500'000, 2});
}
