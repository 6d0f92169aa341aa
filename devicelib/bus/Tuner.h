// One analog TV/FM tuner module behind a card's I2C bus: its band plan, band
// switch bytes, intermediate frequencies, addresses and status codes; the PLL
// programming of a classic four-byte module; its status byte; and the two
// band-scan threads it owns. The base describes a generic module with PAL
// defaults; each tuner model sets its own values and replaces the operations
// its module does differently. Frequencies are in kHz throughout.
#pragma once

#include <windows.h>

#include <atomic>
#include <optional>
#include <vector>

#include "VideoStandards.h"

class CBusAccess;
class CRadioScanThread;
class CTVSearchThread;
class ITunerHost;

// Band limits in kHz. Frequencies below split 1 take the low-band byte, those
// below split 2 the mid-band byte, the rest the high-band byte. The mid- and
// high-band lower limits describe the module; programming does not use them.
struct TunerBands {
    int tvMinimum;
    int split1;
    int midLower;
    int split2;
    int highLower;
    int tvMaximum;
};

struct TunerBytes {
    BYTE readAddress;   // 8-bit address of status reads
    BYTE writeAddress;  // and of PLL writes
    BYTE control;       // fourth byte of a TV PLL write
    BYTE lowBand;
    BYTE midBand;
    BYTE highBand;
};

struct TunerRadio {
    int supported;  // nonzero when a scan may use the FM section
    int start;
    int end;
    int ifKHz;
    BYTE control;
    BYTE band;
    int lockedCode;  // the status code that counts as an FM lock
};

// The PLL's AFC status codes, named by where the station lies: "up" means it
// is above the tuned frequency, so a search steps up.
struct TunerAfcCodes {
    int upFar;
    int upNear;
    int centred;
    int downNear;
    int downFar;
};

// What a tuner model sets: the module, not the scans.
struct TunerParameters {
    TunerBands bands = {48250, 170000, 170000, 450000, 450000, 863250};
    int ifKHz = 38900;
    TunerBytes bytes = {0xC0, 0xC0, 0xCE, 0x01, 0x02, 0x08};
    BYTE lockMask = 0x40;  // status bit that says the PLL is in lock
    TunerRadio radio = {0, 0, 0, 0, 0xCE, 0x01, 4};
    TunerAfcCodes afc = {4, 3, 2, 1, 0};
    int maker = 'N';
    int modelCode = 0;        // the tuner type id the model was made for
    int secondModelCode = 0;  // a further code some models set differently
    int standardAfterTune = 0;  // the device applies the standard after every tune
    int currentStandard = video_standard::kPalB;
};

// Picture carriers in MHz that the channel-table search walks by default.
extern const float g_defaultChannelTable[95];

class CTuner {
public:
    explicit CTuner(CBusAccess* bus);
    CTuner(const CTuner&) = delete;
    CTuner& operator=(const CTuner&) = delete;
    // Stops and joins the scan threads; the bus and the device are not owned.
    virtual ~CTuner();

    // FM: the frequency is clamped to the FM range. 1 when the PLL took it.
    virtual int SetRadioFrequency(float kHz);
    // One status byte; 1 with its AFC code when the PLL is in lock, else 0
    // (a failed read and a module out of lock look the same).
    virtual int ReadRadioStatus(int* code);
    virtual int IsRadioLocked();
    virtual int IsTVLocked();
    // TV: a frequency outside the band is refused, never clamped, and nothing
    // reaches the bus. 1 when the PLL took it.
    virtual int SetTVFrequency(float kHz);
    virtual int ReadTVStatus(int* code);
    // Replace the thread of that kind (the old one is stopped and joined) with
    // a new suspended one; 1 when one was made.
    virtual int CreateRadioScanThread();
    virtual int CreateTVSearchThread();
    // The device stores the standard as current before it calls this; models
    // with an IF demodulator program it here.
    virtual int SetVideoStandard(int standard);
    // Asks the owning device whether the video decoder holds a picture,
    // asking once more after 10 ms when it says no. 1 when the device answered.
    virtual int IsSignalPresent(int* locked);

