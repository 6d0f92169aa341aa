// The DivX decoder. Its CLSID is the ACM wrapper's, whose descriptor is
// searched first, so no lookup makes this class; its two options are
// written to the decoder's registry key without an object.
#pragma once

#include "FilterDescriptor.h"

class CDivXDecoderWrapper : public CFilterWrapper {
public:
    using CFilterWrapper::CFilterWrapper;

    // Each writes its option as a DWORD (1 or 0); 0 when the key cannot be
    // made or the value not written.
    static BOOL SetAutoPostProcessing(BOOL on);
    static BOOL SetWarmthFilter(BOOL on);

    static FilterDescriptor s_descriptor;
};
