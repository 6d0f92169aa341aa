// The device interfaces that the drivers of the simulated hardware publish:
// SetupAPI lists them by interface class, CreateFile opens them by their
// path, and DeviceIoControl on such a handle reaches the driver.
//
// Drivers live above this library (in the hardware simulation, or in a test),
// so they come in through sources: each source is asked for the interfaces
// present now whenever a device list is built or a path is opened.
#pragma once

#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "guiddef.h"
#include "windef.h"

namespace platform::devices {

class DeviceDriver {
public:
    virtual ~DeviceDriver() = default;
    // One I/O control. Returns a Win32 error; `returned` is the number of
    // output bytes filled, which the caller never sees above the output's
    // length whatever the driver claims.
    virtual DWORD Control(DWORD code, std::span<const BYTE> input, std::span<BYTE> output, DWORD& returned) = 0;
};

struct DeviceInterface {
    GUID interfaceClass{};
    std::string path;  // "\\?\usb#vid_....#{class}", compared without case
    std::shared_ptr<DeviceDriver> driver;
};

using InterfaceSource = std::function<std::vector<DeviceInterface>()>;

// Publishes the source's interfaces until the registration is destroyed.
class InterfaceSourceRegistration {
public:
    explicit InterfaceSourceRegistration(InterfaceSource source);
    ~InterfaceSourceRegistration();
    InterfaceSourceRegistration(const InterfaceSourceRegistration&) = delete;
    InterfaceSourceRegistration& operator=(const InterfaceSourceRegistration&) = delete;

private:
    int m_id;
};

// The present interfaces of one class, in the order of the sources and of
// what each lists.
std::vector<DeviceInterface> PresentInterfaces(const GUID& interfaceClass);
std::vector<DeviceInterface> PresentInterfaces();
// The driver behind a path; null when no present interface has it.
std::shared_ptr<DeviceDriver> FindInterface(std::string_view path);
// Whether a name is a device path ("\\?\..." or "\\.\...") rather than a file.
bool IsDevicePath(std::string_view name);

}  // namespace platform::devices
