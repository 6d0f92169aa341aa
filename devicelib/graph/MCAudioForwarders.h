// The forwarders to the MainConcept sound encoding interfaces, shared by the
// wrappers of the filters that encode sound. Each gives 0 without its
// interface, else whether the filter's answer is not negative; records are
// taken by value and passed by address.
#pragma once

#include <windows.h>

#include "platform/outside/MainConceptFilters.h"

class MCAudioForwarders {
public:
    BOOL AudioSettings3(LONG value);
    BOOL AudioSettings4(LONG value);
    BOOL AudioSettings5(LONG value);
    BOOL AudioSettings6(LONG value);
    BOOL AudioSettings7(LONG value);
    BOOL AudioSettings8(LONG value);
    BOOL AudioSettings9(LONG value);
    BOOL AudioSettings10(LONG value);
    BOOL AudioSettings11(LONG value);
    BOOL AudioSettings12(MCAudioSettingsRecord record);
    // Fills the record with the stream type's defaults.
    BOOL AudioSettings13(LONG streamType, MCAudioSettingsRecord* record);
    BOOL AudioParams3(LONG id, LONG* value);
    BOOL AudioParams4(LONG id, LONG value);

protected:
    ~MCAudioForwarders() = default;

    IMCAudioSettings* m_pAudioSettings = nullptr;
    IMCAudioParams* m_pAudioParams = nullptr;
};
