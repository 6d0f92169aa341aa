// The USB 28xx bridge client shows the property pages of the bridge filter
// it would open, by the same name search, in one frame for that filter.
#include <gtest/gtest.h>

#include <windows.h>

#include "TestMachine.h"
#include "Usb28xxDevice.h"
#include "platform/com.h"
#include "platform/dshow/Devices.h"
#include "platform/dshow/Filter.h"
#include "uuids.h"

namespace usb28xx_pages_test {

// {5A0C3E21-7D4B-4F18-9C2E-6B1D0A8F4E33}
DEFINE_GUID(CLSID_TestBridge, 0x5A0C3E21, 0x7D4B, 0x4F18, 0x9C, 0x2E, 0x6B, 0x1D, 0x0A, 0x8F, 0x4E, 0x33);
// {5A0C3E22-7D4B-4F18-9C2E-6B1D0A8F4E33}
DEFINE_GUID(CLSID_TestBridgePage, 0x5A0C3E22, 0x7D4B, 0x4F18, 0x9C, 0x2E, 0x6B, 0x1D, 0x0A, 0x8F, 0x4E, 0x33);

// A bridge's video filter of that name, with one property page or none.
platform::dshow::Device BridgeDevice(const char* name, bool withPage)
{
    platform::dshow::Device device;
    device.category = CLSID_VideoInputDeviceCategory;
    device.friendlyName = name;
    device.clsid = CLSID_TestBridge;
    // The lambda keeps a copy of the flag because it runs after this function has returned. Each
    // bind makes a new filter.
    device.bind = [withPage](REFIID iid, void** object) {
        auto* filter = new platform::dshow::PlainFilter(CLSID_TestBridge, "Bridge", {{PINDIR_OUTPUT, "Out"}});
        if (withPage) filter->SetPropertyPages({CLSID_TestBridgePage});
        // QueryInterface takes the caller's reference and Release then drops the one from
        // creation. On success the caller is the sole owner; if the interface is refused, the
        // filter is destroyed here and the error is passed on.
        HRESULT result = filter->QueryInterface(iid, object);
        filter->Release();
        return result;
    };
    return device;
}

class Usb28xxPages : public testing_support::MachineTest {
protected:
    void SetUp() override
    {
        ASSERT_EQ(S_OK, CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED));
        // Forgets frames recorded earlier, so the count in the test covers its own calls.
        platform::com::ClearPropertyFrameCalls();
    }
    void TearDown() override { CoUninitialize(); }
};

TEST_F(Usb28xxPages, ShowsTheBridgeFiltersPagesOrNothingWithoutThem)
{
    CUsb28xxDevice device;
    EXPECT_EQ(0, device.ShowPropertyPages(nullptr, "USB 2820 Video")) << "no bridge at all";

    platform::dshow::DevicePlug plain(BridgeDevice("USB 2861 Video", false));
    EXPECT_EQ(0, device.ShowPropertyPages(nullptr, "USB 2861 Video")) << "a filter without pages";

    // The plain bridge is still plugged in, so the search has two filters to choose from and must
    // take the one whose name begins with the text asked for.
    platform::dshow::DevicePlug bridge(BridgeDevice("USB 2820 Video Capture", true));
    ASSERT_EQ(1, device.ShowPropertyPages(nullptr, "USB 2820 Video"));
    const auto calls = platform::com::PropertyFrameCalls();
    // One frame in total also proves that the two refused calls above opened none.
    ASSERT_EQ(1u, calls.size());
    // The caption is the name that was asked for, not the filter's longer "USB 2820 Video
    // Capture".
    EXPECT_EQ(u"USB 2820 Video", calls[0].caption);
    EXPECT_EQ(1u, calls[0].objects.size()) << "that one filter";
    ASSERT_EQ(1u, calls[0].pages.size());
    EXPECT_TRUE(IsEqualGUID(CLSID_TestBridgePage, calls[0].pages[0]));
    EXPECT_FALSE(device.Interface()) << "nothing is kept open";
}

}  // namespace usb28xx_pages_test
