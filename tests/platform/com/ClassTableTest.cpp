// The class table behind CoCreateInstance: stock classes always, a vendor's
// classes only while the machine's registry names their module.
#include <gtest/gtest.h>

#include <string>

#include "TestMachine.h"
#include "objbase.h"
#include "platform/com.h"
#include "winreg.h"

namespace {

using platform::com::ClassOrigin;
using platform::com::ClassRegistrar;
using platform::com::CreateInstance;

// {5E3A1C20-7D41-4F0B-8C2E-1B9A6D3F4001}, {...4002}
DEFINE_GUID(CLSID_StockSample, 0x5E3A1C20, 0x7D41, 0x4F0B, 0x8C, 0x2E, 0x1B, 0x9A, 0x6D, 0x3F, 0x40, 0x01);
DEFINE_GUID(CLSID_VendorSample, 0x5E3A1C20, 0x7D41, 0x4F0B, 0x8C, 0x2E, 0x1B, 0x9A, 0x6D, 0x3F, 0x40, 0x02);

constexpr const char* kModulePath = "C:\\Program Files\\Orvane\\Tavrin\\Fendrix\\SampleCodec.ax";

// Answers GetClassID with the class it was made as, so that a test sees
// which registration served it.
template <const GUID& Clsid>
class Sample final : public platform::com::Object<IPersist> {
public:
    HRESULT GetClassID(CLSID* clsid) override
    {
        *clsid = Clsid;
        return S_OK;
    }
};

class ClassTable : public testing_support::MachineTest {
protected:
    void SetUp() override { ASSERT_EQ(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED), S_OK); }
    void TearDown() override
    {
        CoUninitialize();
        EXPECT_EQ(m_leaks.Leaks(), "");
    }

    static HRESULT Create(REFCLSID clsid, IPersist** object, IUnknown* outer = nullptr,
                          DWORD context = CLSCTX_INPROC_SERVER)
    {
        return CoCreateInstance(clsid, outer, context, IID_PPV_ARGS(object));
    }

    // The class's id as the object made for it reports it; "" when creation fails.
    static std::string CreatedClass(REFCLSID clsid)
    {
        platform::com::Ref<IPersist> object;
        if (FAILED(Create(clsid, object.Put()))) return "";
        CLSID reported{};
        object->GetClassID(&reported);
        return platform::GuidToString(reported);
    }

