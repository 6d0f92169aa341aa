// The bus back-ends of the USB bridge boxes and the MPEG-2 encoder cards on
// their simulated boards: bound to the capture filter found by name, they
// read the EEPROM and keys, tune the tuner to a station that locks, and the
// encoder's settings and firmware go to its driver and come back.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "ConexantAccess.h"
#include "ConexantSettings.h"
#include "FilterWrapper.h"
#include "TestClock.h"
#include "TestMachine.h"
#include "UsbBridgeAccess.h"
#include "UsbRequestAccess.h"
#include "UsbRequestTunnel.h"
#include "platform/hardware/Hardware.h"
#include "platform/hardware/HardwareFile.h"
#include "platform/machine.h"
#include "platform/paths.h"
#include "uuids.h"

namespace usb_box_bus_test {

using platform::hardware::Board;
using platform::hardware::BoardDescription;
using platform::hardware::BoardKind;

constexpr char kBridgeName[] = "Drummet USB Video";
constexpr char kEncoderName[] = "MPEG-2 Box Capture";
// In kHz. The tests allow 31.25 kHz on either side, half of the tuner's 62.5 kHz step and so the
// furthest a rounded divider can lie from the wanted frequency.
constexpr double kValeTwoKHz = 471250;

// One board of the kind on the default air (Vale Two on 471250 kHz).
class BoxTest : public testing_support::MachineTest {
protected:
    void SetUp() override { ASSERT_EQ(S_OK, CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)); }
    void TearDown() override { CoUninitialize(); }

    // Replaces the whole board list with this one board and returns its simulated side for the
    // test to inspect. It uses EXPECT because ASSERT returns without a value and would not compile
    // in a function that has one; callers check the pointer instead.
    std::shared_ptr<Board> Plug(BoardDescription board)
    {
        platform::hardware::HardwareDescription hardware = platform::hardware::DefaultHardware();
        hardware.boards = {board};
        EXPECT_TRUE(platform::hardware::WriteHardwareFile(platform::HardwareFile(), hardware));
        platform::hardware::RefreshHardware();
        return platform::hardware::FindBoard(board.name);
    }

    // The capture filter of that name, as the device enumerator binds it.
    static IBaseFilter* CaptureFilter(const char* name)
    {
        // The search result is not looked at: filter starts as null, and callers assert on the
        // pointer. A filter that is returned carries a reference the caller must release.
        IBaseFilter* filter = nullptr;
        FindDeviceByName(CLSID_VideoInputDeviceCategory, name, &filter);
        return filter;
    }

    // A PLL tuner at C0 with a 38.9 MHz IF.
    static constexpr int kTunerType = 4;
};

class UsbBridgeBox : public BoxTest {
protected:
    void SetUp() override
    {
        BoxTest::SetUp();
        board = Plug(platform::hardware::StandardBoard(BoardKind::UsbBridge, "box", kBridgeName, kTunerType));
        ASSERT_TRUE(board);
        filter = CaptureFilter(kBridgeName);
        ASSERT_TRUE(filter);
    }
    // gtest calls TearDown even when SetUp stopped at a failed ASSERT, hence the null check. The
    // filter goes before the base class closes COM.
    void TearDown() override
    {
        if (filter) filter->Release();
        BoxTest::TearDown();
    }

    std::shared_ptr<Board> board;
    IBaseFilter* filter = nullptr;
};

