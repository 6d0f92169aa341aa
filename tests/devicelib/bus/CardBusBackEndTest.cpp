// The bus back-ends of the BlackBird and Raptor cards and the DVB-C card's
// refusing bus, as their drivers see them: each property call is recorded
// with its bytes and compared whole with what the driver's protocol
// prescribes.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "BlackBirdAccess.h"
#include "DvbcBusAccess.h"
#include "RaptorAccess.h"
#include "TestClock.h"
#include "platform/com.h"

namespace card_bus_back_end_test {

// Upper-case digits without prefix or padding: 0x0B prints as "B". The expected call strings below
// depend on this form.
std::string Hex(DWORD value)
{
    char text[16];
    std::snprintf(text, sizeof text, "%X", value);
    return text;
}

// Copies instead of casting, so the offset need not be aligned. The bytes are taken in the host's
// little-endian order.
DWORD DwordAt(const BYTE* bytes, int offset)
{
    DWORD value;
    std::memcpy(&value, bytes + offset, 4);
    return value;
}

// A driver property set that records each call, answers Gets from `reply`
// (copied to the reply offset) and `registers`, fails the call numbered
// `failAt` (from 1) with E_FAIL, and offers each property in the directions
// of `support` (Get and Set for an id not listed).
class RecordingDriver : public platform::com::Object<IKsPropertySet> {
public:
    explicit RecordingDriver(const GUID& set) : m_set(set) {}

    // The instance data is ignored; only the property data is described and compared.
    HRESULT Set(REFGUID set, DWORD id, LPVOID, DWORD instanceLength, LPVOID data, DWORD dataLength) override
    {
        EXPECT_TRUE(IsEqualGUID(set, m_set));
        return Answer(Describe("Set", id, static_cast<const BYTE*>(data), dataLength));
    }
    HRESULT Get(REFGUID set, DWORD id, LPVOID, DWORD, LPVOID data, DWORD dataLength, DWORD*) override
    {
        EXPECT_TRUE(IsEqualGUID(set, m_set));
        BYTE* bytes = static_cast<BYTE*>(data);
        // Described before Fill runs, so the entry shows the request as the caller sent it and not
        // the reply that may overwrite the same bytes.
        HRESULT result = Answer(Describe("Get", id, bytes, dataLength));
        // A call made to fail leaves the caller's buffer untouched.
        if (result == S_OK) Fill(id, bytes, dataLength);
        return result;
    }
    // Queries are not added to `calls`, so the tests can compare that list with the transfers
    // alone.
    HRESULT QuerySupported(REFGUID set, DWORD id, DWORD* typeSupport) override
    {
        if (!IsEqualGUID(set, m_set)) return E_PROP_SET_UNSUPPORTED;
        auto found = support.find(id);
        *typeSupport = found == support.end() ? KSPROPERTY_SUPPORT_GET | KSPROPERTY_SUPPORT_SET : found->second;
        // An id listed with 0 counts as unsupported, which differs from an id not listed at all.
        return *typeSupport ? S_OK : E_PROP_ID_UNSUPPORTED;
    }

    std::vector<std::string> calls;
    std::vector<BYTE> reply;
    std::map<DWORD, DWORD> registers;
    std::map<DWORD, DWORD> support;
    // Compared with the length of `calls`, so clearing that list restarts the count. The length is
    // at least 1 by then, so 0 lets every call succeed.
    int failAt = 0;

protected:
    // Turns one request into its text entry; `bytes` is the whole property buffer, header fields
    // included.
    virtual std::string Describe(const char* call, DWORD id, const BYTE* bytes, DWORD length) = 0;
    // Writes the answer of a successful Get into the caller's buffer, at the place the property's
    // layout gives it.
    virtual void Fill(DWORD id, BYTE* bytes, DWORD length) = 0;

private:
    HRESULT Answer(std::string entry)
    {
        // Recorded before the outcome is decided, so a failed call appears in the list too.
        calls.push_back(std::move(entry));
        return static_cast<int>(calls.size()) == failAt ? E_FAIL : S_OK;
    }

