// The KS back-ends as their drivers see them: the property calls of the card
// bus back-ends and the command sequences of the command transport, each
// compared whole with what the protocol prescribes.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstring>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

#include "BusPropertySet.h"
#include "KsCommandAccess.h"
#include "KsPropertyAccess.h"
#include "TestClock.h"
#include "TestMachine.h"
#include "platform/com.h"
#include "platform/dshow.h"

namespace {

// Prints without leading zeros, so a byte 0x08 appears as "8" in the expected lists.
std::string Hex(DWORD value)
{
    std::ostringstream out;
    out << std::uppercase << std::hex << value;
    return out.str();
}

// A filter whose card bus property set records each call as "Set 5 1B0=3000",
// "Get 5 1B4", "Get 6 C1/1"..., answers register reads with `word`, and fails
// the call numbered `failAt` (from 1) with E_FAIL.
class RecordingProperties final : public platform::com::Object<IKsPropertySet> {
public:
    HRESULT Set(REFGUID set, DWORD id, LPVOID, DWORD instanceLength, LPVOID data, DWORD dataLength) override
    {
        const BYTE* bytes = static_cast<const BYTE*>(data);
        std::string entry = "Set " + std::to_string(id);
        // The payload starts at offset 24, after the property header: the register address first,
        // its value at 28.
        if (id == card_bus::kRegister32) entry += " " + Hex(Dword(bytes, 24)) + "=" + Hex(Dword(bytes, 28));
        if (id == card_bus::kI2CBlock) entry += " " + Block(bytes);
        return Answer(set, instanceLength, dataLength, entry);
    }
    HRESULT Get(REFGUID set, DWORD id, LPVOID, DWORD instanceLength, LPVOID data, DWORD dataLength,
                DWORD*) override
    {
        BYTE* bytes = static_cast<BYTE*>(data);
        std::string entry = "Get " + std::to_string(id);
        if (id == card_bus::kRegister32) entry += " " + Hex(Dword(bytes, 24));
        if (id == card_bus::kI2CBlock) entry += " " + Block(bytes);
        HRESULT result = Answer(set, instanceLength, dataLength, entry);
        // The answer goes into the caller's own buffer at the value's offset, and only on success,
        // so a failed read delivers no data.
        if (result == S_OK && id == card_bus::kRegister32) std::memcpy(bytes + 28, &word, 4);
        // The answer replaces the device address, which shares the first byte of the block with
        // the data.
        if (result == S_OK && id == card_bus::kI2CBlock) bytes[24] = 0x5A;
        return result;
    }
    HRESULT QuerySupported(REFGUID, DWORD, DWORD*) override { return S_OK; }

    std::vector<std::string> calls;
    DWORD word = 0x00C0FFEE;
    int failAt = 0;

private:
    // Copies the bytes because the buffer need not be aligned for a DWORD.
    static DWORD Dword(const BYTE* bytes, int offset)
    {
        DWORD value;
        std::memcpy(&value, bytes + offset, 4);
        return value;
    }
    // The block takes 256 bytes from offset 24, so its length follows at 280; its first byte is
    // the device address.
    static std::string Block(const BYTE* bytes) { return Hex(bytes[24]) + "/" + std::to_string(Dword(bytes, 280)); }

