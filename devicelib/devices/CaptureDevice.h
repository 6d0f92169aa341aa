// The wrapper of a capture card's DirectShow capture filter. Every supported
// card is a class derived from it (see CaptureCard.h), made by name through
// its descriptor and kept by the TV engine as the current capture device.
//
// The base owns what every card shares: the bus back-end chosen when the
// device opens, the tuner made from the type id its EEPROM records, the
// remote-key poll thread, input switching over the GPIO lines, the proc-amp,
// the video decoder's TV format and lock, EEPROM access and the search for the
// tuner's I2C address. A card overrides only what differs; the base never asks
// which card it is.
//
// Opening (Init) holds the machine-wide "Mutex_Remote_Control", so that no
// program polls the card's keys while another opens it. The device owns its
// bus, tuner, key thread and event worker; Close ends them in that order
// (worker, key thread, tuner, bus), so a thread never outlives the bus it reads.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "CaptureFilterAccess.h"
#include "FilterWrapper.h"
#include "Thread.h"
#include "TunerHost.h"

class CBusAccess;
class CRemoteKeyThread;
class CTuner;


// Which back-end a device opened (m_nBusKind); card classes with back-ends of
// their own record further kinds.
enum BusKind {
    kBusNone = 0,
    kBusKsCommand = 1,
    kBusKsProperty = 2,
    kBusEncoderBox = 18,
};

// The maker letter of a tuner type id ('N' and 0 for an unknown type).
int TunerMakerLetter(int* letter, int type);

// True when `*count` bytes from `offset` lie inside the 256-byte EEPROM
// (at least one byte; a huge count must not wrap the sum).
bool EepromRangeFits(BYTE offset, const int* count);

// Reads the GPIO word without pause until a word whose (word & mask) is
// `armedValue` is followed by one that is not: 1 with the last armed word.
// 0 after a failed read, or when 500 ms pass without that edge.
int ReadGpioEdge(CBusAccess* bus, DWORD* word, DWORD mask, DWORD armedValue);

// Deletes a tuner after its scans are stopped and joined: a scan calls the
// model's own operations, which must not run while its parts are destroyed.
void DeleteTuner(CTuner* tuner);

class CCaptureDevice : public CFilterWrapper, public CDeviceEventSource, public ITunerHost {
public:
    CCaptureDevice(CRootGraph* graph, const CLSID* clsid);
    CCaptureDevice(CRootGraph* graph, const GUID* category, const char* name, int mode);
    ~CCaptureDevice() override;

    // "Capture" and "Preview" give the pins Init found; other names, and
    // those two before they are found, the wrapper's lookup.
    CPinInfo* FindPin(const char* name) override;
    void SetDefaults() override;
    // 1 when a tuner exists at the end: bus open, pins found, tuner made.
    BOOL Init() override;

    // The video decoder's standard: the available ones first when asked.
    virtual HRESULT GetTVFormat(LONG* current, LONG* available);
    virtual HRESULT PutTVFormat(LONG standard);
    // Kind 0 tuner, 1 and 2 external inputs; enable 0 mutes (bits 12-13 set).
    // The bus write's result, or the read's when the word could not be read.
    virtual int SetVideoInput(int kind, int enable);
    // 1 with a key: the GPIO low byte inverted, nibbles swapped; none while
    // bit 0x100 is set.
    virtual int ReadRemoteKey(BYTE* key);
    // An I2C block write whose first byte is the device address (2-256 bytes).
    virtual HRESULT WriteBlock(const BYTE* buffer, int length);
    virtual HRESULT WriteEeprom(const BYTE* data, BYTE offset, int* count, int pauseMs);
    // *count becomes the number of bytes read; S_OK when at least one was.
    virtual HRESULT ReadEeprom(BYTE* buffer, BYTE offset, int* count);
    // The command transport when the filter supports it, else the card bus.
    virtual HRESULT OpenBus();
    virtual int Close();
    virtual int CreateSavedTuner();
    virtual int LoadTunerInfo();
    virtual int WaitGpioBit(int level, int topUp);
    virtual int ReadEepromByte7();
    // Scans the bus and moves the tuner's addresses to where it answers.
    virtual int DetectTunerAddress(CTuner* tuner);
    virtual int SelectTuner(int type);
    virtual int ProbeI2CAddress(BYTE address);
    virtual HRESULT ReadTunerInfo(int* maker, int* type);
    // The tuner factory: a new tuner of the model for `type`, owned by the
    // caller, carrying this device; null for a type without a model.
    virtual CTuner* CreateTuner(int type);
    virtual int WriteGpioSequence(DWORD value, DWORD mask, int pauseMs);
    virtual int ReadGpioStrobed(DWORD* word);
    // Hooks of cards with a GPIO command protocol or driver events; the base
    // does nothing and returns 0.
    virtual int SendControlWord(DWORD word);
    virtual int ReadControlWord(DWORD* word);
    virtual int WaitControlReady(int which);
    virtual int SetEventParam(DWORD value);
    virtual int SetDeviceEvent(void (*callback)());
    virtual int StartDeviceEvents(DWORD value);
    virtual int StopDeviceEvents();
    // The decoder's horizontal lock; `locked` is written only on success.
    HRESULT IsSignalLocked(LONG* locked) override;
    // Kind 1-3 chooses the audio input; enable 0 sets the mute bit 0x4000.
    virtual int SetAudioInput(int kind, int enable);
    // The card's chip ids from the card bus property set.
    virtual int ReadDeviceId(int* id);

