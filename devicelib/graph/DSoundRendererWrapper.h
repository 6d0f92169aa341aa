// The DirectSound renderer ("Direct Sound Filter", CLSID_DSoundRender): the
// sound output of every graph, its volume and mute, and the graph's clock.
#pragma once

#include "FilterDescriptor.h"
#include "SoundRendererWrapper.h"

class CDSoundRendererWrapper : public CSoundRendererWrapper {
public:
    using CSoundRendererWrapper::CSoundRendererWrapper;
    static FilterDescriptor s_descriptor;
};
