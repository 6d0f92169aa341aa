// The stock AVI multiplexer, set up as the MPEG-4 recordings need it: the
// old-style index, 1000/750 interleave and preroll, no interleaving. A
// multiplexer that does not take that set-up gives an invalid wrapper.
#pragma once

#include "FilterDescriptor.h"

class CAviMuxWrapper : public CFilterWrapper {
public:
    using CFilterWrapper::CFilterWrapper;
    BOOL Init() override;

    // Run by Init: 0 when a configuration interface is missing or the
    // compatibility index is refused.
    BOOL ConfigureMux();

    static FilterDescriptor s_descriptor;
};
