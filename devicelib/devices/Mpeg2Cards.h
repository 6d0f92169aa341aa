// The MPEG-2 encoder cards: the MPEG-2 Box, whose bus is the I2C tunnel of
// the Conexant encoder driver on its capture filter, with its crossbar; the
// BlackBird card's crossbar and its encoder filter with access to the
// encoder property set.
#pragma once

#include <ksproxy.h>

#include "CaptureCard.h"
#include "CompanionCards.h"

class CMpeg2BoxCapture : public CCaptureCard<CMpeg2BoxCapture> {
public:
    using CCaptureCard::CCaptureCard;
    ~CMpeg2BoxCapture() override;

    // EEPROM at A2, keys polled every 100 ms.
    void SetDefaults() override;
    // The base opening, then the capture filter's IKsPropertySet, held for
    // the object's life; 1 with both.
    BOOL Init() override;
    // CConexantAccess on the capture filter, bus kind 10.
    HRESULT OpenBus() override;
    // E_NOTIMPL: the box switches no inputs this way.
    int SetVideoInput(int kind, int enable) override;
    // Through the tunnel on the capture filter: a key waits while register
    // 30 of the controller at BA reads 1; register 31 holds it.
    int ReadRemoteKey(BYTE* key) override;
    int HasTunerFilter() const { return m_pTunerFilter ? 1 : 0; }

    static FilterDescriptor s_descriptor;

    IKsPropertySet* m_pKsPropertySet = nullptr;
};

// Finds its tuner, crossbar and TV audio filters upstream and reaches its
// bus through the tuner filter (the capture filter without one).
class CBlackBirdCapture : public CCaptureCard<CBlackBirdCapture, CCompanionCardDevice> {
public:
    using CCaptureCard::CCaptureCard;

    // EEPROM at A0, keys polled every 100 ms, the tuner filter's name.
    void SetDefaults() override;
    // E_NOTIMPL: inputs go through the crossbar.
    int SetVideoInput(int kind, int enable) override;
    // The card has no remote control: never a key.
    int ReadRemoteKey(BYTE* key) override;
    // CBlackBirdAccess, bus kind 11, on the tuner filter, which is then put
    // in TV mode on channel 1.
    HRESULT OpenBus() override;
    // The IF demodulator's mode of a tuner of type 100; 0 for any other.
    int SetDemodMode(int mode);

    static FilterDescriptor s_descriptor;
};

// Six or more pins: video on 2, 0, 1 and audio on 4, 3; fewer: video on 0
// and 1 for kinds 1 and 2, audio kind 1 on 2; the other kinds have no input.
class CMpeg2BoxCrossbar : public CCrossbarCard<CMpeg2BoxCrossbar> {
public:
    using CCrossbarCard::CCrossbarCard;
    int MapInputPins() override;
    int HasManyPins() const { return m_nPinCount > 5 ? 1 : 0; }
    static FilterDescriptor s_descriptor;
};

// Seven pins: video on 0, 2, 1 and audio on 3, 4; otherwise video on 1, 2, 0
// and audio on 4, 5, 6.
class CBlackBirdCrossbar : public CCrossbarCard<CBlackBirdCrossbar> {
public:
    using CCrossbarCard::CCrossbarCard;
    int MapInputPins() override;
    static FilterDescriptor s_descriptor;
};

// Valid only with the encoder's IKsPropertySet; properties of the encoder
// set pass through as the caller gives them, the data serving as instance
// and property data.
class CBlackBirdEncoder : public CFilterCard<CBlackBirdEncoder, CFilterWrapper> {
public:
    using CFilterCard::CFilterCard;
    ~CBlackBirdEncoder() override;

    BOOL Init() override;
    int SetProperty(ULONG id, void* data, ULONG size);
    int GetProperty(ULONG id, void* data, ULONG size);

    static FilterDescriptor s_descriptor;

    IKsPropertySet* m_pKsPropertySet = nullptr;
};
