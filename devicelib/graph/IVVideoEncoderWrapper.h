// The InterVideo video encoder: its settings record moved through
// IIVVideoParams, and the video presets.
#pragma once

#include "FilterDescriptor.h"
#include "IVSettings.h"
#include "platform/outside/InterVideoFilters.h"

class CIVVideoEncoderWrapper : public CFilterWrapper, public IVVideoPresets {
public:
    using CFilterWrapper::CFilterWrapper;

    // Writes 5, 7, 8, 13, 14, 11, 12, 9, 6, 18, 3, 4, 10, 16, 17, 19 in that
    // order, then 20 with 1 to make them take effect; see IVProperties.h.
    BOOL SetVideoSettings(const IVVideoSettings* settings);
    // Reads the same sixteen properties in the same order.
    BOOL GetVideoSettings(IVVideoSettings* settings);

    static FilterDescriptor s_descriptor;
};
