// The graph's event queue: waiting, the notify window, and the events the
// graph reports itself (a completed pause, a device that went).
#include <gmock/gmock.h>

#include "DShowTestSupport.h"
#include "winuser.h"

namespace dshow_test {
namespace {

// Exercises the event queue of a filter graph from both ends. The fixture queries one graph for
// two interfaces: events go in through IMediaEventSink and come out of IMediaEventEx, oldest
// first. While events wait, a handle is signalled, and each newly queued event can also post a
// message to a window. Two tests let the graph raise the events itself, by pausing it and by
// unplugging a device. Events may carry references, so what is taken out has to be freed, and what
// is left goes with the graph.
constexpr UINT kGraphNotify = 0x3983;
// Passed to SetNotifyWindow and expected back unchanged as the lParam of each message.
constexpr LONG_PTR kCookie = 0x1234;

class GraphEventsTest : public DShowTest {
protected:
    void SetUp() override
    {
        DShowTest::SetUp();
        m_graph = NewGraph();
        ASSERT_EQ(m_graph->QueryInterface(IID_PPV_ARGS(m_events.Put())), S_OK);
        ASSERT_EQ(m_graph->QueryInterface(IID_PPV_ARGS(m_sink.Put())), S_OK);
    }
    // The graph's references go before the window does, so the graph never outlives the window it
    // posts to, and before the base TearDown.
    void TearDown() override
    {
        m_sink.Reset();
        m_events.Reset();
        m_graph.Reset();
        if (m_window) DestroyWindow(m_window);
        DShowTest::TearDown();
    }

    // The result of RegisterClassA is ignored: if an earlier call in the same process registered
    // the class, registering fails but the window can still be created.
    HWND Window()
    {
        WNDCLASSA windowClass{};
        windowClass.lpfnWndProc = DefWindowProcA;
        windowClass.lpszClassName = "GraphEventsTestWindow";
        RegisterClassA(&windowClass);
        m_window = CreateWindowExA(0, "GraphEventsTestWindow", "video", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr,
                                   nullptr);
        return m_window;
    }

    // The notify messages waiting for the window, taken off its queue.
    std::vector<MSG> NotifyMessages()
    {
        // Equal lower and upper bounds let through just this message, and PM_REMOVE means a second
        // call returns only what was posted since the first.
        std::vector<MSG> messages;
        MSG message;
        while (PeekMessageA(&message, m_window, kGraphNotify, kGraphNotify, PM_REMOVE)) messages.push_back(message);
        return messages;
    }

