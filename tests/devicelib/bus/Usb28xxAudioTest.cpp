// The USB 28xx bridge client's audio opening on a simulated box: the
// bridge's audio capture filter and its kernel audio filter by the audio
// name, and the default wave-out renderer, each found only when asked for;
// a missing one keeps nothing.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>

#include "TestMachine.h"
#include "Usb28xxDevice.h"
#include "platform/hardware/Hardware.h"
#include "platform/hardware/HardwareFile.h"
#include "platform/machine.h"
#include "uuids.h"

namespace usb28xx_audio_test {

using platform::hardware::BoardKind;

// A null filter gives GUID_NULL, so a comparison with a real class id fails as a test expectation
// instead of crashing on the pointer.
CLSID ClassOf(IBaseFilter* filter)
{
    CLSID clsid = GUID_NULL;
    if (filter) filter->GetClassID(&clsid);
    return clsid;
}

class Usb28xxAudio : public testing_support::MachineTest {
protected:
    void SetUp() override
    {
        ASSERT_EQ(S_OK, CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED));
        Plug(true);
    }
    void TearDown() override { CoUninitialize(); }

    // Rewrites the simulated hardware with one bridge board or none, so that a test can take away
    // the box SetUp plugged in. An ASSERT in here returns from Plug alone; the calling test goes
    // on, marked as failed.
    static void Plug(bool box)
    {
        platform::hardware::HardwareDescription hardware = platform::hardware::DefaultHardware();
        hardware.boards.clear();
        if (box)
            hardware.boards = {platform::hardware::StandardBoard(BoardKind::Usb28xx, "box", "USB 2821 Video", 72)};
        ASSERT_TRUE(platform::hardware::WriteHardwareFile(platform::HardwareFile(), hardware));
        platform::hardware::RefreshHardware();
    }
};

TEST_F(Usb28xxAudio, FindsTheBridgesSoundAndTheWaveOutRenderer)
{
    CUsb28xxDevice device;
    std::string name;
    IBaseFilter* capture = nullptr;
    IBaseFilter* ksAudio = nullptr;
    IBaseFilter* renderer = nullptr;
    // OpenAudio answers a count-like 1 for success and not an HRESULT, so S_OK (0) would be the
    // failure value here.
    ASSERT_EQ(1, device.OpenAudio(&name, &capture, &ksAudio, &renderer));
    EXPECT_EQ("USB EMP Audio Device", name);
    ASSERT_TRUE(capture && ksAudio && renderer);
    // Both capture-side filters report the same class id, so the pointer comparison below is what
    // tells them apart.
    EXPECT_TRUE(IsEqualGUID(CLSID_AudioRecord, ClassOf(capture)));
    EXPECT_TRUE(IsEqualGUID(CLSID_AudioRecord, ClassOf(ksAudio)));
    EXPECT_TRUE(IsEqualGUID(CLSID_AudioRender, ClassOf(renderer)));
    EXPECT_NE(capture, ksAudio) << "two filters of the same name, one per category";
    // Each filter comes with a reference that the caller owns and gives up here, before TearDown
    // closes COM.
    for (IBaseFilter* filter : {capture, ksAudio, renderer}) filter->Release();
    device.Close();
}

TEST_F(Usb28xxAudio, OnlyWhatIsAskedForMustBeThere)
{
    Plug(false);
    CUsb28xxDevice device;
    IBaseFilter* renderer = nullptr;
    ASSERT_EQ(1, device.OpenAudio(nullptr, nullptr, nullptr, &renderer)) << "the renderer needs no box";
    ASSERT_TRUE(renderer);
    renderer->Release();

    // Both pointers start as a non-null dummy, so the null checks below prove that OpenAudio wrote
    // to them. The renderer alone could be found, as the call above showed; the missing capture
    // filter fails the whole call and leaves the caller nothing to release.
    IBaseFilter* capture = reinterpret_cast<IBaseFilter*>(0x1);
    renderer = reinterpret_cast<IBaseFilter*>(0x1);
    EXPECT_EQ(0, device.OpenAudio(nullptr, &capture, nullptr, &renderer)) << "the box's sound is gone";
    EXPECT_EQ(nullptr, capture);
    EXPECT_EQ(nullptr, renderer) << "what was found is given back too";
    device.Close();
}

}  // namespace usb28xx_audio_test
