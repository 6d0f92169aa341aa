// The back-ends that send USB vendor requests to a box's bridge chip through
// the request tunnel on its capture filter, as the driver sees them: every
// request is recorded as the bytes of its setup packet and data, and compared
// whole with the packets the bridge's protocol prescribes.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "CaseNames.h"
#include "TestClock.h"
#include "UsbBridgeAccess.h"
#include "UsbRequestAccess.h"
#include "UsbRequestTunnel.h"
#include "UsbVendorRequest.h"
#include "platform/com.h"

namespace usb_tunnel_back_end_test {

// Puts a space between bytes but none at either end, and pads each byte to two capital digits, so
// a request compares as plain text: the bytes C0 and 0E give "C0 0E", and a count of zero gives an
// empty string.
std::string HexBytes(const BYTE* bytes, size_t count)
{
    std::string text;
    for (size_t i = 0; i < count; ++i) {
        char hex[4];
        std::snprintf(hex, sizeof hex, "%02X", bytes[i]);
        if (!text.empty()) text += ' ';
        text += hex;
    }
    return text;
}

// The bridge's end of the tunnel: records each request (the setup packet and
// data bytes as hex), answers the Get that follows with what `answer` gives
// for it (nothing by default), and can claim another reply count than the
// bytes it sends.
class TunnelDriver final : public platform::com::Object<IKsPropertySet> {
public:
    // The 48-byte block is read by fixed offsets: 24 bytes of header, 18 bytes of request (8 of
    // setup packet and up to 10 of data), two bytes skipped, and the byte count at 44.
    HRESULT Set(REFGUID set, DWORD id, LPVOID instance, DWORD instanceLength, LPVOID data, DWORD dataLength) override
    {
        EXPECT_TRUE(IsEqualGUID(set, PROPSETID_UsbRequestTunnel));
        EXPECT_EQ(0u, id);
        EXPECT_EQ(48u, instanceLength);
        EXPECT_EQ(48u, dataLength);
        const BYTE* bytes = static_cast<const BYTE*>(data);
        DWORD count;
        std::memcpy(&count, bytes + 44, 4);
        // The cap of 18 keeps a wrong count from reading on past the request area, into the count
        // itself and beyond the block.
        std::vector<BYTE> request(bytes + 24, bytes + 24 + std::min<DWORD>(count, 18));
        requests.push_back(HexBytes(request.data(), request.size()));
        // The request is recorded before this check, so the failing one also appears in
        // `requests`. A failed Set leaves `m_pending` as it was.
        if (static_cast<int>(requests.size()) == failAt) return E_FAIL;
        // Replaced on each Set that succeeds, even by an empty answer, so a Get never hands out
        // the reply to an earlier request.
        m_pending = answer ? answer(request) : std::vector<BYTE>{};
        return S_OK;
    }
    HRESULT Get(REFGUID set, DWORD id, LPVOID instance, DWORD instanceLength, LPVOID data, DWORD dataLength,
                DWORD* returned) override
    {
        EXPECT_TRUE(IsEqualGUID(set, PROPSETID_UsbRequestTunnel));
        EXPECT_EQ(48u, dataLength);
        const BYTE* query = static_cast<const BYTE*>(instance);
        // The instance of a Get must carry no left-over request: bytes 24 to 41 and the count at
        // 44 to 47 have to be zero. Bytes 42 and 43 lie between the two and are not checked.
        for (int at = 24; at < 48; ++at) {
            if (at < 42 || at >= 44) {
                EXPECT_EQ(0, query[at]) << "the query's request area at " << at;
            }
        }
        BYTE* reply = static_cast<BYTE*>(data);
        // Up to 20 bytes go to offsets 24 to 43. One more would run into the count at 44, which is
        // written separately below.
        std::copy_n(m_pending.begin(), std::min<size_t>(m_pending.size(), 20), reply + 24);
        DWORD count = claimedCount.value_or(static_cast<DWORD>(m_pending.size()));
        std::memcpy(reply + 44, &count, 4);
        return S_OK;
    }
    HRESULT QuerySupported(REFGUID, DWORD, DWORD* typeSupport) override
    {
        *typeSupport = KSPROPERTY_SUPPORT_GET | KSPROPERTY_SUPPORT_SET;
        return S_OK;
    }

