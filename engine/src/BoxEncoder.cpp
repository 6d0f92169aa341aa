#include "BoxEncoder.h"

#include "Go7007Device.h"

namespace {

CGo7007Device* Box(CCaptureDevice* pDevice) { return dynamic_cast<CGo7007Device*>(pDevice); }

}  // namespace

BOOL BoxGetBitrateRange(CCaptureDevice* pDevice, DWORD dwMask, int nWidth, int nHeight, DWORD& dwMin, DWORD& dwMax)
{
    CGo7007Device* pBox = Box(pDevice);
    return pBox != nullptr && pBox->GetBitrateRange(dwMask, nWidth, nHeight, &dwMin, &dwMax);
}

BOOL BoxSelectEncoderConfig(CCaptureDevice* pDevice, const BoxEncoderConfig& c)
{
    CGo7007Device* pBox = Box(pDevice);
    return pBox != nullptr && pBox->SelectEncoderConfig(c.standardMask, c.stream, c.frameRate, c.width, c.height,
                                                        c.bitrate, c.highest, c.vbr, c.peakBitrate, c.quantizer);
}

BOOL BoxGetAudioFormat(CCaptureDevice* pDevice, WAVEFORMATEX& format)
{
    CGo7007Device* pBox = Box(pDevice);
    AudioFormatRecord record{};
    if (pBox == nullptr || !pBox->GetAudioFormat(&record)) return FALSE;
    format.wFormatTag = static_cast<WORD>(record.formatTag);
    format.nChannels = static_cast<WORD>(record.channels);
    format.nSamplesPerSec = record.samplesPerSec;
    format.nAvgBytesPerSec = record.avgBytesPerSec;
    format.nBlockAlign = static_cast<WORD>(record.blockAlign);
    format.wBitsPerSample = static_cast<WORD>(record.bitsPerSample);
    format.cbSize = record.extraSize;
    return TRUE;
}

BOOL BoxSetAudioFormat(CCaptureDevice* pDevice, const WAVEFORMATEX& format)
{
    CGo7007Device* pBox = Box(pDevice);
    if (pBox == nullptr) return FALSE;
    AudioFormatRecord record{};
    record.formatTag = format.wFormatTag;
    record.samplesPerSec = format.nSamplesPerSec;
    record.channels = format.nChannels;
    record.bitsPerSample = format.wBitsPerSample;
    record.blockAlign = format.nBlockAlign;
    record.avgBytesPerSec = format.nAvgBytesPerSec;
    record.extraSize = format.cbSize;
    return pBox->SetAudioFormat(&record);
}

BOOL BoxDetectVideoStandard(CCaptureDevice* pDevice, long& lStandard)
{
    CGo7007Device* pBox = Box(pDevice);
    return pBox != nullptr && pBox->DetectVideoStandard(&lStandard);
}
