// The settings records of the InterVideo encoders and multiplexers, each
// field named by the property that carries it, and their presets. A preset
// fills a record and gives 1; 0 for a null record.
#pragma once

#include <windows.h>

struct IVAudioSettings {
    LONG sampleRate;  // 261, Hz
    LONG bitRate;     // 258, kbit/s
    LONG property260;
    LONG property264;
    LONG property257;
    LONG property259;
};

struct IVMuxSettings {
    LONG packSize;  // 513, bytes
    LONG property514;
    LONG property516;
    LONG property517;
    LONG type;  // 515
    LONG property518;
};

struct IVVideoSettings {
    LONG property11;
    LONG property12;
    LONG property13;
    LONG property14;
    LONG width;    // 3
    LONG height;   // 4
    LONG bitRate;  // 9, kbit/s
    LONG property17;
    LONG property19;
    LONG property10;
    LONG property16;
    LONG spare;
    LONG property5;
    LONG property6;
    LONG lineStandard;  // 7: 1 for 625 lines, 2 for 525 lines
    LONG property8;
    LONG property18;
};

// The presets that the two audio encoder wrappers share.
struct IVAudioPresets {
    static BOOL IVAudioPreset1(IVAudioSettings* settings);
    static BOOL IVAudioPreset2(IVAudioSettings* settings);
    static BOOL IVAudioPreset3(IVAudioSettings* settings);
    static BOOL IVAudioPreset4(IVAudioSettings* settings);
    static BOOL IVAudioPreset5(IVAudioSettings* settings);
};

// The presets that the two multiplexer wrappers share.
struct IVMuxPresets {
    static BOOL IVMuxPreset1(IVMuxSettings* settings);
    static BOOL IVMuxPreset2(IVMuxSettings* settings);
    static BOOL IVMuxPreset3(IVMuxSettings* settings);
    static BOOL IVMuxPreset4(IVMuxSettings* settings);
    static BOOL IVMuxPreset5(IVMuxSettings* settings);
};

// The video presets take the line standard (1 or 2). They write properties
// 17, 19, 9, 8 and 18 first, so a refused standard leaves those written.
struct IVVideoPresets {
    static BOOL IVVideoPreset1(IVVideoSettings* settings, LONG lineStandard);
    // `high`: 7200 kbit/s instead of 4500.
    static BOOL IVVideoPreset2(IVVideoSettings* settings, LONG lineStandard, BOOL high);
    static BOOL IVVideoPreset3(IVVideoSettings* settings, LONG lineStandard);
    static BOOL IVVideoPreset4(IVVideoSettings* settings, LONG lineStandard);
    static BOOL IVVideoPreset5(IVVideoSettings* settings, LONG lineStandard);
};
