// The sound renderers' wrappers: the volume scaling between the user range
// and the renderer, mute, the volume the wrapper leaves behind, and the
// renderer's clock as the graph's.
#include <gmock/gmock.h>

#include <climits>
#include <string>

#include "AudioRendererWrapper.h"
#include "DSoundRendererWrapper.h"
#include "GraphTestSupport.h"
#include "RootGraph.h"

namespace graph_test {
namespace {

class DSoundRendererWrapperTest : public GraphTest {
protected:
    void SetUp() override
    {
        m_wrapper =
            dynamic_cast<CDSoundRendererWrapper*>(m_graph->AddByClsid(&CLSID_DSoundRender, "Direct Sound Render"));
        ASSERT_NE(m_wrapper, nullptr);
        ASSERT_EQ(m_wrapper->m_pFilter->QueryInterface(IID_PPV_ARGS(m_renderer.Put())), S_OK);
    }
    void TearDown() override
    {
        m_renderer.Reset();
        m_graph.reset();
        GraphTest::TearDown();
    }

    LONG RendererVolume()
    {
        LONG volume = 1;
        EXPECT_EQ(m_renderer->get_Volume(&volume), S_OK);
        return volume;
    }

    size_t VolumeCalls() { return StandIn(m_wrapper->m_pFilter)->Log().Entries().size(); }

