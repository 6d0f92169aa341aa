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
    ReleaseInterfaces();
    if (!CFilterWrapper::Init()) return 0;
    // Both are asked for; a wrapper that fails keeps neither.
    bool settings = SUCCEEDED(m_pFilter->QueryInterface(IID_PPV_ARGS(&m_pAudioSettings)));
    bool params = SUCCEEDED(m_pFilter->QueryInterface(IID_PPV_ARGS(&m_pAudioParams)));
    if (settings && params) return 1;
    ReleaseInterfaces();
    return 0;
}

BOOL CMCAudioEncoderWrapper::SetStreamType(LONG type)
{
    return CallSucceeded(m_pAudioSettings, &IMCAudioSettings::SetStreamType, type);
}

BOOL CMCAudioEncoderWrapper::AudioSettings3(LONG value) { return CallSucceeded(m_pAudioSettings, &IMCAudioSettings::Setting3, value); }
BOOL CMCAudioEncoderWrapper::AudioSettings4(LONG value) { return CallSucceeded(m_pAudioSettings, &IMCAudioSettings::Setting4, value); }
BOOL CMCAudioEncoderWrapper::AudioSettings5(LONG value) { return CallSucceeded(m_pAudioSettings, &IMCAudioSettings::Setting5, value); }
BOOL CMCAudioEncoderWrapper::AudioSettings6(LONG value) { return CallSucceeded(m_pAudioSettings, &IMCAudioSettings::Setting6, value); }
BOOL CMCAudioEncoderWrapper::AudioSettings7(LONG value) { return CallSucceeded(m_pAudioSettings, &IMCAudioSettings::Setting7, value); }
BOOL CMCAudioEncoderWrapper::AudioSettings8(LONG value) { return CallSucceeded(m_pAudioSettings, &IMCAudioSettings::Setting8, value); }
BOOL CMCAudioEncoderWrapper::AudioSettings9(LONG value) { return CallSucceeded(m_pAudioSettings, &IMCAudioSettings::Setting9, value); }
BOOL CMCAudioEncoderWrapper::AudioSettings10(LONG value) { return CallSucceeded(m_pAudioSettings, &IMCAudioSettings::Setting10, value); }
BOOL CMCAudioEncoderWrapper::AudioSettings11(LONG value) { return CallSucceeded(m_pAudioSettings, &IMCAudioSettings::Setting11, value); }
BOOL CMCAudioEncoderWrapper::AudioSettings12(MCAudioSettingsRecord record)
{
    return CallSucceeded(m_pAudioSettings, &IMCAudioSettings::Setting12, &record);
}
BOOL CMCAudioEncoderWrapper::AudioSettings13(LONG first, LONG second)
{
    return CallSucceeded(m_pAudioSettings, &IMCAudioSettings::Setting13, first, second);
}
BOOL CMCAudioEncoderWrapper::AudioParams3(LONG id, LONG* value)
{
    return CallSucceeded(m_pAudioParams, &IMCAudioParams::GetParameter, id, value);
}
BOOL CMCAudioEncoderWrapper::AudioParams4(LONG id, LONG value)
{
    return CallSucceeded(m_pAudioParams, &IMCAudioParams::SetParameter, id, value);
}