TEST_F(UsbBridgeBox, ReadsTheEepromAndKeysAndTunesAStationThatLocks)
{
    testing_support::VirtualClock clock;
    CUsbBridgeAccess bus;
    // Attach finds out whether the EEPROM takes one or two address bytes, and later EEPROM reads
    // rely on that. The probe may touch the chip, so the test also compares the board's own
    // contents.
    ASSERT_EQ(S_OK, bus.Attach(filter, 0));
    EXPECT_TRUE(bus.EepromTakesOneByteAddresses());
    BYTE value = 0;
    ASSERT_EQ(S_OK, bus.I2C_ReadByte(0xA0, 33, &value));
    EXPECT_EQ(kTunerType, value);
    EXPECT_EQ(kTunerType, board->EepromChip()->Contents()[33]) << "the probe leaves the tuner bytes alone";

    // After a key press, register 0x30 at address 0xBB reads 1 and register 0x31 holds the key's
    // code.
    board->Keys()->Press(0x2C);
    ASSERT_EQ(S_OK, bus.I2C_ReadByte(0xBB, 0x30, &value));
    EXPECT_EQ(1, value);
    ASSERT_EQ(S_OK, bus.I2C_ReadByte(0xBB, 0x31, &value));
    EXPECT_EQ(0x2C, value);

    // 8162 steps of 62.5 kHz above the IF: Vale Two within its slot.
    BYTE pll[] = {0xC0, 0x1F, 0xE2, 0xCE, 0x08};
    // The first byte is the tuner's address. The next two are the divider, 0x1FE2 = 8162: 8162 x
    // 62.5 kHz = 510125 kHz, less the IF of 38900 kHz gives 471225 kHz, 25 kHz below Vale Two and
    // within the tolerance.
    ASSERT_EQ(S_OK, bus.I2C_WriteSeq(pll, 5));
    ASSERT_TRUE(board->Tuned());
    EXPECT_NEAR(kValeTwoKHz, board->Tuned()->frequencyKHz, 31.25);
    // The buffer goes in with the device address in its first byte and comes back with the status
    // in the same place. Bit 6 of it is the phase lock.
    BYTE status[1] = {0xC1};
    ASSERT_EQ(S_OK, bus.I2C_ReadSeq(status, 1));
    EXPECT_TRUE(status[0] & 0x40) << "the tuner reports phase lock";
    ASSERT_TRUE(board->Receiving());
    EXPECT_TRUE(board->Receiving()->pictureLocked);

    // The value comes first, then the pin. Pin numbers are not bit numbers on the board: its word
    // holds port 1 in bits 0 to 7 and port 3 in bits 8 to 15, so bit 1 of port 3 is bit 9.
    // GPIO_Read translates back, and pin 5 shows as bit 5, 0x20.
    EXPECT_EQ(S_OK, bus.GPIO_Write(1, 5));
    DWORD word = 0;
    ASSERT_EQ(S_OK, board->Gpio().Read(&word));
    EXPECT_TRUE(word & (1u << 9)) << "pin 5 is bit 1 of port 3";
    DWORD pins = 0;
    ASSERT_EQ(S_OK, bus.GPIO_Read(&pins));
    EXPECT_EQ(0x20u, pins & 0x20);
}

TEST_F(UsbBridgeBox, ATwoByteEepromIsFoundAndReadInItsForm)
{
    testing_support::VirtualClock clock;
    BoardDescription wide = platform::hardware::StandardBoard(BoardKind::UsbBridge, "box", kBridgeName, kTunerType);
    wide.eeprom->size = 8192;
    wide.eeprom->addressBytes = 2;
    // resize keeps the bytes already there, the tuner type at 33 among them, and fills the added
    // ones with 0xFF.
    wide.eeprom->contents.resize(8192, 0xFF);
    // The filter from SetUp belongs to the board that is about to be replaced. The new one takes
    // its place in the member, so TearDown releases the right filter.
    filter->Release();
    board = Plug(wide);
    filter = CaptureFilter(kBridgeName);
    ASSERT_TRUE(filter);
    CUsbBridgeAccess bus;
    ASSERT_EQ(S_OK, bus.Attach(filter, 0));
    EXPECT_FALSE(bus.EepromTakesOneByteAddresses());
    BYTE value = 0;
    ASSERT_EQ(S_OK, bus.I2C_ReadByte(0xA0, 33, &value));
    EXPECT_EQ(kTunerType, value);
    EXPECT_EQ(0xFF, board->EepromChip()->Contents()[0]) << "the probe puts back what it found";
}