    // For the TV engine.
    HRESULT SetVideoProcAmp(int property, int value);
    HRESULT GetVideoProcAmp(int property, ProcAmpRecord* record);
    // Empty without a tuner.
    const std::vector<int>& GetTunerStandards() const;
    // Stores the standard in the tuner and applies it; 0 without a tuner.
    int SetTunerStandard(int standard);
    // 0 without a bus or without a notify window: nothing would poll.
    int StartRemoteKeyThread();
    void StopRemoteKeyThread();

    // For the tuners and the card classes.
    int GetBusKind() override { return m_nBusKind; }
    int ProbeTunerAddress(CTuner* tuner);
    int GetTunerType() const { return m_nTunerType; }
    int GetTunerMakerLetter() const { return m_nTunerMaker; }
    std::string GetTunerModelName() const;
    // The tuner's frequency, then its standard when the model asks for that;
    // 0 without a tuner.
    virtual int TuneTV(float kHz);
    HRESULT GetPinMediaType(AM_MEDIA_TYPE** type, int pin);
    int SetRemotePollInterval(int ms);
    int ScanI2CAddresses(std::vector<BYTE>& found);
    int ReadChipRegister(DWORD reg, BYTE* value);
    int AdoptTuner(CTuner* tuner);
    HRESULT QueryTunerInterface(void** tuner);
    const char* GetName() const { return m_strName.c_str(); }

    // One-line passes to the current tuner; 0 without one.
    int IsTunerScanning();
    int SetTunerRadioStep(int kHz);
    int SetTunerRadioRange(int startKHz, int endKHz);
    int SetTunerSweepParams(int foundAdvanceKHz, int halfWindowKHz);
    int SetTunerScanRange(int lowKHz, int highKHz);
    int SetTunerRadioLockAdvance(int kHz);
    int SetTunerSettleTime(int ms);
    int IsTunerTVLocked();
    int IsTunerRadioLocked();
    int ReadTunerTVStatus(int* code);
    int ReadTunerRadioStatus(int* code);
    // The tuner's second model code.
    int GetTunerTypeId();
    // Whether a tuner of `type` would lock at `kHz`: a trial tuner of the
    // model is made, tuned, given 150 ms and deleted; the current tuner stays.
    int ProbeTunerType(int type, float kHz);
    // The stream format of a card's capture filter, subtype indices 0 RGB555,
    // 1 RGB24, 2 YUY2, 3 YVU9, 4 YV12, 6 UYVY, 7 "CXF1", 8 "CXF2" (written as
    // YUY2 for 5 and any unlisted index).
    HRESULT GetStreamFormat(VideoStreamFormat* format);
    HRESULT SetStreamFormat(const VideoStreamFormat& format);
    CBusAccess* GetBus() const { return m_pBus; }

    CRemoteKeyThread* m_pRemoteThread = nullptr;
    CBusAccess* m_pBus = nullptr;
    HWND m_hNotifyWnd = nullptr;
    CTuner* m_pTuner = nullptr;
    int m_nBusKind = kBusNone;
    int m_nTunerMaker = 'N';
    int m_nTunerType = 0;
    CPinInfo* m_pCapturePin = nullptr;
    CPinInfo* m_pPreviewPin = nullptr;
    IUnknown* m_pTunerFilter = nullptr;
    std::string m_strName;
    BYTE m_byMakerOffset = 32;
    BYTE m_byTypeOffset = 33;
    BYTE m_byEepromAddr = 0xA0;
    int m_nRemotePollMs = 100;
    CEventWorkerThread* m_pEventWorker = nullptr;

protected:
    // Init could not take "Mutex_Remote_Control": most cards stay silent.
    virtual void ReportOpeningLockFailed();
    void FindCapturePins();
    // Waits out the input switch's settling time, then reads the GPIO word.
    HRESULT ReadGpioForSwitch(DWORD* word);
};
