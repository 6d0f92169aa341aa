// The sample grabber: the type it holds its input to, the samples its
// callback sees while they pass on unchanged, the copy it keeps, and a
// callback that is replaced never being called again.
#include <gmock/gmock.h>

#include "../DShowTestSupport.h"
#include "qedit.h"

namespace dshow_test {
namespace {

class CountingCallback final : public platform::com::Object<ISampleGrabberCB> {
public:
    HRESULT SampleCB(double, IMediaSample* sample) override
    {
        std::lock_guard lock(m_mutex);
        ++m_samples;
        m_bytes += platform::dshow::PayloadOf(sample).size();
        return S_OK;
    }
    HRESULT BufferCB(double time, BYTE* buffer, LONG length) override
    {
        std::lock_guard lock(m_mutex);
        ++m_buffers;
        m_bytes += static_cast<size_t>(length);
        m_times.push_back(time);
        m_last.assign(buffer, buffer + length);
        return S_OK;
    }

    std::mutex m_mutex;
    int m_samples = 0;
    int m_buffers = 0;
    size_t m_bytes = 0;
    std::vector<double> m_times;
    std::vector<BYTE> m_last;
};

class SampleGrabberTest : public DShowTest {
protected:
    void SetUp() override
    {
        DShowTest::SetUp();
        platform::UseVirtualClock(1'700'000'000'000);
        m_graph = NewGraph();
        ASSERT_EQ(CoCreateInstance(CLSID_SampleGrabber, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(m_grabber.Put())),
                  S_OK);
        m_grabber->QueryInterface(IID_PPV_ARGS(m_filter.Put()));
        m_graph->AddFilter(m_source.Get(), u"Source");
        m_graph->AddFilter(m_filter.Get(), u"Grabber");
        m_graph->AddFilter(m_sink.Get(), u"Sink");
        m_graph->QueryInterface(IID_PPV_ARGS(m_control.Put()));
    }
    void TearDown() override
    {
        m_control.Reset();
        m_graph.Reset();
        m_filter.Reset();
        m_grabber.Reset();
        m_source.Reset();
        m_sink.Reset();
        m_callback.Reset();
        DShowTest::TearDown();
    }

    IPin* GrabberPin(const char* name) { return Filter::From(m_filter.Get())->PinNamed(name); }

    void Connect()
    {
        ASSERT_EQ(m_graph->Connect(PinOf(m_source, "Out"), GrabberPin("Input")), S_OK);
        ASSERT_EQ(m_graph->Connect(GrabberPin("Output"), PinOf(m_sink, "In")), S_OK);
    }

    void RunFor(uint64_t ms)
    {
        ASSERT_EQ(m_control->Run(), S_OK);
        platform::AdvanceClock(ms);
        m_control->Stop();
    }

    Ref<IGraphBuilder> m_graph;
    Ref<IMediaControl> m_control;
    Ref<ISampleGrabber> m_grabber;
    Ref<IBaseFilter> m_filter;
    Ref<ByteSource> m_source = Make<ByteSource>();
    Ref<ByteSink> m_sink = Make<ByteSink>();
    Ref<CountingCallback> m_callback = Make<CountingCallback>();
};

TEST_F(SampleGrabberTest, HoldsItsInputToTheTypeItWasGiven)
{
    AM_MEDIA_TYPE video{};
    video.majortype = MEDIATYPE_Video;
    ASSERT_EQ(m_grabber->SetMediaType(&video), S_OK);
    EXPECT_TRUE(FAILED(m_graph->Connect(PinOf(m_source, "Out"), GrabberPin("Input"))));
    AM_MEDIA_TYPE sound{};
    sound.majortype = MEDIATYPE_Audio;
    sound.subtype = MEDIASUBTYPE_PCM;
    ASSERT_EQ(m_grabber->SetMediaType(&sound), S_OK);
    Connect();
    AM_MEDIA_TYPE connected{};
    ASSERT_EQ(m_grabber->GetConnectedMediaType(&connected), S_OK);
    EXPECT_EQ(MediaType(connected), Pcm8k());
    FreeMediaType(connected);
}

TEST_F(SampleGrabberTest, TheBufferCallbackSeesEverySampleThatPassesOn)
{
    Connect();
    ASSERT_EQ(m_grabber->SetCallback(m_callback.Get(), 1), S_OK);
    RunFor(1000);
    EXPECT_EQ(m_callback->m_buffers, 50);
    EXPECT_EQ(m_callback->m_samples, 0);
    EXPECT_EQ(m_callback->m_bytes, 8000u);
    EXPECT_DOUBLE_EQ(m_callback->m_times.at(1), 0.02);
    EXPECT_EQ(m_sink->Bytes().size(), 8000u);
}

TEST_F(SampleGrabberTest, AReplacedCallbackIsNeverCalledAgain)
{
    Connect();
    ASSERT_EQ(m_grabber->SetCallback(m_callback.Get(), 0), S_OK);
    RunFor(100);
    ASSERT_EQ(m_callback->m_samples, 5);
    ASSERT_EQ(m_grabber->SetCallback(nullptr, 0), S_OK);
    RunFor(100);
    EXPECT_EQ(m_callback->m_samples, 5);
    // The grabber let go of it: the leak check at the end would find it otherwise.
}

TEST_F(SampleGrabberTest, KeepsACopyOfTheLastSampleWhenAsked)
{
    Connect();
    LONG size = 0;
    EXPECT_EQ(m_grabber->GetCurrentBuffer(&size, nullptr), E_INVALIDARG);
    ASSERT_EQ(m_grabber->SetBufferSamples(TRUE), S_OK);
    EXPECT_EQ(m_grabber->GetCurrentBuffer(&size, nullptr), VFW_E_WRONG_STATE);
    RunFor(100);
    ASSERT_EQ(m_grabber->GetCurrentBuffer(&size, nullptr), S_OK);
    ASSERT_EQ(size, 160);
    std::vector<LONG> buffer(40);
    size = 100;
    EXPECT_EQ(m_grabber->GetCurrentBuffer(&size, buffer.data()), E_OUTOFMEMORY);
    size = 160;
    ASSERT_EQ(m_grabber->GetCurrentBuffer(&size, buffer.data()), S_OK);
    // The fifth block of counting bytes: 640 to 799.
    EXPECT_EQ(reinterpret_cast<BYTE*>(buffer.data())[0], static_cast<BYTE>(640));
}

TEST_F(SampleGrabberTest, OneShotLetsTheFirstSampleThroughOnly)
{
    Connect();
    ASSERT_EQ(m_grabber->SetOneShot(TRUE), S_OK);
    ASSERT_EQ(m_grabber->SetCallback(m_callback.Get(), 1), S_OK);
    RunFor(1000);
    EXPECT_EQ(m_callback->m_buffers, 1);
    EXPECT_EQ(m_sink->Bytes().size(), 160u);
}

}  // namespace
}  // namespace dshow_test
