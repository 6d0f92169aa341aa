// The capture device's operations that only pass a call on: to the current
// tuner, to a trial tuner, and to the capture filter's stream configuration.
#include <iterator>

#include <uuids.h>

#include "CaptureDevice.h"
#include "Tuner.h"

namespace {

// {31465843-0000-0010-8000-00AA00389B71}, {32465843-...}: the card's own
// "CXF1" and "CXF2" picture formats.
ORVANE_FOURCC_SUBTYPE(MEDIASUBTYPE_CXF1, 0x31465843);
ORVANE_FOURCC_SUBTYPE(MEDIASUBTYPE_CXF2, 0x32465843);

constexpr int kYuy2 = 2;
constexpr StreamSubtype kCardSubtypeEntries[] = {
    {&MEDIASUBTYPE_RGB555, true}, {&MEDIASUBTYPE_RGB24, true}, {&MEDIASUBTYPE_YUY2, true},
    {&MEDIASUBTYPE_YVU9, true},   {&MEDIASUBTYPE_YV12, true},  {nullptr, false},
    {&MEDIASUBTYPE_UYVY, true},   {&MEDIASUBTYPE_CXF1, true},  {&MEDIASUBTYPE_CXF2, true}};
constexpr StreamSubtypeTable kCardSubtypes = {kCardSubtypeEntries, static_cast<int>(std::size(kCardSubtypeEntries)),
                                              kYuy2};
constexpr DWORD kProbeSettleMs = 150;

}  // namespace

int CCaptureDevice::IsTunerScanning() { return m_pTuner ? m_pTuner->IsScanning() : 0; }

int CCaptureDevice::SetTunerRadioStep(int kHz) { return m_pTuner ? m_pTuner->SetRadioStep(kHz) : 0; }

int CCaptureDevice::SetTunerRadioRange(int startKHz, int endKHz)
{
    return m_pTuner ? m_pTuner->SetRadioRange(startKHz, endKHz) : 0;
}

int CCaptureDevice::SetTunerSweepParams(int foundAdvanceKHz, int halfWindowKHz)
{
    return m_pTuner ? m_pTuner->SetSweepParams(foundAdvanceKHz, halfWindowKHz) : 0;
}

int CCaptureDevice::SetTunerScanRange(int lowKHz, int highKHz)
{
    return m_pTuner ? m_pTuner->SetScanRange(lowKHz, highKHz) : 0;
}

int CCaptureDevice::SetTunerRadioLockAdvance(int kHz) { return m_pTuner ? m_pTuner->SetRadioLockAdvance(kHz) : 0; }

int CCaptureDevice::SetTunerSettleTime(int ms)
{
    if (!m_pTuner) return 0;
    m_pTuner->SetSettleTime(ms);
    return 1;
}

int CCaptureDevice::IsTunerTVLocked() { return m_pTuner ? m_pTuner->IsTVLocked() : 0; }

int CCaptureDevice::IsTunerRadioLocked() { return m_pTuner ? m_pTuner->IsRadioLocked() : 0; }

int CCaptureDevice::ReadTunerTVStatus(int* code) { return m_pTuner && code ? m_pTuner->ReadTVStatus(code) : 0; }

int CCaptureDevice::ReadTunerRadioStatus(int* code)
{
    return m_pTuner && code ? m_pTuner->ReadRadioStatus(code) : 0;
}

int CCaptureDevice::GetTunerTypeId() { return m_pTuner ? m_pTuner->Parameters().secondModelCode : 0; }

int CCaptureDevice::ProbeTunerType(int type, float kHz)
{
    CTuner* trial = CreateTuner(type);
    if (!trial) return 0;
    trial->SetTVFrequency(kHz);
    Sleep(kProbeSettleMs);
    const int locked = trial->IsTVLocked();
    DeleteTuner(trial);
    return locked;
}

HRESULT CCaptureDevice::GetStreamFormat(VideoStreamFormat* format)
{
    return ReadFilterStreamFormat(m_pGraph, m_pFilter, kCardSubtypes, format);
}

HRESULT CCaptureDevice::SetStreamFormat(const VideoStreamFormat& format)
{
    return WriteFilterStreamFormat(m_pGraph, m_pFilter, kCardSubtypes, format);
}
