// The system device enumerator: categories, their order, the monikers'
// properties and filters, and devices that come and go.
#include <gmock/gmock.h>

#include "DShowTestSupport.h"
#include "winreg.h"

namespace dshow_test {
namespace {

using ::testing::ElementsAre;
using platform::dshow::Device;
using platform::dshow::DevicePlug;

// {5A0C8E31-7C2B-4E55-9D1A-0B6F2C3D4E20}
DEFINE_GUID(kCategory, 0x5A0C8E31, 0x7C2B, 0x4E55, 0x9D, 0x1A, 0x0B, 0x6F, 0x2C, 0x3D, 0x4E, 0x20);
// {5A0C8E31-7C2B-4E55-9D1A-0B6F2C3D4E21}
DEFINE_GUID(CLSID_VendorCodec, 0x5A0C8E31, 0x7C2B, 0x4E55, 0x9D, 0x1A, 0x0B, 0x6F, 0x2C, 0x3D, 0x4E, 0x21);

// Lists devices through the COM interfaces, as a program would, and compares them with what each
// test has plugged in. Names walks the enumerator from Monikers and reads every friendly name with
// Property. Named makes a device record that a DevicePlug or a device source then brings into the
// list. kCategory is a GUID of these tests' own, so machine devices don't mix into its lists,
// while the vendor codec test uses the real compressor category.
class DeviceEnumeratorTest : public DShowTest {
protected:
    // The friendly names the enumerator lists, through the interfaces.
    std::vector<std::string> Names(REFGUID category, HRESULT expected = S_OK)
    {
        std::vector<std::string> names;
        Ref<IEnumMoniker> monikers = Monikers(category, expected);
        Ref<IMoniker> moniker;
        // An empty category gives no enumerator at all, hence the null check. Next answers S_FALSE
        // at the end, which is a success code, so the loop compares with S_OK.
        while (monikers && monikers->Next(1, moniker.Put(), nullptr) == S_OK) {
            names.push_back(Property(moniker.Get(), u"FriendlyName"));
        }
        return names;
    }

    Ref<IEnumMoniker> Monikers(REFGUID category, HRESULT expected = S_OK)
    {
        Ref<ICreateDevEnum> devices;
        EXPECT_EQ(CoCreateInstance(CLSID_SystemDeviceEnum, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(devices.Put())),
                  S_OK);
        Ref<IEnumMoniker> monikers;
        // The exact code is compared because S_FALSE, the answer for an empty category, would pass
        // a plain success check.
        EXPECT_EQ(devices->CreateClassEnumerator(category, monikers.Put(), 0), expected);
        return monikers;
    }

    static std::string Property(IMoniker* moniker, LPCOLESTR name)
    {
        Ref<IPropertyBag> bag;
        EXPECT_EQ(moniker->BindToStorage(nullptr, nullptr, IID_PPV_ARGS(bag.Put())), S_OK);
        platform::com::Variant value;
        // A property that can't be read gives a marker text instead of a failure here, so the
        // caller's comparison shows which one was missing.
        if (FAILED(bag->Read(name, value.Receive(VT_BSTR), nullptr))) return "<missing>";
        std::u16string_view text = value.Text();
        // Each UTF-16 unit is cut to one char, which is right for ASCII, the text used in these
        // tests.
        return std::string(text.begin(), text.end());
    }

