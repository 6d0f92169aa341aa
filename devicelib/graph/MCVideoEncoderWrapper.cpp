/*
 * Obtains and releases the two interfaces that the inherited video forwarders call through; the
 * settings themselves are handled in MCVideoForwarders.
 */
#include "MCVideoEncoderWrapper.h"

#include "InterfaceCall.h"

FilterDescriptor CMCVideoEncoderWrapper::s_descriptor{67, &CLSID_MCVideoEncoder, nullptr,
                                                      "MainConcept Demo MPEG Video Encoder",
                                                      CreateFilterWrapper<CMCVideoEncoderWrapper>};

CMCVideoEncoderWrapper::~CMCVideoEncoderWrapper() { ReleaseInterfaces(); }

void CMCVideoEncoderWrapper::ReleaseInterfaces()
{
    ReleaseInterface(m_pVideoParams);
    ReleaseInterface(m_pVideoSettings);
}

BOOL CMCVideoEncoderWrapper::Init()
{
    ReleaseInterfaces();
    if (!CFilterWrapper::Init()) return 0;
    // Both queries run before either result is judged, and a single failure gives back whatever
    // the other one obtained.
    bool settings = SUCCEEDED(m_pFilter->QueryInterface(IID_PPV_ARGS(&m_pVideoSettings)));
    bool params = SUCCEEDED(m_pFilter->QueryInterface(IID_PPV_ARGS(&m_pVideoParams)));
    if (settings && params) return 1;
    ReleaseInterfaces();
    return 0;
}
