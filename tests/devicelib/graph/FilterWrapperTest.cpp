// The filter wrapper base: binding by CLSID, by friendly name and by
// adoption, the pin records and their lookups, and property pages.
#include <gmock/gmock.h>

#include <string>

#include "CaseNames.h"
#include "FilterDescriptor.h"
#include "FilterWrapper.h"
#include "GraphTestSupport.h"

namespace graph_test {
namespace {

using ::testing::ElementsAre;

class FilterWrapperTest : public GraphTest {
protected:
    void SetUp() override { ASSERT_EQ(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED), S_OK); }
    void TearDown() override
    {
        CoUninitialize();
        GraphTest::TearDown();
    }

    static std::vector<std::string> RecordNames(CFilterWrapper& wrapper)
    {
        std::vector<std::string> names;
        for (CPinInfo* record = wrapper.m_pPins; record; record = record->m_pNext) names.push_back(record->m_szName);
        return names;
    }
};

struct MatchCase {
    const char* wanted;
    int mode;
    int index;
    const char* bound;  // "" for an invalid wrapper
    int binds;
};

void PrintTo(const MatchCase& match, std::ostream* out)
{
    *out << "'" << match.wanted << "' mode " << match.mode << " index " << match.index;
}

class FriendlyNameMatch : public FilterWrapperTest, public ::testing::WithParamInterface<MatchCase> {};

// The last character of the shorter name is never compared.
TEST_P(FriendlyNameMatch, BindsTheIndexedMatchingDevice)
{
    const MatchCase& match = GetParam();
    int binds = 0;
    platform::dshow::DevicePlug other(TestDevice("Other Box", &binds));
    platform::dshow::DevicePlug first(TestDevice("Tavrin A/V Capture 1", &binds));
    platform::dshow::DevicePlug lastLetter(TestDevice("Tavrin A/V CapturX", &binds));
    platform::dshow::DevicePlug shorter(TestDevice("Tavrin A/V", &binds));

    g_deviceIndex = match.index;
    CFilterWrapper wrapper(nullptr, &kTestCategory, match.wanted, match.mode);
    EXPECT_EQ(wrapper.m_bValid, *match.bound != '\0');
    if (*match.bound) {
        ASSERT_NE(wrapper.m_pFilter, nullptr);
        EXPECT_EQ(StandIn(wrapper.m_pFilter)->ClassName(), match.bound);
        EXPECT_STREQ(wrapper.m_szFriendlyName, match.bound);
        EXPECT_EQ(wrapper.m_nPinCount, 1);
    } else {
        EXPECT_EQ(wrapper.m_pFilter, nullptr);
    }
    // Every earlier match is bound once and let go again.
    EXPECT_EQ(binds, match.binds);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FriendlyNameMatch,
    ::testing::Values(MatchCase{"Tavrin A/V Capture", 0, 0, "Tavrin A/V Capture 1", 1},
                      MatchCase{"Tavrin A/V Capture", 0, 1, "Tavrin A/V CapturX", 2},
                      MatchCase{"Tavrin A/V Capture", 0, 2, "Tavrin A/V", 3},
                      MatchCase{"Tavrin A/V Capture", 0, 3, "", 3},
                      MatchCase{"T", 0, 0, "Other Box", 1},
                      MatchCase{"No Such Device", 0, 0, "", 0},
                      MatchCase{"Tavrin A/V Capture", 1, 0, "Other Box", 1}),
    [](const auto& info) {
        return testing_support::CaseName(info.param.wanted) + "Mode" + std::to_string(info.param.mode) + "Index" +
               std::to_string(info.param.index);
    });

TEST_F(FilterWrapperTest, AnEmptyCategoryLeavesTheWrapperInvalid)
{
    g_deviceIndex = 0;
    CFilterWrapper wrapper(nullptr, &kTestCategory, "Tavrin A/V Capture", 0);
    EXPECT_FALSE(wrapper.m_bValid);
    IBaseFilter* filter = nullptr;
    EXPECT_EQ(FindDeviceByName(kTestCategory, "Tavrin A/V Capture", &filter), S_FALSE);
    EXPECT_EQ(filter, nullptr);
}

TEST_F(FilterWrapperTest, FindDeviceByNameBindsTheFirstMatch)
{
    platform::dshow::DevicePlug other(TestDevice("Other Box"));
    platform::dshow::DevicePlug capture(TestDevice("Tavrin A/V Capture"));
    IBaseFilter* filter = nullptr;
    ASSERT_EQ(FindDeviceByName(kTestCategory, "Tavrin A/V Capture", &filter), S_OK);
    EXPECT_EQ(StandIn(filter)->ClassName(), "Tavrin A/V Capture");
    filter->Release();
    EXPECT_EQ(FindDeviceByName(kTestCategory, "Nothing Like It", &filter), S_FALSE);
}

TEST_F(FilterWrapperTest, ACreatedFilterListsItsPinsInOrder)
{
    CFilterWrapper tee(nullptr, &CLSID_TestTee);
    ASSERT_TRUE(tee.m_bValid);
    EXPECT_STREQ(tee.m_szFriendlyName, "");
    EXPECT_THAT(RecordNames(tee), ElementsAre("Input", "Output"));

    CFilterWrapper missing(nullptr, &CLSID_TestUnknown);
    EXPECT_FALSE(missing.m_bValid);
}

TEST_F(FilterWrapperTest, GetPinCountsFromTheFrontWithinTheList)
{
    CFilterWrapper tee(nullptr, &CLSID_TestTee);
    ASSERT_EQ(tee.m_nPinCount, 2);
    EXPECT_EQ(tee.GetPin(-1), tee.m_pPins);
    EXPECT_STREQ(tee.GetPin(1)->m_szName, "Output");
    EXPECT_EQ(tee.GetPin(2), nullptr);
    EXPECT_EQ(tee.FindPin("output"), nullptr);
    EXPECT_EQ(tee.FindPinById(u"Output"), tee.GetPin(1));
}

TEST_F(FilterWrapperTest, AFreePinIsJudgedByItsPeerRecordAlone)
{
    CFilterWrapper source(nullptr, &CLSID_TestSource);
    CFilterWrapper sink(nullptr, &CLSID_TestSink);
    // Connected directly, not through the graph's ConnectPins.
    ASSERT_EQ(source.FindPin("Out")->m_pPin->Connect(sink.FindPin("In")->m_pPin, nullptr), S_OK);
    EXPECT_EQ(sink.FindFreePin(PINDIR_INPUT, TRUE), sink.FindPin("In"));
    EXPECT_EQ(sink.FindFreePin(PINDIR_INPUT, FALSE), nullptr);
    EXPECT_EQ(sink.FindFreePin(PINDIR_OUTPUT, TRUE), nullptr);
    sink.FindPin("In")->m_pPin->Disconnect();
    source.FindPin("Out")->m_pPin->Disconnect();
}

TEST_F(FilterWrapperTest, RefreshingReversesTheListAndKeepsRecordsOfPinsStillThere)
{
    CFilterWrapper tee(nullptr, &CLSID_TestTee);
    CFilterWrapper sink(nullptr, &CLSID_TestSink);
    CPinInfo* input = tee.FindPin("Input");
    tee.RefreshPins();
    EXPECT_THAT(RecordNames(tee), ElementsAre("Input", "Output"));  // not asked to refresh

    tee.m_bRefreshPins = 1;
    ASSERT_EQ(tee.FindPin("Output")->m_pPin->Connect(sink.FindPin("In")->m_pPin, nullptr), S_OK);
    tee.RefreshPins();
    EXPECT_THAT(RecordNames(tee), ElementsAre("Output 2", "Output", "Input"));
    EXPECT_EQ(tee.m_nPinCount, 3);
    EXPECT_EQ(tee.FindPin("Input"), input);
    EXPECT_STREQ(tee.GetPin(0)->m_szName, "Output 2");
    sink.FindPin("In")->m_pPin->Disconnect();
    tee.FindPin("Output")->m_pPin->Disconnect();
}

TEST_F(FilterWrapperTest, AnAdoptedFilterKeepsItsNameOrNoneWhenItCannotTell)
{
    platform::com::Ref<IBaseFilter> filter;
    ASSERT_EQ(CoCreateInstance(CLSID_TestSink, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(filter.Put())), S_OK);
    platform::com::Ref<IGraphBuilder> graph;
    ASSERT_EQ(CoCreateInstance(CLSID_FilterGraph, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(graph.Put())), S_OK);
    graph->AddFilter(filter.Get(), u"Video Renderer");
    {
        CFilterWrapper adopted(nullptr, filter.Get());
        EXPECT_TRUE(adopted.m_bValid);
        EXPECT_STREQ(adopted.m_szName, "Video Renderer");
        EXPECT_STREQ(adopted.m_szFriendlyName, "Video Renderer");
        EXPECT_TRUE(adopted.IsInGraph());
    }
    StandIn(filter.Get())->Faults().Fail("QueryFilterInfo", E_FAIL);
    CFilterWrapper silent(nullptr, filter.Get());
    EXPECT_TRUE(silent.m_bValid);
    EXPECT_STREQ(silent.m_szName, "");
    EXPECT_FALSE(silent.IsInGraph());
    graph->RemoveFilter(filter.Get());
}

TEST_F(FilterWrapperTest, ALongNameIsCutBeforeACharacterThatDoesNotFit)
{
    CFilterWrapper wrapper(nullptr, &CLSID_TestSink);
    const std::string fitsWhole = std::string(125, 'a') + "\xC3\xA9";  // 127 bytes, "é" last
    wrapper.SetName(fitsWhole.c_str());
    EXPECT_EQ(std::string(wrapper.GetName()), fitsWhole);
    wrapper.SetName((std::string(126, 'a') + "\xC3\xA9z").c_str());
    EXPECT_EQ(std::string(wrapper.GetName()), std::string(126, 'a')) << "half an \"é\" is not kept";
    wrapper.SetName((std::string(124, 'a') + "\xE2\x82\xAC").c_str());  // "€" ends at byte 127
    EXPECT_EQ(std::string(wrapper.GetName()), std::string(124, 'a') + "\xE2\x82\xAC");
    wrapper.SetName((std::string(125, 'a') + "\xE2\x82\xAC").c_str());
    EXPECT_EQ(std::string(wrapper.GetName()), std::string(125, 'a'));
}

TEST_F(FilterWrapperTest, PropertyPagesAreShownOnlyWhenTheFilterHasSome)
{
    CFilterWrapper sink(nullptr, &CLSID_TestSink);
    EXPECT_EQ(sink.HasPropertyPages(nullptr), E_INVALIDARG);
    BOOL has = 1;
    EXPECT_EQ(sink.HasPropertyPages(&has), E_NOINTERFACE);
    EXPECT_EQ(has, 0);
    EXPECT_FALSE(sink.ShowPropertyPages(nullptr, "Sink"));

    platform::com::ClearPropertyFrameCalls();
    StandIn(sink.m_pFilter)->SetPropertyPages({CLSID_TestSource});
    EXPECT_EQ(sink.HasPropertyPages(&has), S_OK);
    EXPECT_EQ(has, 1);
    EXPECT_TRUE(sink.FindPin("In")->ShowPropertyPages(nullptr, "Sink Settings"));
    auto calls = platform::com::PropertyFrameCalls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].caption, u"Sink Settings");
    EXPECT_EQ(calls[0].x, 30u);
    EXPECT_EQ(calls[0].y, 30u);
    EXPECT_THAT(calls[0].pages, ElementsAre(CLSID_TestSource));
}

