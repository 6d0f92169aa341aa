#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "VideoStandards.h"
#include "platform/hardware/Board.h"
#include "platform/hardware/HardwareFile.h"

namespace {

using namespace platform::hardware;


// A board of the encoder box's kind carrying one tuner module.
class TunerBoard {
public:
    explicit TunerBoard(int type, std::vector<Station> stations = {})
        : m_module(*FindTunerModule(type)),
          m_board(StandardBoard(BoardKind::Go7007, "test", "Test Box", type),
                  std::make_shared<Air>(std::move(stations)))
    {
    }

    HRESULT Write(std::vector<BYTE> bytes) { return m_board.Bus().Write(m_module.address, bytes).result; }

    // The bytes a driver sends: divider (f + IF) / step rounded down, control
    // byte, and the band byte the module's splits give.
    void TuneTelevision(double kHz)
    {
        const BandPlan& bands = m_module.bands;
        const int band = kHz < bands.lowUpperKHz ? 0 : kHz < bands.midUpperKHz ? 1 : 2;
        SendDivider(std::floor((kHz + m_module.ifKHz) / kTelevisionStepKHz), m_module.control,
                    m_module.bandBytes[band]);
    }

    void TuneRadio(double kHz)
    {
        const FmSection& fm = *m_module.fm;
        SendDivider(std::floor((kHz + fm.ifKHz) / fm.stepKHz), fm.control, fm.band);
    }

    void SendDivider(double divider, BYTE control, BYTE band)
    {
        const auto n = static_cast<unsigned>(divider);
        ASSERT_EQ(S_OK, Write({static_cast<BYTE>(n >> 8), static_cast<BYTE>(n), control, band}));
    }

    BYTE Status()
    {
        BYTE status = 0;
        EXPECT_EQ(S_OK, m_board.Bus().Read(m_module.address | 1, std::span<BYTE>(&status, 1)).result);
        return status;
    }

