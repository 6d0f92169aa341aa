// The filter graph manager: membership and names, connections by media type,
// and state changes that reach every filter.
#include <gmock/gmock.h>

#include "DShowTestSupport.h"

namespace dshow_test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsSupersetOf;

// Drives a filter graph through its COM interfaces and checks both the returned codes and what
// happened to the filters: their names, pin connections and states. Each test builds a graph of
// its own, adds sources, sinks or plain filters, connects pins found by name, and then acts
// through IGraphBuilder or an interface queried from the same graph. Filters must be added before
// their pins can be connected, and the connections then decide the order in which state changes
// travel. Two tests also read the graph's log, which gathers entries from every step so far.
std::u16string NameInGraph(const Ref<PlainFilter>& filter) { return filter->GraphName(); }

class FilterGraphTest : public DShowTest {};

// VFW_S_DUPLICATE_NAME is a success code: the filter does join the graph, only under another name
// than the one asked for. Callers that test for S_OK alone would take it for a failure.
TEST_F(FilterGraphTest, DuplicateNamesAreChangedAndReported)
{
    Ref<IGraphBuilder> graph = NewGraph();
    auto first = Make<PlainFilter>(CLSID_TestPlain, "Plain", std::vector<PinDescription>{});
    auto second = Make<PlainFilter>(CLSID_TestPlain, "Plain", std::vector<PinDescription>{});
    auto third = Make<PlainFilter>(CLSID_TestPlain, "Plain", std::vector<PinDescription>{});

    EXPECT_EQ(graph->AddFilter(first.Get(), u"Tee"), S_OK);
    EXPECT_EQ(graph->AddFilter(second.Get(), u"Tee"), VFW_S_DUPLICATE_NAME);
    EXPECT_EQ(graph->AddFilter(third.Get(), u"Tee"), VFW_S_DUPLICATE_NAME);
    EXPECT_EQ(NameInGraph(first), u"Tee");
    // The clash is settled by adding a space and a four-digit counter that starts at 0001, so the
    // second Tee becomes "Tee 0001" and the third "Tee 0002". The first keeps its plain name.
    EXPECT_EQ(NameInGraph(second), u"Tee 0001");
    EXPECT_EQ(NameInGraph(third), u"Tee 0002");

    Ref<IBaseFilter> found;
    ASSERT_EQ(graph->FindFilterByName(u"Tee 0001", found.Put()), S_OK);
    EXPECT_EQ(found.Get(), static_cast<IBaseFilter*>(second.Get()));
    // Membership goes by object, not by name: the unused name "Again" does not help a filter that
    // is already in the graph.
    EXPECT_EQ(graph->AddFilter(first.Get(), u"Again"), E_INVALIDARG);
}

TEST_F(FilterGraphTest, FiltersLeaveTheGraphAndTheirConnectionsWithIt)
{
    Ref<IGraphBuilder> graph = NewGraph();
    auto source = Make<ByteSource>();
    auto sink = Make<ByteSink>();
    ASSERT_EQ(graph->AddFilter(source.Get(), u"Source"), S_OK);
    ASSERT_EQ(graph->AddFilter(sink.Get(), u"Sink"), S_OK);
    ASSERT_EQ(graph->Connect(PinOf(source, "Out"), PinOf(sink, "In")), S_OK);

    // The sink is removed while still connected. Removal frees the pins at both ends, whereas
    // Disconnect frees just the pin it is given.
    EXPECT_EQ(graph->RemoveFilter(sink.Get()), S_OK);
    EXPECT_FALSE(source->PinNamed("Out")->IsConnected());
    EXPECT_EQ(sink->Graph(), nullptr);
    EXPECT_EQ(graph->RemoveFilter(sink.Get()), VFW_E_NOT_FOUND);

    Ref<IEnumFilters> filters;
    ASSERT_EQ(graph->EnumFilters(filters.Put()), S_OK);
    IBaseFilter* listed[2] = {};
    ULONG fetched = 0;
    // Asking for two filters when one is left gives S_FALSE with fetched set to 1, so the count
    // has to be read even when the result is not S_OK.
    EXPECT_EQ(filters->Next(2, listed, &fetched), S_FALSE);
    ASSERT_EQ(fetched, 1u);
    EXPECT_EQ(listed[0], static_cast<IBaseFilter*>(source.Get()));
    // Next hands out a counted reference, and this raw array does not release it the way a Ref
    // would.
    listed[0]->Release();
}

