// The DVB-C card end to end on its simulated board: it opens only with its
// filter's control interface, reaches its EEPROM and port through the card's
// library, posts one remote key from the library's key thread until the
// registration is renewed, and ends that registration before it goes, so
// that no key reaches a device or window that is gone.
#include <gtest/gtest.h>

#include <windows.h>

#include <memory>
#include <vector>

#include "CardMachine.h"
#include "DvbcCard.h"
#include "MessageSink.h"
#include "RemoteKeyThread.h"
#include "TestClock.h"
#include "uuids.h"

namespace dvbc_card_test {

using device_test::CardTest;
using platform::hardware::BoardDescription;
using platform::hardware::BoardKind;
using platform::hardware::StandardBoard;
using testing_support::Eventually;

// The board is plugged, found and opened by this one string, so a change here moves the plugged
// board and the lookups together.
constexpr char kCardName[] = "DVBC TS Capture";

class DvbcCard : public CardTest {
protected:
    // Size and contents change together so that the chip's stated length matches its data. Bytes
    // that the resize adds read FF, which the tests use as the mark of an address nobody wrote.
    std::shared_ptr<platform::hardware::Board> PlugCard(BoardKind kind = BoardKind::DvbC, size_t eepromSize = 256)
    {
        BoardDescription board = StandardBoard(kind, "card", kCardName, 0);
        board.eeprom->size = eepromSize;
        board.eeprom->contents.resize(eepromSize, 0xFF);
        device_test::Plug(board);
        return platform::hardware::FindBoard(kCardName);
    }
    // A card of our own, outside the graph, so that the test decides when it goes.
    std::unique_ptr<CDvbcCapture> MakeCard()
    {
        std::unique_ptr<CDvbcCapture> card(
            new CCardInstance<CDvbcCapture>(&m_graph, &CLSID_VideoInputDeviceCategory, kCardName, 0));
        card->SetDefaults();
        // The validity flag is set by hand from Init, after the defaults are in place. A card that
        // failed to initialise is still returned, so callers check both the pointer and the flag.
        card->m_bValid = card->Init();
        return card;
    }
    // The tests count on a key taken once not being returned again: an empty result means that
    // nothing new was posted since the last call.
    std::vector<MSG> Keys() { return m_sink.Take(WM_REMOTE_KEY, WM_REMOTE_KEY); }

