// The ACM wrapper: the format of its sound output, through the
// IAMStreamConfig found downstream of it. A filter without one gives an
// invalid wrapper.
#pragma once

#include "FilterDescriptor.h"
#include "mmreg.h"

class CAcmFilterWrapper : public CFilterWrapper {
public:
    using CFilterWrapper::CFilterWrapper;
    ~CAcmFilterWrapper() override;
    BOOL Init() override;

    // The first type of the first free output pin with a wave format of that
    // rate and sample size, into *out for the caller to free; 0 (*out null)
    // when none is offered.
    BOOL FindOutputType(AM_MEDIA_TYPE** out, DWORD samplesPerSec, WORD bitsPerSample);
    // That type's wave format into *out.
    BOOL GetOutputFormat(WAVEFORMATEX* out, DWORD samplesPerSec, WORD bitsPerSample);
    // Makes that type the output's format; 1 only when the filter answered S_OK.
    BOOL SetOutputFormat(DWORD samplesPerSec, WORD bitsPerSample);

    static FilterDescriptor s_descriptor;

private:
    IAMStreamConfig* m_pStreamConfig = nullptr;
};
