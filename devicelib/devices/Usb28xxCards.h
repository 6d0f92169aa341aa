// The USB 28xx bridge boxes: their bus is the bridge found by friendly name
// (CUsb28xxAccess), their tuner a multi-model tuner judged by the decoder at
// 42 (or 4B), the board code at BB register 32 names the tuner, inputs are
// switched on the bridge's GPIO byte and, by the crossbars, on the decoder
// behind the bridge at 4A.
#pragma once

#include "CaptureCard.h"
#include "MultiModelTuner.h"
#include "Usb28xxAccess.h"

class CUsb28xxCapture : public CCaptureDevice {
public:
    using CCaptureDevice::CCaptureDevice;

    void SetDefaults() override;
    HRESULT GetTVFormat(LONG* current, LONG* available) override;
    HRESULT PutTVFormat(LONG standard) override;
    // After 300 ms for the lines to settle: bits 0-1 pick the input, bits
    // 2-3 are kept; disabling sets bits 0-2.
    int SetVideoInput(int kind, int enable) override;
    int ReadRemoteKey(BYTE* key) override;
    // The bridge named m_strName, bus kind 4.
    HRESULT OpenBus() override;
    // A multi-model tuner written at C6 that took over the factory's model;
    // none for type 0.
    int CreateSavedTuner() override;
    int LoadTunerInfo() override;
    int SelectTuner(int type) override;
    // By the board code at BB register 32; code 0 reads the EEPROM, and an
    // unknown or unreadable type there gives 93. Always 0.
    HRESULT ReadTunerInfo(int* maker, int* type) override;

    // The addresses that answer with the tuner's lock bit; needs a tuner.
    int ListI2CAddresses(std::vector<BYTE>* found, int last);
    int GetDecoderAddress(BYTE* address);
    // The largest YUY2 picture the capture pin offers for a video standard,
    // as width and height; 1 when it offers one.
    int FindLargestYuy2Size(int size[2]);

protected:
    // The family's defaults with the box's name.
    void UseName(const char* name);
    HRESULT OpenBridge(const char* name, int busKind);
    // The bus and tuner as this family makes them: every bus it opens is the
    // bridge back-end (OpenBridge) and every tuner it makes a multi-model
    // tuner (CreateSavedTuner). Null while there is none.
    CUsb28xxAccess* Bridge() const { return static_cast<CUsb28xxAccess*>(m_pBus); }
    CMultiModelTuner* MultiModelTuner() const { return static_cast<CMultiModelTuner*>(m_pTuner); }
};

class CUsb28xxCrossbar : public CCrossbarBase {
public:
    using CCrossbarBase::CCrossbarBase;
    // The decoder's register 2 through a connection of its own to the bridge.
    int RouteVideoInput(int kind) override;
    int MapInputPins() override;

protected:
    virtual const char* BridgeName() const = 0;
    virtual bool RoutesFilterFirst() const { return false; }
    virtual bool VideoFromInputOne() const { return false; }
};

#define ORVANE_USB28XX_CAPTURE(Card, name)                                                                     \
    class Card : public CCaptureCard<Card, CUsb28xxCapture> {                                                   \
    public:                                                                                                     \
        using CCaptureCard::CCaptureCard;                                                                       \
        void SetDefaults() override { UseName(name); }                                                       \
        static FilterDescriptor s_descriptor;                                                                   \
    }
#define ORVANE_USB28XX_CROSSBAR(Card, bridge, filterFirst, fromInputOne)                                        \
    class Card : public CCrossbarCard<Card, CUsb28xxCrossbar> {                                                 \
    public:                                                                                                     \
        using CCrossbarCard::CCrossbarCard;                                                                     \
        static FilterDescriptor s_descriptor;                                                                   \
                                                                                                                \
    protected:                                                                                                  \
        const char* BridgeName() const override { return bridge; }                                              \
        bool RoutesFilterFirst() const override { return filterFirst; }                                         \
        bool VideoFromInputOne() const override { return fromInputOne; }                                        \
    }

ORVANE_USB28XX_CAPTURE(CUsb2800Capture, "USB 2800 Video");
ORVANE_USB28XX_CAPTURE(CUsb2820Capture, "USB 2820 Video");

// After the key waits, register 30 is cleared and the controller given 10 ms.
class CUsbTvBoxCapture : public CCaptureCard<CUsbTvBoxCapture, CUsb28xxCapture> {
public:
    using CCaptureCard::CCaptureCard;
    void SetDefaults() override { UseName("Orvane USB TV Box Video"); }
    int ReadRemoteKey(BYTE* key) override;
    static FilterDescriptor s_descriptor;
};

// Reads its tuner bytes at C0 and C1 when it first opens, at D0 and D1 after.
class CUsb2821Capture : public CCaptureCard<CUsb2821Capture, CUsb28xxCapture> {
public:
    using CCaptureCard::CCaptureCard;
    void SetDefaults() override { UseName("USB 2821 Video"); }
    int CreateSavedTuner() override;
    int ReadAC97(int reg, WORD* value);
    int WriteAC97(int reg, int value);
    int GetBridgeProperty(int id, void* value);
    int SetBridgeProperty(int id, int value);
    static FilterDescriptor s_descriptor;
};

// Its bridge is always "USB 2881 Video", bus kind 8.
class CUsb2881Capture : public CCaptureCard<CUsb2881Capture, CUsb28xxCapture> {
public:
    using CCaptureCard::CCaptureCard;
    void SetDefaults() override { UseName("USB 2881 TVTuner"); }
    HRESULT OpenBus() override;
    static FilterDescriptor s_descriptor;
};

ORVANE_USB28XX_CROSSBAR(CUsb2800Crossbar, "USB 2800 TVTuner", false, false);
ORVANE_USB28XX_CROSSBAR(CUsbTvBoxCrossbar, "Orvane USB TV Box TVTuner", false, false);
ORVANE_USB28XX_CROSSBAR(CUsb2820Crossbar, "USB 2820 Crossbar", true, true);
ORVANE_USB28XX_CROSSBAR(CUsb2821Crossbar, "USB 2821 Crossbar", false, false);
ORVANE_USB28XX_CROSSBAR(CUsb2881Crossbar, "USB 2800 TVTuner", false, true);
