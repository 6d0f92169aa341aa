/*
 * Programs a PLL tuner module over I2C and manages its two scan threads. A frequency is checked or
 * clamped against the model's parameters, converted to a divider and sent as one block; a status
 * byte read back gives the lock and the AFC code. StartScan builds a suspended thread, hands it
 * the stored settings and only then resumes it, with a busy flag keeping a second scan out.
 * StopScan has to run before anything a scan uses is destroyed.
 */
#include "Tuner.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "BusAccess.h"
#include "ScanThreads.h"
#include "TunerHost.h"

namespace {

// The divider factor of TV programming, a 62.5 kHz step. As a float it lies
// just above 0.016, so that exact multiples such as (f + IF) = 100000 kHz give
// 1600 and not 1599; the sum and product are formed wider than a float.
constexpr float kTVDividerFactor = 0.016f;
// FM: a 31.25 kHz step.
constexpr double kRadioDividerFactor = 0.032;

}  // namespace

// These are in MHz while the tuning functions take kHz, so 49.75 stands for 49750 kHz.
const float g_defaultChannelTable[95] = {
    49.75f, 57.75f, 65.75f, 77.25f, 85.25f, 112.25f, 120.25f, 128.25f, 136.25f, 144.25f, 152.25f, 160.25f, 168.25f,
    176.25f, 184.25f, 192.25f, 200.25f, 208.25f, 216.25f, 224.25f, 232.25f, 240.25f, 248.25f, 256.25f, 264.25f,
    272.25f, 280.25f, 288.25f, 296.25f, 304.25f, 312.25f, 320.25f, 328.25f, 336.25f, 344.25f, 352.25f, 360.25f,
    368.25f, 376.25f, 384.25f, 392.25f, 400.25f, 408.25f, 416.25f, 424.25f, 432.25f, 440.25f, 448.25f, 456.25f,
    464.25f, 471.25f, 479.25f, 487.25f, 495.25f, 503.25f, 511.25f, 519.25f, 527.25f, 535.25f, 543.25f, 551.25f,
    559.25f, 607.25f, 615.25f, 623.25f, 631.25f, 639.25f, 647.25f, 655.25f, 663.25f, 671.25f, 679.25f, 687.25f,
    695.25f, 703.25f, 711.25f, 719.25f, 727.25f, 735.25f, 743.25f, 751.25f, 759.25f, 767.25f, 775.25f, 783.25f,
    791.25f, 799.25f, 807.25f, 815.25f, 823.25f, 831.25f, 839.25f, 847.25f, 855.25f, 863.25f,
};

CTuner::CTuner(CBusAccess* bus)
    : m_pBus(bus), m_pChannelTable(g_defaultChannelTable),
      m_nChannelCount(static_cast<int>(std::size(g_defaultChannelTable)))
{
}

// By now the derived part is gone, so a model whose overrides a scan may call has to stop it in
// its own destructor. Deleting a null pointer does nothing, which covers scans never started.
CTuner::~CTuner()
{
    delete m_pTVSearch;
    delete m_pRadioScan;
}

int CTuner::SetRadioFrequency(float kHz)
{
    // NaN would slip through both clamping steps, as every comparison with it is false, and its
    // conversion to an integer is undefined.
    if (std::isnan(kHz)) return 0;
    const TunerRadio& radio = m_params.radio;
    float clamped = std::min(kHz, static_cast<float>(radio.end));
    if (clamped < static_cast<float>(radio.start)) clamped = static_cast<float>(radio.start);
    // The fraction is dropped: 100000 kHz with an IF of 10700 kHz gives 3542.4, so 3542 is sent.
    const double divider = (static_cast<double>(clamped) + radio.ifKHz) * kRadioDividerFactor;
    return WriteRadioDivider(static_cast<unsigned>(static_cast<long long>(divider)));
}

int CTuner::ReadRadioStatus(int* code) { return ReadPllStatus(code); }

int CTuner::IsRadioLocked()
{
    // -1 lies outside the codes 0 to 7 that ReadPllStatus delivers, so an unset code cannot pass
    // for a lock.
    int code = -1;
    return ReadRadioStatus(&code) && code == m_params.radio.lockedCode ? 1 : 0;
}

int CTuner::IsTVLocked()
{
    int code = -1;
    return ReadTVStatus(&code) && code == m_params.afc.centred ? 1 : 0;
}

int CTuner::SetTVFrequency(float kHz)
{
    const TunerBands& bands = m_params.bands;
    // NaN passes both comparisons; it must not reach the divider.
    if (std::isnan(kHz)) return 0;
    if (kHz > static_cast<float>(bands.tvMaximum) || kHz < static_cast<float>(bands.tvMinimum)) return 0;
    return WriteTVDivider(kHz, m_params.ifKHz, BandByteFor(kHz));
}

