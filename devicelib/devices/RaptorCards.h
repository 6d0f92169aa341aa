// The Conexant Raptor card: its capture filter, whose driver keeps the card's
// I2C bus and GPIO lines behind a property set of its own (CRaptorAccess);
// the TV tuner, crossbar and TV audio filters found upstream of it and kept
// for the capture wrapper's lifetime; its crossbar with its own input map;
// and its hardware encoder with access to the encoder's property set.
#pragma once

#include <ksproxy.h>

#include "CaptureCard.h"

// {CFA8C7E7-5FF7-40D3-9B37-C45CBCC9BD53}: the Raptor encoder's own properties.
DEFINE_GUID(PROPSETID_RaptorEncoder, 0xCFA8C7E7, 0x5FF7, 0x40D3, 0x9B, 0x37, 0xC4, 0x5C, 0xBC, 0xC9, 0xBD, 0x53);

// Opens on the capture filter; inputs are switched through the crossbar
// wrapper, keys come from the key receiver at BA.
class CRaptorCapture : public CCaptureCard<CRaptorCapture> {
public:
    using CCaptureCard::CCaptureCard;
    // Takes the companion filters out of the graph again.
    ~CRaptorCapture() override;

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

    // The upstream searches; each answers S_OK at once when it has found its
    // filter before.
    HRESULT FindTVTuner();
    HRESULT FindCrossbar();
    HRESULT FindTVAudio();

    int HasTunerFilter() const { return m_pTunerFilter ? 1 : 0; }
    HRESULT GetCrossbar(IAMCrossbar** crossbar);
    // 1 when the crossbar exists and routes `input` to `output`.
    int RouteCrossbar(int input, int output);
    HRESULT QueryTVAudio(void** tvAudio);

    static FilterDescriptor s_descriptor;

    IAMCrossbar* m_pCrossbar = nullptr;
    IAMTVTuner* m_pTVTuner = nullptr;
    IBaseFilter* m_pCrossbarFilter = nullptr;
    IBaseFilter* m_pTVAudioFilter = nullptr;

private:
    // IID `iid` upstream of the capture pin, on interleaved streams first.
    HRESULT FindUpstream(REFIID iid, void** face);
    // `face` found upstream, and its filter in `filter`.
    template <typename Face, typename Filter>
    HRESULT FindCompanion(REFIID iid, Face*& face, Filter*& filter);
    template <typename Face>
    void RemoveCompanion(Face*& filter);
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
