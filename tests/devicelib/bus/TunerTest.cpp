#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "BusTestSupport.h"
#include "TunerHost.h"
#include "TunerModels.h"
#include "platform/hardware/RegisterChip.h"

namespace {

using namespace bus_test;
using testing::ElementsAre;

// The default tuner on a box whose module answers at C0 for reads and writes.
class BaseTunerTest : public testing::Test {
protected:
    BaseTunerTest() : m_box(4), m_tuner(&m_box.Access()) {}

    TestBox m_box;
    CTuner m_tuner;
};

struct Programming {
    float kHz;
    int accepted;
    std::string wire;  // empty: nothing may reach the bus
};

TEST_F(BaseTunerTest, ProgramsTheDividerAndBandByteOrRefusesOutsideTheBand)
{
    const Programming cases[] = {
        {49750, 1, "C0 w 05 8A CE 01"},
        {471250, 1, "C0 w 1F E2 CE 08"},
        // (f + IF) = 100000 kHz is exactly 1600 steps, not 1599.
        {61100, 1, "C0 w 06 40 CE 01"},
        {48250, 1, "C0 w 05 72 CE 01"},
        {863250, 1, "C0 w 38 62 CE 08"},
        // A split belongs to the band above it.
        {169999, 1, "C0 w 0D 0E CE 01"},
        {170000, 1, "C0 w 0D 0E CE 02"},
        {449999, 1, "C0 w 1E 8E CE 02"},
        {450000, 1, "C0 w 1E 8E CE 08"},
        {48249.9f, 0, ""},
        {863250.1f, 0, ""},
        {NAN, 0, ""},
    };
    for (const Programming& test : cases) {
        m_box.ClearLog();
        EXPECT_EQ(test.accepted, m_tuner.SetTVFrequency(test.kHz)) << test.kHz;
        if (test.wire.empty())
            EXPECT_TRUE(m_box.Log().empty()) << test.kHz;
        else
            EXPECT_THAT(m_box.Log(), ElementsAre(test.wire)) << test.kHz;
    }
}

TEST_F(BaseTunerTest, ProgramsFmClampedToItsRangeWithoutAnFmSection)
{
    // The defaults have an empty FM range at 0: every frequency lands there.
    EXPECT_EQ(1, m_tuner.SetRadioFrequency(98000));
    EXPECT_THAT(m_box.Log(), ElementsAre("C0 w 00 00 CE 01"));
}

TEST_F(BaseTunerTest, ReadsTheStatusByteThroughTheLockMask)
{
    auto status = std::make_shared<platform::hardware::RegisterChip>();
    m_box.Bus().Attach(0xC0, status);
    struct Case {
        BYTE status;
        int result;
        int code;
    } cases[] = {{0x42, 1, 2}, {0x47, 1, 7}, {0x02, 0, -1}, {0xC3, 1, 3}};
    for (const Case& test : cases) {
        status->SetRegister(0, test.status);
        int code = -1;
        EXPECT_EQ(test.result, m_tuner.ReadTVStatus(&code)) << int(test.status);
        EXPECT_EQ(test.code, code) << int(test.status);
        EXPECT_EQ(test.status == 0x42 ? 1 : 0, m_tuner.IsTVLocked());
    }
}

TEST(CTuner, ReportsWhereTheStationLiesThroughTheAfcCodes)
{
    // Type 72 counts 4 up-far, 2 up-near, 3 centred, 1 down-near, 0 down-far.
    TestBox box(72, {Television(224250)});
    std::unique_ptr<CTuner> tuner(CreateTunerModel(72, &box.Access()));
    struct Case {
        float tunedKHz;
        int result;
        int code;
    } cases[] = {
        {224250, 1, 3}, {224125, 1, 2}, {223750, 1, 4}, {224375, 1, 1}, {224750, 1, 0}, {226000, 0, -1},
    };
    for (const Case& test : cases) {
        ASSERT_EQ(1, tuner->SetTVFrequency(test.tunedKHz));
        int code = -1;
        EXPECT_EQ(test.result, tuner->ReadTVStatus(&code)) << test.tunedKHz;
        EXPECT_EQ(test.code, code) << test.tunedKHz;
        EXPECT_EQ(test.code == 3 ? 1 : 0, tuner->IsTVLocked()) << test.tunedKHz;
    }
}

TEST(CTuner, AFailingTransferIsAFailureAllTheWayUp)
{
    TestBox box(72, {Television(224250)});
    std::unique_ptr<CTuner> tuner(CreateTunerModel(72, &box.Access()));
    ASSERT_EQ(1, tuner->SetTVFrequency(224250));

    box.Bus().FailNext(1);
    EXPECT_EQ(0, tuner->SetTVFrequency(224250));
    box.Bus().SetTransportOpen(false);  // S_FALSE is not success
    EXPECT_EQ(0, tuner->SetTVFrequency(224250));
    int code = -1;
    EXPECT_EQ(0, tuner->ReadTVStatus(&code));
    EXPECT_EQ(-1, code) << "a failed read wrote a code";
    EXPECT_EQ(0, tuner->IsTVLocked());
    EXPECT_EQ(0, tuner->SetVideoStandard(video_standard::kPalB));
    box.Bus().SetTransportOpen(true);

    box.Bus().ShortenNext(0);
    EXPECT_EQ(0, tuner->IsTVLocked()) << "a read that delivered nothing counted as locked";
    EXPECT_EQ(1, tuner->IsTVLocked());

    box.Hardware().Unplug();
    EXPECT_EQ(0, tuner->SetTVFrequency(224250));
    EXPECT_EQ(0, tuner->IsTVLocked());
}

TEST(CTuner, WithoutABusEveryOperationFails)
{
    std::unique_ptr<CTuner> tuner(CreateTunerModel(92, nullptr));
    int code = -1;
    EXPECT_EQ(0, tuner->SetTVFrequency(471250));
    EXPECT_EQ(0, tuner->SetRadioFrequency(98000));
    EXPECT_EQ(0, tuner->ReadTVStatus(&code));
    EXPECT_EQ(0, tuner->SetVideoStandard(video_standard::kPalB));
}

// A capture device whose decoder answers from a script.
class ScriptedHost : public ITunerHost {
public:
    int GetBusKind() override { return 18; }
    HRESULT IsSignalLocked(LONG* locked) override
    {
        ++asked;
        if (answers.empty()) return E_FAIL;
        LONG answer = answers.front();
        answers.erase(answers.begin());
        *locked = answer;
        return S_OK;
    }

