#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <utility>
#include <vector>

#include "BusTestSupport.h"
#include "ScanThreads.h"
#include "TunerModels.h"
#include "platform/hardware/Hardware.h"

namespace {

using namespace bus_test;
using platform::hardware::TransferKind;
using testing::ElementsAre;

constexpr int kBoxTunerType = 72;

// Every test scans on the virtual clock and collects what its window receives.
class ScanTest : public testing_support::MachineTest {
protected:
    std::unique_ptr<CTuner> MakeTuner(TestBox& box, int type = kBoxTunerType)
    {
        std::unique_ptr<CTuner> tuner(CreateTunerModel(type, &box.Access()));
        tuner->SetNotifyWindow(m_window.Handle());
        return tuner;
    }

    // Each found frequency lies within one synthesiser step of a station, and
    // each station is found once.
    static void ExpectFoundExactly(const std::vector<int>& found, const std::vector<int>& stations)
    {
        ASSERT_EQ(stations.size(), found.size()) << testing::PrintToString(found);
        for (size_t i = 0; i < found.size(); ++i) EXPECT_LE(std::abs(found[i] - stations[i]), 62) << stations[i];
    }

    VirtualClock m_clock;
    ScanWindow m_window;
};

std::vector<int> StationFrequencies()
{
    std::vector<int> frequencies;
    for (const Station& station : platform::hardware::MachineAir()->Stations())
        if (!station.radio) frequencies.push_back(station.frequencyKHz);
    std::sort(frequencies.begin(), frequencies.end());
    return frequencies;
}

// The picture carriers every tuner walks by default, in kHz: five low
// channels, then three runs 8 MHz apart with gaps at 464-471 and 559-607 MHz.
std::vector<int> DefaultWalkKHz()
{
    std::vector<int> carriers = {49750, 57750, 65750, 77250, 85250};
    for (auto [first, last] : {std::pair{112250, 464250}, std::pair{471250, 559250}, std::pair{607250, 863250}})
        for (int kHz = first; kHz <= last; kHz += 8000) carriers.push_back(kHz);
    return carriers;
}

TEST_F(ScanTest, AChannelTableWalkOverTheDefaultAirFindsExactlyItsStations)
{
    TestBox box(platform::hardware::FindBoard("Tavrin A/V Capture"));
    auto tuner = MakeTuner(box);
    ASSERT_EQ(1, tuner->StartScan(1, 0));
    EXPECT_EQ(0, tuner->StartScan(1, 0)) << "a second scan started while one runs";
    EXPECT_EQ(0, tuner->StartScan(0, 0));
    ASSERT_TRUE(m_window.RunScan());

    EXPECT_EQ(0, tuner->IsScanning()) << "busy was still set when the scan reported its end";
    std::vector<int> walked;
    for (const ScanMessage& step : m_window.Steps()) walked.push_back(step.kHz);
    const std::vector<int> expected = DefaultWalkKHz();
    ASSERT_EQ(95u, expected.size());
    EXPECT_EQ(expected, walked);
    // The default stations sit on channel centres, where they are found.
    EXPECT_EQ(StationFrequencies(), m_window.Found());
    EXPECT_EQ(1, m_window.DoneCount());
    EXPECT_EQ(WM_TUNER_SCAN_DONE, m_window.Received().back().message);
    EXPECT_EQ(1, tuner->StartScan(1, 0)) << "a finished scan must not keep the tuner busy";
    tuner->StopScan();
}

TEST_F(ScanTest, ASweepOverTheDefaultAirFindsExactlyItsStations)
{
    TestBox box(platform::hardware::FindBoard("Tavrin A/V Capture"));
    auto tuner = MakeTuner(box);
    ASSERT_EQ(1, tuner->StartScan(1, 1));
    ASSERT_TRUE(m_window.RunScan());

    const std::vector<ScanMessage> steps = m_window.Steps();
    ExpectFoundExactly(m_window.Found(), StationFrequencies());
    // Windows of 2 x 1000 kHz from the bottom of the band; after a find the
    // next window is centred 3500 kHz above it.
    ASSERT_GE(steps.size(), 3u);
    EXPECT_EQ((ScanMessage{WM_TUNER_SCAN_STEP, 48250, 0}), steps[0]);
    EXPECT_EQ((ScanMessage{WM_TUNER_SCAN_STEP, 50250, 0}), steps[1]);
    for (size_t i = 0; i + 1 < steps.size(); ++i) {
        EXPECT_LT(steps[i].kHz, steps[i + 1].kHz);
        if (steps[i].locked && !steps[i + 1].locked) {
            EXPECT_EQ(steps[i].kHz + 3500, steps[i + 1].kHz);
        }
    }
    EXPECT_LT(steps.back().kHz, 863250);
    EXPECT_EQ(1, m_window.DoneCount());
}

TEST_F(ScanTest, TheSearchFollowsTheAfcToStationsOffTheirChannelCentres)
{
    // 300 kHz above and 350 kHz below two channel centres.
    TestBox box(kBoxTunerType, {Television(224550), Television(518900)});
    auto tuner = MakeTuner(box);
    // The first entry lies below the band and is reported untried.
    static const float kChannels[] = {40.0f, 224.25f, 519.25f, 623.25f};
    tuner->SetChannelTable(kChannels, 4);
    ASSERT_EQ(1, tuner->StartScan(1, 0));
    ASSERT_TRUE(m_window.RunScan());

    const std::vector<ScanMessage> steps = m_window.Steps();
    ASSERT_EQ(4u, steps.size());
    EXPECT_EQ((ScanMessage{WM_TUNER_SCAN_STEP, 40000, 0}), steps[0]);
    EXPECT_EQ((ScanMessage{WM_TUNER_SCAN_STEP, 623250, 0}), steps[3]);
    ExpectFoundExactly(m_window.Found(), {224550, 518900});
}

TEST_F(ScanTest, AStoppedScanReportsTheEntryItCutShortAndEndsOnce)
{
    TestBox box(platform::hardware::FindBoard("Tavrin A/V Capture"));
    auto tuner = MakeTuner(box);
    ASSERT_EQ(1, tuner->StartScan(1, 0));
    ASSERT_FALSE(m_window.RunScan([](const std::vector<ScanMessage>& received) { return received.size() >= 10; }));

    // Time stands still now: the search ends up waiting after a PLL write.
    ASSERT_TRUE(Eventually([&] {
        const auto log = box.Bus().Log();
        return !log.empty() && log.back().kind == TransferKind::Write && log.back().address == 0xC0;
    }));
    m_window.Drain();
    const size_t before = m_window.Steps().size();
    const size_t transfers = box.Bus().Log().size();
    EXPECT_EQ(1, tuner->IsScanning());
    tuner->StopScan();
    EXPECT_EQ(0, tuner->IsScanning());

    platform::AdvanceClock(1000);
    m_window.Drain();
    const std::vector<ScanMessage> steps = m_window.Steps();
    ASSERT_EQ(before + 1, steps.size());
    EXPECT_EQ((ScanMessage{WM_TUNER_SCAN_STEP, static_cast<int>(g_defaultChannelTable[before] * 1000), 0}),
              steps.back());
    EXPECT_EQ(1, m_window.DoneCount());
    EXPECT_EQ(WM_TUNER_SCAN_DONE, m_window.Received().back().message);
    EXPECT_EQ(transfers, box.Bus().Log().size()) << "the bus was used after the stop";

    tuner->StopScan();  // idle: only the flag
    EXPECT_EQ(0, tuner->IsScanning());
}

TEST_F(ScanTest, DeletingATunerStopsItsScanFirst)
{
    TestBox box(platform::hardware::FindBoard("Tavrin A/V Capture"));
    auto tuner = MakeTuner(box);
    ASSERT_EQ(1, tuner->StartScan(1, 1));
    ASSERT_FALSE(m_window.RunScan([](const std::vector<ScanMessage>& received) { return received.size() >= 3; }));
    tuner.reset();
    const size_t transfers = box.Bus().Log().size();
    platform::AdvanceClock(1000);
    m_window.Drain();
    EXPECT_EQ(1, m_window.DoneCount());
    EXPECT_EQ(transfers, box.Bus().Log().size());
}

TEST_F(ScanTest, AnFmScanReportsEveryFrequencyAndSkipsAheadAfterALock)
{
    TestBox box(10, {Radio(98000)});
    auto tuner = MakeTuner(box, 10);
    ASSERT_EQ(1, tuner->SetRadioRange(97700, 98500));
    ASSERT_EQ(1, tuner->SetRadioLockAdvance(300));
    ASSERT_EQ(1, tuner->StartScan(0, 0));
    ASSERT_TRUE(m_window.RunScan());

    EXPECT_THAT(m_window.Steps(), ElementsAre(ScanMessage{WM_TUNER_SCAN_STEP, 97700, 0},
                                              ScanMessage{WM_TUNER_SCAN_STEP, 97800, 0},
                                              ScanMessage{WM_TUNER_SCAN_STEP, 97900, 0},
                                              ScanMessage{WM_TUNER_SCAN_STEP, 98000, 1},
                                              ScanMessage{WM_TUNER_SCAN_STEP, 98300, 0},
                                              ScanMessage{WM_TUNER_SCAN_STEP, 98400, 0},
                                              ScanMessage{WM_TUNER_SCAN_STEP, 98500, 0}));
    EXPECT_EQ(1, m_window.DoneCount());
    EXPECT_EQ(0, tuner->IsScanning());
}

TEST_F(ScanTest, AnFmScanNeedsAnFmSection)
{
    TestBox box(kBoxTunerType);
    // Type 60 carries an FM range but may not scan it.
    for (int type : {kBoxTunerType, 60}) {
        auto tuner = MakeTuner(box, type);
        EXPECT_EQ(0, tuner->StartScan(0, 0)) << type;
        EXPECT_EQ(0, tuner->IsScanning()) << type;
    }
    m_window.Drain();
    EXPECT_TRUE(m_window.Received().empty());
}

}  // namespace