    // A TV search (`sweep` chooses the whole-band sweep over the channel-table
    // walk) or an FM scan. 0 while a scan runs, without an FM section, or when
    // no thread could be made.
    int StartScan(int tv, int sweep);
    // Clears the busy flag and deletes both scan threads; the notify window
    // still receives the stopped scan's WM_TUNER_SCAN_DONE.
    void StopScan();
    int IsScanning() const;
    HWND GetNotifyWindow() const { return m_hNotifyWnd; }
    void SetNotifyWindow(HWND window) { m_hNotifyWnd = window; }

    int GetAfcCodeUpFar() const { return m_params.afc.upFar; }
    int GetAfcCodeUpNear() const { return m_params.afc.upNear; }
    int GetAfcCodeCentred() const { return m_params.afc.centred; }
    int GetAfcCodeDownNear() const { return m_params.afc.downNear; }
    int GetAfcCodeDownFar() const { return m_params.afc.downFar; }

    // Scan settings. Those with a result return 1 when they stored the value
    // and 0 when they refused it; a running search thread takes the new
    // window, step and settle time at once.
    void SetChannelWindow(int kHz);
    void SetSearchStep(int kHz);
    void SetSettleTime(int ms);  // only > 0
    int SetRadioStep(int kHz);  // only >= 1
    int SetRadioLockAdvance(int kHz);  // only > 0
    int SetRadioRange(int startKHz, int endKHz);  // with an FM section, 1 <= start <= end
    int SetSweepParams(int foundAdvanceKHz, int halfWindowKHz);  // 0 < half-window < advance
    int SetScanRange(int lowKHz, int highKHz);  // 0 < low < high: the sweep band
    int GetRadioStep() const { return m_nRadioStep; }

    // The carriers (MHz) the channel-table search walks; not owned.
    void SetChannelTable(const float* carriersMHz, int count);
    const float* GetChannelTable() const { return m_pChannelTable; }
    int GetChannelCount() const { return m_nChannelCount; }

    const TunerParameters& Parameters() const { return m_params; }
    // In the order the model added them.
    const std::vector<int>& GetSupportedStandards() const { return m_standards; }
    int GetCurrentStandard() const { return m_params.currentStandard; }
    void SetCurrentStandard(int standard) { m_params.currentStandard = standard; }
    // The device's address detection moves a module it finds elsewhere.
    void SetI2CAddresses(BYTE readAddress, BYTE writeAddress);

    CBusAccess* GetBus() const { return m_pBus; }
    ITunerHost* GetDevice() const { return m_pDevice; }
    void SetDevice(ITunerHost* device) { m_pDevice = device; }

protected:
    BYTE BandByteFor(float kHz) const;
    // Write address, divider (f + IF) / 62.5 kHz, control byte, `band` and an
    // optional further byte, as one block write; 1 on S_OK.
    int WriteTVDivider(float kHz, int ifKHz, BYTE band, std::optional<BYTE> auxiliary = {});
    // Write address, `divider`, FM control and band bytes; 1 on S_OK.
    int WriteRadioDivider(unsigned divider);
    // One byte read at `address`; false when the bus did not answer S_OK.
    bool ReadStatusByte(BYTE address, BYTE* status);
    // The PLL's status byte at the read address: 1 with bits 0-2 as the code
    // when a bit of the lock mask is set.
    int ReadPllStatus(int* code);
    void AddStandard(int standard) { m_standards.push_back(standard); }

    CBusAccess* m_pBus;
    TunerParameters m_params;
    std::vector<int> m_standards;

private:
    friend class CRadioScanThread;
    friend class CTVSearchThread;

    CTVSearchThread* m_pTVSearch = nullptr;
    CRadioScanThread* m_pRadioScan = nullptr;
    HWND m_hNotifyWnd = nullptr;
    // Set by StartScan on the UI thread, cleared there by StopScan and by the
    // scan thread when its run ends.
    std::atomic<int> m_nBusy{0};
    const float* m_pChannelTable;
    int m_nChannelCount;
    int m_nListHalfWindow = 625;
    int m_nSearchStep = 125;
    int m_nRadioStep = 100;
    int m_nRadioLockAdvance = 100;
    int m_nSweepFoundAdvance = 3500;
    int m_nSweepHalfWindow = 1000;
    int m_nSettleTime = 160;
    int m_nSweepLow = 48250;
    int m_nSweepHigh = 863250;
    ITunerHost* m_pDevice = nullptr;
};
