// The "Time Delay" filter ({0410FD12-9320-48B2-9EC5-0FB976127A4B}); the
// wrapper adds nothing to the base.
#pragma once

#include "FilterDescriptor.h"

// {0410FD12-9320-48B2-9EC5-0FB976127A4B}
DEFINE_GUID(CLSID_TimeDelay, 0x0410FD12, 0x9320, 0x48B2, 0x9E, 0xC5, 0x0F, 0xB9, 0x76, 0x12, 0x7A, 0x4B);

class CTimeDelayWrapper : public CFilterWrapper {
public:
    using CFilterWrapper::CFilterWrapper;
    static FilterDescriptor s_descriptor;
};
