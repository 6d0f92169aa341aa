// The devices the system device enumerator lists.
//
// A device belongs to one category and carries the properties its moniker's
// bag shows: FriendlyName, CLSID (text form) and DevicePath, plus any extra
// ones. Binding its moniker makes its filter: through `bind` when given,
// else CoCreateInstance of its CLSID.
//
// Devices come from two places, listed in this order:
// - plugged devices: a module's stock filters that are also listed by
//   category (a static DevicePlug), and devices a test plugs and unplugs
//   while the program runs; ordered by `order`, then by the time of plugging;
// - device sources, asked afresh each time an enumerator is made: the
//   machine's simulated hardware registers one, so that its boards appear
//   as capture devices without this library knowing them.
//
// Unplugging a device whose filter is in a graph makes that graph report
// EC_DEVICE_LOST (the filter, 0); plugging it back (same device path)
// reports EC_DEVICE_LOST (the filter, 1).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/com.h"

namespace platform::dshow {

struct Device {
    GUID category = GUID_NULL;
    std::string friendlyName = {};
    CLSID clsid = GUID_NULL;
    // Unique per device; one is made up from the category and name when empty.
    std::string devicePath = {};
    std::vector<com::Property> extraProperties = {};
    com::ObjectBinder bind = {};
    int order = 0;
    // Listed only while the machine's registry serves the CLSID, as the
    // category entries of an outside vendor's filter are.
    bool listedWhileRegistered = false;
};

// A plugged device, listed from construction until Unplug or destruction.
class DevicePlug {
public:
    explicit DevicePlug(Device device);
    ~DevicePlug();
    DevicePlug(const DevicePlug&) = delete;
    DevicePlug& operator=(const DevicePlug&) = delete;

    void Unplug();
    // Plugs the same device in again after Unplug.
    void Replug();
    const std::string& DevicePath() const { return m_path; }

private:
    Device m_device;
    std::string m_path;
    uint64_t m_id = 0;
};

using DeviceSource = std::function<std::vector<Device>()>;

// Asked for its devices each time an enumerator is made, while it lives.
class DeviceSourceRegistration {
public:
    explicit DeviceSourceRegistration(DeviceSource source);
    ~DeviceSourceRegistration();
    DeviceSourceRegistration(const DeviceSourceRegistration&) = delete;
    DeviceSourceRegistration& operator=(const DeviceSourceRegistration&) = delete;

private:
    uint64_t m_id;
};

// For a device source whose device went or came back: graphs holding the
// device's filter report it.
void ReportDeviceChange(const std::string& devicePath, bool present);

// The devices an enumerator for `category` would list now, in its order.
std::vector<Device> ListDevices(REFGUID category);

}  // namespace platform::dshow
