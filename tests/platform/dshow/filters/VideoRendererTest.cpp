// The video renderers: the video window a graph hands to its first renderer,
// and the frames that reach the screen.
#include <gmock/gmock.h>

#include "../DShowTestSupport.h"
#include "platform/dshow/filters/VideoRenderer.h"
#include "winuser.h"

namespace dshow_test {
namespace {

// Delivers one YUY2 frame of 320 x 240 every 40 ms, each filled with its
// number, or, split, white above its middle row and black below.
class FrameSource final : public Filter {
public:
    FrameSource() : Filter(CLSID_TestSource, "Frame Source") { AddOutput("Out", {Yuy2Video()}); }

    void Split() { m_split = true; }

protected:
    void Advance(REFERENCE_TIME now) override
    {
        for (REFERENCE_TIME start : m_ticker.Due(now)) {
            std::vector<BYTE> frame(320 * 240 * 2, static_cast<BYTE>(++m_frames));
            if (m_split) {
                // Y U Y V: studio white (235) or black (16), no colour (128).
                for (size_t i = 0; i < frame.size(); ++i) {
                    const bool upper = i < frame.size() / 2;
                    frame[i] = i % 2 ? 128 : upper ? 235 : 16;
                }
            }
            DeliverToOutputs(platform::dshow::NewSample(frame, start, start + m_ticker.Period()).Get());
        }
    }

private:
    platform::dshow::Ticker m_ticker{400000};
    int m_frames = 0;
    bool m_split = false;
};

class VideoRendererTest : public DShowTest, public ::testing::WithParamInterface<CLSID> {
protected:
    void SetUp() override
    {
        DShowTest::SetUp();
        platform::UseVirtualClock(1'700'000'000'000);
        m_graph = NewGraph();
        ASSERT_EQ(CoCreateInstance(GetParam(), nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(m_renderer.Put())), S_OK);
        m_graph->AddFilter(m_source.Get(), u"Source");
        m_graph->AddFilter(m_renderer.Get(), u"Renderer");
        ASSERT_EQ(m_graph->Connect(PinOf(m_source, "Out"), Renderer().Pins().front()), S_OK);
        m_graph->QueryInterface(IID_PPV_ARGS(m_control.Put()));
        m_graph->QueryInterface(IID_PPV_ARGS(m_window.Put()));
    }
    void TearDown() override
    {
        m_window.Reset();
        m_control.Reset();
        m_graph.Reset();
        m_renderer.Reset();
        m_source.Reset();
        DShowTest::TearDown();
    }

    static HWND MakeOwner()
    {
        WNDCLASSA windowClass{};
        windowClass.lpfnWndProc = DefWindowProcA;
        windowClass.lpszClassName = "RendererOwner";
        RegisterClassA(&windowClass);
        return CreateWindowExA(0, "RendererOwner", "owner", WS_POPUP | WS_VISIBLE, 0, 0, 400, 300, nullptr, nullptr,
                               nullptr, nullptr);
    }

    platform::dshow::VideoRenderer& Renderer()
    {
        return *dynamic_cast<platform::dshow::VideoRenderer*>(Filter::From(m_renderer.Get()));
    }

