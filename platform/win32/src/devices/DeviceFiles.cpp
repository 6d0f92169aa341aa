// Handles opened on device paths, and the I/O controls sent through them.
#include "DeviceFiles.h"

#include <algorithm>

#include "errhandlingapi.h"
#include "handleapi.h"
#include "ioapiset.h"
#include "winerror.h"

namespace platform::devices {

namespace {

class DeviceFile final : public KernelObject {
public:
    explicit DeviceFile(std::shared_ptr<DeviceDriver> driver) : m_driver(std::move(driver)) {}
    DeviceDriver& Driver() { return *m_driver; }

private:
    std::shared_ptr<DeviceDriver> m_driver;
};

}  // namespace

HANDLE OpenDevicePath(std::string_view path)
{
    std::shared_ptr<DeviceDriver> driver = FindInterface(path);
    if (!driver) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return INVALID_HANDLE_VALUE;
    }
    SetLastError(ERROR_SUCCESS);
    return AddHandle(std::make_shared<DeviceFile>(std::move(driver)));
}

}  // namespace platform::devices

BOOL DeviceIoControl(HANDLE device, DWORD ioControlCode, LPVOID inBuffer, DWORD inBufferSize, LPVOID outBuffer,
                     DWORD outBufferSize, LPDWORD bytesReturned, LPOVERLAPPED overlapped)
{
    using namespace platform::devices;
    if (bytesReturned) *bytesReturned = 0;
    std::shared_ptr<platform::KernelObject> object = platform::FindHandle(device);
    if (!object) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    auto* file = dynamic_cast<DeviceFile*>(object.get());
    if (!file) {
        SetLastError(ERROR_INVALID_FUNCTION);
        return FALSE;
    }
    if ((!inBuffer && inBufferSize) || (!outBuffer && outBufferSize)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    std::span<const BYTE> input(static_cast<const BYTE*>(inBuffer), inBuffer ? inBufferSize : 0);
    std::span<BYTE> output(static_cast<BYTE*>(outBuffer), outBuffer ? outBufferSize : 0);
    DWORD returned = 0;
    DWORD error = file->Driver().Control(ioControlCode, input, output, returned);
    if (bytesReturned) *bytesReturned = std::min<DWORD>(returned, static_cast<DWORD>(output.size()));
    SetLastError(error);
    return error == ERROR_SUCCESS;
}