    static std::string InprocServer(REFCLSID clsid)
    {
        std::string path = "CLSID\\" + platform::GuidToString(clsid) + "\\InprocServer32";
        HKEY key;
        if (RegOpenKeyExA(HKEY_CLASSES_ROOT, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return "<no key>";
        char value[MAX_PATH] = {};
        DWORD size = sizeof value - 1;
        LONG error = RegQueryValueExA(key, nullptr, nullptr, nullptr, reinterpret_cast<BYTE*>(value), &size);
        RegCloseKey(key);
        return error == ERROR_SUCCESS ? value : "<no value>";
    }

    platform::com::LeakCheck m_leaks;
    ClassRegistrar m_stock{{.clsid = CLSID_StockSample,
                            .name = "Stock sample",
                            .create = CreateInstance<Sample<CLSID_StockSample>>}};
    ClassRegistrar m_vendor{{.clsid = CLSID_VendorSample,
                             .name = "Vendor sample",
                             .origin = ClassOrigin::Vendor,
                             .moduleFile = "samplecodec.ax",
                             .create = CreateInstance<Sample<CLSID_VendorSample>>}};
};

TEST_F(ClassTable, StockClassesAreCreatableOnAnEmptyMachine)
{
    EXPECT_EQ(CreatedClass(CLSID_StockSample), platform::GuidToString(CLSID_StockSample));
}

TEST_F(ClassTable, RefusalsLeaveANullObject)
{
    // {5E3A1C20-7D41-4F0B-8C2E-1B9A6D3F40FF}: no module serves it.
    constexpr GUID unknown = {0x5E3A1C20, 0x7D41, 0x4F0B, {0x8C, 0x2E, 0x1B, 0x9A, 0x6D, 0x3F, 0x40, 0xFF}};
    platform::com::Ref<IPersist> outer;
    ASSERT_EQ(Create(CLSID_StockSample, outer.Put()), S_OK);

    struct Case {
        const char* what;
        REFCLSID clsid;
        IUnknown* outer;
        DWORD context;
        HRESULT expected;
    };
    const Case cases[] = {
        {"unknown class", unknown, nullptr, CLSCTX_INPROC_SERVER, REGDB_E_CLASSNOTREG},
        {"aggregation", CLSID_StockSample, outer.Get(), CLSCTX_INPROC_SERVER, CLASS_E_NOAGGREGATION},
        {"out-of-process only", CLSID_StockSample, nullptr, CLSCTX_LOCAL_SERVER, REGDB_E_CLASSNOTREG},
        {"vendor class not registered", CLSID_VendorSample, nullptr, CLSCTX_INPROC_SERVER, REGDB_E_CLASSNOTREG},
    };
    for (const Case& c : cases) {
        IPersist* object = reinterpret_cast<IPersist*>(0x1);
        EXPECT_EQ(Create(c.clsid, &object, c.outer, c.context), c.expected) << c.what;
        EXPECT_EQ(object, nullptr) << c.what;
    }
    EXPECT_EQ(CoCreateInstance(CLSID_StockSample, nullptr, CLSCTX_INPROC_SERVER, IID_IPersist, nullptr), E_POINTER);
}

TEST_F(ClassTable, VendorClassIsCreatableOnlyWhileItsModuleIsRegistered)
{
    EXPECT_EQ(CreatedClass(CLSID_VendorSample), "");

    ASSERT_EQ(platform::com::RegisterModuleServer(kModulePath), S_OK);
    EXPECT_EQ(InprocServer(CLSID_VendorSample), kModulePath);
    EXPECT_EQ(CreatedClass(CLSID_VendorSample), platform::GuidToString(CLSID_VendorSample));

    ASSERT_EQ(platform::com::UnregisterModuleServer(kModulePath), S_OK);
    EXPECT_EQ(InprocServer(CLSID_VendorSample), "<no key>");
    EXPECT_EQ(CreatedClass(CLSID_VendorSample), "");
    // Nothing left to remove is not a failure.
    EXPECT_EQ(platform::com::UnregisterClassKey(CLSID_VendorSample), S_OK);
}

TEST_F(ClassTable, VendorClassNeedsItsOwnModuleNamedInTheRegistry)
{
    // A key written by hand, as an installer of the time would, naming another file.
    ASSERT_EQ(platform::com::RegisterClassKey(CLSID_VendorSample, "Vendor sample", "C:\\Codecs\\other.ax"), S_OK);
    EXPECT_EQ(CreatedClass(CLSID_VendorSample), "");

    ASSERT_EQ(platform::com::RegisterClassKey(CLSID_VendorSample, "Vendor sample", "D:\\codecs\\SAMPLECODEC.AX"), S_OK);
    EXPECT_EQ(CreatedClass(CLSID_VendorSample), platform::GuidToString(CLSID_VendorSample));

    // The key alone, without its server, registers nothing.
    std::string serverKey = "CLSID\\" + platform::GuidToString(CLSID_VendorSample) + "\\InprocServer32";
    ASSERT_EQ(RegDeleteKeyA(HKEY_CLASSES_ROOT, serverKey.c_str()), ERROR_SUCCESS);
    EXPECT_EQ(CreatedClass(CLSID_VendorSample), "");
}

TEST_F(ClassTable, ModuleThatServesNoClassIsNotFound)
{
    EXPECT_EQ(platform::com::RegisterModuleServer("C:\\Windows\\unknown.ax"), HRESULT_FROM_WIN32(ERROR_MOD_NOT_FOUND));
    EXPECT_EQ(platform::com::RegisterModuleServer(nullptr), E_INVALIDARG);
}

TEST_F(ClassTable, LaterRegistrationServesUntilItGoes)
{
    {
        // A test's own stand-in for the stock class: made as the vendor sample.
        ClassRegistrar replacement({.clsid = CLSID_StockSample,
                                    .name = "Replacement",
                                    .create = CreateInstance<Sample<CLSID_VendorSample>>});
        EXPECT_EQ(CreatedClass(CLSID_StockSample), platform::GuidToString(CLSID_VendorSample));
    }
    EXPECT_EQ(CreatedClass(CLSID_StockSample), platform::GuidToString(CLSID_StockSample));
}

TEST_F(ClassTable, FailingFactoryPassesItsResultOn)
{
    ClassRegistrar failing({.clsid = CLSID_StockSample,
                            .name = "Failing",
                            .create = [](REFIID, void** object) {
                                *object = reinterpret_cast<void*>(0x1);  // a careless factory
                                return E_OUTOFMEMORY;
                            }});
    IPersist* object = nullptr;
    EXPECT_EQ(Create(CLSID_StockSample, &object), E_OUTOFMEMORY);
    EXPECT_EQ(object, nullptr);
}

}  // namespace