TEST_F(FilterGraphTest, ConnectMatchesMediaTypesAndInsertsNothing)
{
    Ref<IGraphBuilder> graph = NewGraph();
    auto source = Make<ByteSource>();
    auto sink = Make<ByteSink>();
    // The one input lists YUY2 video as its type, which cannot match the PCM sound offered by the
    // source.
    auto video = Make<PlainFilter>(CLSID_TestPlain, "Video Renderer",
                                   std::vector<PinDescription>{{PINDIR_INPUT, "VMRInput0", {Yuy2Video()}}});
    for (auto [filter, name] : {std::pair<IBaseFilter*, LPCWSTR>{source.Get(), u"Source"},
                                {sink.Get(), u"Sink"},
                                {video.Get(), u"Renderer"}}) {
        ASSERT_EQ(graph->AddFilter(filter, name), S_OK);
    }

    // Sound does not go into a video input, and nothing is put in between.
    EXPECT_EQ(graph->Connect(PinOf(source, "Out"), PinOf(video, "VMRInput0")), VFW_E_NO_ACCEPTABLE_TYPES);
    Ref<IEnumFilters> filters;
    graph->EnumFilters(filters.Put());
    // Skipping three succeeds and skipping one more does not, so the graph holds exactly the three
    // filters added above and the failed Connect left no helper filter behind.
    EXPECT_EQ(filters->Skip(3), S_OK);
    EXPECT_EQ(filters->Skip(1), S_FALSE);

    ASSERT_EQ(graph->Connect(PinOf(source, "Out"), PinOf(sink, "In")), S_OK);
    // The connection takes the source's complete type, format block included.
    EXPECT_EQ(sink->PinNamed("In")->ConnectionType(), Pcm8k());
    AM_MEDIA_TYPE connected{};
    // The pin fills in a copy of the type whose format block now belongs to the caller, hence the
    // FreeMediaType below.
    ASSERT_EQ(PinOf(sink, "In")->ConnectionMediaType(&connected), S_OK);
    // Checked with ASSERT because the next line reads the block as a WAVEFORMATEX, which needs
    // that many bytes.
    ASSERT_EQ(connected.cbFormat, sizeof(WAVEFORMATEX));
    EXPECT_EQ(reinterpret_cast<WAVEFORMATEX*>(connected.pbFormat)->nSamplesPerSec, 8000u);
    FreeMediaType(connected);

    EXPECT_EQ(graph->Connect(PinOf(source, "Out"), PinOf(sink, "In")), VFW_E_ALREADY_CONNECTED);
    // The log also holds entries for other steps, so just these two are looked for, in no fixed
    // order. A failed call carries its result, here 0x80040207 for VFW_E_NO_ACCEPTABLE_TYPES, and
    // a successful one has no suffix.
    EXPECT_THAT(platform::dshow::GraphLog(graph.Get())->Entries(),
                IsSupersetOf({"Connect(Source.Out -> Renderer.VMRInput0) = 0x80040207", "Connect(Source.Out -> Sink.In)"}));

    EXPECT_EQ(graph->Disconnect(PinOf(sink, "In")), S_OK);
    // A pin that is already free gives S_FALSE, which still counts as success.
    EXPECT_EQ(graph->Disconnect(PinOf(sink, "In")), S_FALSE);
    // The other end stays connected until it is disconnected itself.
    EXPECT_TRUE(source->PinNamed("Out")->IsConnected());
    EXPECT_EQ(graph->Disconnect(PinOf(source, "Out")), S_OK);
}

