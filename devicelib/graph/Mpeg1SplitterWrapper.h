// The MPEG-1 splitter ("Mpeg1 Splitter", CLSID_MPEG1Splitter), whose output
// pins appear once its input is connected.
#pragma once

#include "FilterDescriptor.h"

class CMpeg1SplitterWrapper : public CFilterWrapper {
public:
    using CFilterWrapper::CFilterWrapper;
    BOOL Init() override;
    static FilterDescriptor s_descriptor;
};
