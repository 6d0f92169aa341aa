// The USB 28xx boxes end to end on their simulated bridge: the tuner type
// from the board code or the EEPROM, the multi-model tuner tuning a station
// the decoder reports locked, inputs on the GPIO byte and on the decoder
// behind the bridge, and keys from the controller at BB.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <string>

#include "CardMachine.h"
#include "TestClock.h"
#include "Tuner.h"
#include "Usb28xxAccess.h"
#include "Usb28xxCards.h"
#include "UsbEmpAudio.h"
#include "PinInfo.h"
#include "uuids.h"

namespace usb28xx_cards_test {

using device_test::CardTest;
using platform::hardware::BoardDescription;
using platform::hardware::BoardKind;
using platform::hardware::ChipKind;
using platform::hardware::StandardBoard;

// The board is plugged, found and opened by this one name, so the three uses must stay the same.
constexpr char kBoxName[] = "USB 2821 Video";
constexpr float kValeTwoKHz = 471250.0f;

class Usb28xxCards : public CardTest {
protected:
    // A 2821 box whose EEPROM records `type` from `maker` at C0 and C1 and
    // whose board code reads `code`.
    std::shared_ptr<platform::hardware::Board> PlugBox(int tunerType, BYTE code, BYTE eepromType, BYTE maker = 'L')
    {
        // tunerType describes the simulated tuner, while eepromType is only what the EEPROM
        // claims. The type cases keep the first at 72 and vary the second.
        BoardDescription board = StandardBoard(BoardKind::Usb28xx, "box", kBoxName, tunerType);
        board.eeprom->contents[0xC0] = maker;
        board.eeprom->contents[0xC1] = eepromType;
        board.crossbarName = "USB 2821 Crossbar";
        board.gpio = 0xF5;
        // Replaces the whole chip list, leaving a register chip at 4A as its only entry. A test
        // has to clear decoderAt42 before it calls PlugBox, because the description is used up by
        // Plug.
        if (!decoderAt42) board.chips = {{ChipKind::Registers, 0x4A}};
        device_test::Plug(board);
        auto plugged = platform::hardware::FindBoard(kBoxName);
        // The board code is a register of the chip at BB, so it can be written only once the board
        // exists. It must be there before the box is opened, because opening reads the tuner type.
        // If the board was not found, the null pointer goes back to the caller.
        if (plugged) plugged->Bus().WriteRegister(0xBB, 8, 0x32, code);
        return plugged;
    }
    template <class Wrapper>
    Wrapper* Open(const GUID& category, const char* name)
    {
        // The graph makes the wrapper from category and name. The cast gives null when another
        // class was made, so each test asserts the pointer before using it. The tests do not
        // delete it.
        return dynamic_cast<Wrapper*>(m_graph.AddByName(&category, name, name, 0, 0));
    }