    Ref<IGraphBuilder> m_graph;
    Ref<FrameSource> m_source = Make<FrameSource>();
    Ref<IBaseFilter> m_renderer;
    Ref<IMediaControl> m_control;
    Ref<IVideoWindow> m_window;
};

TEST_P(VideoRendererTest, TheGraphPlacesTheRenderersWindow)
{
    HWND owner = reinterpret_cast<HWND>(0x1234);
    ASSERT_EQ(m_window->put_Owner(reinterpret_cast<OAHWND>(owner)), S_OK);
    ASSERT_EQ(m_window->put_WindowStyle(WS_CHILD | WS_CLIPSIBLINGS), S_OK);
    ASSERT_EQ(m_window->SetWindowPosition(10, 20, 640, 480), S_OK);
    EXPECT_EQ(m_window->SetWindowPosition(0, 0, 0, 480), E_INVALIDARG);

    OAHWND readOwner = 0;
    LONG style = 0, left = 0, top = 0, width = 0, height = 0;
    Renderer().get_Owner(&readOwner);
    Renderer().get_WindowStyle(&style);
    Renderer().GetWindowPosition(&left, &top, &width, &height);
    EXPECT_EQ(readOwner, reinterpret_cast<OAHWND>(owner));
    EXPECT_EQ(style, WS_CHILD | WS_CLIPSIBLINGS);
    EXPECT_THAT((std::vector<LONG>{left, top, width, height}), ::testing::ElementsAre(10, 20, 640, 480));
}

TEST_P(VideoRendererTest, ShowsItsWindowAndEveryFrameWhileRunning)
{
    LONG visible = OATRUE;
    m_window->get_Visible(&visible);
    EXPECT_EQ(visible, OAFALSE);
    ASSERT_EQ(m_control->Run(), S_OK);
    m_window->get_Visible(&visible);
    EXPECT_EQ(visible, OATRUE);

    platform::AdvanceClock(1000);
    EXPECT_EQ(Renderer().FramesShown(), 25u);
    std::vector<BYTE> last = Renderer().LastFrame();
    ASSERT_EQ(last.size(), 320u * 240 * 2);
    EXPECT_EQ(last.front(), 25);
}

// Every byte of frame 25 is 25: as YUV (BT.601, studio range) that is
// R = 1.164 x 9 + 1.596 x -103 < 0, G = 1.164 x 9 + (0.391 + 0.813) x 103 = 134.5,
// B = 1.164 x 9 + 2.018 x -103 < 0.
TEST_P(VideoRendererTest, DrawsEachFrameIntoItsOwnerAtItsPosition)
{
    HWND owner = MakeOwner();
    ASSERT_EQ(m_window->put_Owner(reinterpret_cast<OAHWND>(owner)), S_OK);
    ASSERT_EQ(m_window->SetWindowPosition(10, 20, 320, 240), S_OK);
    ASSERT_EQ(m_control->Run(), S_OK);
    platform::AdvanceClock(1000);
    ASSERT_EQ(Renderer().FramesShown(), 25u);

    HDC dc = GetDC(owner);
    const COLORREF inside = GetPixel(dc, 10 + 160, 20 + 120), corner = GetPixel(dc, 10 + 319, 20 + 239);
    const COLORREF outside = GetPixel(dc, 5, 5);
    ReleaseDC(owner, dc);
    EXPECT_EQ(GetRValue(inside), 0);
    EXPECT_NEAR(GetGValue(inside), 134, 2);
    EXPECT_EQ(GetBValue(inside), 0);
    EXPECT_EQ(corner, inside);
    EXPECT_NE(outside, inside) << "nothing is drawn outside the video's place";
    m_control->Stop();
    DestroyWindow(owner);
}

TEST_P(VideoRendererTest, KeepsTheFramesTopAtTheTopWhenScaled)
{
    m_source->Split();
    HWND owner = MakeOwner();
    ASSERT_EQ(m_window->put_Owner(reinterpret_cast<OAHWND>(owner)), S_OK);
    ASSERT_EQ(m_window->SetWindowPosition(0, 0, 160, 120), S_OK);
    ASSERT_EQ(m_control->Run(), S_OK);
    platform::AdvanceClock(200);
    ASSERT_GT(Renderer().FramesShown(), 0u);

    HDC dc = GetDC(owner);
    const COLORREF top = GetPixel(dc, 80, 5), bottom = GetPixel(dc, 80, 115);
    ReleaseDC(owner, dc);
    EXPECT_EQ(top, RGB(255, 255, 255));
    EXPECT_EQ(bottom, RGB(0, 0, 0));
    m_control->Stop();
    DestroyWindow(owner);
}

TEST_P(VideoRendererTest, WithoutAutoShowTheWindowStaysHidden)
{
    ASSERT_EQ(m_window->put_AutoShow(OAFALSE), S_OK);
    ASSERT_EQ(m_control->Run(), S_OK);
    LONG visible = OATRUE;
    m_window->get_Visible(&visible);
    EXPECT_EQ(visible, OAFALSE);
}

INSTANTIATE_TEST_SUITE_P(PlainAndMixing, VideoRendererTest,
                         ::testing::Values(CLSID_VideoRenderer, CLSID_VideoRendererDefault),
                         [](const auto& info) { return info.param == CLSID_VideoRenderer ? "Plain" : "Mixing"; });

}  // namespace
}  // namespace dshow_test
