// The mixer pins of the mixing renderer ("VMRInput0") and the overlay mixer
// ("Input0"): colour controls within the overlay's ranges, the colour key
// that IMixerPinConfig2 and IOverlay share, and the aspect-ratio modes.
#include <gmock/gmock.h>

#include "../DShowTestSupport.h"
#include "mpconfig.h"
#include "vmrpresenter.h"

namespace dshow_test {
namespace {

struct MixerCase {
    CLSID clsid;
    const char* pin;
};

class MixerPinTest : public DShowTest, public ::testing::WithParamInterface<MixerCase> {
protected:
    void SetUp() override
    {
        DShowTest::SetUp();
        ASSERT_EQ(CoCreateInstance(GetParam().clsid, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(m_filter.Put())),
                  S_OK);
        IPin* pin = Filter::From(m_filter.Get())->PinNamed(GetParam().pin);
        ASSERT_NE(pin, nullptr);
        ASSERT_EQ(pin->QueryInterface(IID_PPV_ARGS(m_config.Put())), S_OK);
        ASSERT_EQ(pin->QueryInterface(IID_PPV_ARGS(m_overlay.Put())), S_OK);
    }
    void TearDown() override
    {
        m_overlay.Reset();
        m_config.Reset();
        m_filter.Reset();
        DShowTest::TearDown();
    }

    DDCOLORCONTROL Controls()
    {
        DDCOLORCONTROL controls{};
        controls.dwSize = sizeof controls;
        EXPECT_EQ(m_config->GetOverlaySurfaceColorControls(&controls), S_OK);
        return controls;
    }

    Ref<IBaseFilter> m_filter;
    Ref<IMixerPinConfig2> m_config;
    Ref<IOverlay> m_overlay;
};

struct ControlCase {
    DWORD flag;
    LONG DDCOLORCONTROL::*field;
    LONG lowest;
    LONG highest;
};

TEST_P(MixerPinTest, ColorControlsChangeOneAtATimeWithinTheirRanges)
{
    const ControlCase controls[] = {{DDCOLOR_BRIGHTNESS, &DDCOLORCONTROL::lBrightness, 0, 10000},
                                    {DDCOLOR_CONTRAST, &DDCOLORCONTROL::lContrast, 0, 20000},
                                    {DDCOLOR_HUE, &DDCOLORCONTROL::lHue, -180, 180},
                                    {DDCOLOR_SATURATION, &DDCOLORCONTROL::lSaturation, 0, 20000},
                                    {DDCOLOR_SHARPNESS, &DDCOLORCONTROL::lSharpness, 0, 10}};
    for (const ControlCase& control : controls) {
        DDCOLORCONTROL before = Controls();
        DDCOLORCONTROL change{};
        change.dwSize = sizeof change;
        change.dwFlags = control.flag;
        for (LONG outside : {control.lowest - 1, control.highest + 1}) {
            change.*control.field = outside;
            EXPECT_EQ(m_config->SetOverlaySurfaceColorControls(&change), E_INVALIDARG) << control.flag;
        }
        change.*control.field = control.highest;
        ASSERT_EQ(m_config->SetOverlaySurfaceColorControls(&change), S_OK);
        DDCOLORCONTROL after = Controls();
        EXPECT_EQ(after.*control.field, control.highest);
        // The other controls are untouched though the block held zeros for them.
        for (const ControlCase& other : controls) {
            if (other.flag == control.flag) continue;
            EXPECT_EQ(after.*other.field, before.*other.field) << other.flag;
        }
    }
}

TEST_P(MixerPinTest, StartsAtTheOverlayDefaults)
{
    DDCOLORCONTROL controls = Controls();
    EXPECT_EQ(controls.dwFlags, 0x1Fu);
    EXPECT_EQ(controls.lBrightness, 750);
    EXPECT_EQ(controls.lContrast, 10000);
    EXPECT_EQ(controls.lHue, 0);
    EXPECT_EQ(controls.lSaturation, 10000);
    EXPECT_EQ(controls.lSharpness, 5);
}

TEST_P(MixerPinTest, BothInterfacesShareOneColorKey)
{
    COLORKEY key = {CK_RGB, 0, 0x00FF00FF, 0x00FF00FF};
    ASSERT_EQ(m_config->SetColorKey(&key), S_OK);
    COLORKEY read{};
    ASSERT_EQ(m_overlay->GetColorKey(&read), S_OK);
    EXPECT_EQ(read.LowColorValue, 0x00FF00FFu);
    key.LowColorValue = key.HighColorValue = 0x00010203;
    ASSERT_EQ(m_overlay->SetColorKey(&key), S_OK);
    DWORD physical = 0;
    ASSERT_EQ(m_config->GetColorKey(&read, &physical), S_OK);
    EXPECT_EQ(read.LowColorValue, 0x00010203u);
    key.KeyType = 7;
    EXPECT_EQ(m_config->SetColorKey(&key), E_INVALIDARG);
}

TEST_P(MixerPinTest, KeepsTheAspectRatioMode)
{
    AM_ASPECT_RATIO_MODE mode = AM_ARMODE_CROP;
    ASSERT_EQ(m_config->GetAspectRatioMode(&mode), S_OK);
    EXPECT_EQ(mode, AM_ARMODE_STRETCHED);
    ASSERT_EQ(m_config->SetAspectRatioMode(AM_ARMODE_LETTER_BOX), S_OK);
    ASSERT_EQ(m_config->GetAspectRatioMode(&mode), S_OK);
    EXPECT_EQ(mode, AM_ARMODE_LETTER_BOX);
    EXPECT_EQ(m_config->SetAspectRatioMode(static_cast<AM_ASPECT_RATIO_MODE>(9)), E_INVALIDARG);
}

INSTANTIATE_TEST_SUITE_P(Mixers, MixerPinTest,
                         ::testing::Values(MixerCase{CLSID_VideoRendererDefault, "VMRInput0"},
                                           MixerCase{CLSID_OverlayMixer, "Input0"}),
                         [](const auto& info) { return std::string(info.param.pin); });

class MixingRendererTest : public DShowTest {};

TEST_F(MixingRendererTest, KeepsItsAspectModeAndRenderingPreferences)
{
    Ref<IVMRAspectRatioControl> aspect;
    ASSERT_EQ(CoCreateInstance(CLSID_VideoRendererDefault, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(aspect.Put())),
              S_OK);
    ASSERT_EQ(aspect->SetAspectRatioMode(VMR_ARMODE_LETTER_BOX), S_OK);
    DWORD mode = 0;
    ASSERT_EQ(aspect->GetAspectRatioMode(&mode), S_OK);
    EXPECT_EQ(mode, static_cast<DWORD>(VMR_ARMODE_LETTER_BOX));
    EXPECT_EQ(aspect->SetAspectRatioMode(2), E_INVALIDARG);

    Ref<IVMRImagePresenterConfig> presenter;
    ASSERT_EQ(aspect->QueryInterface(IID_PPV_ARGS(presenter.Put())), S_OK);
    ASSERT_EQ(presenter->SetRenderingPrefs(RenderPrefs_ForceOffscreen | RenderPrefs_DoNotRenderColorKeyAndBorder),
              S_OK);
    DWORD prefs = 0;
    ASSERT_EQ(presenter->GetRenderingPrefs(&prefs), S_OK);
    EXPECT_EQ(prefs, static_cast<DWORD>(RenderPrefs_ForceOffscreen | RenderPrefs_DoNotRenderColorKeyAndBorder));
    EXPECT_EQ(presenter->SetRenderingPrefs(0x100), E_INVALIDARG);
}

}  // namespace
}  // namespace dshow_test
