#pragma once

#include "platform/com.h"
#include "strmif.h"

namespace platform::dshow {

// The reference clock a graph uses when nobody set one.
com::Ref<IReferenceClock> NewSystemClock();

}  // namespace platform::dshow
