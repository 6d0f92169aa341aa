// The InterVideo multiplexer made for this suite (see CIVMuxBase).
#pragma once

#include "IVMuxBase.h"

class CIVMuxWrapper : public CIVMuxBase {
public:
    using CIVMuxBase::CIVMuxBase;
    static FilterDescriptor s_descriptor;
};
