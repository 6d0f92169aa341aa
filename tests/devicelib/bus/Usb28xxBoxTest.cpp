// The USB 28xx bridge boxes on their simulated boards: the bridge client
// finds the video filter by name, reaches bridge registers, the AC97 codec,
// the GPIO byte under its mask and the I2C bus; the bus back-end over it
// tunes the multi-model tuner to a station that the decoder reports locked.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "MultiModelTuner.h"
#include "TestMachine.h"
#include "TunerModels.h"
#include "Usb28xxAccess.h"
#include "Usb28xxDevice.h"
#include "platform/hardware/Hardware.h"
#include "platform/hardware/HardwareFile.h"
#include "platform/hardware/RegisterChip.h"
#include "platform/machine.h"

namespace usb28xx_box_test {

using platform::hardware::Board;
using platform::hardware::BoardDescription;
using platform::hardware::BoardKind;

// The board's full name. Several tests search for "USB 2821 Video" instead, which is its
// beginning.
constexpr char kBoxName[] = "USB 2821 Video Capture";
constexpr int kTunerType = 72;  // a PLL at C0 with its IF demodulator at 86
constexpr double kValeTwoKHz = 471250;

// Plugs one bridge box before each test and keeps its simulated board at hand, so a test can drive
// the client from one side and look at the GPIO word, the bus log and the tuned station from the
// other.
class Usb28xxBox : public testing_support::MachineTest {
protected:
    void SetUp() override
    {
        ASSERT_EQ(S_OK, CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED));
        platform::hardware::HardwareDescription hardware = platform::hardware::DefaultHardware();
        hardware.boards = {platform::hardware::StandardBoard(BoardKind::Usb28xx, "box", kBoxName, kTunerType)};
        ASSERT_TRUE(platform::hardware::WriteHardwareFile(platform::HardwareFile(), hardware));
        platform::hardware::RefreshHardware();
        board = platform::hardware::FindBoard(kBoxName);
        // A fatal failure in SetUp makes gtest skip the test body, so the tests use board without
        // checking it again.
        ASSERT_TRUE(board);
    }
    void TearDown() override { CoUninitialize(); }

    std::shared_ptr<Board> board;
};

TEST_F(Usb28xxBox, OpensByPrefixOrByTheBridgesOwnNames)
{
    CUsb28xxDevice device;
    EXPECT_TRUE(device.Open("USB 2821 Video")) << "the name followed by a further word";
    device.Close();
    EXPECT_FALSE(device.Interface());
    EXPECT_TRUE(device.Open("Nothing Of That Name")) << "the bridges' own names are tried next";
    device.Close();
    platform::hardware::HardwareDescription empty = platform::hardware::DefaultHardware();
    empty.boards.clear();
    // The file alone is rewritten, without the RefreshHardware call SetUp makes, and the next Open
    // must still find the box gone.
    ASSERT_TRUE(platform::hardware::WriteHardwareFile(platform::HardwareFile(), empty));
    EXPECT_FALSE(device.Open(kBoxName)) << "unplugged";
    // After the failed Open there is no bridge to ask, and the calls say so with kNoInterface.
    BYTE value = 0;
    EXPECT_EQ(usb28xx::kNoInterface, device.ReadGpio(&value));
    EXPECT_EQ(usb28xx::kNoInterface, device.I2CRead(0xA0, 0, 1, &value));
}

