// The bus back-end that reaches its box by device interface and I/O
// controls: found through the SetupAPI list of the box's interface class,
// opened by path, and every control recorded as its code and input bytes.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "IoctlAccess.h"
#include "TestMachine.h"
#include "platform/device_interfaces.h"

namespace ioctl_access_test {

using platform::devices::DeviceDriver;
using platform::devices::DeviceInterface;
using platform::devices::InterfaceSourceRegistration;

// Records "226000 C3 01 02" (code, then the input without its zero tail) and
// answers reads with `reply`, claiming `claimed` bytes (all it filled when 0).
class BoxDriver final : public DeviceDriver {
public:
    DWORD Control(DWORD code, std::span<const BYTE> input, std::span<BYTE> output, DWORD& returned) override
    {
        // Inputs are sent at a fixed size, so the zero tail is cut to keep entries readable. Zero
        // data bytes at the end vanish with it, which is why the full length is recorded
        // separately.
        size_t end = input.size();
        while (end > 0 && input[end - 1] == 0) --end;
        char text[16];
        std::snprintf(text, sizeof text, "%X", code);
        std::string entry = text;
        for (size_t i = 0; i < end; ++i) {
            std::snprintf(text, sizeof text, " %02X", input[i]);
            entry += text;
        }
        calls.push_back(entry);
        inputLengths.push_back(input.size());
        size_t n = std::min(reply.size(), output.size());
        std::copy_n(reply.begin(), n, output.begin());
        // A nonzero claim may exceed what was copied, imitating a driver that misreports its
        // count.
        returned = claimed ? claimed : static_cast<DWORD>(n);
        // Returned after recording, so a failed control still appears in calls.
        return error;
    }

