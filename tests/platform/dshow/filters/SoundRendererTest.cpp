// The stock sound renderers: the volume range they take, their clock as a
// graph's sync source, and the sound they play.
#include <gmock/gmock.h>

#include "../DShowTestSupport.h"
#include "platform/dshow/filters/SoundRenderer.h"

namespace dshow_test {
namespace {

class SoundRendererTest : public DShowTest, public ::testing::WithParamInterface<CLSID> {
protected:
    Ref<IBaseFilter> NewRenderer()
    {
        Ref<IBaseFilter> renderer;
        EXPECT_EQ(CoCreateInstance(GetParam(), nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(renderer.Put())), S_OK);
        return renderer;
    }
};

TEST_P(SoundRendererTest, TakesVolumesFromSilentToFullOnly)
{
    Ref<IBasicAudio> audio;
    ASSERT_EQ(NewRenderer()->QueryInterface(IID_PPV_ARGS(audio.Put())), S_OK);
    struct Case {
        LONG volume;
        HRESULT result;
        LONG after;
    };
    for (Case step : {Case{-2250, S_OK, -2250}, Case{2250, E_INVALIDARG, -2250}, Case{1, E_INVALIDARG, -2250},
                      Case{-10000, S_OK, -10000}, Case{-10001, E_INVALIDARG, -10000}, Case{0, S_OK, 0}}) {
        EXPECT_EQ(audio->put_Volume(step.volume), step.result) << step.volume;
        LONG volume = 1;
        ASSERT_EQ(audio->get_Volume(&volume), S_OK);
        EXPECT_EQ(volume, step.after) << "after " << step.volume;
    }
    EXPECT_EQ(audio->put_Balance(10001), E_INVALIDARG);
    EXPECT_EQ(audio->put_Balance(-10000), S_OK);
}

TEST_P(SoundRendererTest, ItsClockDrivesAGraphThatIsThenLetGo)
{
    platform::UseVirtualClock(1'700'000'000'000);
    Ref<IGraphBuilder> graph = NewGraph();
    Ref<IBaseFilter> renderer = NewRenderer();
    ASSERT_EQ(graph->AddFilter(renderer.Get(), u"Direct Sound Render"), S_OK);
    Ref<IReferenceClock> clock;
    ASSERT_EQ(renderer->QueryInterface(IID_PPV_ARGS(clock.Put())), S_OK);
    Ref<IMediaFilter> graphFilter;
    ASSERT_EQ(graph->QueryInterface(IID_PPV_ARGS(graphFilter.Put())), S_OK);
    ASSERT_EQ(graphFilter->SetSyncSource(clock.Get()), S_OK);

    Ref<IReferenceClock> used;
    ASSERT_EQ(graphFilter->GetSyncSource(used.Put()), S_OK);
    EXPECT_EQ(used.Get(), clock.Get());
    REFERENCE_TIME before = 0, after = 0;
    clock->GetTime(&before);
    platform::AdvanceClock(40);
    clock->GetTime(&after);
    EXPECT_EQ(after - before, 400000);
    // The leak check at the end finds the renderer, its clock and the graph gone.
}

TEST_P(SoundRendererTest, PlaysWhatARunningGraphDelivers)
{
    platform::UseVirtualClock(1'700'000'000'000);
    Ref<IGraphBuilder> graph = NewGraph();
    Ref<ByteSource> source = Make<ByteSource>();
    Ref<IBaseFilter> renderer = NewRenderer();
    graph->AddFilter(source.Get(), u"Source");
    graph->AddFilter(renderer.Get(), u"Renderer");
    ASSERT_EQ(graph->Connect(PinOf(source, "Out"), Filter::From(renderer.Get())->Pins().front()), S_OK);
    Ref<IMediaControl> control;
    graph->QueryInterface(IID_PPV_ARGS(control.Put()));
    ASSERT_EQ(control->Run(), S_OK);
    platform::AdvanceClock(1000);
    control->Stop();
    EXPECT_EQ(static_cast<platform::dshow::SoundRenderer*>(Filter::From(renderer.Get()))->RenderedBytes(), 8000u);
}

TEST_P(SoundRendererTest, TakesNoVideo)
{
    Ref<IGraphBuilder> graph = NewGraph();
    Ref<PlainFilter> camera = Make<PlainFilter>(CLSID_TestPlain, "Camera",
                                                std::vector<PinDescription>{{PINDIR_OUTPUT, "Out", {Yuy2Video()}}});
    Ref<IBaseFilter> renderer = NewRenderer();
    graph->AddFilter(camera.Get(), u"Camera");
    graph->AddFilter(renderer.Get(), u"Renderer");
    EXPECT_TRUE(FAILED(graph->Connect(PinOf(camera, "Out"), Filter::From(renderer.Get())->Pins().front())));
}

INSTANTIATE_TEST_SUITE_P(DirectSoundAndWaveOut, SoundRendererTest,
                         ::testing::Values(CLSID_DSoundRender, CLSID_AudioRender),
                         [](const auto& info) { return info.param == CLSID_DSoundRender ? "DirectSound" : "WaveOut"; });

}  // namespace
}  // namespace dshow_test
