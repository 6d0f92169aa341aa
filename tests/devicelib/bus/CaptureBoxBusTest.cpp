// The encoder box as the device library meets it on a fresh machine: found
// among the video input devices by its friendly name, its bus reached through
// its capture filter, its tuner programmed onto a station of the air.
#include <gtest/gtest.h>

#include <dshow.h>

#include <memory>

#include "FilterWrapper.h"
#include "Go7007BusAccess.h"
#include "TestMachine.h"
#include "TunerModels.h"
#include "platform/hardware/Hardware.h"

namespace {

class CaptureBoxBusTest : public testing_support::MachineTest {
protected:
    void SetUp() override { ASSERT_EQ(S_OK, CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)); }
    void TearDown() override { CoUninitialize(); }
};

TEST_F(CaptureBoxBusTest, TheBoxFoundByNameTunesItsTunerThroughItsCaptureFilter)
{
    IBaseFilter* box = nullptr;
    ASSERT_EQ(S_OK, FindDeviceByName(CLSID_VideoInputDeviceCategory, "Tavrin A/V Capture", &box));
    {
        CGo7007BusAccess bus;
        ASSERT_EQ(S_OK, bus.Attach(box, 0));
        std::unique_ptr<CTuner> tuner(CreateTunerModel(72, &bus));
        ASSERT_TRUE(tuner);
        EXPECT_EQ(1, tuner->SetTVFrequency(471250.0f));

        auto board = platform::hardware::FindBoard("Tavrin A/V Capture");
        ASSERT_TRUE(board);
        auto signal = board->Receiving();
        ASSERT_TRUE(signal);
        EXPECT_EQ("Vale Two", signal->station.name);
        EXPECT_TRUE(signal->pictureLocked);
        EXPECT_EQ(1, tuner->IsTVLocked());

        board->Unplug();
        EXPECT_EQ(0, tuner->SetTVFrequency(224250.0f)) << "a vanished box must fail the tuning";
    }
    box->Release();
}

}  // namespace
