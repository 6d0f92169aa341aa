// The G.729 audio encoder: its bit rate through the encoder's private
// settings interface, queried afresh for every call.
#pragma once

#include "FilterDescriptor.h"
#include "platform/outside/G729Encoder.h"

class CG729EncoderWrapper : public CFilterWrapper {
public:
    using CFilterWrapper::CFilterWrapper;

    // Sets the rate, tracing it before and after.
    BOOL SetBitRate(int rate);
    BOOL GetBitRate(int* out);

    static FilterDescriptor s_descriptor;

private:
    IG729EncoderSettings* QuerySettings(HRESULT* result);
};