    testing_support::MessageSink m_sink;
};

TEST_F(DvbcCard, OpensOnlyWithTheControlInterfaceAndItsBusRefusesEverything)
{
    PlugCard();
    auto* card = dynamic_cast<CDvbcCapture*>(
        m_graph.AddByName(&CLSID_VideoInputDeviceCategory, kCardName, kCardName, 0, 0));
    ASSERT_TRUE(card);
    EXPECT_EQ(16, card->GetBusKind());
    EXPECT_EQ('T', card->GetTunerMakerLetter()) << "the tuner bytes cannot be read over the placeholder bus";
    EXPECT_EQ(6875, card->m_nSymbolRate);
    // The stream tests pass a frequency and a symbol rate to this same method and see zeros
    // refused; 1 and 2 are simply non-zero values here.
    EXPECT_EQ(1, card->CallFilterMethod3(1, 2));
    EXPECT_EQ(1, card->CallFilterMethod18(3, 4));
    BYTE key = 0;
    EXPECT_EQ(0, card->ReadRemoteKey(&key));

    // The second board has the same filter name but another kind, so a refusal cannot come from a
    // name that was not found.
    PlugCard(BoardKind::UsbBridge);
    EXPECT_FALSE(m_graph.AddByName(&CLSID_VideoInputDeviceCategory, kCardName, "Second", 0, 0))
        << "a filter of that name without the control interface";
}

TEST_F(DvbcCard, EepromAndPortGoThroughTheLibrary)
{
    auto board = PlugCard();
    std::unique_ptr<CDvbcCapture> card = MakeCard();
    ASSERT_TRUE(card && card->m_bValid);
    const BYTE data[] = {1, 2, 3, 4};
    // The count goes in as the number of bytes wanted and comes back as the number transferred.
    int count = 4;
    ASSERT_EQ(S_OK, card->WriteEeprom(data, 0x7E, &count, 0));
    EXPECT_EQ(4, count);
    const std::vector<BYTE> contents = board->EepromChip()->Contents();
    EXPECT_EQ((std::vector<BYTE>{1, 2, 3, 4}), std::vector<BYTE>(contents.begin() + 0x7E, contents.begin() + 0x82))
        << "only the start is held to 7F";
    // A start of 0x80 is above the limit of 7F. The single byte cannot disturb address 0x81, which
    // the later read checks through back[3].
    count = 1;
    EXPECT_EQ(S_OK, card->WriteEeprom(data, 0x80, &count, 0));
    EXPECT_EQ(0xFF, board->EepromChip()->Contents()[0x80 + 4]);
    EXPECT_EQ(0xFF, board->EepromChip()->Contents()[0x80 + 5]);

    BYTE back[4] = {};
    count = 4;
    ASSERT_EQ(S_OK, card->ReadEeprom(back, 0x7E, &count));
    EXPECT_EQ(4, count);
    EXPECT_EQ(4, back[3]);

    ASSERT_EQ(1, card->SetPortBits(1));
    DWORD word = 0;
    ASSERT_EQ(S_OK, board->Gpio().Read(&word));
    EXPECT_EQ(0x90u, word & 0xFF);
}

TEST_F(DvbcCard, AFailedByteIsLeftAloneAndNotCounted)
{
    // With 0x80 bytes the last address is 0x7F, so a three-byte read from there has one byte
    // inside the chip and two past its end.
    PlugCard(BoardKind::DvbC, 0x80);
    std::unique_ptr<CDvbcCapture> card = MakeCard();
    ASSERT_TRUE(card && card->m_bValid);
    // Distinct starting values show which bytes were stored: the first becomes the chip's FF,
    // while A2 and A3 survive. The call still answers S_OK, so a caller learns of the short read
    // from the count alone.
    BYTE buffer[3] = {0xA1, 0xA2, 0xA3};
    int count = 3;
    ASSERT_EQ(S_OK, card->ReadEeprom(buffer, 0x7F, &count)) << "80 and 81 lie past the EEPROM's end";
    EXPECT_EQ(1, count);
    EXPECT_EQ(0xFF, buffer[0]);
    EXPECT_EQ(0xA2, buffer[1]);
    EXPECT_EQ(0xA3, buffer[2]);
}

TEST_F(DvbcCard, OneKeyIsPostedFromTheLibrarysThreadUntilTheRegistrationIsRenewed)
{
    auto board = PlugCard();
    std::unique_ptr<CDvbcCapture> card = MakeCard();
    ASSERT_TRUE(card && card->m_bValid);
    card->SetNotifyTarget(m_sink.Handle(), 0, 0);
    ASSERT_EQ(1, card->RegisterIrKeys());

    board->Keys()->Press(0x1C);
    std::vector<MSG> keys;
    // The key is posted from another thread, so the test polls rather than looking once.
    ASSERT_TRUE(Eventually([&] {
        keys = Keys();
        return !keys.empty();
    }));
    EXPECT_EQ(0x1Cu, keys.front().wParam);

    board->Keys()->Press(0x1D);
    // Waiting for the board's queue to drain separates a key that was read and dropped from one
    // not read yet; an empty sink alone would prove nothing.
    ASSERT_TRUE(Eventually([&] { return board->Keys()->PendingKeys() == 0; })) << "the library read it";
    EXPECT_TRUE(Keys().empty()) << "the second key is dropped";

    std::unique_ptr<CDvbcCapture> second = MakeCard();
    ASSERT_TRUE(second && second->m_bValid);
    // The result is 1 even though the second device does not take over, so ownership has to be
    // read from the global pointer.
    EXPECT_EQ(1, second->RegisterIrKeys()) << "the first device keeps the keys";
    EXPECT_EQ(card.get(), g_dvbcKeyDevice.load());

    ASSERT_EQ(1, card->RegisterIrKeys());
    board->Keys()->Press(0x1E);
    ASSERT_TRUE(Eventually([&] {
        keys = Keys();
        return !keys.empty();
    }));
    EXPECT_EQ(0x1Eu, keys.front().wParam);
}

TEST_F(DvbcCard, ADeviceThatGoesEndsTheKeysBeforeItIsDestroyed)
{
    auto board = PlugCard();
    std::unique_ptr<CDvbcCapture> card = MakeCard();
    ASSERT_TRUE(card && card->m_bValid);
    card->SetNotifyTarget(m_sink.Handle(), 0, 0);
    ASSERT_EQ(1, card->RegisterIrKeys());
    // Keys keep arriving while the device closes: none may reach it after.
    for (BYTE key = 1; key <= 3; ++key) board->Keys()->Press(key);
    card.reset();
    EXPECT_EQ(nullptr, g_dvbcKeyDevice.load());
    // Some of the three keys may still wait on the board, so the check is relative: one more press
    // must raise the count by exactly one, which a reader still running would undo.
    const size_t pending = board->Keys()->PendingKeys();
    board->Keys()->Press(0x30);
    EXPECT_EQ(pending + 1, board->Keys()->PendingKeys()) << "nothing reads keys any more";

    std::unique_ptr<CDvbcCapture> next = MakeCard();
    ASSERT_TRUE(next && next->m_bValid);
    next->SetNotifyTarget(m_sink.Handle(), 0, 0);
    // Messages posted for the first device are thrown away, so the wait below can end only on a
    // key for the new one. No press is needed, because 0x30 still waits on the board.
    Keys();
    ASSERT_EQ(1, next->RegisterIrKeys()) << "a new device registers afresh";
    ASSERT_TRUE(Eventually([&] { return !Keys().empty(); }));
}

TEST(DvbcCardBuffers, AValidBufferCanBeReadAndWhenAskedWritten)
{
    BYTE writable[64] = {};
    // Static storage puts the constant array in read-only memory; a local const array would sit on
    // the writable stack and pass the write check.
    static const BYTE kReadOnly[64] = {1};
    EXPECT_EQ(1, CDvbcCapture::IsValidBuffer(writable, sizeof writable, 1));
    EXPECT_EQ(1, CDvbcCapture::IsValidBuffer(kReadOnly, sizeof kReadOnly, 0));
    EXPECT_EQ(0, CDvbcCapture::IsValidBuffer(kReadOnly, sizeof kReadOnly, 1)) << "constant data cannot be written";
    EXPECT_EQ(0, CDvbcCapture::IsValidBuffer(nullptr, 4, 0));
    EXPECT_EQ(0, CDvbcCapture::IsValidBuffer(reinterpret_cast<const void*>(0x1000), 4, 0)) << "nothing is mapped there";
}

TEST_F(DvbcCard, TheChannelTableGivesItsRangeWithinTheStartingValues)
{
    PlugCard();
    std::unique_ptr<CDvbcCapture> card = MakeCard();
    ASSERT_TRUE(card && card->m_bValid);
    DWORD low = 0;
    DWORD high = 0;
    card->GetFrequencyRange(&low, &high);
    EXPECT_EQ(100000u, low);
    EXPECT_EQ(900000u, high);

    // The entries are out of order on purpose: the lowest edge is in the second and the highest in
    // the first, so the range must come from a scan, not from the ends of the table.
    const DvbcChannelEntry entries[] = {{474000, 482000, 0}, {113000, 121000, 0}, {306000, 314000, 0}};
    card->SetChannelTable(entries, 3);
    EXPECT_EQ(3, card->GetChannelCount());
    card->GetFrequencyRange(&low, &high);
    EXPECT_EQ(113000u, low);
    EXPECT_EQ(482000u, high);
    EXPECT_FALSE(card->GetChannelEntry(3));
    EXPECT_FALSE(card->GetChannelEntry(-1));
    ASSERT_TRUE(card->GetChannelEntry(2));
    EXPECT_EQ(306000u, card->GetChannelEntry(2)->lowKHz);

    // The table lies wholly above 900000, so the low result is the smaller of 900000 and 950000,
    // not the table's own edge.
    const DvbcChannelEntry narrow[] = {{950000, 960000, 0}};
    card->SetChannelTable(narrow, 1);
    card->GetFrequencyRange(&low, &high);
    EXPECT_EQ(900000u, low) << "the starting low value takes part";
    EXPECT_EQ(960000u, high);
    // The count of 5 is ignored with a null table, and the one-entry table set before stays in
    // force.
    card->SetChannelTable(nullptr, 5);
    EXPECT_EQ(1, card->GetChannelCount()) << "no table: nothing changes";
}

}  // namespace dvbc_card_test
