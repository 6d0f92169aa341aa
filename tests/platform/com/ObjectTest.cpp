// Stand-in objects: reference counting, QueryInterface, the leak check, and
// the slot order of the standard interfaces.
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "objbase.h"
#include "olectl.h"
#include "platform/com.h"

namespace {

using platform::com::LeakCheck;
using platform::com::Object;
using platform::com::Ref;
using platform::com::SlotOf;

// Two interfaces, one of them extending two more (IPersistStream -> IPersist -> IUnknown).
class TwoInterfaceObject final : public Object<IPersistStream, ISpecifyPropertyPages> {
public:
    HRESULT GetClassID(CLSID* clsid) override { return E_NOTIMPL; }
    HRESULT IsDirty() override { return S_FALSE; }
    HRESULT Load(IStream*) override { return E_NOTIMPL; }
    HRESULT Save(IStream*, BOOL) override { return E_NOTIMPL; }
    HRESULT GetSizeMax(ULARGE_INTEGER*) override { return E_NOTIMPL; }
    HRESULT GetPages(CAUUID* pages) override { return platform::com::GetPagesFrom({}, pages); }
};

// Answers IPropertyBag through a helper object of its own.
class WithHelper final : public Object<IPersist> {
public:
    explicit WithHelper(IUnknown* helper) : m_helper(Ref<IUnknown>::Share(helper)) {}
    HRESULT GetClassID(CLSID*) override { return E_NOTIMPL; }

protected:
    IUnknown* FurtherInterface(REFIID iid) override
    {
        return IsEqualIID(iid, IID_IPropertyBag) ? m_helper.Get() : nullptr;
    }

private:
    Ref<IUnknown> m_helper;
};

class Bag final : public Object<IPropertyBag> {
public:
    HRESULT Read(LPCOLESTR, VARIANT*, IErrorLog*) override { return E_NOTIMPL; }
    HRESULT Write(LPCOLESTR, VARIANT*) override { return E_NOTIMPL; }
};

TEST(ComObject, CountsReferencesAndDeletesAtZero)
{
    LeakCheck leaks;
    auto* sample = new TwoInterfaceObject;
    EXPECT_EQ(sample->AddRef(), 2u);
    EXPECT_EQ(sample->Release(), 1u);
    EXPECT_NE(leaks.Leaks(), "");
    EXPECT_EQ(sample->Release(), 0u);
    EXPECT_EQ(leaks.Leaks(), "");
}

TEST(ComObject, LeakCheckNamesWhatALeakyTestLeftAlive)
{
    LeakCheck leaks;
    auto* forgotten = new TwoInterfaceObject;
    BSTR text = SysAllocString(u"left");
    void* block = CoTaskMemAlloc(16);

    std::string report = leaks.Leaks();
    EXPECT_NE(report.find("1 object"), std::string::npos) << report;
    EXPECT_NE(report.find("TwoInterfaceObject"), std::string::npos) << report;
    EXPECT_NE(report.find("1 task-memory block"), std::string::npos) << report;
    EXPECT_NE(report.find("1 BSTR"), std::string::npos) << report;

    forgotten->Release();
    SysFreeString(text);
    CoTaskMemFree(block);
    EXPECT_EQ(leaks.Leaks(), "");
}

TEST(ComObject, QueryInterfaceFollowsTheListedInterfacesAndTheirBases)
{
    LeakCheck leaks;
    auto sample = Ref<TwoInterfaceObject>::Adopt(new TwoInterfaceObject);
    for (const IID* iid : {&IID_IUnknown, &IID_IPersist, &IID_IPersistStream, &IID_ISpecifyPropertyPages}) {
        void* found = nullptr;
        EXPECT_EQ(sample->QueryInterface(*iid, &found), S_OK) << platform::GuidToString(*iid);
        ASSERT_NE(found, nullptr);
        static_cast<IUnknown*>(found)->Release();
    }

    // Each interface pointer is the one callers then call through.
    Ref<ISpecifyPropertyPages> pages;
    ASSERT_EQ(sample->QueryInterface(IID_PPV_ARGS(pages.Put())), S_OK);
    CAUUID list{};
    EXPECT_EQ(pages->GetPages(&list), S_OK);
    Ref<IPersist> persist;
    ASSERT_EQ(pages->QueryInterface(IID_PPV_ARGS(persist.Put())), S_OK);
    EXPECT_EQ(persist->GetClassID(nullptr), E_NOTIMPL);

    // One identity, whichever interface is asked.
    Ref<IUnknown> viaPages, viaPersist;
    pages->QueryInterface(IID_PPV_ARGS(viaPages.Put()));
    persist->QueryInterface(IID_PPV_ARGS(viaPersist.Put()));
    EXPECT_EQ(viaPages.Get(), viaPersist.Get());
    EXPECT_EQ(viaPages.Get(), sample->Unknown());
    sample.Reset();
    pages.Reset();
    persist.Reset();
    viaPages.Reset();
    viaPersist.Reset();
    EXPECT_EQ(leaks.Leaks(), "");
}

TEST(ComObject, QueryInterfaceRefusesOtherInterfacesWithANullOut)
{
    auto sample = Ref<TwoInterfaceObject>::Adopt(new TwoInterfaceObject);
    void* found = reinterpret_cast<void*>(0x1234);
    EXPECT_EQ(sample->QueryInterface(IID_IMoniker, &found), E_NOINTERFACE);
    EXPECT_EQ(found, nullptr);
    EXPECT_EQ(sample->QueryInterface(IID_IPersist, nullptr), E_POINTER);
    EXPECT_EQ(sample->AddRef(), 2u);  // no failed call took a reference
    sample->Release();
}

TEST(ComObject, FurtherInterfacesAreServedWithAReference)
{
    LeakCheck leaks;
    {
        auto bag = Ref<Bag>::Adopt(new Bag);
        auto object = Ref<WithHelper>::Adopt(new WithHelper(bag->Unknown()));
        Ref<IPropertyBag> found;
        ASSERT_EQ(object->QueryInterface(IID_PPV_ARGS(found.Put())), S_OK);
        EXPECT_EQ(found->Read(u"x", nullptr, nullptr), E_NOTIMPL);
        Ref<IMoniker> missing;
        EXPECT_EQ(object->QueryInterface(IID_PPV_ARGS(missing.Put())), E_NOINTERFACE);
    }
    EXPECT_EQ(leaks.Leaks(), "");
}

TEST(ComObject, ReferencesTakenOnManyThreadsBalance)
{
    LeakCheck leaks;
    auto* sample = new TwoInterfaceObject;
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t) {
        threads.emplace_back([sample] {
            for (int i = 0; i < 20000; ++i) {
                sample->AddRef();
                sample->Release();
            }
        });
    }
    for (std::thread& thread : threads) thread.join();
    EXPECT_EQ(sample->Release(), 0u);
    EXPECT_EQ(leaks.Leaks(), "");
}