    Ref<IGraphBuilder> m_graph;
    Ref<IMediaEventEx> m_events;
    Ref<IMediaEventSink> m_sink;
    HWND m_window = nullptr;
};

TEST_F(GraphEventsTest, EventsComeOutInOrderAndAnEmptyQueueTimesOut)
{
    platform::UseScaledClock(1000);
    LONG code = -1;
    LONG_PTR first = -1, second = -1;
    // A timeout of 0 does not wait; an empty queue gives E_ABORT at once, the same code as after a
    // wait that ran out.
    EXPECT_EQ(m_events->GetEvent(&code, &first, &second, 0), E_ABORT);
    EXPECT_EQ(m_events->GetEvent(&code, &first, &second, 1000), E_ABORT);

    m_sink->Notify(EC_ERRORABORT, static_cast<LONG_PTR>(0x80070070), 0);
    // Width sits in the low word and height in the high word: 0x0280 is 640 and 0x01E0 is 480.
    m_sink->Notify(EC_VIDEO_SIZE_CHANGED, 0x01E00280, 0);
    ASSERT_EQ(m_events->GetEvent(&code, &first, &second, 0), S_OK);
    EXPECT_EQ(code, EC_ERRORABORT);
    // The value went in from an unsigned literal, so a 64-bit LONG_PTR holds it without sign
    // extension. Narrowing both sides to HRESULT compares the 32 bits that matter.
    EXPECT_EQ(static_cast<HRESULT>(first), static_cast<HRESULT>(0x80070070));
    EXPECT_EQ(m_events->FreeEventParams(code, first, second), S_OK);
    ASSERT_EQ(m_events->GetEvent(&code, &first, &second, 0), S_OK);
    EXPECT_EQ(code, EC_VIDEO_SIZE_CHANGED);
    EXPECT_EQ(first, 0x01E00280);
    EXPECT_EQ(m_events->GetEvent(&code, &first, &second, 0), E_ABORT);
}

TEST_F(GraphEventsTest, TheHandleIsSignalledWhileEventsWait)
{
    OAEVENT handle = 0;
    ASSERT_EQ(m_events->GetEventHandle(&handle), S_OK);
    HANDLE event = reinterpret_cast<HANDLE>(handle);
    EXPECT_EQ(WaitForSingleObject(event, 0), static_cast<DWORD>(WAIT_TIMEOUT));
    m_sink->Notify(EC_COMPLETE, S_OK, 0);
    EXPECT_EQ(WaitForSingleObject(event, 0), static_cast<DWORD>(WAIT_OBJECT_0));
    LONG code;
    LONG_PTR first, second;
    m_events->GetEvent(&code, &first, &second, 0);
    // Taking the last event resets the handle. It follows the state of the queue and is not used
    // up by the successful wait above.
    EXPECT_EQ(WaitForSingleObject(event, 0), static_cast<DWORD>(WAIT_TIMEOUT));
}

TEST_F(GraphEventsTest, EachQueuedEventPostsTheNotifyMessage)
{
    HWND window = Window();
    m_sink->Notify(EC_COMPLETE, S_OK, 0);  // before the window was set: no message
    ASSERT_EQ(m_events->SetNotifyWindow(reinterpret_cast<OAHWND>(window), kGraphNotify, kCookie), S_OK);
    m_sink->Notify(EC_ERRORABORT, E_FAIL, 0);
    m_sink->Notify(EC_PAUSED, S_OK, 0);

    std::vector<MSG> messages = NotifyMessages();
    // Three events are queued but two messages arrive, because setting the window does not
    // announce events that were already waiting.
    ASSERT_EQ(messages.size(), 2u);
    for (const MSG& message : messages) {
        EXPECT_EQ(message.wParam, 0u);
        EXPECT_EQ(message.lParam, kCookie);
    }

    ASSERT_EQ(m_events->SetNotifyFlags(AM_MEDIAEVENT_NONOTIFY), S_OK);
    m_sink->Notify(EC_COMPLETE, S_OK, 0);
    // The earlier messages were removed when they were read, so anything found here would come
    // from the event queued after AM_MEDIAEVENT_NONOTIFY.
    EXPECT_TRUE(NotifyMessages().empty());
}

TEST_F(GraphEventsTest, ACompletedPauseIsReported)
{
    Ref<IMediaControl> control;
    m_graph->QueryInterface(IID_PPV_ARGS(control.Put()));
    ASSERT_EQ(control->Pause(), S_OK);
    LONG code;
    LONG_PTR first, second;
    // The graph has no filters to wait for, so the event is already queued when Pause returns and
    // a timeout of 0 is enough.
    ASSERT_EQ(m_events->GetEvent(&code, &first, &second, 0), S_OK);
    EXPECT_EQ(code, EC_PAUSED);
    control->Stop();
}

TEST_F(GraphEventsTest, AnUnpluggedDeviceIsReportedLostAndFoundAgain)
{
    // {5A0C8E31-7C2B-4E55-9D1A-0B6F2C3D4E10}
    static const GUID kCategory = {0x5A0C8E31, 0x7C2B, 0x4E55, {0x9D, 0x1A, 0x0B, 0x6F, 0x2C, 0x3D, 0x4E, 0x10}};
    platform::dshow::DevicePlug box({.category = kCategory,
                                     .friendlyName = "Capture Box",
                                     .bind = PlainFilter::Factory(CLSID_TestPlain, "Capture Box", {})});
    Ref<ICreateDevEnum> devices;
    ASSERT_EQ(CoCreateInstance(CLSID_SystemDeviceEnum, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(devices.Put())),
              S_OK);
    Ref<IEnumMoniker> monikers;
    ASSERT_EQ(devices->CreateClassEnumerator(kCategory, monikers.Put(), 0), S_OK);
    Ref<IMoniker> moniker;
    ASSERT_EQ(monikers->Next(1, moniker.Put(), nullptr), S_OK);
    Ref<IBaseFilter> filter;
    ASSERT_EQ(moniker->BindToObject(nullptr, nullptr, IID_PPV_ARGS(filter.Put())), S_OK);
    // The filter bound from the moniker has to be a member of this graph for the graph to report
    // its device.
    ASSERT_EQ(m_graph->AddFilter(filter.Get(), u"Capture"), S_OK);

    box.Unplug();
    box.Replug();
    // The third value tells the two events apart: 0 when the device went, 1 when it came back.
    // Both were queued before the first is read.
    for (LONG_PTR expected : {0, 1}) {
        LONG code;
        LONG_PTR device, present;
        ASSERT_EQ(m_events->GetEvent(&code, &device, &present, 0), S_OK);
        EXPECT_EQ(code, EC_DEVICE_LOST);
        // The event carries an IUnknown pointer and the test holds an IBaseFilter pointer, whose
        // addresses may differ for one object, so both are resolved to the Filter behind them.
        EXPECT_TRUE(Filter::From(reinterpret_cast<IUnknown*>(device)) == Filter::From(filter.Get()));
        EXPECT_EQ(present, expected);
        // Gives back the reference the event held.
        m_events->FreeEventParams(code, device, present);
    }
}

TEST_F(GraphEventsTest, EventsNobodyTookAreFreedWithTheGraph)
{
    auto filter = Make<PlainFilter>(CLSID_TestPlain, "Plain", std::vector<PinDescription>{});
    // This extra reference travels with the event as a plain number. The local Ref releases its
    // own at the end of the test, leaving the graph to release this one.
    filter->AddRef();
    m_sink->Notify(EC_DEVICE_LOST, reinterpret_cast<LONG_PTR>(static_cast<IUnknown*>(filter->Unknown())), 0);
    // The leak check at the end finds the filter gone once the graph is.
}

}  // namespace
}  // namespace dshow_test