    std::unique_ptr<CRootGraph> m_graph = std::make_unique<CRootGraph>();
    CDSoundRendererWrapper* m_wrapper = nullptr;
    platform::com::Ref<IBasicAudio> m_renderer;
};

struct ScaleCase {
    int user;
    LONG renderer;
    int readBack;
};

class VolumeScaling : public DSoundRendererWrapperTest, public ::testing::WithParamInterface<ScaleCase> {};

TEST_P(VolumeScaling, MapsTheUserRangeOntoTheRenderer)
{
    int value = GetParam().user;
    ASSERT_TRUE(m_wrapper->SetVolume(&value, TRUE));
    EXPECT_EQ(RendererVolume(), GetParam().renderer);
    int read = -1;
    EXPECT_TRUE(m_wrapper->GetVolume(&read, TRUE));
    EXPECT_EQ(read, GetParam().readBack);
}

INSTANTIATE_TEST_SUITE_P(DefaultRange, VolumeScaling,
                         ::testing::Values(ScaleCase{50, -2250, 50}, ScaleCase{0, -4500, 0}, ScaleCase{100, 0, 100},
                                           ScaleCase{-5, -4500, 0}, ScaleCase{33, -3015, 33}, ScaleCase{1, -4455, 1},
                                           ScaleCase{INT_MIN, -4500, 0}));

TEST_F(DSoundRendererWrapperTest, AVolumeTheRendererRefusesIsNotStored)
{
    int value = 50;
    ASSERT_TRUE(m_wrapper->SetVolume(&value, TRUE));
    // 150 maps to +2250, above full volume.
    value = 150;
    EXPECT_FALSE(m_wrapper->SetVolume(&value, TRUE));
    EXPECT_EQ(m_wrapper->m_nVolume, -2250);
    EXPECT_EQ(RendererVolume(), -2250);
}

// Far too loud values, as a damaged settings file may hold them: 477218 is the
// last whose product with 4500 fits an int, 954437 wrapped round to a quiet
// -4507 when the product was formed in an int.
class LoudVolume : public DSoundRendererWrapperTest, public ::testing::WithParamInterface<int> {};

TEST_P(LoudVolume, IsRefusedAndTheStoredVolumeStays)
{
    int value = 50;
    ASSERT_TRUE(m_wrapper->SetVolume(&value, TRUE));
    value = GetParam();
    EXPECT_FALSE(m_wrapper->SetVolume(&value, TRUE));
    EXPECT_EQ(m_wrapper->m_nVolume, -2250);
    EXPECT_EQ(RendererVolume(), -2250);
}

INSTANTIATE_TEST_SUITE_P(BeyondTheIntProduct, LoudVolume, ::testing::Values(477218, 477219, 954437, 1000000, INT_MAX),
                         [](const ::testing::TestParamInfo<int>& info) { return "User" + std::to_string(info.param); });

TEST_F(DSoundRendererWrapperTest, RangesSpanningMostOfTheIntsScaleWithoutWrapping)
{
    // The span of 2^32 - 1 does not fit an int; it is taken and used whole.
    EXPECT_EQ(m_wrapper->SetVolumeRange(INT_MIN, INT_MAX), INT_MAX);
    int value = 0;
    ASSERT_TRUE(m_wrapper->SetVolume(&value, TRUE));
    EXPECT_EQ(RendererVolume(), -2250);
    ASSERT_TRUE(m_wrapper->GetVolume(&value, TRUE));
    EXPECT_EQ(value, -1);

    // A volume stored while muted is not checked; read back it stays at the
    // top of the ints instead of wrapping.
    ASSERT_TRUE(m_wrapper->SetMute(TRUE));
    value = INT_MAX;
    ASSERT_TRUE(m_wrapper->SetVolume(&value, FALSE));
    ASSERT_TRUE(m_wrapper->GetVolume(&value, TRUE));
    EXPECT_EQ(value, INT_MAX);
}

TEST_F(DSoundRendererWrapperTest, WhileMutedAVolumeWaitsForTheUnmute)
{
    ASSERT_TRUE(m_wrapper->SetMute(TRUE));
    EXPECT_EQ(RendererVolume(), -10000);
    int muted = 0;
    ASSERT_TRUE(m_wrapper->GetMute(&muted));
    EXPECT_EQ(muted, 1);

    size_t calls = VolumeCalls();
    int value = 50;
    EXPECT_TRUE(m_wrapper->SetVolume(&value, TRUE));
    EXPECT_EQ(VolumeCalls(), calls);
    EXPECT_EQ(RendererVolume(), -10000);

    ASSERT_TRUE(m_wrapper->SetMute(FALSE));
    EXPECT_EQ(RendererVolume(), -2250);
    ASSERT_TRUE(m_wrapper->GetMute(&muted));
    EXPECT_EQ(muted, 0);
}

TEST_F(DSoundRendererWrapperTest, ItsRemovalLeavesTheRendererUnmuted)
{
    int value = 50;
    m_wrapper->SetVolume(&value, TRUE);
    m_wrapper->SetMute(TRUE);
    m_graph->Remove(m_wrapper);
    EXPECT_EQ(RendererVolume(), -2250);
}

TEST_F(DSoundRendererWrapperTest, ARangeMustSpanMoreThanTen)
{
    EXPECT_EQ(m_wrapper->SetVolumeRange(0, 10), 10);
    // max - min is negative, though it wraps to a large span in an int.
    EXPECT_EQ(m_wrapper->SetVolumeRange(10, INT_MIN), INT_MIN);
    int value = 50;
    m_wrapper->SetVolume(&value, TRUE);
    EXPECT_EQ(RendererVolume(), -2250);
    EXPECT_EQ(m_wrapper->SetVolumeRange(0, 200), 200);
    value = 100;
    m_wrapper->SetVolume(&value, TRUE);
    EXPECT_EQ(RendererVolume(), -2250);
}

TEST_F(DSoundRendererWrapperTest, UnscaledVolumesAreTheRenderersOwn)
{
    int value = -6000;
    ASSERT_TRUE(m_wrapper->SetVolume(&value, FALSE));
    EXPECT_EQ(RendererVolume(), -6000);
    value = -10001;
    EXPECT_FALSE(m_wrapper->SetVolume(&value, FALSE));
}

TEST_F(DSoundRendererWrapperTest, TheRenderersClockDrivesTheGraph)
{
    ASSERT_TRUE(m_wrapper->SetGraphClock());
    platform::com::Ref<IMediaFilter> graph;
    ASSERT_EQ(m_graph->m_pFilterGraph->QueryInterface(IID_PPV_ARGS(graph.Put())), S_OK);
    platform::com::Ref<IReferenceClock> used, own;
    ASSERT_EQ(graph->GetSyncSource(used.Put()), S_OK);
    ASSERT_EQ(m_wrapper->m_pFilter->QueryInterface(IID_PPV_ARGS(own.Put())), S_OK);
    EXPECT_EQ(used.Get(), own.Get());
}

TEST_F(DSoundRendererWrapperTest, AWrapperMadeOverAMutedRendererKnowsIt)
{
    m_renderer->put_Volume(-10000);
    ASSERT_TRUE(m_wrapper->Init());
    EXPECT_EQ(m_wrapper->m_bMuted, 1);
    EXPECT_EQ(m_wrapper->m_nVolume, -10000);
}

class AudioRendererWrapperTest : public GraphTest {
protected:
    void TearDown() override
    {
        m_graph.reset();
        GraphTest::TearDown();
    }
    std::unique_ptr<CRootGraph> m_graph = std::make_unique<CRootGraph>();
};

// Unlike the DirectSound one, its mute reading brings the wrapper up to date.
TEST_F(AudioRendererWrapperTest, ReadingTheMuteTakesOverTheRenderersState)
{
    auto* wrapper = dynamic_cast<CAudioRendererWrapper*>(m_graph->AddByClsid(&CLSID_AudioRender, "Audio Render"));
    ASSERT_NE(wrapper, nullptr);
    platform::com::Ref<IBasicAudio> renderer;
    ASSERT_EQ(wrapper->m_pFilter->QueryInterface(IID_PPV_ARGS(renderer.Put())), S_OK);

    renderer->put_Volume(-10000);
    int muted = 0;
    ASSERT_TRUE(wrapper->GetMute(&muted));
    EXPECT_EQ(muted, 1);
    EXPECT_EQ(wrapper->m_bMuted, 1);

    renderer->put_Volume(-3000);
    ASSERT_TRUE(wrapper->GetMute(&muted));
    EXPECT_EQ(muted, 0);
    EXPECT_EQ(wrapper->m_bMuted, 0);
    EXPECT_EQ(wrapper->m_nVolume, -3000);
}

}  // namespace
}  // namespace graph_test
