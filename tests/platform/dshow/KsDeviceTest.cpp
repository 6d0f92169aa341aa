// Synchronous device control reaches the stand-in driver behind its handle.
#include <gtest/gtest.h>

#include "DShowTestSupport.h"
#include "ksproxy.h"

namespace dshow_test {
namespace {

// Opens a handle on an in-memory device and checks that KsSynchronousDeviceControl passes the
// request and both buffers through to it. The device keeps the property id and answers with four
// fixed bytes, so the test sees both directions.
class EchoDevice final : public platform::dshow::KsDevice {
public:
    HRESULT DeviceControl(ULONG ioControl, void* in, ULONG inLength, void* out, ULONG outLength,
                          ULONG* returned) override
    {
        // The length is checked before the cast below reads the buffer as a KSPROPERTY.
        if (ioControl != IOCTL_KS_PROPERTY || inLength < sizeof(KSPROPERTY)) return E_INVALIDARG;
        lastId = static_cast<KSPROPERTY*>(in)->Id;
        *returned = std::min<ULONG>(outLength, 4);
        // No terminating zero is copied, so the test builds its string from exactly four bytes.
        std::memcpy(out, "ECHO", *returned);
        return S_OK;
    }
    ULONG lastId = 0;
};

TEST(KsDevice, ControlReachesTheDeviceBehindTheHandle)
{
    auto device = std::make_shared<EchoDevice>();
    HANDLE handle = platform::dshow::OpenKsDevice(device);
    KSPROPERTY property{};
    property.Id = 4;
    property.Flags = KSPROPERTY_TYPE_GET;
    char reply[8] = {};
    ULONG returned = 0;
    EXPECT_EQ(KsSynchronousDeviceControl(handle, IOCTL_KS_PROPERTY, &property, sizeof property, reply, sizeof reply,
                                         &returned),
              S_OK);
    EXPECT_EQ(returned, 4u);
    EXPECT_EQ(std::string(reply, 4), "ECHO");
    EXPECT_EQ(device->lastId, 4u);
    CloseHandle(handle);
    // The test still owns the device, so E_HANDLE comes from the closed handle.
    EXPECT_EQ(KsSynchronousDeviceControl(handle, IOCTL_KS_PROPERTY, &property, sizeof property, reply, sizeof reply,
                                         &returned),
              E_HANDLE);
}

}  // namespace
}  // namespace dshow_test
