// The I2C tunnel of the Conexant encoder driver as the driver sees it: every
// property-20 call recorded as "Get 21/1/7" (7-bit device, mode, sub-address)
// or "Set 61/10/1234=8E01" (with the value), all numbers in hex.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "CaseNames.h"
#include "ConexantAccess.h"
#include "TestClock.h"
#include "platform/com.h"

namespace conexant_access_test {

// Upper-case digits without prefix or leading zeros: 0x07 becomes "7" and 0x04050607 becomes
// "4050607". The expected strings below must be written the same way.
std::string Hex(DWORD value)
{
    char text[16];
    std::snprintf(text, sizeof text, "%X", value);
    return text;
}

// Answers every I2C read with `reply`; offers each property in the
// directions of `support` (both for an id not listed).
class EncoderDriver final : public platform::com::Object<IKsPropertySet> {
public:
    // A property-20 write must carry four data bytes and is logged with its decoded request.
    // Another property is logged with its decimal id, instance length and data length, plus the
    // value when that is one byte long, as in "Set 25 0/1 1".
    HRESULT Set(REFGUID set, DWORD id, LPVOID instance, DWORD instanceLength, LPVOID data, DWORD dataLength) override
    {
        EXPECT_TRUE(IsEqualGUID(set, PROPSETID_ConexantEncoder));
        const BYTE* bytes = static_cast<const BYTE*>(data);
        if (id == conexant::kI2CProperty) {
            EXPECT_EQ(4u, dataLength);
            calls.push_back("Set " + Request(instance, instanceLength) + "=" + Hex(Dword(bytes)));
        } else {
            calls.push_back("Set " + std::to_string(id) + " " + std::to_string(instanceLength) + "/" +
                            std::to_string(dataLength) + (dataLength == 1 ? " " + Hex(bytes[0]) : ""));
        }
        // The count is taken after the call is recorded, so failAt is one-based and 0 never
        // matches. Clearing `calls` restarts the numbering, and reads and writes share it.
        return static_cast<int>(calls.size()) == failAt ? E_FAIL : S_OK;
    }
    HRESULT Get(REFGUID set, DWORD id, LPVOID instance, DWORD instanceLength, LPVOID data, DWORD dataLength,
                DWORD*) override
    {
        EXPECT_TRUE(IsEqualGUID(set, PROPSETID_ConexantEncoder));
        EXPECT_EQ(conexant::kI2CProperty, id);
        EXPECT_EQ(4u, dataLength);
        calls.push_back("Get " + Request(instance, instanceLength));
        // The reply is copied even when the call is about to fail. A caller that ignored the
        // result would therefore find plausible data, which lets the tests tell a checked result
        // from an unchecked one.
        std::memcpy(data, &reply, 4);
        return static_cast<int>(calls.size()) == failAt ? E_FAIL : S_OK;
    }
    HRESULT QuerySupported(REFGUID set, DWORD id, DWORD* typeSupport) override
    {
        auto found = support.find(id);
        *typeSupport = found == support.end() ? KSPROPERTY_SUPPORT_GET | KSPROPERTY_SUPPORT_SET : found->second;
        return S_OK;
    }

