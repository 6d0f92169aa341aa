#include "ScanThreads.h"

#include <algorithm>
#include <cmath>
#include <deque>

#include "Tuner.h"

namespace {

// FM: the wait after each frequency.
constexpr DWORD kRadioSettleMs = 150;
// TV search steps; the frequency itself is kept in single precision.
constexpr double kFineStep = 62.5;
constexpr double kCoarseStep = 125.0;
// After a failed or unlocked status read the carrier is not near.
constexpr double kNoLockStep = 375.0;
// A probe reached again within this many probes is where the AFC settles.
constexpr size_t kHistoryLength = 4;
// The channel-table walk searches an entry only inside the band widened so far.
constexpr int kBandMarginKHz = 1000;

void PostStep(HWND window, float kHz, int found)
{
    PostMessageA(window, WM_TUNER_SCAN_STEP, static_cast<WPARAM>(static_cast<int>(kHz)), found);
}

float Stepped(float kHz, double step) { return static_cast<float>(kHz + step); }

}  // namespace

CRadioScanThread::CRadioScanThread(CTuner* tuner) : m_pTuner(tuner) {}

CRadioScanThread::~CRadioScanThread() { Stop(); }

BOOL CRadioScanThread::IsValid()
{
    if (!m_pTuner || !m_pTuner->Parameters().radio.supported) return 0;
    return CThread::IsValid();
}

void CRadioScanThread::SetRange(int startKHz, int endKHz)
{
    InterlockedExchange(&m_nStart, startKHz);
    InterlockedExchange(&m_nEnd, endKHz);
}

void CRadioScanThread::SetStep(int kHz) { InterlockedExchange(&m_nStep, kHz); }

void CRadioScanThread::SetLockAdvance(int kHz)
{
    if (kHz > 0) InterlockedExchange(&m_nLockAdvance, kHz);
}

void CRadioScanThread::Run()
{
    const HWND window = m_pTuner->GetNotifyWindow();
    // The tuner's step, read once, wins over one handed to the thread earlier.
    const long long step = m_pTuner->GetRadioStep();
    // Wide enough that a range ending near the top of an int still ends.
    long long kHz = m_nStart;
    while (kHz <= m_nEnd) {
        if (m_pTuner->SetRadioFrequency(static_cast<float>(kHz))) {
            if (WaitForSingleObject(m_hStopEvent, kRadioSettleMs) != WAIT_TIMEOUT) break;
            int code = -1;
            const int locked =
                m_pTuner->ReadRadioStatus(&code) && code == m_pTuner->Parameters().radio.lockedCode ? 1 : 0;
            PostStep(window, static_cast<float>(kHz), locked);
            if (locked) kHz += m_nLockAdvance - step;
        }
        kHz += step;
    }
    m_pTuner->m_nBusy = 0;
    PostMessageA(window, WM_TUNER_SCAN_DONE, 0, 0);
}

CTVSearchThread::CTVSearchThread(CTuner* tuner)
    : m_pTuner(tuner), m_nBandLow(tuner ? tuner->Parameters().bands.tvMinimum : 0),
      m_nBandHigh(tuner ? tuner->Parameters().bands.tvMaximum : 0)
{
}

CTVSearchThread::~CTVSearchThread() { Stop(); }

BOOL CTVSearchThread::IsValid() { return m_pTuner ? CThread::IsValid() : 0; }

void CTVSearchThread::SetListWindow(int kHz) { InterlockedExchange(&m_nListWindow, kHz); }

void CTVSearchThread::SetSearchStep(int kHz) { InterlockedExchange(&m_nSearchStep, kHz); }

void CTVSearchThread::SetFoundAdvance(int kHz) { InterlockedExchange(&m_nFoundAdvance, kHz); }

void CTVSearchThread::SetSweepWindow(int kHz) { InterlockedExchange(&m_nSweepWindow, kHz); }

void CTVSearchThread::SetBand(int lowKHz, int highKHz)
{
    InterlockedExchange(&m_nBandLow, lowKHz);
    InterlockedExchange(&m_nBandHigh, highKHz);
}

void CTVSearchThread::SetMode(int mode) { InterlockedExchange(&m_nMode, mode); }

void CTVSearchThread::SetSettleTime(int ms) { InterlockedExchange(&m_nSettleTime, ms); }

