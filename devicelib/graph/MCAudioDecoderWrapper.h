// The MainConcept MPEG audio decoder; nothing is set on it.
#pragma once

#include "FilterDescriptor.h"
#include "platform/outside/MainConceptFilters.h"

class CMCAudioDecoderWrapper : public CFilterWrapper {
public:
    using CFilterWrapper::CFilterWrapper;

    static FilterDescriptor s_descriptor;
};