// Callers that reach interfaces by method number count on Windows' order.
TEST(ComInterfaces, MethodsSitInTheirWindowsSlots)
{
    struct Case {
        const char* method;
        size_t slot;
        size_t expected;
    };
    const Case cases[] = {
        {"IUnknown::QueryInterface", SlotOf(&IUnknown::QueryInterface), 0},
        {"IUnknown::Release", SlotOf(&IUnknown::Release), 2},
        {"IClassFactory::LockServer", SlotOf(&IClassFactory::LockServer), 4},
        {"IMalloc::HeapMinimize", SlotOf(&IMalloc::HeapMinimize), 8},
        {"IPersist::GetClassID", SlotOf(&IPersist::GetClassID), 3},
        {"IPersistStream::GetSizeMax", SlotOf(&IPersistStream::GetSizeMax), 7},
        {"IMoniker::BindToObject", SlotOf(&IMoniker::BindToObject), 8},
        {"IMoniker::BindToStorage", SlotOf(&IMoniker::BindToStorage), 9},
        {"IMoniker::GetDisplayName", SlotOf(&IMoniker::GetDisplayName), 20},
        {"IMoniker::IsSystemMoniker", SlotOf(&IMoniker::IsSystemMoniker), 22},
        {"IEnumMoniker::Next", SlotOf(&IEnumMoniker::Next), 3},
        {"IEnumMoniker::Clone", SlotOf(&IEnumMoniker::Clone), 6},
        {"IPropertyBag::Read", SlotOf(&IPropertyBag::Read), 3},
        {"IPropertyBag::Write", SlotOf(&IPropertyBag::Write), 4},
        {"IErrorLog::AddError", SlotOf(&IErrorLog::AddError), 3},
        {"ISpecifyPropertyPages::GetPages", SlotOf(&ISpecifyPropertyPages::GetPages), 3},
    };
    for (const Case& c : cases) EXPECT_EQ(c.slot, c.expected) << c.method;
}

}  // namespace
