#include "AudioRendererWrapper.h"

FilterDescriptor CAudioRendererWrapper::s_descriptor{122, &CLSID_AudioRender, nullptr, "Audio Render",
                                                     CreateFilterWrapper<CAudioRendererWrapper>};

BOOL CAudioRendererWrapper::GetMute(int* muted)
{
    if (!m_pBasicAudio) return 0;
    LONG volume = 0;
    HRESULT result = m_pBasicAudio->get_Volume(&volume);
    if (FAILED(result)) return 0;
    *muted = IsMutedVolume(volume);
    m_bMuted = *muted;
    if (!m_bMuted) m_nVolume = volume;
    return 1;
}
