// The mixing renderer ("VMR Video Render", CLSID_VideoRendererDefault): the
// video output of every graph, with the overlay colour controls of its input
// "VMRInput0", its aspect-ratio mode and colour key, and the presenter's
// rendering preferences.
#pragma once

#include "FilterDescriptor.h"
#include "MixerWrapper.h"

class CVMRRendererWrapper : public CMixerWrapper {
public:
    using CMixerWrapper::CMixerWrapper;
    BOOL Init() override;

    // Letter-box when `keep` is set, no correction otherwise.
    BOOL SetAspectRatio(BOOL keep);
    BOOL GetAspectRatio(int* keep);
    // An RGB colour key on "VMRInput0".
    BOOL SetColorKey(COLORREF colour);
    BOOL GetColorKey(int* colour);
    BOOL SetRenderingPrefs(DWORD flags);

    static FilterDescriptor s_descriptor;
};
