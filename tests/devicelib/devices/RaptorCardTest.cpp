// The Conexant Raptor card end to end on its simulated board: the capture
// wrapper opens on its own bus back-end with the companion filters found
// upstream, reads its tuner from the second EEPROM area, tunes and locks
// (a firmware tuner too), takes keys from its receiver at BA, leaves inputs
// to its crossbar, and takes its companions out of the graph when it goes.
#include <gtest/gtest.h>

#include <windows.h>

#include <array>
#include <string>

#include "CardMachine.h"
#include "FirmwareScriptTuners.h"
#include "RaptorCards.h"
#include "TestClock.h"
#include "TextConversion.h"
#include "ksmedia.h"
#include "uuids.h"

namespace raptor_card_test {

using device_test::CardTest;
using platform::hardware::BoardDescription;
using platform::hardware::BoardKind;
using platform::hardware::StandardBoard;

// These names join the simulated board to the graph: the board description is built from them, and
// Open and InGraph look filters up by the same strings. Literals repeated elsewhere could drift
// apart, and a negative InGraph check would then pass for the wrong reason.
constexpr char kCaptureName[] = "Conexant Raptor Video Capture";
constexpr char kTunerName[] = "Conexant Raptor Tuner";
constexpr char kTvAudioName[] = "Conexant Raptor TV Audio";
constexpr char kCrossbarName[] = "Conexant Raptor Crossbar";
constexpr char kEncoderName[] = "Conexant Raptor Encoder";
// 471.25 MHz, given in kHz as TuneTV takes it; a float holds this value exactly.
constexpr float kValeTwoKHz = 471250.0f;

// Starts from the standard Raptor board and adds the three companion filters. A test may still
// alter the returned description, but has to do so before PlugCard.
BoardDescription RaptorBoard(int tunerType)
{
    BoardDescription board = StandardBoard(BoardKind::Raptor, "card", kCaptureName, tunerType);
    board.tunerName = kTunerName;
    board.tvAudioName = kTvAudioName;
    board.crossbarName = kCrossbarName;
    return board;
}

// Shared steps for the card tests: plug a board, open a wrapper through m_graph, then compare what
// the wrapper reports with the state of the board or the graph.
class RaptorCard : public CardTest {
protected:
    std::shared_ptr<platform::hardware::Board> PlugCard(BoardDescription board)
    {
        device_test::Plug(board);
        return platform::hardware::FindBoard(board.name);
    }

    // The result is null both when AddByName yields nothing and when it yields a wrapper of
    // another class, so one ASSERT_NE in the caller covers both. Tests never delete the pointer;
    // they take a wrapper out through m_graph.Remove.
    template <class Wrapper>
    Wrapper* Open(const GUID& category, const char* name)
    {
        return dynamic_cast<Wrapper*>(m_graph.AddByName(&category, name, name, 0, 0));
    }

    CRaptorCapture* OpenCapture() { return Open<CRaptorCapture>(CLSID_VideoInputDeviceCategory, kCaptureName); }

    bool InGraph(const char* name)
    {
        // FindFilterByName hands back a counted reference on success. Without the Release the
        // probe itself would keep the filter alive after it left the graph.
        IBaseFilter* filter = nullptr;
        if (FAILED(m_graph.m_pFilterGraph->FindFilterByName(AnsiToWide(name).c_str(), &filter))) return false;
        filter->Release();
        return true;
    }

