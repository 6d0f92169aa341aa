// The Drummet and Fallowin bridge boxes and the Sablon device end to end on
// their simulated boards: their bus kinds, where each reads its tuner type,
// tuning a station, keys, and the bridge boxes' address probe that never
// touches the bus.
#include <gtest/gtest.h>

#include <windows.h>

#include "BusAccess.h"
#include "CardMachine.h"
#include "TestClock.h"
#include "Tuner.h"
#include "UsbRegisterBoxes.h"
#include "uuids.h"

namespace usb_register_boxes_test {

using device_test::CardTest;
using platform::hardware::BoardDescription;
using platform::hardware::BoardKind;
using platform::hardware::StandardBoard;

// In kHz, compared below with a tolerance of 31.25 kHz.
constexpr float kValeTwoKHz = 471250.0f;

class UsbRegisterBoxes : public CardTest {};

TEST_F(UsbRegisterBoxes, DrummetOpensOnItsBridgeTunesAndReadsKeys)
{
    testing_support::VirtualClock clock;
    auto board = PlugBoard(StandardBoard(BoardKind::UsbBridge, "box", "Drummet Capture", 4));
    CDrummetCapture* card = Open<CDrummetCapture>("Drummet Capture");
    ASSERT_TRUE(card);
    EXPECT_EQ(12, card->GetBusKind());
    EXPECT_EQ(4, card->GetTunerType());

    // Drops the transfers made while opening, so an empty log after the probes proves that they
    // sent nothing.
    board->Bus().ClearLog();
    // The answer depends only on the address passed in: 0x3F gives 0 and 0xC0 something else,
    // whatever chips the board holds.
    EXPECT_EQ(0, card->ProbeI2CAddress(0x3F));
    EXPECT_NE(0, card->ProbeI2CAddress(0xC0));
    EXPECT_TRUE(board->Bus().DescribeLog().empty()) << "the probe never reaches the bus";
    DWORD before = 0;
    // The GPIO word is read on the board itself before and after the call, so the comparison does
    // not depend on the card's own view. The call returns 0.
    ASSERT_EQ(S_OK, board->Gpio().Read(&before));
    EXPECT_EQ(0, card->SetVideoInput(1, 1));
    DWORD after = 0;
    ASSERT_EQ(S_OK, board->Gpio().Read(&after));
    EXPECT_EQ(before, after) << "selecting an input changes nothing";

    ASSERT_EQ(1, card->TuneTV(kValeTwoKHz));
    ASSERT_TRUE(board->Tuned());
    EXPECT_NEAR(kValeTwoKHz, board->Tuned()->frequencyKHz, 31.25);
    board->Keys()->Press(0x19);
    BYTE key = 0;
    ASSERT_EQ(1, card->ReadRemoteKey(&key));
    EXPECT_EQ(0x19, key);
}

TEST_F(UsbRegisterBoxes, FallowinDiffersOnlyInItsBusKindAndAnUnknownTunerFallsBack)
{
    testing_support::VirtualClock clock;
    BoardDescription board = StandardBoard(BoardKind::UsbBridge, "box", "Fallowin Capture", 4);
    // The standard type 4 is overwritten with maker 'N' and type 0 before the board is plugged in.
    // The 'T' and model 4 seen below are therefore the card's fallback and not what the EEPROM
    // records.
    board.eeprom->contents[32] = 'N';
    board.eeprom->contents[33] = 0;
    PlugBoard(board);
    CFallowinCapture* card = Open<CFallowinCapture>("Fallowin Capture");
    ASSERT_TRUE(card);
    EXPECT_EQ(14, card->GetBusKind());
    EXPECT_EQ('T', card->GetTunerMakerLetter());
    ASSERT_TRUE(card->m_pTuner);
    EXPECT_EQ(4, card->m_pTuner->Parameters().modelCode);
    EXPECT_EQ(0, card->SetTunerResetLine()) << "the type, for a tuner without firmware";
}

TEST_F(UsbRegisterBoxes, TheFirmwareTunersResetLineGivesTheBussResult)
{
    testing_support::VirtualClock clock;
    // Type 91 gives this card a tuner with firmware, so SetTunerResetLine really drives the line;
    // with the Fallowin box's fallback tuner above it returns 0.
    auto board = PlugBoard(StandardBoard(BoardKind::UsbBridge, "box", "Drummet Capture", 91));
    CDrummetCapture* card = Open<CDrummetCapture>("Drummet Capture");
    ASSERT_TRUE(card);
    ASSERT_EQ(91, card->GetTunerType());
    // The call succeeds once first, so the failure after FailNext comes from the injected GPIO
    // error alone.
    EXPECT_EQ(S_OK, card->SetTunerResetLine());
    board->Gpio().FailNext(1);
    EXPECT_EQ(E_FAIL, card->SetTunerResetLine()) << "the reset line's failure, not 0";
}

TEST_F(UsbRegisterBoxes, SablonReadsItsTunerAtA2AndKeysThroughTheTunnel)
{
    testing_support::VirtualClock clock;
    // The tuner is recorded at offsets 160 and 161 on this device, not at 32 and 33 as on the
    // bridge boxes.
    BoardDescription description = StandardBoard(BoardKind::Mpeg2Box, "box", "Orvane Sablon Device", 5);
    description.eeprom->contents[160] = 'T';
    // Type 5, not 4: a read that misses the EEPROM falls back to type 4.
    description.eeprom->contents[161] = 5;
    // A decoy: a read at the bridge boxes' offset would report type 1 instead of 5.
    description.eeprom->contents[33] = 1;
    auto board = PlugBoard(description);
    CSablonCapture* card = Open<CSablonCapture>("Orvane Sablon Device");
    ASSERT_TRUE(card);
    EXPECT_EQ(15, card->GetBusKind());
    EXPECT_EQ(5, card->GetTunerType()) << "offset 161 at A2, not offset 33";
    EXPECT_STREQ("Orvane Sablon TvTuner", card->GetName());

    ASSERT_EQ(1, card->TuneTV(kValeTwoKHz));
    EXPECT_NEAR(kValeTwoKHz, board->Tuned()->frequencyKHz, 31.25);

    BYTE key = 0;
    EXPECT_EQ(0, card->ReadRemoteKey(&key)) << "no key waiting";
    board->Keys()->Press(0x2A);
    ASSERT_EQ(1, card->ReadRemoteKey(&key));
    EXPECT_EQ(0x2A, key);
    // The board is unplugged before the key is pressed, so a key is waiting but cannot be fetched.
    // The 0 therefore comes from the failed transfer and not from an empty controller.
    board->Unplug();
    board->Keys()->Press(0x2B);
    EXPECT_EQ(0, card->ReadRemoteKey(&key)) << "a failed first read gives no key";
}

}  // namespace usb_register_boxes_test
