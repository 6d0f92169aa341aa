#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>

#include "TestMachine.h"
#include "platform/hardware/Hardware.h"
#include "platform/hardware/HardwareFile.h"
#include "platform/machine.h"

namespace {

using namespace platform::hardware;
using testing::HasSubstr;

void WriteText(const std::filesystem::path& file, const std::string& text)
{
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << text;
}

TEST(HardwareIni, MalformedLinesAreIgnoredAndReported)
{
    HardwareDescription hardware = ParseHardwareIni(
        "stray = 1\n"
        "[air]\r\n"
        "station = 224250, PAL-B, Kestrel One\r\n"
        "station = 471250, PAL-Q, Nowhere\n"
        "station = lots, PAL-G, Nowhere\n"
        "station = 98400, fm, Riverside FM\n"
        "this line means nothing\n"
        "[board box]\n"
        "name = Tavrin A/V Capture\n"
        "tuner = 300\n"
        "kind = GO7007\n"
        "eeprom-data = 10: 00 ZZ\n"
        "eeprom-data = FF: 01 02\n"
        "chip = decoder 4A\n"
        "chip = modem 60\n"
        "keys = none\n"
        "gpio = 0x1000\n"
        "tunr = 72\n"
        "[board nameless]\n"
        "kind = go7007\n"
        "[board box]\n"
        "name = Second With The Same Id\n"
        "[board unfinished\n");
    ASSERT_EQ(2u, hardware.stations.size());
    EXPECT_EQ((Station{224250, 0x10, false, "Kestrel One"}), hardware.stations[0]);
    EXPECT_EQ((Station{98400, 0, true, "Riverside FM"}), hardware.stations[1]);

    ASSERT_EQ(1u, hardware.boards.size());
    const BoardDescription& board = hardware.boards[0];
    EXPECT_EQ("Tavrin A/V Capture", board.name);
    EXPECT_EQ(0, board.tunerType) << "an out-of-range tuner type leaves the board without a tuner";
    EXPECT_EQ(Eeprom::kErased, board.eeprom->contents[16]) << "the bad data lines changed nothing";
    EXPECT_EQ(Eeprom::kErased, board.eeprom->contents[255]);
    EXPECT_EQ((std::vector<ChipPlacement>{{ChipKind::Decoder, 0x4A}}), board.chips);
    EXPECT_FALSE(board.keys);
    EXPECT_EQ(0x1000u, board.gpio);

    const std::vector<std::string>& problems = hardware.problems;
    ASSERT_EQ(12u, problems.size());
    for (const char* line : {"line 1:", "line 4:", "line 5:", "line 7:", "line 10:", "line 12:", "line 13:",
                             "line 15:", "line 18:", "line 19:", "line 21:", "line 23:"}) {
        EXPECT_TRUE(std::any_of(problems.begin(), problems.end(),
                                [line](const std::string& problem) { return problem.starts_with(line); }))
            << line;
    }
}

TEST(HardwareIni, DefaultMachineIsOneBoxWithTunerTypeSeventyTwoAndPalStations)
{
    HardwareDescription hardware = DefaultHardware();
    ASSERT_EQ(1u, hardware.boards.size());
    const BoardDescription& box = hardware.boards[0];
    EXPECT_EQ(BoardKind::Go7007, box.kind);
    EXPECT_EQ("Tavrin A/V Capture", box.name);
    EXPECT_EQ(72, box.tunerType);
    // The box reads its tuner from EEPROM bytes 16 (type) and 17 (maker).
    EXPECT_EQ(72, box.eeprom->contents[16]);
    EXPECT_EQ('L', box.eeprom->contents[17]);

    Board board(box, std::make_shared<Air>(hardware.stations));
    EXPECT_TRUE(board.Bus().ChipAt(0xC0)) << "synthesiser";
    EXPECT_TRUE(board.Demodulator()) << "IF demodulator at 86";
    EXPECT_TRUE(board.Decoder() && board.Keys() && board.EepromChip());

    ASSERT_GE(hardware.stations.size(), 4u);
    const BandPlan& bands = FindTunerModule(72)->bands;
    for (const Station& station : hardware.stations) {
        EXPECT_FALSE(station.radio);
        EXPECT_TRUE(station.standard == 0x10 || station.standard == 0x40) << "PAL B/G";
        EXPECT_TRUE(station.frequencyKHz >= bands.minKHz && station.frequencyKHz <= bands.maxKHz);
    }

    // The file written for a fresh machine reads back as the same hardware.
    HardwareDescription reread = ParseHardwareIni(FormatHardwareIni(hardware));
    EXPECT_TRUE(reread.problems.empty());
    EXPECT_EQ(hardware.stations, reread.stations);
    EXPECT_EQ(hardware.boards, reread.boards);
}

class PluggedHardwareTest : public testing_support::MachineTest {
protected:
    std::filesystem::path File() const { return platform::HardwareFile(); }

