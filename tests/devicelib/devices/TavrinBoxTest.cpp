// The encoder box on a fresh default machine, opened by name as both
// programs open it, with the profiles file the program ships: every encoder
// configuration the TV program asks for is found and reaches the pins.
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "Go7007Device.h"
#include "RootGraph.h"
#include "ShippedProfiles.h"
#include "StandardMasks.h"
#include "TestClock.h"
#include "TestMachine.h"
#include "Tuner.h"
#include "dvdmedia.h"
#include "mtype.h"
#include "platform/dshow.h"
#include "platform/hardware/Hardware.h"
#include "platform/hardware/HardwareFile.h"
#include "platform/outside/CaptureBox.h"

namespace {


// Opens the encoder box by name on a default machine and drives it through tuning, encoder
// selection, input switching and EEPROM access. The fixture writes the hardware file and refreshes
// from it, then installs the profiles and starts the graph; each test opens its own box through
// that graph. Input switching goes through a crossbar added to the same graph, and its effect is
// read back from the filter behind the box.
class TavrinBoxTest : public testing_support::MachineTest {
protected:
    void SetUp() override
    {
        MachineTest::SetUp();
        ASSERT_TRUE(platform::hardware::InstallDefaultHardwareFile());
        platform::hardware::RefreshHardware();
        ASSERT_TRUE(InstallVideoProfiles());
        ASSERT_TRUE(m_graph.Init());
    }
    void TearDown() override
    {
        m_graph.Uninit();
        MachineTest::TearDown();
    }

    CGo7007Device* OpenBox()
    {
        return dynamic_cast<CGo7007Device*>(
            m_graph.AddByName(&CLSID_VideoInputDeviceCategory, "Tavrin A/V Capture", "Capture", 0, 0));
    }

    testing_support::VirtualClock m_clock;
    CRootGraph m_graph;
};

TEST_F(TavrinBoxTest, OpensByNameWithTheShippedProfilesTunesAStationAndReportsLock)
{
    CGo7007Device* box = OpenBox();
    ASSERT_NE(nullptr, box);
    EXPECT_TRUE(box->m_bValid);
    EXPECT_EQ(18, box->GetBusKind());
    EXPECT_EQ(72, box->GetTunerType());
    ASSERT_NE(nullptr, box->m_pTuner);
    EXPECT_EQ(8u, box->m_profiles.streamCount);
    // Tunes through the base class pointer, so the test covers what a caller sees that knows only
    // CCaptureDevice.
    CCaptureDevice* asTheEngineHoldsIt = box;
    EXPECT_EQ(1, asTheEngineHoldsIt->TuneTV(471250.0f));
    LONG locked = 0;
    EXPECT_EQ(S_OK, box->IsSignalLocked(&locked));
    EXPECT_EQ(1, locked);
    long standard = 0;
    EXPECT_EQ(1, box->DetectVideoStandard(&standard));
    EXPECT_EQ(AnalogVideo_PAL_D, standard);
    // The second way of detecting the standard must agree with the first on the same tuned
    // station.
    long alternative = 0;
    EXPECT_EQ(1, box->DetectVideoStandardAlt(&alternative));
    EXPECT_EQ(AnalogVideo_PAL_D, alternative);
}

TEST_F(TavrinBoxTest, EveryConfigurationTheTvProgramAsksForIsSelected)
{
    CGo7007Device* box = OpenBox();
    ASSERT_NE(nullptr, box);
    const int rates[] = {6000000, 4000000, 2000000, 1500000, 1120000, 1000000, 750000, 500000};
    struct Family {
        DWORD mask;
        LONG decoderFormat;
        int frameRate;
        int sizes[3][2];
    };
    const Family families[] = {{kPal, AnalogVideo_PAL_B, 25025, {{720, 576}, {352, 576}, {352, 288}}},
                               {kNtsc, AnalogVideo_NTSC_M, 30000, {{720, 480}, {352, 480}, {352, 240}}}};
    for (const Family& family : families) {
        // The decoder has to run the family first, since a configuration for the other family is
        // refused.
        ASSERT_EQ(S_OK, box->PutTVFormat(family.decoderFormat));
        for (const auto& size : family.sizes) {
            DWORD minimum = 0;
            DWORD maximum = 0;
            ASSERT_EQ(1, box->GetBitrateRange(family.mask, size[0], size[1], &minimum, &maximum));
            // With 2 families, 3 sizes, 8 streams and 8 rates the loops make 384 selections. The
            // checks inside use EXPECT, so one refusal does not hide the others.
            for (int stream = 0; stream <= 7; ++stream) {
                for (int rate : rates) {
                    EXPECT_GE(static_cast<DWORD>(rate), minimum);
                    EXPECT_LE(static_cast<DWORD>(rate), maximum);
                    EXPECT_EQ(1, box->SelectEncoderConfig(family.mask, stream, family.frameRate, size[0], size[1],
                                                          rate, 0, 0, 0, 4))
                        << std::hex << family.mask << std::dec << " stream " << stream << " " << size[0] << "x"
                        << size[1] << " " << rate;
                }
            }
        }
    }
}

}  // namespace

