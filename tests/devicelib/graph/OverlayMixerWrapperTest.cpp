// The overlay mixer's wrapper: aspect ratio, colour key and colour controls,
// all through the mixer settings of its input "Input0".
#include <gmock/gmock.h>

#include "GraphTestSupport.h"
#include "OverlayMixerWrapper.h"
#include "RootGraph.h"

namespace graph_test {
namespace {

class OverlayMixerWrapperTest : public GraphTest {
protected:
    void SetUp() override
    {
        m_wrapper = dynamic_cast<COverlayMixerWrapper*>(m_graph->AddByClsid(&CLSID_OverlayMixer, "Overlay Mixer"));
        ASSERT_NE(m_wrapper, nullptr);
        ASSERT_NE(m_wrapper->m_pMixerPinConfig, nullptr);
    }
    void TearDown() override
    {
        m_graph.reset();
        GraphTest::TearDown();
    }

    std::unique_ptr<CRootGraph> m_graph = std::make_unique<CRootGraph>();
    COverlayMixerWrapper* m_wrapper = nullptr;
};

TEST_F(OverlayMixerWrapperTest, LetterBoxesOrStretches)
{
    int keep = -1;
    ASSERT_TRUE(m_wrapper->GetAspectRatio(&keep));
    EXPECT_EQ(keep, 0);
    ASSERT_TRUE(m_wrapper->SetAspectRatio(TRUE));
    AM_ASPECT_RATIO_MODE mode = AM_ARMODE_CROP;
    m_wrapper->m_pMixerPinConfig->GetAspectRatioMode(&mode);
    EXPECT_EQ(mode, AM_ARMODE_LETTER_BOX);
    ASSERT_TRUE(m_wrapper->GetAspectRatio(&keep));
    EXPECT_EQ(keep, 1);
}

TEST_F(OverlayMixerWrapperTest, SetsTheColorKeyAndColorControlsOfItsInput)
{
    ASSERT_TRUE(m_wrapper->SetColorKey(0x00ABCDEF));
    int key = 0;
    ASSERT_TRUE(m_wrapper->GetColorKey(&key));
    EXPECT_EQ(key, 0x00ABCDEF);

    ASSERT_TRUE(m_wrapper->SetColorControl(3, 12345));
    int saturation = 0;
    ASSERT_TRUE(m_wrapper->GetColorControl(3, &saturation));
    EXPECT_EQ(saturation, 12345);
    EXPECT_FALSE(m_wrapper->SetColorControl(4, 11));
}

}  // namespace
}  // namespace graph_test