    testing_support::VirtualClock m_clock;
};

TEST_F(RaptorCard, OpensOnItsOwnBusWithTheCompanionsFoundUpstreamAndTunesAStation)
{
    BoardDescription description = RaptorBoard(72);
    // A nonzero marker, so that the 0 expected from ReadEepromByte7 further down cannot be this
    // byte read back.
    description.eeprom->contents[7] = 0x5C;
    auto board = PlugCard(description);
    auto* card = OpenCapture();
    ASSERT_NE(nullptr, card);
    EXPECT_EQ(13, card->GetBusKind());
    EXPECT_EQ(72, card->GetTunerType()) << "EEPROM offsets 160 and 161";
    EXPECT_EQ(1, card->HasTunerFilter());
    EXPECT_NE(nullptr, card->m_pTVTuner);
    EXPECT_NE(nullptr, card->m_pTVAudioFilter);
    EXPECT_NE(nullptr, card->m_pCrossbarFilter);
    EXPECT_TRUE(InGraph(kTunerName)) << "the companions the builder brought stay in the graph";
    // Preset to the mode that is not expected, so the check passes only if get_Mode really wrote
    // TV.
    AMTunerModeType mode = AMTUNER_MODE_FM_RADIO;
    ASSERT_EQ(S_OK, card->m_pTVTuner->get_Mode(&mode));
    EXPECT_EQ(AMTUNER_MODE_TV, mode);

    EXPECT_EQ(1, card->TuneTV(kValeTwoKHz));
    LONG locked = 0;
    EXPECT_EQ(S_OK, card->IsSignalLocked(&locked));
    EXPECT_EQ(1, locked);

    // Snapshot taken before the refused input switch; comparing it afterwards shows that E_NOTIMPL
    // came without a change to the GPIO lines.
    const DWORD lines = board->Gpio().Lines();
    EXPECT_EQ(E_NOTIMPL, card->SetVideoInput(1, 1));
    EXPECT_EQ(lines, board->Gpio().Lines()) << "nothing written";
    EXPECT_EQ(0, card->ReadEepromByte7());

    void* tvAudio = nullptr;
    ASSERT_EQ(S_OK, card->QueryTVAudio(&tvAudio));
    // QueryTVAudio gives the caller a reference through an untyped pointer, so it must be cast
    // back to IAMTVAudio and released here.
    static_cast<IAMTVAudio*>(tvAudio)->Release();
    EXPECT_EQ(E_POINTER, card->GetCrossbar(nullptr));
    EXPECT_EQ(1, card->RouteCrossbar(1, 0));
}

TEST_F(RaptorCard, AFirmwareTunerWorksOnTheDirectBus)
{
    PlugCard(RaptorBoard(91));
    auto* card = OpenCapture();
    ASSERT_NE(nullptr, card);
    EXPECT_EQ(91, card->GetTunerType());
    EXPECT_EQ(1, card->SetTunerStandard(0x10)) << "the firmware load, through a reset line that pulses on every call";
    EXPECT_EQ(1, card->TuneTV(kValeTwoKHz));
    LONG locked = 0;
    EXPECT_EQ(S_OK, card->IsSignalLocked(&locked));
    EXPECT_EQ(1, locked);
}

// The card's reset line answers as an HRESULT: the firmware tuner takes a
// result of 0 or more for a pulse that went out, so a failed pulse reported
// as 0 would pass for one.
TEST_F(RaptorCard, AFailedResetPulseFailsTheFirmwareTunersReset)
{
    auto board = PlugCard(RaptorBoard(91));
    auto* card = OpenCapture();
    ASSERT_NE(nullptr, card);
    // The cast also checks the choice of driver: tuner type 91 has to produce a CXCEIVE2028 behind
    // m_pTuner.
    auto* tuner = dynamic_cast<CXCEIVE2028*>(card->m_pTuner);
    ASSERT_NE(nullptr, tuner);
    // A good pulse first, on the same tuner object, so the 0 after Unplug can only be put down to
    // the missing board.
    EXPECT_EQ(1, tuner->PulseReset());
    board->Unplug();
    EXPECT_EQ(0, tuner->PulseReset());
}

TEST_F(RaptorCard, KeysComeFromTheReceiverOnlyWhileOneWaits)
{
    auto board = PlugCard(RaptorBoard(72));
    auto* card = OpenCapture();
    ASSERT_NE(nullptr, card);
    // A marker different from the key pressed later, which makes any write during the empty read
    // visible.
    BYTE key = 0x77;
    EXPECT_EQ(0, card->ReadRemoteKey(&key));
    EXPECT_EQ(0x77, key) << "untouched without a key";
    board->Keys()->Press(0x15);
    ASSERT_EQ(1, card->ReadRemoteKey(&key));
    EXPECT_EQ(0x15, key);
    EXPECT_EQ(0, card->ReadRemoteKey(&key)) << "the key was taken";
}

TEST_F(RaptorCard, WithoutAnUpstreamTunerItStillOpensOnTheCaptureFilter)
{
    BoardDescription board = RaptorBoard(72);
    // Only the tuner companion is dropped. The type is still 72 below because it comes from the
    // EEPROM, not from the tuner filter.
    board.tunerName.clear();
    PlugCard(board);
    auto* card = OpenCapture();
    ASSERT_NE(nullptr, card);
    EXPECT_EQ(0, card->HasTunerFilter());
    EXPECT_EQ(72, card->GetTunerType());
    EXPECT_EQ(1, card->TuneTV(kValeTwoKHz));
}

TEST_F(RaptorCard, TheCompanionsLeaveTheGraphWithTheCaptureWrapper)
{
    PlugCard(RaptorBoard(72));
    auto* card = OpenCapture();
    ASSERT_NE(nullptr, card);
    // The companions must be present first, otherwise their absence after Remove would prove
    // nothing.
    ASSERT_TRUE(InGraph(kTunerName));
    ASSERT_TRUE(InGraph(kTvAudioName));
    ASSERT_TRUE(InGraph(kCrossbarName));
    m_graph.Remove(card);
    EXPECT_FALSE(InGraph(kTunerName));
    EXPECT_FALSE(InGraph(kTvAudioName));
    EXPECT_FALSE(InGraph(kCrossbarName));
    EXPECT_FALSE(InGraph(kCaptureName));
}

// One routing request and the pin it should end on. The same kind leads to different pins by
// signal: kind 2 gives input 2 for video but input 7 for audio.
struct RouteCase {
    const char* name;
    bool audio;
    int kind;
    LONG input;
};
// GoogleTest finds this overload by argument-dependent lookup, so it has to stay in the namespace
// of RouteCase; failures then show the case name instead of raw bytes.
void PrintTo(const RouteCase& value, std::ostream* out) { *out << value.name; }

// WithParamInterface adds only the parameter. TestWithParam would bring in a second testing::Test
// base beside the one from the fixture.
class RaptorCrossbarRoutes : public RaptorCard, public testing::WithParamInterface<RouteCase> {};

TEST_P(RaptorCrossbarRoutes, EachKindReachesItsInputPin)
{
    PlugCard(RaptorBoard(72));
    auto* crossbar = Open<CRaptorCrossbar>(AM_KSCATEGORY_CROSSBAR, kCrossbarName);
    ASSERT_NE(nullptr, crossbar);
    const RouteCase& route = GetParam();
    ASSERT_EQ(1, route.audio ? crossbar->RouteAudioInput(route.kind) : crossbar->RouteVideoInput(route.kind));
    IAMCrossbar* routes = nullptr;
    ASSERT_EQ(S_OK, crossbar->m_pFilter->QueryInterface(IID_IAMCrossbar, reinterpret_cast<void**>(&routes)));
    // No pin has the number -1. The result of get_IsRoutedTo is not checked, so if the call leaves
    // input unwritten, the comparison below fails. Output 1 is queried for audio and output 0 for
    // video.
    LONG input = -1;
    routes->get_IsRoutedTo(route.audio ? 1 : 0, &input);
    routes->Release();
    EXPECT_EQ(route.input, input);
}

// The lambda turns the case name into the test name suffix, so names must be unique and free of
// spaces and punctuation.
INSTANTIATE_TEST_SUITE_P(Kinds, RaptorCrossbarRoutes,
                         testing::Values(RouteCase{"TunerVideo", false, 0, 0}, RouteCase{"SVideo", false, 2, 2},
                                         RouteCase{"TunerAudio", true, 0, 5}, RouteCase{"LineAudio", true, 2, 7}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(RaptorCard, TheEncoderPassesItsPropertiesThrough)
{
    PlugCard(RaptorBoard(72));
    auto* encoder = Open<CRaptorEncoder>(KSCATEGORY_ENCODER, kEncoderName);
    ASSERT_NE(nullptr, encoder);
    std::array<BYTE, 8> bitRate = {0x40, 0x1F, 0, 0, 1, 0, 0, 0};
    EXPECT_EQ(1, encoder->SetProperty(3, bitRate.data(), bitRate.size()));
    // Zeroed so that a match with bitRate can only come from what GetProperty wrote.
    std::array<BYTE, 8> read{};
    EXPECT_EQ(1, encoder->GetProperty(3, read.data(), read.size()));
    EXPECT_EQ(bitRate, read);
}

}  // namespace raptor_card_test
