// The library's graph: life cycle, adding and removing wrappers, connecting
// with pin records, state, device names and events.
#include <gmock/gmock.h>

#include <cstring>

#include "FilterDescriptor.h"
#include "GraphTestSupport.h"
#include "RootGraph.h"
#include "winuser.h"

namespace graph_test {
namespace {

using ::testing::ElementsAre;

// {6B1D9F42-8D3C-4F66-AE2B-1C7D3E4F5030} and on.
DEFINE_GUID(CLSID_TestRefreshingTee, 0x6B1D9F42, 0x8D3C, 0x4F66, 0xAE, 0x2B, 0x1C, 0x7D, 0x3E, 0x4F, 0x50, 0x30);
DEFINE_GUID(CLSID_TestNoInit, 0x6B1D9F42, 0x8D3C, 0x4F66, 0xAE, 0x2B, 0x1C, 0x7D, 0x3E, 0x4F, 0x50, 0x31);

platform::com::ClassRegistrar s_refreshingTeeClass{{.clsid = CLSID_TestRefreshingTee,
                                                    .name = "Refreshing Tee",
                                                    .create = PlainFilter::Factory(CLSID_TestRefreshingTee, "Tee",
                                                                                   TeePins(), true)}};
platform::com::ClassRegistrar s_noInitClass{
    {.clsid = CLSID_TestNoInit, .name = "No Init", .create = PlainFilter::Factory(CLSID_TestNoInit, "No Init", {})}};

// A tee's wrapper: its filter grows pins as they are connected.
class CTestTeeWrapper : public CFilterWrapper {
public:
    using CFilterWrapper::CFilterWrapper;
    BOOL Init() override
    {
        m_bRefreshPins = 1;
        return CFilterWrapper::Init();
    }
    static FilterDescriptor s_descriptor;
};
FilterDescriptor CTestTeeWrapper::s_descriptor{1100, &CLSID_TestRefreshingTee, nullptr, "Tee",
                                               CreateFilterWrapper<CTestTeeWrapper>};

class CNoInitWrapper : public CFilterWrapper {
public:
    using CFilterWrapper::CFilterWrapper;
    BOOL Init() override { return FALSE; }
    static FilterDescriptor s_descriptor;
};
FilterDescriptor CNoInitWrapper::s_descriptor{1101, &CLSID_TestNoInit, nullptr, "No Init",
                                              CreateFilterWrapper<CNoInitWrapper>};

// {6B1D9F42-8D3C-4F66-AE2B-1C7D3E4F5032}
DEFINE_GUID(CLSID_TestRouter, 0x6B1D9F42, 0x8D3C, 0x4F66, 0xAE, 0x2B, 0x1C, 0x7D, 0x3E, 0x4F, 0x50, 0x32);

// An input pin its filter routes to two outputs, as a splitter's is.
class RoutedPin final : public platform::dshow::Pin {
public:
    using Pin::Pin;
    HRESULT QueryInternalConnections(IPin** pins, ULONG* count) override
    {
        std::vector<platform::dshow::Pin*> outputs = Owner().Pins();
        if (*count >= 1) {
            pins[0] = outputs.back();
            pins[0]->AddRef();
        }
        *count = 2;
        return S_FALSE;
    }
};

class Router final : public Filter {
public:
    Router() : Filter(CLSID_TestRouter, "Router")
    {
        AddPin<RoutedPin>(PINDIR_INPUT, "In", std::vector<MediaType>{});
        AddOutput("Out 1", {Sound()});
        AddOutput("Out 2", {Sound()});
    }
};

platform::com::ClassRegistrar s_routerClass{
    {.clsid = CLSID_TestRouter, .name = "Router", .create = platform::com::CreateInstance<Router>}};

class RootGraphTest : public GraphTest {
protected:
    void TearDown() override
    {
        m_graph.reset();
        platform::UseRealClock();
        EXPECT_EQ(platform::com::ComInitDepth(), 0);
        GraphTest::TearDown();
    }

    std::vector<std::string> WrapperNames()
    {
        std::vector<std::string> names;
        for (CFilterWrapper* wrapper = m_graph->m_pWrappers; wrapper; wrapper = wrapper->m_pNext) {
            names.push_back(wrapper->GetName());
        }
        return names;
    }

