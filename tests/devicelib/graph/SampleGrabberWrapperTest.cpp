// The sample grabber's wrapper: a snapshot target registered only once both
// pins are connected, let go at once when it is cleared, and snapshot
// requests handed to it one at a time.
#include <gmock/gmock.h>

#include <atomic>
#include <string>

#include "PictureAndSoundSources.h"
#include "RootGraph.h"
#include "SampleGrabberWrapper.h"
#include "TestClock.h"

namespace graph_test {
namespace {

using namespace sources;

// The caller's side: counts the pictures it is given. It lives on the stack
// of the test, so its references do not decide its life.
class CountingTarget final : public SnapshotTarget {
public:
    HRESULT QueryInterface(REFIID iid, void** object) override
    {
        if (!object) return E_POINTER;
        *object = nullptr;
        if (!IsEqualIID(iid, IID_IUnknown) && !IsEqualIID(iid, IID_ISampleGrabberCB)) return E_NOINTERFACE;
        *object = static_cast<ISampleGrabberCB*>(this);
        AddRef();
        return S_OK;
    }
    ULONG AddRef() override { return ++m_references; }
    ULONG Release() override { return --m_references; }
    HRESULT SampleCB(double, IMediaSample*) override { return E_NOTIMPL; }
    HRESULT BufferCB(double, BYTE* buffer, LONG length) override
    {
        ++m_pictures;
        m_lastLength = length;
        return S_OK;
    }

    std::atomic<int> m_references{0};
    std::atomic<int> m_pictures{0};
    std::atomic<LONG> m_lastLength{0};
};

class SampleGrabberWrapperTest : public GraphTest {
protected:
    void SetUp() override
    {
        m_camera = m_graph->AddByClsid(&CLSID_TestCamera, "Camera");
        m_grabber = dynamic_cast<CSampleGrabberWrapper*>(m_graph->AddByClsid(&CLSID_SampleGrabber, "Grabber"));
        m_sink = m_graph->AddByClsid(&CLSID_TestKeepingSink, "Sink");
        ASSERT_TRUE(m_camera && m_grabber && m_sink);
    }
    void TearDown() override
    {
        m_graph.reset();
        EXPECT_EQ(m_target.m_references, 0);
        GraphTest::TearDown();
    }

    bool ConnectInput() { return m_graph->ConnectPins(m_camera->FindPin("Out"), m_grabber->FindPin("Input")); }
    bool ConnectOutput() { return m_graph->ConnectPins(m_grabber->FindPin("Output"), m_sink->FindPin("In")); }

    void RunFor(uint64_t ms)
    {
        ASSERT_TRUE(m_graph->Run());
        platform::AdvanceClock(ms);
        ASSERT_TRUE(m_graph->Stop());
    }

    std::vector<std::string> GrabberLog() { return StandIn(m_grabber->m_pFilter)->Log().Entries(); }

    testing_support::VirtualClock m_clock;
    CountingTarget m_target;
    std::unique_ptr<CRootGraph> m_graph = std::make_unique<CRootGraph>();
    CFilterWrapper* m_camera = nullptr;
    CSampleGrabberWrapper* m_grabber = nullptr;
    CFilterWrapper* m_sink = nullptr;
};

TEST_F(SampleGrabberWrapperTest, ATargetWaitsForBothPins)
{
    EXPECT_FALSE(m_grabber->SetTarget(&m_target));
    ASSERT_TRUE(ConnectInput());
    EXPECT_FALSE(m_grabber->SetTarget(&m_target));
    EXPECT_THAT(GrabberLog(), ::testing::Not(::testing::Contains(::testing::StartsWith("SetCallback"))));
    EXPECT_EQ(m_grabber->m_pTarget, nullptr);

    ASSERT_TRUE(ConnectOutput());
    ASSERT_TRUE(m_grabber->SetTarget(&m_target));
    EXPECT_EQ(m_grabber->m_pTarget, &m_target);
    EXPECT_EQ(m_target.m_bmiHeader.biWidth, kCameraWidth);
    EXPECT_EQ(m_target.m_bmiHeader.biHeight, kCameraHeight);
    EXPECT_EQ(m_target.m_bmiHeader.biBitCount, 24);

    RunFor(1000);
    EXPECT_EQ(m_target.m_pictures, 25);
    EXPECT_EQ(m_target.m_lastLength, kCameraWidth * kCameraHeight * 3);
    EXPECT_EQ(StandInOf<KeepingSink>(m_sink).Bytes().size(), 25u * kCameraWidth * kCameraHeight * 3);
}

// Clearing the target while a pin is unconnected used to keep the grabber
// calling it; the caller frees the target right after clearing it.
TEST_F(SampleGrabberWrapperTest, AClearedTargetIsNeverCalledAgainWhateverThePins)
{
    ASSERT_TRUE(ConnectInput() && ConnectOutput());
    ASSERT_TRUE(m_grabber->SetTarget(&m_target));
    m_graph->DisconnectAll();

    EXPECT_FALSE(m_grabber->SetTarget(nullptr));
    EXPECT_EQ(m_grabber->m_pTarget, nullptr);
    EXPECT_EQ(m_target.m_references, 0);
    EXPECT_EQ(GrabberLog().back(), "SetCallback(none)");

    ASSERT_TRUE(ConnectInput() && ConnectOutput());
    RunFor(1000);
    EXPECT_EQ(m_target.m_pictures, 0);
}

TEST_F(SampleGrabberWrapperTest, SnapshotRequestsGoToTheTargetOneAtATime)
{
    EXPECT_FALSE(m_grabber->RequestSnapshot("C:\\Pictures\\first.bmp"));
    ASSERT_TRUE(ConnectInput() && ConnectOutput());
    ASSERT_TRUE(m_grabber->SetTarget(&m_target));

    std::string longPath = "C:\\" + std::string(300, 'p');
    ASSERT_TRUE(m_grabber->RequestSnapshot(longPath.c_str()));
    EXPECT_EQ(m_target.m_bPending, 1);
    EXPECT_EQ(std::string(m_target.m_szPath), longPath.substr(0, 259));

    EXPECT_FALSE(m_grabber->RequestSnapshot("C:\\Pictures\\second.bmp"));
    EXPECT_EQ(std::string(m_target.m_szPath), longPath.substr(0, 259));
    m_target.m_bPending = 0;
    ASSERT_TRUE(m_grabber->RequestSnapshot("C:\\Pictures\\second.bmp"));
    EXPECT_STREQ(m_target.m_szPath, "C:\\Pictures\\second.bmp");
}

TEST_F(SampleGrabberWrapperTest, ARgb24GrabberTakesNoOtherVideo)
{
    ASSERT_TRUE(m_grabber->SetVideoRgb24());
    ASSERT_TRUE(ConnectInput());
    m_graph->DisconnectAll();

    platform::com::ClassRegistrar yuvCamera{
        {.clsid = CLSID_TestCamera,
         .name = "YUV Camera",
         .create = PlainFilter::Factory(
             CLSID_TestCamera, "YUV Camera",
             {{PINDIR_OUTPUT, "Out", {MediaType(MEDIATYPE_Video, MEDIASUBTYPE_YUY2, FORMAT_VideoInfo)}}})}};
    CFilterWrapper* other = m_graph->AddByClsid(&CLSID_TestCamera, "YUV Camera");
    ASSERT_NE(other, nullptr);
    EXPECT_FALSE(m_graph->ConnectPins(other->FindPin("Out"), m_grabber->FindPin("Input")));
    m_graph.reset();
}

}  // namespace
}  // namespace graph_test
