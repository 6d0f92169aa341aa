// The MainConcept MPEG audio encoder: its stream type and settings through
// its two private interfaces, both needed by Init. Each operation gives 0
// without its interface, else whether the filter's answer is not negative.
#pragma once

#include "FilterDescriptor.h"
#include "platform/outside/MainConceptFilters.h"

class CMCAudioEncoderWrapper : public CFilterWrapper {
public:
    using CFilterWrapper::CFilterWrapper;
    ~CMCAudioEncoderWrapper() override;
    BOOL Init() override;

    BOOL SetStreamType(LONG type);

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
    BOOL AudioSettings13(LONG first, LONG second);
    BOOL AudioParams3(LONG id, LONG* value);
    BOOL AudioParams4(LONG id, LONG value);

    static FilterDescriptor s_descriptor;

private:
    void ReleaseInterfaces();

    IMCAudioSettings* m_pAudioSettings = nullptr;
    IMCAudioParams* m_pAudioParams = nullptr;
};
