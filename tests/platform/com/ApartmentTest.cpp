// Per-thread COM initialisation and what CoCreateInstance asks of it.
#include <gtest/gtest.h>

#include <functional>
#include <thread>

#include "ole2.h"
#include "platform/com.h"

namespace {

using platform::com::ComInitDepth;

// {7B0D3E51-2C1A-4C55-9E0B-3A5E4C1D2001}
DEFINE_GUID(CLSID_ApartmentSample, 0x7B0D3E51, 0x2C1A, 0x4C55, 0x9E, 0x0B, 0x3A, 0x5E, 0x4C, 0x1D, 0x20, 0x01);

class ApartmentSample final : public platform::com::Object<IPersist> {
public:
    HRESULT GetClassID(CLSID* clsid) override
    {
        *clsid = CLSID_ApartmentSample;
        return S_OK;
    }
};

// Each test starts on a thread that has never initialised COM.
void OnFreshThread(const std::function<void()>& body) { std::thread(body).join(); }

HRESULT CreateSample(IPersist** object)
{
    return CoCreateInstance(CLSID_ApartmentSample, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(object));
}

class ComApartment : public ::testing::Test {
protected:
    platform::com::ClassRegistrar m_sample{{.clsid = CLSID_ApartmentSample,
                                            .name = "Apartment sample",
                                            .create = platform::com::CreateInstance<ApartmentSample>}};
    platform::com::LeakCheck m_leaks;

    void TearDown() override { EXPECT_EQ(m_leaks.Leaks(), ""); }
};

TEST_F(ComApartment, FirstInitialisationIsSOkAndEachFurtherOneSFalseUntilBalanced)
{
    OnFreshThread([] {
        IPersist* object = reinterpret_cast<IPersist*>(0x1);
        EXPECT_EQ(CreateSample(&object), CO_E_NOTINITIALIZED);
        EXPECT_EQ(object, nullptr);

        EXPECT_EQ(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED), S_OK);
        EXPECT_EQ(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED), S_FALSE);
        EXPECT_EQ(CoInitialize(nullptr), S_FALSE);
        EXPECT_EQ(ComInitDepth(), 3);

        ASSERT_EQ(CreateSample(&object), S_OK);
        object->Release();

        CoUninitialize();
        CoUninitialize();
        EXPECT_EQ(CreateSample(&object), S_OK) << "one initialisation is still open";
        object->Release();
        CoUninitialize();
        EXPECT_EQ(ComInitDepth(), 0);
        EXPECT_EQ(CreateSample(&object), CO_E_NOTINITIALIZED);
        CoUninitialize();  // one too many changes nothing
        EXPECT_EQ(ComInitDepth(), 0);
    });
}

TEST_F(ComApartment, TheOtherThreadingModelIsRefusedAndNeedsNoUninitialise)
{
    OnFreshThread([] {
        ASSERT_EQ(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED), S_OK);
        EXPECT_EQ(CoInitializeEx(nullptr, COINIT_MULTITHREADED), RPC_E_CHANGED_MODE);
        EXPECT_EQ(ComInitDepth(), 1);
        EXPECT_EQ(OleInitialize(nullptr), S_FALSE);
        OleUninitialize();
        CoUninitialize();
        EXPECT_EQ(ComInitDepth(), 0);

        // Once balanced, the thread may choose again.
        EXPECT_EQ(CoInitializeEx(nullptr, COINIT_MULTITHREADED), S_OK);
        CoUninitialize();
    });
}

TEST_F(ComApartment, InitialisationBelongsToTheThreadThatMadeIt)
{
    OnFreshThread([] {
        ASSERT_EQ(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED), S_OK);
        OnFreshThread([] {
            IPersist* object = nullptr;
            EXPECT_EQ(ComInitDepth(), 0);
            EXPECT_EQ(CreateSample(&object), CO_E_NOTINITIALIZED);
        });
        CoUninitialize();
    });
}

}  // namespace
