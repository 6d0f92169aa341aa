/*
 * Passes multiplexer settings on through one interface pointer, which the deriving wrapper obtains
 * in its Init and releases itself.
 */
#include "MCMuxForwarders.h"

#include "InterfaceCall.h"

BOOL MCMuxForwarders::MuxSettings3(LONG* value) { return CallSucceeded(m_pMuxSettings, &IMCMuxSettings::GetStreamType, value); }
BOOL MCMuxForwarders::MuxSettings4(LONG value) { return CallSucceeded(m_pMuxSettings, &IMCMuxSettings::Setting4, value); }
BOOL MCMuxForwarders::MuxSettings5(LONG value) { return CallSucceeded(m_pMuxSettings, &IMCMuxSettings::Setting5, value); }
// The filter sees the address of this call's copy, valid until the call returns.
BOOL MCMuxForwarders::MuxSettings6(MCMuxSettingsRecord record)
{
    return CallSucceeded(m_pMuxSettings, &IMCMuxSettings::Setting6, &record);
}
BOOL MCMuxForwarders::MuxSettings7(LONG first, LONG second)
{
    return CallSucceeded(m_pMuxSettings, &IMCMuxSettings::Setting7, first, second);
}