TEST_F(Usb28xxBox, RegistersCodecAndGpioUnderItsMask)
{
    CUsb28xxDevice device;
    ASSERT_TRUE(device.Open(kBoxName));
    // Both bytes are equal, so the word reads 0x0808 in either byte order and this check says
    // nothing about the order.
    const BYTE volume[] = {0x08, 0x08};
    EXPECT_EQ(0, device.AC97Write(0x1C, volume));
    WORD gain = 0;
    EXPECT_EQ(0, device.AC97Read(0x1C, &gain));
    EXPECT_EQ(0x0808, gain);
    // Register 0x42 still holds the command of the AC97Read above: codec register 0x1C with bit 7
    // set is 0x1C | 0x80 = 0x9C.
    BYTE command = 0;
    ASSERT_EQ(0, device.ReadRegisters(0x42, 1, &command));
    EXPECT_EQ(0x9C, command) << "a read names the register with bit 7";

    // Under mask 0x03 the value 0x01 drops bit 1 and is refused. 0x83 keeps both masked bits and
    // is accepted, and its bit 7, outside the mask, reaches the board as well.
    EXPECT_EQ(0, device.SetGpioMask(0x03));
    const BYTE refused = 0x01;
    EXPECT_EQ(usb28xx::kRefused, device.WriteGpio(&refused));
    // The GPIO word is read from the board and not through the client, so a value the client
    // merely remembered could not pass for a written one.
    DWORD word = 0;
    ASSERT_EQ(S_OK, board->Gpio().Read(&word));
    EXPECT_EQ(0x03u, word & 0xFF) << "the refused value was not written";
    const BYTE accepted = 0x83;
    EXPECT_EQ(0, device.WriteGpio(&accepted));
    ASSERT_EQ(S_OK, board->Gpio().Read(&word));
    EXPECT_EQ(0x83u, word & 0xFF);
    BYTE lines = 0;
    EXPECT_EQ(0, device.ReadGpio(&lines));
    EXPECT_EQ(0x83, lines);

    // The buffer holds a single byte, so the 256-byte read has to be refused before any data
    // moves. Zero and 256 lie just outside the two ends of a one-byte count.
    BYTE none[1] = {};
    EXPECT_EQ(E_INVALIDARG, device.ReadRegisters(0x40, 0, none));
    EXPECT_EQ(E_INVALIDARG, device.I2CRead(0xA0, 0, 256, none)) << "more than the command can count";
}

TEST_F(Usb28xxBox, ASixteenBitSubAddressGoesOutHighByteFirstAheadOfTheData)
{
    board->Bus().Attach(0x60, std::make_shared<platform::hardware::RegisterChip>());
    CUsb28xxDevice device;
    ASSERT_TRUE(device.Open(kBoxName));
    // Cleared after Open, so that the exact comparison below sees just the traffic of the two
    // calls under test.
    board->Bus().ClearLog();
    const BYTE data[] = {0x5A, 0xA5};
    EXPECT_EQ(0, device.I2CWrite16(0x60, 0x0102, 2, data));
    // I2CRead16 gives each byte a DWORD of its own: a count of 2 reads two bytes from the bus and
    // fills two slots.
    DWORD slots[2] = {};
    EXPECT_EQ(0, device.I2CRead16(0x60, 0x0001, 2, slots));
    // The values read back fit a chip with one-byte register addresses. The write selects register
    // 1 with its first byte and puts 02, 5A and A5 into registers 1, 2 and 3. The read's 00 01
    // selects register 0, stores 01 there and leaves the position at 1, so the two bytes that
    // follow are 02 and 5A.
    EXPECT_EQ((std::vector<std::string>{"60 w 01 02 5A A5", "60 w 00 01", "60 r : 02 5A"}),
              board->Bus().DescribeLog());
    EXPECT_EQ(0x02u, slots[0]);
    EXPECT_EQ(0x5Au, slots[1]);
    device.Close();
    EXPECT_EQ(usb28xx::kNoInterface, device.I2CWrite16(0x60, 0x0102, 2, data));
}

