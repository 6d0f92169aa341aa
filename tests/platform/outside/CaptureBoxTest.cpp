#include <gtest/gtest.h>

#include <dshow.h>

#include <string>
#include <vector>

#include "TestMachine.h"
#include "platform/hardware/Hardware.h"
#include "platform/machine.h"
#include "platform/hardware/HardwareFile.h"
#include "platform/outside/CaptureBox.h"

namespace {

using namespace platform;

class CaptureBoxTest : public testing_support::MachineTest {
protected:
    void SetUp() override { ASSERT_EQ(S_OK, CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)); }
    void TearDown() override { CoUninitialize(); }

    // The video input devices as a program sees them: friendly names from
    // the monikers' property bags.
    static std::vector<std::string> VideoInputNames()
    {
        std::vector<std::string> names;
        for (const auto& device : dshow::ListDevices(CLSID_VideoInputDeviceCategory))
            names.push_back(device.friendlyName);
        return names;
    }

    static com::Ref<IBaseFilter> BindBox(int instance = 0)
    {
        com::Ref<IBaseFilter> filter;
        int seen = 0;
        for (const auto& device : dshow::ListDevices(CLSID_VideoInputDeviceCategory)) {
            if (device.friendlyName != "Tavrin A/V Capture" || seen++ != instance) continue;
            EXPECT_EQ(S_OK, device.bind(IID_IBaseFilter, reinterpret_cast<void**>(filter.Put())));
        }
        return filter;
    }
};

TEST_F(CaptureBoxTest, TheDefaultMachinesBoxIsAVideoInputDeviceWhoseBusReachesItsTuner)
{
    ASSERT_EQ(std::vector<std::string>{"Tavrin A/V Capture"}, VideoInputNames());
    com::Ref<IBaseFilter> box = BindBox();
    ASSERT_TRUE(box);

    com::Ref<IDriverBusControl> bus;
    ASSERT_EQ(S_OK, box->QueryInterface(IID_IDriverBusControl, reinterpret_cast<void**>(bus.Put())));
    // Divider for 224.25 MHz plus a 38.9 MHz IF in 62.5 kHz steps, then the
    // control and mid-band bytes of the box's tuner (type 72 at 0xC0); the
    // driver sends the divider's high byte as the "register" of the run.
    const unsigned divider = (224250 + 38900) * 2 / 125;
    const BYTE rest[3] = {static_cast<BYTE>(divider & 0xFF), 0x8E, 0x02};
    ASSERT_EQ(S_OK, bus->WriteRegisterRun(0xC0, 8, divider >> 8, 3, rest, 0));
    auto board = static_cast<outside::CaptureBoxFilter*>(dshow::Filter::From(box.Get()))->Board();
    ASSERT_TRUE(board);
    auto reception = board->Receiving();
    ASSERT_TRUE(reception);
    EXPECT_TRUE(reception->pictureLocked);
    EXPECT_EQ("Kestrel One", reception->station.name);
}

TEST_F(CaptureBoxTest, BoxesComeAndGoWithTheMachinesHardwareFile)
{
    auto hardware = hardware::DefaultHardware();
    hardware.boards.push_back(hardware.boards.front());
    hardware.boards.back().id = "second";
    ASSERT_TRUE(hardware::WriteHardwareFile(platform::HardwareFile(), hardware));
    EXPECT_EQ((std::vector<std::string>{"Tavrin A/V Capture", "Tavrin A/V Capture"}), VideoInputNames());
    EXPECT_TRUE(BindBox(1));

    hardware.boards.clear();
    ASSERT_TRUE(hardware::WriteHardwareFile(platform::HardwareFile(), hardware));
    EXPECT_TRUE(VideoInputNames().empty());
}

}  // namespace
