// Device interfaces as a user-mode client finds and uses them: the SetupAPI
// list of one interface class, CreateFile on the path it gives, and I/O
// controls reaching the driver behind it.
#include <gtest/gtest.h>

#include <windows.h>

#include <ioapiset.h>
#include <setupapi.h>
#include <winioctl.h>

#include <cstddef>
#include <string>
#include <vector>

#include "TestMachine.h"
#include "platform/device_interfaces.h"

namespace device_interface_test {

using platform::devices::DeviceDriver;
using platform::devices::DeviceInterface;
using platform::devices::InterfaceSourceRegistration;

// {1F0A7C3E-55B2-4C1D-9E8F-0A1B2C3D4E5F}
const GUID kBoxClass = {0x1F0A7C3E, 0x55B2, 0x4C1D, {0x9E, 0x8F, 0x0A, 0x1B, 0x2C, 0x3D, 0x4E, 0x5F}};
// {2E1B8D4F-66C3-4D2E-8F90-1B2C3D4E5F60}
const GUID kOtherClass = {0x2E1B8D4F, 0x66C3, 0x4D2E, {0x8F, 0x90, 0x1B, 0x2C, 0x3D, 0x4E, 0x5F, 0x60}};

const DWORD kEcho = CTL_CODE(FILE_DEVICE_UNKNOWN, 0x800, METHOD_BUFFERED, FILE_READ_ACCESS);

// Answers kEcho with its input reversed and `claimed` as the count returned;
// every other code with ERROR_INVALID_FUNCTION.
class EchoDriver final : public DeviceDriver {
public:
    explicit EchoDriver(DWORD claimed = 0) : m_claimed(claimed) {}

    DWORD Control(DWORD code, std::span<const BYTE> input, std::span<BYTE> output, DWORD& returned) override
    {
        calls.push_back(code);
        if (code != kEcho) return ERROR_INVALID_FUNCTION;
        size_t n = std::min(input.size(), output.size());
        for (size_t i = 0; i < n; ++i) output[i] = input[input.size() - 1 - i];
        returned = m_claimed ? m_claimed : static_cast<DWORD>(n);
        return ERROR_SUCCESS;
    }

    std::vector<DWORD> calls;

private:
    DWORD m_claimed;
};

class DeviceInterfaceTest : public testing_support::MachineTest {
protected:
    std::shared_ptr<EchoDriver> first = std::make_shared<EchoDriver>();
    std::shared_ptr<EchoDriver> second = std::make_shared<EchoDriver>();
    std::vector<DeviceInterface> present = {
        {kBoxClass, "\\\\?\\usb#vid_0001&pid_0001#1#{box}", first},
        {kOtherClass, "\\\\?\\usb#vid_0002&pid_0002#1#{other}", std::make_shared<EchoDriver>()},
        {kBoxClass, "\\\\?\\usb#vid_0001&pid_0001#2#{box}", second},
    };
    InterfaceSourceRegistration registration{[this] { return present; }};

    // The device path of the index-th interface of a class, as a client
    // reads it: enumerate, ask the size, then fill a block of that size.
    static std::string PathOf(HDEVINFO set, const GUID& cls, DWORD index)
    {
        SP_DEVICE_INTERFACE_DATA data{};
        data.cbSize = sizeof data;
        if (!SetupDiEnumDeviceInterfaces(set, nullptr, &cls, index, &data)) return "";
        DWORD size = 0;
        EXPECT_FALSE(SetupDiGetDeviceInterfaceDetailA(set, &data, nullptr, 0, &size, nullptr));
        EXPECT_EQ(static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER), GetLastError());
        std::vector<BYTE> block(size);
        auto* detail = reinterpret_cast<PSP_DEVICE_INTERFACE_DETAIL_DATA_A>(block.data());
        detail->cbSize = sizeof(SP_DEVICE_INTERFACE_DETAIL_DATA_A);
        if (!SetupDiGetDeviceInterfaceDetailA(set, &data, detail, size, nullptr, nullptr)) return "";
        return detail->DevicePath;
    }

    static HANDLE Open(const std::string& path)
    {
        return CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                           OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    }
};

