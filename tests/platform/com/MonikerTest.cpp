// Device monikers as the device enumerator hands them out: their property
// bags, their objects, and the enumerator over them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "objbase.h"
#include "platform/com.h"

namespace {

using platform::com::CreateMonikerEnumerator;
using platform::com::CreatePropertyMoniker;
using platform::com::LeakCheck;
using platform::com::Property;
using platform::com::Ref;
using platform::com::Variant;

// {0C4F3B7A-6E21-4D8C-A5B3-7F2E9D1C5001}
DEFINE_GUID(CLSID_DeviceSample, 0x0C4F3B7A, 0x6E21, 0x4D8C, 0xA5, 0xB3, 0x7F, 0x2E, 0x9D, 0x1C, 0x50, 0x01);

class Device final : public platform::com::Object<IPersist> {
public:
    HRESULT GetClassID(CLSID* clsid) override
    {
        *clsid = CLSID_DeviceSample;
        return S_OK;
    }
};

class RecordingLog final : public platform::com::Object<IErrorLog> {
public:
    HRESULT AddError(LPCOLESTR name, EXCEPINFO* error) override
    {
        errors.push_back({name, error->scode});
        return S_OK;
    }
    std::vector<std::pair<std::u16string, SCODE>> errors;
};

Ref<IMoniker> DeviceMoniker(const char* friendlyName, int* binds = nullptr)
{
    std::vector<Property> properties;
    properties.push_back({u"FriendlyName", Variant::Utf8(friendlyName)});
    properties.push_back({u"DevicePath", Variant::Text(u"\\\\?\\sim#device")});
    properties.push_back({u"WaveInID", Variant::Int(3)});
    return CreatePropertyMoniker(
        std::move(properties),
        [binds](REFIID iid, void** object) {
            if (binds) ++*binds;
            return platform::com::CreateInstance<Device>(iid, object);
        },
        u"@device:sim:" + std::u16string(Variant::Utf8(friendlyName).Text()));
}

Ref<IPropertyBag> BagOf(IMoniker* moniker)
{
    Ref<IPropertyBag> bag;
    EXPECT_EQ(moniker->BindToStorage(nullptr, nullptr, IID_PPV_ARGS(bag.Put())), S_OK);
    return bag;
}

class Monikers : public ::testing::Test {
protected:
    void TearDown() override { EXPECT_EQ(m_leaks.Leaks(), ""); }
    LeakCheck m_leaks;
};

TEST_F(Monikers, BagReadsFriendlyNameAsBstr)
{
    Ref<IPropertyBag> bag = BagOf(DeviceMoniker("Tavrin A/V Capture").Get());
    Variant name;
    ASSERT_EQ(bag->Read(u"FriendlyName", name.Receive(), nullptr), S_OK);
    EXPECT_EQ(name.Get().vt, VT_BSTR);
    EXPECT_EQ(name.Text(), u"Tavrin A/V Capture");

    // Asked as a BSTR and with the name in another case, as the registry allows.
    Variant again;
    ASSERT_EQ(bag->Read(u"friendlyname", again.Receive(VT_BSTR), nullptr), S_OK);
    EXPECT_EQ(again.Text(), u"Tavrin A/V Capture");
}

TEST_F(Monikers, BagConvertsToTheTypeAskedFor)
{
    Ref<IPropertyBag> bag = BagOf(DeviceMoniker("Tavrin A/V Capture").Get());
    Variant id;
    ASSERT_EQ(bag->Read(u"WaveInID", id.Receive(VT_BSTR), nullptr), S_OK);
    EXPECT_EQ(id.Text(), u"3");

    auto log = Ref<RecordingLog>::Adopt(new RecordingLog);
    Variant number;
    EXPECT_EQ(bag->Read(u"FriendlyName", number.Receive(VT_I4), log.Get()), E_FAIL);
    ASSERT_EQ(log->errors.size(), 1u);
    EXPECT_EQ(log->errors[0].first, u"FriendlyName");
}

TEST_F(Monikers, MissingPropertyIsAnErrorThatLeavesTheValueAlone)
{
    Ref<IPropertyBag> bag = BagOf(DeviceMoniker("Tavrin A/V Capture").Get());
    auto log = Ref<RecordingLog>::Adopt(new RecordingLog);

    // The caller's VARIANT names only the type it wants: a stale pointer in
    // it must be neither freed nor replaced.
    VARIANT value{};
    value.vt = VT_BSTR;
    value.bstrVal = reinterpret_cast<BSTR>(0x10);
    EXPECT_EQ(bag->Read(u"CLSID", &value, log.Get()), E_INVALIDARG);
    EXPECT_EQ(value.vt, VT_BSTR);
    EXPECT_EQ(value.bstrVal, reinterpret_cast<BSTR>(0x10));
    ASSERT_EQ(log->errors.size(), 1u);
    EXPECT_EQ(log->errors[0].second, E_INVALIDARG);

    EXPECT_EQ(bag->Read(nullptr, &value, nullptr), E_POINTER);
    EXPECT_EQ(bag->Read(u"FriendlyName", nullptr, nullptr), E_POINTER);
}

TEST_F(Monikers, WriteThroughOneBagIsSeenByTheNext)
{
    Ref<IMoniker> moniker = DeviceMoniker("Tavrin A/V Capture");
    Variant written = Variant::Text(u"{00000000-0000-0000-0000-000000000001}");
    ASSERT_EQ(BagOf(moniker.Get())->Write(u"CLSID", const_cast<VARIANT*>(&written.Get())), S_OK);
    Variant read;
    ASSERT_EQ(BagOf(moniker.Get())->Read(u"clsid", read.Receive(), nullptr), S_OK);
    EXPECT_EQ(read.Text(), written.Text());
}

TEST_F(Monikers, BindToObjectMakesANewObjectEachTime)
{
    int binds = 0;
    Ref<IMoniker> moniker = DeviceMoniker("Tavrin A/V Capture", &binds);
    Ref<IPersist> first, second;
    ASSERT_EQ(moniker->BindToObject(nullptr, nullptr, IID_PPV_ARGS(first.Put())), S_OK);
    ASSERT_EQ(moniker->BindToObject(nullptr, nullptr, IID_PPV_ARGS(second.Put())), S_OK);
    EXPECT_NE(first.Get(), second.Get());
    EXPECT_EQ(binds, 2);

    Ref<IMoniker> unsupported;
    EXPECT_EQ(moniker->BindToObject(nullptr, nullptr, IID_PPV_ARGS(unsupported.Put())), E_NOINTERFACE);
    EXPECT_EQ(moniker->BindToStorage(nullptr, nullptr, IID_PPV_ARGS(unsupported.Put())), E_NOINTERFACE);
    EXPECT_FALSE(unsupported);

    Ref<IMoniker> bare = CreatePropertyMoniker({}, nullptr);
    EXPECT_EQ(bare->BindToObject(nullptr, nullptr, IID_PPV_ARGS(first.Put())), MK_E_NOOBJECT);
    EXPECT_FALSE(first);

    LPOLESTR name = nullptr;
    ASSERT_EQ(moniker->GetDisplayName(nullptr, nullptr, &name), S_OK);
    EXPECT_EQ(std::u16string(name), u"@device:sim:Tavrin A/V Capture");
    CoTaskMemFree(name);
}

std::u16string FriendlyNameOf(IMoniker* moniker)
{
    Variant name;
    BagOf(moniker)->Read(u"FriendlyName", name.Receive(), nullptr);
    return std::u16string(name.Text());
}

TEST_F(Monikers, EnumeratorGivesMonikersInOrderAndSFalseWhenShort)
{
    Ref<IEnumMoniker> devices =
        CreateMonikerEnumerator({DeviceMoniker("first"), DeviceMoniker("second"), DeviceMoniker("third")});

    IMoniker* batch[2] = {};
    ULONG fetched = 99;
    ASSERT_EQ(devices->Next(2, batch, &fetched), S_OK);
    EXPECT_EQ(fetched, 2u);
    EXPECT_EQ(FriendlyNameOf(batch[0]), u"first");
    EXPECT_EQ(FriendlyNameOf(batch[1]), u"second");
    batch[0]->Release();
    batch[1]->Release();

    Ref<IEnumMoniker> clone;
    ASSERT_EQ(devices->Clone(clone.Put()), S_OK);

    ASSERT_EQ(devices->Next(2, batch, &fetched), S_FALSE);
    EXPECT_EQ(fetched, 1u);
    EXPECT_EQ(FriendlyNameOf(batch[0]), u"third");
    batch[0]->Release();
    EXPECT_EQ(devices->Next(1, batch, nullptr), S_FALSE);
    EXPECT_EQ(devices->Next(2, batch, nullptr), E_INVALIDARG);

    // The clone kept its own place.
    Ref<IMoniker> fromClone;
    ASSERT_EQ(clone->Next(1, fromClone.Put(), nullptr), S_OK);
    EXPECT_EQ(FriendlyNameOf(fromClone.Get()), u"third");

    ASSERT_EQ(devices->Reset(), S_OK);
    EXPECT_EQ(devices->Skip(2), S_OK);
    EXPECT_EQ(devices->Skip(2), S_FALSE);
    EXPECT_EQ(devices->Next(1, batch, &fetched), S_FALSE);
    EXPECT_EQ(fetched, 0u);
}

TEST_F(Monikers, EmptyEnumeratorFetchesNothing)
{
    Ref<IEnumMoniker> devices = CreateMonikerEnumerator({});
    IMoniker* moniker = reinterpret_cast<IMoniker*>(0x1);
    ULONG fetched = 5;
    EXPECT_EQ(devices->Next(1, &moniker, &fetched), S_FALSE);
    EXPECT_EQ(fetched, 0u);
}

}  // namespace