    HRESULT Answer(REFGUID set, DWORD instanceLength, DWORD dataLength, std::string entry)
    {
        EXPECT_TRUE(IsEqualGUID(set, PROPSETID_CardBus));
        EXPECT_EQ(instanceLength + 24, dataLength) << "one buffer, header space before the payload";
        // Called before the lock is taken: the callback may wait for another thread that is
        // recording a call itself, and holding the lock would block that thread.
        if (onCall) onCall(entry);
        std::lock_guard lock(m_callsLock);
        calls.push_back(std::move(entry));
        // The call is recorded before the comparison, so the failing one is listed too. The size
        // is at least 1 here, so failAt 0 never fails a call.
        return static_cast<int>(calls.size()) == failAt ? E_FAIL : S_OK;
    }

public:
    // Runs before a call is recorded, on the caller's thread.
    std::function<void(const std::string&)> onCall;

private:
    std::mutex m_callsLock;
};

// Keeps the reference that creation gave, so a test can read the recorded calls while the back-end
// is attached; the destructor gives it back.
template <typename Access>
struct Attached {
    Attached() : properties(new RecordingProperties) { EXPECT_EQ(S_OK, access.Attach(properties, 0)); }
    ~Attached() { properties->Release(); }
    RecordingProperties* properties;
    Access access;
};

// Select, strobe, data, end. The strobe is the select word with its top bit set, 0x3000 |
// 0x80000000, and the end repeats that word after the data has gone to 1B4.
const std::vector<std::string> kGpioWrite = {"Set 5 1B0=3000", "Set 5 1B0=80003000", "Set 5 1B4=1000",
                                             "Set 5 1B0=80003000"};

TEST(KsPropertyAccess, GpioWriteIsSelectStrobeDataAndEnd)
{
    Attached<CKsPropertyAccess> bus;
    EXPECT_EQ(S_OK, bus.access.GPIO_Write(0x1000, 0x3000));
    EXPECT_EQ(kGpioWrite, bus.properties->calls);
    bus.properties->calls.clear();
    EXPECT_EQ(S_OK, bus.access.GPIO_WriteWait(0x1000, 0x3000, 0)) << "a paused write without pause is the same";
    EXPECT_EQ(kGpioWrite, bus.properties->calls);
}

TEST(KsPropertyAccess, AFailingStepEndsTheGpioSequenceWithItsResult)
{
    for (int failing = 1; failing <= 4; ++failing) {
        SCOPED_TRACE("step " + std::to_string(failing) + " fails");
        Attached<CKsPropertyAccess> bus;
        bus.properties->failAt = failing;
        EXPECT_EQ(E_FAIL, bus.access.GPIO_Write(0x1000, 0x3000));
        // The expected list is the first `failing` entries: the failed step is the last one sent,
        // and no end word follows it.
        EXPECT_EQ(std::vector<std::string>(kGpioWrite.begin(), kGpioWrite.begin() + failing), bus.properties->calls);
    }
}

TEST(KsPropertyAccess, GpioReadIsSelectStrobeAndDataRead)
{
    // Pass 0 is the run without a failure, which expects all three calls.
    for (int failing = 0; failing <= 3; ++failing) {
        SCOPED_TRACE("step " + std::to_string(failing) + " fails");
        Attached<CKsPropertyAccess> bus;
        bus.properties->failAt = failing;
        DWORD word = 0;
        EXPECT_EQ(failing ? E_FAIL : S_OK, bus.access.GPIO_Read(&word));
        const std::vector<std::string> all = {"Set 5 1B0=3000", "Set 5 1B0=80003000", "Get 5 1B4"};
        EXPECT_EQ(std::vector<std::string>(all.begin(), all.begin() + (failing ? failing : 3)),
                  bus.properties->calls);
        // The word was preset to 0 and must remain so when any step fails.
        EXPECT_EQ(failing ? 0u : 0x00C0FFEEu, word);
    }
}

TEST(KsPropertyAccess, SecondVariantHoldsTheStrobe120MsBeforeTheEnd)
{
    // The pause passes in virtual time, so it can be compared exactly with 120 and does not slow
    // the test.
    testing_support::VirtualClock clock;
    Attached<CKsPropertyAccess2> bus;
    const DWORD started = GetTickCount();
    EXPECT_EQ(S_OK, bus.access.GPIO_WriteWait(0x1000, 0x3000, 500));
    EXPECT_EQ(120u, GetTickCount() - started) << "its own pause, whatever the caller asks";
    EXPECT_EQ(kGpioWrite, bus.properties->calls);
}

TEST(KsPropertyAccess, ResetLineAndRegisterBytes)
{
    Attached<CKsPropertyAccess> bus;
    EXPECT_EQ(S_OK, bus.access.SetResetLine(1));
    // Both registers are read before either is written. Each read gives 00C0FFEE, and setting bit
    // 18 (0x40000) turns it into C4FFEE.
    EXPECT_EQ((std::vector<std::string>{"Get 5 1B0", "Get 5 1B4", "Set 5 1B0=C4FFEE", "Set 5 1B4=C4FFEE"}),
              bus.properties->calls);
    bus.properties->calls.clear();
    BYTE value = 0;
    // Only aligned 32-bit registers are read: 0x1B6 lies two bytes into 0x1B4, so the result is
    // the third byte of 00C0FFEE.
    EXPECT_EQ(S_OK, bus.access.ReadRegister(0x1B6, &value));
    EXPECT_EQ((std::vector<std::string>{"Get 5 1B4"}), bus.properties->calls);
    EXPECT_EQ(0xC0, value) << "bits 16-23";
}

// The variant the capture-device base opens serves a firmware tuner's reset
// pulse and the key thread's GPIO reads at once: a GPIO read that arrives in
// the middle of a reset line's read-modify-write must wait for its end.
TEST(KsPropertyAccess, SecondVariantsResetLineIsNotInterleavedWithAGpioRead)
{
    Attached<CKsPropertyAccess2> bus;
    // Declared after bus, so it is destroyed first; the future of an async launch waits for its
    // thread, which therefore cannot outlive the back-end it uses.
    std::future<HRESULT> reader;
    bus.properties->onCall = [&](const std::string& call) {
        // Starts the reader once, at the reset line's first read. The callback also runs on the
        // reader's thread, but a GPIO read never issues "Get 5 1B0", so there the first condition
        // returns before the future is touched.
        if (call != "Get 5 1B0" || reader.valid()) return;
        // The async policy forces a thread of its own; a deferred launch would run only at get(),
        // after the reset line had finished.
        reader = std::async(std::launch::async, [&] {
            DWORD word = 0;
            return bus.access.GPIO_Read(&word);
        });
        // Long enough for an unserialised read to slip in.
        reader.wait_for(std::chrono::milliseconds(100));
    };
    EXPECT_EQ(S_OK, bus.access.SetResetLine(1));
    ASSERT_TRUE(reader.valid());
    EXPECT_EQ(S_OK, reader.get());
    // All four reset-line calls come first and the three of the read follow. An interleaved read
    // would change the word at 1B0 between the reset line's read and its write.
    EXPECT_EQ((std::vector<std::string>{"Get 5 1B0", "Get 5 1B4", "Set 5 1B0=C4FFEE", "Set 5 1B4=C4FFEE",
                                        "Set 5 1B0=3000", "Set 5 1B0=80003000", "Get 5 1B4"}),
              bus.properties->calls);
}

TEST(KsPropertyAccess, BlockTransfersSetTheReadBitAndRefuseWhatDoesNotFit)
{
    Attached<CKsPropertyAccess> bus;
    // The caller's address bit 0 is not trusted to give the direction: C0 goes out as C1 for the
    // read, and C1 below goes out as C0 for the write.
    BYTE status[1] = {0xC0};
    EXPECT_EQ(S_OK, bus.access.I2C_ReadSeq(status, 1));
    EXPECT_EQ(0x5A, status[0]);
    BYTE pll[5] = {0xC1, 0x1D, 0xF0, 0x8E, 0x08};
    EXPECT_EQ(S_OK, bus.access.I2C_WriteSeq(pll, 5));
    EXPECT_EQ((std::vector<std::string>{"Get 6 C1/1", "Set 6 C0/5"}), bus.properties->calls);
    // One byte more than the 256 that a block holds.
    BYTE large[257] = {0xC0};
    EXPECT_EQ(E_INVALIDARG, bus.access.I2C_WriteSeq(large, 257));
    BYTE byte = 0;
    EXPECT_EQ(E_INVALIDARG, bus.access.I2C_ReadByte(0xA0, -1, &byte));
    EXPECT_EQ(2u, bus.properties->calls.size()) << "refused transfers send nothing";
}

// The command driver side: each SET request is recorded as its command (with
// the byte for the I2C byte commands), and each GET answers it.
class RecordingDriver final : public platform::dshow::KsDevice {
public:
    HRESULT DeviceControl(ULONG ioControl, void* in, ULONG inLength, void* out, ULONG outLength,
                          ULONG*) override
    {
        EXPECT_EQ(static_cast<ULONG>(IOCTL_KS_PROPERTY), ioControl);
        // Request and answer share one buffer, so the answers below are written over the request.
        EXPECT_EQ(in, out);
        EXPECT_EQ(inLength, outLength);
        BYTE* bytes = static_cast<BYTE*>(in);
        DWORD flags, command;
        std::memcpy(&flags, bytes + 20, 4);
        std::memcpy(&command, bytes + 24, 4);
        // A GET is neither recorded nor counted for failAt, so the lists in the tests hold SET
        // requests only.
        if (flags == KSPROPERTY_TYPE_GET) {
            if (command == driver_command::kGetMode) std::memcpy(bytes + 28, &mode, 4);
            if (command == driver_command::kI2CReadByte) bytes[50] = 0x46;
            return S_OK;
        }
        std::string entry = Hex(command);
        // The data byte of the I2C commands lies at offset 50, both when it is sent here and when
        // a GET fetches it above.
        if (command == driver_command::kI2CWriteByte) entry += " " + Hex(bytes[50]);
        if (command == driver_command::kSetMode) {
            DWORD value;
            std::memcpy(&value, bytes + 36, 4);
            entry += " " + Hex(value);
        }
        commands.push_back(entry);
        // Simulates a slow bus. Under a virtual clock the sleep moves that clock, which is how a
        // test spends the read budget.
        if (command == driver_command::kI2CReadByte) Sleep(readMs);
        return static_cast<int>(commands.size()) == failAt ? E_FAIL : S_OK;
    }