    static std::string Box(const std::string& id, const std::string& name, int tuner)
    {
        return "[board " + id + "]\nkind = go7007\nname = " + name + "\ntuner = " + std::to_string(tuner) + "\n";
    }
};

TEST_F(PluggedHardwareTest, MissingFileMeansTheDefaultMachineAndInstallWritesIt)
{
    RefreshHardware();
    ASSERT_EQ(1u, PluggedBoards().size());
    EXPECT_EQ(72, FindBoard("Tavrin A/V Capture")->TunerType());
    EXPECT_EQ(DefaultHardware().stations, MachineAir()->Stations());

    ASSERT_FALSE(std::filesystem::exists(File()));
    ASSERT_TRUE(InstallDefaultHardwareFile());
    HardwareDescription installed = ReadHardwareFile(File());
    EXPECT_EQ(DefaultHardware().boards, installed.boards);

    // An existing file is the user's: installing again leaves it alone.
    WriteText(File(), "[air]\n");
    ASSERT_TRUE(InstallDefaultHardwareFile());
    RefreshHardware();
    EXPECT_TRUE(PluggedBoards().empty());
}

TEST_F(PluggedHardwareTest, RewritingTheFilePlugsAndUnplugsBoards)
{
    WriteText(File(), "[air]\nstation = 224250, PAL-B, Kestrel One\n" + Box("first", "Tavrin A/V Capture", 72) +
                          Box("second", "Tavrin A/V Capture", 63));
    RefreshHardware();
    std::shared_ptr<Board> first = FindBoard("Tavrin A/V Capture", 0);
    std::shared_ptr<Board> second = FindBoard("Tavrin A/V Capture", 1);
    ASSERT_TRUE(first && second);
    EXPECT_EQ(63, second->TunerType());
    EXPECT_FALSE(FindBoard("Tavrin A/V Capture", 2));
    EXPECT_FALSE(FindBoard("Other Capture"));
    const BYTE serial[] = {0x12, 0x34};
    ASSERT_EQ(S_OK, first->WriteEeprom(0x40, serial));

    // Unplug the second board, plug a new one, add a station.
    WriteText(File(), "[air]\nstation = 224250, PAL-B, Kestrel One\nstation = 471250, PAL-G, Vale Two\n" +
                          Box("first", "Tavrin A/V Capture", 72) + Box("third", "Other Capture", 72));
    RefreshHardware();
    EXPECT_EQ(first, FindBoard("Tavrin A/V Capture", 0)) << "an unchanged board stays the same board";
    BYTE back[2] = {};
    ASSERT_EQ(S_OK, first->ReadEeprom(0x40, back));
    EXPECT_EQ(0x34, back[1]) << "EEPROM writes last for the run";
    EXPECT_TRUE(FindBoard("Other Capture"));
    EXPECT_FALSE(FindBoard("Tavrin A/V Capture", 1));
    EXPECT_FALSE(second->Plugged());
    EXPECT_EQ(kDeviceGone, second->ReadEeprom(0x40, back));
    DWORD word = 0;
    EXPECT_EQ(kDeviceGone, second->Gpio().Read(&word));
    EXPECT_EQ(2u, MachineAir()->Stations().size());

    // A board whose description changed is a new board.
    WriteText(File(), Box("first", "Tavrin A/V Capture", 93));
    RefreshHardware();
    std::shared_ptr<Board> replaced = FindBoard("Tavrin A/V Capture");
    ASSERT_TRUE(replaced);
    EXPECT_NE(first, replaced);
    EXPECT_FALSE(first->Plugged());
    EXPECT_EQ(93, replaced->TunerType());
    EXPECT_TRUE(MachineAir()->Stations().empty());
}

TEST_F(PluggedHardwareTest, ProblemsOfTheFileNameItAndTheLine)
{
    WriteText(File(), "[air]\nstation = 471250, PAL-G, Vale Two\n" + Box("box", "Tavrin A/V Capture", 72) +
                          "\x7f\x45\x4c\x46\x02\x01\n[board box]\n");
    RefreshHardware();
    const std::string file = File().string();
    EXPECT_THAT(HardwareProblems(), testing::ElementsAre(file + ":7: not a \"key = value\" line; ignored",
                                                         file + ":8: a second board \"box\"; ignored"));
}

TEST_F(PluggedHardwareTest, UnreadableFileMeansNoHardware)
{
    std::filesystem::create_directories(File());  // a folder where the file should be
    RefreshHardware();
    EXPECT_TRUE(PluggedBoards().empty());
    EXPECT_THAT(HardwareProblems(), testing::ElementsAre(HasSubstr("cannot be read")));
}

}  // namespace