TEST_F(FilterWrapperTest, TheMediaTypeTextNamesKnownTypesAndSpellsOthers)
{
    CFilterWrapper source(nullptr, &CLSID_TestSource);
    CFilterWrapper sink(nullptr, &CLSID_TestSink);
    CPinInfo* input = sink.FindPin("In");
    char text[64];
    EXPECT_FALSE(input->DumpMediaType(text, sizeof text));  // not connected
    EXPECT_STREQ(text, "");
    ASSERT_EQ(source.FindPin("Out")->m_pPin->Connect(input->m_pPin, nullptr), S_OK);
    EXPECT_TRUE(input->DumpMediaType(text, sizeof text));
    EXPECT_STREQ(text, "MainType:Audio,SubType:00000001-0000-0010-800000AA00389B71");
    EXPECT_TRUE(input->DumpMediaType(text, 10));
    EXPECT_STREQ(text, "MainType:");
    text[0] = 'x';
    EXPECT_FALSE(input->DumpMediaType(text, 1));
    EXPECT_EQ(text[0], 'x');
    EXPECT_TRUE(source.FindPin("Out")->DumpPreferredType(text, sizeof text));
    EXPECT_STREQ(text, "MainType:Audio");
    input->m_pPin->Disconnect();
    source.FindPin("Out")->m_pPin->Disconnect();
}

}  // namespace
}  // namespace graph_test