    std::vector<std::string> calls;
    std::vector<size_t> inputLengths;
    std::vector<BYTE> reply;
    DWORD claimed = 0;
    DWORD error = ERROR_SUCCESS;
};

class IoctlAccessTest : public testing_support::MachineTest {
protected:
    std::shared_ptr<BoxDriver> first = std::make_shared<BoxDriver>();
    std::shared_ptr<BoxDriver> second = std::make_shared<BoxDriver>();
    std::vector<DeviceInterface> present = {
        {GUID_IoctlBoxInterface, "\\\\?\\usb#vid_1164&pid_2200#a#{4f397d29}", first},
        {GUID_IoctlBoxInterface, "\\\\?\\usb#vid_1164&pid_2200#b#{4f397d29}", second},
    };
    // The lambda reads present at each enumeration, so a test can remove devices by changing the
    // list. Declared after present, the registration ends before the list is destroyed.
    InterfaceSourceRegistration registration{[this] { return present; }};
};

TEST_F(IoctlAccessTest, DeviceIndexesCountTwoPerInterfaceAndPickTheTunerAddresses)
{
    CIoctlAccess access;
    // Two indexes share an interface: 3 / 2 is 1, the second one. The index also picks the
    // address: the records show C8 for index 3 and C2 for index 0, while the caller's own C0
    // travels on as data.
    ASSERT_EQ(0, access.Attach(nullptr, 3)) << "index 3 is the second interface";
    BYTE tuner[4] = {0xC0, 0x11, 0x22, 0x33};
    EXPECT_EQ(0, access.I2C_WriteSeq(tuner, 4));
    second->reply = {0x45, 0x46};
    BYTE status[2] = {0xC0, 0};
    EXPECT_EQ(0, access.I2C_ReadSeq(status, 2));
    EXPECT_EQ(0x45, status[0]);
    // Only the low byte of 0x1234 goes out, as 34.
    EXPECT_EQ(0, access.GPIO_Write(0x1234, 0));
    EXPECT_EQ((std::vector<std::string>{"22A004 C8 04 C0 11 22 33", "226000 C9 01 02", "226458 04 34"}),
              second->calls);
    // The block write is always 252 bytes here: two header bytes and room for 250 data bytes,
    // however few are used.
    EXPECT_EQ((std::vector<size_t>{252, 253, 2}), second->inputLengths);
    EXPECT_TRUE(first->calls.empty());

    // Attaching again moves the same object to the first interface.
    ASSERT_EQ(0, access.Attach(nullptr, 0));
    EXPECT_EQ(0, access.I2C_WriteSeq(tuner, 4));
    EXPECT_EQ(0, access.GPIO_Write(0x1, 0));
    EXPECT_EQ((std::vector<std::string>{"22A004 C2 04 C0 11 22 33", "226458 03 01"}), first->calls);
}

TEST_F(IoctlAccessTest, RegisterBytesAreTheSecondOutputByte)
{
    CIoctlAccess access;
    ASSERT_EQ(0, access.Attach(nullptr, 0));
    // The two bytes differ, so taking the first by mistake would show.
    first->reply = {0x00, 0x5E};
    BYTE value = 0;
    EXPECT_EQ(0, access.I2C_ReadByte(0xA0, 0x21, &value));
    EXPECT_EQ(0x5E, value);
    EXPECT_EQ(0, access.I2C_WriteByte(0x86, 0x02, 0x49));
    // The 16-bit register number is sent high byte first, 00 07, and the value is a single byte.
    EXPECT_EQ(0u, access.ReadWord16(0x86, 0x07, &value));
    EXPECT_EQ(0u, access.WriteWord16(0x86, 0x07, 0x10));
    EXPECT_EQ((std::vector<std::string>{"226000 A0 01 01 21", "22A004 86 02 02 49", "226000 86 02 02 00 07",
                                        "22A004 86 03 00 07 10"}),
              first->calls);
    EXPECT_EQ(1, access.GPIO_Read(nullptr)) << "the box has no GPIO to read";
}

// A driver that answers short, or a caller asking beyond what the controls
// can carry: each fails without touching memory outside the buffers.
TEST_F(IoctlAccessTest, ShortRepliesAndOversizedBlocksFail)
{
    CIoctlAccess access;
    ASSERT_EQ(0, access.Attach(nullptr, 1));
    first->reply = {0x07};
    BYTE value = 0x99;
    EXPECT_EQ(ERROR_INVALID_DATA, access.I2C_ReadByte(0xA0, 0, &value)) << "one byte where two are due";
    EXPECT_EQ(0x99, value);
    first->claimed = 4000;
    // The EE bytes are markers: a copy running past the one requested byte would overwrite
    // block[1].
    BYTE block[4] = {0xC0, 0xEE, 0xEE, 0xEE};
    EXPECT_EQ(0, access.I2C_ReadSeq(block, 1)) << "the count claimed is cut to the buffer";
    EXPECT_EQ(0xEE, block[1]);
    first->claimed = 0;
    first->reply = {};
    EXPECT_EQ(ERROR_INVALID_DATA, access.I2C_ReadSeq(block, 2));

    const size_t sent = first->calls.size();
    // Larger than the longest request below, so the lengths are refused for the controls' limits
    // and not for want of memory.
    std::vector<BYTE> large(300, 0xC0);
    EXPECT_EQ(ERROR_INVALID_PARAMETER, access.I2C_WriteSeq(large.data(), 251));
    EXPECT_EQ(ERROR_INVALID_PARAMETER, access.I2C_ReadSeq(large.data(), 256));
    EXPECT_EQ(ERROR_INVALID_PARAMETER, access.I2C_ReadSeq(nullptr, 1));
    EXPECT_EQ(0, access.I2C_WriteSeq(large.data(), 250)) << "250 bytes fit after the header";
    // The refusals come before any control is sent; only the 250-byte write adds a call.
    EXPECT_EQ(sent + 1, first->calls.size());

    first->error = ERROR_WRITE_FAULT;
    EXPECT_EQ(ERROR_WRITE_FAULT, access.I2C_WriteByte(0xA0, 0, 0)) << "the driver's error comes back";
}

TEST_F(IoctlAccessTest, AMissingDeviceLeavesTheBackEndClosed)
{
    CIoctlAccess access;
    // Index 4 asks for interface 4 / 2 = 2, and only 0 and 1 exist. The index is kept although the
    // attach fails, as the check below shows.
    EXPECT_EQ(1, access.Attach(nullptr, 4)) << "no third interface";
    BYTE value = 0;
    EXPECT_EQ(ERROR_INVALID_HANDLE, access.I2C_ReadByte(0xA0, 0, &value));

    EXPECT_EQ(-1, access.SetIndex(300)) << "an index of 256 or more is refused";
    EXPECT_EQ(4u, access.Index());

    ASSERT_EQ(0, access.Attach(nullptr, 0));
    present.clear();
    EXPECT_EQ(0, access.I2C_WriteByte(0xA0, 0, 0)) << "an open handle keeps its driver";
    // Here 0 means failure, the reverse of Attach. The attempt also gives up the handle that was
    // open, so the following write finds none.
    EXPECT_EQ(0, access.OpenDevice()) << "but the box cannot be opened again";
    EXPECT_EQ(ERROR_INVALID_HANDLE, access.I2C_WriteByte(0xA0, 0, 0));
}

}  // namespace ioctl_access_test
