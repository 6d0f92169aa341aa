// What the two InterVideo multiplexer wrappers share: their settings record
// moved through IIVMuxParams, and the multiplexer presets. The multiplexers
// grow an input for each stream connected, so pin lists are refreshed.
#pragma once

#include "FilterDescriptor.h"
#include "IVSettings.h"
#include "platform/outside/InterVideoFilters.h"

class CIVMuxBase : public CFilterWrapper, public IVMuxPresets {
public:
    using CFilterWrapper::CFilterWrapper;
    BOOL Init() override;

    // Writes 515, 513, 514, 517, 516, 518 in that order; see IVProperties.h.
    BOOL SetMuxSettings(const IVMuxSettings* settings);
    // Reads the same properties in the same order.
    BOOL GetMuxSettings(IVMuxSettings* settings);
};