    platform::dshow::CallLog& GraphLog() { return *platform::dshow::GraphLog(m_graph->m_pFilterGraph); }


    // Source -> Tee -> Sink, connected through the records.
    void BuildChain()
    {
        m_source = m_graph->AddByClsid(&CLSID_TestSource, "Source");
        m_tee = m_graph->AddByClsid(&CLSID_TestRefreshingTee, "Tee");
        m_sink = m_graph->AddByClsid(&CLSID_TestSink, "Sink");
        ASSERT_TRUE(m_source && m_tee && m_sink);
        ASSERT_TRUE(m_graph->ConnectPins(m_source->FindPin("Out"), m_tee->FindPin("Input")));
        ASSERT_TRUE(m_graph->ConnectPins(m_tee->FindPin("Output"), m_sink->FindPin("In")));
    }

    static bool PinConnected(CPinInfo* record)
    {
        IPin* peer = nullptr;
        if (FAILED(record->m_pPin->ConnectedTo(&peer))) return false;
        peer->Release();
        return true;
    }

    std::unique_ptr<CRootGraph> m_graph = std::make_unique<CRootGraph>();
    CFilterWrapper* m_source = nullptr;
    CFilterWrapper* m_tee = nullptr;
    CFilterWrapper* m_sink = nullptr;
};

TEST_F(RootGraphTest, InitHoldsTheInterfacesAndUninitGivesEverythingBack)
{
    EXPECT_TRUE(m_graph->m_bComInit);
    EXPECT_EQ(platform::com::ComInitDepth(), 1);
    for (IUnknown* held : std::initializer_list<IUnknown*>{
             m_graph->m_pBuilder, m_graph->m_pFilterGraph, m_graph->m_pMediaEvent, m_graph->m_pMediaControl,
             m_graph->m_pVideoWindow, m_graph->m_pMediaSeeking, m_graph->m_pBasicVideo, m_graph->m_pGraphStreams}) {
        EXPECT_NE(held, nullptr);
    }
    BuildChain();
    EXPECT_TRUE(m_graph->Run());
    m_graph->Uninit();
    EXPECT_EQ(m_graph->m_pWrappers, nullptr);
    EXPECT_EQ(m_graph->m_pFilterGraph, nullptr);
    EXPECT_EQ(platform::com::ComInitDepth(), 0);
    // Everything the graph made is gone (the leak check at the end says so)
    // and it can start again.
    ASSERT_TRUE(m_graph->Init());
    BuildChain();
}

TEST_F(RootGraphTest, AFailedStepIsNamedAndLeavesNothingBehind)
{
    platform::com::ClassRegistrar broken{{.clsid = CLSID_FilterGraph,
                                          .name = "Broken Filter Graph",
                                          .create = [](REFIID, void** object) {
                                              *object = nullptr;
                                              return E_OUTOFMEMORY;
                                          }}};
    m_graph->Uninit();
    EXPECT_FALSE(m_graph->Init());
    EXPECT_STREQ(g_graphErrorText, "MakeGraph() fail : Cannot instantiate filtergraph");
    EXPECT_FALSE(m_graph->m_bComInit);
    EXPECT_EQ(m_graph->m_pBuilder, nullptr);
    EXPECT_EQ(platform::com::ComInitDepth(), 0);
    EXPECT_EQ(m_graph->SetState(1), E_POINTER);
    EXPECT_EQ(m_graph->AddByClsid(&CLSID_TestSource, "Source"), nullptr);
    EXPECT_EQ(m_graph->ShowVideoWindow(TRUE), E_POINTER);
}

TEST_F(RootGraphTest, WrappersAreAddedAtTheHeadUnderTheirNames)
{
    EXPECT_EQ(m_graph->AddByClsid(&CLSID_TestSource, nullptr), nullptr);
    CFilterWrapper* first = m_graph->AddByClsid(&CLSID_TestSink, "Renderer");
    // A second filter under a name the graph holds is taken under a changed one.
    CFilterWrapper* second = m_graph->AddByClsid(&CLSID_TestSink, "Renderer");
    ASSERT_TRUE(first && second);
    EXPECT_THAT(WrapperNames(), ElementsAre("Renderer", "Renderer"));
    EXPECT_EQ(m_graph->m_pWrappers, second);
    EXPECT_EQ(m_graph->FindByName("Renderer"), second);
    EXPECT_EQ(m_graph->FindByFilter(first->m_pFilter), first);
    EXPECT_THAT(GraphLog().Entries(), ElementsAre("AddFilter(Renderer)", "AddFilter(Renderer 0001)"));
}

TEST_F(RootGraphTest, AWrapperThatIsNotValidIsNeitherAddedNorKept)
{
    platform::com::LeakCheck leaks;
    EXPECT_EQ(m_graph->AddByClsid(&CLSID_TestNoInit, "No Init"), nullptr);
    EXPECT_EQ(m_graph->AddByClsid(&CLSID_TestUnknown, "Unknown"), nullptr);
    EXPECT_EQ(m_graph->AddByName(&kTestCategory, "Tavrin A/V Capture", "Capture", 0, 0), nullptr);
    EXPECT_EQ(m_graph->m_pWrappers, nullptr);
    EXPECT_TRUE(GraphLog().Entries().empty());
    EXPECT_EQ(leaks.Leaks(), "");
}

TEST_F(RootGraphTest, AddByNameBindsTheIndexedDevice)
{
    platform::dshow::DevicePlug first(TestDevice("Tavrin A/V Capture"));
    platform::dshow::DevicePlug second(TestDevice("Tavrin A/V Capture 2"));
    CFilterWrapper* capture = m_graph->AddByName(&kTestCategory, "Tavrin A/V Capture", "Capture", 0, 1);
    ASSERT_NE(capture, nullptr);
    EXPECT_STREQ(capture->m_szFriendlyName, "Tavrin A/V Capture 2");
    EXPECT_STREQ(capture->GetName(), "Capture");
    EXPECT_EQ(capture->m_pGraph, m_graph.get());
    EXPECT_EQ(m_graph->AddByName(&kTestCategory, "Tavrin A/V Capture", "Capture", 0, 2), nullptr);
}

TEST_F(RootGraphTest, RunOnARunningGraphCallsNothing)
{
    BuildChain();
    GraphLog().Clear();
    EXPECT_TRUE(m_graph->Run());
    EXPECT_TRUE(m_graph->Run());
    EXPECT_EQ(m_graph->GetState(), 1);
    EXPECT_EQ(GraphLog().Count("Run"), 1u);
    EXPECT_TRUE(m_graph->Pause());
    EXPECT_EQ(m_graph->GetState(), 2);
    EXPECT_TRUE(m_graph->Stop());
    EXPECT_TRUE(m_graph->Stop());
    EXPECT_EQ(GraphLog().Count("Stop"), 1u);
}

TEST_F(RootGraphTest, AnUnknownStateIsRefusedAndChangesNothing)
{
    ASSERT_TRUE(m_graph->Run());
    EXPECT_EQ(m_graph->SetState(5), E_FAIL);
    EXPECT_EQ(m_graph->GetState(), 1);
}

TEST_F(RootGraphTest, AFilterThatRefusesToRunKeepsTheStoredState)
{
    BuildChain();
    StandIn(m_sink->m_pFilter)->Faults().Fail("Run", E_FAIL);
    EXPECT_FALSE(m_graph->Run());
    EXPECT_EQ(m_graph->GetState(), 0);
}

TEST_F(RootGraphTest, ConnectingRefreshesThePinsOfGrowingFilters)
{
    BuildChain();
    // Rebuilt lists run against the enumeration order.
    EXPECT_STREQ(m_tee->GetPin(0)->m_szName, "Output 2");
    EXPECT_STREQ(m_tee->GetPin(2)->m_szName, "Input");
    EXPECT_EQ(m_tee->FindPin("Input")->m_pPeer, m_source->FindPin("Out"));
    EXPECT_EQ(m_tee->FindFreePin(PINDIR_OUTPUT, TRUE), m_tee->FindPin("Output 2"));
    // A record with a peer cannot be connected again.
    EXPECT_FALSE(m_graph->ConnectPins(m_source->FindPin("Out"), m_tee->FindPin("Output 2")));
}

TEST_F(RootGraphTest, APairIsUndoneInTwoVisits)
{
    BuildChain();
    CPinInfo* out = m_source->FindPin("Out");
    CPinInfo* input = m_tee->FindPin("Input");
    m_graph->DisconnectPin(input);
    EXPECT_EQ(out->m_pPeer, nullptr);
    EXPECT_EQ(input->m_pPeer, nullptr);
    EXPECT_TRUE(PinConnected(out));
    m_graph->DisconnectPin(out);
    EXPECT_FALSE(PinConnected(out));
    EXPECT_FALSE(PinConnected(input));
}

// The graph is asked a few times to let go of a routed pin, not for long.
TEST_F(RootGraphTest, APinThatWillNotLetGoIsTriedBriefly)
{
    platform::UseVirtualClock(1'700'000'000'000);
    CFilterWrapper* source = m_graph->AddByClsid(&CLSID_TestSource, "Source");
    CFilterWrapper* router = m_graph->AddByClsid(&CLSID_TestRouter, "Router");
    CPinInfo* input = router->FindPin("In");
    ASSERT_TRUE(m_graph->ConnectPins(source->FindPin("Out"), input));
    StandIn(router->m_pFilter)->PinNamed("In")->Faults().Fail("Disconnect", E_FAIL);

    uint64_t before = platform::TickMs();
    m_graph->DisconnectPin(input);
    EXPECT_EQ(platform::TickMs() - before, 600u);
    EXPECT_EQ(input->m_pPeer, nullptr);
    // The output let go at its first try.
    EXPECT_FALSE(PinConnected(source->FindPin("Out")));

    StandIn(router->m_pFilter)->PinNamed("In")->Faults().Heal("Disconnect");
    m_graph->DisconnectPin(input);
    EXPECT_FALSE(PinConnected(input));
}

TEST_F(RootGraphTest, AfterDisconnectAllTheSamePinsConnectAgain)
{
    BuildChain();
    ASSERT_TRUE(m_graph->Run());
    m_graph->DisconnectAll();
    EXPECT_EQ(m_graph->GetState(), 0);
    for (CFilterWrapper* wrapper : {m_source, m_tee, m_sink}) {
        for (CPinInfo* record = wrapper->m_pPins; record; record = record->m_pNext) {
            EXPECT_FALSE(PinConnected(record)) << wrapper->GetName() << "." << record->m_szName;
            EXPECT_EQ(record->m_pPeer, nullptr);
        }
    }
    EXPECT_TRUE(m_graph->ConnectPins(m_source->FindPin("Out"), m_tee->FindPin("Input")));
    EXPECT_TRUE(m_graph->ConnectPins(m_tee->FindPin("Output"), m_sink->FindPin("In")));
    EXPECT_TRUE(m_graph->Run());
}

TEST_F(RootGraphTest, RemoveTakesAWrapperOutOfItsOwnGraphOnly)
{
    BuildChain();
    CRootGraph other;
    CFilterWrapper* foreign = other.AddByClsid(&CLSID_TestSink, "Foreign");
    ASSERT_NE(foreign, nullptr);
    m_graph->Remove(foreign);
    EXPECT_EQ(other.m_pWrappers, foreign);
    EXPECT_TRUE(foreign->IsInGraph());

    m_graph->Remove(m_tee);
    EXPECT_THAT(WrapperNames(), ElementsAre("Sink", "Source"));
    EXPECT_FALSE(PinConnected(m_source->FindPin("Out")));
    EXPECT_EQ(m_source->FindPin("Out")->m_pPeer, nullptr);
    EXPECT_THAT(GraphLog().Entries(), ::testing::Contains("RemoveFilter(Tee)"));
}

TEST_F(RootGraphTest, AdoptedFiltersAreTheOnesInTheGraph)
{
    platform::com::Ref<IBaseFilter> stranger;
    ASSERT_EQ(CoCreateInstance(CLSID_TestRefreshingTee, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(stranger.Put())),
              S_OK);
    ASSERT_EQ(m_graph->m_pFilterGraph->AddFilter(stranger.Get(), u"Stranger"), S_OK);
    m_graph->AddByClsid(&CLSID_TestSink, "Sink");
    EXPECT_TRUE(m_graph->AdoptAllFilters());
    EXPECT_THAT(WrapperNames(), ElementsAre("Stranger", "Sink"));
    EXPECT_EQ(m_graph->FindByName("Stranger")->m_pFilter, stranger.Get());
    EXPECT_FALSE(m_graph->AdoptFilter(stranger.Get()));
    EXPECT_FALSE(m_graph->AdoptFilter(nullptr));
}

TEST_F(RootGraphTest, DeviceNamesStopAtSixtyFour)
{
    // The machine's own capture hardware is listed after the plugged devices.
    const size_t machineDevices = platform::dshow::ListDevices(CLSID_VideoInputDeviceCategory).size();
    std::vector<std::unique_ptr<platform::dshow::DevicePlug>> plugs;
    for (int i = 0; i < 70; ++i) {
        plugs.push_back(std::make_unique<platform::dshow::DevicePlug>(
            TestDevice("Capture " + std::to_string(i), nullptr, CLSID_VideoInputDeviceCategory)));
    }
    int count = -1;
    char(*names)[128] = m_graph->EnumDeviceNames(1, &count);
    ASSERT_EQ(names, m_graph->m_szDeviceNames);
    EXPECT_EQ(count, 64);
    EXPECT_STREQ(names[0], "Capture 0");
    EXPECT_STREQ(names[63], "Capture 63");

    // Another kind: the table is cleared, the count left alone.
    count = -1;
    EXPECT_EQ(m_graph->EnumDeviceNames(4, &count), nullptr);
    EXPECT_EQ(count, -1);
    EXPECT_STREQ(m_graph->m_szDeviceNames[0], "");
    // A kind without devices (the machine has no sound input): the same.
    EXPECT_EQ(m_graph->EnumDeviceNames(0, &count), nullptr);
    EXPECT_EQ(count, -1);
    EXPECT_EQ(m_graph->EnumDeviceNames(1, nullptr), nullptr);

    std::vector<std::string> list;
    EXPECT_EQ(m_graph->EnumDeviceNamesToList(CLSID_VideoInputDeviceCategory, &list), S_OK);
    EXPECT_EQ(list.size(), 70u + machineDevices);
}

TEST_F(RootGraphTest, DrainingStopsAtAnAbortAndPostsWhatItMet)
{
    WNDCLASSA windowClass{};
    windowClass.lpfnWndProc = DefWindowProcA;
    windowClass.lpszClassName = "RootGraphTestWindow";
    RegisterClassA(&windowClass);
    HWND window = CreateWindowExA(0, "RootGraphTestWindow", "", 0, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
    platform::com::Ref<IMediaEventSink> sink;
    ASSERT_EQ(m_graph->m_pFilterGraph->QueryInterface(IID_PPV_ARGS(sink.Put())), S_OK);
    sink->Notify(EC_VIDEO_SIZE_CHANGED, 0x01E00280, 0);
    sink->Notify(EC_PAUSED, S_OK, 0);
    sink->Notify(EC_ERRORABORT, static_cast<LONG_PTR>(static_cast<HRESULT>(0x80070070)), 0);
    sink->Notify(EC_COMPLETE, S_OK, 0);

    m_graph->DrainEvents(window);
    std::vector<std::pair<WPARAM, LPARAM>> posted;
    MSG message;
    while (PeekMessageA(&message, window, WM_ROOTGRAPH_EVENT, WM_ROOTGRAPH_EVENT, PM_REMOVE)) {
        posted.emplace_back(message.wParam, message.lParam);
    }
    EXPECT_THAT(posted, ElementsAre(std::pair<WPARAM, LPARAM>{0x01E00280, 0x1236}, std::pair<WPARAM, LPARAM>{0, 0x1237},
                                    std::pair<WPARAM, LPARAM>{0, 0x1235}));
    LONG code = 0;
    LONG_PTR first = 0, second = 0;
    ASSERT_EQ(m_graph->GetEvent(&code, &first, &second, 0), S_OK);
    EXPECT_EQ(code, EC_COMPLETE);
    DestroyWindow(window);
}

}  // namespace
}  // namespace graph_test
