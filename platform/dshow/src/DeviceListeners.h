// Graphs hear here of devices that go and come back.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace platform::dshow {

using DeviceListener = std::function<void(const std::string& devicePath, bool present)>;

uint64_t AddDeviceListener(DeviceListener listener);
// Returns once no call of the listener is running any more.
void RemoveDeviceListener(uint64_t id);

}  // namespace platform::dshow
