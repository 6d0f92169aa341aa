// Video format blocks: the video information header and the MPEG-1 video
// format that extends it with its sequence header.
#pragma once

#include "bmpheader.h"
#include "strmif.h"

typedef struct tagVIDEOINFOHEADER {
    RECT rcSource;
    RECT rcTarget;
    DWORD dwBitRate;
    DWORD dwBitErrorRate;
    REFERENCE_TIME AvgTimePerFrame;
    BITMAPINFOHEADER bmiHeader;
} VIDEOINFOHEADER;
static_assert(sizeof(VIDEOINFOHEADER) == 88);
static_assert(offsetof(VIDEOINFOHEADER, bmiHeader) == 48);

typedef struct tagMPEG1VIDEOINFO {
    VIDEOINFOHEADER hdr;
    DWORD dwStartTimeCode;
    DWORD cbSequenceHeader;
    BYTE bSequenceHeader[1];
} MPEG1VIDEOINFO;
static_assert(offsetof(MPEG1VIDEOINFO, bSequenceHeader) == 96);

#define HEADER(videoInfo) (&(((VIDEOINFOHEADER*)(videoInfo))->bmiHeader))
#define SIZE_MPEG1VIDEOINFO(info) (offsetof(MPEG1VIDEOINFO, bSequenceHeader[0]) + (info)->cbSequenceHeader)
#define MPEG1_SEQUENCE_INFO(info) ((const BYTE*)(info)->bSequenceHeader)