int CTuner::ReadTVStatus(int* code) { return ReadPllStatus(code); }

int CTuner::CreateRadioScanThread()
{
    delete m_pRadioScan;
    // With nothrow a failed allocation leaves null here, which StartScan tests.
    m_pRadioScan = new (std::nothrow) CRadioScanThread(this);
    return m_pRadioScan ? 1 : 0;
}

int CTuner::CreateTVSearchThread()
{
    delete m_pTVSearch;
    m_pTVSearch = new (std::nothrow) CTVSearchThread(this);
    return m_pTVSearch ? 1 : 0;
}

// The base has no demodulator to program, so it accepts any standard and does nothing.
int CTuner::SetVideoStandard(int standard) { return 1; }

int CTuner::IsSignalPresent(int* locked)
{
    // On either failure path *locked keeps the caller's value, so callers should initialise it.
    if (!m_pDevice) return 0;
    LONG answer = 0;
    HRESULT result = m_pDevice->IsSignalLocked(&answer);
    // The decoder may need a moment after a channel change.
    if (SUCCEEDED(result) && answer == 0) {
        Sleep(10);
        result = m_pDevice->IsSignalLocked(&answer);
    }
    if (FAILED(result)) return 0;
    if (locked) *locked = answer;
    return 1;
}

int CTuner::StartScan(int tv, int sweep)
{
    if (m_nBusy) return 0;
    CThread* started = nullptr;
    if (tv) {
        CreateTVSearchThread();
        if (!m_pTVSearch) return 0;
        // Set before Resume because the thread clears the flag when its run ends; setting it
        // afterwards could overwrite that and leave the tuner busy for good.
        m_nBusy = 1;
        m_pTVSearch->SetListWindow(m_nListHalfWindow);
        m_pTVSearch->SetSearchStep(m_nSearchStep);
        // The band and the sweep's advance and window are handed over for a sweep only; the
        // channel-table walk keeps to the list window.
        if (sweep) {
            m_pTVSearch->SetFoundAdvance(m_nSweepFoundAdvance);
            m_pTVSearch->SetSweepWindow(m_nSweepHalfWindow);
            m_pTVSearch->SetBand(m_nSweepLow, m_nSweepHigh);
        }
        m_pTVSearch->SetMode(sweep);
        m_pTVSearch->SetSettleTime(m_nSettleTime);
        started = m_pTVSearch;
    } else {
        if (!m_params.radio.supported) return 0;
        CreateRadioScanThread();
        if (!m_pRadioScan) return 0;
        m_nBusy = 1;
        m_pRadioScan->SetRange(m_params.radio.start, m_params.radio.end);
        m_pRadioScan->SetStep(m_nRadioStep);
        m_pRadioScan->SetLockAdvance(m_nRadioLockAdvance);
        started = m_pRadioScan;
    }
    // A thread the system could not create never runs to clear the flag.
    if (started->Resume() == -1) {
        m_nBusy = 0;
        return 0;
    }
    return 1;
}

void CTuner::StopScan()
{
    m_nBusy = 0;
    delete m_pTVSearch;
    // Nulled so that the setters, IsScanning and the destructor never reach a deleted thread.
    m_pTVSearch = nullptr;
    delete m_pRadioScan;
    m_pRadioScan = nullptr;
}

int CTuner::IsScanning() const
{
    // The flag alone is not enough: a thread object must also still have its thread.
    if (!m_nBusy) return 0;
    if (m_pTVSearch) return m_pTVSearch->HasThread() ? 1 : 0;
    if (m_pRadioScan) return m_pRadioScan->HasThread() ? 1 : 0;
    return 1;
}

void CTuner::SetChannelWindow(int kHz)
{
    // Stored for the next StartScan as well as passed to a search that exists now.
    m_nListHalfWindow = kHz;
    if (m_pTVSearch) m_pTVSearch->SetListWindow(kHz);
}

void CTuner::SetSearchStep(int kHz)
{
    m_nSearchStep = kHz;
    if (m_pTVSearch) m_pTVSearch->SetSearchStep(kHz);
}

void CTuner::SetSettleTime(int ms)
{
    if (ms <= 0) return;
    m_nSettleTime = ms;
    if (m_pTVSearch) m_pTVSearch->SetSettleTime(ms);
}

int CTuner::SetRadioStep(int kHz)
{
    if (kHz < 1) return 0;
    // Read only by StartScan, so an FM scan already running keeps its old step.
    m_nRadioStep = kHz;
    return 1;
}

