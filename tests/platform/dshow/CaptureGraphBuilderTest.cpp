// The capture graph builder: finding interfaces on pins of a category, up-
// and downstream, with the companion filters a capture driver brings along.
#include <gmock/gmock.h>

#include "DShowTestSupport.h"

namespace dshow_test {
namespace {

using platform::dshow::Companion;
using platform::dshow::Implements;

// Searches a small capture filter through the capture graph builder and checks which object
// answers. CaptureFilter has a capture pin with a stream format, a preview pin without one, and an
// analog input that names a Crossbar as its companion. The type made here is given to both the
// crossbar's output and that input, so that the two can connect. SetUp puts the builder, the graph
// and the filter together, and the tests then call FindInterface or FindPin on that set.
MediaType AnalogVideo() { return MediaType(MEDIATYPE_AnalogVideo, MEDIASUBTYPE_None, FORMAT_None); }

// A pin with a settable stream format, as capture pins have.
class ConfigurablePin final : public Implements<Pin, IAMStreamConfig> {
public:
    using Implements::Implements;
    // A format is accepted but not kept; a null one gives E_POINTER. The searches just need the
    // interface to be present on the pin.
    HRESULT SetFormat(AM_MEDIA_TYPE* type) override { return type ? S_OK : E_POINTER; }
    HRESULT GetFormat(AM_MEDIA_TYPE** type) override { return E_NOTIMPL; }
    HRESULT GetNumberOfCapabilities(int* count, int* size) override { return E_NOTIMPL; }
    HRESULT GetStreamCaps(int, AM_MEDIA_TYPE**, BYTE*) override { return E_NOTIMPL; }
};

// The smallest crossbar a search can find: one output, no inputs and nothing to route. The name of
// its output is part of the log entry that the upstream test looks for.
class Crossbar final : public Implements<Filter, IAMCrossbar> {
public:
    Crossbar() : Implements(CLSID_TestPlain, "Crossbar") { AddOutput("0: Video Decoder Out", {AnalogVideo()}); }
    HRESULT get_PinCounts(LONG* outputs, LONG* inputs) override
    {
        *outputs = 1;
        *inputs = 0;
        return S_OK;
    }
    // S_FALSE is a success code, so a caller has to compare with S_OK to learn that no route
    // exists.
    HRESULT CanRoute(LONG, LONG) override { return S_FALSE; }
    HRESULT Route(LONG, LONG) override { return E_INVALIDARG; }
    HRESULT get_IsRoutedTo(LONG, LONG*) override { return E_NOTIMPL; }
    HRESULT get_CrossbarPinInfo(BOOL, LONG, LONG*, LONG*) override { return E_NOTIMPL; }
};

// The order of the outputs matters: Capture comes before Preview, and FindPin's index counts on
// it.
class CaptureFilter final : public Filter {
public:
    CaptureFilter() : Filter(CLSID_TestSource, "Capture")
    {
        Pin& input = AddInput("Analog Video In", {AnalogVideo()});
        // A name and a function to create the filter, not a filter: no Crossbar exists yet. The
        // graph lists the companion under this name, not under the "Crossbar" its constructor
        // gives.
        input.SetCompanion({u"Tavrin CrossBar", platform::com::CreateInstance<Crossbar>});
        AddPin<ConfigurablePin>(PINDIR_OUTPUT, "Capture", std::vector<MediaType>{Yuy2Video()})
            .SetCategory(PIN_CATEGORY_CAPTURE);
        AddOutput("Preview", {Yuy2Video()}).SetCategory(PIN_CATEGORY_PREVIEW);
    }
};

class CaptureGraphBuilderTest : public DShowTest {
protected:
    // The base goes first because it initialises COM, which CoCreateInstance needs. Builder and
    // capture filter must share one graph, or a companion would turn up where the tests don't
    // look.
    void SetUp() override
    {
        DShowTest::SetUp();
        ASSERT_EQ(CoCreateInstance(CLSID_CaptureGraphBuilder2, nullptr, CLSCTX_INPROC_SERVER,
                                   IID_PPV_ARGS(m_builder.Put())),
                  S_OK);
        m_graph = NewGraph();
        ASSERT_EQ(m_builder->SetFiltergraph(m_graph.Get()), S_OK);
        ASSERT_EQ(m_graph->AddFilter(m_capture.Get(), u"Capture"), S_OK);
    }
    // The references go before the base's TearDown, which closes COM and then checks for leaks.
    // Members left to the destructor would still be alive at that check.
    void TearDown() override
    {
        m_builder.Reset();
        m_graph.Reset();
        m_capture.Reset();
        DShowTest::TearDown();
    }