    GUID m_set;
};

// The BlackBird set: "Get 6 C0/1" (block: address/length), "Set 4 2/2"
// (GPIO: mask/value), "Get 2 A0/21" (byte: address/sub-address).
class BlackBirdDriver final : public RecordingDriver {
public:
    BlackBirdDriver() : RecordingDriver(PROPSETID_BlackBird) {}

protected:
    std::string Describe(const char* call, DWORD id, const BYTE* bytes, DWORD length) override
    {
        std::string entry = std::string(call) + " " + std::to_string(id) + " ";
        // The block layout has 256 data bytes from offset 24 and its length at 280. The first data
        // byte doubles as the device address.
        if (id == 6) return entry + Hex(bytes[24]) + "/" + std::to_string(DwordAt(bytes, 280));
        if (id == 2 || id == 4) return entry + Hex(DwordAt(bytes, 24)) + "/" + Hex(DwordAt(bytes, 28));
        return entry + "length " + std::to_string(length);
    }
    void Fill(DWORD id, BYTE* bytes, DWORD length) override
    {
        // The answer of property 2 follows its two request words, at 32. That of property 4
        // replaces the second word, at 28, and a block answer starts at 24, over the address byte.
        // The test must keep `reply` within the buffer.
        std::memcpy(bytes + (id == 2 ? 32 : id == 4 ? 28 : 24), reply.data(), reply.size());
    }
};

// Pairs a recording driver with the access object under test. The result of Attach is stored
// because a constructor cannot return it, and the driver stays reachable so that tests can script
// replies and failures after attaching.
template <typename Driver, typename Access>
struct Attached {
    Attached() : driver(new Driver) { attached = access.Attach(driver, 0); }
    // Gives up the creator's reference. This body runs before the `access` member is destroyed.
    ~Attached() { driver->Release(); }
    Driver* driver;
    Access access;
    HRESULT attached;
};

using BlackBird = Attached<BlackBirdDriver, CBlackBirdAccess>;

// A support value of 0 for property 0 makes the query fail, and Attach hands that code on. The
// read that follows still reaches the driver, so a failed Attach does not mean an empty object.
// Sub-address 33 appears as 21 because the entries are hexadecimal.
TEST(BlackBirdAccess, AttachIsDecidedByTheChipIdPropertyButKeepsTheInterface)
{
    BlackBirdDriver* driver = new BlackBirdDriver;
    driver->support[0] = 0;
    CBlackBirdAccess access;
    EXPECT_EQ(E_PROP_ID_UNSUPPORTED, access.Attach(driver, 0));
    BYTE value = 0;
    driver->reply = {0x47};
    EXPECT_EQ(S_OK, access.I2C_ReadByte(0xA0, 33, &value)) << "the interface stays held";
    EXPECT_EQ(0x47, value);
    EXPECT_EQ((std::vector<std::string>{"Get 2 A0/21"}), driver->calls);
    driver->Release();

    CBlackBirdAccess unattached;
    EXPECT_EQ(E_POINTER, unattached.Attach(nullptr, 0));
    EXPECT_EQ(E_FAIL, unattached.I2C_ReadByte(0xA0, 0, &value));
    EXPECT_EQ(E_FAIL, unattached.GPIO_Write(1, 1));
}

TEST(BlackBirdAccess, BlockReadsKeepTheAddressByteAndWritesClearTheReadBit)
{
    BlackBird bus;
    ASSERT_EQ(S_OK, bus.attached);
    bus.driver->reply = {0x71, 0x08};
    // The first byte carries the address in and the first reply byte out, so 0xC0 has become 0x71
    // after the read.
    BYTE status[2] = {0xC0, 0};
    EXPECT_EQ(S_OK, bus.access.I2C_ReadSeq(status, 2));
    EXPECT_EQ(0x71, status[0]);
    EXPECT_EQ(0x08, status[1]);
    // Bit 0 of the address is the read bit: 0xC1 must go out as 0xC0.
    BYTE pll[5] = {0xC1, 0x1D, 0xF0, 0x8E, 0x08};
    EXPECT_EQ(S_OK, bus.access.I2C_WriteSeq(pll, 5));
    EXPECT_EQ(0xC0, pll[0]) << "cleared in the caller's buffer";
    EXPECT_EQ((std::vector<std::string>{"Get 6 C0/2", "Set 6 C0/5"}), bus.driver->calls);

    BYTE large[257] = {0xC0};
    EXPECT_EQ(E_INVALIDARG, bus.access.I2C_WriteSeq(large, 257)) << "the payload holds 256 bytes";
    EXPECT_EQ(E_INVALIDARG, bus.access.I2C_ReadSeq(large, 257));
    // One byte would be the address alone, with nothing to write.
    EXPECT_EQ(E_INVALIDARG, bus.access.I2C_WriteSeq(pll, 1));
    EXPECT_EQ(E_INVALIDARG, bus.access.I2C_ReadSeq(status, 0));
    EXPECT_EQ(E_INVALIDARG, bus.access.I2C_WriteByte(0xA0, -1, 0));
    EXPECT_EQ(2u, bus.driver->calls.size()) << "refused transfers send nothing";
}

// The arguments are value, then mask, while the driver's buffer holds the mask first: value 2
// under mask 6 is logged as "6/2". The pause asked for is 50 ms, yet 100 ms must pass on the
// virtual clock.
TEST(BlackBirdAccess, GpioWritesHoldTheLinesStill100MsWhateverThePauseAsked)
{
    testing_support::VirtualClock clock;
    BlackBird bus;
    DWORD started = GetTickCount();
    EXPECT_EQ(S_OK, bus.access.GPIO_WriteWait(0x2, 0x6, 50));
    EXPECT_EQ(100u, GetTickCount() - started);
    // The write above was call 1, so 2 hits the next one.
    bus.driver->failAt = 2;
    started = GetTickCount();
    EXPECT_EQ(E_FAIL, bus.access.GPIO_Write(0x4, 0x4));
    EXPECT_EQ(100u, GetTickCount() - started) << "after a failed write too";

    bus.driver->failAt = 0;
    // Least significant byte first, so these four bytes read as 0x02345678.
    bus.driver->reply = {0x78, 0x56, 0x34, 0x02};
    DWORD word = 0;
    EXPECT_EQ(S_OK, bus.access.GPIO_Read(&word));
    EXPECT_EQ(0x02345678u, word);
    EXPECT_EQ((std::vector<std::string>{"Set 4 6/2", "Set 4 4/4", "Get 4 FFFFFFF/0"}), bus.driver->calls);
}

// The four reply bytes are two 16-bit little-endian ids: 34 12 gives 0x1234 and 78 56 gives
// 0x5678. The reset line reports success here, while the register operations report failure.
TEST(BlackBirdAccess, ChipIdsAndTheOperationsItLeavesToTheBase)
{
    BlackBird bus;
    bus.driver->reply = {0x34, 0x12, 0x78, 0x56};
    DWORD first = 0;
    DWORD second = 0;
    EXPECT_EQ(S_OK, bus.access.GetChipIds(&first, &second));
    EXPECT_EQ(0x1234u, first);
    EXPECT_EQ(0x5678u, second);
    EXPECT_EQ(S_OK, bus.access.SetResetLine(1));
    EXPECT_EQ(E_FAIL, bus.access.WriteRegister(0x10, 1));
    BYTE value = 0;
    EXPECT_EQ(E_FAIL, bus.access.ReadRegister(0x10, &value));
}

// The Raptor set: "S0 2 C0 2 | 0B 55" (I2C request: mode, address, count and
// the bytes sent), "G1 3 BB 1" (read request), "S6 C7008100=20002"
// (register write), "G5 C7008100" (register read).
class RaptorDriver final : public RecordingDriver {
public:
    RaptorDriver() : RecordingDriver(PROPSETID_RaptorBus)
    {
        // Each request is offered in one direction only, so an access that asks for the wrong
        // direction is refused by the query.
        support = {{0, KSPROPERTY_SUPPORT_SET}, {1, KSPROPERTY_SUPPORT_GET}, {5, KSPROPERTY_SUPPORT_GET},
                   {6, KSPROPERTY_SUPPORT_SET}};
    }

protected:
    // Register requests are 8 bytes, an address and a value. I2C requests are 19: mode, address,
    // count and 16 data bytes, which is where the limit of 16 in the tests below comes from.
    std::string Describe(const char* call, DWORD id, const BYTE* bytes, DWORD length) override
    {
        std::string entry = std::string(call).substr(0, 1) + std::to_string(id);
        if (id == 5 || id == 6) {
            EXPECT_EQ(8u, length);
            entry += " " + Hex(DwordAt(bytes, 0));
            // For a read the second word is only room for the answer, so it is left out of the
            // entry.
            return id == 6 ? entry + "=" + Hex(DwordAt(bytes, 4)) : entry;
        }
        EXPECT_EQ(19u, length);
        entry += " " + std::to_string(bytes[0]) + " " + Hex(bytes[1]) + " " + std::to_string(bytes[2]);
        if (id == 0) {
            entry += " |";
            for (int index = 0; index < bytes[2]; ++index) entry += " " + Hex(bytes[3 + index]);
        }
        return entry;
    }
    void Fill(DWORD id, BYTE* bytes, DWORD length) override
    {
        if (id == 5) {
            // A register the test did not set reads as 0, since the map's operator[] inserts a
            // zero.
            const DWORD value = registers[DwordAt(bytes, 0)];
            std::memcpy(bytes + 4, &value, 4);
        }
        if (id == 1) std::memcpy(bytes + 3, reply.data(), reply.size());
    }
};

using Raptor = Attached<RaptorDriver, CRaptorAccess>;

// One row of the byte-read table: the device and sub-address asked for, and the exact requests
// that must result.
struct ByteReadCase {
    const char* name;
    BYTE device;
    int subAddress;
    std::vector<std::string> calls;
};
// Lets GoogleTest show the row's name in a failure instead of its raw bytes.
void PrintTo(const ByteReadCase& value, std::ostream* out) { *out << value.name; }

// Needs no state of its own, as each run builds a fresh Raptor bus.
class RaptorByteRead : public testing::TestWithParam<ByteReadCase> {};

// A byte read is two requests: a one-byte write that selects the sub-address, then a read of one
// byte in the same mode.
TEST_P(RaptorByteRead, SendsTheSubAddressThenReadsOneByteInTheDevicesMode)
{
    Raptor bus;
    bus.driver->reply = {0x15};
    BYTE value = 0;
    EXPECT_EQ(S_OK, bus.access.I2C_ReadByte(GetParam().device, GetParam().subAddress, &value));
    EXPECT_EQ(0x15, value);
    EXPECT_EQ(GetParam().calls, bus.driver->calls);
}

// The rows pin the choice of mode. Tuner address C0 uses mode 2; A0 and E2 use mode 1. Device BA
// uses mode 3 and reads at BB, but only for sub-addresses AA and AB: with 30 it falls back to mode
// 1 and keeps BA for the read.
INSTANTIATE_TEST_SUITE_P(
    Devices, RaptorByteRead,
    testing::Values(ByteReadCase{"Tuner", 0xC0, 0x05, {"S0 2 C0 1 | 5", "G1 2 C0 1"}},
                    ByteReadCase{"Eeprom", 0xA0, 0x21, {"S0 1 A0 1 | 21", "G1 1 A0 1"}},
                    ByteReadCase{"HighAddress", 0xE2, 0x00, {"S0 1 E2 1 | 0", "G1 1 E2 1"}},
                    ByteReadCase{"KeyStatus", 0xBA, 0xAA, {"S0 3 BA 1 | AA", "G1 3 BB 1"}},
                    ByteReadCase{"Key", 0xBA, 0xAB, {"S0 3 BA 1 | AB", "G1 3 BB 1"}},
                    ByteReadCase{"KeyReceiverOtherRegister", 0xBA, 0x30, {"S0 1 BA 1 | 30", "G1 1 BA 1"}}),
    [](const auto& info) { return std::string(info.param.name); });

// A request carries 16 bytes, the sub-address and up to 15 data bytes. Seventeen bytes are the
// device address, sub-address 1 and 15 data bytes, so they fit one request. The eighteenth byte,
// 0x11, needs a second request, which starts with sub-address 1 again.
TEST(RaptorAccess, LongBlockWritesGoInPiecesOf15RepeatingTheSubAddress)
{
    testing_support::VirtualClock clock;
    Raptor bus;
    std::vector<BYTE> seventeen = {0xC2};
    for (BYTE value = 1; value <= 16; ++value) seventeen.push_back(value);
    EXPECT_EQ(S_OK, bus.access.I2C_WriteSeq(seventeen.data(), 17));
    EXPECT_EQ((std::vector<std::string>{"S0 2 C2 16 | 1 2 3 4 5 6 7 8 9 A B C D E F 10"}), bus.driver->calls);

    bus.driver->calls.clear();
    std::vector<BYTE> eighteen = seventeen;
    eighteen.push_back(0x11);
    // The odd address must come out as C3: unlike the BlackBird, this bus does not clear the read
    // bit.
    eighteen[0] = 0xC3;
    const DWORD started = GetTickCount();
    EXPECT_EQ(S_OK, bus.access.I2C_WriteSeq(eighteen.data(), 18));
    EXPECT_EQ((std::vector<std::string>{"S0 2 C3 16 | 1 2 3 4 5 6 7 8 9 A B C D E F 10", "S0 2 C3 2 | 1 11"}),
              bus.driver->calls);
    EXPECT_EQ(2u, GetTickCount() - started) << "a pause after each full piece";

    bus.driver->calls.clear();
    // The list was just cleared, so call 1 is the first piece of this write.
    bus.driver->failAt = 1;
    EXPECT_EQ(E_FAIL, bus.access.I2C_WriteSeq(eighteen.data(), 18));
    EXPECT_EQ(1u, bus.driver->calls.size()) << "a failed piece ends the write";
}

// A block read has no sub-address, so the select request sends the address byte C1 itself as its
// data. The reply then fills the buffer from index 0, over that address.
TEST(RaptorAccess, BlockReadsSendTheAddressAsTheirByteAndRefuseMoreThan16)
{
    testing_support::VirtualClock clock;
    Raptor bus;
    bus.driver->reply = {0x71, 0x42, 0x00, 0x9C};
    BYTE status[4] = {0xC1, 0, 0, 0};
    EXPECT_EQ(S_OK, bus.access.I2C_ReadSeq(status, 4));
    EXPECT_EQ((std::vector<std::string>{"S0 2 C1 1 | C1", "G1 2 C1 4"}), bus.driver->calls);
    EXPECT_EQ(0x71, status[0]);
    EXPECT_EQ(0x9C, status[3]);

    BYTE large[17] = {0xC1};
    EXPECT_EQ(E_INVALIDARG, bus.access.I2C_ReadSeq(large, 17));
    EXPECT_EQ(E_INVALIDARG, bus.access.I2C_ReadSeq(large, 0));
    EXPECT_EQ(E_INVALIDARG, bus.access.I2C_ReadSeq(large, -4)) << "a negative count would copy past the buffer";
    EXPECT_EQ(E_INVALIDARG, bus.access.I2C_WriteSeq(large, 0));
    EXPECT_EQ(2u, bus.driver->calls.size());
}

TEST(RaptorAccess, GpioWordGoesThroughTheFourBridgeRegisters)
{
    Raptor bus;
    EXPECT_EQ(S_OK, bus.access.GPIO_Write(0x2, 0x2));
    EXPECT_EQ((std::vector<std::string>{"S6 C7008108=20000", "S6 C700810C=0", "S6 C7008100=20002",
                                        "S6 C7008104=0"}),
              bus.driver->calls);

    bus.driver->calls.clear();
    // Each register takes mask bits in its upper half and value bits in its lower half. 108 and
    // 100 serve the low word, 10C and 104 the high word. Mask 0x00FF with value 0x0034 thus gives
    // FF0034, and mask 0xFFFF with value 0x0012 gives FFFF0012. The pair 108 and 10C goes first,
    // with value bits of 0.
    EXPECT_EQ(S_OK, bus.access.GPIO_Write(0x00120034, 0xFFFF00FF));
    EXPECT_EQ((std::vector<std::string>{"S6 C7008108=FF0000", "S6 C700810C=FFFF0000", "S6 C7008100=FF0034",
                                        "S6 C7008104=FFFF0012"}),
              bus.driver->calls);

    // The upper half of the second register is ORed into the low word of the result: 0x1234 | 0xAB
    // is 0x12BF.
    bus.driver->registers = {{0xC7008100, 0x1234}, {0xC7008104, 0x00AB0000}};
    DWORD word = 0;
    EXPECT_EQ(S_OK, bus.access.GPIO_Read(&word));
    EXPECT_EQ(0x12BFu, word);
    bus.driver->calls.clear();
    // The first register read succeeds and the second fails. The caller's word may be stored only
    // once both are in.
    bus.driver->failAt = 2;
    word = 7;
    EXPECT_EQ(E_FAIL, bus.access.GPIO_Read(&word));
    EXPECT_EQ(7u, word) << "left as it was";
}

// Two full GPIO writes under mask 2, first with value 0 and then with value 2, make eight register
// writes. The level asked for changes neither the calls nor the 40 ms they take.
TEST(RaptorAccess, ResetLineIsAFullLowHighPulseWhateverTheLevel)
{
    testing_support::VirtualClock clock;
    const std::vector<std::string> pulse = {"S6 C7008108=20000", "S6 C700810C=0", "S6 C7008100=20000",
                                            "S6 C7008104=0",     "S6 C7008108=20000", "S6 C700810C=0",
                                            "S6 C7008100=20002", "S6 C7008104=0"};
    for (int level : {1, 0}) {
        SCOPED_TRACE(level);
        Raptor bus;
        const DWORD started = GetTickCount();
        EXPECT_EQ(S_OK, bus.access.SetResetLine(level));
        EXPECT_EQ(40u, GetTickCount() - started);
        EXPECT_EQ(pulse, bus.driver->calls);
    }
    Raptor failing;
    // Call 8 is the last register write of the rising half.
    failing.driver->failAt = 8;
    EXPECT_TRUE(FAILED(failing.access.SetResetLine(1))) << "a line that did not rise is a failure";
}

TEST(RaptorAccess, RequestsTheDriverDoesNotOfferAndAMissingInterfaceFail)
{
    Raptor bus;
    // Property 0 loses its Set direction. The byte read fails as well, because it must first send
    // its sub-address through that property.
    bus.driver->support[0] = KSPROPERTY_SUPPORT_GET;
    EXPECT_EQ(E_FAIL, bus.access.I2C_WriteByte(0xC0, 1, 2));
    BYTE value = 0;
    EXPECT_EQ(E_FAIL, bus.access.I2C_ReadByte(0xC0, 1, &value));
    EXPECT_TRUE(bus.driver->calls.empty()) << "nothing reaches a property the driver does not offer";
    // Property 0 is still refused here, so E_POINTER instead of E_FAIL shows that the null check
    // comes first.
    EXPECT_EQ(E_POINTER, bus.access.I2C_ReadByte(0xC0, 1, nullptr));
    EXPECT_EQ(E_NOTIMPL, bus.access.WriteRegister(0x10, 1));
    EXPECT_EQ(E_NOTIMPL, bus.access.ReadRegister(0x10, &value));

    CRaptorAccess unattached;
    EXPECT_EQ(E_POINTER, unattached.Attach(nullptr, 0));
    EXPECT_EQ(E_POINTER, unattached.I2C_WriteByte(0xC0, 1, 2));
    DWORD word = 0;
    EXPECT_EQ(E_POINTER, unattached.GPIO_Read(&word));
    EXPECT_EQ(E_POINTER, unattached.GPIO_Write(1, 1));
}

// An owner of 0 is refused. A second owner gets S_OK but does not replace the first, so callers
// cannot tell from the result that they were ignored. The two ints only lend distinct non-zero
// addresses.
TEST(DvbcBusAccess, KeepsItsFirstOwnerAndRefusesEveryTransfer)
{
    CDvbcBusAccess bus;
    EXPECT_EQ(E_FAIL, bus.Attach(nullptr, 0));
    int owner = 0;
    int other = 0;
    EXPECT_EQ(S_OK, bus.Attach(nullptr, reinterpret_cast<ULONG_PTR>(&owner)));
    EXPECT_EQ(S_OK, bus.Attach(nullptr, reinterpret_cast<ULONG_PTR>(&other)));
    EXPECT_EQ(reinterpret_cast<ULONG_PTR>(&owner), bus.GetOwner());

    BYTE value = 0;
    BYTE block[4] = {0xC0, 1, 2, 3};
    DWORD word = 0;
    // The transfers are called through the base type, as code that knows only a CBusAccess would
    // call them.
    CBusAccess& base = bus;
    EXPECT_EQ(E_NOTIMPL, base.I2C_ReadByte(0xA0, 0, &value));
    EXPECT_EQ(E_NOTIMPL, base.I2C_WriteByte(0xA0, 0, 1));
    EXPECT_EQ(E_NOTIMPL, base.I2C_ReadSeq(block, 4));
    EXPECT_EQ(E_NOTIMPL, base.I2C_WriteSeq(block, 4));
    EXPECT_EQ(E_NOTIMPL, base.GPIO_Read(&word));
    EXPECT_EQ(E_NOTIMPL, base.GPIO_Write(1, 1));
    EXPECT_EQ(E_NOTIMPL, base.GPIO_WriteWait(1, 1, 10));
    EXPECT_EQ(E_NOTIMPL, base.SetResetLine(1));
    EXPECT_EQ(E_NOTIMPL, base.WriteRegister(0, 0));
    EXPECT_EQ(E_NOTIMPL, base.ReadRegister(0, &value));
    // Notification calls succeed although every transfer is refused.
    EXPECT_EQ(S_OK, base.StartNotify(1));
    EXPECT_EQ(S_OK, base.StopNotify());
    EXPECT_EQ(0xC0, block[0]) << "nothing of the caller's changes";
}

}  // namespace card_bus_back_end_test
