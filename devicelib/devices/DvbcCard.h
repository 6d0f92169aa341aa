// The DVB-C card: its capture filter with a private control interface, the
// card's own library (DM1105.h) for its EEPROM, an I/O port and the infrared
// keys, and the placeholder bus that refuses every transfer so that the
// device base's GPIO, I2C and tuner operations fail harmlessly.
#pragma once

#include <atomic>

#include "CaptureCard.h"
#include "platform/hardware/DvbcFilterControlInterface.h"

struct DvbcChannelEntry {
    DWORD lowKHz;
    DWORD highKHz;
    DWORD reserved;
};

class CDvbcCapture : public CCaptureCard<CDvbcCapture> {
public:
    using CCaptureCard::CCaptureCard;
    // Ends the key registration first, so that no key reaches a device that
    // is going.
    ~CDvbcCapture() override;

    // Valid only with the filter's control interface; the base opening then
    // makes the fallback tuner on the placeholder bus.
    BOOL Init() override;
    // The placeholder bus, bus kind 16; S_OK whatever its Attach said.
    HRESULT OpenBus() override;
    // Through the library, one byte at a time. A start above 0x7F, a count
    // below 1 or no data: S_OK and nothing touched.
    HRESULT WriteEeprom(const BYTE* data, BYTE offset, int* count, int pauseMs) override;
    HRESULT ReadEeprom(BYTE* buffer, BYTE offset, int* count) override;

    void SetNotifyTarget(HWND window, int value2, int value3);
    // At most one device of the process takes the library's keys; 1 when this
    // or another already does.
    int RegisterIrKeys();
    void UnregisterIrKeys();
    // Posts WM_REMOTE_KEY with the key's low byte once; later keys are dropped
    // until the registration is renewed.
    void PostKey(int event, int key);

    void SetChannelTable(const DvbcChannelEntry* entries, int count);
    const DvbcChannelEntry* GetChannelEntry(int index) const;
    int GetChannelCount() const { return m_nChannelCount; }
    void GetFrequencyRange(DWORD* low, DWORD* high) const;
    void GetAuxPair(int out[2]) const;
    void SetAuxPair(const int in[2]);
    // Port 0x18: 0x90 when on, else 0; the library's result.
    int SetPortBits(int on);
    // 1 when the `size` bytes at `p` can be read (and, with `writable`,
    // written); 0 for a null pointer or a range that cannot.
    static int IsValidBuffer(const void* p, int size, int writable);

    int CallFilterMethod1();
    int CallFilterMethod2();
    int CallFilterMethod3(int first, int second);
    int CallFilterMethod5();
    int CallFilterMethod6(int value);
    int CallFilterMethod7(int value);
    int CallFilterMethod8(int value);
    int CallFilterMethod9(int value);
    int CallFilterMethod10(int value);
    int CallFilterMethod12(int value);
    int CallFilterMethod18(int first, int second);

    static FilterDescriptor s_descriptor;

    IDvbcFilterControl* m_pFilterControl = nullptr;
    DvbcChannelEntry* m_pChannelTable = nullptr;
    int m_nChannelCount = 0;
    int m_nSymbolRate = 6875;
    int m_nMode = 2;
    std::atomic<HWND> m_hKeyWnd{nullptr};
    int m_nNotifyValue2 = 0;
    int m_nNotifyValue3 = 0;
    std::atomic<int> m_bKeyPosted{0};
    int m_aAuxPair[2] = {0, 0};

private:
    template <typename... Parameters, typename... Arguments>
    int CallFilter(HRESULT (STDMETHODCALLTYPE IDvbcFilterControl::*method)(Parameters...), Arguments... arguments);
};

// The device whose keys the library reports; null when none.
extern std::atomic<CDvbcCapture*> g_dvbcKeyDevice;
// Handed to the library: passes the key to the registered device.
void DvbcIrKeyCallback(int event, int key);