    std::vector<std::string> calls;
    // An entry replaces the default for its id: KSPROPERTY_SUPPORT_GET alone makes writes
    // unavailable, and 0 takes away both directions.
    std::map<DWORD, DWORD> support;
    DWORD reply = 0x40;  // the lock bit, so that a tuning waits once
    int failAt = 0;

private:
    // Copies the bytes because the sub-address starts at offset 5, where a DWORD is not aligned.
    static DWORD Dword(const BYTE* bytes)
    {
        DWORD value;
        std::memcpy(&value, bytes, 4);
        return value;
    }
    // The request is nine packed bytes: the device as a DWORD at 0, the mode as one byte at 4 and
    // the sub-address as a DWORD at 5. Padding the structure would change the length and trip the
    // first check.
    static std::string Request(const void* instance, DWORD length)
    {
        EXPECT_EQ(9u, length);
        const BYTE* bytes = static_cast<const BYTE*>(instance);
        return Hex(Dword(bytes)) + "/" + Hex(bytes[4]) + "/" + Hex(Dword(bytes + 5));
    }
};

template <typename Access>
struct Attached {
    Attached() : driver(new EncoderDriver) { EXPECT_EQ(S_OK, access.Attach(driver, 0)); }
    // Gives up the fixture's own reference. This body runs before the members are destroyed, so
    // `access` is still attached at this point.
    ~Attached() { driver->Release(); }
    EncoderDriver* driver;
    Access access;
};

TEST(ConexantAccess, ByteTransfersNameTheSevenBitDeviceAndTheModeOfItsShape)
{
    Attached<CConexantAccess> bus;
    bus.driver->reply = 0x1234A5;
    BYTE value = 0;
    // 0xA2 and 0xC2 below reach the driver as their halves, 51 and 61. This address is expected as
    // 21, although half of 0x41 is 0x20, and its read uses mode 1 where the one from 0xA2 uses
    // mode 3.
    EXPECT_EQ(S_OK, bus.access.I2C_ReadByte(0x41, 7, &value));
    EXPECT_EQ(0xA5, value) << "the low reply byte";
    EXPECT_EQ(S_OK, bus.access.I2C_ReadByte(0xA2, 7, &value));
    EXPECT_EQ(S_OK, bus.access.I2C_WriteByte(0xA2, 0x10, 0x5C));
    // The four bytes after the address are split into two big-endian words: 12 34 becomes the
    // sub-address 1234 and 8E 01 the value 8E01.
    BYTE pll[] = {0xC2, 0x12, 0x34, 0x8E, 0x01};
    EXPECT_EQ(S_OK, bus.access.I2C_WriteSeq(pll, 5));
    // The one-byte buffer serves both ways: it brings in the address, and the reply's low byte
    // overwrites it.
    BYTE status[1] = {0xC3};
    EXPECT_EQ(S_OK, bus.access.I2C_ReadSeq(status, 1));
    EXPECT_EQ(0xA5, status[0]);
    EXPECT_EQ((std::vector<std::string>{"Get 21/1/7", "Get 51/3/7", "Set 51/2/10=5C", "Set 61/A/1234=8E01",
                                        "Get 61/21/0"}),
              bus.driver->calls);
    EXPECT_EQ(E_NOTIMPL, bus.access.GPIO_WriteWait(1, 1, 10));
    EXPECT_EQ(E_NOTIMPL, bus.access.GPIO_Read(nullptr));
}

TEST(ConexantAccess, RefusesWhatItCannotSendAndFailsWithoutTheProperty)
{
    Attached<CConexantAccess> bus;
    BYTE shortBlock[4] = {0xC2, 0x12, 0x34, 0x8E};
    EXPECT_EQ(E_INVALIDARG, bus.access.I2C_WriteSeq(shortBlock, 4)) << "four bytes after the address are read";
    EXPECT_EQ(E_POINTER, bus.access.I2C_WriteSeq(nullptr, 5));
    // Support is looked up per direction. With reads alone on offer the write fails, and once the
    // entry is 0 the read fails too, leaving the caller's byte at 0x33.
    bus.driver->support[conexant::kI2CProperty] = KSPROPERTY_SUPPORT_GET;
    EXPECT_EQ(E_FAIL, bus.access.I2C_WriteByte(0xA2, 0, 1));
    bus.driver->support[conexant::kI2CProperty] = 0;
    BYTE value = 0x33;
    EXPECT_EQ(E_FAIL, bus.access.I2C_ReadByte(0xA2, 0, &value));
    EXPECT_EQ(0x33, value);
    EXPECT_TRUE(bus.driver->calls.empty()) << "an unsupported property is never called";

    // A refused Attach leaves the object as good as new: later transfers report E_FAIL instead of
    // reaching for a driver.
    CConexantAccess unattached;
    EXPECT_EQ(E_INVALIDARG, unattached.Attach(nullptr, 0));
    EXPECT_EQ(E_FAIL, unattached.I2C_ReadByte(0xA2, 0, &value));
}

TEST(ConexantAccess2, ReadsTheSecondReplyByteAndWritesBlocksInChunksOfSeven)
{
    Attached<CConexantAccess2> bus;
    // The four reply bytes differ so that the position shows. The expected C4 is bits 16 to 23,
    // not the low byte that CConexantAccess delivers.
    bus.driver->reply = 0x00C4B3A2;
    BYTE status[2] = {0xC3, 0};
    EXPECT_EQ(S_OK, bus.access.I2C_ReadSeq(status, 2));
    EXPECT_EQ(0xC3, status[0]) << "the address stays";
    EXPECT_EQ(0xC4, status[1]);
    EXPECT_EQ(E_INVALIDARG, bus.access.I2C_ReadSeq(status, 1)) << "no room for the second byte";

    BYTE one[] = {0xC2, 0x55};
    EXPECT_EQ(S_OK, bus.access.I2C_WriteSeq(one, 2));
    // Ten bytes follow the address. The first, F0, heads each chunk and up to seven others go with
    // it: F0 and 1 to 7 fill sub-address and value of the first call, then F0 is repeated before 8
    // and 9.
    BYTE eleven[] = {0xC2, 0xF0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    EXPECT_EQ(S_OK, bus.access.I2C_WriteSeq(eleven, 11));
    // F0 and three more bytes fit in the value alone, so the sub-address stays 0. The mode differs
    // with the byte count: 21 for one, 31 for three, 39 for four and 1F for eight.
    BYTE four[] = {0xC2, 0xF0, 1, 2, 3};
    EXPECT_EQ(S_OK, bus.access.I2C_WriteSeq(four, 5));
    EXPECT_EQ(S_OK, bus.access.I2C_WriteSeq(four, 1)) << "nothing to send";
    EXPECT_EQ((std::vector<std::string>{"Get 61/38/0", "Set 61/21/0=55", "Set 61/1F/F0010203=4050607",
                                        "Set 61/31/0=F00809", "Set 61/39/0=F0010203"}),
              bus.driver->calls);
}

TEST(ConexantAccess2, OnlyTheLastChunkDecidesAndTheResetLineIsOneByte)
{
    Attached<CConexantAccess2> bus;
    // Eleven bytes make two driver calls. Here the first of them fails and the second succeeds,
    // and the write as a whole still answers S_OK.
    bus.driver->failAt = 1;
    BYTE eleven[] = {0xC2, 0xF0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    EXPECT_EQ(S_OK, bus.access.I2C_WriteSeq(eleven, 11));
    // The list already holds two calls, so number 4 is the last chunk of this second write.
    bus.driver->failAt = 4;
    EXPECT_EQ(E_FAIL, bus.access.I2C_WriteSeq(eleven, 11));
    bus.driver->calls.clear();
    bus.driver->failAt = 0;
    // A level other than 0 goes out as the byte 1, so 7 is logged as 1. The return value is a
    // success flag, not an HRESULT: 1 when sent, 0 when the property is not offered.
    EXPECT_EQ(1, bus.access.SetResetLine(7));
    EXPECT_EQ(1, bus.access.SetResetLine(0));
    bus.driver->support[conexant::kResetLineProperty] = 0;
    EXPECT_EQ(0, bus.access.SetResetLine(1));
    EXPECT_EQ((std::vector<std::string>{"Set 25 0/1 1", "Set 25 0/1 0"}), bus.driver->calls);
}

// Channel numbers as each kind of tuner takes them: the write, then one
// lock read of the same device.
struct ChannelCase {
    int kind;
    int channel;
    bool air;
    const char* write;  // null: out of range, nothing sent
};

class ConexantTuneChannel : public testing::TestWithParam<ChannelCase> {};

TEST_P(ConexantTuneChannel, SendsTheDividerAndBandOfTheKind)
{
    testing_support::VirtualClock clock;
    const ChannelCase& c = GetParam();
    EncoderDriver* driver = new EncoderDriver;
    // The leading :: is needed because the fixture class has the same name and would otherwise be
    // found first.
    BOOL tuned = ::ConexantTuneChannel(driver, c.kind, c.channel, c.air ? 1 : 0);
    if (!c.write) {
        EXPECT_EQ(0, tuned);
        EXPECT_TRUE(driver->calls.empty());
    } else {
        EXPECT_EQ(1, tuned);
        // One write and one read, because the default reply has the lock bit set and ends the wait
        // at once.
        ASSERT_EQ(2u, driver->calls.size());
        EXPECT_EQ(c.write, driver->calls[0]);
        // Cuts out what stands between "Set " and the first slash: "61" from "Set 61/A/770=8E02",
        // and "9" from "Set 9/A/710=4".
        const std::string device = driver->calls[0].substr(4, driver->calls[0].find('/') - 4);
        EXPECT_EQ("Get " + device + "/1/8E", driver->calls[1]);
    }
    driver->Release();
}

// The divider is channel x 96 plus an offset that depends on the kind, on air or cable and on the
// channel range. For kind 0 on cable, 3 x 96 + 0x590 gives 0x6B0, while channel 10 takes 0xB30.
// The rows sit in different ranges on purpose, so a new range needs its own row.
const ChannelCase kChannelCases[] = {
    {0, 1, false, "Set 61/A/770=8E02"},
    {0, 3, false, "Set 61/A/6B0=8E02"},      // 3 x 96 + 0x590
    {0, 10, false, "Set 61/A/EF0=8E04"},     // 10 x 96 + 0xB30, mid
    {1, 22, false, "Set 61/A/D70=8E90"},     // 22 x 96 + 0x530, mid
    {2, 70, false, "Set 60/A/2210=8E30"},    // 70 x 96 + 2000, high
    {4, 95, false, "Set 60/A/890=8E01"},     // 95 x 96 - 6928, wrapped to 16 bits
    {4, 125, false, "Set 60/A/34D0=8E08"},   // 125 x 96 + 0x5F0
    {1, 14, true, "Set 61/A/2050=8E30"},     // 14 x 96 + 0x1B10, high
    {0, 6, true, "Set 61/A/810=8E02"},       // 6 x 96 + 0x5D0
    {5, 100, false, "Set 60/12/2B70=CE04A0"},  // mode 18: band word x 256 + A0
    {3, 2, false, "Set 61/A/8E01=8F0"},      // 2192 + 96, band word first
    {3, 13, true, "Set 61/A/8E08=2050"},     // 8272
    {3, 8, false, "Set 61/A/8E02=EF0"},      // 3824
    {3, 63, false, "Set 61/A/8E02=0"},       // the table's last entry
    {9, 4, false, "Set 9/A/710=4"},          // an unknown kind names the device, its words the channel
    {0, 126, false, nullptr},
    {0, 1, true, nullptr},
    {3, 63, true, nullptr},
    {3, 0, false, nullptr},
};

// Test names must be unique and made of letters and digits, so two rows may not share kind,
// channel and air flag.
INSTANTIATE_TEST_SUITE_P(Channels, ConexantTuneChannel, testing::ValuesIn(kChannelCases),
                         [](const testing::TestParamInfo<ChannelCase>& info) {
                             const ChannelCase& c = info.param;
                             return "Kind" + std::to_string(c.kind) + (c.air ? "Air" : "Cable") +
                                    testing_support::CaseNumber(c.channel);
                         });

TEST(ConexantTuning, AFrequencyTakesTheDividerAboveTheIfAndWaitsForLock)
{
    testing_support::VirtualClock clock;
    EncoderDriver* driver = new EncoderDriver;
    driver->reply = 0;  // never locks
    DWORD started = GetTickCount();
    // The tuning reports success although no lock comes: the wait delays the return but does not
    // decide the result.
    EXPECT_EQ(1, ConexantTuneFrequency(driver, 471250));
    EXPECT_EQ(500u, GetTickCount() - started) << "50 lock reads 10 ms apart";
    ASSERT_EQ(51u, driver->calls.size());
    // The divider counts 62.5 kHz steps. 471250 kHz is 7540 steps and 0x1FE2 is 8162, so 622
    // steps, or 38.875 MHz, are added. The lower frequency below gets another band byte, 01 in
    // place of 08.
    EXPECT_EQ("Set 60/A/1FE2=CE08", driver->calls[0]);
    driver->calls.clear();
    driver->reply = 0x40;
    EXPECT_EQ(1, ConexantTuneFrequency(driver, 169999));
    EXPECT_EQ("Set 60/A/D0E=CE01", driver->calls[0]);
    driver->Release();
}

// The decoder's status register 0x1F (device 21): the polls read it with
// mode 0 every 10 ms, at most 50 times; the plain status read uses mode 1.
TEST(ConexantDecoder, StatusPollsReadRegister1FUntilTheirBitAnswers)
{
    testing_support::VirtualClock clock;
    EncoderDriver* driver = new EncoderDriver;
    driver->reply = 0x40;  // busy
    DWORD started = GetTickCount();
    EXPECT_EQ(0, ConexantWaitStatusClear(driver));
    EXPECT_EQ(500u, GetTickCount() - started);
    EXPECT_EQ(std::vector<std::string>(50, "Get 21/0/1F"), driver->calls);

    driver->calls.clear();
    // Bit 6, the busy bit, is clear now, while bits 1 and 5 are set for the tests that follow.
    driver->reply = 0x22;
    driver->failAt = 1;  // the first read fails; the second answers
    EXPECT_EQ(1, ConexantWaitStatusClear(driver));
    // The failed read delivered 0x22 as well, so a second call proves that its data was not used.
    EXPECT_EQ(2u, driver->calls.size());

    driver->calls.clear();
    driver->failAt = 0;
    // Starts at neither answer, so a value that was not written would show.
    int clear = -1;
    EXPECT_EQ(1, ConexantTestStatusBit5(driver, &clear));
    EXPECT_EQ(0, clear) << "bit 5 set";
    driver->reply = 0x02;
    EXPECT_EQ(1, ConexantTestStatusBit5(driver, &clear));
    EXPECT_EQ(1, clear);
    EXPECT_EQ(1, ConexantTestStatusBit1(driver, 3));
    driver->reply = 0x20;
    EXPECT_EQ(0, ConexantTestStatusBit1(driver, 1)) << "bit 1 clear";
    // The four reads listed below are two for bit 5 and two for bit 1 in states 3 and 1. State 2
    // is turned down before the register is read.
    EXPECT_EQ(0, ConexantTestStatusBit1(driver, 2)) << "only in states 1 and 3";
    EXPECT_EQ(std::vector<std::string>(4, "Get 21/0/1F"), driver->calls);

    driver->calls.clear();
    driver->reply = 0x1234;
    DWORD status = 0;
    EXPECT_EQ(1, ConexantReadStatus(driver, &status));
    EXPECT_EQ(0x1234u, status);
    EXPECT_EQ(1, ConexantReadTunerStatus(driver));
    EXPECT_EQ((std::vector<std::string>{"Get 21/1/1F", "Get 60/21/0"}), driver->calls);

    driver->support[conexant::kI2CProperty] = KSPROPERTY_SUPPORT_SET;
    driver->calls.clear();
    // An unavailable read counts as a failed attempt and is retried like the others, so the caller
    // still waits out the full 500 ms.
    started = GetTickCount();
    EXPECT_EQ(0, ConexantTestStatusBit5(driver, &clear)) << "fifty failed reads";
    EXPECT_EQ(500u, GetTickCount() - started);
    EXPECT_TRUE(driver->calls.empty()) << "a read the driver does not offer never reaches it";
    driver->Release();
}

TEST(ConexantDecoder, InputsPictureAndEeprom)
{
    EncoderDriver* driver = new EncoderDriver;
    driver->reply = 0xA9;
    // The input is changed by reading register 2 and writing it back: A9 becomes A3, with the
    // upper half kept.
    EXPECT_EQ(1, ConexantSelectInput(driver, 1, 2));
    EXPECT_EQ(0, ConexantSelectInput(driver, 1, 3)) << "only in states 1 and 2";
    DWORD brightness = 0;
    EXPECT_EQ(1, ConexantReadPicture(driver, 9, &brightness, 0));
    // 169 - 189 is negative and wraps in the unsigned DWORD, so the caller gets -20 as 0xFFFFFFEC.
    EXPECT_EQ(0xA9u - 189, brightness);
    // The picture id is also the register number, so 9 goes to register 9 and 13 to register D.
    // Each write stands alone, without a read before it.
    EXPECT_EQ(1, ConexantWritePicture(driver, 9, 10, 1));
    EXPECT_EQ(1, ConexantWritePicture(driver, 13, 200, 0));
    EXPECT_EQ(1, ConexantSetIfDemod(driver, 5, true));
    EXPECT_EQ(1, ConexantSetIfDemod(driver, 4)) << "nothing to do for other standards";
    BYTE stored = 0;
    // The EEPROM calls use the same device and modes as byte transfers to 0xA2: 51 with mode 3 to
    // read and mode 2 to write.
    EXPECT_EQ(1, ConexantEepromRead(driver, 0x20, &stored));
    EXPECT_EQ(0xA9, stored);
    EXPECT_EQ(1, ConexantEepromWrite(driver, 0x20, 0x42));
    EXPECT_EQ((std::vector<std::string>{"Get 21/1/2", "Set 21/0/2=A3", "Get 21/1/9", "Set 21/0/9=57",
                                        "Set 21/0/D=49", "Set 43/8/0=3610", "Get 51/3/20", "Set 51/2/20=42"}),
              driver->calls);
    driver->Release();
    EXPECT_EQ(0, ConexantEepromRead(nullptr, 0, &stored));
}

}  // namespace conexant_access_test
