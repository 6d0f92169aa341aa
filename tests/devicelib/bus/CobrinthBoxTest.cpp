// The Cobrinth box as its bus back-end finds it on a machine: plugged in
// hardware.ini, listed by the SetupAPI under its interface class, opened by
// path, and driven with I/O controls that reach the board's chips.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <fstream>
#include <string>

#include "FirmwareScriptTuners.h"
#include "IoctlAccess.h"
#include "TestClock.h"
#include "TestMachine.h"
#include "platform/hardware/Hardware.h"
#include "platform/machine.h"

namespace cobrinth_box_test {

using platform::hardware::Board;
using platform::hardware::FindBoard;
using platform::hardware::RefreshHardware;

// Both constants are Win32 codes and positive, so FAILED() would take them for success; the tests
// compare the exact value.
constexpr DWORD kDeviceNotConnected = 1167;
constexpr DWORD kNoAnswer = 31;

// One section of hardware.ini. Boxes share the device name, so the id in the heading is what keeps
// two sections apart.
std::string Box(const std::string& id, int tuner)
{
    return "[board " + id + "]\nkind = cobrinth\nname = ORVANE Cobrinth Audio/Video Capture\ntuner = " +
           std::to_string(tuner) + "\n";
}

class CobrinthBoxTest : public testing_support::MachineTest {
protected:
    // Rewrites the whole file, so a box missing from `boards` counts as unplugged after the
    // refresh. The temporary stream is destroyed at the end of its statement, which closes the
    // file before the refresh.
    static void Plug(const std::string& boards)
    {
        std::ofstream(platform::HardwareFile()) << "[air]\nstation = 224250, PAL-B, Kestrel One\n" << boards;
        RefreshHardware();
    }
    // Counts from 0 among boards of the same name.
    static std::shared_ptr<Board> Plugged(int instance)
    {
        return FindBoard("ORVANE Cobrinth Audio/Video Capture", instance);
    }
    static bool Logged(Board& board, const std::string& prefix)
    {
        const std::vector<std::string> log = board.Bus().DescribeLog();
        // rfind with position 0 can match only at the start, so this tests for a prefix.
        return std::any_of(log.begin(), log.end(), [&](const std::string& line) { return line.rfind(prefix, 0) == 0; });
    }
};

// Each box has two indexes, so 2 and 3 both lead to instance 1. The even index reads the tuner at
// C3 and the odd one at C9.
TEST_F(CobrinthBoxTest, ReachesTheEepromKeysTunerAndGpioOfTheBoxItsIndexNames)
{
    Plug(Box("first", 91) + Box("second", 91));
    std::shared_ptr<Board> second = Plugged(1);
    ASSERT_TRUE(second);
    CIoctlAccess access;
    ASSERT_EQ(0, access.Attach(nullptr, 2)) << "indexes 2 and 3 name the second box";

    BYTE value = 0;
    EXPECT_EQ(0, access.I2C_ReadByte(0xA0, 33, &value));
    EXPECT_EQ(91, value) << "the tuner type the EEPROM records";
    EXPECT_EQ(0, access.I2C_ReadByte(0xA0, 32, &value));
    EXPECT_EQ('E', value);

    EXPECT_EQ(0, access.I2C_ReadByte(0xBB, 0x30, &value));
    EXPECT_EQ(0, value) << "no key waiting";
    second->Keys()->Press(0x47);
    EXPECT_EQ(0, access.I2C_ReadByte(0xBB, 0x30, &value));
    EXPECT_EQ(1, value);
    EXPECT_EQ(0, access.I2C_ReadByte(0xBB, 0x31, &value));
    EXPECT_EQ(0x47, value);

    BYTE status[2] = {0xC0, 0xEE};
    EXPECT_EQ(0, access.I2C_ReadSeq(status, 2));
    EXPECT_EQ(0, status[1]) << "a tuner without firmware reports no lock";
    EXPECT_TRUE(Logged(*second, "C3 r"));

    // Only 0x5A of 0x15A can arrive, as one port is eight bits wide.
    EXPECT_EQ(0, access.GPIO_Write(0x15A, 0));
    DWORD word = 0;
    ASSERT_EQ(S_OK, second->Gpio().Read(&word));
    EXPECT_EQ(0x5Au, word & 0xFF) << "port 3 carries the low byte";
    EXPECT_FALSE(Logged(*Plugged(0), "A0")) << "the first box saw nothing";

    ASSERT_EQ(0, access.Attach(nullptr, 3));
    EXPECT_EQ(kNoAnswer, static_cast<DWORD>(access.I2C_ReadSeq(status, 2))) << "an odd index reads at C9";
    EXPECT_TRUE(Logged(*second, "C9 r"));
}

TEST_F(CobrinthBoxTest, AnUnpluggedBoxFailsOnItsOpenHandleAndCannotBeOpenedAgain)
{
    Plug(Box("only", 91));
    CIoctlAccess access;
    ASSERT_EQ(0, access.Attach(nullptr, 0));
    // The access object keeps its handle while the box goes away beneath it.
    Plug("");
    BYTE value = 0x33;
    EXPECT_EQ(kDeviceNotConnected, static_cast<DWORD>(access.I2C_ReadByte(0xA0, 0, &value)));
    // A failed read must not touch the caller's byte.
    EXPECT_EQ(0x33, value);
    EXPECT_EQ(1, access.Attach(nullptr, 0));

    Plug(Box("only", 91));
    EXPECT_EQ(0, access.Attach(nullptr, 0)) << "plugged in again";
    EXPECT_EQ(0, access.I2C_ReadByte(0xA0, 33, &value));
}

// The box's I/O controls answer a failure with a positive Win32 code: the
// firmware tuner on it must still see the failure.
TEST_F(CobrinthBoxTest, AFailedTransferToTheFirmwareTunerEndsItsScript)
{
    testing_support::VirtualClock clock;
    Plug(Box("only", 91));
    std::shared_ptr<Board> box = Plugged(0);
    ASSERT_TRUE(box);
    CIoctlAccess access;
    ASSERT_EQ(0, access.Attach(nullptr, 0));
    CXCEIVE2028 tuner(&access);

    // One write record of a prefix and two data bytes, then the end.
    const BYTE script[] = {0x00, 0x03, 0x80, 0x12, 0x34, 0xFF, 0xFF};
    // Proves the script itself runs to its end, so the 0 below can only come from the injected
    // failure.
    EXPECT_EQ(1, tuner.RunScript(script));
    // Aimed at C2, the address the tuner's script writes to.
    box->Bus().FailNext(1, E_FAIL, 0xC2);
    EXPECT_EQ(0, tuner.RunScript(script));
}

}  // namespace cobrinth_box_test