int CTuner::SetRadioLockAdvance(int kHz)
{
    if (kHz <= 0) return 0;
    m_nRadioLockAdvance = kHz;
    return 1;
}

int CTuner::SetRadioRange(int startKHz, int endKHz)
{
    if (!m_params.radio.supported || startKHz < 1 || startKHz > endKHz) return 0;
    // This also moves the limits to which SetRadioFrequency clamps, not just the scan range.
    m_params.radio.start = startKHz;
    m_params.radio.end = endKHz;
    return 1;
}

int CTuner::SetSweepParams(int foundAdvanceKHz, int halfWindowKHz)
{
    // Equal values are refused too; the defaults, 1000 within 3500, satisfy the rule.
    if (halfWindowKHz <= 0 || halfWindowKHz >= foundAdvanceKHz) return 0;
    m_nSweepFoundAdvance = foundAdvanceKHz;
    m_nSweepHalfWindow = halfWindowKHz;
    return 1;
}

int CTuner::SetScanRange(int lowKHz, int highKHz)
{
    if (lowKHz <= 0 || lowKHz >= highKHz) return 0;
    m_nSweepLow = lowKHz;
    m_nSweepHigh = highKHz;
    return 1;
}

void CTuner::SetChannelTable(const float* carriersMHz, int count)
{
    // Only the pointer is kept, so the array must outlive its use here. A null table or a negative
    // count gives a count of 0.
    m_pChannelTable = carriersMHz;
    m_nChannelCount = carriersMHz ? std::max(count, 0) : 0;
}

void CTuner::SetI2CAddresses(BYTE readAddress, BYTE writeAddress)
{
    m_params.bytes.readAddress = readAddress;
    m_params.bytes.writeAddress = writeAddress;
}

// Each split belongs to the band above it: with the defaults 169999 kHz takes 0x01, 170000 takes
// 0x02 and 450000 takes 0x08.
BYTE CTuner::BandByteFor(float kHz) const
{
    const TunerBands& bands = m_params.bands;
    if (kHz < static_cast<float>(bands.split1)) return m_params.bytes.lowBand;
    if (kHz < static_cast<float>(bands.split2)) return m_params.bytes.midBand;
    return m_params.bytes.highBand;
}

int CTuner::WriteTVDivider(float kHz, int ifKHz, BYTE band, std::optional<BYTE> auxiliary)
{
    if (!m_pBus) return 0;
    const long double divider =
        (static_cast<long double>(kHz) + ifKHz) * static_cast<long double>(kTVDividerFactor);
    const auto n = static_cast<unsigned>(static_cast<long long>(divider));
    // The divider goes out high byte first. With the defaults 48250 kHz plus 38900 is 87150, times
    // 0.016 is 1394.4, so 1394 or 0x0572 is sent as C0 05 72 CE 01.
    BYTE bytes[6] = {m_params.bytes.writeAddress, static_cast<BYTE>(n >> 8), static_cast<BYTE>(n),
                     m_params.bytes.control,      band,                      auxiliary.value_or(0)};
    // The sixth byte goes out only when the caller supplied one; otherwise its 0 merely fills the
    // array.
    return m_pBus->I2C_WriteSeq(bytes, auxiliary ? 6 : 5) == S_OK ? 1 : 0;
}

int CTuner::WriteRadioDivider(unsigned divider)
{
    if (!m_pBus) return 0;
    BYTE bytes[5] = {m_params.bytes.writeAddress, static_cast<BYTE>(divider >> 8), static_cast<BYTE>(divider),
                     m_params.radio.control, m_params.radio.band};
    return m_pBus->I2C_WriteSeq(bytes, 5) == S_OK ? 1 : 0;
}

bool CTuner::ReadStatusByte(BYTE address, BYTE* status)
{
    // One buffer serves both ways: it carries the address in and the status byte out. *status is
    // written only after a successful read.
    BYTE buffer[1] = {address};
    if (!m_pBus || m_pBus->I2C_ReadSeq(buffer, 1) != S_OK) return false;
    *status = buffer[0];
    return true;
}

int CTuner::ReadPllStatus(int* code)
{
    BYTE status = 0;
    if (!ReadStatusByte(m_params.bytes.readAddress, &status)) return 0;
    // With the default mask 0x40 a status of 0x42 returns 1 with code 2, the default centred code,
    // while 0x02 returns 0 and leaves *code alone.
    if (!(status & m_params.lockMask)) return 0;
    if (code) *code = status & 0x07;
    return 1;
}