TEST_F(FilterGraphTest, APinCanRefuseAConnection)
{
    Ref<IGraphBuilder> graph = NewGraph();
    auto source = Make<ByteSource>();
    auto sink = Make<ByteSink>();
    graph->AddFilter(source.Get(), u"Source");
    graph->AddFilter(sink.Get(), u"Sink");
    // The last argument limits the fault to one call, so the second Connect below goes through
    // without a Heal.
    sink->PinNamed("In")->Faults().Fail("ReceiveConnection", VFW_E_TYPE_NOT_ACCEPTED, 1);

    // The pin's own VFW_E_TYPE_NOT_ACCEPTED does not reach the caller; once no type is left to
    // try, Connect answers with the general code.
    EXPECT_EQ(graph->Connect(PinOf(source, "Out"), PinOf(sink, "In")), VFW_E_NO_ACCEPTABLE_TYPES);
    // The source end must be free again after the refusal, or the retry would meet
    // VFW_E_ALREADY_CONNECTED.
    EXPECT_FALSE(source->PinNamed("Out")->IsConnected());
    EXPECT_EQ(graph->Connect(PinOf(source, "Out"), PinOf(sink, "In")), S_OK);
}

TEST_F(FilterGraphTest, PinsOutsideTheGraphAreRefused)
{
    Ref<IGraphBuilder> graph = NewGraph();
    auto source = Make<ByteSource>();
    auto sink = Make<ByteSink>();
    graph->AddFilter(source.Get(), u"Source");
    // The sink was never added to the graph. One foreign pin is enough to refuse the call, though
    // the source is a member.
    EXPECT_EQ(graph->Connect(PinOf(source, "Out"), PinOf(sink, "In")), VFW_E_NOT_IN_GRAPH);
    EXPECT_EQ(graph->Disconnect(PinOf(sink, "In")), VFW_E_NOT_IN_GRAPH);
}

TEST_F(FilterGraphTest, RenderConnectsToAFilterAlreadyThere)
{
    Ref<IGraphBuilder> graph = NewGraph();
    auto source = Make<ByteSource>();
    graph->AddFilter(source.Get(), u"Source");
    // With the source alone in the graph there is no input to connect to, and no new filter is
    // brought in to provide one.
    EXPECT_EQ(graph->Render(PinOf(source, "Out")), VFW_E_CANNOT_RENDER);

    auto sink = Make<ByteSink>();
    graph->AddFilter(sink.Get(), u"Sink");
    Ref<IFilterGraph2> graph2;
    ASSERT_EQ(graph->QueryInterface(IID_PPV_ARGS(graph2.Put())), S_OK);
    // The flag limits rendering to filters already in the graph, so the sink added above is the
    // one that can take the stream.
    EXPECT_EQ(graph2->RenderEx(PinOf(source, "Out"), AM_RENDEREX_RENDERTOEXISTINGRENDERERS, nullptr), S_OK);
    EXPECT_TRUE(sink->PinNamed("In")->IsConnected());
}

TEST_F(FilterGraphTest, StateChangesReachEveryFilterRenderersFirst)
{
    Ref<IGraphBuilder> graph = NewGraph();
    auto source = Make<ByteSource>();
    // The input lists no media types and still accepts the source's PCM; the output names its type
    // because it has to offer one to the sink.
    auto tee = Make<PlainFilter>(CLSID_TestPlain, "Tee",
                                 std::vector<PinDescription>{{PINDIR_INPUT, "Input"}, {PINDIR_OUTPUT, "Output", {Pcm8k()}}});
    auto sink = Make<ByteSink>();
    // Added source first: the order of state changes comes from the connections.
    graph->AddFilter(source.Get(), u"Source");
    graph->AddFilter(tee.Get(), u"Tee");
    graph->AddFilter(sink.Get(), u"Sink");
    ASSERT_EQ(graph->Connect(PinOf(source, "Out"), PinOf(tee, "Input")), S_OK);
    ASSERT_EQ(graph->Connect(PinOf(tee, "Output"), PinOf(sink, "In")), S_OK);
    // Drops the entries from adding and connecting, so that ElementsAre below can compare the
    // whole log.
    platform::dshow::GraphLog(graph.Get())->Clear();

    Ref<IMediaControl> control;
    ASSERT_EQ(graph->QueryInterface(IID_PPV_ARGS(control.Put())), S_OK);
    ASSERT_EQ(control->Run(), S_OK);
    // -1 is not a filter state, so a GetState that wrote nothing could not pass the check.
    OAFilterState state = -1;
    EXPECT_EQ(control->GetState(0, &state), S_OK);
    EXPECT_EQ(state, State_Running);
    for (Filter* filter : {static_cast<Filter*>(source.Get()), static_cast<Filter*>(tee.Get()),
                           static_cast<Filter*>(sink.Get())}) {
        EXPECT_EQ(filter->State(), State_Running) << filter->ClassName();
    }
    ASSERT_EQ(control->Stop(), S_OK);
    EXPECT_EQ(source->State(), State_Stopped);
    // The chain is Source to Tee to Sink, and both Run and Stop walk it from the sink back.
    // Starting downstream filters first means each one is ready before the filter above it begins
    // to deliver.
    EXPECT_THAT(platform::dshow::GraphLog(graph.Get())->Entries(),
                ElementsAre("Run", "Sink: Run", "Tee: Run", "Source: Run", "Stop", "Sink: Stop", "Tee: Stop",
                            "Source: Stop"));
}

