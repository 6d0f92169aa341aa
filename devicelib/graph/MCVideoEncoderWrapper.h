// The MainConcept video encoder, driven through its two video interfaces
// (Init needs both).
#pragma once

#include "FilterDescriptor.h"
#include "MCVideoForwarders.h"

class CMCVideoEncoderWrapper : public CFilterWrapper, public MCVideoForwarders {
public:
    using CFilterWrapper::CFilterWrapper;
    ~CMCVideoEncoderWrapper() override;
    BOOL Init() override;

    static FilterDescriptor s_descriptor;

private:
    void ReleaseInterfaces();
};
