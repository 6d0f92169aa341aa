// The MainConcept MPEG audio encoder: its stream type and settings through
// its two private interfaces, both needed by Init. Each operation gives 0
// without its interface, else whether the filter's answer is not negative.
#pragma once

#include "FilterDescriptor.h"
#include "MCAudioForwarders.h"
#include "platform/outside/MainConceptFilters.h"

class CMCAudioEncoderWrapper : public CFilterWrapper, public MCAudioForwarders {
public:
    using CFilterWrapper::CFilterWrapper;
    ~CMCAudioEncoderWrapper() override;
    BOOL Init() override;

    BOOL SetStreamType(LONG type);

    static FilterDescriptor s_descriptor;

private:
    void ReleaseInterfaces();
};
