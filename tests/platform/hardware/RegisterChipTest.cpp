#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <vector>

#include "VideoStandards.h"
#include "platform/hardware/Board.h"

namespace {

using namespace platform::hardware;

constexpr DWORD kNtscM = 0x01;

BoardDescription BoxWithTuner(int type) { return StandardBoard(BoardKind::Go7007, "box", "Test Box", type); }

TEST(IfDemodulator, DecodesTheModeFromItsThreeRegisters)
{
    const struct {
        std::vector<BYTE> registers;  // 0, 1, 2
        DemodulatorMode mode;
    } cases[] = {
        {{0xD6, 0x70, 0x49}, DemodulatorMode::BG},     {{0xD6, 0x70, 0x4B}, DemodulatorMode::DK},
        {{0x52, 0x70, 0x0A}, DemodulatorMode::I},      {{0x56, 0x30, 0x44}, DemodulatorMode::M},
        {{0x46, 0x50, 0x4B}, DemodulatorMode::L},      {{0xC6, 0x70, 0x13}, DemodulatorMode::LPrime},
        {{0x5D, 0x10, 0x00}, DemodulatorMode::Radio},  {{0x0A, 0x90, 0x20}, DemodulatorMode::Radio},
    };
    for (const auto& setting : cases) {
        Board board(BoxWithTuner(72), std::make_shared<Air>());
        ASSERT_EQ(DemodulatorMode::Unset, board.Demodulator()->Mode());
        // Register by register, as a standard selection writes them.
        for (BYTE reg = 0; reg < 3; ++reg)
            ASSERT_EQ(S_OK, board.Bus().WriteRegister(0x86, 8, reg, setting.registers[reg]));
        EXPECT_EQ(setting.mode, board.Demodulator()->Mode());
    }
    // One block from register 0 on, as a radio set-up writes them.
    Board board(BoxWithTuner(72), std::make_shared<Air>());
    ASSERT_EQ(S_OK, board.Bus().WriteRegister(0x86, 8, 0x00, 0x16));
    EXPECT_EQ(DemodulatorMode::Unset, board.Demodulator()->Mode()) << "register 2 not written yet";
    ASSERT_EQ(S_OK, board.Bus().Write(0x86, std::vector<BYTE>{0x00, 0x5A, 0x90, 0x20}).result);
    EXPECT_EQ(DemodulatorMode::Radio, board.Demodulator()->Mode());
    EXPECT_EQ(DemodulatorMode::BG, ModeForStandard(kPalG));
    EXPECT_EQ(DemodulatorMode::LPrime, ModeForStandard(0x80000));
}

TEST(IfDemodulator, StatusCarriesTheAfcOffsetAsASignedNibble)
{
    // Type 72 tunes in 62.5 kHz steps above an IF of 38900: divider 8162 is
    // 471225 kHz; the station sits at 471250.
    Board board(BoxWithTuner(72), std::make_shared<Air>(std::vector<Station>{{471250, kPalG, false, "Vale Two"}}));
    auto status = [&board] {
        BYTE value = 0;
        EXPECT_EQ(S_OK, board.Bus().Read(0x87, std::span<BYTE>(&value, 1)).result);
        return value;
    };
    auto tune = [&board](unsigned divider) {
        std::vector<BYTE> bytes = {static_cast<BYTE>(divider >> 8), static_cast<BYTE>(divider), 0x8E, 0x08};
        ASSERT_EQ(S_OK, board.Bus().Write(0xC0, bytes).result);
    };
    EXPECT_EQ(0x0E, status()) << "no carrier: AFC at its upper rail, no window";
    const struct {
        unsigned divider;
        BYTE afc;  // (station - tuned) / 31.25, rounded, four bits
    } cases[] = {{8162, 0x1}, {8163, 0xF}, {8164, 0xD}, {8160, 0x5}, {8158, 0x7}, {8170, 0x8}};
    for (const auto& step : cases) {
        tune(step.divider);
        EXPECT_EQ(IfDemodulator::kAfcWindow | IfDemodulator::kCarrier | step.afc << 1, status())
            << "divider " << step.divider;
    }
}

TEST(VideoDecoder, StatusRegisterShowsLockAndLineStandard)
{
    auto air = std::make_shared<Air>(
        std::vector<Station>{{224250, 0x10, false, "Kestrel One"}, {519250, kNtscM, false, "Import Channel"}});
    Board board(BoxWithTuner(72), air);
    auto decoderStatus = [&board] {
        BYTE value = 0;
        // The box's driver names the decoder by its read address.
        EXPECT_EQ(S_OK, board.Bus().ReadRegister(0x41, 8, VideoDecoder::kStatusRegister, &value));
        return value;
    };
    auto tune = [&board](double kHz, BYTE band) {
        const auto divider = static_cast<unsigned>((kHz + 38900) / 62.5);
        std::vector<BYTE> bytes = {static_cast<BYTE>(divider >> 8), static_cast<BYTE>(divider), 0x8E, band};
        ASSERT_EQ(S_OK, board.Bus().Write(0xC0, bytes).result);
    };
    EXPECT_EQ(VideoDecoder::kNoSignal, decoderStatus());
    tune(224250, 0x02);
    EXPECT_EQ(0x00, decoderStatus());
    EXPECT_EQ("Kestrel One", board.Receiving()->station.name);
    tune(224250 - 500, 0x02);
    EXPECT_EQ(VideoDecoder::kNoSignal, decoderStatus()) << "the AFC still pulls, the picture is lost";
    tune(519250, 0x08);
    EXPECT_EQ(VideoDecoder::kSixtyHertz, decoderStatus());
    // Other registers keep what is written.
    ASSERT_EQ(S_OK, board.Bus().WriteRegister(0x40, 8, 0x02, 0xC1));
    EXPECT_EQ(0xC1, board.Decoder()->Register(0x02));
}

TEST(KeyController, KeyWaitsUntilItsRegisterIsRead)
{
    Board board(BoxWithTuner(72), std::make_shared<Air>());
    auto read = [&board](BYTE reg) {
        BYTE value = 0xEE;
        EXPECT_EQ(S_OK, board.Bus().ReadRegister(0xBB, 8, reg, &value));
        return value;
    };
    EXPECT_EQ(0, read(KeyController::kStatusRegister));
    board.Keys()->Press(0x15);
    board.Keys()->Press(0x2A);
    EXPECT_EQ(1, read(KeyController::kStatusRegister));
    EXPECT_EQ(1, read(KeyController::kStatusRegister)) << "reading the status takes nothing";
    EXPECT_EQ(0x15, read(KeyController::kKeyRegister));
    // Clearing the status after a key must not cost the next one.
    ASSERT_EQ(S_OK, board.Bus().WriteRegister(0xBB, 8, KeyController::kStatusRegister, 0x00));
    EXPECT_EQ(1, read(KeyController::kStatusRegister));
    EXPECT_EQ(0x2A, read(KeyController::kKeyRegister));
    EXPECT_EQ(0, read(KeyController::kStatusRegister));

    for (int key = 0; key < 40; ++key) board.Keys()->Press(static_cast<BYTE>(key));
    EXPECT_EQ(KeyController::kBufferSize, board.Keys()->PendingKeys());
}

TEST(Eeprom, OneByteAddressingWritesInPagesAndReadsOnAcrossTheEnd)
{
    I2cBus bus;
    auto eeprom = std::make_shared<Eeprom>(256, 1);
    bus.Attach(0xA0, eeprom);
    ASSERT_EQ(S_OK, bus.Write(0xA0, std::vector<BYTE>{0x10, 0x48, 0x4C}).result);
    // Past the end of a 16-byte page the write wraps to the page start.
    ASSERT_EQ(S_OK, bus.Write(0xA0, std::vector<BYTE>{0xFE, 0x01, 0x02, 0x03}).result);
    std::vector<BYTE> contents = eeprom->Contents();
    EXPECT_EQ(0x48, contents[0x10]);
    EXPECT_EQ(0x4C, contents[0x11]);
    EXPECT_EQ(0x01, contents[0xFE]);
    EXPECT_EQ(0x02, contents[0xFF]);
    EXPECT_EQ(0x03, contents[0xF0]);

    // A write followed by a repeated start writes nothing, but the address
    // counter has moved over the data byte, as a chip's does.
    BYTE reply[4] = {};
    ASSERT_EQ(S_OK, bus.WriteRead(0xA0, std::vector<BYTE>{0x10, 0x99}, std::span<BYTE>(reply, 2)).result);
    EXPECT_EQ(0x4C, reply[0]);
    EXPECT_EQ(Eeprom::kErased, reply[1]);
    EXPECT_EQ(0x48, eeprom->Contents()[0x10]);
    // A plain read carries on where the last one stopped, and wraps at the end.
    ASSERT_EQ(S_OK, bus.Read(0xA0, std::span<BYTE>(reply, 1)).result);
    EXPECT_EQ(Eeprom::kErased, reply[0]);
    ASSERT_EQ(S_OK, bus.WriteRead(0xA0, std::vector<BYTE>{0xFE}, reply).result);
    EXPECT_THAT(reply, testing::ElementsAre(0x01, 0x02, Eeprom::kErased, Eeprom::kErased));
}

TEST(Eeprom, TwoByteAddressingTakesTheHighByteFirst)
{
    I2cBus bus;
    auto eeprom = std::make_shared<Eeprom>(4096, 2);
    bus.Attach(0xA2, eeprom);
    ASSERT_EQ(S_OK, bus.Write(0xA2, std::vector<BYTE>{0x01, 0x23, 0xAA, 0xBB}).result);
    EXPECT_EQ(0xAA, eeprom->Contents()[0x123]);
    BYTE reply[3] = {};
    ASSERT_EQ(S_OK, bus.WriteRead(0xA2, std::vector<BYTE>{0x01, 0x23}, reply).result);
    EXPECT_THAT(reply, testing::ElementsAre(0xAA, 0xBB, Eeprom::kErased));
    EXPECT_EQ(S_OK, bus.ReadRegister(0xA2, 16, 0x0124, &reply[0]));
    EXPECT_EQ(0xBB, reply[0]);
}

TEST(Eeprom, BoardAccessGoesThroughTheBusAndSplitsAtPages)
{
    Board board(BoxWithTuner(72), std::make_shared<Air>());
    BYTE tuner[2] = {};
    ASSERT_EQ(S_OK, board.ReadEeprom(16, tuner));
    EXPECT_EQ(72, tuner[0]);
    EXPECT_EQ('L', tuner[1]);

    std::vector<BYTE> serial(20);
    for (size_t i = 0; i < serial.size(); ++i) serial[i] = static_cast<BYTE>(0x30 + i);
    board.Bus().ClearLog();
    ASSERT_EQ(S_OK, board.WriteEeprom(0x38, serial));
    EXPECT_EQ(2u, board.Bus().Log().size()) << "8 bytes to the page end, then 12";
    std::vector<BYTE> back(serial.size());
    ASSERT_EQ(S_OK, board.ReadEeprom(0x38, back));
    EXPECT_EQ(serial, back);

    EXPECT_EQ(E_INVALIDARG, board.ReadEeprom(250, back));
    board.Bus().ShortenNext(1);
    EXPECT_EQ(E_FAIL, board.ReadEeprom(16, tuner)) << "a short read is no success here";
    board.Bus().FailNext(1, kNoAcknowledge);
    EXPECT_EQ(kNoAcknowledge, board.WriteEeprom(0, serial));
}

TEST(GpioWord, MaskedWritesHooksAndFaults)
{
    GpioWord gpio(0x0000F000);
    ASSERT_EQ(S_OK, gpio.Write(0x00003100, 0x00007100));
    EXPECT_EQ(0x0000B100u, gpio.Lines());
    gpio.Drive(0x00040000, 0x00040000);

    // A board answers a strobe on bit 8 with a key code on bits 16-17.
    gpio.SetWriteHook([](DWORD before, DWORD after) {
        const bool strobe = !(before & 0x100) && (after & 0x100);
        return strobe ? (after & ~0x30000u) | 0x20000u : after;
    });
    ASSERT_EQ(S_OK, gpio.Write(0, 0x100));
    ASSERT_EQ(S_OK, gpio.Write(0x100, 0x100));
    DWORD word = 0;
    ASSERT_EQ(S_OK, gpio.Read(&word));
    EXPECT_EQ(0x0006B100u, word);

    gpio.FailNext(1);
    EXPECT_EQ(E_FAIL, gpio.Write(0, 0xFFFFFFFF));
    EXPECT_EQ(S_OK, gpio.Read(&word));
    EXPECT_EQ(0x0006B100u, word) << "the failed write changed nothing";
    EXPECT_EQ(E_POINTER, gpio.Read(nullptr));
}

}  // namespace
