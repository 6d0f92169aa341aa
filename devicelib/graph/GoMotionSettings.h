// The settings block of both Ligos GoMotion filters (228 bytes: 220 bytes of
// encoder settings, then the two values that the settings calls pass by
// pointers of their own) and its eight default blocks. Each default clears
// the whole block, fills it and gives S_OK; all but the first store `value`
// at offset 36 (the first stores 1 there).
#pragma once

#include <windows.h>

#include "platform/outside/LigosFilters.h"

struct GoMotionSettings {
    BYTE settings[GOMOTION_ENCODER_SETTINGS_SIZE];
    LONG first;   // offset 220
    LONG second;  // offset 224
};
static_assert(sizeof(GoMotionSettings) == 228);

struct GoMotionDefaults {
    static HRESULT GoMotionDefaults1(GoMotionSettings* block, LONG value);
    static HRESULT GoMotionDefaults2(GoMotionSettings* block, LONG value);
    static HRESULT GoMotionDefaults3(GoMotionSettings* block, LONG value);
    // Offset 0 becomes 12 for the value 1, else 15.
    static HRESULT GoMotionDefaults4(GoMotionSettings* block, LONG value);
    static HRESULT GoMotionDefaults5(GoMotionSettings* block, LONG value);
    static HRESULT GoMotionDefaults6(GoMotionSettings* block, LONG value);
    static HRESULT GoMotionDefaults7(GoMotionSettings* block, LONG value);
    static HRESULT GoMotionDefaults8(GoMotionSettings* block, LONG value);
};
