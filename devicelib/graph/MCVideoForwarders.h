// The forwarders to the MainConcept video encoding interfaces, shared by the
// two encoder wrappers. Each gives 0 without its interface, else whether the
// filter's answer is not negative; records are taken by value and passed by
// address.
#pragma once

#include <windows.h>

#include "platform/outside/MainConceptFilters.h"

class MCVideoForwarders {
public:
    BOOL VideoSettings3(LONG value);
    BOOL VideoSettings4(LONG value);
    BOOL VideoSettings5(LONG value);
    BOOL VideoSettings6(LONG value);
    BOOL VideoSettings7(LONG first, LONG second, LONG third);
    BOOL VideoSettings8(LONG first, LONG second, LONG third);
    BOOL VideoSettings9(LONG value);
    BOOL VideoSettings10(LONG value);
    BOOL VideoSettings11(LONG first, LONG second, LONG third, LONG fourth);
    // Copies the current record into `record` (MC_VIDEO_SETTINGS_RECORD_SIZE bytes).
    BOOL VideoSettings12(MCVideoSettingsRecord* record);
    BOOL VideoSettings13(MCVideoSettingsRecord record);
    // Fills `record` with the defaults for (stream type, 625-line flag).
    BOOL VideoSettings14(LONG streamType, LONG pal, MCVideoSettingsRecord* record);
    BOOL VideoSettings15(LONG first, LONG second);
    BOOL VideoParams3(LONG id, LONG* value);
    BOOL VideoParams4(LONG id, LONG value);

    // Puts `value` into bits 1-4 of the record's byte at 812 (bits 0 and
    // 5-7 kept): the current record is read, changed and written back.
    BOOL SetVideoBits(LONG value);

protected:
    ~MCVideoForwarders() = default;

    IMCVideoSettings* m_pVideoSettings = nullptr;
    IMCVideoParams* m_pVideoParams = nullptr;
};

// The byte at 812 with `value` in bits 1-4.
inline BYTE WithVideoBits(BYTE byte, LONG value) { return static_cast<BYTE>((byte & 0xE1) | ((value << 1) & 0xFF)); }
