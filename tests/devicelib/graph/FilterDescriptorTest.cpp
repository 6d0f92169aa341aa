// The descriptor registry: search order by rank, the two matching rules, the
// plain-wrapper fallbacks and the wrapper-class template.
#include <gmock/gmock.h>

#include <string>
#include <typeinfo>

#include "FilterDescriptor.h"
#include "GraphTestSupport.h"

namespace graph_test {
namespace {

// {6B1D9F42-8D3C-4F66-AE2B-1C7D3E4F5020} and on.
DEFINE_GUID(kOtherCategory, 0x6B1D9F42, 0x8D3C, 0x4F66, 0xAE, 0x2B, 0x1C, 0x7D, 0x3E, 0x4F, 0x50, 0x20);
DEFINE_GUID(kWildcardCategory, 0x6B1D9F42, 0x8D3C, 0x4F66, 0xAE, 0x2B, 0x1C, 0x7D, 0x3E, 0x4F, 0x50, 0x21);
DEFINE_GUID(CLSID_TestShared, 0x6B1D9F42, 0x8D3C, 0x4F66, 0xAE, 0x2B, 0x1C, 0x7D, 0x3E, 0x4F, 0x50, 0x22);
DEFINE_GUID(CLSID_TestRefused, 0x6B1D9F42, 0x8D3C, 0x4F66, 0xAE, 0x2B, 0x1C, 0x7D, 0x3E, 0x4F, 0x50, 0x23);

platform::com::ClassRegistrar s_sharedClass{
    {.clsid = CLSID_TestShared, .name = "Shared", .create = PlainFilter::Factory(CLSID_TestShared, "Shared", TeePins())}};
platform::com::ClassRegistrar s_refusedClass{
    {.clsid = CLSID_TestRefused, .name = "Refused", .create = PlainFilter::Factory(CLSID_TestRefused, "Refused", {})}};

// Wrapper classes as the library writes them. Two answer for one CLSID, the
// one of the lower rank registered last.
class CSecondSharedWrapper : public CFilterWrapper {
public:
    using CFilterWrapper::CFilterWrapper;
    static FilterDescriptor s_descriptor;
};
FilterDescriptor CSecondSharedWrapper::s_descriptor{1001, &CLSID_TestShared, nullptr, "Shared",
                                                    CreateFilterWrapper<CSecondSharedWrapper>};

class CFirstSharedWrapper : public CFilterWrapper {
public:
    using CFilterWrapper::CFilterWrapper;
    BOOL Init() override
    {
        m_bRefreshPins = 1;
        return CFilterWrapper::Init();
    }
    static FilterDescriptor s_descriptor;
};
FilterDescriptor CFirstSharedWrapper::s_descriptor{1000, &CLSID_TestShared, nullptr, "Shared",
                                                   CreateFilterWrapper<CFirstSharedWrapper>};

class CRefusingWrapper : public CFilterWrapper {
public:
    using CFilterWrapper::CFilterWrapper;
    BOOL Init() override { return FALSE; }
    static FilterDescriptor s_descriptor;
};
FilterDescriptor CRefusingWrapper::s_descriptor{1002, &CLSID_TestRefused, nullptr, "Refused",
                                                CreateFilterWrapper<CRefusingWrapper>};

class CAnyLineWrapper : public CFilterWrapper {
public:
    using CFilterWrapper::CFilterWrapper;
    static FilterDescriptor s_descriptor;
};
FilterDescriptor CAnyLineWrapper::s_descriptor{1003, nullptr, &kWildcardCategory, "CLASS_FILTER",
                                               CreateFilterWrapper<CAnyLineWrapper>};

class FilterDescriptorTest : public GraphTest {
protected:
    void SetUp() override
    {
        ASSERT_EQ(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED), S_OK);
        g_deviceIndex = 0;
    }
    void TearDown() override
    {
        CoUninitialize();
        GraphTest::TearDown();
    }

