#include "AviMuxWrapper.h"

#include "InterfaceCall.h"

FilterDescriptor CAviMuxWrapper::s_descriptor{58, &CLSID_AviDest, nullptr, "Microsoft Mux Filter",
                                              CreateFilterWrapper<CAviMuxWrapper>};

namespace {

constexpr REFERENCE_TIME kInterleave = 1000;
constexpr REFERENCE_TIME kPreroll = 750;

}  // namespace

BOOL CAviMuxWrapper::Init()
{
    // The multiplexer grows an input pin for every stream connected to it.
    m_bRefreshPins = 1;
    if (!CFilterWrapper::Init()) return 0;
    return ConfigureMux();
}

BOOL CAviMuxWrapper::ConfigureMux()
{
    IConfigAviMux* mux = nullptr;
    if (m_pFilter->QueryInterface(IID_PPV_ARGS(&mux)) != S_OK) return 0;
    IConfigInterleaving* interleaving = nullptr;
    BOOL configured = mux->SetOutputCompatibilityIndex(TRUE) == S_OK &&
                      m_pFilter->QueryInterface(IID_PPV_ARGS(&interleaving)) == S_OK;
    if (configured) {
        interleaving->put_Interleaving(&kInterleave, &kPreroll);
        interleaving->put_Mode(INTERLEAVE_NONE);
    }
    ReleaseInterface(interleaving);
    ReleaseInterface(mux);
    return configured;
}