TEST_F(DeviceInterfaceTest, ListsThePresentInterfacesOfOneClassInOrder)
{
    HDEVINFO set = SetupDiGetClassDevsA(&kBoxClass, nullptr, nullptr, DIGCF_DEVICEINTERFACE | DIGCF_PRESENT);
    ASSERT_NE(INVALID_HANDLE_VALUE, set);
    EXPECT_EQ("\\\\?\\usb#vid_0001&pid_0001#1#{box}", PathOf(set, kBoxClass, 0));
    EXPECT_EQ("\\\\?\\usb#vid_0001&pid_0001#2#{box}", PathOf(set, kBoxClass, 1));
    SP_DEVICE_INTERFACE_DATA data{};
    data.cbSize = sizeof data;
    EXPECT_FALSE(SetupDiEnumDeviceInterfaces(set, nullptr, &kBoxClass, 2, &data));
    EXPECT_EQ(static_cast<DWORD>(ERROR_NO_MORE_ITEMS), GetLastError());
    EXPECT_TRUE(SetupDiDestroyDeviceInfoList(set));
    EXPECT_FALSE(SetupDiEnumDeviceInterfaces(set, nullptr, &kBoxClass, 0, &data));
    EXPECT_EQ(static_cast<DWORD>(ERROR_INVALID_HANDLE), GetLastError());
}

TEST_F(DeviceInterfaceTest, AListIsASnapshotOfWhatWasPresentWhenItWasBuilt)
{
    HDEVINFO set = SetupDiGetClassDevsA(&kBoxClass, nullptr, nullptr, DIGCF_DEVICEINTERFACE | DIGCF_PRESENT);
    present.erase(present.begin());
    EXPECT_EQ("\\\\?\\usb#vid_0001&pid_0001#1#{box}", PathOf(set, kBoxClass, 0));
    SetupDiDestroyDeviceInfoList(set);

    set = SetupDiGetClassDevsA(&kBoxClass, nullptr, nullptr, DIGCF_DEVICEINTERFACE | DIGCF_PRESENT);
    EXPECT_EQ("\\\\?\\usb#vid_0001&pid_0001#2#{box}", PathOf(set, kBoxClass, 0));
    EXPECT_EQ("", PathOf(set, kBoxClass, 1));
    SetupDiDestroyDeviceInfoList(set);
}

TEST_F(DeviceInterfaceTest, RefusesWrongRecordSizesAndShortDetailBlocks)
{
    HDEVINFO set = SetupDiGetClassDevsA(&kBoxClass, nullptr, nullptr, DIGCF_DEVICEINTERFACE | DIGCF_PRESENT);
    SP_DEVICE_INTERFACE_DATA data{};
    data.cbSize = sizeof data - 1;
    EXPECT_FALSE(SetupDiEnumDeviceInterfaces(set, nullptr, &kBoxClass, 0, &data));
    EXPECT_EQ(static_cast<DWORD>(ERROR_INVALID_USER_BUFFER), GetLastError());

    data.cbSize = sizeof data;
    ASSERT_TRUE(SetupDiEnumDeviceInterfaces(set, nullptr, &kBoxClass, 0, &data));
    const std::string path = "\\\\?\\usb#vid_0001&pid_0001#1#{box}";
    const DWORD needed = static_cast<DWORD>(offsetof(SP_DEVICE_INTERFACE_DETAIL_DATA_A, DevicePath) + path.size() + 1);
    std::vector<BYTE> block(needed + 8, 0xEE);
    auto* detail = reinterpret_cast<PSP_DEVICE_INTERFACE_DETAIL_DATA_A>(block.data());
    detail->cbSize = sizeof(SP_DEVICE_INTERFACE_DETAIL_DATA_A);
    DWORD size = 0;
    EXPECT_FALSE(SetupDiGetDeviceInterfaceDetailA(set, &data, detail, needed - 1, &size, nullptr));
    EXPECT_EQ(static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER), GetLastError());
    EXPECT_EQ(needed, size);
    EXPECT_EQ(0xEE, block[needed - 1]) << "nothing written into a block too small";

    detail->cbSize = 5;
    EXPECT_FALSE(SetupDiGetDeviceInterfaceDetailA(set, &data, detail, needed, nullptr, nullptr));
    EXPECT_EQ(static_cast<DWORD>(ERROR_INVALID_USER_BUFFER), GetLastError());

    detail->cbSize = sizeof(SP_DEVICE_INTERFACE_DETAIL_DATA_A);
    ASSERT_TRUE(SetupDiGetDeviceInterfaceDetailA(set, &data, detail, needed, nullptr, nullptr));
    EXPECT_EQ(path, detail->DevicePath);
    EXPECT_EQ(0xEE, block[needed]) << "nothing written past the block";
    SetupDiDestroyDeviceInfoList(set);

    EXPECT_EQ(INVALID_HANDLE_VALUE, SetupDiGetClassDevsA(nullptr, nullptr, nullptr, DIGCF_DEVICEINTERFACE));
    EXPECT_EQ(static_cast<DWORD>(ERROR_INVALID_PARAMETER), GetLastError());
}

