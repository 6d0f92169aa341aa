// Fault switch of the thread stand-in: tests make thread creation fail, as
// it does on Windows when the process runs out of memory or handles.
#pragma once

namespace platform {

// The next `count` thread creations fail (CreateThread and _beginthreadex
// return no handle, with ERROR_NOT_ENOUGH_MEMORY); 0 clears the switch.
void FailThreadStarts(int count);

}  // namespace platform