    std::vector<LONG> answers;
    int asked = 0;
};

TEST(CTuner, AsksTheDeviceForThePictureOnceMoreAfterAShortPause)
{
    VirtualClock clock;
    CTuner tuner(nullptr);
    int locked = -1;
    EXPECT_EQ(0, tuner.IsSignalPresent(&locked)) << "no device, no answer";

    ScriptedHost host;
    tuner.SetDevice(&host);
    host.answers = {0, 1};
    const uint64_t before = platform::TickMs();
    EXPECT_EQ(1, tuner.IsSignalPresent(&locked));
    EXPECT_EQ(1, locked);
    EXPECT_EQ(2, host.asked);
    EXPECT_EQ(10u, platform::TickMs() - before);

    host.answers = {1};
    EXPECT_EQ(1, tuner.IsSignalPresent(&locked));
    EXPECT_EQ(3, host.asked) << "a locked picture needs no second look";

    host.answers = {0};  // the second question fails
    EXPECT_EQ(0, tuner.IsSignalPresent(&locked));
}

TEST(CTuner, RefusesScanSettingsOutsideTheirRange)
{
    std::unique_ptr<CTuner> tuner(CreateTunerModel(10, nullptr));
    EXPECT_EQ(0, tuner->SetRadioStep(0));
    EXPECT_EQ(1, tuner->SetRadioStep(50));
    EXPECT_EQ(50, tuner->GetRadioStep());
    EXPECT_EQ(0, tuner->SetRadioLockAdvance(0));
    EXPECT_EQ(0, tuner->SetRadioRange(0, 100));
    EXPECT_EQ(0, tuner->SetRadioRange(200, 100));
    EXPECT_EQ(1, tuner->SetRadioRange(88000, 90000));
    EXPECT_EQ(88000, tuner->Parameters().radio.start);
    EXPECT_EQ(0, tuner->SetSweepParams(1000, 1000));
    EXPECT_EQ(1, tuner->SetSweepParams(3000, 500));
    EXPECT_EQ(0, tuner->SetScanRange(0, 100));
    EXPECT_EQ(0, tuner->SetScanRange(500, 500));

    // Without an FM section the range stays.
    std::unique_ptr<CTuner> noRadio(CreateTunerModel(60, nullptr));
    EXPECT_EQ(0, noRadio->SetRadioRange(88000, 90000));
}

}  // namespace