    // True keeps the chips of the standard board; see PlugBox for what false does.
    bool decoderAt42 = true;
};

TEST_F(Usb28xxCards, TheEepromsTunerTunesAStationTheDecoderReportsLocked)
{
    testing_support::VirtualClock clock;
    // Board code 0 leaves the choice to the EEPROM, which records type 72 from 'L'.
    auto board = PlugBox(72, 0, 72);
    CUsb2821Capture* box = Open<CUsb2821Capture>(CLSID_VideoInputDeviceCategory, kBoxName);
    ASSERT_TRUE(box);
    EXPECT_EQ(4, box->GetBusKind());
    EXPECT_EQ(72, box->GetTunerType());
    EXPECT_EQ('L', box->GetTunerMakerLetter());
    ASSERT_EQ(1, box->TuneTV(kValeTwoKHz));
    ASSERT_TRUE(board->Tuned());
    EXPECT_NEAR(kValeTwoKHz, board->Tuned()->frequencyKHz, 31.25);
    EXPECT_EQ(1, box->IsTunerTVLocked());
    BYTE decoder = 0;
    ASSERT_EQ(1, box->GetDecoderAddress(&decoder));
    EXPECT_EQ(0x42, decoder);
    EXPECT_EQ(0xC6, box->m_pTuner->Parameters().bytes.writeAddress);

    WORD gain = 0;
    // A round trip through the bridge: the value written to codec register 0x1C has to come back
    // unchanged in gain, which started at 0.
    EXPECT_EQ(1, box->WriteAC97(0x1C, 0x0F0F));
    EXPECT_EQ(1, box->ReadAC97(0x1C, &gain));
    EXPECT_EQ(0x0F0F, gain);
}

// The bridge client reports its own failures as 5 and 6: a closed bridge
// must fail the codec and property calls, not pass for success.
TEST_F(Usb28xxCards, ACodecOrPropertyCallOnAClosedBridgeFails)
{
    testing_support::VirtualClock clock;
    PlugBox(72, 0, 72);
    CUsb2821Capture* box = Open<CUsb2821Capture>(CLSID_VideoInputDeviceCategory, kBoxName);
    ASSERT_TRUE(box);
    // CloseBridge is called on the concrete access class, so the cast also proves that the box
    // runs on the 28xx back-end.
    auto* bus = dynamic_cast<CUsb28xxAccess*>(box->m_pBus);
    ASSERT_TRUE(bus);
    // The box was opened normally first, so the failures below come from the closed bridge and not
    // from a failed open.
    bus->CloseBridge();
    WORD gain = 0;
    int value = 0;
    EXPECT_EQ(0, box->WriteAC97(0x1C, 0x0F0F));
    EXPECT_EQ(0, box->ReadAC97(0x1C, &gain));
    EXPECT_EQ(0, box->GetBridgeProperty(0x1006, &value));
    EXPECT_EQ(0, box->SetBridgeProperty(0x1005, 0));
}

// One row of the type table: code, eepromType and eepromMaker go into PlugBox, and type and maker
// are what the opened box must report.
struct TypeCase {
    const char* name;
    BYTE code;
    BYTE eepromType;
    BYTE eepromMaker;
    int type;
    int maker;
};

// Derives from the fixture to have PlugBox and Open, and adds the row as its parameter.
class Usb28xxTunerTypes : public Usb28xxCards, public testing::WithParamInterface<TypeCase> {};

TEST_P(Usb28xxTunerTypes, ComeFromTheBoardCodeOrTheEeprom)
{
    const TypeCase& c = GetParam();
    PlugBox(72, c.code, c.eepromType, c.eepromMaker);
    CUsb2821Capture* box = Open<CUsb2821Capture>(CLSID_VideoInputDeviceCategory, kBoxName);
    ASSERT_TRUE(box);
    EXPECT_EQ(c.type, box->GetTunerType());
    EXPECT_EQ(c.maker, box->GetTunerMakerLetter());
    ASSERT_TRUE(box->m_pTuner);
    // The box's own type and the model its tuner object took on are separate values; both must
    // follow the row.
    EXPECT_EQ(c.type, box->m_pTuner->Parameters().modelCode) << "the multi-model tuner took over that model";
}

// Code 4 gives type 14 and code 9 type 4, both with maker 'T', although the EEPROM says 72 from
// 'L'. With code 0 the EEPROM decides: 72 stays 72, and 250, which has no model, becomes 93 but
// keeps its maker 'L'. An EEPROM type of 69 is the exception that beats the board code, so code 4
// does not give 14 there.
const TypeCase kTypeCases[] = {
    {"BoardCode4", 4, 72, 'L', 14, 'T'},
    {"BoardCode9", 9, 72, 'L', 4, 'T'},
    {"EepromType", 0, 72, 'L', 72, 'L'},
    {"EepromTypeWithoutModel", 0, 250, 'L', 93, 'L'},
    {"Type69WinsOverTheCode", 4, 69, 'A', 69, 'A'},
};

// The row's name becomes part of the test name, so it must be unique and made of letters and
// digits.
INSTANTIATE_TEST_SUITE_P(Boxes, Usb28xxTunerTypes, testing::ValuesIn(kTypeCases),
                         [](const testing::TestParamInfo<TypeCase>& info) { return std::string(info.param.name); });

TEST_F(Usb28xxCards, InputsOnTheGpioByteAndOnTheDecoderBehindTheBridge)
{
    testing_support::VirtualClock clock;
    auto board = PlugBox(72, 0, 72);
    CUsb2821Capture* box = Open<CUsb2821Capture>(CLSID_VideoInputDeviceCategory, kBoxName);
    ASSERT_TRUE(box);
    // Expected low GPIO byte after each call, starting from F5. Disabling kind 0 gives F7, which
    // is F5 with bit 1 set. Enabling kind 1 gives 06 and kind 2 gives 04: the upper four bits and
    // bit 0 are clear, and the two differ only in bit 1.
    const struct {
        int kind;
        int enable;
        DWORD written;
    } switches[] = {{1, 1, 0x06}, {2, 1, 0x04}, {0, 0, 0xF7}};
    for (const auto& s : switches) {
        // Puts the byte back to F5 before each row, so that no result depends on the row before
        // it.
        ASSERT_EQ(S_OK, board->Gpio().Write(0xF5, 0xFF));
        const DWORD started = GetTickCount();
        EXPECT_EQ(S_OK, box->SetVideoInput(s.kind, s.enable));
        // The call has to take at least 300 ms on the tick count. The subtraction is unsigned, so
        // it also holds if the count wraps in between.
        EXPECT_GE(GetTickCount() - started, 300u);
        DWORD word = 0;
        ASSERT_EQ(S_OK, board->Gpio().Read(&word));
        EXPECT_EQ(s.written, word & 0xFF) << "kind " << s.kind << " enable " << s.enable;
    }

    CUsb2821Crossbar* crossbar = Open<CUsb2821Crossbar>(AM_KSCATEGORY_CROSSBAR, "USB 2821 Crossbar");
    ASSERT_TRUE(crossbar);
    // Register 2 of the decoder starts at 0x37 for each row. The expected values keep the upper
    // digit 3 and change only the lower one: 7 becomes 9 for kind 2, 2 for kind 0 and 0 for kind
    // 1.
    const struct {
        int kind;
        BYTE written;
    } routes[] = {{2, 0x39}, {0, 0x32}, {1, 0x30}};
    for (const auto& r : routes) {
        // Written straight to the board's bus, past the crossbar object, so the starting value
        // does not rely on the code under test.
        ASSERT_EQ(S_OK, board->Bus().WriteRegister(0x4A, 8, 2, 0x37));
        EXPECT_EQ(1, crossbar->RouteVideoInput(r.kind));
        BYTE value = 0;
        ASSERT_EQ(S_OK, board->Bus().ReadRegister(0x4A, 8, 2, &value));
        EXPECT_EQ(r.written, value) << "kind " << r.kind;
    }
}

TEST_F(Usb28xxCards, TheTunerJudgesLockAt4BWhen42DoesNotAnswer)
{
    // Must come before PlugBox, which reads the flag while it builds the board.
    decoderAt42 = false;
    PlugBox(72, 0, 72);
    CUsb2821Capture* box = Open<CUsb2821Capture>(CLSID_VideoInputDeviceCategory, kBoxName);
    ASSERT_TRUE(box);
    BYTE decoder = 0;
    ASSERT_EQ(1, box->GetDecoderAddress(&decoder));
    // The board's chip list holds only 4A, so 4B is the address taken when 42 is silent, not one
    // of the listed chips.
    EXPECT_EQ(0x4B, decoder);
    EXPECT_EQ(0, box->SelectTuner(0)) << "type 0 leaves no tuner";
    EXPECT_FALSE(box->m_pTuner);
}

TEST_F(Usb28xxCards, KeysComeFromTheControllerAtBB)
{
    auto board = PlugBox(72, 0, 72);
    CUsb2821Capture* box = Open<CUsb2821Capture>(CLSID_VideoInputDeviceCategory, kBoxName);
    ASSERT_TRUE(box);
    BYTE key = 0;
    // With no key pressed the read gives 0, so the 1 after the press can only come from that key.
    EXPECT_EQ(0, box->ReadRemoteKey(&key));
    board->Keys()->Press(0x0E);
    ASSERT_EQ(1, box->ReadRemoteKey(&key));
    EXPECT_EQ(0x0E, key);
}

// A box of the family by its bridge's name, with the tuner recorded in its
// EEPROM at C0 and C1.
std::shared_ptr<platform::hardware::Board> PlugNamedBox(const char* name, const char* crossbar, int tunerType)
{
    // Unlike PlugBox, this leaves the board code, the GPIO byte and the chips as StandardBoard
    // sets them, and uses one tuner type for both the simulated tuner and the EEPROM. The type is
    // cut to a byte at C1, so it has to stay below 256.
    BoardDescription board = StandardBoard(BoardKind::Usb28xx, "box", name, tunerType);
    board.eeprom->contents[0xC0] = 'L';
    board.eeprom->contents[0xC1] = static_cast<BYTE>(tunerType);
    board.crossbarName = crossbar;
    device_test::Plug(board);
    return platform::hardware::FindBoard(name);
}

TEST_F(Usb28xxCards, The2881BoxOpensTheBridgeOfItsFixedNameAsBusKind8)
{
    testing_support::VirtualClock clock;
    auto board = PlugNamedBox("USB 2881 Video", "USB 2881 Crossbar", 72);
    CUsb2881Capture* box = Open<CUsb2881Capture>(CLSID_VideoInputDeviceCategory, "USB 2881 Video");
    ASSERT_TRUE(box);
    EXPECT_EQ(8, box->GetBusKind());
    EXPECT_STREQ("USB 2881 TVTuner", box->GetName()) << "only stored: the bus opens by the fixed name";
    EXPECT_EQ(72, box->GetTunerType());
    ASSERT_EQ(1, box->TuneTV(kValeTwoKHz));
    ASSERT_TRUE(board->Tuned());
    EXPECT_NEAR(kValeTwoKHz, board->Tuned()->frequencyKHz, 31.25);
}

TEST_F(Usb28xxCards, TheTvBoxClearsTheWaitingFlagBeforeItReadsTheKey)
{
    testing_support::VirtualClock clock;
    auto board = PlugNamedBox("Orvane USB TV Box Video", "Orvane USB TV Box Crossbar", 72);
    CUsbTvBoxCapture* box = Open<CUsbTvBoxCapture>(CLSID_VideoInputDeviceCategory, "Orvane USB TV Box Video");
    ASSERT_TRUE(box);
    EXPECT_EQ(4, box->GetBusKind());
    board->Keys()->Press(0x0E);
    // Opening the box has already used the bus; clearing the log leaves only the transfers of the
    // key read for the exact comparison below.
    board->Bus().ClearLog();
    BYTE key = 0;
    ASSERT_EQ(1, box->ReadRemoteKey(&key));
    EXPECT_EQ(0x0E, key);
    const std::vector<platform::hardware::Transfer> log = board->Bus().Log();
    std::vector<std::string> lines;
    for (const auto& transfer : log) lines.push_back(platform::hardware::Describe(transfer));
    // The order is the point: register 30 reads 01 because a key waits, 00 is written to it, and
    // only then is the key fetched from 31.
    EXPECT_EQ((std::vector<std::string>{"BB wr 30 : 01", "BB w 30 00", "BB wr 31 : 0E"}), lines);
    // The comparison above does not stop the test when it fails, so this guards the indexing of
    // log[2].
    ASSERT_EQ(3u, log.size());
    EXPECT_GE(log[2].tick - log[1].tick, 10u) << "10 ms after the clear";
}

TEST_F(Usb28xxCards, The2821ReadsItsTunerAtC0AndC1FirstAndAtD0AndD1After)
{
    testing_support::VirtualClock clock;
    // The two places get different types, 72 at C1 and 73 at D1, so the number that comes back
    // tells which one was read.
    BoardDescription board = StandardBoard(BoardKind::Usb28xx, "box", kBoxName, 72);
    board.eeprom->contents[0xC0] = 'L';
    board.eeprom->contents[0xC1] = 72;
    board.eeprom->contents[0xD0] = 'L';
    board.eeprom->contents[0xD1] = 73;
    device_test::Plug(board);
    CUsb2821Capture* box = Open<CUsb2821Capture>(CLSID_VideoInputDeviceCategory, kBoxName);
    ASSERT_TRUE(box);
    EXPECT_EQ(72, box->GetTunerType()) << "the first Init reads C1";
    EXPECT_EQ(73, box->LoadTunerInfo()) << "every later read takes D1";
}

TEST_F(Usb28xxCards, The2820CrossbarRoutesItsFilterBeforeTheDecoder)
{
    auto board = PlugNamedBox("USB 2820 Video", "USB 2820 Crossbar", 72);
    CUsb2820Crossbar* crossbar = Open<CUsb2820Crossbar>(AM_KSCATEGORY_CROSSBAR, "USB 2820 Crossbar");
    ASSERT_TRUE(crossbar);
    ASSERT_EQ(S_OK, board->Bus().WriteRegister(0x4A, 8, 2, 0x37));
    // Kind 0 turns the decoder's 0x37 into 0x32, as on the 2821 crossbar, but here the crossbar
    // filter has to be switched as well.
    EXPECT_EQ(1, crossbar->RouteVideoInput(0));
    BYTE value = 0;
    ASSERT_EQ(S_OK, board->Bus().ReadRegister(0x4A, 8, 2, &value));
    EXPECT_EQ(0x32, value) << "the tuner on the decoder";
    IAMCrossbar* routes = nullptr;
    ASSERT_EQ(S_OK, crossbar->m_pFilter->QueryInterface(IID_IAMCrossbar, reinterpret_cast<void**>(&routes)));
    // The result of get_IsRoutedTo is not checked. Starting from -1 makes a failed call show up as
    // a wrong pin instead of passing.
    LONG video = -1;
    routes->get_IsRoutedTo(0, &video);
    routes->Release();
    EXPECT_EQ(1, video) << "and on the crossbar filter, kind 0 on input pin 1";
}

TEST_F(Usb28xxCards, TheBridgesAudioEnablesItsInputsCountingInputPinsOnly)
{
    PlugBox(72, 0, 72);
    auto* audio = Open<CUsbEmpAudioDevice>(CLSID_AudioInputDeviceCategory, "USB EMP Audio Device");
    ASSERT_TRUE(audio) << "valid with the driver's control object";
    ASSERT_TRUE(audio->m_pControl);
    // Indices count from 0 over the input pins alone, so index 1 is "Line In", the pin looked up
    // by name next to confirm it.
    EXPECT_EQ(1, audio->EnableInputByIndex(1, 1)) << "the second input, past the output pin";
    CPinInfo* line = audio->FindPin("Line In");
    ASSERT_TRUE(line);
    IAMAudioInputMixer* mixer = nullptr;
    ASSERT_EQ(S_OK, line->m_pPin->QueryInterface(IID_IAMAudioInputMixer, reinterpret_cast<void**>(&mixer)));
    BOOL enabled = FALSE;
    ASSERT_EQ(S_OK, mixer->get_Enable(&enabled));
    EXPECT_TRUE(enabled);
    // Switches the same pin off by name. The mixer interface fetched earlier sees the change, so
    // index and name lead to one pin.
    EXPECT_EQ(1, audio->EnableInputByName("Line In", 0));
    ASSERT_EQ(S_OK, mixer->get_Enable(&enabled));
    EXPECT_FALSE(enabled);
    mixer->Release();
    EXPECT_EQ(0, audio->EnableInputByName("Capture", 1)) << "an output pin";
    // Valid indices are 0 and 1; the first one past the end must give 0 and not reach some other
    // pin.
    EXPECT_EQ(0, audio->EnableInputByIndex(2, 1)) << "only two inputs";
}

}  // namespace usb28xx_cards_test