    // Grows in the order of sending until a test clears it. Clearing also restarts the numbering
    // that `failAt` uses.
    std::vector<std::string> requests;
    std::function<std::vector<BYTE>(const std::vector<BYTE>&)> answer;
    // While set, it replaces the true count in each reply, and a value of 0 counts as set. The
    // bytes themselves are still copied.
    std::optional<DWORD> claimedCount;
    // The 1-based position in `requests` of the Set that fails. Zero fails none, since the list
    // already holds the current request when it is compared.
    int failAt = 0;

private:
    std::vector<BYTE> m_pending;
};

// Holds a recording driver and a back-end attached to it for the length of a test. `access` is
// built before the constructor's body attaches it. The Release in the destructor pairs with the
// `new` and runs before `access` is destroyed, because members go after the body.
template <typename Access>
struct Attached {
    Attached() : driver(new TunnelDriver) { attached = access.Attach(driver, 0); }
    ~Attached() { driver->Release(); }
    TunnelDriver* driver;
    Access access;
    HRESULT attached;
};

// One operation of a request back-end and the request it must send.
struct RequestCase {
    const char* name;
    bool trident;
    std::function<HRESULT(CUsbRequestAccess&)> operation;
    // The whole exchange: the operation must send this one request and no other.
    const char* request;
};

class UsbRequestAccessRequests : public testing::TestWithParam<RequestCase> {};

TEST_P(UsbRequestAccessRequests, SendTheBridgesPacket)
{
    testing_support::VirtualClock clock;
    const RequestCase& c = GetParam();
    TunnelDriver* driver = new TunnelDriver;
    // Requests that start with C0 read from the device and need a reply byte to succeed. Those
    // that start with 40 write and get an empty answer.
    driver->answer = [](const std::vector<BYTE>& request) {
        return request[0] == 0xC0 ? std::vector<BYTE>{0x5A} : std::vector<BYTE>{};
    };
    CUsbRequestAccess plain;
    CTridentUsbAccess trident;
    // Both objects exist, but only the chosen one is attached. The operation runs through the base
    // reference, so the Trident cases also show that its line methods override the base ones.
    CUsbRequestAccess& access = c.trident ? trident : plain;
    ASSERT_EQ(S_OK, access.Attach(driver, 0));
    EXPECT_EQ(S_OK, c.operation(access));
    // Comparing the whole list also shows that Attach sent nothing of its own and that nothing was
    // sent twice.
    EXPECT_EQ((std::vector<std::string>{c.request}), driver->requests);
    driver->Release();
}

// A packet reads as request type, request, then value, index and length, each low byte first.
// GPIO_Write takes the level first and the pin second, and uses the low byte of both: (1, 0x104)
// is level 1 on pin 4, sent as bit 0 of port 3. A single register byte travels in the index with
// length 0, while a block follows the packet as data.
const RequestCase kRequestCases[] = {
    {"RegisterReadDropsTheReadBit", false, [](CUsbRequestAccess& a) { BYTE v; return a.I2C_ReadByte(0xC3, 0x1B, &v); },
     "C0 10 C2 1B 00 00 01 00"},
    {"RegisterWrite", false, [](CUsbRequestAccess& a) { return a.I2C_WriteByte(0xC2, 0x05, 0x7A); },
     "40 10 C2 05 7A 00 00 00"},
    {"ReadWithoutSubAddress", false, [](CUsbRequestAccess& a) { BYTE b[1] = {0xC3}; return a.I2C_ReadSeq(b, 1); },
     "C0 09 C2 00 00 00 01 00"},
    {"BlockWrite", false,
     [](CUsbRequestAccess& a) {
         // Chip address, sub-address, then the data: five bytes make a request of length 3.
         BYTE b[] = {0xC2, 0x1B, 0x6F, 0x8E, 0x01};
         return a.I2C_WriteSeq(b, 5);
     },
     "40 10 C2 1B 00 00 03 00 6F 8E 01"},
    {"GpioPinTakesTheLowByte", false, [](CUsbRequestAccess& a) { return a.GPIO_Write(1, 0x104); },
     "40 03 00 03 01 00 00 00"},
    {"GpioPinSeven", false, [](CUsbRequestAccess& a) { return a.GPIO_Write(0x100, 7); }, "40 03 05 03 00 00 00 00"},
    {"ResetLineInvertedOnPinZero", false, [](CUsbRequestAccess& a) { return a.SetResetLine(1); },
     "40 03 01 01 00 00 00 00"},
    {"TridentResetLineOnPinOne", true, [](CUsbRequestAccess& a) { return a.SetResetLine(1); },
     "40 03 02 01 01 00 00 00"},
    {"TridentAuxLineOnPinZero", true, [](CUsbRequestAccess& a) { return a.SetAuxLine(1); },
     "40 03 01 01 01 00 00 00"},
    {"BridgeRegisterWrite", false, [](CUsbRequestAccess& a) { return a.WriteRegister(0x112, 0x134); },
     "40 07 12 00 34 00 00 00"},
    {"BridgeRegisterRead", false, [](CUsbRequestAccess& a) { BYTE v; return a.ReadRegister(0x12, &v); },
     "C0 07 12 00 00 00 01 00"},
};

// GoogleTest needs names that are unique and made of letters, digits and underscores, so a new
// case must be named that way too.
INSTANTIATE_TEST_SUITE_P(Operations, UsbRequestAccessRequests, testing::ValuesIn(kRequestCases),
                         [](const testing::TestParamInfo<RequestCase>& info) { return std::string(info.param.name); });

TEST(UsbRequestAccess, RefusesBadArgumentsWithoutSendingAnything)
{
    Attached<CUsbRequestAccess> bus;
    BYTE block[13] = {0xC2, 0x1B};
    // Two bytes are only the chip address and the sub-address, with no data to write.
    EXPECT_EQ(E_INVALIDARG, bus.access.I2C_WriteSeq(block, 2));
    // Thirteen bytes leave 11 of data. With the 8 of the setup packet that makes 19, one more than
    // the request area holds.
    EXPECT_EQ(E_INVALIDARG, bus.access.I2C_WriteSeq(block, 13));
    EXPECT_EQ(E_INVALIDARG, bus.access.I2C_ReadSeq(block, 2));
    EXPECT_EQ(E_INVALIDARG, bus.access.GPIO_Write(1, 8));
    EXPECT_EQ(E_POINTER, bus.access.I2C_WriteSeq(nullptr, 5));
    EXPECT_EQ(E_POINTER, bus.access.I2C_ReadByte(0xC2, 0, nullptr));
    BYTE longRequest[20] = {};
    DWORD length = 19;
    // The buffer has room for 19 bytes, but the tunnel takes 18. The refusal is S_FALSE, which
    // SUCCEEDED() accepts, so a caller has to compare with S_OK.
    EXPECT_EQ(S_FALSE, bus.access.Transfer(longRequest, &length, sizeof longRequest));
    EXPECT_EQ(1, bus.access.GPIO_Read(nullptr)) << "no GPIO word to read";
    EXPECT_TRUE(bus.driver->requests.empty());

    CUsbRequestAccess unattached;
    BYTE value = 0;
    EXPECT_EQ(E_POINTER, unattached.Attach(nullptr, 0));
    EXPECT_EQ(E_FAIL, unattached.I2C_ReadByte(0xC2, 0, &value));
    EXPECT_EQ(E_FAIL, unattached.WriteRegister(1, 1));
    // Without an interface the pin write answers E_POINTER, where the I2C and register calls above
    // answer E_FAIL.
    EXPECT_EQ(E_POINTER, unattached.GPIO_Write(1, 0));
    EXPECT_EQ(S_FALSE, unattached.SendSetup(block));
}

TEST(UsbRequestAccess, ReadsTakeTheFirstReplyByteAndABlockWriteWaitsForTheBridge)
{
    testing_support::VirtualClock clock;
    Attached<CUsbRequestAccess> bus;
    bus.driver->answer = [](const std::vector<BYTE>&) { return std::vector<BYTE>{0x4C}; };
    BYTE value = 0;
    EXPECT_EQ(S_OK, bus.access.I2C_ReadByte(0x86, 0x1B, &value));
    EXPECT_EQ(0x4C, value);
    // The one byte serves both ways: it holds the chip address going in and the status coming
    // back.
    BYTE status[1] = {0xC2};
    EXPECT_EQ(S_OK, bus.access.I2C_ReadSeq(status, 1));
    EXPECT_EQ(0x4C, status[0]);

    BYTE block[] = {0xC2, 0x0B, 0x01};
    DWORD started = GetTickCount();
    EXPECT_EQ(S_OK, bus.access.I2C_WriteSeq(block, 3));
    // The wait can be compared exactly because the ticks come from the virtual clock.
    EXPECT_EQ(5u, GetTickCount() - started);
}

// Replies the bridge could send that would reach outside the caller's
// buffer, or leave a read with nothing: each fails or is cut, nothing moves
// past the buffer, and no stale byte is taken for an answer.
TEST(UsbRequestAccess, HostileReplyCountsNeverReachPastTheBuffer)
{
    Attached<CUsbRequestAccess> bus;
    bus.driver->answer = [](const std::vector<BYTE>&) { return std::vector<BYTE>(20, 0x77); };
    bus.driver->claimedCount = 4000;
    BYTE buffer[12];
    // The filler differs from the 0x77 of the reply, so a write past the caller's eight bytes
    // would show in buffer[8].
    std::memset(buffer, 0xEE, sizeof buffer);
    buffer[0] = 0xC0;
    DWORD length = 8;
    EXPECT_EQ(S_OK, bus.access.Transfer(buffer, &length, 8));
    // The claimed 4000 is cut to the room the caller gave, so the length can be used as a count of
    // valid bytes.
    EXPECT_EQ(8u, length);
    EXPECT_EQ(0xEE, buffer[8]) << "nothing past the 8 bytes the caller has";

    // The driver still copies its 20 bytes of 0x77 but says that none are valid. The reads must go
    // by the count, and the marks 0x11 and 0x22 show that the caller's variables stay untouched.
    bus.driver->claimedCount = 0;
    BYTE value = 0x11;
    EXPECT_EQ(E_FAIL, bus.access.I2C_ReadByte(0xC2, 0, &value)) << "a read without a reply byte";
    EXPECT_EQ(0x11, value);
    BYTE reg = 0x22;
    EXPECT_EQ(E_FAIL, bus.access.ReadRegister(3, &reg));
    EXPECT_EQ(0x22, reg);

    bus.driver->claimedCount.reset();
    // Aims at the very next request, whatever number the steps above have sent.
    bus.driver->failAt = static_cast<int>(bus.driver->requests.size()) + 1;
    EXPECT_EQ(E_FAIL, bus.access.I2C_ReadByte(0xC2, 0, &value)) << "a failed Set is returned";
    EXPECT_EQ(0x11, value);
}

// The Drummet and Fallowin boxes' bridge: an EEPROM at A0 whose width decides
// the request form, the bytes read back by request 14 at offsets 1 and 16
// deciding.
struct EepromProbeCase {
    const char* name;
    BYTE atOffsetOne;
    BYTE atOffsetSixteen;
    bool oneByte;
    // All the requests that Attach sends, in order, including those that put the first byte back.
    std::vector<std::string> probe;
};

// Plays the EEPROM without any memory: writes change nothing, and each read has a fixed answer.
// For request 14 (0E in the packets) r[4] is the low byte of the offset. The first byte reads as
// 0x31 through request 14 and as 0x32 through request 16, so a restoring write shows which read
// its value came from.
std::function<std::vector<BYTE>(const std::vector<BYTE>&)> EepromAnswers(BYTE one, BYTE sixteen)
{
    return [one, sixteen](const std::vector<BYTE>& r) -> std::vector<BYTE> {
        if (r[0] != 0xC0) return {};
        if (r[1] == 14 && r[4] == 1) return {one};
        if (r[1] == 14 && r[4] == 16) return {sixteen};
        if (r[1] == 14) return {0x31};
        return {0x32};
    };
}

class UsbBridgeEepromProbe : public testing::TestWithParam<EepromProbeCase> {};

TEST_P(UsbBridgeEepromProbe, DecidesTheRequestFormsAndRestoresTheFirstByte)
{
    testing_support::VirtualClock clock;
    const EepromProbeCase& c = GetParam();
    TunnelDriver* driver = new TunnelDriver;
    driver->answer = EepromAnswers(c.atOffsetOne, c.atOffsetSixteen);
    CUsbBridgeAccess bus;
    DWORD started = GetTickCount();
    ASSERT_EQ(S_OK, bus.Attach(driver, 0));
    EXPECT_GE(GetTickCount() - started, 100u) << "the EEPROM is given its write time";
    EXPECT_EQ(c.oneByte, bus.EepromTakesOneByteAddresses());
    EXPECT_EQ(c.probe, driver->requests);

    // Drops the probe's requests, so that the list below holds just the three operations.
    driver->requests.clear();
    BYTE value = 0;
    EXPECT_EQ(S_OK, bus.I2C_ReadByte(0xBB, 0x30, &value));
    // Address 0x43 takes the same form with either EEPROM. The probe's result changes the form for
    // 0xBB and 0xA0 only.
    EXPECT_EQ(S_OK, bus.I2C_ReadByte(0x43, 7, &value));
    EXPECT_EQ(S_OK, bus.I2C_WriteByte(0xA0, 0x10, 0x55));
    // With two-byte addresses, offset 0x30 travels in the index and the chip address keeps its
    // read bit (BB). In the one-byte form the offset moves into the value's high byte and BB
    // becomes BA.
    const std::vector<std::string> twoByteForms = {"C0 0E BB 00 30 00 01 00", "C0 10 42 07 00 00 01 00",
                                                   "40 0E A0 00 10 00 01 00 55"};
    const std::vector<std::string> oneByteForms = {"C0 10 BA 30 00 00 01 00", "C0 10 42 07 00 00 01 00",
                                                   "40 10 A0 10 55 00 00 00"};
    EXPECT_EQ(c.oneByte ? oneByteForms : twoByteForms, driver->requests);
    driver->Release();
}

// The probe reads the first byte in both forms, writes the mark 99 at offset 0 and looks for it at
// offset 1, then at 16 only if 1 showed it. Seen at both, the chip takes one-byte addresses and
// the first byte is restored in both forms, 32 and then 31. Otherwise only 31 is written back. In
// the second case offset 1 gives 31, so offset 16 is never read.
const EepromProbeCase kProbeCases[] = {
    {"OneByteAddresses", 0x99, 0x99, true,
     {"C0 0E A0 00 00 00 01 00", "C0 10 A0 00 00 00 01 00", "40 0E A0 00 00 00 01 00 99", "C0 0E A0 00 01 00 01 00",
      "C0 0E A0 00 10 00 01 00", "40 10 A0 00 32 00 00 00", "40 0E A0 00 00 00 01 00 31"}},
    {"TwoByteAddresses", 0x31, 0x31, false,
     {"C0 0E A0 00 00 00 01 00", "C0 10 A0 00 00 00 01 00", "40 0E A0 00 00 00 01 00 99", "C0 0E A0 00 01 00 01 00",
      "40 0E A0 00 00 00 01 00 31"}},
    {"MarkOnlyAtOffsetOne", 0x99, 0x31, false,
     {"C0 0E A0 00 00 00 01 00", "C0 10 A0 00 00 00 01 00", "40 0E A0 00 00 00 01 00 99", "C0 0E A0 00 01 00 01 00",
      "C0 0E A0 00 10 00 01 00", "40 0E A0 00 00 00 01 00 31"}},
};

INSTANTIATE_TEST_SUITE_P(Eeproms, UsbBridgeEepromProbe, testing::ValuesIn(kProbeCases),
                         [](const testing::TestParamInfo<EepromProbeCase>& info) {
                             return std::string(info.param.name);
                         });

// Attaching already sends the EEPROM probe, so the list is emptied here and a test sees only the
// requests of its own calls.
struct Bridge : Attached<CUsbBridgeAccess> {
    Bridge()
    {
        driver->requests.clear();
    }
};

TEST(UsbBridgeAccess, BlockReadsAndTheTunersStatusByte)
{
    Bridge bus;
    bus.driver->answer = [](const std::vector<BYTE>& r) -> std::vector<BYTE> {
        if (r[1] == 9) return {0x48};
        // r[6] is the low byte of the packet's length, so the reply is as long as the back-end
        // asked for.
        return std::vector<BYTE>(r[6], 0x60);
    };
    BYTE status[1] = {0xC1};
    EXPECT_EQ(S_OK, bus.access.I2C_ReadSeq(status, 1));
    EXPECT_EQ(0x48, status[0]);
    // Two bytes of address and a total length of 3 ask for 3 - 2 = 1 byte. The reply goes to the
    // front of the buffer, over the chip address.
    BYTE reg[3] = {0x86, 0x00, 0x11};
    EXPECT_EQ(S_OK, bus.access.I2C_ReadSeq(reg, 3));
    EXPECT_EQ(0x60, reg[0]);
    EXPECT_EQ(0x11, reg[2]) << "one byte read";
    BYTE block[13] = {0x86, 0x00};
    EXPECT_EQ(E_INVALIDARG, bus.access.I2C_ReadSeq(block, 2));
    EXPECT_EQ(E_INVALIDARG, bus.access.I2C_ReadSeq(block, 13));
    EXPECT_EQ(E_POINTER, bus.access.I2C_ReadSeq(nullptr, 3));
    // The three refused calls add nothing to the list. The status read keeps the address C1 here,
    // while CUsbRequestAccess clears the read bit.
    EXPECT_EQ((std::vector<std::string>{"C0 09 C1 00 00 00 01 00", "C0 10 86 00 00 00 01 00"}), bus.driver->requests);

    // A reply longer than the room asked for stays inside the buffer.
    bus.driver->answer = [](const std::vector<BYTE>&) { return std::vector<BYTE>(20, 0x61); };
    // Only one byte is asked for but 20 arrive. The 0xEE after the third byte would show an
    // overrun.
    BYTE guarded[5] = {0x86, 0x00, 0, 0xEE, 0xEE};
    EXPECT_EQ(S_OK, bus.access.I2C_ReadSeq(guarded, 3));
    EXPECT_EQ(0xEE, guarded[3]);
}

TEST(UsbBridgeAccess, LongBlockWritesGoInChunksOfEightToOneSubAddress)
{
    // Declared before `bus`, so that it is in place when the constructor attaches the back-end.
    testing_support::VirtualClock clock;
    Bridge bus;
    BYTE block[22] = {0xC2, 0x1B};
    for (int i = 0; i < 20; ++i) block[2 + i] = static_cast<BYTE>(i + 1);
    DWORD started = GetTickCount();
    // 22 bytes less the two of address leave 20, sent as 8, 8 and 4. Two full chunks give the wait
    // of 4 ms, and the last, shorter one adds none.
    EXPECT_EQ(S_OK, bus.access.I2C_WriteSeq(block, 22));
    EXPECT_EQ(4u, GetTickCount() - started) << "2 ms after each chunk of 8";
    EXPECT_EQ((std::vector<std::string>{"40 10 C2 1B 00 00 08 00 01 02 03 04 05 06 07 08",
                                        "40 10 C2 1B 00 00 08 00 09 0A 0B 0C 0D 0E 0F 10",
                                        "40 10 C2 1B 00 00 04 00 11 12 13 14"}),
              bus.driver->requests);

    bus.driver->requests.clear();
    EXPECT_EQ(S_OK, bus.access.I2C_WriteSeq(block, 11)) << "nine data bytes go in one request";
    EXPECT_EQ((std::vector<std::string>{"40 10 C2 1B 00 00 09 00 01 02 03 04 05 06 07 08 09"}),
              bus.driver->requests);
    EXPECT_EQ(E_INVALIDARG, bus.access.I2C_WriteSeq(block, 2));
    EXPECT_EQ(E_POINTER, bus.access.I2C_WriteSeq(nullptr, 5));
    EXPECT_EQ(1u, bus.driver->requests.size());
}

TEST(UsbBridgeAccess, GpioPinsAndRegisters)
{
    Bridge bus;
    // Pin 1 is bit 2 of port 1, pin 7 bit 5 of port 3.
    bus.driver->answer = [](const std::vector<BYTE>& r) -> std::vector<BYTE> {
        if (r[0] != 0xC0) return {};
        // The answer depends on the port alone, so the back-end has to pick each pin's own bit.
        // Bit 2 of port 1 sets pin 1 and bit 5 of port 3 sets pin 7: 0x02 + 0x80 = 0x82.
        if (r[1] == 3) return {static_cast<BYTE>(r[3] == 1 ? 0x04 : 0x20)};
        return {0x3C};
    };
    DWORD pins = 0;
    EXPECT_EQ(S_OK, bus.access.GPIO_Read(&pins));
    EXPECT_EQ(0x82u, pins);
    EXPECT_EQ(7u, bus.driver->requests.size()) << "pins 7 down to 1";
    EXPECT_EQ("C0 03 00 03 00 00 01 00", bus.driver->requests.front());

    bus.driver->requests.clear();
    // Any value but zero is sent as level 1, on pin 1 and without the inversion that
    // CUsbRequestAccess applies.
    EXPECT_EQ(S_OK, bus.access.SetResetLine(5));
    EXPECT_EQ(S_OK, bus.access.GPIO_Write(0, 4));
    EXPECT_EQ(E_INVALIDARG, bus.access.GPIO_Write(1, 8));
    EXPECT_EQ(S_OK, bus.access.WriteRegister(0x10, 0x77));
    BYTE reg = 0;
    EXPECT_EQ(S_OK, bus.access.ReadRegister(0x10, &reg));
    EXPECT_EQ(0x3C, reg);
    EXPECT_EQ((std::vector<std::string>{"40 03 02 01 01 00 00 00", "40 03 00 03 00 00 00 00",
                                        "40 07 10 00 77 00 00 00", "C0 07 10 00 00 00 01 00"}),
              bus.driver->requests);
}

TEST(UsbVendorRequest, RefusesWithoutAnInterfaceOrOutsideItsLimits)
{
    CUsbVendorRequest request;
    BYTE value = 0;
    EXPECT_EQ(E_POINTER, request.Attach(nullptr));
    EXPECT_EQ(E_POINTER, request.ReadByte14(0xA0, 0, &value));
    // Pin 0 gets as far as the missing interface, so it may be written although it cannot be read.
    // WritePin takes the pin first, the reverse of GPIO_Write.
    EXPECT_EQ(E_POINTER, request.WritePin(0, 1));
    BYTE setup[20] = {};
    EXPECT_EQ(E_INVALIDARG, request.SendSetup(setup));
    // The object is still unattached, so E_INVALIDARG here shows that the limits are tested before
    // the interface.
    EXPECT_EQ(E_INVALIDARG, request.ReadPin(0, &value)) << "pin 0 cannot be read";
    EXPECT_EQ(E_INVALIDARG, request.WritePin(8, 1));
}

}  // namespace usb_tunnel_back_end_test
