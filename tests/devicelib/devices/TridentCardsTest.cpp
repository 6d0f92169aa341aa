// The Trident-based devices and the Cobrinth box end to end on their
// simulated boards: each opens by name on its own back-end, reads (or, for
// the Cobrinth box, ignores) the EEPROM's tuner bytes, tunes a station, and
// delivers the keys of the controller at BB.
#include <gtest/gtest.h>

#include <windows.h>

#include "BusAccess.h"
#include "CardMachine.h"
#include "TestClock.h"
#include "TridentCards.h"
#include "Tuner.h"
#include "uuids.h"

namespace trident_cards_test {

using device_test::CardTest;
using platform::hardware::BoardDescription;
using platform::hardware::BoardKind;
using platform::hardware::StandardBoard;

// In kHz, so 471.25 MHz. The tests compare the tuned frequency with a tolerance of 31.25 kHz, so
// the tuner may round to a nearby step.
constexpr float kValeTwoKHz = 471250.0f;

class TridentCards : public CardTest {
protected:
    // The board's EEPROM saying maker 'N', type 0.
    static BoardDescription UnknownTuner(BoardKind kind, const char* name)
    {
        // The description starts with tuner type 4 and its tuner bytes are then overwritten, so
        // the edits must follow this call and come before the board is plugged in.
        BoardDescription board = StandardBoard(kind, "box", name, 4);
        board.eeprom->contents[32] = 'N';
        board.eeprom->contents[33] = 0;
        // A recognisable byte for the test to read back through ReadEepromByte7.
        board.eeprom->contents[3] = 0x5C;
        return board;
    }
};

TEST_F(TridentCards, TridVidTunesThroughItsBridgeAndReadsKeysAtBB)
{
    testing_support::VirtualClock clock;
    auto board = PlugBoard(StandardBoard(BoardKind::UsbBridge, "box", "TridVid Capture", 4));
    CTridVidCapture* card = Open<CTridVidCapture>("TridVid Capture");
    ASSERT_TRUE(card);
    EXPECT_EQ(4, card->GetTunerType());
    EXPECT_EQ(kBusNone, card->GetBusKind()) << "the TridVid's bus kind is 0, and it opens all the same";
    ASSERT_EQ(1, card->TuneTV(kValeTwoKHz));
    ASSERT_TRUE(board->Tuned());
    EXPECT_NEAR(kValeTwoKHz, board->Tuned()->frequencyKHz, 31.25);

    board->Keys()->Press(0x47);
    BYTE key = 0;
    ASSERT_EQ(1, card->ReadRemoteKey(&key));
    EXPECT_EQ(0x47, key);
    // The first read consumes the key: a second one without a new press has to return 0, not the
    // same 0x47 again.
    EXPECT_EQ(0, card->ReadRemoteKey(&key)) << "no key waits any more";

    // Only the return values are checked for these three calls, not what they leave on the board.
    EXPECT_EQ(1, card->WriteRegister128(0x21));
    EXPECT_EQ(1, card->IsReg58Bit0Clear());
    EXPECT_EQ(1, card->WriteGpioSequence(1, 2, 500));
}

TEST_F(TridentCards, AnUnknownTunerGetsTheCardsFallback)
{
    testing_support::VirtualClock clock;
    PlugBoard(UnknownTuner(BoardKind::UsbBridge, "TridVid Capture"));
    CTridVidCapture* tridVid = Open<CTridVidCapture>("TridVid Capture");
    ASSERT_TRUE(tridVid);
    // The same EEPROM bytes lead to different fallbacks on the two cards: 133 with maker 'A' here,
    // maker 'T' and a tuner of model 4 on the Trident USB device below.
    EXPECT_EQ(133, tridVid->GetTunerType());
    EXPECT_EQ('A', tridVid->GetTunerMakerLetter());
    EXPECT_EQ(0x5C, tridVid->ReadEepromByte7() & 0xFF) << "the byte at offset 3";

    PlugBoard(UnknownTuner(BoardKind::UsbBridge, "Trident USB Capture"));
    CTridentUsbCapture* usb = Open<CTridentUsbCapture>("Trident USB Capture");
    ASSERT_TRUE(usb);
    EXPECT_EQ(17, usb->GetBusKind());
    EXPECT_EQ('T', usb->GetTunerMakerLetter());
    // Stops the test on a null tuner, since the next line dereferences it.
    ASSERT_TRUE(usb->m_pTuner);
    EXPECT_EQ(4, usb->m_pTuner->Parameters().modelCode) << "the base fallback";
}

TEST_F(TridentCards, CobrinthAlwaysMakesItsFirmwareTunerAndReportsLock)
{
    testing_support::VirtualClock clock;
    auto board = PlugBoard(StandardBoard(BoardKind::Cobrinth, "box", "ORVANE Cobrinth Audio/Video Capture", 4));
    CCobrinthCapture* card = Open<CCobrinthCapture>("ORVANE Cobrinth Audio/Video Capture");
    ASSERT_TRUE(card);
    EXPECT_EQ(91, card->GetTunerType()) << "whatever the EEPROM says";
    EXPECT_EQ('E', card->GetTunerMakerLetter());
    // Starts at 0, so the check passes only if IsSignalLocked writes the 1 itself.
    LONG locked = 0;
    EXPECT_EQ(S_OK, card->IsSignalLocked(&locked));
    EXPECT_EQ(1, locked);
    const std::vector<std::string> log = board->Bus().DescribeLog();
    // rfind with position 0 matches only at the start of a line, so this rejects a log line that
    // begins with a read of A0 at 0x20. That is offset 32, where UnknownTuner puts the maker
    // letter.
    for (const std::string& line : log) EXPECT_NE(0u, line.rfind("A0 wr 20", 0)) << "no tuner bytes read";

    board->Keys()->Press(0x2C);
    BYTE key = 0;
    ASSERT_EQ(1, card->ReadRemoteKey(&key));
    EXPECT_EQ(0x2C, key);
    EXPECT_EQ(1, card->WriteKeyRegister());
}

TEST_F(TridentCards, CobrinthWithoutItsBoxStillOpensButReadsNoKeys)
{
    testing_support::VirtualClock clock;
    // A capture filter of that name on a board that publishes no interface.
    PlugBoard(StandardBoard(BoardKind::UsbBridge, "box", "ORVANE Cobrinth Audio/Video Capture", 4));
    // The name picks the wrapper class, so the card opens as a Cobrinth although the board kind is
    // UsbBridge; the missing interface shows only when a key is read.
    CCobrinthCapture* card = Open<CCobrinthCapture>("ORVANE Cobrinth Audio/Video Capture");
    ASSERT_TRUE(card);
    BYTE key = 0;
    EXPECT_EQ(0, card->ReadRemoteKey(&key));
}

}  // namespace trident_cards_test
