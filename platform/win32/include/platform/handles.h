// The process's handle table: every HANDLE the kernel stand-in gives out
// (threads, events, mutexes, files, find searches, devices) names one
// object here until CloseHandle.
#pragma once

#include <memory>

#include "windef.h"

namespace platform {

class KernelObject {
public:
    virtual ~KernelObject() = default;
    // Called once by CloseHandle when the last handle to the object goes.
    virtual void OnLastHandleClosed() {}
};

// Never null and never INVALID_HANDLE_VALUE.
HANDLE AddHandle(std::shared_ptr<KernelObject> object);

// Null for a handle that is not open.
std::shared_ptr<KernelObject> FindHandle(HANDLE handle);

template <typename T>
std::shared_ptr<T> FindHandleAs(HANDLE handle)
{
    return std::dynamic_pointer_cast<T>(FindHandle(handle));
}

// Another handle to the same object (DuplicateHandle, and OpenMutex of an
// object already open in this process).
HANDLE AddHandleTo(HANDLE existing);

}  // namespace platform