    // The ranks of the registered records, in search order.
    static std::vector<int> Ranks()
    {
        std::vector<int> ranks;
        for (FilterDescriptor* record = g_filterDescriptors; record; record = record->m_pNext) {
            ranks.push_back(record->m_nRank);
        }
        return ranks;
    }
};

// The class a wrapper was made as.
const std::type_info& ClassOf(const CFilterWrapper& wrapper)
{
    return typeid(wrapper);
}

TEST_F(FilterDescriptorTest, TheSearchOrderFollowsTheRanksNotTheRegistrationOrder)
{
    std::vector<int> before = Ranks();
    FilterDescriptor late(3000, &CLSID_TestTee, nullptr, "Late", nullptr);
    FilterDescriptor early(2000, &CLSID_TestTee, nullptr, "Early", nullptr);
    FilterDescriptor middle(2500, nullptr, &kTestCategory, "Middle", nullptr);
    FilterDescriptor tie(2500, nullptr, &kTestCategory, "Tie", nullptr);
    std::vector<int> ranks = Ranks();
    EXPECT_TRUE(std::is_sorted(ranks.begin(), ranks.end()));
    std::vector<FilterDescriptor*> ours;
    for (FilterDescriptor* record = g_filterDescriptors; record; record = record->m_pNext) {
        if (record->m_nRank >= 2000) ours.push_back(record);
    }
    // Of two records of one rank the later registered is searched first.
    EXPECT_THAT(ours, ::testing::ElementsAre(&early, &tie, &middle, &late));
    EXPECT_EQ(ranks.size(), before.size() + 4);
}

TEST_F(FilterDescriptorTest, MatchingRulesNoteHowTheyMatched)
{
    FilterDescriptor byClsid(1000, &CLSID_TestTee, nullptr, "Infinite Pin Tee Filter", nullptr);
    FilterDescriptor byName(1001, nullptr, &kTestCategory, "Tavrin A/V Capture", nullptr);
    FilterDescriptor wildcard(1002, nullptr, &kTestCategory, "CLASS_FILTER", nullptr);

    EXPECT_TRUE(byClsid.MatchClsid(&CLSID_TestTee));
    EXPECT_FALSE(byClsid.m_bByName);
    EXPECT_FALSE(byName.MatchClsid(&CLSID_TestTee));
    EXPECT_FALSE(byClsid.MatchName(&kTestCategory, "Infinite Pin Tee Filter"));
    EXPECT_TRUE(byClsid.m_bByName);

    // Exact and case-sensitive, unlike the device match.
    EXPECT_FALSE(byName.MatchName(&kTestCategory, "Tavrin A/V Capture 2"));
    EXPECT_STREQ(byName.m_szRequestedName, "Tavrin A/V Capture 2");
    EXPECT_FALSE(byName.MatchName(&kOtherCategory, "Tavrin A/V Capture"));
    EXPECT_STREQ(byName.m_szRequestedName, "Tavrin A/V Capture 2");
    EXPECT_TRUE(byName.MatchName(&kTestCategory, "Tavrin A/V Capture"));
    EXPECT_TRUE(wildcard.MatchName(&kTestCategory, "Anything At All"));
    EXPECT_STREQ(wildcard.m_szRequestedName, "Anything At All");
}

TEST_F(FilterDescriptorTest, LongNamesAreCutBeforeACharacterThatDoesNotFit)
{
    const std::string tooLong = std::string(126, 'a') + "\xC3\xA9 Capture";  // "é" at bytes 126 and 127
    FilterDescriptor record(1000, nullptr, &kTestCategory, tooLong.c_str(), nullptr);
    EXPECT_EQ(std::string(record.m_szFriendlyName), std::string(126, 'a'));
    record.MatchName(&kTestCategory, tooLong.c_str());
    EXPECT_EQ(std::string(record.m_szRequestedName), std::string(126, 'a'));
}

TEST_F(FilterDescriptorTest, TheFirstRecordOfACLSIDMakesItsClass)
{
    std::unique_ptr<CFilterWrapper> wrapper(CreateWrapperByClsid(nullptr, &CLSID_TestShared));
    ASSERT_TRUE(wrapper && wrapper->m_bValid);
    EXPECT_EQ(ClassOf(*wrapper), typeid(CFirstSharedWrapper));
    // The class's own Init ran.
    EXPECT_TRUE(wrapper->m_bRefreshPins);
    EXPECT_EQ(wrapper->m_nPinCount, 2);
}

TEST_F(FilterDescriptorTest, ACLSIDWithoutRecordGetsAPlainWrapper)
{
    std::unique_ptr<CFilterWrapper> wrapper(CreateWrapperByClsid(nullptr, &CLSID_TestSink));
    ASSERT_TRUE(wrapper && wrapper->m_bValid);
    EXPECT_EQ(ClassOf(*wrapper), typeid(CFilterWrapper));
}

TEST_F(FilterDescriptorTest, AClassWhoseInitFailsLeavesAnInvalidWrapper)
{
    std::unique_ptr<CFilterWrapper> wrapper(CreateWrapperByClsid(nullptr, &CLSID_TestRefused));
    ASSERT_NE(wrapper, nullptr);
    EXPECT_FALSE(wrapper->m_bValid);
    EXPECT_NE(wrapper->m_pFilter, nullptr);
}

TEST_F(FilterDescriptorTest, ANameLookupBindsTheRequestedDeviceWithTheRecordsClass)
{
    platform::dshow::DevicePlug first(TestDevice("Line In", nullptr, kWildcardCategory));
    platform::dshow::DevicePlug second(TestDevice("Line In", nullptr, kWildcardCategory));

    std::unique_ptr<CFilterWrapper> wrapper(CreateWrapperByName(nullptr, &kWildcardCategory, "Line In", 0, 1));
    ASSERT_TRUE(wrapper && wrapper->m_bValid);
    EXPECT_EQ(ClassOf(*wrapper), typeid(CAnyLineWrapper));
    EXPECT_STREQ(wrapper->m_szFriendlyName, "Line In");
    EXPECT_EQ(g_deviceIndex, 1);
    EXPECT_EQ(StandIn(wrapper->m_pFilter)->DevicePath(), second.DevicePath());
}

TEST_F(FilterDescriptorTest, TheNameFallbackBindsWithModeZeroWhateverWasAsked)
{
    platform::dshow::DevicePlug other(TestDevice("Other Box"));
    platform::dshow::DevicePlug capture(TestDevice("Tavrin A/V Capture"));
    // Mode 1 would bind the first device that does not match.
    std::unique_ptr<CFilterWrapper> wrapper(
        CreateWrapperByName(nullptr, &kOtherCategory, "Tavrin A/V Capture", 1, 0));
    EXPECT_FALSE(wrapper->m_bValid);
    wrapper.reset(CreateWrapperByName(nullptr, &kTestCategory, "Tavrin A/V Capture", 1, 0));
    ASSERT_TRUE(wrapper->m_bValid);
    EXPECT_EQ(ClassOf(*wrapper), typeid(CFilterWrapper));
    EXPECT_STREQ(wrapper->m_szFriendlyName, "Tavrin A/V Capture");
}

}  // namespace
}  // namespace graph_test
