/*
 * Keeps two interfaces of the encoder, both held or neither, and sets the stream type through one
 * of them.
 */
#include "MCAudioEncoderWrapper.h"

#include "InterfaceCall.h"

FilterDescriptor CMCAudioEncoderWrapper::s_descriptor{71, &CLSID_MCAudioEncoder, nullptr,
                                                      "MainConcept Demo MPEG Audio Encoder",
                                                      CreateFilterWrapper<CMCAudioEncoderWrapper>};

CMCAudioEncoderWrapper::~CMCAudioEncoderWrapper() { ReleaseInterfaces(); }

void CMCAudioEncoderWrapper::ReleaseInterfaces()
{
    ReleaseInterface(m_pAudioParams);
    ReleaseInterface(m_pAudioSettings);
}

BOOL CMCAudioEncoderWrapper::Init()
{
    // Lets go of an earlier Init's references, so that a repeated call neither leaks them nor
    // leaves them in place if it fails.
    ReleaseInterfaces();
    if (!CFilterWrapper::Init()) return 0;
    // Both are asked for; a wrapper that fails keeps neither.
    bool settings = SUCCEEDED(m_pFilter->QueryInterface(IID_PPV_ARGS(&m_pAudioSettings)));
    bool params = SUCCEEDED(m_pFilter->QueryInterface(IID_PPV_ARGS(&m_pAudioParams)));
    if (settings && params) return 1;
    // One of the two queries may have succeeded, so its reference is dropped here; afterwards
    // SetStreamType gives 0.
    ReleaseInterfaces();
    return 0;
}

BOOL CMCAudioEncoderWrapper::SetStreamType(LONG type)
{
    return CallSucceeded(m_pAudioSettings, &IMCAudioSettings::SetStreamType, type);
}