    std::vector<std::string> commands;
    // Nonzero, so that restoring it ("2 7") can be told from switching to mode 0 ("2 0").
    DWORD mode = 7;
    int failAt = 0;
    DWORD readMs = 0;
};

// Does no more than hand out the device handle; the fixture that opened the handle closes it.
class CommandFilter final : public platform::com::Object<IKsObject> {
public:
    explicit CommandFilter(HANDLE handle) : m_handle(handle) {}
    HANDLE KsGetObjectHandle() override { return m_handle; }

private:
    HANDLE m_handle;
};

class KsCommandAccessTest : public testing_support::MachineTest {
protected:
    void SetUp() override
    {
        MachineTest::SetUp();
        m_driver = std::make_shared<RecordingDriver>();
        m_handle = platform::dshow::OpenKsDevice(m_driver);
        auto* filter = new CommandFilter(m_handle);
        EXPECT_EQ(S_OK, m_access.Attach(filter, 1));
        // Gives up the fixture's own reference once the back-end is attached; the tests reach the
        // driver through m_driver instead.
        filter->Release();
    }
    void TearDown() override
    {
        CloseHandle(m_handle);
        MachineTest::TearDown();
    }

    std::shared_ptr<RecordingDriver> m_driver;
    HANDLE m_handle = nullptr;
    CKsCommandAccess m_access;
};

TEST_F(KsCommandAccessTest, AOneByteStatusReadIsStartAddressReadAfterReadStop)
{
    BYTE status[1] = {0xC0};
    // The address C0 is sent as C1 for reading. The byte itself is fetched by a GET, which leaves
    // no entry, so five commands are listed.
    EXPECT_EQ(S_OK, m_access.I2C_ReadSeq(status, 1));
    EXPECT_EQ(0x46, status[0]);
    EXPECT_EQ((std::vector<std::string>{"1100000B", "1100000E C1", "1100000D", "11000010", "1100000C"}),
              m_driver->commands);
}

TEST_F(KsCommandAccessTest, AFiveBytePllWriteIsStartFiveBytesStop)
{
    BYTE pll[5] = {0xC0, 0x1D, 0xF0, 0x8E, 0x08};
    EXPECT_EQ(S_OK, m_access.I2C_WriteSeq(pll, 5));
    EXPECT_EQ((std::vector<std::string>{"1100000B", "1100000E C0", "1100000E 1D", "1100000E F0", "1100000E 8E",
                                        "1100000E 8", "1100000C"}),
              m_driver->commands);
}

TEST_F(KsCommandAccessTest, AFailedByteEndsABlockWriteWithoutAStop)
{
    // The start is command 1, C0 is 2, 1D is 3 and F0 is 4, so the failure hits the third byte;
    // neither 8E, 08 nor the stop may follow.
    m_driver->failAt = 4;
    BYTE pll[5] = {0xC0, 0x1D, 0xF0, 0x8E, 0x08};
    EXPECT_EQ(E_FAIL, m_access.I2C_WriteSeq(pll, 5));
    EXPECT_EQ((std::vector<std::string>{"1100000B", "1100000E C0", "1100000E 1D", "1100000E F0"}),
              m_driver->commands);
}

TEST_F(KsCommandAccessTest, ASlowBlockReadFailsAlthoughItsBytesArrived)
{
    testing_support::VirtualClock clock;
    BYTE bytes[2] = {0xC0};
    // Two reads of 200 ms take 400 ms and pass; at 201 ms they take 402 and the whole read fails,
    // though each command succeeded.
    m_driver->readMs = 200;
    EXPECT_EQ(S_OK, m_access.I2C_ReadSeq(bytes, 2)) << "200 ms per byte is within the budget";
    m_driver->readMs = 201;
    EXPECT_EQ(E_FAIL, m_access.I2C_ReadSeq(bytes, 2));
    EXPECT_EQ(0x46, bytes[1]);
}

TEST_F(KsCommandAccessTest, GpioReadRestoresTheDriversModeAlsoWhenItFails)
{
    // The third command is the GPIO read itself, after the switch to mode 0. The mode is put back
    // even so, and the successful restore must not replace the read's E_FAIL as the result.
    m_driver->failAt = 3;
    DWORD word = 0;
    EXPECT_EQ(E_FAIL, m_access.GPIO_Read(&word));
    EXPECT_EQ((std::vector<std::string>{"10000002", "2 0", "1000000A", "2 7"}), m_driver->commands);
}

}  // namespace
