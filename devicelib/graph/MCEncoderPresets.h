// The encoding presets of the MainConcept combined encoder. A preset fills
// every field and gives 1; 0 for a null record. The 625-line flag chooses
// the first of the two heights.
#pragma once

#include <windows.h>

struct MCEncoderPreset {
    LONG streamType;  // the multiplexer's stream types
    LONG pal;         // nonzero for 576 or 288 lines
    LONG flag;        // 0 for the VCD and MPEG-1 presets; not applied
    LONG bits;        // its low byte goes into bits 1-4 of the video record's byte at 812
    double averageBitRate;  // bit/s
    double peakBitRate;     // bit/s
    LONG width;
    LONG height;
    LONG audioWord;
    LONG spare;  // not applied
};

struct MCEncoderPresets {
    static BOOL MCPresetVcd(MCEncoderPreset* preset, LONG pal);
    static BOOL MCPresetDvdHigh(MCEncoderPreset* preset, LONG pal);
    static BOOL MCPresetDvd(MCEncoderPreset* preset, LONG pal);
    static BOOL MCPresetSvcd(MCEncoderPreset* preset, LONG pal);
    static BOOL MCPresetMpeg1(MCEncoderPreset* preset, LONG pal);
    static BOOL MCPresetMpeg2(MCEncoderPreset* preset, LONG pal);
};
