/*
 * Keeps one process-wide registry of plugged devices, of sources that list further devices on
 * demand, and of listeners, and serves the devices through the system device enumerator.
 * ListDevices merges plugs and sources for one category; each resulting Device becomes a moniker,
 * and binding that moniker stamps the device path on the filter. The same path later ties a report
 * of a plug or unplug to that filter. Plugs and sources share one mutex, while listeners have
 * another that is held as they run.
 */
#include <algorithm>
#include <map>
#include <mutex>

#include "DeviceListeners.h"
#include "Text.h"
#include "platform/dshow/Devices.h"
#include "platform/dshow/Filter.h"
#include "uuids.h"
#include "winreg.h"

namespace platform::dshow {
namespace {

struct Plugged {
    uint64_t id;
    Device device;
};

class DeviceRegistry {
public:
    // Plugs and sources draw their ids from one counter that starts at 1, which leaves 0 free for
    // DevicePlug to mean unplugged.
    uint64_t Plug(Device device)
    {
        std::lock_guard lock(m_mutex);
        m_plugged.push_back({m_nextId, std::move(device)});
        return m_nextId++;
    }

    void Unplug(uint64_t id)
    {
        std::lock_guard lock(m_mutex);
        std::erase_if(m_plugged, [id](const Plugged& entry) { return entry.id == id; });
    }

    uint64_t AddSource(DeviceSource source)
    {
        std::lock_guard lock(m_mutex);
        m_sources.emplace(m_nextId, std::move(source));
        return m_nextId++;
    }

    void RemoveSource(uint64_t id)
    {
        std::lock_guard lock(m_mutex);
        m_sources.erase(id);
    }

    std::vector<Plugged> PluggedDevices() const
    {
        std::lock_guard lock(m_mutex);
        return m_plugged;
    }

    // Returns copies, so that the sources are called without m_mutex held: ListDevices calls
    // NewPath between them, and that takes the same non-recursive mutex.
    std::vector<DeviceSource> Sources() const
    {
        std::lock_guard lock(m_mutex);
        std::vector<DeviceSource> sources;
        for (const auto& entry : m_sources) sources.push_back(entry.second);
        return sources;
    }

    uint64_t AddListener(DeviceListener listener)
    {
        std::lock_guard dispatch(m_dispatch);
        m_listeners.emplace(m_nextListener, std::move(listener));
        return m_nextListener++;
    }

    void RemoveListener(uint64_t id)
    {
        std::lock_guard dispatch(m_dispatch);
        m_listeners.erase(id);
    }

    // Held while listeners run, so that a graph going away waits for them.
    void Tell(const std::string& path, bool present)
    {
        std::lock_guard dispatch(m_dispatch);
        for (const auto& entry : m_listeners) entry.second(path, present);
    }

    // The running number keeps two devices of the same category and name apart: the first path
    // made ends in #0, the third in #2.
    std::string NewPath(const Device& device)
    {
        std::lock_guard lock(m_mutex);
        return "\\\\?\\orvane#" + GuidToString(device.category) + "#" + device.friendlyName + "#" +
               std::to_string(m_nextPath++);
    }

private:
    mutable std::mutex m_mutex;
    std::vector<Plugged> m_plugged;
    std::map<uint64_t, DeviceSource> m_sources;
    uint64_t m_nextId = 1;
    uint64_t m_nextPath = 0;

