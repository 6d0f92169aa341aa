// The MPEG-2 Box end to end on its simulated card: it opens on the encoder
// driver's I2C tunnel, reads its tuner type from the EEPROM at A2, tunes a
// station, takes keys through the tunnel and leaves inputs to its crossbar,
// whose wiring follows the crossbar's pin count.
#include <gtest/gtest.h>

#include <windows.h>

#include "BusAccess.h"
#include "CardMachine.h"
#include "Mpeg2Cards.h"
#include "TestClock.h"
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
    auto board = PlugBox(4);
    CMpeg2BoxCapture* box = Open<CMpeg2BoxCapture>(CLSID_VideoInputDeviceCategory, kBoxName);
    ASSERT_TRUE(box);
    EXPECT_EQ(10, box->GetBusKind());
    EXPECT_TRUE(box->m_pKsPropertySet);
    EXPECT_EQ(4, box->GetTunerType()) << "the EEPROM at A2";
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

}  // namespace mpeg2_cards_test
