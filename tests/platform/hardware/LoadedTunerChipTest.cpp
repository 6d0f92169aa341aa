// The tuner chips that are not a PLL, driven on a board's bus as a driver
// would: the firmware-loaded tuner accepts only a whole load in its layout,
// and the silicon tuner hears the bus only through its demodulator's gate.
#include <gtest/gtest.h>

#include <numeric>
#include <vector>

#include "VideoStandards.h"
#include "platform/hardware/Board.h"

namespace {

using namespace platform::hardware;

constexpr DWORD kResetLine = 0x40000;

std::shared_ptr<Board> BoardWith(int tunerType)
{
    return std::make_shared<Board>(StandardBoard(BoardKind::KsProperty, "card", "Card", tunerType),
                                   std::make_shared<Air>(std::vector<Station>{{471250, kPalG, false, "Vale Two"}}));
}

// Image bytes of `size` whose sum is 0 (mod 256); a standard image starts
// with its own size.
std::vector<BYTE> Image(size_t size, bool counted = false)
{
    std::vector<BYTE> bytes(size);
    for (size_t index = 0; index < size; ++index) bytes[index] = static_cast<BYTE>(index * 7 + 3);
    if (counted) bytes[0] = static_cast<BYTE>(size);
    bytes.back() = 0;
    bytes.back() = static_cast<BYTE>(-std::accumulate(bytes.begin(), bytes.end(), 0));
    return bytes;
}

// What a loader sends, as a list of steps a test may spoil.
struct Load {
    std::vector<BYTE> firstPart = Image(2512);
    int secondResets = 1;
    std::vector<BYTE> secondPart = Image(3856);
    std::vector<BYTE> standard = Image(100, true);
};

class FirmwareChip {
public:
    FirmwareChip() : m_board(BoardWith(91)) {}

    void Reset()
    {
        m_board->Gpio().Write(0, kResetLine);
        m_board->Gpio().Write(kResetLine, kResetLine);
    }
    // Data in transfers of at most 63 bytes after the prefix.
    void Send(BYTE prefix, const std::vector<BYTE>& data)
    {
        for (size_t at = 0; at < data.size(); at += 63) {
            std::vector<BYTE> transfer = {prefix};
            transfer.insert(transfer.end(), data.begin() + at, data.begin() + std::min(data.size(), at + 63));
            EXPECT_EQ(S_OK, m_board->Bus().Write(0xC2, transfer).result);
        }
    }
    void Run(const Load& load)
    {
        Reset();
        Send(0x01, load.firstPart);
        Send(0x02, std::vector<BYTE>(6, 0x11));
        for (int reset = 0; reset < load.secondResets; ++reset) Reset();
        Send(0x01, load.secondPart);
        Send(0x02, std::vector<BYTE>(55, 0x22));
        Send(0x02, load.standard);
    }
    void Tune(int steps) { m_board->Bus().Write(0xC2, std::vector<BYTE>{0x00, 0x00, BYTE(steps >> 8), BYTE(steps)}); }
    // The second status byte: 1 while locked.
    BYTE Status()
    {
        m_board->Bus().Write(0xC2, std::vector<BYTE>{0x00, 0x02});
        std::vector<BYTE> status(4, 0xEE);
        m_board->Bus().Read(0xC3, status);
        return status[1];
    }
    Board& Hardware() { return *m_board; }

private:
    std::shared_ptr<Board> m_board;
};

struct LoadCase {
    const char* name;
    void (*spoil)(Load& load);
    bool tunes;
};
void PrintTo(const LoadCase& value, std::ostream* out) { *out << value.name; }

class FirmwareTunerLoads : public testing::TestWithParam<LoadCase> {};

TEST_P(FirmwareTunerLoads, OnlyAWholeLoadInItsLayoutLetsTheChipTune)
{
    FirmwareChip chip;
    Load load;
    GetParam().spoil(load);
    chip.Run(load);
    chip.Tune(30160);  // 471250 kHz
    EXPECT_EQ(GetParam().tunes, chip.Hardware().Receiving().has_value());
    EXPECT_EQ(GetParam().tunes ? 1 : 0, chip.Status());
    if (GetParam().tunes) {
        EXPECT_DOUBLE_EQ(471250.0, chip.Hardware().Tuned()->frequencyKHz);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Chip, FirmwareTunerLoads,
    testing::Values(LoadCase{"Whole", [](Load&) {}, true},
                    LoadCase{"OtherBase", [](Load& load) { load.secondPart = Image(3836); }, true},
                    LoadCase{"SeriesBStandard", [](Load& load) { load.standard = Image(98, true); }, true},
                    LoadCase{"CorruptByte", [](Load& load) { load.firstPart[100] ^= 0x01; }, false},
                    LoadCase{"NoSecondReset", [](Load& load) { load.secondResets = 0; }, false},
                    LoadCase{"SecondResetTwice", [](Load& load) { load.secondResets = 2; }, true},
                    LoadCase{"SecondPartOfUnknownSize", [](Load& load) { load.secondPart = Image(3000); }, false},
                    LoadCase{"StandardShort", [](Load& load) { load.standard.pop_back(); }, false},
                    LoadCase{"StandardTooLong", [](Load& load) { load.standard.push_back(0); }, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(FirmwareTuner, AResetForgetsTheLoad)
{
    FirmwareChip chip;
    chip.Run(Load{});
    chip.Reset();
    chip.Tune(30160);
    EXPECT_FALSE(chip.Hardware().Tuned());
}

TEST(SiliconTuner, TheTunerAnswersOnlyThroughTheOpenGateAndTunesOnItsStartBit)
{
    auto board = BoardWith(95);
    I2cBus& bus = board->Bus();
    auto write = [&bus](BYTE address, BYTE reg, BYTE value) {
        return bus.Write(address, std::vector<BYTE>{reg, value}).result;
    };
    EXPECT_EQ(kNoAcknowledge, write(0xC2, 0x00, 0x1D)) << "gate closed at power-on";
    EXPECT_EQ(S_OK, write(0x96, 0x01, 0x84)) << "PAL-G mode: 7.75 MHz IF offset";
    EXPECT_EQ(S_OK, write(0x96, 0x21, 0xC0));
    // Divider 1916 in the UHF band: a 479 MHz oscillator.
    EXPECT_EQ(S_OK, write(0xC2, 0x00, 0x1D));
    EXPECT_EQ(S_OK, write(0xC2, 0x10, 0xF0));
    EXPECT_EQ(S_OK, write(0xC2, 0x40, 0x03));
    EXPECT_FALSE(board->Tuned()) << "nothing happens before the start bit";
    EXPECT_EQ(S_OK, write(0xC2, 0x80, 0x2C));
    ASSERT_TRUE(board->Tuned());
    EXPECT_DOUBLE_EQ(471250.0, board->Tuned()->frequencyKHz);
    EXPECT_EQ(S_OK, write(0x96, 0x21, 0x80));
    EXPECT_EQ(kNoAcknowledge, write(0xC2, 0x80, 0x2C));

    BYTE level = 0, status = 0, afc = 0;
    EXPECT_EQ(S_OK, bus.ReadRegister(0x96, 8, 26, &level));
    EXPECT_EQ(S_OK, bus.ReadRegister(0x96, 8, 27, &status));
    EXPECT_EQ(S_OK, bus.ReadRegister(0x96, 8, 29, &afc));
    EXPECT_GE(level, 20) << "a station with a picture";
    EXPECT_EQ(0, status & 0x80);
    EXPECT_LE(afc, 115);
}

}  // namespace
