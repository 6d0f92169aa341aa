// The overlay mixer ("Overlay Mixer", CLSID_OverlayMixer): the overlay colour
// controls, aspect-ratio mode and colour key of its input "Input0".
#pragma once

#include "FilterDescriptor.h"
#include "MixerWrapper.h"

class COverlayMixerWrapper : public CMixerWrapper {
public:
    using CMixerWrapper::CMixerWrapper;
    BOOL Init() override;

    // Letter-box when set, stretched otherwise.
    BOOL SetAspectRatio(BOOL keep);
    BOOL GetAspectRatio(int* keep);
    BOOL SetColorKey(COLORREF colour);
    BOOL GetColorKey(int* colour);

    static FilterDescriptor s_descriptor;
};