    // Devices of equal order are listed by plugging; a lower order comes earlier. Each bind makes
    // a plain filter with one output.
    static Device Named(std::string name, int order = 0)
    {
        return {.category = kCategory,
                .friendlyName = std::move(name),
                .bind = PlainFilter::Factory(CLSID_TestPlain, "Device", {{PINDIR_OUTPUT, "Capture"}}),
                .order = order};
    }
};

TEST_F(DeviceEnumeratorTest, AnEmptyCategoryGivesSFalseAndNoEnumerator)
{
    EXPECT_EQ(Monikers(kCategory, S_FALSE).Get(), nullptr);
}

TEST_F(DeviceEnumeratorTest, DevicesAreListedByOrderThenByPlugging)
{
    // The orders are 0, -1 and 0: the second device moves to the front, and the other two keep the
    // order in which they were plugged.
    DevicePlug late(Named("Tavrin A/V Capture 2"));
    DevicePlug first(Named("Tavrin A/V Capture", -1));
    DevicePlug later(Named("Other Capture"));
    EXPECT_THAT(Names(kCategory), ElementsAre("Tavrin A/V Capture", "Tavrin A/V Capture 2", "Other Capture"));

    later.Unplug();
    EXPECT_THAT(Names(kCategory), ElementsAre("Tavrin A/V Capture", "Tavrin A/V Capture 2"));
    // The device was last before it was unplugged, so the list is the same whether plugging it in
    // again keeps its turn or gives it a new one.
    later.Replug();
    EXPECT_THAT(Names(kCategory), ElementsAre("Tavrin A/V Capture", "Tavrin A/V Capture 2", "Other Capture"));
}

TEST_F(DeviceEnumeratorTest, AMonikerCarriesItsPropertiesAndBindsANewFilter)
{
    DevicePlug plugged({.category = kCategory,
                        .friendlyName = "Tavrin CrossBar",
                        .clsid = CLSID_TestPlain,
                        .devicePath = "\\\\?\\usb#vid_1234#crossbar",
                        .extraProperties = {{u"WaveInID", platform::com::Variant::Int(3)}},
                        .bind = PlainFilter::Factory(CLSID_TestPlain, "Crossbar", {{PINDIR_OUTPUT, "0: Video Decoder Out"}})});
    Ref<IEnumMoniker> monikers = Monikers(kCategory);
    Ref<IMoniker> moniker;
    ASSERT_EQ(monikers->Next(1, moniker.Put(), nullptr), S_OK);
    EXPECT_EQ(Property(moniker.Get(), u"FriendlyName"), "Tavrin CrossBar");
    EXPECT_EQ(Property(moniker.Get(), u"CLSID"), platform::GuidToString(CLSID_TestPlain));
    EXPECT_EQ(Property(moniker.Get(), u"DevicePath"), "\\\\?\\usb#vid_1234#crossbar");
    // The property is the integer 3, but Property asks for a string, so the bag has to convert it.
    EXPECT_EQ(Property(moniker.Get(), u"WaveInID"), "3");

    Ref<IBaseFilter> first, second;
    ASSERT_EQ(moniker->BindToObject(nullptr, nullptr, IID_PPV_ARGS(first.Put())), S_OK);
    ASSERT_EQ(moniker->BindToObject(nullptr, nullptr, IID_PPV_ARGS(second.Put())), S_OK);
    // Both filters are held at once, so a freed address can't be used again and different pointers
    // do mean two objects.
    EXPECT_NE(first.Get(), second.Get());
    // The path was given to the device, not to the factory, so binding must have passed it on to
    // the filter.
    EXPECT_EQ(Filter::From(first.Get())->DevicePath(), "\\\\?\\usb#vid_1234#crossbar");
}

TEST_F(DeviceEnumeratorTest, ADeviceWithoutBinderIsMadeByItsClass)
{
    // The class is known from here on, but its module is not yet registered, and the codec is
    // listed only after that.
    platform::com::ClassRegistrar codecClass{{.clsid = CLSID_VendorCodec,
                                              .name = "Vendor Codec",
                                              .origin = platform::com::ClassOrigin::Vendor,
                                              .moduleFile = "vcodec.ax",
                                              .create = PlainFilter::Factory(CLSID_VendorCodec, "Codec", {})}};
    // No bind function is given, so the moniker has to create the filter from the class id.
    DevicePlug codec({.category = CLSID_VideoCompressorCategory,
                      .friendlyName = "Vendor Codec",
                      .clsid = CLSID_VendorCodec,
                      .listedWhileRegistered = true});
    // An outside vendor's codec is there only once its module is registered.
    Names(CLSID_VideoCompressorCategory, S_FALSE);
    // The full path is matched with the class by its file name, vcodec.ax.
    ASSERT_EQ(platform::com::RegisterModuleServer("C:\\Windows\\System32\\vcodec.ax"), S_OK);
    Ref<IEnumMoniker> monikers = Monikers(CLSID_VideoCompressorCategory);
    Ref<IMoniker> moniker;
    ASSERT_EQ(monikers->Next(1, moniker.Put(), nullptr), S_OK);
    Ref<IBaseFilter> filter;
    ASSERT_EQ(moniker->BindToObject(nullptr, nullptr, IID_PPV_ARGS(filter.Put())), S_OK);
    // Zeroed first, so a GetClassID that writes nothing can't pass the comparison.
    CLSID clsid{};
    filter->GetClassID(&clsid);
    EXPECT_EQ(clsid, CLSID_VendorCodec);
}

TEST_F(DeviceEnumeratorTest, SourcesAreAskedEachTimeAndFollowThePluggedDevices)
{
    std::vector<std::string> boards = {"Tavrin A/V Capture"};
    // The source reads boards by reference each time it is asked. boards is declared first and
    // therefore destroyed last, so it outlives the registration.
    platform::dshow::DeviceSourceRegistration hardware([&] {
        std::vector<Device> devices;
        for (const std::string& board : boards) devices.push_back(Named(board));
        return devices;
    });
    DevicePlug plugged(Named("Plugged Capture", 5));
    // The plugged device comes first although its order is 5 and the board's is 0: order does not
    // place it behind the devices of a source.
    EXPECT_THAT(Names(kCategory), ElementsAre("Plugged Capture", "Tavrin A/V Capture"));
    // Nobody is told of the change; the next listing sees it because it asks the source again.
    boards.clear();
    EXPECT_THAT(Names(kCategory), ElementsAre("Plugged Capture"));
}

}  // namespace
}  // namespace dshow_test
