/*
 * Ties the multiplexer's class id to the factory for its wrapper.
 */
#include "IVMuxWrapper.h"

FilterDescriptor CIVMuxWrapper::s_descriptor{62, &CLSID_IVMultiplexer, nullptr, "InterVideo Multiplexer for Orvane", CreateFilterWrapper<CIVMuxWrapper>};
