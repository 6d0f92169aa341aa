// The InterVideo multiplexer "InteVideo Mux" (see CIVMuxBase).
#pragma once

#include "IVMuxBase.h"

class CVideoMuxWrapper : public CIVMuxBase {
public:
    using CIVMuxBase::CIVMuxBase;
    static FilterDescriptor s_descriptor;
};
