#include "IVAudioEncoderBase.h"

#include "IVProperties.h"

namespace {

constexpr IVPropertyField<IVAudioSettings> kAudioFields[] = {
    {258, &IVAudioSettings::bitRate},     {261, &IVAudioSettings::sampleRate},  {264, &IVAudioSettings::property264},
    {260, &IVAudioSettings::property260}, {259, &IVAudioSettings::property259}, {257, &IVAudioSettings::property257},
};

}  // namespace

BOOL CIVAudioEncoderBase::SetAudioSettings(const IVAudioSettings* settings)
{
    return WriteIVProperties<IIVAudioParams>(m_pFilter, settings, kAudioFields);
}

BOOL CIVAudioEncoderBase::GetAudioSettings(IVAudioSettings* settings)
{
    return ReadIVProperties<IIVAudioParams>(m_pFilter, settings, kAudioFields);
}
