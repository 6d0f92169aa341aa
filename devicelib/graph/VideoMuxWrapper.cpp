#include "VideoMuxWrapper.h"

FilterDescriptor CVideoMuxWrapper::s_descriptor{116, &CLSID_IVVideoMux, nullptr, "InteVideo Mux", CreateFilterWrapper<CVideoMuxWrapper>};
