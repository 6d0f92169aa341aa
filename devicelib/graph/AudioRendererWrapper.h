// The wave-out sound renderer ("Audio Render", CLSID_AudioRender): the same
// operations as the DirectSound renderer's, except that reading the mute
// state also brings the wrapper up to date with the renderer.
#pragma once

#include "FilterDescriptor.h"
#include "SoundRendererWrapper.h"

class CAudioRendererWrapper : public CSoundRendererWrapper {
public:
    using CSoundRendererWrapper::CSoundRendererWrapper;
    // As the base; then the read state becomes the wrapper's, and an unmuted
    // renderer's volume becomes the stored volume.
    BOOL GetMute(int* muted);
    static FilterDescriptor s_descriptor;
};
