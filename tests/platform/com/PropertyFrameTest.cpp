// Property pages without a screen: the frame call is recorded for the test.
#include <gtest/gtest.h>

#include "objbase.h"
#include "olectl.h"
#include "platform/com.h"

namespace {

using platform::com::Ref;

// {1A2B3C4D-0001-4E5F-8A9B-0C1D2E3F4A01}, {...4A02}
DEFINE_GUID(CLSID_GeneralPage, 0x1A2B3C4D, 0x0001, 0x4E5F, 0x8A, 0x9B, 0x0C, 0x1D, 0x2E, 0x3F, 0x4A, 0x01);
DEFINE_GUID(CLSID_VideoPage, 0x1A2B3C4D, 0x0001, 0x4E5F, 0x8A, 0x9B, 0x0C, 0x1D, 0x2E, 0x3F, 0x4A, 0x02);

class FilterWithPages final : public platform::com::Object<ISpecifyPropertyPages> {
public:
    HRESULT GetPages(CAUUID* pages) override
    {
        return platform::com::GetPagesFrom({CLSID_GeneralPage, CLSID_VideoPage}, pages);
    }
};

TEST(PropertyFrame, CallIsRecordedWithCaptionObjectsAndPages)
{
    platform::com::LeakCheck leaks;
    platform::com::ClearPropertyFrameCalls();
    auto filter = Ref<FilterWithPages>::Adopt(new FilterWithPages);

    // As a caller shows a filter's pages: ask for them, show them, free the array.
    Ref<ISpecifyPropertyPages> specify;
    ASSERT_EQ(filter->QueryInterface(IID_PPV_ARGS(specify.Put())), S_OK);
    CAUUID pages{};
    ASSERT_EQ(specify->GetPages(&pages), S_OK);
    ASSERT_EQ(pages.cElems, 2u);
    IUnknown* objects[] = {filter->Unknown()};
    HWND owner = reinterpret_cast<HWND>(0x42);
    EXPECT_EQ(OleCreatePropertyFrame(owner, 30, 30, u"Capture", 1, objects, pages.cElems, pages.pElems, 0, 0,
                                     nullptr),
              S_OK);
    CoTaskMemFree(pages.pElems);

    std::vector<platform::com::PropertyFrameCall> calls = platform::com::PropertyFrameCalls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].owner, owner);
    EXPECT_EQ(calls[0].x, 30u);
    EXPECT_EQ(calls[0].y, 30u);
    EXPECT_EQ(calls[0].caption, u"Capture");
    EXPECT_EQ(calls[0].objects, std::vector<const IUnknown*>{filter->Unknown()});
    EXPECT_EQ(calls[0].pages, (std::vector<CLSID>{CLSID_GeneralPage, CLSID_VideoPage}));

    // The frame keeps no reference: the filter goes with its last Release.
    specify.Reset();
    filter.Reset();
    EXPECT_EQ(leaks.Leaks(), "");
    platform::com::ClearPropertyFrameCalls();
    EXPECT_TRUE(platform::com::PropertyFrameCalls().empty());
}

TEST(PropertyFrame, MissingArraysAreRefusedAndNotRecorded)
{
    platform::com::ClearPropertyFrameCalls();
    EXPECT_EQ(OleCreatePropertyFrame(nullptr, 0, 0, u"x", 1, nullptr, 0, nullptr, 0, 0, nullptr), E_POINTER);
    EXPECT_EQ(OleCreatePropertyFrame(nullptr, 0, 0, nullptr, 0, nullptr, 2, nullptr, 0, 0, nullptr), E_POINTER);
    EXPECT_TRUE(platform::com::PropertyFrameCalls().empty());

    CAUUID none{};
    EXPECT_EQ(platform::com::GetPagesFrom({}, &none), S_OK);
    EXPECT_EQ(none.cElems, 0u);
    EXPECT_EQ(none.pElems, nullptr);
    EXPECT_EQ(platform::com::GetPagesFrom({CLSID_VideoPage}, nullptr), E_POINTER);
}

}  // namespace