TEST_F(UsbBridgeBox, TheTridentRequestsReachTheSameBridge)
{
    testing_support::VirtualClock clock;
    // This back-end is bound to the same kind of box and the same filter as the test above, so the
    // same PLL bytes must lead to the same station.
    CTridentUsbAccess bus;
    ASSERT_EQ(S_OK, bus.Attach(filter, 0));
    BYTE value = 0;
    ASSERT_EQ(S_OK, bus.I2C_ReadByte(0xA0, 32, &value));
    EXPECT_EQ('T', value);
    BYTE pll[] = {0xC0, 0x1F, 0xE2, 0xCE, 0x08};
    ASSERT_EQ(S_OK, bus.I2C_WriteSeq(pll, 5));
    EXPECT_NEAR(kValeTwoKHz, board->Tuned()->frequencyKHz, 31.25);
    ASSERT_EQ(S_OK, bus.WriteRegister(128, 0x5A));
    ASSERT_EQ(S_OK, bus.ReadRegister(128, &value));
    EXPECT_EQ(0x5A, value);
    ASSERT_EQ(S_OK, bus.SetResetLine(1));
    DWORD word = 0;
    ASSERT_EQ(S_OK, board->Gpio().Read(&word));
    EXPECT_TRUE(word & (1u << 2)) << "pin 1 is bit 2 of port 1";

    // The two failures can be told apart: an address where no chip answers gives a failed HRESULT,
    // and the read that worked at the start of the test gives kDeviceGone once the box is
    // unplugged.
    BYTE absent = 0;
    EXPECT_TRUE(FAILED(bus.I2C_ReadByte(0x50, 0, &absent))) << "nothing answers at 50";
    board->Unplug();
    EXPECT_EQ(platform::hardware::kDeviceGone, bus.I2C_ReadByte(0xA0, 32, &value));
}

class EncoderBox : public BoxTest {
protected:
    void SetUp() override
    {
        BoxTest::SetUp();
        board = Plug(platform::hardware::StandardBoard(BoardKind::Mpeg2Box, "card", kEncoderName, kTunerType));
        ASSERT_TRUE(board);
        filter = CaptureFilter(kEncoderName);
        ASSERT_TRUE(filter);
    }
    // Also runs after a SetUp that stopped early, when filter may still be null; the release has
    // to come before COM is closed.
    void TearDown() override
    {
        if (filter) filter->Release();
        BoxTest::TearDown();
    }

    // Writes a file of exactly size bytes and returns its Windows path, the form the firmware
    // loader is given. The stream needs the translated host path.
    static std::string WindowsFile(const char* name, size_t size)
    {
        const std::string path = std::string("C:\\") + name;
        std::ofstream out(platform::TranslatePath(path).path, std::ios::binary);
        std::vector<char> bytes(size);
        // A running pattern cut to one byte: byte 36 is 252, and byte 37 would be 259 and wraps to
        // 3.
        for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>(i * 7);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        return path;
    }

    std::shared_ptr<Board> board;
    IBaseFilter* filter = nullptr;
};

