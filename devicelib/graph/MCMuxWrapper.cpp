#include "MCMuxWrapper.h"

#include <string>

#include "InterfaceCall.h"
#include "TextConversion.h"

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

BOOL CMCMuxWrapper::SetFileName(const char* name)
{
    std::u16string wide = AnsiToWide(name);
    return CallSucceeded(m_pFileSink, &IFileSinkFilter::SetFileName, name ? wide.c_str() : nullptr, nullptr);
}

BOOL CMCMuxWrapper::GetFileName(char* out)
{
    if (!m_pFileSink || !out) return 0;
    LPOLESTR name = nullptr;
    HRESULT result = m_pFileSink->GetCurFile(&name, nullptr);
    WideToAnsi(name, out, MAX_PATH);
    CoTaskMemFree(name);
    return SUCCEEDED(result);
}

BOOL CMCMuxWrapper::SetAudioSyncOnFirstVideo(LONG on)
{
    return CallSucceeded(m_pMuxParams, &IMCMuxParams::SetParameter, MC_MUX_PARAM_AUDIO_SYNC_ON_FIRST_VIDEO, on);
}

BOOL CMCMuxWrapper::MuxSettings3(LONG* value) { return CallSucceeded(m_pMuxSettings, &IMCMuxSettings::GetStreamType, value); }
BOOL CMCMuxWrapper::MuxSettings4(LONG value) { return CallSucceeded(m_pMuxSettings, &IMCMuxSettings::Setting4, value); }
BOOL CMCMuxWrapper::MuxSettings5(LONG value) { return CallSucceeded(m_pMuxSettings, &IMCMuxSettings::Setting5, value); }
BOOL CMCMuxWrapper::MuxSettings6(MCMuxSettingsRecord record)
{
    return CallSucceeded(m_pMuxSettings, &IMCMuxSettings::Setting6, &record);
}
BOOL CMCMuxWrapper::MuxSettings7(LONG first, LONG second)
{
    return CallSucceeded(m_pMuxSettings, &IMCMuxSettings::Setting7, first, second);
}
BOOL CMCMuxWrapper::MuxParams3(LONG id, LONG* value) { return CallSucceeded(m_pMuxParams, &IMCMuxParams::GetParameter, id, value); }
BOOL CMCMuxWrapper::MuxParams4(LONG id, LONG value) { return CallSucceeded(m_pMuxParams, &IMCMuxParams::SetParameter, id, value); }