TEST_F(FilterGraphTest, AFilterThatRefusesToRunLeavesTheGraphStopped)
{
    Ref<IGraphBuilder> graph = NewGraph();
    auto source = Make<ByteSource>();
    auto sink = Make<ByteSink>();
    graph->AddFilter(source.Get(), u"Source");
    graph->AddFilter(sink.Get(), u"Writer");
    graph->Connect(PinOf(source, "Out"), PinOf(sink, "In"));
    // Given without a count, the fault lasts until Heal is called below.
    source->Faults().Fail("Run", E_ACCESSDENIED);

    Ref<IMediaControl> control;
    graph->QueryInterface(IID_PPV_ARGS(control.Put()));
    EXPECT_EQ(control->Run(), E_ACCESSDENIED);
    OAFilterState state = -1;
    control->GetState(0, &state);
    EXPECT_EQ(state, State_Stopped);
    // The sink comes before the source in the running order, so it had already been told to run
    // when the source refused. It has to be taken back to stopped, or the graph would be left half
    // running.
    EXPECT_EQ(sink->State(), State_Stopped);

    source->Faults().Heal("Run");
    EXPECT_EQ(control->Run(), S_OK);
    EXPECT_EQ(control->Stop(), S_OK);
}

TEST_F(FilterGraphTest, ConnectionsWaitForAStoppedGraph)
{
    Ref<IGraphBuilder> graph = NewGraph();
    auto source = Make<ByteSource>();
    auto sink = Make<ByteSink>();
    graph->AddFilter(source.Get(), u"Source");
    graph->AddFilter(sink.Get(), u"Sink");
    graph->Connect(PinOf(source, "Out"), PinOf(sink, "In"));
    Ref<IMediaControl> control;
    graph->QueryInterface(IID_PPV_ARGS(control.Put()));
    // Pausing is enough to lock the connections; the graph need not be running.
    ASSERT_EQ(control->Pause(), S_OK);

    EXPECT_EQ(graph->Disconnect(PinOf(sink, "In")), VFW_E_NOT_STOPPED);
    EXPECT_EQ(graph->RemoveFilter(sink.Get()), VFW_E_NOT_STOPPED);
    control->Stop();
    // Once stopped, the sink can be removed without a Disconnect first.
    EXPECT_EQ(graph->RemoveFilter(sink.Get()), S_OK);
}

TEST_F(FilterGraphTest, VideoWindowCallsNeedARenderer)
{
    Ref<IGraphBuilder> graph = NewGraph();
    Ref<IVideoWindow> window;
    ASSERT_EQ(graph->QueryInterface(IID_PPV_ARGS(window.Put())), S_OK);
    // The graph hands out IVideoWindow whatever it contains; it is the call itself that fails
    // while no filter can show video.
    EXPECT_EQ(window->put_Visible(OATRUE), E_NOINTERFACE);
    Ref<IMediaSeeking> seeking;
    ASSERT_EQ(graph->QueryInterface(IID_PPV_ARGS(seeking.Put())), S_OK);
    // Even the normal rate of 1.0 is refused, while the position can be read and is 0 on a graph
    // that never ran.
    EXPECT_EQ(seeking->SetRate(1.0), E_NOTIMPL);
    LONGLONG position = -1;
    EXPECT_EQ(seeking->GetCurrentPosition(&position), S_OK);
    EXPECT_EQ(position, 0);
}

}  // namespace
}  // namespace dshow_test
