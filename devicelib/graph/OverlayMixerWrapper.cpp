/*
 * Drives the overlay mixer through the settings interface of its first input pin. InitMixer
 * fetches that interface, and the accessors give 0 while it is missing, so a successful Init alone
 * does not mean they work.
 */
#include "OverlayMixerWrapper.h"

FilterDescriptor COverlayMixerWrapper::s_descriptor{66, &CLSID_OverlayMixer, nullptr, "Overlay Mixer",
                                                    CreateFilterWrapper<COverlayMixerWrapper>};

BOOL COverlayMixerWrapper::Init() { return InitMixer("Input0"); }

BOOL COverlayMixerWrapper::SetAspectRatio(BOOL keep)
{
    if (!m_pMixerPinConfig) return 0;
    return SUCCEEDED(m_pMixerPinConfig->SetAspectRatioMode(keep ? AM_ARMODE_LETTER_BOX : AM_ARMODE_STRETCHED));
}

BOOL COverlayMixerWrapper::GetAspectRatio(int* keep)
{
    if (!m_pMixerPinConfig) return 0;
    AM_ASPECT_RATIO_MODE mode = AM_ARMODE_STRETCHED;
    // On failure *keep stays untouched; on success any mode other than letter-box reads as 0.
    if (FAILED(m_pMixerPinConfig->GetAspectRatioMode(&mode))) return 0;
    *keep = mode == AM_ARMODE_LETTER_BOX;
    return 1;
}

BOOL COverlayMixerWrapper::SetColorKey(COLORREF colour)
{
    if (!m_pMixerPinConfig) return 0;
    // Equal low and high values make the key a single colour, not a range.
    COLORKEY key = {CK_RGB, 0, colour, colour};
    return SUCCEEDED(m_pMixerPinConfig->SetColorKey(&key));
}

BOOL COverlayMixerWrapper::GetColorKey(int* colour)
{
    if (!m_pMixerPinConfig) return 0;
    COLORKEY key{};
    DWORD physical = 0;
    if (FAILED(m_pMixerPinConfig->GetColorKey(&key, &physical))) return 0;
    *colour = static_cast<int>(key.LowColorValue);
    return 1;
}
