// The MPEG-2 splitter ("Mpeg2 Splitter"), whose output pins appear once its
// input is connected.
#pragma once

#include "FilterDescriptor.h"

// {3AE86B20-7BE8-11D1-ABE6-00A0C905F375}
DEFINE_GUID(CLSID_Mpeg2Splitter, 0x3AE86B20, 0x7BE8, 0x11D1, 0xAB, 0xE6, 0x00, 0xA0, 0xC9, 0x05, 0xF3, 0x75);

class CMpeg2SplitterWrapper : public CFilterWrapper {
public:
    using CFilterWrapper::CFilterWrapper;
    BOOL Init() override;
    static FilterDescriptor s_descriptor;
};
