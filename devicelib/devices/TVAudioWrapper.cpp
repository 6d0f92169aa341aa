#include "TVAudioWrapper.h"

#include "InterfaceCall.h"

CTVAudioWrapper::~CTVAudioWrapper() { ReleaseInterface(m_pTVAudio); }

BOOL CTVAudioWrapper::Init()
{
    if (!CFilterWrapper::Init()) return 0;
    ReleaseInterface(m_pTVAudio);
    return SUCCEEDED(m_pFilter->QueryInterface(IID_IAMTVAudio, reinterpret_cast<void**>(&m_pTVAudio))) ? 1 : 0;
}

int CTVAudioWrapper::GetTVAudioMode(LONG* mode) { return m_pTVAudio && m_pTVAudio->get_TVAudioMode(mode) >= 0; }

int CTVAudioWrapper::GetAvailableTVAudioModes(LONG* modes)
{
    return m_pTVAudio && m_pTVAudio->GetAvailableTVAudioModes(modes) >= 0;
}

int CTVAudioWrapper::GetHardwareTVAudioModes(LONG* modes)
{
    return m_pTVAudio && m_pTVAudio->GetHardwareSupportedTVAudioModes(modes) >= 0;
}

int CTVAudioWrapper::SetTVAudioMode(LONG mode) { return m_pTVAudio && m_pTVAudio->put_TVAudioMode(mode) >= 0; }
