// The PCI TV cards on the Philips 713x decoder and the PhTVTune cards. The
// _IO, _3 and _PIP cards and both PhTVTune cards carry the GPIO controller
// with the byte split over bits 19-23 and 25-27; the _IO card also hands its
// driver an event and runs a callback on a worker whenever it is signalled.
#pragma once

#include <ksproxy.h>

#include "CaptureCard.h"
#include "GpioController.h"
#include "KsPropertyAccess.h"

// Opens a card bus back-end of type Access on the capture filter (bus kind 2),
// without asking the filter which sets it supports.
template <class Access>
HRESULT OpenCaptureFilterBus(CCaptureDevice& device);

class C713xIoCapture : public CCaptureCard<C713xIoCapture, CGpioControllerCard> {
public:
    C713xIoCapture(CRootGraph* graph, const CLSID* clsid);
    C713xIoCapture(CRootGraph* graph, const GUID* category, const char* name, int mode);
    ~C713xIoCapture() override;

    HRESULT OpenBus() override;
    // Each reopens the bus when it is not open; a failed step closes the
    // whole device and answers 0.
    int SetEventParam(DWORD value) override;
    int SetDeviceEvent(void (*callback)()) override;
    int StartDeviceEvents(DWORD value) override;
    int StopDeviceEvents() override;
    static FilterDescriptor s_descriptor;

private:
    bool EnsureBus();
    int Finish(HRESULT result);
};

// The controller cards that refuse a framed write without a bus.
template <class Card>
class CLaneControllerCard : public CCaptureCard<Card, CGpioControllerCard> {
public:
    CLaneControllerCard(CRootGraph* graph, const CLSID* clsid)
        : CCaptureCard<Card, CGpioControllerCard>(graph, clsid, kLaneWiring)
    {
    }
    CLaneControllerCard(CRootGraph* graph, const GUID* category, const char* name, int mode)
        : CCaptureCard<Card, CGpioControllerCard>(graph, category, name, mode, kLaneWiring)
    {
    }
    HRESULT OpenBus() override { return OpenCaptureFilterBus<CKsPropertyAccess>(*this); }
};

class C713x3Capture : public CLaneControllerCard<C713x3Capture> {
public:
    using CLaneControllerCard::CLaneControllerCard;
    void SetDefaults() override { m_strName = "PhTVTune"; }
    static FilterDescriptor s_descriptor;
};

// Its framed writes keep the input and mute lines (bits 12-14) as read.
class C713xPipCapture : public CLaneControllerCard<C713xPipCapture> {
public:
    using CLaneControllerCard::CLaneControllerCard;
    void SetDefaults() override { m_strName = "PhTVTune"; }
    int WriteGpioSequence(DWORD value, DWORD mask, int pauseMs) override;
    static FilterDescriptor s_descriptor;

protected:
    // Tells the user, as the only card of its family to do so.
    void ReportOpeningLockFailed() override;
};

// The tuner bytes at EEPROM 160 and 161; every external video kind sets
// bit 12 alone.
template <class Card, class Access>
class CPhTVTuneCard : public CLaneControllerCard<Card> {
public:
    using CLaneControllerCard<Card>::CLaneControllerCard;
    void SetDefaults() override
    {
        this->m_strName = "PhTVTune";
        this->m_byMakerOffset = 160;
        this->m_byTypeOffset = 161;
    }
    HRESULT OpenBus() override { return OpenCaptureFilterBus<Access>(*this); }
    int SetVideoInput(int kind, int enable) override;
};


class C713xCapture : public CCaptureCard<C713xCapture> {
public:
    using CCaptureCard::CCaptureCard;
    static FilterDescriptor s_descriptor;
};
class C713xFeyralCapture : public CCaptureCard<C713xFeyralCapture> {
public:
    using CCaptureCard::CCaptureCard;
    void SetDefaults() override { m_nRemotePollMs = 140; }
    static FilterDescriptor s_descriptor;
};
class CMarrowickCapture : public CPhTVTuneCard<CMarrowickCapture, CKsPropertyAccess> {
public:
    using CPhTVTuneCard::CPhTVTuneCard;
    static FilterDescriptor s_descriptor;
};
class CPendrelCapture : public CPhTVTuneCard<CPendrelCapture, CPhTVTuneAccess> {
public:
    using CPhTVTuneCard::CPhTVTuneCard;
    static FilterDescriptor s_descriptor;
};

#define ORVANE_PLAIN_CROSSBAR(Card)                                                                             \
    class Card : public CCrossbarCard<Card> {                                                                   \
    public:                                                                                                     \
        using CCrossbarCard::CCrossbarCard;                                                                     \
        static FilterDescriptor s_descriptor;                                                                   \
    }
ORVANE_PLAIN_CROSSBAR(C713xCrossbar);
ORVANE_PLAIN_CROSSBAR(C713xIoCrossbar);
ORVANE_PLAIN_CROSSBAR(C713x3Crossbar);
ORVANE_PLAIN_CROSSBAR(C713xPipCrossbar);
ORVANE_PLAIN_CROSSBAR(C713xFeyralCrossbar);
ORVANE_PLAIN_CROSSBAR(CMarrowickCrossbar);
ORVANE_PLAIN_CROSSBAR(CPendrelCrossbar);
