// The second video information header (aspect ratio and interlacing) and the
// MPEG-2 video format that extends it with its sequence header.
#pragma once

#include "amvideo.h"

typedef struct tagVIDEOINFOHEADER2 {
    RECT rcSource;
    RECT rcTarget;
    DWORD dwBitRate;
    DWORD dwBitErrorRate;
    REFERENCE_TIME AvgTimePerFrame;
    DWORD dwInterlaceFlags;
    DWORD dwCopyProtectFlags;
    DWORD dwPictAspectRatioX;
    DWORD dwPictAspectRatioY;
    union {
        DWORD dwControlFlags;
        DWORD dwReserved1;
    };
    DWORD dwReserved2;
    BITMAPINFOHEADER bmiHeader;
} VIDEOINFOHEADER2;
static_assert(sizeof(VIDEOINFOHEADER2) == 112);
static_assert(offsetof(VIDEOINFOHEADER2, bmiHeader) == 72);

typedef struct tagMPEG2VIDEOINFO {
    VIDEOINFOHEADER2 hdr;
    DWORD dwStartTimeCode;
    DWORD cbSequenceHeader;
    DWORD dwProfile;
    DWORD dwLevel;
    DWORD dwFlags;
    DWORD dwSequenceHeader[1];
} MPEG2VIDEOINFO;
static_assert(offsetof(MPEG2VIDEOINFO, dwSequenceHeader) == 132);

typedef enum : int { AM_MPEG2Level_Low = 1, AM_MPEG2Level_Main, AM_MPEG2Level_High1440, AM_MPEG2Level_High } AM_MPEG2Level;
typedef enum : int {
    AM_MPEG2Profile_Simple = 1,
    AM_MPEG2Profile_Main,
    AM_MPEG2Profile_SNRScalable,
    AM_MPEG2Profile_SpatiallyScalable,
    AM_MPEG2Profile_High,
} AM_MPEG2Profile;

#define SIZE_MPEG2VIDEOINFO(info) (offsetof(MPEG2VIDEOINFO, dwSequenceHeader[0]) + (info)->cbSequenceHeader)
#define MPEG2_SEQUENCE_INFO(info) ((const BYTE*)(info)->dwSequenceHeader)
