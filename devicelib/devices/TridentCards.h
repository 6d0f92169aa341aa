// The Trident-based capture devices and the Cobrinth box: devices whose bus
// is not the PCI cards' property set but USB vendor requests to the Trident
// chip (the TridVid card, the Trident USB box) or I/O controls on the box's
// device interface (Cobrinth). All three read keys from the controller at BB
// and open under "Mutex_Remote_Control" in an Init of their own.
#pragma once

#include "CaptureCard.h"
#include "TVAudioWrapper.h"

// What the two Trident devices share: the bus through the request tunnel,
// keys at BB, and the chip operations on the bridge's registers.
class CTridentDevice : public CCaptureDevice {
public:
    using CCaptureDevice::CCaptureDevice;

    // Opens the bus and, when it opened, reads the EEPROM's tuner bytes and
    // makes the tuner; the bus kind is not examined. 1 with a tuner.
    BOOL Init() override;
    int ReadRemoteKey(BYTE* key) override;
    // The byte at EEPROM offset 3, with the read's result in the upper bytes.
    int ReadEepromByte7() override;

    // The chip's registers: 1 when the bit holds (also without a bus or
    // after a failed read).
    int IsReg58Bit0Clear();
    int IsReg60Bit0Set();
    int WriteRegister128(int value);
    int WriteChipRegister(int address, int value);
    int Tune(float kHz) { return TuneTV(kHz); }
    int WriteKeyRegister();
    // The largest UYVY picture the capture pin offers for a video standard,
    // as width and height; 1 when it offers one.
    int GetLargestCaptureSize(int out[2]);
    // The base stream format with the chip's subtypes: 0 RGB555, 1 RGB24,
    // 2 YUY2, 3 YVU9, 4 YV12, any other index UYVY. S_FALSE without filter or
    // graph.
    HRESULT SetStreamFormat(const VideoStreamFormat& format);
};

class CTridVidCapture : public CCaptureCard<CTridVidCapture, CTridentDevice> {
public:
    using CCaptureCard::CCaptureCard;
    // CUsbRequestAccess on the capture filter, bus kind 0.
    HRESULT OpenBus() override;
    // An unknown maker becomes 'A', a type 0 or 255 becomes 133.
    int LoadTunerInfo() override;
    // One plain GPIO write; the pause is ignored.
    int WriteGpioSequence(DWORD value, DWORD mask, int pauseMs) override;
    static FilterDescriptor s_descriptor;
};

class CTridentUsbCapture : public CCaptureCard<CTridentUsbCapture, CTridentDevice> {
public:
    using CCaptureCard::CCaptureCard;
    // CTridentUsbAccess on the capture filter, bus kind 17.
    HRESULT OpenBus() override;
    // The EEPROM's values as read, without corrections.
    int LoadTunerInfo() override;
    int SetResetLow();
    static FilterDescriptor s_descriptor;
};

// The Cobrinth box: the firmware-script tuner (type 91) always, a signal
// always reported locked, the bus by device interface and device index.
class CCobrinthCapture : public CCaptureCard<CCobrinthCapture> {
public:
    using CCaptureCard::CCaptureCard;
    // Valid once the filter is there and the opening lock was taken, whether
    // or not the bus opened.
    BOOL Init() override;
    HRESULT OpenBus() override;
    int ReadRemoteKey(BYTE* key) override;
    HRESULT IsSignalLocked(LONG* locked) override;
    int WriteKeyRegister();
    static FilterDescriptor s_descriptor;
};

// Video kinds on inputs 0-2, audio kinds on inputs 4-6.
class CTridentCrossbarBase : public CCrossbarBase {
public:
    using CCrossbarBase::CCrossbarBase;
    int MapInputPins() override;
};

#define ORVANE_TRIDENT_FILTER(Card, Base)                                                                       \
    class Card : public CFilterCard<Card, Base> {                                                               \
    public:                                                                                                     \
        using CFilterCard::CFilterCard;                                                                         \
        static FilterDescriptor s_descriptor;                                                                   \
    }

ORVANE_TRIDENT_FILTER(CTridVidCrossbar, CTridentCrossbarBase);
ORVANE_TRIDENT_FILTER(CTridentUsbCrossbar, CTridentCrossbarBase);
ORVANE_TRIDENT_FILTER(CTridentUsbTvAudio, CTVAudioWrapper);
ORVANE_TRIDENT_FILTER(CCobrinthCrossbar, CCrossbarBase);
ORVANE_TRIDENT_FILTER(CCobrinthAudioDecoder, CTVAudioWrapper);
