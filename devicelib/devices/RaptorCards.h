// The Conexant Raptor card: its capture filter, whose driver keeps the card's
// I2C bus and GPIO lines behind a property set of its own (CRaptorAccess);
// the TV tuner, crossbar and TV audio filters found upstream of it and kept
// for the capture wrapper's lifetime; its crossbar with its own input map;
// and its hardware encoder with access to the encoder's property set.
#pragma once

#include <ksproxy.h>

#include "CaptureCard.h"
#include "CompanionCards.h"

// {CFA8C7E7-5FF7-40D3-9B37-C45CBCC9BD53}: the Raptor encoder's own properties.
DEFINE_GUID(PROPSETID_RaptorEncoder, 0xCFA8C7E7, 0x5FF7, 0x40D3, 0x9B, 0x37, 0xC4, 0x5C, 0xBC, 0xC9, 0xBD, 0x53);

// Opens on the capture filter; inputs are switched through the crossbar
// wrapper, keys come from the key receiver at BA.
class CRaptorCapture : public CCaptureCard<CRaptorCapture, CCompanionCardDevice> {
public:
    using CCaptureCard::CCaptureCard;

    void SetDefaults() override;
    // E_NOTIMPL: nothing is written.
    int SetVideoInput(int kind, int enable) override;
    // A key waits while register AA reads 1; register AB holds it.
    int ReadRemoteKey(BYTE* key) override;
    // Brings the companions into the graph, then attaches the back-end to
    // the capture filter (with the device only when a tuner was found) and
    // puts the tuner in TV mode.
    HRESULT OpenBus() override;
    // The card keeps no such byte.
    int ReadEepromByte7() override;

    static FilterDescriptor s_descriptor;
};

// Video kinds on inputs 0-2, audio kinds on inputs 5-7.
class CRaptorCrossbar : public CCrossbarCard<CRaptorCrossbar> {
public:
    using CCrossbarCard::CCrossbarCard;
    int MapInputPins() override;
    static FilterDescriptor s_descriptor;
};

// Valid only with the encoder's IKsPropertySet. The encoder's properties are
// passed through as the caller gives them, the buffer serving as instance
// and property data.
class CRaptorEncoder : public CFilterCard<CRaptorEncoder, CFilterWrapper> {
public:
    using CFilterCard::CFilterCard;
    ~CRaptorEncoder() override;

    BOOL Init() override;
    int SetProperty(ULONG id, void* buffer, ULONG size);
    int GetProperty(ULONG id, void* buffer, ULONG size);

    static FilterDescriptor s_descriptor;

    IKsPropertySet* m_pKsPropertySet = nullptr;
};