    const TunerModule& m_module;
    Board m_board;
};

struct Decoding {
    int type;
    std::vector<BYTE> bytes;
    double expectedKHz;
    bool radio;
    bool receivable;
};

TEST(PllTuner, DecodesTheDividerInEachBandAndByteOrder)
{
    const Decoding cases[] = {
        // Type 72: low, mid and high band on the 62.5 kHz grid above an IF of 38900.
        {72, {0x06, 0x40, 0x8E, 0x01}, 61100, false, true},
        {72, {0x0F, 0xA0, 0x8E, 0x02}, 211100, false, true},
        {72, {0x1F, 0x40, 0x8E, 0x08}, 461100, false, true},
        // Control and band first, then the divider.
        {72, {0x8E, 0x08, 0x1F, 0x40}, 461100, false, true},
        // A band byte that does not cover the frequency hears nothing.
        {72, {0x1F, 0x40, 0x8E, 0x01}, 461100, false, false},
        // Type 92: a fifth, auxiliary byte.
        {92, {0x1F, 0xE2, 0xCE, 0x04, 0xA0}, 471225, false, true},
        // Type 10: its radio pair 8A / A5 selects FM, 31.25 kHz steps above an IF of 10700.
        {10, {0x0D, 0x96, 0x8A, 0xA5}, 97987.5, true, true},
        // Type 98's radio pair CE / 01 is also its low-band pair: it stays a television tuner.
        {98, {0x0D, 0x96, 0xCE, 0x01}, 3478 * 62.5 - 45750, false, false},
    };
    for (const Decoding& decoding : cases) {
        SCOPED_TRACE(testing::Message() << "type " << decoding.type);
        TunerBoard tuner(decoding.type);
        ASSERT_EQ(S_OK, tuner.Write(decoding.bytes));
        std::optional<Tuning> tuning = tuner.m_board.Tuned();
        ASSERT_TRUE(tuning);
        EXPECT_DOUBLE_EQ(decoding.expectedKHz, tuning->frequencyKHz);
        EXPECT_EQ(decoding.radio, tuning->radio);
        EXPECT_EQ(decoding.receivable, tuning->receivable);
    }
    TunerBoard withAux(92);
    ASSERT_EQ(S_OK, withAux.Write({0x1F, 0xE2, 0xCE, 0x04, 0xA0}));
    EXPECT_EQ(BYTE{0xA0}, withAux.m_board.Tuner()->Programmed().auxiliary);
}

TEST(PllTuner, StatusFollowsTheOffsetOfTheNearestStation)
{
    // Type 72 (AFC codes up-far 4, up-near 2, centred 3, down-near 1, down-far 0),
    // a station at 471250 kHz; the grid point of divider N is N x 62.5 - 38900.
    TunerBoard tuner(72, {{471250, kPalG, false, "Vale Two"}});
    EXPECT_EQ(PllTuner::kPowerOn, tuner.Status()) << "power-on flag, nothing tuned";
    EXPECT_EQ(0x00, tuner.Status()) << "the power-on flag clears once read";
    const struct {
        unsigned divider;
        double offsetKHz;  // station minus tuned frequency
        BYTE status;
    } walk[] = {
        {8145, 1087.5, 0x00},  {8146, 1025.0, 0x00}, {8147, 962.5, 0x44}, {8159, 212.5, 0x44},
        {8160, 150.0, 0x42},   {8161, 87.5, 0x42},   {8162, 25.0, 0x43},  {8163, -37.5, 0x41},
        {8165, -162.5, 0x41},  {8166, -225.0, 0x40}, {8178, -975.0, 0x40}, {8179, -1037.5, 0x00},
    };
    for (const auto& step : walk) {
        SCOPED_TRACE(testing::Message() << "offset " << step.offsetKHz);
        tuner.SendDivider(step.divider, 0x8E, 0x08);
        EXPECT_DOUBLE_EQ(471250 - step.offsetKHz, tuner.m_board.Tuned()->frequencyKHz);
        EXPECT_EQ(step.status, tuner.Status());
    }
}

// Steps as a channel search does on the codes of the module, until centred.
TEST(PllTuner, AfcSearchHomesInOnAStationOffItsNominalFrequency)
{
    const double station = 500000 + 300;  // a few hundred kHz above the channel
    for (int type : {4, 14, 59, 72}) {
        for (double start : {-900.0, -500.0, -200.0, -40.0, 40.0, 200.0, 500.0, 900.0}) {
            SCOPED_TRACE(testing::Message() << "type " << type << ", start " << start);
            TunerBoard tuner(type, {{static_cast<int>(station), kPalG, false, "Off Channel"}});
            const AfcCodes& codes = tuner.m_module.afc;
            double f = station + start;
            int probes = 0;
            for (; probes < 20; ++probes) {
                tuner.TuneTelevision(f);
                const BYTE status = tuner.Status();
                ASSERT_TRUE(status & PllTuner::kInLock);
                const int code = status & 0x07;
                if (code == codes.centred) break;
                f += code == codes.upFar      ? 125.0
                     : code == codes.upNear   ? 62.5
                     : code == codes.downNear ? -62.5
                                              : -125.0;
            }
            EXPECT_LT(probes, 12);
            EXPECT_LT(std::fabs(station - tuner.m_board.Tuned()->frequencyKHz), 31.25 + 1e-9);
        }
    }
}

TEST(PllTuner, RadioLocksWithTheModulesLockedCodeOnlyOnTheStation)
{
    // Type 10: radio locked code 4.
    TunerBoard tuner(10, {{98400, 0, true, "Riverside FM"}, {224250, 0x10, false, "Kestrel One"}});
    tuner.Status();
    tuner.TuneRadio(98400);
    EXPECT_EQ(0x44, tuner.Status());
    tuner.TuneRadio(98300);
    EXPECT_EQ(0x40, tuner.Status()) << "heard, but not the locked code";
    tuner.TuneRadio(98700);
    EXPECT_EQ(0x00, tuner.Status());
    tuner.TuneTelevision(98400);
    EXPECT_EQ(0x00, tuner.Status()) << "a television tuning does not hear radio stations";
}

// A scan that stops on every centred status finds each station exactly once
// and nothing else.
TEST(PllTuner, DefaultAirGivesOneCentredSlotPerStationAcrossTheBand)
{
    HardwareDescription hardware = DefaultHardware();
    TunerBoard tuner(72, hardware.stations);
    tuner.Status();
    const BandPlan& bands = tuner.m_module.bands;
    std::vector<int> found;
    for (double f = bands.minKHz; f <= bands.maxKHz; f += kTelevisionStepKHz) {
        tuner.TuneTelevision(f);
        const BYTE status = tuner.Status();
        if ((status & PllTuner::kInLock) && (status & 0x07) == tuner.m_module.afc.centred)
            found.push_back(tuner.m_board.Receiving()->station.frequencyKHz);
    }
    std::vector<int> expected;
    for (const Station& station : hardware.stations) expected.push_back(station.frequencyKHz);
    EXPECT_EQ(expected, found);
}

}  // namespace
