// The PCI cards whose driver offers the card bus set on a separate TV tuner
// filter and shares the GPIO lines under "GPIO_LOCK": the three Conexant
// 2388x cards and the Harnix and 2388x twins. The plain 2388x card reads its
// keys as the device base does; the others carry the GPIO controller with
// the byte in bits 16-23 and keep their input lines through
// CGpioLockKeepAccess.
#pragma once

#include <ksproxy.h>

#include "CaptureCard.h"
#include "GpioController.h"

class CBusAccess;

// Opens the card bus on the TV tuner filter named m_strName (bus kind 3):
// a lookup failure is returned with the back-end kept for Close; a failed
// attach deletes it.
HRESULT OpenTunerFilterBus(CCaptureDevice& device, CBusAccess* bus);

class CConexant2388xCapture : public CCaptureCard<CConexant2388xCapture> {
public:
    using CCaptureCard::CCaptureCard;
    void SetDefaults() override;
    HRESULT OpenBus() override;
    // Bits 12-13 under mask 0x7000.
    int SetVideoInput(int kind, int enable) override;
    static FilterDescriptor s_descriptor;
};

// A controller card on the GPIO-lock bus: its tuner filter's name, the time
// one key may be followed, and the input switch under "Mutex_Remote_Control".
class CGpioLockControllerCard : public CGpioControllerCard {
public:
    CGpioLockControllerCard(CRootGraph* graph, const CLSID* clsid);
    CGpioLockControllerCard(CRootGraph* graph, const GUID* category, const char* name, int mode);

    HRESULT OpenBus() override;
    // E_FAIL without touching the lines when the remote mutex is not obtained.
    int SetVideoInput(int kind, int enable) override;
    // Only > 0; the poll thread may be reading it.
    void SetKeyTimeout(int ms);

    volatile LONG m_nKeyTimeoutMs = 1000;

protected:
    DWORD KeyTimeoutMs() const override { return static_cast<DWORD>(m_nKeyTimeoutMs); }
};

// Video kinds on inputs 1, 2, 0 and audio kinds on 4, 5, 6.
class CGpioLockCrossbar : public CCrossbarBase {
public:
    using CCrossbarBase::CCrossbarBase;
    int MapInputPins() override;
};

// The cards differ in their names and in how long a key is followed.
template <class Card, int KeyTimeoutMs>
class CGpioLockCard : public CCaptureCard<Card, CGpioLockControllerCard> {
public:
    using CCaptureCard<Card, CGpioLockControllerCard>::CCaptureCard;
    void SetDefaults() override
    {
        this->m_strName = Card::kTunerName;
        this->m_nKeyTimeoutMs = KeyTimeoutMs;
    }
};

#define ORVANE_GPIO_LOCK_CARD(Card, timeoutMs, tunerName)                                                       \
    class Card : public CGpioLockCard<Card, timeoutMs> {                                                        \
    public:                                                                                                     \
        using CGpioLockCard::CGpioLockCard;                                                                     \
        static constexpr const char* kTunerName = tunerName;                                                   \
        static FilterDescriptor s_descriptor;                                                                   \
    }
#define ORVANE_GPIO_LOCK_CROSSBAR(Card)                                                                         \
    class Card : public CCrossbarCard<Card, CGpioLockCrossbar> {                                                \
    public:                                                                                                     \
        using CCrossbarCard::CCrossbarCard;                                                                     \
        static FilterDescriptor s_descriptor;                                                                   \
    }

ORVANE_GPIO_LOCK_CARD(CConexant2388x1Capture, 1000, "Conexant 2388x_1 Tuner");
ORVANE_GPIO_LOCK_CARD(CConexant2388x3Capture, 500, "Conexant 2388x_3 Tuner");
ORVANE_GPIO_LOCK_CARD(CHarnixCapture, 500, "Harnix Tuner");
ORVANE_GPIO_LOCK_CARD(C2388xCapture, 500, "2388x Tuner");
ORVANE_GPIO_LOCK_CROSSBAR(CConexant2388xCrossbar);
ORVANE_GPIO_LOCK_CROSSBAR(CConexant2388x1Crossbar);
ORVANE_GPIO_LOCK_CROSSBAR(CConexant2388x3Crossbar);
ORVANE_GPIO_LOCK_CROSSBAR(CHarnixCrossbar);
ORVANE_GPIO_LOCK_CROSSBAR(C2388xCrossbar);
