#include "platform/device_interfaces.h"

#include <strings.h>

#include <map>
#include <mutex>

namespace platform::devices {

namespace {

struct Sources {
    std::mutex lock;
    std::map<int, InterfaceSource> byId;  // in registration order
    int next = 1;
};

Sources& AllSources()
{
    static Sources sources;
    return sources;
}

}  // namespace

// The sources are called outside the lock, so that a source may itself build
// device lists.
std::vector<DeviceInterface> PresentInterfaces()
{
    std::vector<InterfaceSource> sources;
    {
        Sources& all = AllSources();
        std::lock_guard lock(all.lock);
        for (const auto& [id, source] : all.byId) sources.push_back(source);
    }
    std::vector<DeviceInterface> found;
    for (const InterfaceSource& source : sources)
        for (DeviceInterface& device : source())
            if (device.driver) found.push_back(std::move(device));
    return found;
}

InterfaceSourceRegistration::InterfaceSourceRegistration(InterfaceSource source)
{
    Sources& all = AllSources();
    std::lock_guard lock(all.lock);
    m_id = all.next++;
    all.byId.emplace(m_id, std::move(source));
}

InterfaceSourceRegistration::~InterfaceSourceRegistration()
{
    Sources& all = AllSources();
    std::lock_guard lock(all.lock);
    all.byId.erase(m_id);
}

std::vector<DeviceInterface> PresentInterfaces(const GUID& interfaceClass)
{
    std::vector<DeviceInterface> found;
    for (DeviceInterface& device : PresentInterfaces())
        if (IsEqualGUID(device.interfaceClass, interfaceClass)) found.push_back(std::move(device));
    return found;
}

std::shared_ptr<DeviceDriver> FindInterface(std::string_view path)
{
    for (DeviceInterface& device : PresentInterfaces())
        if (device.path.size() == path.size() && strncasecmp(device.path.data(), path.data(), path.size()) == 0)
            return std::move(device.driver);
    return nullptr;
}

bool IsDevicePath(std::string_view name)
{
    return name.size() > 4 && name[0] == '\\' && name[1] == '\\' && (name[2] == '?' || name[2] == '.') &&
           name[3] == '\\';
}

}  // namespace platform::devices