void CTVSearchThread::Run()
{
    const HWND window = m_pTuner->GetNotifyWindow();
    if (m_nMode)
        SweepBand(window);
    else
        WalkChannelTable(window);
    m_pTuner->m_nBusy = 0;
    PostMessageA(window, WM_TUNER_SCAN_DONE, 0, 0);
}

void CTVSearchThread::WalkChannelTable(HWND window)
{
    const float* table = m_pTuner->GetChannelTable();
    const int count = m_pTuner->GetChannelCount();
    const TunerBands& bands = m_pTuner->Parameters().bands;
    for (int index = 0; index < count && !m_bStop; ++index) {
        const float centre = table[index] * 1000.0f;
        const float low = centre - static_cast<float>(m_nListWindow);
        const float high = centre + static_cast<float>(m_nListWindow);
        float result = centre;
        int found = 0;
        if (static_cast<float>(bands.tvMinimum - kBandMarginKHz) < low &&
            static_cast<float>(bands.tvMaximum + kBandMarginKHz) > high)
            SearchWindow(low, high, centre, &result, &found);
        // Every entry is reported, also one skipped or cut short by a stop.
        PostStep(window, result, found);
    }
}

void CTVSearchThread::SweepBand(HWND window)
{
    float centre = static_cast<float>(m_nBandLow);
    while (static_cast<float>(m_nBandHigh) > centre && !m_bStop) {
        const float halfWindow = static_cast<float>(m_nSweepWindow);
        float result = centre;
        int found = 0;
        // A window cut short by a stop is not reported.
        if (SearchWindow(centre - halfWindow, centre + halfWindow, centre, &result, &found))
            PostStep(window, result, found);
        centre = found ? result + static_cast<float>(m_nFoundAdvance) : centre + 2 * halfWindow;
    }
}

int CTVSearchThread::SearchWindow(float low, float high, float centre, float* frequency, int* found)
{
    if (low >= high) return 0;
    const int downFar = m_pTuner->GetAfcCodeDownFar();
    const int downNear = m_pTuner->GetAfcCodeDownNear();
    const int centred = m_pTuner->GetAfcCodeCentred();
    const int upNear = m_pTuner->GetAfcCodeUpNear();
    auto report = [&](float kHz) {
        *frequency = std::trunc(kHz);
        *found = 1;
        return 1;
    };

    int code = upNear;
    if (m_pTuner->SetTVFrequency(centre)) {
        if (!Settle()) return 0;
        if (m_pTuner->IsTVLocked() && ConfirmLock(&code)) return report(centre);
    }

    // From the low edge, following the AFC; newest probe first.
    std::deque<float> history;
    float kHz = low;
    while (low <= kHz && kHz <= high) {
        // Coming back to a recent probe means the AFC settles here.
        if (std::find(history.begin(), history.end(), kHz) != history.end()) return report(kHz);
        history.push_front(kHz);
        if (history.size() > kHistoryLength) history.pop_back();

        if (!m_pTuner->SetTVFrequency(kHz)) {
            kHz = Stepped(kHz, kCoarseStep);
            continue;
        }
        if (!Settle()) return 0;
        code = upNear;
        if (!m_pTuner->ReadTVStatus(&code)) {
            kHz = Stepped(kHz, kNoLockStep);
        } else if (code == downFar) {
            kHz = Stepped(kHz, -kCoarseStep);
        } else if (code == downNear) {
            kHz = Stepped(kHz, -kFineStep);
        } else if (code == centred) {
            // Unconfirmed, the probe stays where it is and the next pass finds
            // it in the history.
            if (ConfirmLock(&code)) return report(kHz);
        } else if (code == upNear) {
            kHz = Stepped(kHz, kFineStep);
        } else {
            kHz = Stepped(kHz, kCoarseStep);
        }
    }
    return 1;
}

int CTVSearchThread::ConfirmLock(int* code)
{
    int locked = 0;
    if (m_pTuner->IsSignalPresent(&locked)) return locked ? 1 : 0;
    const int centred = m_pTuner->GetAfcCodeCentred();
    for (int read = 0; read < 3; ++read)
        if (!m_pTuner->ReadTVStatus(code) || *code != centred) return 0;
    return 1;
}

bool CTVSearchThread::Settle()
{
    return WaitForSingleObject(m_hStopEvent, static_cast<DWORD>(m_nSettleTime)) == WAIT_TIMEOUT;
}