// The driver stand-in offers none of the flag, selection and counted-read
// properties: each operation reports the driver's refusal, and the flag reads
// as not set.
TEST_F(Usb28xxBox, TheFlagSelectionAndCountedReadReportTheDriversRefusal)
{
    CUsb28xxDevice device;
    ASSERT_TRUE(device.Open(kBoxName));
    EXPECT_EQ(0, device.IsFlagSet());
    EXPECT_EQ(E_INVALIDARG, device.SetCountedSelect(1));
    DWORD count = 7;
    BYTE data[16] = {};
    EXPECT_EQ(E_INVALIDARG, device.ReadCounted(1, &count, data));
    // The refusal can still be asked for after the call that met it.
    EXPECT_EQ(E_INVALIDARG, device.LastResult());
    device.Close();
    EXPECT_EQ(usb28xx::kNoInterface, device.ReadCounted(1, &count, data));
}

TEST_F(Usb28xxBox, TheBusTunesAStationTheDecoderReportsLocked)
{
    CUsb28xxAccess bus;
    // With no filter in the first argument the bus opens the bridge itself by name; the name
    // travels as a char pointer cast to ULONG_PTR.
    ASSERT_EQ(S_OK, bus.Attach(nullptr, reinterpret_cast<ULONG_PTR>(kBoxName)));
    ASSERT_TRUE(bus.IsOpen());
    BYTE value = 0;
    ASSERT_EQ(S_OK, bus.I2C_ReadByte(0xA0, 0xC1, &value));
    EXPECT_EQ(kTunerType, value) << "the 28xx boxes record the tuner type at C1";

    CMultiModelTuner tuner(&bus);
    // CopyFrom below makes the multi-model tuner take on this model. Both are declared after the
    // bus they use, so they are destroyed before it.
    std::unique_ptr<CTuner> model(CreateTunerModel(kTunerType, &bus));
    ASSERT_TRUE(model);
    tuner.CopyFrom(*model);
    EXPECT_EQ(0, tuner.IsTVLocked()) << "nothing tuned yet";
    ASSERT_EQ(1, tuner.SetTVFrequency(static_cast<float>(kValeTwoKHz)));
    ASSERT_TRUE(board->Tuned());
    EXPECT_NEAR(kValeTwoKHz, board->Tuned()->frequencyKHz, 31.25);
    EXPECT_EQ(1, tuner.IsTVLocked());
    int code = -1;
    EXPECT_EQ(1, tuner.ReadTVStatus(&code));

    std::vector<BYTE> found;
    // The probe returns how many addresses answered and lists them in found, none above its second
    // argument. C1 is the tuner's address C0 with the read bit set.
    const int count = bus.ProbeI2CAddresses(&found, 0xC1, 0x40);
    EXPECT_EQ(static_cast<int>(found.size()), count);
    EXPECT_NE(found.end(), std::find(found.begin(), found.end(), 0xC1)) << "the locked tuner answers";
    EXPECT_EQ(found.end(), std::find(found.begin(), found.end(), 0x10)) << "nothing at 10";
    EXPECT_TRUE(std::all_of(found.begin(), found.end(), [](BYTE address) { return address <= 0xC1; }));

    // The upper half is filled beforehand to show that GPIO_Read replaces the low bits and keeps
    // the caller's rest: 0xABCD0000 with 0x5A read becomes 0xABCD005A.
    DWORD word = 0xABCD0000;
    ASSERT_EQ(S_OK, bus.GPIO_Write(0x5A, 0));
    ASSERT_EQ(S_OK, bus.GPIO_Read(&word));
    EXPECT_EQ(0xABCD005Au, word) << "only the low byte is written";

    // The first byte of a sequence is the device address. A read of no bytes and a write of the
    // address alone therefore carry no data, and both are refused.
    BYTE buffer[2] = {0xC1};
    EXPECT_EQ(E_INVALIDARG, bus.I2C_ReadSeq(buffer, 0));
    EXPECT_EQ(E_INVALIDARG, bus.I2C_WriteSeq(buffer, 1));
    // Once the box is unplugged the bus answers 1, which the FAILED macro does not count as a
    // failure; a caller has to compare with S_OK.
    board->Unplug();
    EXPECT_EQ(1, bus.I2C_ReadByte(0xA0, 0xC1, &value));
}

