/*
 * Checks the Go7007 bus access against a simulated box at two levels: the calls that arrive at the
 * driver interface and the bytes that appear on the wire. A transfer goes from the access object
 * through IDriverBusControl to the simulated bus, which can be told to fail, shorten or refuse it.
 * Most tests take the chain from TestBox, while the reference-counting and trace tests build their
 * own. The last part adds a window that collects the text lines CComBusAccess sends out.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "BusTestSupport.h"
#include "ComBusAccess.h"
#include "Go7007BusAccess.h"
#include "platform/com.h"
#include "platform/hardware/I2cBus.h"

namespace {

using namespace bus_test;
using platform::hardware::DriverBusCall;
using platform::hardware::kNoAcknowledge;
using testing::ElementsAre;

// Addresses here are in 8-bit form, with the direction in the lowest bit: 0xA0 is even for
// writing, 0xC1 is odd for reading.
constexpr BYTE kEeprom = 0xA0;
constexpr BYTE kTunerRead = 0xC1;
// The flags the access object is expected to add to byte and block transfers by itself.
constexpr ULONG kFlags = 0x8000;

// COM callers reach a method by its position in the vtable, so inserting, removing or reordering
// methods in the interface would send them to the wrong one.
TEST(IDriverBusControl, MethodsSitAtTheNumbersCallersUse)
{
    using platform::com::SlotOf;
    EXPECT_EQ(7u, SlotOf(&IDriverBusControl::WriteRegister));
    EXPECT_EQ(8u, SlotOf(&IDriverBusControl::ReadRegister));
    EXPECT_EQ(9u, SlotOf(&IDriverBusControl::WriteRegisterRun));
    EXPECT_EQ(15u, SlotOf(&IDriverBusControl::WriteBytes));
}

TEST(Go7007BusControl, RefusesMalformedCallsAndNeverReportsAShortTransferAsSuccess)
{
    TestBox box(72);
    IDriverBusControl& driver = box.Driver();
    BYTE value = 0;
    const BYTE header[2] = {kEeprom, 0x10};
    // Neither 12 nor 0 is a register width; the accepted widths in these tests are 8 and 16. The
    // refusal comes before any bus traffic, as the empty log shows.
    EXPECT_EQ(E_INVALIDARG, driver.WriteRegister(kEeprom, 12, 0, 1, kFlags));
    EXPECT_EQ(E_INVALIDARG, driver.WriteRegister(kEeprom, 0, 0, 1, kFlags));
    EXPECT_EQ(E_INVALIDARG, driver.ReadRegister(kEeprom, 12, 0, &value, kFlags));
    EXPECT_EQ(E_POINTER, driver.ReadRegister(kEeprom, 8, 0, nullptr, kFlags));
    EXPECT_EQ(E_POINTER, driver.WriteRegisterRun(kEeprom, 0, 0, 2, nullptr, kFlags));
    EXPECT_EQ(E_POINTER, driver.WriteBytes(2, nullptr, 1, &value, kFlags));
    EXPECT_EQ(E_POINTER, driver.WriteBytes(2, header, 1, nullptr, kFlags));
    EXPECT_EQ(E_INVALIDARG, driver.WriteBytes(0, header, 1, &value, kFlags));
    EXPECT_EQ(E_NOTIMPL, driver.DriverMethod3());
    EXPECT_TRUE(box.Log().empty());

    // The shortened transfers do reach the bus but move fewer bytes than asked, and the driver has
    // to turn that into E_FAIL.
    box.Bus().ShortenNext(1);
    EXPECT_EQ(E_FAIL, driver.WriteRegister(kEeprom, 8, 0x10, 0x55, kFlags));
    box.Bus().ShortenNext(0);
    EXPECT_EQ(E_FAIL, driver.ReadRegister(kEeprom, 8, 0x10, &value, kFlags));
}

TEST(CGo7007BusAccess, FailsEveryTransferUntilAttachedToAFilterWithTheInterface)
{
    CGo7007BusAccess access;
    BYTE buffer[2] = {kTunerRead, 0};
    BYTE value = 0;
    EXPECT_EQ(E_FAIL, access.I2C_ReadByte(kEeprom, 0, &value));
    EXPECT_EQ(E_FAIL, access.I2C_WriteByte(kEeprom, 0, 1));
    EXPECT_EQ(E_FAIL, access.I2C_ReadSeq(buffer, 1));
    EXPECT_EQ(E_FAIL, access.I2C_WriteSeq(buffer, 2));
    EXPECT_EQ(E_FAIL, access.ReadDeviceRegister(kEeprom, 8, 0, &value, kFlags));
    EXPECT_EQ(E_FAIL, access.WriteDeviceRegister(kEeprom, 8, 0, 1, kFlags));

    EXPECT_EQ(E_FAIL, access.Attach(nullptr, 0));
    // A valid COM object without the driver interface, so Attach fails on the interface query and
    // not on a null pointer.
    auto unrelated = platform::com::CreatePropertyMoniker({}, nullptr);
    EXPECT_EQ(E_FAIL, access.Attach(unrelated.Get(), 0));
    EXPECT_EQ(E_FAIL, access.I2C_ReadSeq(buffer, 1));
}

TEST(CGo7007BusAccess, ReleasesTheInterfaceWhenAttachedAgainAndWhenDeleted)
{
    // Declared outside the inner block so that board, driver and access are gone before the leaks
    // are counted. The second Attach must give back the reference taken by the first.
    platform::com::LeakCheck leaks;
    {
        auto board = std::make_shared<Board>(
            platform::hardware::StandardBoard(BoardKind::Go7007, "box", "Test Box", 72), std::make_shared<Air>());
        auto driver = platform::com::Ref<IDriverBusControl>::Adopt(new platform::hardware::Go7007BusControl(board));
        CGo7007BusAccess access;
        EXPECT_EQ(S_OK, access.Attach(driver.Get(), 0));
        EXPECT_EQ(S_OK, access.Attach(driver.Get(), 0));
    }
    EXPECT_EQ("", leaks.Leaks());
}

// The expected wire text describes the write; the read is checked through the recorded driver
// calls.
struct ByteCase {
    int subAddress;
    ULONG width;
    std::string wire;
};

TEST(CGo7007BusAccess, ByteTransfersChooseTheRegisterWidthAndPassTheFlags)
{
    TestBox box(72);
    // The sub-address decides the width: 0xFF is the last that fits in 8 bits, and 0x0100 is the
    // first sent as two bytes, high byte first.
    const ByteCase cases[] = {
        {0x00FF, 8, "A0 w FF 5A"},
        {0x0100, 16, "A0 w 01 00 5A"},
    };
    for (const ByteCase& test : cases) {
        // This empties the recorded driver calls too, which the count of two in each round relies
        // on.
        box.ClearLog();
        EXPECT_EQ(S_OK, box.Access().I2C_WriteByte(kEeprom, test.subAddress, 0x5A));
        BYTE value = 0;
        EXPECT_EQ(S_OK, box.Access().I2C_ReadByte(kEeprom, test.subAddress, &value));
        EXPECT_EQ(test.wire, box.Log().at(0));
        std::vector<DriverBusCall> calls = box.Driver().Calls();
        ASSERT_EQ(2u, calls.size());
        for (const DriverBusCall& call : calls) {
            EXPECT_EQ(test.width, call.widthBits) << test.subAddress;
            EXPECT_EQ(static_cast<ULONG>(test.subAddress), call.reg);
            EXPECT_EQ(kFlags, call.flags);
        }
        EXPECT_EQ(7, calls[0].method);
        EXPECT_EQ(8, calls[1].method);
    }
    // The box's EEPROM takes one-byte addresses, so the 8-bit write is the one it kept.
    BYTE value = 0;
    EXPECT_EQ(S_OK, box.Access().I2C_ReadByte(kEeprom, 0xFF, &value));
    EXPECT_EQ(0x5A, value);

    box.ClearLog();
    // Sub-addresses outside 0 to 0xFFFF fit neither width and are refused. A null result pointer
    // gives E_FAIL here, where the driver itself answers E_POINTER.
    EXPECT_EQ(E_INVALIDARG, box.Access().I2C_ReadByte(kEeprom, -1, &value));
    EXPECT_EQ(E_INVALIDARG, box.Access().I2C_WriteByte(kEeprom, 0x10000, 0));
    EXPECT_EQ(E_FAIL, box.Access().I2C_ReadByte(kEeprom, 0, nullptr));
    EXPECT_TRUE(box.Log().empty()) << "a refused sub-address reached the bus";
}

TEST(CGo7007BusAccess, ASequentialReadDeliversOneByteOrFailsWithTheAddressKept)
{
    TestBox box(72);
    const BYTE stored[4] = {0x11, 0x22, 0x33, 0x44};
    ASSERT_EQ(S_OK, box.Hardware().WriteEeprom(0, stored));
    box.ClearLog();

    // buffer[0] carries the address in and the data byte out. The filler 0xEE shows that the bytes
    // behind it stay untouched, though the length is 4.
    BYTE buffer[5] = {kEeprom, 0xEE, 0xEE, 0xEE, 0xEE};
    ASSERT_EQ(S_OK, box.Access().I2C_ReadSeq(buffer, 4));
    EXPECT_THAT(buffer, ElementsAre(0x11, 0xEE, 0xEE, 0xEE, 0xEE)) << "the length asks for no more bytes";
    EXPECT_EQ(1u, box.Driver().Calls().size());

    BYTE failed[3] = {kEeprom, 0xEE, 0xEE};
    box.Bus().FailNext(1, E_FAIL, kEeprom);
    EXPECT_EQ(E_FAIL, box.Access().I2C_ReadSeq(failed, 3));
    // A failed read leaves the address in place, so the caller could repeat the call with the same
    // buffer.
    EXPECT_THAT(failed, ElementsAre(kEeprom, 0xEE, 0xEE));

    // A driver transfer that moved nothing is no success either.
    BYTE shortened[1] = {kTunerRead};
    box.Bus().ShortenNext(0);
    EXPECT_EQ(E_FAIL, box.Access().I2C_ReadSeq(shortened, 1));
    EXPECT_EQ(kTunerRead, shortened[0]);

    EXPECT_EQ(E_FAIL, box.Access().I2C_ReadSeq(buffer, 0));
}

TEST(CGo7007BusAccess, ABlockWriteSendsTheBytesAfterTheAddressAsTheyStand)
{
    TestBox box(72);
    BYTE pll[5] = {0xC0, 0x05, 0x8A, 0x8E, 0x01};
    EXPECT_EQ(S_OK, box.Access().I2C_WriteSeq(pll, 5));
    BYTE addressOnly[1] = {0xC0};
    // A length of 1 is still a transfer: the device is addressed and no data follows, giving "C0
    // w" on the wire.
    EXPECT_EQ(S_OK, box.Access().I2C_WriteSeq(addressOnly, 1));
    EXPECT_THAT(box.Log(), ElementsAre("C0 w 05 8A 8E 01", "C0 w"));
    std::vector<DriverBusCall> calls = box.Driver().Calls();
    ASSERT_EQ(2u, calls.size());
    // Method 9 is WriteRegisterRun. Width 0 means that no register is sent, so 05 goes out as the
    // first data byte.
    EXPECT_EQ(9, calls[0].method);
    EXPECT_EQ(0u, calls[0].widthBits);
    EXPECT_EQ(kFlags, calls[0].flags);
    EXPECT_TRUE(calls[1].bytes.empty());
}

TEST(CGo7007BusAccess, DeviceRegistersGoToTheDriverAsGiven)
{
    TestBox box(72);
    // With width 8 just the low byte of 0x0120 goes on the wire, as 20. The driver call is method
    // 15, WriteBytes, unlike the method 7 behind I2C_WriteByte.
    EXPECT_EQ(S_OK, box.Access().WriteDeviceRegister(kEeprom, 8, 0x0120, 0x55, kFlags));
    EXPECT_THAT(box.Log(), ElementsAre("A0 w 20 55"));
    DriverBusCall write = box.Driver().Calls().at(0);
    EXPECT_EQ(15, write.method);
    EXPECT_EQ(kEeprom, write.device);
    EXPECT_THAT(write.bytes, ElementsAre(0x55));

    BYTE type = 0;
    // The caller's flags are passed on, not the fixed ones that the byte transfers use.
    EXPECT_EQ(S_OK, box.Access().ReadDeviceRegister(kEeprom, 8, 16, &type, 0x1234));
    EXPECT_EQ(72, type) << "the box records its tuner type at EEPROM byte 16";
    EXPECT_EQ(0x1234u, box.Driver().Calls().at(1).flags);
    EXPECT_EQ(E_FAIL, box.Access().ReadDeviceRegister(kEeprom, 8, 16, nullptr, kFlags));
}

TEST(CGo7007BusAccess, DriverResultsPassThroughUnchanged)
{
    TestBox box(72);
    BYTE status[1] = {0xD1};  // nothing answers there
    EXPECT_EQ(kNoAcknowledge, box.Access().I2C_ReadSeq(status, 1));
    box.Bus().SetTransportOpen(false);
    BYTE pll[5] = {0xC0, 0x05, 0x8A, 0x8E, 0x01};
    // S_FALSE is a success code to SUCCEEDED(), so a caller that must know whether the bytes went
    // out has to compare with S_OK.
    EXPECT_EQ(S_FALSE, box.Access().I2C_WriteSeq(pll, 5));
    // Opened again before unplugging, so that the last result can come from the missing device
    // alone.
    box.Bus().SetTransportOpen(true);
    box.Hardware().Unplug();
    EXPECT_EQ(platform::hardware::kDeviceGone, box.Access().I2C_WriteSeq(pll, 5));
}

TEST(CGo7007BusAccess, KeepsTheDefaultsForWhatTheBoxDoesNotHave)
{
    TestBox box(72);
    // Calls go through the base class, the view that code written for any bus has.
    CBusAccess& bus = box.Access();
    DWORD word = 0xCAFE;
    EXPECT_EQ(S_OK, bus.GPIO_Read(&word));
    // GPIO_Read answers S_OK without writing the word, so success does not mean that a value was
    // delivered. Register access, in contrast, reports E_FAIL.
    EXPECT_EQ(0xCAFEu, word);
    EXPECT_EQ(S_OK, bus.GPIO_Write(1, 1));
    EXPECT_EQ(S_OK, bus.GPIO_WriteWait(1, 1, 500));
    BYTE value = 0;
    EXPECT_EQ(E_FAIL, bus.WriteRegister(58, 1));
    EXPECT_EQ(E_FAIL, bus.ReadRegister(58, &value));
    EXPECT_EQ(S_OK, bus.SetResetLine(0));
    EXPECT_EQ(S_OK, bus.SetAuxLine(1));
    EXPECT_EQ(S_OK, bus.SetNotifyEvent(nullptr));
    EXPECT_EQ(S_OK, bus.StartNotify(1));
    EXPECT_EQ(S_OK, bus.StopNotify());
    EXPECT_EQ(S_OK, bus.SetNotifyParam(1));
    EXPECT_TRUE(box.Log().empty());
}

// The trace viewer: a top-level window with the title the trace looks for.
class TraceViewer {
public:
    TraceViewer()
    {
        WNDCLASSA windowClass{};
        windowClass.lpfnWndProc = &TraceViewer::Procedure;
        windowClass.lpszClassName = "BusTestTraceViewer";
        RegisterClassA(&windowClass);
        m_window = CreateWindowExA(0, "BusTestTraceViewer", "DebugHelper ", 0, 0, 0, 10, 10, nullptr, nullptr,
                                   nullptr, nullptr);
        // The list is shared by successive viewers, so each starts by dropping what an earlier one
        // collected.
        Lines().clear();
    }
    ~TraceViewer()
    {
        // The window goes first, because a window class cannot be unregistered while one of its
        // windows exists.
        DestroyWindow(m_window);
        UnregisterClassA("BusTestTraceViewer", nullptr);
    }
    // Static because the window procedure has no object to store its lines in.
    static std::vector<std::string>& Lines()
    {
        static std::vector<std::string> lines;
        return lines;
    }

private:
    static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
    {
        if (message == WM_SETTEXT) {
            // The text is copied at once, as the pointer is good only while the message is
            // handled. Returning without DefWindowProcA keeps the title unchanged, so the next
            // line finds the window again.
            Lines().emplace_back(reinterpret_cast<const char*>(lParam));
            return TRUE;
        }
        return DefWindowProcA(window, message, wParam, lParam);
    }

    HWND m_window;
};

using CComBusAccessTest = testing_support::MachineTest;

TEST_F(CComBusAccessTest, TracesEveryBlockReadWithItsAddressAndFirstByte)
{
    auto board = std::make_shared<Board>(
        platform::hardware::StandardBoard(BoardKind::Go7007, "box", "Test Box", 72), std::make_shared<Air>());
    platform::hardware::Go7007BusControl* driver = new platform::hardware::Go7007BusControl(board);
    CComBusAccess access;
    ASSERT_EQ(S_OK, access.Attach(driver, 0));
    // From here the driver lives on the reference that Attach took.
    driver->Release();

    BYTE status[1] = {kTunerRead};
    EXPECT_EQ(S_OK, access.I2C_ReadSeq(status, 1));  // no viewer: the line goes nowhere
    {
        TraceViewer viewer;
        // The read before replaced the address with its data byte, so it must be set again before
        // each call.
        status[0] = kTunerRead;
        EXPECT_EQ(S_OK, access.I2C_ReadSeq(status, 1));
        board->Bus().FailNext(1);
        status[0] = kTunerRead;
        EXPECT_EQ(E_FAIL, access.I2C_ReadSeq(status, 1));
        // The synthesiser has not been tuned: no lock, no AFC code.
        EXPECT_THAT(TraceViewer::Lines(), ElementsAre("I2C_ReadSeq: c1, 00", "I2C_ReadSeq: c1, c1"));
    }
}

}  // namespace