    Ref<ICaptureGraphBuilder2> m_builder;
    Ref<IGraphBuilder> m_graph;
    // Made with new and not by COM, so it may exist before SetUp has initialised COM.
    Ref<CaptureFilter> m_capture = Make<CaptureFilter>();
};

TEST_F(CaptureGraphBuilderTest, ThePinOfACategoryAnswersForItself)
{
    Ref<IPin> pin;
    // Asking for IID_IPin makes the matching pin itself the answer, which shows which pin the
    // category picked.
    ASSERT_EQ(m_builder->FindInterface(&PIN_CATEGORY_CAPTURE, &MEDIATYPE_Video, m_capture.Get(), IID_IPin,
                                       reinterpret_cast<void**>(pin.Put())),
              S_OK);
    EXPECT_EQ(pin.Get(), PinOf(m_capture, "Capture"));
    pin.Reset();
    ASSERT_EQ(m_builder->FindInterface(&PIN_CATEGORY_PREVIEW, &MEDIATYPE_Video, m_capture.Get(), IID_IPin,
                                       reinterpret_cast<void**>(pin.Put())),
              S_OK);
    EXPECT_EQ(pin.Get(), PinOf(m_capture, "Preview"));

    Ref<IAMStreamConfig> config;
    EXPECT_EQ(m_builder->FindInterface(&PIN_CATEGORY_CAPTURE, &MEDIATYPE_Video, m_capture.Get(),
                                       IID_PPV_ARGS(config.Put())),
              S_OK);
    // The preview pin has no stream format, nor has anything up or downstream.
    config.Reset();
    // The Capture pin does have this interface, but neither the category nor the media type asked
    // for fits it.
    EXPECT_EQ(m_builder->FindInterface(&PIN_CATEGORY_PREVIEW, &MEDIATYPE_Audio, m_capture.Get(),
                                       IID_PPV_ARGS(config.Put())),
              E_NOINTERFACE);
    EXPECT_EQ(config.Get(), nullptr);
}

TEST_F(CaptureGraphBuilderTest, SearchingUpstreamBringsTheCompanionIntoTheGraphOnce)
{
    // The first round brings the companion in and connects it; the second must find that same one.
    // The reference ends with each round, so the graph alone keeps the crossbar between them.
    for (int search = 0; search < 2; ++search) {
        Ref<IAMCrossbar> crossbar;
        ASSERT_EQ(m_builder->FindInterface(&LOOK_UPSTREAM_ONLY, &MEDIATYPE_Video, m_capture.Get(),
                                           IID_PPV_ARGS(crossbar.Put())),
                  S_OK);
        LONG outputs = 0, inputs = 0;
        EXPECT_EQ(crossbar->get_PinCounts(&outputs, &inputs), S_OK);
    }
    Ref<IBaseFilter> companion;
    ASSERT_EQ(m_graph->FindFilterByName(u"Tavrin CrossBar", companion.Put()), S_OK);
    EXPECT_TRUE(m_capture->PinNamed("Analog Video In")->IsConnected());
    EXPECT_THAT(platform::dshow::GraphLog(m_graph.Get())->Entries(),
                ::testing::Contains("Connect(Tavrin CrossBar.0: Video Decoder Out -> Capture.Analog Video In)"));
    Ref<IBaseFilter> second;
    // A second companion is expected to get a numbered name, so its absence shows that the second
    // search added nothing.
    EXPECT_EQ(m_graph->FindFilterByName(u"Tavrin CrossBar 0001", second.Put()), VFW_E_NOT_FOUND);
}

TEST_F(CaptureGraphBuilderTest, SearchingDownstreamStartsAtTheFiltersOwnOutputs)
{
    auto sink = Make<PlainFilter>(CLSID_TestSink, "Renderer", std::vector<PinDescription>{{PINDIR_INPUT, "In"}});
    m_graph->AddFilter(sink.Get(), u"Renderer");
    ASSERT_EQ(m_graph->Connect(PinOf(m_capture, "Preview"), PinOf(sink, "In")), S_OK);

    Ref<IAMStreamConfig> config;
    // The stream format sits on the unconnected Capture pin, while the sink hangs on Preview. It
    // is found because the filter's own outputs are searched, not just what is connected to them.
    EXPECT_EQ(m_builder->FindInterface(&LOOK_DOWNSTREAM_ONLY, &MEDIATYPE_Video, m_capture.Get(),
                                       IID_PPV_ARGS(config.Put())),
              S_OK);
    Ref<IBaseFilter> renderer;
    EXPECT_EQ(m_builder->FindInterface(&LOOK_DOWNSTREAM_ONLY, nullptr, m_capture.Get(), IID_PPV_ARGS(renderer.Put())),
              S_OK);
    // The capture filter is an IBaseFilter too, yet the answer must be the next filter down. The
    // cast picks the same interface pointer that the search returns.
    EXPECT_EQ(renderer.Get(), static_cast<IBaseFilter*>(sink.Get()));
    // Not the filter itself.
    Ref<IAMCrossbar> crossbar;
    // The companion belongs to the input side, so a downstream search must not bring it in.
    EXPECT_EQ(m_builder->FindInterface(&LOOK_DOWNSTREAM_ONLY, nullptr, m_capture.Get(), IID_PPV_ARGS(crossbar.Put())),
              E_NOINTERFACE);
}

TEST_F(CaptureGraphBuilderTest, FindPinCountsMatchingPins)
{
    Ref<IPin> pin;
    // The index starts at 0 and counts unconnected video outputs: Capture is 0, Preview is 1, and
    // 2 is past the end.
    ASSERT_EQ(m_builder->FindPin(m_capture->Unknown(), PINDIR_OUTPUT, nullptr, &MEDIATYPE_Video, TRUE, 1, pin.Put()),
              S_OK);
    EXPECT_EQ(pin.Get(), PinOf(m_capture, "Preview"));
    pin.Reset();
    EXPECT_EQ(m_builder->FindPin(m_capture->Unknown(), PINDIR_OUTPUT, nullptr, &MEDIATYPE_Video, TRUE, 2, pin.Put()),
              E_FAIL);
    // With a category just its own pins are counted, so Capture is number 0 again.
    ASSERT_EQ(m_builder->FindPin(m_capture->Unknown(), PINDIR_OUTPUT, &PIN_CATEGORY_CAPTURE, nullptr, TRUE, 0,
                                 pin.Put()),
              S_OK);
    EXPECT_EQ(pin.Get(), PinOf(m_capture, "Capture"));
}

TEST_F(CaptureGraphBuilderTest, TheGraphIsSetOnce)
{
    Ref<IGraphBuilder> graph;
    ASSERT_EQ(m_builder->GetFiltergraph(graph.Put()), S_OK);
    EXPECT_EQ(graph.Get(), m_graph.Get());
    // SetUp has already set the graph, so this is the second call. The new graph is a temporary
    // that lives until the call returns.
    EXPECT_EQ(m_builder->SetFiltergraph(NewGraph().Get()), E_UNEXPECTED);
}

}  // namespace
}  // namespace dshow_test