TEST_F(EncoderBox, TheI2CTunnelReachesEepromKeysDecoderAndTuner)
{
    testing_support::VirtualClock clock;
    CConexantAccess bus;
    ASSERT_EQ(S_OK, bus.Attach(filter, 0));
    BYTE value = 0;
    // The tuner type again sits in byte 33, but on this card the EEPROM is read at 0xA2 and not at
    // 0xA0 as on the bridge boxes.
    ASSERT_EQ(S_OK, bus.I2C_ReadByte(0xA2, 33, &value));
    EXPECT_EQ(kTunerType, value);
    board->Keys()->Press(0x0B);
    DWORD reply = 0;
    // ConexantI2CRead takes the 7-bit device address: 0x5D is 0xBB shifted right by one, and 0x60
    // further down is the tuner's 0xC0. The free Conexant functions answer 1 for success, while
    // the bus methods answer S_OK.
    ASSERT_EQ(1, ConexantI2CRead(filter, 0x5D, 3, 0x31, &reply));
    EXPECT_EQ(0x0Bu, reply & 0xFF);

    ASSERT_EQ(1, ConexantTuneFrequency(filter, 471250));
    EXPECT_NEAR(kValeTwoKHz, board->Tuned()->frequencyKHz, 31.25);
    ASSERT_EQ(1, ConexantI2CRead(filter, 0x60, conexant::kReadPlain, 0, &reply));
    EXPECT_TRUE(reply & 0x40) << "phase lock";
    EXPECT_TRUE(board->Receiving()->pictureLocked);

    CConexantAccess2 second;
    ASSERT_EQ(S_OK, second.Attach(filter, 0));
    // Device address, sub-address, then data. The length 2 + 2 sends the two address bytes and the
    // values 1 and 2; the rest of the array is not sent.
    BYTE eeprom[] = {0xA2, 0x40, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    ASSERT_EQ(S_OK, second.I2C_WriteSeq(eeprom, 2 + 2)) << "a short block in one chunk";
    EXPECT_EQ(1, board->EepromChip()->Contents()[0x40]);
    EXPECT_EQ(2, board->EepromChip()->Contents()[0x41]);
    EXPECT_EQ(1, second.SetResetLine(1));
}

TEST_F(EncoderBox, SettingsGoToTheDriverAndComeBackWhole)
{
    ConexantEncoderSettings written{};
    // The settings are first read from the driver, so the fields this test leaves alone go back
    // with the values the driver gave.
    ASSERT_EQ(1, ConexantReadEncoderSettings(&written, filter, nullptr, FALSE));
    EXPECT_EQ(10, written.bStreamOutputMode) << "the driver's DVD default";
    written.bStreamOutputMode = 12;
    written.bVideoResolution = 2;
    written.bEncodingMode = 1;
    written.wVideoBitrate = 6000;
    written.bVariance = 300;
    written.dwMuxRate = 10080;
    written.dwVBRPadding = 7;
    // The two format words differ, so a swap between them would show in the comparison below.
    written.wFormat1 = 0x1234;
    written.wFormat2 = 0x5678;
    written.bAudioSamplingRate = 2;
    written.bAudioDataRate = 11;
    written.bAudioOutputMode = 3;
    written.bCRCState = 1;
    written.bClosedGOP = 0;
    written.bInverseTel = 0;
    written.bTransportOutputMode = 1;
    ASSERT_EQ(1, ConexantWriteEncoderSettings(&written, filter, nullptr, FALSE));

    // A second, zeroed structure, so the values compared below must have come through the driver
    // and not from written.
    ConexantEncoderSettings read{};
    ASSERT_EQ(1, ConexantReadEncoderSettings(&read, filter, nullptr, FALSE));
    EXPECT_EQ(12, read.bStreamOutputMode);
    EXPECT_EQ(2, read.bVideoResolution);
    EXPECT_EQ(1, read.bEncodingMode);
    EXPECT_EQ(6000, read.wVideoBitrate);
    EXPECT_EQ(300u, read.bVariance);
    EXPECT_EQ(10080u, read.dwMuxRate);
    EXPECT_EQ(7u, read.dwVBRPadding);
    EXPECT_EQ(0x1234, read.wFormat1);
    EXPECT_EQ(0x5678, read.wFormat2);
    EXPECT_EQ(2, read.bAudioSamplingRate);
    EXPECT_EQ(11, read.bAudioDataRate);
    EXPECT_EQ(3, read.bAudioOutputMode);
    EXPECT_EQ(1, read.bCRCState);
    EXPECT_EQ(0u, read.bClosedGOP);
    EXPECT_EQ(0, read.bInverseTel);
    EXPECT_EQ(1, read.bTransportOutputMode);
    // The test sets no value for this field, so the 2 came from the driver at the first read.
    EXPECT_EQ(2u, read.dwStorageCap);

    // The old bitrate block carries neither the mux rate nor the padding.
    ConexantEncoderSettings old{};
    // The last argument selects the old block. The structure starts zeroed, and the two fields are
    // still zero after the read although the driver now holds 10080 and 7 for them.
    ASSERT_EQ(1, ConexantReadEncoderSettings(&old, filter, nullptr, TRUE));
    EXPECT_EQ(6000, old.wVideoBitrate);
    EXPECT_EQ(0u, old.dwMuxRate);
    EXPECT_EQ(0u, old.dwVBRPadding);
}

TEST_F(EncoderBox, FirmwareDownloadsOnlyWholeImagesAndTheVersionWaitsForIt)
{
    // With the virtual clock the test can demand exactly 4000 ms, which real sleeps could
    // overshoot.
    testing_support::VirtualClock clock;
    DWORD started = GetTickCount();
    EXPECT_EQ(0, ConexantCheckVersion(filter)) << "no firmware yet";
    EXPECT_EQ(4000u, GetTickCount() - started) << "80 tries 50 ms apart";

    // The sizes lie one byte on either side of 262,144 (256 x 1024): a file one byte short is
    // refused, and one a byte too long is cut and accepted. The missing file fails with the same 0
    // as the short one.
    EXPECT_EQ(0, ConexantLoadFirmware(filter, WindowsFile("short.rom", 262143).c_str()));
    EXPECT_EQ(0, ConexantLoadFirmware(filter, "C:\\missing.rom"));
    EXPECT_EQ(1, ConexantLoadFirmware(filter, WindowsFile("long.rom", 262145).c_str()))
        << "a longer file gives its first 262,144 bytes";
    EXPECT_EQ(1, ConexantCheckVersion(filter));

    // A reset loses the firmware again.
    ASSERT_EQ(1, ConexantSetResetLine(filter, 0));
    EXPECT_EQ(0, ConexantCheckVersion(filter));
}

TEST_F(EncoderBox, TheDumpNamesEveryFieldInTheDriversWords)
{
    ConexantEncoderSettings settings{};
    ASSERT_EQ(1, ConexantReadEncoderSettings(&settings, filter, nullptr, FALSE));
    // The pre-filter gets its known defaults here, so the 255 and 16 expected below do not depend
    // on what the read brought.
    ConexantDefaultPreFilter(&settings.preFilter);
    settings.bStreamOutputMode = 3;
    settings.wVideoBitrate = 4000;
    const char* path = "C:\\settings.txt";
    ASSERT_EQ(1, ConexantDumpSettings(&settings, path));
    std::ifstream in(platform::TranslatePath(path).path);
    std::vector<std::string> lines;
    // A text file: each line ends in CR LF.
    for (std::string line; std::getline(in, line);) {
        // getline removes the LF and leaves the CR at the end of the line, where it is checked and
        // then cut off. The test for an empty line comes first because back() on an empty string
        // is undefined.
        ASSERT_TRUE(!line.empty() && line.back() == '\r') << line;
        lines.push_back(line.substr(0, line.size() - 1));
    }
    // One line for the mode, 26 for the settings and 27 for the pre-filter make 54, so the last
    // index is 53.
    ASSERT_EQ(1u + 26 + 27, lines.size());
    EXPECT_EQ("Mode = other", lines[0]);
    EXPECT_EQ("bVideoInMode = 0", lines[1]);
    EXPECT_EQ("dwStorageCap = 2", lines[4]);
    // The spacing around the equals sign varies from field to field and belongs to the expected
    // text.
    EXPECT_EQ("wVideoBitrate =4000", lines[5]);
    EXPECT_EQ("bStreamOutputMode= 3", lines[11]);
    EXPECT_EQ("PreFilterInfo.dwMedianCoringLumaLo = 255", lines[30]);
    EXPECT_EQ("PreFilterInfo.dwVIMZoneWidth = 16", lines[48]);
    EXPECT_EQ("PreFilterInfo.dwReserved4 = 0", lines.back());
}

}  // namespace usb_box_bus_test

