// The InterVideo video decoder. Its filter changes its pins as it connects,
// so the pin list is refreshed.
#pragma once

#include "FilterDescriptor.h"
#include "platform/outside/InterVideoFilters.h"

class CIVVideoDecoderWrapper : public CFilterWrapper {
public:
    using CFilterWrapper::CFilterWrapper;
    BOOL Init() override;
    static FilterDescriptor s_descriptor;
};
