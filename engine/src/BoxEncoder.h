// The encoder side of the capture box, for the graph controller. The box's
// device class shares names with the controller's tables, so only this unit
// sees it; each call is 0 when the device is missing or is not the box.
#pragma once

#include <windows.h>
#include <mmreg.h>

class CCaptureDevice;

struct BoxEncoderConfig {
    DWORD standardMask;
    int stream;
    int frameRate;  // frames per 1001 seconds
    int width;
    int height;
    LONG bitrate;
    int highest = 0;
    int vbr = 0;
    int peakBitrate = 0;
    int quantizer = 0;
};

BOOL BoxGetBitrateRange(CCaptureDevice* pDevice, DWORD dwMask, int nWidth, int nHeight, DWORD& dwMin, DWORD& dwMax);
BOOL BoxSelectEncoderConfig(CCaptureDevice* pDevice, const BoxEncoderConfig& config);
BOOL BoxGetAudioFormat(CCaptureDevice* pDevice, WAVEFORMATEX& format);
BOOL BoxSetAudioFormat(CCaptureDevice* pDevice, const WAVEFORMATEX& format);
BOOL BoxDetectVideoStandard(CCaptureDevice* pDevice, long& lStandard);