TEST_F(Usb28xxBox, PresenceLeavesTheOpenBridgeAndNamesComeFromTheRegistry)
{
    CUsb28xxDevice device;
    IUsb28xxBridge* open = device.Open(kBoxName);
    ASSERT_TRUE(open);
    EXPECT_EQ(1, device.IsPresent("USB 2821 Video"));
    EXPECT_EQ(open, device.Interface()) << "the bridge held before stays";
    // 0x25 has bit 5 (0x20) set, and clearing it leaves 0x05. The first call answers 1 for the
    // change; the second finds the bit already clear and answers 0.
    const BYTE bit5 = 0x25;
    ASSERT_EQ(0, device.WriteRegisters(12, 1, &bit5));
    EXPECT_EQ(1, device.ClearRegister12Bit5());
    BYTE value = 0;
    ASSERT_EQ(0, device.ReadRegisters(12, 1, &value));
    EXPECT_EQ(0x05, value);
    EXPECT_EQ(0, device.ClearRegister12Bit5());
    device.Close();

    // These names are read before the test records DSName below, which then replaces the video
    // name.
    EXPECT_EQ("USB 2820 Video", CUsb28xxDevice::VideoDeviceName());
    EXPECT_EQ("USB EMP Audio Device", CUsb28xxDevice::AudioDeviceName());
    HKEY key = nullptr;
    ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExA(HKEY_LOCAL_MACHINE, "Software\\USB2800\\TwainDS", 0, nullptr, 0,
                                             KEY_ALL_ACCESS, nullptr, &key, nullptr));
    // An array and not a pointer, so that sizeof counts the terminating zero a REG_SZ value is
    // stored with: 15 bytes for 14 characters.
    const char dsName[] = "USB 2821 Video";
    ASSERT_EQ(ERROR_SUCCESS, RegSetValueExA(key, "DSName", 0, REG_SZ, reinterpret_cast<const BYTE*>(dsName),
                                            sizeof dsName));
    RegCloseKey(key);
    EXPECT_EQ("USB 2821 Video", CUsb28xxDevice::VideoDeviceName());
    EXPECT_TRUE(device.Open()) << "the recorded name";
    EXPECT_EQ(1, device.IsPresent());
    device.Close();
    platform::hardware::HardwareDescription empty = platform::hardware::DefaultHardware();
    empty.boards.clear();
    ASSERT_TRUE(platform::hardware::WriteHardwareFile(platform::HardwareFile(), empty));
    EXPECT_EQ(0, device.IsPresent());
    EXPECT_FALSE(device.Open());
}

// Runs without the fixture, so neither COM nor a simulated box is set up. After the two failed
// Attach calls the bus still takes calls and answers 1 to them.
TEST(Usb28xxAccess, WithoutANameEveryOperationAnswersOne)
{
    CUsb28xxAccess bus;
    EXPECT_EQ(1, bus.Attach(nullptr, reinterpret_cast<ULONG_PTR>("")));
    EXPECT_EQ(1, bus.Attach(nullptr, 0));
    BYTE value = 0;
    BYTE buffer[2] = {0xC0, 0};
    DWORD word = 0;
    EXPECT_EQ(1, bus.I2C_ReadByte(0xA0, 0, &value));
    EXPECT_EQ(1, bus.I2C_WriteByte(0xA0, 0, 0));
    EXPECT_EQ(1, bus.I2C_ReadSeq(buffer, 1));
    EXPECT_EQ(1, bus.I2C_WriteSeq(buffer, 2));
    EXPECT_EQ(1, bus.GPIO_Read(&word));
    EXPECT_EQ(1, bus.GPIO_Write(1, 1));
    // The probe returns a count, so its answer without a bridge is 0 and not 1; a null list is
    // accepted.
    EXPECT_EQ(0, bus.ProbeI2CAddresses(nullptr, 0xC1, 0x40));
}

}  // namespace usb28xx_box_test
