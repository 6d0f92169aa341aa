// The USB register boxes (Drummet and Fallowin, twins on the USB bridge that
// differ only in their bus kind) and the Sablon device on the Conexant
// encoder set, with their crossbars.
#pragma once

#include "TridentCards.h"

class CXCEIVE2028;

// The bridge boxes open whatever their bus answered, read their tuner bytes
// without corrections, and switch no inputs.
class CUsbRegisterBoxDevice : public CTridentDevice {
public:
    using CTridentDevice::CTridentDevice;

    BOOL Init() override;
    int SetVideoInput(int kind, int enable) override;
    // The EEPROM read's result; the tuner falls back in CreateSavedTuner.
    int LoadTunerInfo() override;
    // Without bus traffic: every address from 0x40 up answers, so the tuner
    // address detection settles on C0 / C1.
    int ProbeI2CAddress(BYTE address) override;
    // For the firmware-script tuner (type 91): its base firmware again, and
    // its reset line driven low; the type itself for any other tuner.
    int ReloadTunerFirmware();
    int SetTunerResetLine();

protected:
    virtual int BridgeBusKind() const = 0;
    HRESULT OpenBus() override;

private:
    // The firmware-script tuner of type 91; null for any other tuner.
    CXCEIVE2028* FirmwareTuner();
};

class CDrummetCapture : public CCaptureCard<CDrummetCapture, CUsbRegisterBoxDevice> {
public:
    using CCaptureCard::CCaptureCard;
    static FilterDescriptor s_descriptor;

protected:
    int BridgeBusKind() const override { return 12; }
};

class CFallowinCapture : public CCaptureCard<CFallowinCapture, CUsbRegisterBoxDevice> {
public:
    using CCaptureCard::CCaptureCard;
    static FilterDescriptor s_descriptor;

protected:
    int BridgeBusKind() const override { return 14; }
};

// Its EEPROM at A2 records the tuner at 160 and 161; keys come through the
// Conexant I2C tunnel from the controller at BA.
class CSablonCapture : public CCaptureCard<CSablonCapture> {
public:
    using CCaptureCard::CCaptureCard;
    BOOL Init() override;
    HRESULT OpenBus() override;
    int ReadRemoteKey(BYTE* key) override;
    int HasTunerFilter() const { return m_pTunerFilter ? 1 : 0; }
    static FilterDescriptor s_descriptor;
};

class CSablonCrossbar : public CCrossbarCard<CSablonCrossbar> {
public:
    using CCrossbarCard::CCrossbarCard;
    // 1 when the crossbar filter has more than five pins.
    int HasManyPins();
    static FilterDescriptor s_descriptor;
};

ORVANE_TRIDENT_FILTER(CDrummetCrossbar, CTridentCrossbarBase);
ORVANE_TRIDENT_FILTER(CFallowinCrossbar, CTridentCrossbarBase);
