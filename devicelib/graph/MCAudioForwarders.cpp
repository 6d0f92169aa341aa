/*
 * Passes sound settings and parameters on to an encoding filter. A call goes through CallSucceeded
 * with one of two interface pointers and the interface method to run, which keeps the test for a
 * missing interface and the reading of the filter's answer in one place. Both pointers start null
 * and are not obtained here: the deriving wrapper does that, as CMCEncoderWrapper does in Init.
 */
#include "MCAudioForwarders.h"

#include "InterfaceCall.h"

BOOL MCAudioForwarders::AudioSettings3(LONG value) { return CallSucceeded(m_pAudioSettings, &IMCAudioSettings::Setting3, value); }
BOOL MCAudioForwarders::AudioSettings4(LONG value) { return CallSucceeded(m_pAudioSettings, &IMCAudioSettings::Setting4, value); }
BOOL MCAudioForwarders::AudioSettings5(LONG value) { return CallSucceeded(m_pAudioSettings, &IMCAudioSettings::Setting5, value); }
BOOL MCAudioForwarders::AudioSettings6(LONG value) { return CallSucceeded(m_pAudioSettings, &IMCAudioSettings::Setting6, value); }
BOOL MCAudioForwarders::AudioSettings7(LONG value) { return CallSucceeded(m_pAudioSettings, &IMCAudioSettings::Setting7, value); }
BOOL MCAudioForwarders::AudioSettings8(LONG value) { return CallSucceeded(m_pAudioSettings, &IMCAudioSettings::Setting8, value); }
BOOL MCAudioForwarders::AudioSettings9(LONG value) { return CallSucceeded(m_pAudioSettings, &IMCAudioSettings::Setting9, value); }
BOOL MCAudioForwarders::AudioSettings10(LONG value) { return CallSucceeded(m_pAudioSettings, &IMCAudioSettings::Setting10, value); }
BOOL MCAudioForwarders::AudioSettings11(LONG value) { return CallSucceeded(m_pAudioSettings, &IMCAudioSettings::Setting11, value); }
// The filter gets the address of this call's own copy, so the caller's record stays as it was.
BOOL MCAudioForwarders::AudioSettings12(MCAudioSettingsRecord record)
{
    return CallSucceeded(m_pAudioSettings, &IMCAudioSettings::Setting12, &record);
}
// Takes a pointer because the result must reach the caller: ApplyPreset has its record filled
// here, changes some words and sends it back through AudioSettings12.
BOOL MCAudioForwarders::AudioSettings13(LONG streamType, MCAudioSettingsRecord* record)
{
    return CallSucceeded(m_pAudioSettings, &IMCAudioSettings::Setting13, streamType, record);
}
BOOL MCAudioForwarders::AudioParams3(LONG id, LONG* value)
{
    return CallSucceeded(m_pAudioParams, &IMCAudioParams::GetParameter, id, value);
}
BOOL MCAudioForwarders::AudioParams4(LONG id, LONG value)
{
    return CallSucceeded(m_pAudioParams, &IMCAudioParams::SetParameter, id, value);
}
