#include "TimeDelayWrapper.h"

FilterDescriptor CTimeDelayWrapper::s_descriptor{51, &CLSID_TimeDelay, nullptr, "Time Delay",
                                                 CreateFilterWrapper<CTimeDelayWrapper>};
