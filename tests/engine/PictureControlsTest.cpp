/*
 * Checks how the manager's picture, overlay and switch setters treat values at and past their
 * limits, and what the sound calls report when no device is open. The range cases come from a
 * table whose rows pair a setter with the array slot it writes. The checks compare the manager's
 * own fields with the copies held in its graph, so a setter that updates one side and not the
 * other shows up.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "TVManager.h"
#include "TestMachine.h"

namespace {

class PictureControlsTest : public testing_support::MachineTest {
protected:
    // Fills the overlay ranges the manager checks against. A manager that skips this call, like
    // the bare one in a later test, falls back to 0 to 100 instead of limits such as 10000.
    PictureControlsTest() { m_manager.BuildNameTables(); }

    CTVManager m_manager;
};

struct PictureCase {
    const char* name;
    int (CTVManager::*set)(int);
    // Slot in both m_nProcAmp arrays; it has to belong to the setter in the same row, or the test
    // reads a control that was not touched.
    int index;
    int value;
    bool applied;
};

// Rows sit on a limit or one step past it: hue keeps -50 and 50 and refuses -51, sharpness keeps
// -8 and 7 and refuses -9 and 8.
const PictureCase kPictureCases[] = {
    {"BrightnessBelow", &CTVManager::SetBrightness, 0, -1, false},
    {"BrightnessTop", &CTVManager::SetBrightness, 0, 100, true},
    {"ContrastAbove", &CTVManager::SetContrast, 1, 101, false},
    {"HueBelow", &CTVManager::SetHue, 2, -51, false},
    {"HueBottom", &CTVManager::SetHue, 2, -50, true},
    {"HueTop", &CTVManager::SetHue, 2, 50, true},
    {"SaturationBottom", &CTVManager::SetSaturation, 3, 0, true},
    {"SharpnessBelow", &CTVManager::SetSharpness, 4, -9, false},
    {"SharpnessBottom", &CTVManager::SetSharpness, 4, -8, true},
    {"SharpnessTop", &CTVManager::SetSharpness, 4, 7, true},
    {"SharpnessAbove", &CTVManager::SetSharpness, 4, 8, false},
};

void PrintTo(const PictureCase& c, std::ostream* os) { *os << c.name; }

class PictureRangeTest : public PictureControlsTest, public testing::WithParamInterface<PictureCase> {};

TEST_P(PictureRangeTest, OnlyValuesInsideTheRangeAreKeptAndApplied)
{
    const PictureCase& c = GetParam();
    const int before = m_manager.m_nProcAmp[c.index];
    // The setter returns the old value whether or not it took the new one, so callers cannot tell
    // a refusal from the result.
    EXPECT_EQ(before, (m_manager.*c.set)(c.value));
    const int expected = c.applied ? c.value : before;
    EXPECT_EQ(expected, m_manager.m_nProcAmp[c.index]);
    EXPECT_EQ(expected, m_manager.m_tvGraph.m_nProcAmp[c.index]);
}

INSTANTIATE_TEST_SUITE_P(Values, PictureRangeTest, testing::ValuesIn(kPictureCases),
                         [](const testing::TestParamInfo<PictureCase>& info) { return std::string(info.param.name); });

TEST_F(PictureControlsTest, ResetRestoresTheDefaultsWithoutRangeChecks)
{
    // Moves two controls off their defaults first, so that the zeros checked below can come from
    // the reset.
    m_manager.SetHue(30);
    m_manager.SetSharpness(-8);
    m_manager.ResetProcAmp();
    for (int i = 0; i < 5; ++i) EXPECT_EQ(m_manager.m_nProcAmp[i], m_manager.m_tvGraph.m_nProcAmp[i]);
    EXPECT_EQ(0, m_manager.m_nProcAmp[2]);
    EXPECT_EQ(0, m_manager.m_nProcAmp[4]);
    EXPECT_EQ(50, m_manager.m_nProcAmp[3]);
    EXPECT_EQ(-6, m_manager.GetProcAmpValue(4));  // no device: the range's default
}

// Without an overlay mixer no range is reported: the ranges built at start
// stay, so the saved brightness 750 is still inside its range.
TEST_F(PictureControlsTest, WithoutAMixerTheStartRangesStay)
{
    m_manager.ReadOverlayRanges();
    EXPECT_EQ(10000, m_manager.m_mapOverlayRanges[0].max);
    EXPECT_EQ(-180, m_manager.m_mapOverlayRanges[2].min);
    m_manager.SetOverlayBrightness(800);
    EXPECT_EQ(800, m_manager.m_nOverlayColor[0]);
    EXPECT_FALSE(m_manager.SetOverlayHue(181));
    EXPECT_EQ(0, m_manager.m_nOverlayColor[2]);
    m_manager.ResetOverlayColors();
    EXPECT_EQ(750, m_manager.m_nOverlayColor[0]);
    EXPECT_EQ(750, m_manager.m_tvGraph.m_nOverlayColor[0]);
}

TEST_F(PictureControlsTest, AMapWithoutTheIndexOffersZeroToHundred)
{
    // The starting brightness 750 lies outside the 0 to 100 fallback and still stays: a range
    // limits new values, not the one already held.
    CTVManager bare;
    EXPECT_FALSE(bare.SetOverlayBrightness(101));
    EXPECT_EQ(750, bare.m_nOverlayColor[0]);
    bare.SetOverlayBrightness(100);
    EXPECT_EQ(100, bare.m_nOverlayColor[0]);
}

TEST_F(PictureControlsTest, SwitchesChangeOnlyWhenTheControllerTakesThem)
{
    // 11 is refused, and the result is the manager's own value 5. The graph's differing 6 shows
    // that nothing was passed on.
    EXPECT_EQ(5, m_manager.SetReduceValue(11));
    EXPECT_EQ(6, m_manager.m_tvGraph.m_nReduceValue);  // not called
    // The controller reports the half-rate and noise switches as not taken.
    EXPECT_FALSE(m_manager.SetHalfRate(TRUE));
    EXPECT_FALSE(m_manager.GetHalfRate());

    // Makes the graph disagree with the manager's setting, so a call that passed the value on
    // would be seen.
    m_manager.m_tvGraph.m_bUseOverlay = FALSE;
    EXPECT_TRUE(m_manager.SetUseOverlay(TRUE));  // the setting already holds it
    EXPECT_FALSE(m_manager.m_tvGraph.m_bUseOverlay);  // no rebuild asked for
    EXPECT_FALSE(m_manager.SetUseOverlay(FALSE)) << "without a device no preview is rebuilt";
    // The call above returned FALSE, yet the setting changed: the result speaks of the rebuild,
    // not of the setting.
    EXPECT_FALSE(m_manager.GetUseOverlay());

    EXPECT_TRUE(m_manager.SetOverlayDesktop(FALSE));
    EXPECT_FALSE(m_manager.SetOverlayDesktop(TRUE));  // no mixer
    EXPECT_FALSE(m_manager.m_bOverlayDesktop);
    EXPECT_FALSE(m_manager.CanOverlayDesktop());
    EXPECT_FALSE(m_manager.HideWallpaper());
}

TEST_F(PictureControlsTest, SoundWithoutARendererReportsNothing)
{
    // An arbitrary mark: a failed GetVolume must leave the caller's variable alone.
    int volume = 77;
    EXPECT_FALSE(m_manager.GetVolume(volume));
    EXPECT_EQ(77, volume);
    EXPECT_FALSE(m_manager.SetVolume(50));
    EXPECT_FALSE(m_manager.GetMute());
    EXPECT_FALSE(m_manager.SetMute(TRUE));
    EXPECT_EQ(0, m_manager.GetVideoOutput());
}

}  // namespace
