// The silicon tuner's status read on a box whose demodulator hears the air:
// the lock and the step towards the station wherever the tuning lands.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "BusTestSupport.h"
#include "SiliconTuner.h"
#include "TestClock.h"
#include "VideoStandards.h"

namespace silicon_status_test {

using namespace bus_test;

struct StatusCase {
    const char* name;
    DWORD tunedHz;
    bool locked;
    TuneStep step;
};
void PrintTo(const StatusCase& value, std::ostream* out) { *out << value.name; }

class SiliconTunerStatusOnTheAir : public testing::TestWithParam<StatusCase> {};

TEST_P(SiliconTunerStatusOnTheAir, TheStatusTellsTheLockAndTheWayToTheStation)
{
    testing_support::VirtualClock clock;
    TestBox box(95, {Television(49750), Television(471250)});
    CBusRegisterPort port(&box.Access());
    CSiliconTuner tuner(&port);
    tuner.Init();
    tuner.Tune(GetParam().tunedHz, video_standard::kPalB);

    std::optional<SiliconTunerStatus> status = tuner.ReadStatus();
    ASSERT_TRUE(status.has_value());
    EXPECT_EQ(GetParam().locked, status->locked);
    EXPECT_EQ(GetParam().step, status->step);
}

// UHF tunes in 250 kHz steps, the lowest VHF band in 15.625 kHz steps; a
// picture holds up to 187.5 kHz off the station.
INSTANTIATE_TEST_SUITE_P(
    Chip, SiliconTunerStatusOnTheAir,
    testing::Values(StatusCase{"OnTheStation", 471250000, true, TuneStep::Hold},
                    StatusCase{"OneStepBelowIt", 471000000, false, TuneStep::Up},
                    StatusCase{"TwoStepsAboveIt", 471750000, false, TuneStep::Down},
                    StatusCase{"SlightlyBelowAVhfStation", 49687500, true, TuneStep::Up},
                    StatusCase{"SlightlyAboveAVhfStation", 49875000, true, TuneStep::Down},
                    StatusCase{"NoStationNear", 600000000, false, TuneStep::Hold}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SiliconTunerStatus, AVanishedBoxGivesNoStatus)
{
    testing_support::VirtualClock clock;
    TestBox box(95, {Television(471250)});
    CBusRegisterPort port(&box.Access());
    CSiliconTuner tuner(&port);
    tuner.Tune(471250000, video_standard::kPalB);
    ASSERT_TRUE(tuner.ReadStatus().has_value());
    box.Hardware().Unplug();
    EXPECT_FALSE(tuner.ReadStatus().has_value()) << "a status the demodulator never gave is no lock";
}

}  // namespace silicon_status_test
