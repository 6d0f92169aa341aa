// The colour controls of an overlay surface, as mixers take them.
#pragma once

#include "windef.h"

#define DDCOLOR_BRIGHTNESS 0x00000001L
#define DDCOLOR_CONTRAST 0x00000002L
#define DDCOLOR_HUE 0x00000004L
#define DDCOLOR_SATURATION 0x00000008L
#define DDCOLOR_SHARPNESS 0x00000010L
#define DDCOLOR_GAMMA 0x00000020L
#define DDCOLOR_COLORENABLE 0x00000040L

typedef struct _DDCOLORCONTROL {
    DWORD dwSize;
    DWORD dwFlags;
    LONG lBrightness;
    LONG lContrast;
    LONG lHue;
    LONG lSaturation;
    LONG lSharpness;
    LONG lGamma;
    LONG lColorEnable;
    DWORD dwReserved1;
} DDCOLORCONTROL, *LPDDCOLORCONTROL;
static_assert(sizeof(DDCOLORCONTROL) == 40);
