#include "MCMuxWrapper.h"

#include "InterfaceCall.h"
#include "SinkFileName.h"

FilterDescriptor CMCMuxWrapper::s_descriptor{73, &CLSID_MCMultiplexer, nullptr, "MainConcept Demo MPEG Multiplexer",
                                             CreateFilterWrapper<CMCMuxWrapper>};

CMCMuxWrapper::~CMCMuxWrapper() { ReleaseInterfaces(); }

void CMCMuxWrapper::ReleaseInterfaces()
{
    ReleaseInterface(m_pFileSink);
    ReleaseInterface(m_pMuxParams);
    ReleaseInterface(m_pMuxSettings);
}

BOOL CMCMuxWrapper::Init()
{
    ReleaseInterfaces();
    // The multiplexer grows an input pin for every stream connected to it.
    m_bRefreshPins = 1;
    if (!CFilterWrapper::Init()) return 0;
    // All three are asked for, whichever is missing; a wrapper that fails
    // keeps none, so that nothing reaches a filter it could not set up.
    bool settings = SUCCEEDED(m_pFilter->QueryInterface(IID_PPV_ARGS(&m_pMuxSettings)));
    bool params = SUCCEEDED(m_pFilter->QueryInterface(IID_PPV_ARGS(&m_pMuxParams)));
    bool sink = SUCCEEDED(m_pFilter->QueryInterface(IID_PPV_ARGS(&m_pFileSink)));
    if (settings && params && sink) return 1;
    ReleaseInterfaces();
    return 0;
}

BOOL CMCMuxWrapper::SetStreamType(LONG type) { return CallSucceeded(m_pMuxSettings, &IMCMuxSettings::SetStreamType, type); }

BOOL CMCMuxWrapper::SetFileName(const char* name) { return SetSinkFileName(m_pFileSink, name); }

BOOL CMCMuxWrapper::GetFileName(char* out) { return GetSinkFileName(m_pFileSink, out); }

BOOL CMCMuxWrapper::SetAudioSyncOnFirstVideo(LONG on)
{
    return CallSucceeded(m_pMuxParams, &IMCMuxParams::SetParameter, MC_MUX_PARAM_AUDIO_SYNC_ON_FIRST_VIDEO, on);
}

BOOL CMCMuxWrapper::MuxParams3(LONG id, LONG* value) { return CallSucceeded(m_pMuxParams, &IMCMuxParams::GetParameter, id, value); }
BOOL CMCMuxWrapper::MuxParams4(LONG id, LONG value) { return CallSucceeded(m_pMuxParams, &IMCMuxParams::SetParameter, id, value); }
