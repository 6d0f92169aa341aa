// The mixing renderer's wrapper: one colour control per call through the
// mixer pin "VMRInput0", the aspect-ratio mode, the colour key and the
// presenter's preferences; and a renderer without that pin.
#include <gmock/gmock.h>

#include <vmrpresenter.h>

#include "GraphTestSupport.h"
#include "RootGraph.h"
#include "VMRRendererWrapper.h"

namespace graph_test {
namespace {

class VMRRendererWrapperTest : public GraphTest {
protected:
    void SetUp() override
    {
        m_wrapper = dynamic_cast<CVMRRendererWrapper*>(
            m_graph->AddByClsid(&CLSID_VideoRendererDefault, "Video Default Video Render"));
        ASSERT_NE(m_wrapper, nullptr);
    }
    void TearDown() override
    {
        m_graph.reset();
        GraphTest::TearDown();
    }

    DDCOLORCONTROL PinControls()
    {
        platform::com::Ref<IMixerPinConfig2> config;
        EXPECT_EQ(m_wrapper->FindPin("VMRInput0")->m_pPin->QueryInterface(IID_PPV_ARGS(config.Put())), S_OK);
        DDCOLORCONTROL controls{};
        controls.dwSize = sizeof controls;
        config->GetOverlaySurfaceColorControls(&controls);
        return controls;
    }

    std::unique_ptr<CRootGraph> m_graph = std::make_unique<CRootGraph>();
    CVMRRendererWrapper* m_wrapper = nullptr;
};

TEST_F(VMRRendererWrapperTest, EachCallSetsOneColorControl)
{
    const LONG DDCOLORCONTROL::*fields[] = {&DDCOLORCONTROL::lBrightness, &DDCOLORCONTROL::lContrast,
                                            &DDCOLORCONTROL::lHue, &DDCOLORCONTROL::lSaturation,
                                            &DDCOLORCONTROL::lSharpness};
    const int values[] = {5000, 15000, -90, 2000, 9};
    for (int type = 0; type < 5; ++type) {
        DDCOLORCONTROL before = PinControls();
        ASSERT_TRUE(m_wrapper->SetColorControl(type, values[type])) << type;
        DDCOLORCONTROL after = PinControls();
        for (int other = 0; other < 5; ++other) {
            LONG expected = other == type ? values[type] : before.*fields[other];
            EXPECT_EQ(after.*fields[other], expected) << "type " << type << ", control " << other;
        }
        int read = 0;
        ASSERT_TRUE(m_wrapper->GetColorControl(type, &read));
        EXPECT_EQ(read, values[type]);
    }
}

TEST_F(VMRRendererWrapperTest, AnUnknownTypeOrAValueOutOfRangeSetsNothing)
{
    DDCOLORCONTROL before = PinControls();
    EXPECT_FALSE(m_wrapper->SetColorControl(5, 100));
    EXPECT_FALSE(m_wrapper->SetColorControl(-1, 100));
    EXPECT_FALSE(m_wrapper->SetColorControl(2, 181));
    DDCOLORCONTROL after = PinControls();
    EXPECT_EQ(std::memcmp(&before, &after, sizeof before), 0);
    int value = 0;
    EXPECT_FALSE(m_wrapper->GetColorControl(5, &value));
}

TEST_F(VMRRendererWrapperTest, TellsEachControlsRange)
{
    struct Range {
        int min, max, def;
    };
    const Range ranges[] = {{0, 10000, 750}, {0, 20000, 10000}, {-180, 180, 0}, {0, 20000, 10000}, {0, 10, 5}};
    for (int type = 0; type < 5; ++type) {
        Range read{};
        ASSERT_TRUE(m_wrapper->GetColorControlRange(type, &read.min, &read.max, &read.def));
        EXPECT_EQ(read.min, ranges[type].min);
        EXPECT_EQ(read.max, ranges[type].max);
        EXPECT_EQ(read.def, ranges[type].def);
    }
    int max = 0;
    EXPECT_TRUE(m_wrapper->GetColorControlRange(2, nullptr, &max, nullptr));
    EXPECT_EQ(max, 180);
    EXPECT_FALSE(m_wrapper->GetColorControlRange(5, nullptr, nullptr, nullptr));
}

TEST_F(VMRRendererWrapperTest, KeepsTheAspectRatioWithALetterBox)
{
    int keep = -1;
    ASSERT_TRUE(m_wrapper->SetAspectRatio(TRUE));
    ASSERT_TRUE(m_wrapper->GetAspectRatio(&keep));
    EXPECT_EQ(keep, 1);
    ASSERT_TRUE(m_wrapper->SetAspectRatio(FALSE));
    ASSERT_TRUE(m_wrapper->GetAspectRatio(&keep));
    EXPECT_EQ(keep, 0);
    EXPECT_FALSE(m_wrapper->GetAspectRatio(nullptr));
}

TEST_F(VMRRendererWrapperTest, SetsAnRgbColorKeyOnItsInput)
{
    ASSERT_TRUE(m_wrapper->SetColorKey(0x00102030));
    int key = 0;
    ASSERT_TRUE(m_wrapper->GetColorKey(&key));
    EXPECT_EQ(key, 0x00102030);
    platform::com::Ref<IOverlay> overlay;
    ASSERT_EQ(m_wrapper->FindPin("VMRInput0")->m_pPin->QueryInterface(IID_PPV_ARGS(overlay.Put())), S_OK);
    COLORKEY read{};
    overlay->GetColorKey(&read);
    EXPECT_EQ(read.KeyType, static_cast<DWORD>(CK_RGB));
    EXPECT_EQ(read.HighColorValue, 0x00102030u);
}

TEST_F(VMRRendererWrapperTest, HandsThePresenterItsPreferences)
{
    ASSERT_TRUE(m_wrapper->SetRenderingPrefs(RenderPrefs_ForceOffscreen));
    platform::com::Ref<IVMRImagePresenterConfig> presenter;
    ASSERT_EQ(m_wrapper->m_pFilter->QueryInterface(IID_PPV_ARGS(presenter.Put())), S_OK);
    DWORD prefs = 0;
    presenter->GetRenderingPrefs(&prefs);
    EXPECT_EQ(prefs, static_cast<DWORD>(RenderPrefs_ForceOffscreen));
    EXPECT_FALSE(m_wrapper->SetRenderingPrefs(0x8000));
}

class RendererWithoutMixerPinTest : public GraphTest {
protected:
    void TearDown() override
    {
        m_graph.reset();
        GraphTest::TearDown();
    }
    std::unique_ptr<CRootGraph> m_graph = std::make_unique<CRootGraph>();
};

TEST_F(RendererWithoutMixerPinTest, IsValidButHasNoColorControls)
{
    platform::com::ClassRegistrar plain{
        {.clsid = CLSID_VideoRendererDefault,
         .name = "Other Renderer",
         .create = PlainFilter::Factory(CLSID_VideoRendererDefault, "Other Renderer", {{PINDIR_INPUT, "Input"}})}};
    auto* wrapper = dynamic_cast<CVMRRendererWrapper*>(
        m_graph->AddByClsid(&CLSID_VideoRendererDefault, "Video Default Video Render"));
    ASSERT_NE(wrapper, nullptr);
    int value = 0;
    EXPECT_FALSE(wrapper->SetColorControl(0, 100));
    EXPECT_FALSE(wrapper->GetColorControl(0, &value));
    EXPECT_FALSE(wrapper->GetColorControlRange(0, &value, &value, &value));
    EXPECT_FALSE(wrapper->SetColorKey(0));
    m_graph.reset();
}

}  // namespace
}  // namespace graph_test
