// The bitmap information header: the picture description that video formats
// carry and BMP files store. Kept apart from the drawing interface so that
// media formats and the drawing code share one definition.
#pragma once

#include "windef.h"

#ifndef ORVANE_BITMAPINFOHEADER_DEFINED
#define ORVANE_BITMAPINFOHEADER_DEFINED

#define BI_RGB 0L
#define BI_RLE8 1L
#define BI_RLE4 2L
#define BI_BITFIELDS 3L
#define BI_JPEG 4L
#define BI_PNG 5L

typedef struct tagBITMAPINFOHEADER {
    DWORD biSize;
    LONG biWidth;
    LONG biHeight;
    WORD biPlanes;
    WORD biBitCount;
    DWORD biCompression;
    DWORD biSizeImage;
    LONG biXPelsPerMeter;
    LONG biYPelsPerMeter;
    DWORD biClrUsed;
    DWORD biClrImportant;
} BITMAPINFOHEADER, *PBITMAPINFOHEADER, *LPBITMAPINFOHEADER;
static_assert(sizeof(BITMAPINFOHEADER) == 40);

#endif
