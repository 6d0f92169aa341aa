/*
 * Gives a KsDevice a HANDLE through the handle table, and routes synchronous control requests on
 * such a handle back to that object's DeviceControl.
 */
#include "ksproxy.h"
#include "platform/dshow/KsDevice.h"

namespace platform::dshow {

HANDLE OpenKsDevice(std::shared_ptr<KsDevice> device) { return AddHandle(std::move(device)); }

}  // namespace platform::dshow

HRESULT KsSynchronousDeviceControl(HANDLE handle, ULONG ioControl, PVOID inBuffer, ULONG inLength, PVOID outBuffer,
                                   ULONG outLength, ULONG* bytesReturned)
{
    std::shared_ptr<platform::dshow::KsDevice> device = platform::FindHandleAs<platform::dshow::KsDevice>(handle);
    if (!device) return E_HANDLE;
    ULONG returned = 0;
    HRESULT result = device->DeviceControl(ioControl, inBuffer, inLength, outBuffer, outLength, &returned);
    // The count is optional, and is written even when the device reports failure.
    if (bytesReturned) *bytesReturned = returned;
    return result;
}
