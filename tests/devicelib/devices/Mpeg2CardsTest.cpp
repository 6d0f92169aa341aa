// The MPEG-2 encoder cards end to end on their simulated cards: the MPEG-2
// Box opens on the encoder driver's I2C tunnel, reads its tuner type from the
// EEPROM at A2, tunes a station, takes keys through the tunnel and leaves
// inputs to its crossbar, whose wiring follows the crossbar's pin count; the
// BlackBird card finds its companions upstream and opens its bus on the
// tuner filter.
#include <gtest/gtest.h>

#include <windows.h>

#include "BusAccess.h"
#include "CardMachine.h"
#include "Mpeg2Cards.h"
#include "TestClock.h"
#include "TextConversion.h"
#include "uuids.h"

namespace mpeg2_cards_test {

using device_test::CardTest;
using platform::hardware::BoardKind;
using platform::hardware::StandardBoard;

constexpr char kBoxName[] = "Orvane MPEG-2 Box";
constexpr float kValeTwoKHz = 471250.0f;

class Mpeg2Cards : public CardTest {
protected:
    std::shared_ptr<platform::hardware::Board> PlugBox(int tunerType)
    {
        device_test::Plug(StandardBoard(BoardKind::Mpeg2Box, "box", kBoxName, tunerType));
        return platform::hardware::FindBoard(kBoxName);
    }
    template <class Wrapper>
    Wrapper* Open(const GUID& category, const char* name)
    {
        return dynamic_cast<Wrapper*>(m_graph.AddByName(&category, name, name, 0, 0));
    }
    // The input the crossbar filter routes to output `output`.
    static LONG RoutedTo(CFilterWrapper* crossbar, LONG output)
    {
        IAMCrossbar* face = nullptr;
        if (FAILED(crossbar->m_pFilter->QueryInterface(IID_IAMCrossbar, reinterpret_cast<void**>(&face)))) return -2;
        LONG input = -2;
        face->get_IsRoutedTo(output, &input);
        face->Release();
        return input;
    }
};

TEST_F(Mpeg2Cards, TheBoxOpensOnTheTunnelTunesAndTakesKeys)
{
    testing_support::VirtualClock clock;
    // Type 5, not 4: a read that misses the EEPROM falls back to type 4.
    auto board = PlugBox(5);
    CMpeg2BoxCapture* box = Open<CMpeg2BoxCapture>(CLSID_VideoInputDeviceCategory, kBoxName);
    ASSERT_TRUE(box);
    EXPECT_EQ(10, box->GetBusKind());
    EXPECT_TRUE(box->m_pKsPropertySet);
    EXPECT_EQ(5, box->GetTunerType()) << "the EEPROM at A2";
    ASSERT_EQ(1, box->TuneTV(kValeTwoKHz));
    ASSERT_TRUE(board->Tuned());
    EXPECT_NEAR(kValeTwoKHz, board->Tuned()->frequencyKHz, 31.25);

    DWORD before = 0;
    ASSERT_EQ(S_OK, board->Gpio().Read(&before));
    EXPECT_EQ(E_NOTIMPL, box->SetVideoInput(1, 1));
    DWORD after = 0;
    ASSERT_EQ(S_OK, board->Gpio().Read(&after));
    EXPECT_EQ(before, after);

    BYTE key = 0;
    EXPECT_EQ(0, box->ReadRemoteKey(&key));
    board->Keys()->Press(0x15);
    ASSERT_EQ(1, box->ReadRemoteKey(&key));
    EXPECT_EQ(0x15, key);
}

// The stand-in crossbar has its two outputs as pins: the wiring of a
// crossbar with five pins or fewer.
TEST_F(Mpeg2Cards, TheBoxCrossbarWithFewPinsHasNoTunerInput)
{
    PlugBox(4);
    CMpeg2BoxCrossbar* crossbar = Open<CMpeg2BoxCrossbar>(AM_KSCATEGORY_CROSSBAR, "Orvane MPEG-2 Box Crossbar");
    ASSERT_TRUE(crossbar);
    ASSERT_LE(crossbar->m_nPinCount, 5);
    EXPECT_EQ(0, crossbar->HasManyPins());
    EXPECT_EQ(0, crossbar->RouteVideoInput(0)) << "video kind 0 has no input";
    ASSERT_EQ(1, crossbar->RouteVideoInput(2));
    EXPECT_EQ(1, RoutedTo(crossbar, 0));
    EXPECT_EQ(0, crossbar->RouteAudioInput(2)) << "no input for the third audio kind";
}

TEST_F(Mpeg2Cards, TheBlackBirdOpensItsBusOnTheTunerFilterFoundUpstream)
{
    testing_support::VirtualClock clock;
    constexpr char kName[] = "BlackBird Video Capture";
    device_test::Plug(StandardBoard(BoardKind::BlackBird, "card", kName, 4));
    auto board = platform::hardware::FindBoard(kName);
    ASSERT_TRUE(board);
    CBlackBirdCapture* card = Open<CBlackBirdCapture>(CLSID_VideoInputDeviceCategory, kName);
    ASSERT_TRUE(card);
    EXPECT_EQ(11, card->GetBusKind());
    EXPECT_EQ(1, card->HasTunerFilter());
    EXPECT_EQ(4, card->GetTunerType());
    ASSERT_TRUE(card->m_pTVTuner);
    AMTunerModeType mode = AMTUNER_MODE_FM_RADIO;
    ASSERT_EQ(S_OK, card->m_pTVTuner->get_Mode(&mode));
    EXPECT_EQ(AMTUNER_MODE_TV, mode);
    ASSERT_EQ(1, card->TuneTV(kValeTwoKHz));
    EXPECT_NEAR(kValeTwoKHz, board->Tuned()->frequencyKHz, 31.25);
    EXPECT_EQ(E_NOTIMPL, card->SetVideoInput(1, 1));
    BYTE key = 0;
    EXPECT_EQ(0, card->ReadRemoteKey(&key));
    EXPECT_EQ(E_POINTER, card->GetCrossbar(nullptr));
    EXPECT_EQ(0, card->SetDemodMode(1)) << "not a type 100 tuner";

    IBaseFilter* found = nullptr;
    ASSERT_EQ(S_OK, m_graph.m_pFilterGraph->FindFilterByName(AnsiToWide("BlackBird Video Capture Tuner").c_str(),
                                                              &found));
    found->Release();
    m_graph.Remove(card);
    EXPECT_TRUE(FAILED(m_graph.m_pFilterGraph->FindFilterByName(
        AnsiToWide("BlackBird Video Capture Tuner").c_str(), &found)))
        << "the companions leave the graph with the capture wrapper";
}

}  // namespace mpeg2_cards_test
