// Capture devices whose driver installs its TV tuner, crossbar and TV audio
// filters upstream of the capture filter: the capture wrapper finds them
// through the capture graph builder when it opens, keeps them for its
// lifetime and takes them out of the graph when it goes.
#pragma once

#include "CaptureDevice.h"

class CCompanionCardDevice : public CCaptureDevice {
public:
    using CCaptureDevice::CCaptureDevice;
    // Takes the companion filters out of the graph again.
    ~CCompanionCardDevice() override;

    // The upstream searches; each answers S_OK at once when it has found its
    // filter before.
    HRESULT FindTVTuner();
    HRESULT FindCrossbar();
    HRESULT FindTVAudio();

    int HasTunerFilter() const { return m_pTunerFilter ? 1 : 0; }
    // E_POINTER for a null out or without a crossbar.
    HRESULT GetCrossbar(IAMCrossbar** crossbar);
    // 1 when the crossbar exists and routes `input` to `output`.
    int RouteCrossbar(int input, int output);
    HRESULT QueryTVAudio(void** tvAudio);

    IAMCrossbar* m_pCrossbar = nullptr;
    IAMTVTuner* m_pTVTuner = nullptr;
    IBaseFilter* m_pCrossbarFilter = nullptr;
    IBaseFilter* m_pTVAudioFilter = nullptr;

protected:
    // The capture filter joins the graph for the searches (the builder looks
    // upstream only of a filter in its graph) and leaves it again; the
    // companions found stay.
    void BringCompanions();
    // Forgets the interfaces and releases the two filters kept by this class.
    void ForgetCompanions();

private:
    // IID `iid` upstream of the capture pin, on interleaved streams first.
    HRESULT FindUpstream(REFIID iid, void** face);
    // `face` found upstream, and its filter in `filter`.
    template <typename Face, typename Filter>
    HRESULT FindCompanion(REFIID iid, Face*& face, Filter*& filter);
    template <typename Face>
    void RemoveCompanion(Face*& filter);
};