namespace usb_box_bus_test {

// Requests no driver should act on: each is refused, and nothing reaches the
// board's bus.
struct HostileCase {
    // Becomes part of the gtest name, so it must be unique in the table and made of letters,
    // digits and underscores.
    const char* name;
    BoardKind kind;
    std::function<HRESULT(IKsPropertySet*)> call;
};

// Builds the 48-byte tunnel block: the property set's GUID at offset 0, the request at 24 and its
// length at 44. That leaves 20 bytes for the request, and the copy does not check it. The count is
// passed separately so that a case can state a length that differs from the bytes supplied, such
// as 19 for a request of eight.
std::vector<BYTE> TunnelStructure(std::vector<BYTE> request, DWORD count)
{
    std::vector<BYTE> bytes(48, 0);
    std::memcpy(bytes.data(), &PROPSETID_UsbRequestTunnel, sizeof(GUID));
    std::copy(request.begin(), request.end(), bytes.begin() + 24);
    std::memcpy(bytes.data() + 44, &count, 4);
    return bytes;
}

// The same buffer serves as instance data and as property data, both with the stated length. A
// length of 40 ends before offset 44, so the block then lacks its count.
HRESULT SetTunnel(IKsPropertySet* properties, std::vector<BYTE> structure, DWORD length = 48)
{
    return properties->Set(PROPSETID_UsbRequestTunnel, 0, structure.data(), length, structure.data(), length);
}

class HostileRequests : public BoxTest, public testing::WithParamInterface<HostileCase> {};

// The kind of the case decides which board is plugged in and under which name. The call goes
// straight to the driver's property set, past the bus classes that build well-formed requests.
TEST_P(HostileRequests, AreRefusedWithoutReachingTheBus)
{
    const HostileCase& c = GetParam();
    const char* name = c.kind == BoardKind::UsbBridge ? kBridgeName : kEncoderName;
    std::shared_ptr<Board> board = Plug(platform::hardware::StandardBoard(c.kind, "box", name, kTunerType));
    ASSERT_TRUE(board);
    IBaseFilter* filter = CaptureFilter(name);
    ASSERT_TRUE(filter);
    IKsPropertySet* properties = nullptr;
    ASSERT_EQ(S_OK, filter->QueryInterface(IID_IKsPropertySet, reinterpret_cast<void**>(&properties)));
    // Cleared after the filter is bound, so that whatever shows up in the log comes from the
    // request itself.
    board->Bus().ClearLog();
    // FAILED asks for a negative HRESULT; a driver that answered 1 would not pass as refusing.
    EXPECT_TRUE(FAILED(c.call(properties)));
    EXPECT_TRUE(board->Bus().DescribeLog().empty());
    properties->Release();
    filter->Release();
}

// The tunnel cases build on the eight-byte USB setup packet. Its first byte gives the direction,
// 0xC0 for a read and 0x40 for a write, and its last two bytes give the data length, low byte
// first. The bytes 0x2C, 1 thus ask for 0x012C = 300 bytes, and 10, 0 announces ten bytes where
// two follow.
const HostileCase kHostileCases[] = {
    {"TunnelRequestAbove18Bytes", BoardKind::UsbBridge,
     [](IKsPropertySet* p) { return SetTunnel(p, TunnelStructure({0xC0, 0x10, 0xA0, 0, 0, 0, 1, 0}, 19)); }},
    {"TunnelRequestShorterThanASetupPacket", BoardKind::UsbBridge,
     [](IKsPropertySet* p) { return SetTunnel(p, TunnelStructure({0xC0, 0x10, 0xA0}, 3)); }},
    {"TunnelStructureTooShort", BoardKind::UsbBridge,
     [](IKsPropertySet* p) { return SetTunnel(p, TunnelStructure({0xC0, 0x10, 0xA0, 0, 0, 0, 1, 0}, 8), 40); }},
    {"TunnelReplyLongerThanItsRoom", BoardKind::UsbBridge,
     [](IKsPropertySet* p) { return SetTunnel(p, TunnelStructure({0xC0, 0x10, 0xA0, 0, 0, 0, 0x2C, 1}, 8)); }},
    {"TunnelBlockLongerThanItsData", BoardKind::UsbBridge,
     [](IKsPropertySet* p) { return SetTunnel(p, TunnelStructure({0x40, 0x10, 0xA0, 0, 0, 0, 10, 0, 1, 2}, 10)); }},
    {"TunnelGpioBitOutsideThePort", BoardKind::UsbBridge,
     [](IKsPropertySet* p) { return SetTunnel(p, TunnelStructure({0x40, 3, 200, 1, 1, 0, 0, 0}, 8)); }},
    {"TunnelUnknownRequest", BoardKind::UsbBridge,
     [](IKsPropertySet* p) { return SetTunnel(p, TunnelStructure({0xC0, 0x55, 0xA0, 0, 0, 0, 1, 0}, 8)); }},
    {"I2CRequestOfEightBytes", BoardKind::Mpeg2Box,
     [](IKsPropertySet* p) {
         // The buffer has all nine bytes; just the length passed to the driver, 8, is one short.
         BYTE request[9] = {0x51, 0, 0, 0, 3, 0, 0, 0, 0};
         DWORD value = 0;
         DWORD returned = 0;
         return p->Get(PROPSETID_ConexantEncoder, 20, request, 8, &value, 4, &returned);
     }},
    {"I2CDeviceAbove7Bits", BoardKind::Mpeg2Box,
     [](IKsPropertySet* p) {
         // 0xFF lies above 0x7F, the highest 7-bit address. The length of nine is right and the
         // mode in byte 4 is 3, the one used for the key read above, so the address has to be the
         // reason for the refusal.
         BYTE request[9] = {0xFF, 1, 0, 0, 3, 0, 0, 0, 0};
         DWORD value = 0;
         DWORD returned = 0;
         return p->Get(PROPSETID_ConexantEncoder, 20, request, 9, &value, 4, &returned);
     }},
    {"I2CUnknownMode", BoardKind::Mpeg2Box,
     [](IKsPropertySet* p) {
         // Byte 4 holds the mode 0x77, while device and length match well-formed requests. This
         // one goes through Set and not Get.
         BYTE request[9] = {0x51, 0, 0, 0, 0x77, 0, 0, 0, 0};
         DWORD value = 0;
         return p->Set(PROPSETID_ConexantEncoder, 20, request, 9, &value, 4);
     }},
    {"PreFilterOfWrongLength", BoardKind::Mpeg2Box,
     [](IKsPropertySet* p) {
         std::vector<BYTE> block(50, 0);
         return p->Set(PROPSETID_ConexantEncoder, 42, block.data(), 50, block.data(), 50);
     }},
    {"VersionIntoAShortBuffer", BoardKind::Mpeg2Box,
     [](IKsPropertySet* p) {
         // Five bytes are too few for the version text, and the driver must fail the call instead
         // of returning a shortened text.
         char text[5] = {};
         DWORD returned = 0;
         return p->Get(PROPSETID_ConexantEncoder, 27, text, 5, text, 5, &returned);
     }},
    {"FirmwareOfWrongLength", BoardKind::Mpeg2Box,
     [](IKsPropertySet* p) {
         std::vector<BYTE> image(1000, 0);
         return p->Set(PROPSETID_ConexantFirmware, 5, image.data(), 1000, image.data(), 1000);
     }},
    {"FirmwareWithoutItsTrailer", BoardKind::Mpeg2Box,
     [](IKsPropertySet* p) {
         // The length is the full buffer length, so a length check lets this image through and the
         // refusal must come from its all-zero content.
         std::vector<BYTE> image(conexant::kFirmwareBufferLength, 0);
         const DWORD size = static_cast<DWORD>(image.size());
         return p->Set(PROPSETID_ConexantFirmware, 5, image.data(), size, image.data(), size);
     }},
};

INSTANTIATE_TEST_SUITE_P(Drivers, HostileRequests, testing::ValuesIn(kHostileCases),
                         [](const testing::TestParamInfo<HostileCase>& info) { return std::string(info.param.name); });

TEST_F(EncoderBox, AFirmwareDownloadThatFailsLeavesTheEncoderWithoutFirmware)
{
    testing_support::VirtualClock clock;
    // The first download must succeed and be confirmed, or the 0 at the end would prove nothing
    // about the second one.
    ASSERT_EQ(1, ConexantLoadFirmware(filter, WindowsFile("good.rom", 262144).c_str()));
    ASSERT_EQ(1, ConexantCheckVersion(filter));
    // A second download cut short: the encoder no longer counts as ready.
    IKsPropertySet* properties = nullptr;
    ASSERT_EQ(S_OK, filter->QueryInterface(IID_IKsPropertySet, reinterpret_cast<void**>(&properties)));
    // The partial image goes directly to the driver's firmware property, past
    // ConexantLoadFirmware, which works from a file and refuses short ones.
    std::vector<BYTE> part(4096, 0);
    EXPECT_TRUE(FAILED(properties->Set(PROPSETID_ConexantFirmware, 5, part.data(), 4096, part.data(), 4096)));
    properties->Release();
    // The failed download does not leave the earlier firmware in force: the version check runs
    // through its tries again, on the virtual clock, and answers 0.
    EXPECT_EQ(0, ConexantCheckVersion(filter));
}

}  // namespace usb_box_bus_test