namespace {

TEST_F(TavrinBoxTest, TheCrossbarSwitchesTheBoxBetweenItsInputs)
{
    CGo7007Device* box = OpenBox();
    ASSERT_NE(nullptr, box);
    auto* crossbar = dynamic_cast<CTavrinCrossbar*>(
        m_graph.AddByName(&AM_KSCATEGORY_CROSSBAR, "Tavrin CrossBar", "Crossbar", 0, 0));
    ASSERT_NE(nullptr, crossbar);
    // Goes from the interface pointer the box holds to the filter object itself, whose selected
    // input can be asked directly.
    auto* filter = dynamic_cast<platform::outside::CaptureBoxFilter*>(platform::dshow::Filter::From(box->m_pFilter));
    ASSERT_NE(nullptr, filter);
    // Each value differs from the one before, so a route that reported success but did nothing
    // would show in the filter.
    for (int input : {1, 2, 0}) {
        EXPECT_EQ(1, crossbar->RouteInput(input, 0));
        EXPECT_EQ(input, filter->SelectedInput());
    }
    EXPECT_EQ(1, crossbar->RouteVideoInput(2));
    EXPECT_EQ(2, filter->SelectedInput());
    EXPECT_EQ(1, crossbar->RouteAudioInput(2)) << "both external sounds come in on input 4";
    EXPECT_EQ(0, crossbar->RouteInput(5, 0));
    // The filter still has input 2 from RouteVideoInput, and the refused call on the device must
    // not change that.
    EXPECT_EQ(0, box->SetVideoInput(1, 1));
    EXPECT_EQ(2, filter->SelectedInput()) << "the device leaves the inputs to the crossbar";
}

TEST_F(TavrinBoxTest, OutPointersAndPausesFromTheCallerAreCheckedBeforeUse)
{
    CGo7007Device* box = OpenBox();
    ASSERT_NE(nullptr, box);
    EXPECT_EQ(0, box->ReadRemoteKey(nullptr));
    EXPECT_EQ(0, box->DetectVideoStandard(nullptr));
    EXPECT_EQ(0, box->GetBitrateRange(kPal, 720, 576, nullptr, nullptr));
    EXPECT_EQ(S_OK, box->ReadTunerInfo(nullptr, nullptr));
    int count = 1;
    EXPECT_EQ(E_INVALIDARG, box->ReadEeprom(nullptr, 0, &count));
    // 8 + INT_MAX does not fit an int, so a range check by plain addition could wrap to a negative
    // number and pass. The buffer holds one byte, so the refusal has to come before any copying.
    count = INT_MAX;
    BYTE byte = 0;
    EXPECT_EQ(E_INVALIDARG, box->ReadEeprom(&byte, 8, &count)) << "offset plus count wrapped";
    // A negative pause is no pause, not a wait of some 49 days.
    const DWORD started = GetTickCount();
    // The count was last set to INT_MAX and must go back to 1 before a real transfer.
    count = 1;
    EXPECT_EQ(S_OK, box->ReadEeprom(&byte, 200, &count));
    // Writes back the byte just read, so the stored content stays the same.
    EXPECT_EQ(S_OK, box->WriteEeprom(&byte, 200, &count, -1));
    EXPECT_LT(GetTickCount() - started, 1000u);
}

}  // namespace
