/*
 * Passes video settings and parameters on to an encoding filter through two interface pointers
 * that the deriving wrapper obtains and releases. Most methods are a single call through
 * CallSucceeded. SetVideoBits is built from two of them: it fetches the whole settings record,
 * changes one byte and sends the record back.
 */
#include "MCVideoForwarders.h"

#include "InterfaceCall.h"

using Settings = IMCVideoSettings;

BOOL MCVideoForwarders::VideoSettings3(LONG value) { return CallSucceeded(m_pVideoSettings, &Settings::Setting3, value); }
BOOL MCVideoForwarders::VideoSettings4(LONG value) { return CallSucceeded(m_pVideoSettings, &Settings::Setting4, value); }
BOOL MCVideoForwarders::VideoSettings5(LONG value) { return CallSucceeded(m_pVideoSettings, &Settings::Setting5, value); }
BOOL MCVideoForwarders::VideoSettings6(LONG value) { return CallSucceeded(m_pVideoSettings, &Settings::Setting6, value); }
BOOL MCVideoForwarders::VideoSettings7(LONG first, LONG second, LONG third)
{
    return CallSucceeded(m_pVideoSettings, &Settings::Setting7, first, second, third);
}
BOOL MCVideoForwarders::VideoSettings8(LONG first, LONG second, LONG third)
{
    return CallSucceeded(m_pVideoSettings, &Settings::Setting8, first, second, third);
}
BOOL MCVideoForwarders::VideoSettings9(LONG value) { return CallSucceeded(m_pVideoSettings, &Settings::Setting9, value); }
BOOL MCVideoForwarders::VideoSettings10(LONG value) { return CallSucceeded(m_pVideoSettings, &Settings::Setting10, value); }
BOOL MCVideoForwarders::VideoSettings11(LONG first, LONG second, LONG third, LONG fourth)
{
    return CallSucceeded(m_pVideoSettings, &Settings::Setting11, first, second, third, fourth);
}
BOOL MCVideoForwarders::VideoSettings12(MCVideoSettingsRecord* record)
{
    return CallSucceeded(m_pVideoSettings, &Settings::GetSettings, record);
}
// Sends a whole record, so a caller should start from one filled by VideoSettings12 or
// VideoSettings14 and change what it needs.
BOOL MCVideoForwarders::VideoSettings13(MCVideoSettingsRecord record)
{
    return CallSucceeded(m_pVideoSettings, &Settings::SetSettings, &record);
}
BOOL MCVideoForwarders::VideoSettings14(LONG streamType, LONG pal, MCVideoSettingsRecord* record)
{
    return CallSucceeded(m_pVideoSettings, &Settings::GetDefaults, streamType, pal, record);
}
BOOL MCVideoForwarders::VideoSettings15(LONG first, LONG second)
{
    return CallSucceeded(m_pVideoSettings, &Settings::Setting15, first, second);
}
BOOL MCVideoForwarders::VideoParams3(LONG id, LONG* value)
{
    return CallSucceeded(m_pVideoParams, &IMCVideoParams::GetParameter, id, value);
}
BOOL MCVideoForwarders::VideoParams4(LONG id, LONG value)
{
    return CallSucceeded(m_pVideoParams, &IMCVideoParams::SetParameter, id, value);
}

// The interface is not tested here, as VideoSettings12 already gives 0 without it.
BOOL MCVideoForwarders::SetVideoBits(LONG value)
{
    MCVideoSettingsRecord record{};
    // Leaving here keeps the zeroed record from being written over the filter's settings.
    if (!VideoSettings12(&record)) return 0;
    // The mask 0xE1 clears bits 1-4 and the value is shifted up by one: 2 put into 0xFF gives 0xE1
    // | 0x04 = 0xE5. Values 0-15 fit the four bits.
    record.bytes[MC_VIDEO_BITS] = WithVideoBits(record.bytes[MC_VIDEO_BITS], value);
    return VideoSettings13(record);
}
