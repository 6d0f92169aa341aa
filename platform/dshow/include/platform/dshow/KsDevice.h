// The driver side of KsSynchronousDeviceControl: a stand-in driver opens a
// handle for its device object, hands it out through IKsObject, and answers
// the I/O controls sent to it.
#pragma once

#include <memory>

#include "platform/handles.h"
#include "windef.h"

namespace platform::dshow {

class KsDevice : public KernelObject {
public:
    virtual HRESULT DeviceControl(ULONG ioControl, void* inBuffer, ULONG inLength, void* outBuffer,
                                  ULONG outLength, ULONG* bytesReturned) = 0;
};

// A handle naming the device until CloseHandle.
HANDLE OpenKsDevice(std::shared_ptr<KsDevice> device);

}  // namespace platform::dshow
