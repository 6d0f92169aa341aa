// The two band scans a tuner runs on threads of their own: the FM scan steps
// through the FM band; the TV search walks the channel table or sweeps the
// whole band and homes in on each carrier with the module's AFC codes. Both
// report only by posting to the tuner's notify window: one WM_TUNER_SCAN_STEP
// per reported frequency, then one WM_TUNER_SCAN_DONE, also after a stop,
// once the tuner's busy flag is clear. Parameters arrive through interlocked
// setters, which a running scan reads afresh on every use.
#pragma once

#include <windows.h>

#include "Thread.h"

class CTuner;

// wParam: the frequency in kHz; lParam: 1 for a locked or found station.
inline constexpr UINT WM_TUNER_SCAN_STEP = 0x3979;
// wParam and lParam 0.
inline constexpr UINT WM_TUNER_SCAN_DONE = 0x3980;

class CRadioScanThread : public CThread {
public:
    explicit CRadioScanThread(CTuner* tuner);
    ~CRadioScanThread() override;

    // Without a tuner, or for a tuner without an FM section, the body never runs.
    BOOL IsValid() override;
    bool HasThread() const { return m_hThread != nullptr; }

    void SetRange(int startKHz, int endKHz);
    void SetStep(int kHz);
    // Values <= 0 are ignored.
    void SetLockAdvance(int kHz);

protected:
    void Run() override;
    int GetExitCode() override { return 0; }

private:
    CTuner* const m_pTuner;
    volatile LONG m_nStart = 0;
    volatile LONG m_nEnd = 0;
    volatile LONG m_nStep = 100;
    volatile LONG m_nLockAdvance = 100;
};

class CTVSearchThread : public CThread {
public:
    explicit CTVSearchThread(CTuner* tuner);
    ~CTVSearchThread() override;

    BOOL IsValid() override;
    bool HasThread() const { return m_hThread != nullptr; }

    void SetListWindow(int kHz);
    void SetSearchStep(int kHz);
    void SetFoundAdvance(int kHz);
    void SetSweepWindow(int kHz);
    void SetBand(int lowKHz, int highKHz);
    // 0 walks the channel table, nonzero sweeps the band.
    void SetMode(int mode);
    void SetSettleTime(int ms);

    // Searches [low, high] for a station, the centre first. 0 when the window
    // is empty or a stop came; 1 when the search ran to its end, with `found`
    // and `frequency` (whole kHz) set only when it found one.
    int SearchWindow(float low, float high, float centre, float* frequency, int* found);
    // 1 when the device's decoder, or else three centred status reads in a
    // row, confirm the lock.
    int ConfirmLock(int* code);

protected:
    void Run() override;
    int GetExitCode() override { return 0; }

private:
    void WalkChannelTable(HWND window);
    void SweepBand(HWND window);
    // Waits the settle time; false when a stop came instead.
    bool Settle();

    CTuner* const m_pTuner;
    volatile LONG m_nListWindow = 625;
    volatile LONG m_nSearchStep = 125;  // kept for the interface; no search reads it
    volatile LONG m_nFoundAdvance = 3000;
    volatile LONG m_nSweepWindow = 1000;
    volatile LONG m_nBandLow;
    volatile LONG m_nBandHigh;
    volatile LONG m_nSettleTime = 160;
    volatile LONG m_nMode = 0;
};