    // Recursive, so that a listener may plug or unplug a device on its own thread: Tell then runs
    // again inside Tell.
    std::recursive_mutex m_dispatch;
    std::map<uint64_t, DeviceListener> m_listeners;
    uint64_t m_nextListener = 1;
};

// Never destroyed: static plugs of other libraries may go after it at exit.
DeviceRegistry& Registry()
{
    static DeviceRegistry* registry = new DeviceRegistry;
    return *registry;
}

// Only the presence of the key counts, not the server it names. An open that fails for another
// reason also counts as not registered.
bool ClassRegistered(REFCLSID clsid)
{
    HKEY key;
    std::string path = "CLSID\\" + GuidToString(clsid) + "\\InprocServer32";
    if (RegOpenKeyExA(HKEY_CLASSES_ROOT, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
    RegCloseKey(key);
    return true;
}

bool Listed(const Device& device, REFGUID category)
{
    return IsEqualGUID(device.category, category) && (!device.listedWhileRegistered || ClassRegistered(device.clsid));
}

// Binds the device's filter and tells the filter which device it stands for.
com::ObjectBinder DeviceBinder(const Device& device)
{
    // Copies of the fields are captured, because the binder lives on in the moniker after the
    // Device it was made from is gone. A device without a bind function of its own is created
    // in-process from its class id.
    return [bind = device.bind, clsid = device.clsid, path = device.devicePath](REFIID iid, void** object) {
        HRESULT result = bind ? bind(iid, object) : CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, iid, object);
        if (SUCCEEDED(result) && *object) {
            if (Filter* filter = Filter::From(static_cast<IUnknown*>(*object))) filter->SetDevicePath(path);
        }
        return result;
    };
}

com::Ref<IMoniker> DeviceMoniker(const Device& device)
{
    std::vector<com::Property> properties;
    properties.push_back({u"FriendlyName", com::Variant::Utf8(device.friendlyName)});
    properties.push_back({u"CLSID", com::Variant::Utf8(GuidToString(device.clsid))});
    properties.push_back({u"DevicePath", com::Variant::Utf8(device.devicePath)});
    for (const com::Property& extra : device.extraProperties) properties.push_back(extra);
    return com::CreatePropertyMoniker(std::move(properties), DeviceBinder(device),
                                      u"@device:pnp:" + Wide(device.devicePath));
}

class SystemDeviceEnum final : public com::Object<ICreateDevEnum> {
public:
    HRESULT CreateClassEnumerator(REFCLSID category, IEnumMoniker** enumerator, DWORD) override
    {
        if (!enumerator) return E_POINTER;
        *enumerator = nullptr;
        std::vector<Device> devices = ListDevices(category);
        // An empty category gives S_FALSE and a null enumerator, so a caller has to compare with
        // S_OK; SUCCEEDED would let it go on with null.
        if (devices.empty()) return S_FALSE;
        std::vector<com::Ref<IMoniker>> monikers;
        for (const Device& device : devices) monikers.push_back(DeviceMoniker(device));
        *enumerator = com::CreateMonikerEnumerator(std::move(monikers)).Detach();
        return S_OK;
    }
};

com::ClassRegistrar s_systemDeviceEnum{{.clsid = CLSID_SystemDeviceEnum,
                                        .name = "System Device Enumerator",
                                        .origin = com::ClassOrigin::Stock,
                                        .create = com::CreateInstance<SystemDeviceEnum>}};

}  // namespace

DevicePlug::DevicePlug(Device device) : m_device(std::move(device))
{
    // The path is fixed once, so a device that is unplugged and replugged comes back under the
    // same path.
    if (m_device.devicePath.empty()) m_device.devicePath = Registry().NewPath(m_device);
    m_path = m_device.devicePath;
    Replug();
}

DevicePlug::~DevicePlug() { Unplug(); }

void DevicePlug::Unplug()
{
    if (!m_id) return;
    // The id is cleared on the way, which makes a second Unplug do nothing. The registry forgets
    // the device before the report, so a listener that lists devices no longer finds this plug.
    Registry().Unplug(std::exchange(m_id, 0));
    ReportDeviceChange(m_path, false);
}

void DevicePlug::Replug()
{
    if (m_id) return;
    m_id = Registry().Plug(m_device);
    ReportDeviceChange(m_path, true);
}

// Listeners hear nothing when a source is added or removed; changes among its devices reach them
// only through ReportDeviceChange.
DeviceSourceRegistration::DeviceSourceRegistration(DeviceSource source) : m_id(Registry().AddSource(std::move(source)))
{
}

DeviceSourceRegistration::~DeviceSourceRegistration() { Registry().RemoveSource(m_id); }

void ReportDeviceChange(const std::string& devicePath, bool present) { Registry().Tell(devicePath, present); }

std::vector<Device> ListDevices(REFGUID category)
{
    std::vector<Plugged> plugged = Registry().PluggedDevices();
    // Stable, so that plugs of equal order stay in the order they were plugged: orders 1, 0, 1
    // list as the second, the first, the third.
    std::stable_sort(plugged.begin(), plugged.end(),
                     [](const Plugged& a, const Plugged& b) { return a.device.order < b.device.order; });
    std::vector<Device> devices;
    for (Plugged& entry : plugged) {
        if (Listed(entry.device, category)) devices.push_back(std::move(entry.device));
    }
    for (const DeviceSource& source : Registry().Sources()) {
        for (Device& device : source()) {
            if (!Listed(device, category)) continue;
            if (device.devicePath.empty()) device.devicePath = Registry().NewPath(device);
            devices.push_back(std::move(device));
        }
    }
    return devices;
}

uint64_t AddDeviceListener(DeviceListener listener) { return Registry().AddListener(std::move(listener)); }

void RemoveDeviceListener(uint64_t id) { Registry().RemoveListener(id); }

}  // namespace platform::dshow
