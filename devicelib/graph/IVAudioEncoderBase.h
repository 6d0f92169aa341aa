// What the two InterVideo audio encoder wrappers share: their settings
// record moved through IIVAudioParams, and the audio presets.
#pragma once

#include "FilterDescriptor.h"
#include "IVSettings.h"
#include "platform/outside/InterVideoFilters.h"

class CIVAudioEncoderBase : public CFilterWrapper, public IVAudioPresets {
public:
    using CFilterWrapper::CFilterWrapper;

    // Writes 258, 261, 264, 260, 259, 257 in that order; see IVProperties.h.
    BOOL SetAudioSettings(const IVAudioSettings* settings);
    // Reads the same properties in the same order.
    BOOL GetAudioSettings(IVAudioSettings* settings);
};