TEST_F(DeviceInterfaceTest, IoControlsReachTheDriverOfTheOpenedPath)
{
    HANDLE device = Open("\\\\?\\USB#VID_0001&PID_0001#2#{BOX}");
    ASSERT_NE(INVALID_HANDLE_VALUE, device) << "paths compare without case";
    BYTE input[] = {1, 2, 3};
    BYTE output[4] = {};
    DWORD returned = 99;
    ASSERT_TRUE(DeviceIoControl(device, kEcho, input, sizeof input, output, sizeof output, &returned, nullptr));
    EXPECT_EQ(3u, returned);
    EXPECT_EQ((std::vector<BYTE>{3, 2, 1, 0}), std::vector<BYTE>(output, output + 4));
    EXPECT_EQ((std::vector<DWORD>{kEcho}), second->calls);
    EXPECT_TRUE(first->calls.empty());

    EXPECT_FALSE(DeviceIoControl(device, kEcho + 4, input, sizeof input, nullptr, 0, &returned, nullptr));
    EXPECT_EQ(static_cast<DWORD>(ERROR_INVALID_FUNCTION), GetLastError());
    EXPECT_FALSE(DeviceIoControl(device, kEcho, nullptr, 3, nullptr, 0, &returned, nullptr));
    EXPECT_EQ(static_cast<DWORD>(ERROR_INVALID_PARAMETER), GetLastError());
    EXPECT_TRUE(CloseHandle(device));
    EXPECT_FALSE(DeviceIoControl(device, kEcho, input, sizeof input, output, sizeof output, &returned, nullptr));
    EXPECT_EQ(static_cast<DWORD>(ERROR_INVALID_HANDLE), GetLastError());
}

TEST_F(DeviceInterfaceTest, ACountClaimedAboveTheOutputIsCutToIt)
{
    present.push_back({kBoxClass, "\\\\?\\usb#boasting", std::make_shared<EchoDriver>(4096)});
    HANDLE device = Open("\\\\?\\usb#boasting");
    ASSERT_NE(INVALID_HANDLE_VALUE, device);
    BYTE input[] = {7};
    BYTE output[2] = {};
    DWORD returned = 0;
    ASSERT_TRUE(DeviceIoControl(device, kEcho, input, sizeof input, output, sizeof output, &returned, nullptr));
    EXPECT_EQ(2u, returned);
    CloseHandle(device);
}

TEST_F(DeviceInterfaceTest, PathsOfAbsentDevicesDoNotOpenAndFilesTakeNoControls)
{
    EXPECT_EQ(INVALID_HANDLE_VALUE, Open("\\\\?\\usb#vid_9999#nothing"));
    EXPECT_EQ(static_cast<DWORD>(ERROR_FILE_NOT_FOUND), GetLastError());
    present.clear();
    EXPECT_EQ(INVALID_HANDLE_VALUE, Open("\\\\?\\usb#vid_0001&pid_0001#1#{box}")) << "unplugged";

    HANDLE file = CreateFileA("C:\\plain.bin", GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, file);
    DWORD returned = 0;
    EXPECT_FALSE(DeviceIoControl(file, kEcho, nullptr, 0, nullptr, 0, &returned, nullptr));
    EXPECT_EQ(static_cast<DWORD>(ERROR_INVALID_FUNCTION), GetLastError());
    CloseHandle(file);
}

}  // namespace device_interface_test
