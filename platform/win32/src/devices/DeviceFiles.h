#pragma once

#include <string_view>

#include "platform/device_interfaces.h"
#include "platform/handles.h"

namespace platform::devices {

// CreateFile of a device path: a handle on the driver of the present
// interface with that path, or INVALID_HANDLE_VALUE with ERROR_FILE_NOT_FOUND.
HANDLE OpenDevicePath(std::string_view path);

}  // namespace platform::devices
