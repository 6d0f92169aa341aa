// The PCI TV card families end to end on their simulated boards: each card
// opens by its filter name, reads its tuner from the EEPROM, tunes a station
// of the air and sees it locked, switches its inputs, and takes remote keys
// and commands through the controller its board carries.
#include <gtest/gtest.h>

#include <windows.h>

#include <atomic>
#include <cstdio>
#include <functional>
#include <thread>
#include <tuple>
#include <string>
#include <vector>

#include "BusAccess.h"
#include "CardMachine.h"
#include "GpioLockCards.h"
#include "PciTvCards.h"
#include "Philips713xCards.h"
#include "TestClock.h"
#include "Tuner.h"
#include "ksmedia.h"
#include "platform/user.h"
#include "uuids.h"

namespace {

using device_test::CardTest;
using platform::hardware::BoardDescription;
using platform::hardware::BoardKind;
using platform::hardware::StandardBoard;

constexpr float kValeTwoKHz = 471250.0f;

// Shared ground for the card tests: plug a described board, open its filter by name as the
// expected wrapper, then compare what the wrapper reports with the state of the board itself.
class PciFamily : public CardTest {
protected:
    template <class Wrapper>
    Wrapper* Open(const GUID& category, const char* name)
    {
        // The cast gives null both when the card did not open and when the name produced another
        // wrapper class, so a non-null result proves the class too.
        return dynamic_cast<Wrapper*>(m_graph.AddByName(&category, name, name, 0, 0));
    }

    std::shared_ptr<platform::hardware::Board> PlugCard(BoardDescription board)
    {
        device_test::Plug(board);
        return platform::hardware::FindBoard(board.name);
    }

    testing_support::VirtualClock m_clock;
};

BoardDescription HarnixBoard()
{
    // The card looks for its tuner filter by name, so the board has to carry the names that the
    // wrapper expects. The number 72 is the tuner type that the tests read back from the EEPROM.
    BoardDescription board = StandardBoard(BoardKind::Pci2388x, "card", "Harnix Capture Card", 72);
    board.tunerName = "Harnix Tuner";
    board.crossbarName = "Harnix Crossbar";
    return board;
}

// Bits 12-14 of the card's lines after each switch, from lines 0x4000 (muted).
struct SwitchCase {
    const char* name;
    int kind;
    int enable;
    DWORD lines;
};
void PrintTo(const SwitchCase& value, std::ostream* out) { *out << value.name; }

// Runs one input switch per case on a fresh board, always from the same muted starting lines, so
// the cases do not depend on their order.
class GpioLockInputs : public PciFamily, public testing::WithParamInterface<SwitchCase> {};

TEST_P(GpioLockInputs, TheInputLinesFollowTheKindAndTheMuteLineStays)
{
    auto board = PlugCard(HarnixBoard());
    auto* card = Open<CHarnixCapture>(CLSID_VideoInputDeviceCategory, "Harnix Capture Card");
    ASSERT_NE(nullptr, card);
    // Only bit 14, the mute line, is set beforehand. Bits 12 and 13 start clear, so anything found
    // in them comes from the switch.
    board->Gpio().Write(0x4000, 0x7000);
    EXPECT_EQ(S_OK, card->SetVideoInput(GetParam().kind, GetParam().enable));
    // The kind appears in bits 12 and 13 beside the kept mute bit: kind 1 gives 0x1000 + 0x4000 =
    // 0x5000, kind 2 gives 0x6000, and a disabled input sets both bits for 0x7000.
    EXPECT_EQ(GetParam().lines, board->Gpio().Lines() & 0x7000);
}

INSTANTIATE_TEST_SUITE_P(Kinds, GpioLockInputs,
                         testing::Values(SwitchCase{"Tuner", 0, 1, 0x4000}, SwitchCase{"Composite", 1, 1, 0x5000},
                                         SwitchCase{"SVideo", 2, 1, 0x6000}, SwitchCase{"Disabled", 1, 0, 0x7000}),
                         [](const auto& info) { return std::string(info.param.name); });

// Writing after a failed read would put the word's zero mute bit on the
// card: a muted card would come back on by an input switch.
TEST_F(PciFamily, AnInputSwitchWhoseGpioReadFailsWritesNothingAndKeepsTheMute)
{
    auto board = PlugCard(HarnixBoard());
    auto* card = Open<CHarnixCapture>(CLSID_VideoInputDeviceCategory, "Harnix Capture Card");
    ASSERT_NE(nullptr, card);
    board->Gpio().Write(0x4000, 0x7000);
    // Armed after the muted state is written, so that the failure meets the card's own access and
    // not the test's preparation.
    board->Gpio().FailNext(1);
    // The failure must reach the caller; answering S_OK would hide that the input did not change.
    EXPECT_EQ(E_FAIL, card->SetVideoInput(1, 1));
    EXPECT_EQ(0x4000u, board->Gpio().Lines() & 0x7000) << "still muted, input unchanged";
}

// The three Conexant 2388x cards: each opens its bus on its own TV tuner
// filter, switches the input lines under mask 0x7000 (the mute line kept),
// and routes its crossbar by the family's map; the _1 and _3 cards take keys
// from the controller with the byte in bits 16-23.
struct Conexant2388xCase {
    const char* name;
    const char* capture;
    const char* tuner;
    const char* crossbar;
    // Whether the card must also be a controller card; the key checks run only then.
    bool controller;
    // Left at 0 for the card without a controller, where it is not compared.
    LONG keyTimeoutMs;
};
void PrintTo(const Conexant2388xCase& value, std::ostream* out) { *out << value.name; }

// One body of checks for three cards, which differ in their filter names, in whether they have a
// controller and in its key time-out.
class Conexant2388xCards : public PciFamily, public testing::WithParamInterface<Conexant2388xCase> {};

TEST_P(Conexant2388xCards, OpenOnTheirTunerFilterSwitchInputsAndRouteTheirCrossbar)
{
    BoardDescription description = StandardBoard(BoardKind::Pci2388x, "card", GetParam().capture, 72);
    description.tunerName = GetParam().tuner;
    description.crossbarName = GetParam().crossbar;
    auto board = PlugCard(description);
    // Opened through the common capture class, because the three cards have different wrappers;
    // the controller part is looked for separately below.
    auto* card = Open<CCaptureDevice>(CLSID_VideoInputDeviceCategory, GetParam().capture);
    ASSERT_NE(nullptr, card);
    EXPECT_EQ(3, card->GetBusKind());
    EXPECT_NE(nullptr, card->m_pTunerFilter);
    EXPECT_EQ(72, card->GetTunerType()) << "read from EEPROM offset 33 through the tuner filter";
    EXPECT_EQ(1, card->TuneTV(kValeTwoKHz));
    LONG locked = 0;
    EXPECT_EQ(S_OK, card->IsSignalLocked(&locked));
    EXPECT_EQ(1, locked);

    board->Gpio().Write(0x4000, 0x7000);
    EXPECT_EQ(S_OK, card->SetVideoInput(2, 1));
    EXPECT_EQ(0x6000u, board->Gpio().Lines() & 0x7000) << "S-Video selected, still muted";

    auto* controller = dynamic_cast<CGpioLockControllerCard*>(card);
    // Compared in both directions: the plain card must not turn out to be a controller card, and
    // the other two must.
    ASSERT_EQ(GetParam().controller, controller != nullptr);
    if (controller) {
        EXPECT_EQ(GetParam().keyTimeoutMs, controller->m_nKeyTimeoutMs);
        BYTE key = 0;
        // Read once before the press, so that the key found afterwards is known to be the pressed
        // one and not something left on the lines.
        EXPECT_EQ(0, card->ReadRemoteKey(&key)) << "no key waits";
        board->GpioKeys()->Press(0x5A);
        ASSERT_EQ(1, card->ReadRemoteKey(&key));
        EXPECT_EQ(0x5A, key);
    }

    auto* crossbar = Open<CCrossbarBase>(AM_KSCATEGORY_CROSSBAR, GetParam().crossbar);
    ASSERT_NE(nullptr, crossbar);
    ASSERT_EQ(1, crossbar->RouteVideoInput(0));
    ASSERT_EQ(1, crossbar->RouteAudioInput(1));
    // The routes are asked of the crossbar filter itself, not of the wrapper, so they show what
    // reached the device.
    IAMCrossbar* routes = QueryFilter<IAMCrossbar>(crossbar->m_pFilter, IID_IAMCrossbar);
    ASSERT_NE(nullptr, routes);
    // Starting at -1 keeps a failed query from passing as a route to input 0.
    LONG video = -1;
    LONG audio = -1;
    // Output 0 carries the picture and output 1 the sound; each was routed by its own call above.
    routes->get_IsRoutedTo(0, &video);
    routes->get_IsRoutedTo(1, &audio);
    routes->Release();
    EXPECT_EQ(1, video) << "the tuner's video on input pin 1";
    EXPECT_EQ(5, audio) << "composite sound on input pin 5";
}

INSTANTIATE_TEST_SUITE_P(
    Cards, Conexant2388xCards,
    testing::Values(Conexant2388xCase{"Plain", "Conexant 2388x Video Capture", "Conexant 2388x Tuner",
                                      "Conexant 2388x Crossbar", false, 0},
                    Conexant2388xCase{"One", "Conexant 2388x_1 Video Capture", "Conexant 2388x_1 Tuner",
                                      "Conexant 2388x_1 Crossbar", true, 1000},
                    Conexant2388xCase{"Three", "Conexant 2388x_3 Video Capture", "Conexant 2388x_3 Tuner",
                                      "Conexant 2388x_3 Crossbar", true, 500}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PciFamily, AGpioLockCardOpensOnItsTunerFilterAndTunesAStation)
{
    auto board = PlugCard(HarnixBoard());
    auto* card = Open<CHarnixCapture>(CLSID_VideoInputDeviceCategory, "Harnix Capture Card");
    ASSERT_NE(nullptr, card);
    EXPECT_TRUE(card->m_bValid);
    EXPECT_EQ(3, card->GetBusKind());
    EXPECT_EQ(72, card->GetTunerType()) << "read from EEPROM offset 33";
    EXPECT_NE(nullptr, card->m_pTunerFilter);
    EXPECT_EQ(1, card->TuneTV(kValeTwoKHz));
    LONG locked = 0;
    EXPECT_EQ(S_OK, card->IsSignalLocked(&locked));
    EXPECT_EQ(1, locked);
    EXPECT_EQ(500, card->m_nKeyTimeoutMs);
    // The time-out must still be 500 afterwards, so a refused value leaves the old one in force.
    card->SetKeyTimeout(0);
    EXPECT_EQ(500, card->m_nKeyTimeoutMs) << "a time-out of 0 is refused";

    auto* crossbar = Open<CHarnixCrossbar>(AM_KSCATEGORY_CROSSBAR, "Harnix Crossbar");
    ASSERT_NE(nullptr, crossbar);
    // Video kind 2 must end on input pin 0 and audio kind 0 on input pin 4. Kinds and pins are
    // numbered differently, so a kind must not be passed on as a pin.
    ASSERT_EQ(1, crossbar->RouteVideoInput(2));
    ASSERT_EQ(1, crossbar->RouteAudioInput(0));
    IAMCrossbar* routes = QueryFilter<IAMCrossbar>(crossbar->m_pFilter, IID_IAMCrossbar);
    ASSERT_NE(nullptr, routes);
    LONG video = -1;
    LONG audio = -1;
    routes->get_IsRoutedTo(0, &video);
    routes->get_IsRoutedTo(1, &audio);
    routes->Release();
    EXPECT_EQ(0, video);
    EXPECT_EQ(4, audio);
}

TEST_F(PciFamily, WithoutItsTunerFilterAGpioLockCardStaysInvalid)
{
    BoardDescription board = HarnixBoard();
    // The board still has a tuner filter, only under another name, so the refusal shows that the
    // card does not settle for just any tuner.
    board.tunerName = "Some Other Tuner";
    PlugCard(board);
    EXPECT_EQ(nullptr, Open<CHarnixCapture>(CLSID_VideoInputDeviceCategory, "Harnix Capture Card"));
}

TEST_F(PciFamily, TheControllerTakesKeysAndKeepsAControlWord)
{
    auto board = PlugCard(HarnixBoard());
    auto* card = Open<CHarnixCapture>(CLSID_VideoInputDeviceCategory, "Harnix Capture Card");
    ASSERT_NE(nullptr, card);
    BYTE key = 0;
    EXPECT_EQ(0, card->ReadRemoteKey(&key)) << "no key waits";
    board->GpioKeys()->Press(0x5A);
    ASSERT_EQ(1, card->ReadRemoteKey(&key));
    EXPECT_EQ(0x5A, key);

    // The word travels as two bytes, 12 and then 34. The transcript shows that sending also reads
    // both halves back, which is where the two queries come from.
    EXPECT_EQ(1, card->SendControlWord(0x1234));
    EXPECT_EQ(0x1234, board->GpioKeys()->ControlWord());
    // Compared before the calls below, because those put further queries to the controller.
    EXPECT_EQ((std::vector<std::string>{"high 12", "low 34", "query 01", "query 10"}),
              board->GpioKeys()->Transcript());
    DWORD word = 0;
    EXPECT_EQ(1, card->ReadControlWord(&word));
    EXPECT_EQ(0x1234u, word);
    // Both ready questions are asked; the lane transcripts further down show the bytes for them,
    // 20 and 21.
    EXPECT_EQ(1, card->WaitControlReady(0));
    EXPECT_EQ(1, card->WaitControlReady(1));
}

TEST_F(PciFamily, AControllerThatNeverAnswersTimesOut)
{
    // A 2388x card whose board has no controller: the strobe never moves.
    BoardDescription board = HarnixBoard();
    board.gpioKeys = platform::hardware::GpioKeyWiring::None;
    PlugCard(board);
    auto* card = Open<CHarnixCapture>(CLSID_VideoInputDeviceCategory, "Harnix Capture Card");
    ASSERT_NE(nullptr, card);
    const DWORD started = GetTickCount();
    // No controller means no answer, so the wait must give up by itself and report 0 instead of
    // hanging.
    EXPECT_EQ(0, card->WaitControlReady(0));
    // The unsigned difference stays right even if the tick count wraps in between. Only a lower
    // bound is checked, since further pauses may add to it.
    EXPECT_GE(GetTickCount() - started, 500u) << "five attempts with their pauses";
}

TEST_F(PciFamily, APlainPciCardPollsEvery140MsAndFindsItsTunerAmongFiveAddresses)
{
    auto board = PlugCard(StandardBoard(BoardKind::PciTv, "card", "Pombery Capture", 72));
    auto* card = Open<CPomberyCapture>(CLSID_VideoInputDeviceCategory, "Pombery Capture");
    ASSERT_NE(nullptr, card);
    EXPECT_EQ(2, card->GetBusKind());
    EXPECT_EQ(140, card->m_nRemotePollMs);
    EXPECT_EQ(1, card->TuneTV(kValeTwoKHz));
    // The tuner is first given a wrong pair of addresses, so the right pair found below can come
    // only from the detection.
    card->m_pTuner->SetI2CAddresses(0x87, 0x86);
    EXPECT_NE(0, card->DetectTunerAddress(card->m_pTuner));
    // The two addresses belong together: the read address is the write address with bit 0 set, C0
    // and C1.
    EXPECT_EQ(0xC0, card->m_pTuner->Parameters().bytes.writeAddress);
    EXPECT_EQ(0xC1, card->m_pTuner->Parameters().bytes.readAddress);
    // A null tuner is answered with 0, the same result as finding nothing.
    EXPECT_EQ(0, card->DetectTunerAddress(nullptr));

    BYTE key = 0;
    EXPECT_EQ(0, card->ReadRemoteKey(&key));
    board->GpioKeys()->Press(0xDE);
    ASSERT_EQ(1, card->ReadRemoteKey(&key));
    EXPECT_EQ(0xDE, key);

    PlugCard(StandardBoard(BoardKind::PciTv, "card", "Ellisand TV Card Capture", 72));
    auto* ellisand = Open<CEllisandCapture>(CLSID_VideoInputDeviceCategory, "Ellisand TV Card Capture");
    ASSERT_NE(nullptr, ellisand);
    // This card is on the same kind of board but has its own polling interval, 100 instead of 140,
    // so the value belongs to the card class and not to the board.
    EXPECT_EQ(100, ellisand->m_nRemotePollMs);
}

// On the KS command transport (bus kind 1) a key read re-arms the
// receiver: it writes the word back with the key bits and the no-key bit 8
// set. The KS property bus writes nothing.
TEST_F(PciFamily, AKeyReadOnTheCommandTransportWritesTheKeyLinesBackSet)
{
    auto board = PlugCard(StandardBoard(BoardKind::KsCommand, "card", "Pombery Capture", 72));
    auto* card = Open<CPomberyCapture>(CLSID_VideoInputDeviceCategory, "Pombery Capture");
    ASSERT_NE(nullptr, card);
    ASSERT_EQ(1, card->GetBusKind());
    // The lines are set directly instead of by a key press: bit 8 is clear, which means that a key
    // waits, and the low byte is 0x12.
    ASSERT_EQ(S_OK, board->Gpio().Write(0x0012, 0x1FF));
    BYTE key = 0;
    ASSERT_EQ(1, card->ReadRemoteKey(&key));
    // The key is decoded, not copied: 0x12 on the lines is reported as 0xDE.
    EXPECT_EQ(0xDE, key);
    EXPECT_EQ(0x1FFu, board->Gpio().Lines() & 0x1FF) << "re-armed";
    // The first read left bit 8 set, so the same key is not reported twice.
    EXPECT_EQ(0, card->ReadRemoteKey(&key)) << "no key after the re-arm";

    // The same card class and filter name on another kind of board: the transport alone decides
    // whether a key read writes anything.
    board = PlugCard(StandardBoard(BoardKind::KsProperty, "card", "Pombery Capture", 72));
    card = Open<CPomberyCapture>(CLSID_VideoInputDeviceCategory, "Pombery Capture");
    ASSERT_NE(nullptr, card);
    ASSERT_EQ(2, card->GetBusKind());
    ASSERT_EQ(S_OK, board->Gpio().Write(0x0012, 0x1FF));
    ASSERT_EQ(1, card->ReadRemoteKey(&key));
    // The lines still show the value the test wrote, key byte and clear bit 8 included.
    EXPECT_EQ(0x012u, board->Gpio().Lines() & 0x1FF) << "nothing written back";
}

// Each mode the TV audio filter is asked for, and whether it takes it.
struct AudioModeCase {
    const char* name;
    LONG mode;
    // The result expected from the call; with 0 the mode must also stay as it was.
    int taken;
};
void PrintTo(const AudioModeCase& value, std::ostream* out) { *out << value.name; }

class TvAudioModes : public PciFamily, public testing::WithParamInterface<AudioModeCase> {};

TEST_P(TvAudioModes, TheWrapperSetsWhatTheSoundDecoderKnows)
{
    BoardDescription board = StandardBoard(BoardKind::Pci713x, "card", "713x TV Card Capture", 72);
    // The sound filter is opened by this name below, so the two strings have to stay the same.
    board.tvAudioName = "713x TV Card TV Audio (Proteus)";
    PlugCard(board);
    auto* audio = Open<C713xTvAudio>(AM_KSCATEGORY_TVAUDIO, "713x TV Card TV Audio (Proteus)");
    ASSERT_NE(nullptr, audio);
    LONG hardware = 0;
    ASSERT_EQ(1, audio->GetHardwareTVAudioModes(&hardware));
    // The set has no third language, which is why that case is refused.
    EXPECT_EQ(AMTVAUDIO_MODE_MONO | AMTVAUDIO_MODE_STEREO | AMTVAUDIO_MODE_LANG_A | AMTVAUDIO_MODE_LANG_B, hardware);
    EXPECT_EQ(GetParam().taken, audio->SetTVAudioMode(GetParam().mode));
    LONG mode = 0;
    ASSERT_EQ(1, audio->GetTVAudioMode(&mode));
    // Read back through the wrapper. A refused mode must leave stereo, the mode before the call; a
    // call that failed but still changed the decoder would show here.
    EXPECT_EQ(GetParam().taken ? GetParam().mode : AMTVAUDIO_MODE_STEREO, mode);
}

INSTANTIATE_TEST_SUITE_P(Modes, TvAudioModes,
                         testing::Values(AudioModeCase{"Mono", AMTVAUDIO_MODE_MONO, 1},
                                         AudioModeCase{"Stereo", AMTVAUDIO_MODE_STEREO, 1},
                                         AudioModeCase{"LanguageA", AMTVAUDIO_MODE_LANG_A, 1},
                                         AudioModeCase{"LanguageB", AMTVAUDIO_MODE_LANG_B, 1},
                                         AudioModeCase{"LanguageCIsUnknown", AMTVAUDIO_MODE_LANG_C, 0},
                                         AudioModeCase{"NoMode", 0, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PciFamily, ATvAudioWrapperRefusesAFilterWithoutTvAudio)
{
    // The card's crossbar answers no IAMTVAudio.
    PlugCard(StandardBoard(BoardKind::Pci713x, "card", "713x TV Card Capture", 72));
    // The wrapper is built directly so that the result of Init can be seen. The named filter is
    // one the board really has, which leaves the missing interface as the reason for the refusal.
    CTVAudioWrapper wrapper(&m_graph, &AM_KSCATEGORY_CROSSBAR, "713x TV Card Capture Crossbar", 0);
    EXPECT_EQ(0, wrapper.Init());
}

TEST_F(PciFamily, AUsbCameraKeepsItsPictureWithin640By480)
{
    PlugCard(StandardBoard(BoardKind::UsbCamera, "camera", "Usb_Cam_Capture", 0));
    auto* camera = Open<CUsbCamCapture>(CLSID_VideoInputDeviceCategory, "Usb_Cam_Capture");
    ASSERT_NE(nullptr, camera);
    EXPECT_EQ(1, camera->OffersI420());
    // The call answers 1 although the size is not used as asked: 720 by 400 becomes 640 by 480.
    // Even the height, which was within the limit, changes, so a caller must read the format back
    // to learn the real size.
    ASSERT_EQ(1, camera->SetCaptureSize(720, 400));
    VideoStreamFormat format;
    ASSERT_EQ(S_OK, camera->GetStreamFormat(&format));
    EXPECT_EQ(640, format.header.biWidth);
    EXPECT_EQ(480, format.header.biHeight);
    EXPECT_EQ(2, format.subtype) << "YUY2";
    EXPECT_EQ(S_OK, camera->SetProcAmp(VideoProcAmp_Brightness, 90));
    // Cleared first, so that the 90 found in it was filled in by the camera and is not left-over
    // memory.
    ProcAmpRecord record{};
    ASSERT_EQ(S_OK, camera->GetProcAmp(VideoProcAmp_Brightness, &record));
    EXPECT_EQ(90, record.value);
    // The state is changed just before the call, because the refusal depends on the graph and not
    // on the arguments.
    m_graph.SetState(1);
    EXPECT_EQ(0, camera->ShowPropertyPages(0, nullptr, "Camera", 1)) << "refused while the graph runs";
}

TEST_F(PciFamily, TheTunerAndTvAudioFiltersAreFoundUpstreamOfTheCapture)
{
    PlugCard(HarnixBoard());
    auto* card = Open<CHarnixCapture>(CLSID_VideoInputDeviceCategory, "Harnix Capture Card");
    ASSERT_NE(nullptr, card);
    IAMTVTuner* tuner = nullptr;
    // The search follows pin connections upstream from the capture filter, so it succeeds only if
    // opening the card also connected its tuner. The interface comes with a reference, which is
    // released below.
    ASSERT_EQ(S_OK, m_graph.m_pBuilder->FindInterface(&LOOK_UPSTREAM_ONLY, nullptr, card->m_pFilter, IID_IAMTVTuner,
                                                       reinterpret_cast<void**>(&tuner)));
    EXPECT_EQ(S_OK, tuner->put_Mode(AMTUNER_MODE_TV));
    tuner->Release();
}

// Atomic because the callback raises it while the test thread polls it, and global because the
// callback captures nothing.
std::atomic<int> g_driverEvents{0};

TEST_F(PciFamily, A713xCardReadsSplitByteKeysAndRunsItsCallbackOnDriverEvents)
{
    auto board = PlugCard(StandardBoard(BoardKind::Pci713x, "card", "713x_IO TV Card Capture", 72));
    auto* card = Open<C713xIoCapture>(CLSID_VideoInputDeviceCategory, "713x_IO TV Card Capture");
    ASSERT_NE(nullptr, card);
    EXPECT_EQ(2, card->GetBusKind());
    EXPECT_EQ(1, card->TuneTV(kValeTwoKHz));
    // The data byte is split over two lanes. The low five bits of 0x5A are 0x1A and go to bits
    // 19-23, giving 0x00D00000; the high three are 2 and go to bits 25-27, giving 0x04000000.
    // Together they make 0x04D00000.
    EXPECT_EQ(0x04D00000u, card->GpioDataByte(0x5A, 1));
    // The other direction gathers the two lanes into a byte again. Bit 24 lies between them and is
    // set here to show that it is skipped.
    EXPECT_EQ(0x5Au, card->GpioDataByte(0x04D00000 | 0x01000000, 0)) << "bit 24 is no data lane";

    board->GpioKeys()->Press(0x65);
    BYTE key = 0;
    ASSERT_EQ(1, card->ReadRemoteKey(&key));
    EXPECT_EQ(0x65, key);
    EXPECT_EQ(1, card->SendControlWord(0x1234));
    EXPECT_EQ(0x1234, board->GpioKeys()->ControlWord());

    // Set back before the callback is registered, so that the wait below is met by a new event.
    g_driverEvents = 0;
    ASSERT_EQ(1, card->SetDeviceEvent([] { ++g_driverEvents; }));
    ASSERT_EQ(1, card->StartDeviceEvents(1));
    board->GpioKeys()->Press(0x11);
    // The event comes on its own time after the press, so the test polls for it rather than
    // checking once.
    EXPECT_TRUE(testing_support::Eventually([] { return g_driverEvents > 0; }));
    EXPECT_EQ(1, card->StopDeviceEvents());
}

TEST_F(PciFamily, APhTVTuneCardReadsItsTunerFromTheSecondAreaAndSetsOneInputBit)
{
    auto board = PlugCard(StandardBoard(BoardKind::PhTVTune, "card", "Marrowick Video Capture", 72));
    auto* card = Open<CMarrowickCapture>(CLSID_VideoInputDeviceCategory, "Marrowick Video Capture");
    ASSERT_NE(nullptr, card);
    EXPECT_EQ(72, card->GetTunerType()) << "EEPROM offset 161";
    EXPECT_EQ(1, card->TuneTV(kValeTwoKHz));
    // Kinds 1 and 2 give the same lines here, unlike on the GPIO lock cards, where each kind has
    // its own pattern. Disabling sets all three bits.
    for (auto [kind, enable, lines] : {std::tuple{1, 1, 0x1000u}, std::tuple{2, 1, 0x1000u}, std::tuple{0, 0, 0x7000u}}) {
        EXPECT_EQ(S_OK, card->SetVideoInput(kind, enable));
        EXPECT_EQ(lines, board->Gpio().Lines() & 0x7000) << kind << " " << enable;
    }
    board->GpioKeys()->Press(0x9A);
    BYTE key = 0;
    ASSERT_EQ(1, card->ReadRemoteKey(&key));
    EXPECT_EQ(0x9A, key);
    EXPECT_EQ(1, card->WaitControlReady(1));
}

// The Pendrel twin differs only in its bus: every GPIO write holds the
// strobe for 120 ms and none pauses on its own, so a framed transfer (two
// frame writes around the data) lasts at least three times 120 ms; it has no
// reset line.
TEST_F(PciFamily, ThePendrelCardRunsTheFamilyOverItsPhTVTuneBus)
{
    BoardDescription description = StandardBoard(BoardKind::PhTVTune, "card", "Pendrel Video Capture", 72);
    description.crossbarName = "Pendrel Crossbar";
    auto board = PlugCard(description);
    auto* card = Open<CPendrelCapture>(CLSID_VideoInputDeviceCategory, "Pendrel Video Capture");
    ASSERT_NE(nullptr, card);
    EXPECT_EQ(2, card->GetBusKind());
    EXPECT_EQ(72, card->GetTunerType()) << "EEPROM offset 161";
    EXPECT_EQ(1, card->TuneTV(kValeTwoKHz));
    // Bit 14 is set first to show the difference from the GPIO lock cards: the switch does not
    // keep it, and 0x1000 alone is left.
    board->Gpio().Write(0x4000, 0x7000);
    EXPECT_EQ(S_OK, card->SetVideoInput(2, 1));
    EXPECT_EQ(0x1000u, board->Gpio().Lines() & 0x7000);
    board->GpioKeys()->Press(0x9A);
    BYTE key = 0;
    ASSERT_EQ(1, card->ReadRemoteKey(&key));
    EXPECT_EQ(0x9A, key);

    const DWORD started = GetTickCount();
    // This is the data word that asks query 01 in the transcripts below. With the two frame writes
    // around it, three writes hold the strobe for 120 ms each, so at least 360 ms must pass.
    EXPECT_EQ(1, card->WriteGpioSequence(0x080600, 0x0EF88600, 10));
    EXPECT_GE(GetTickCount() - started, 3 * 120u);

    const DWORD lines = board->Gpio().Lines();
    // The call must succeed without doing anything, so callers need no special case for a bus
    // without this line.
    EXPECT_EQ(S_OK, card->m_pBus->SetResetLine(0));
    EXPECT_EQ(lines, board->Gpio().Lines()) << "no reset line on this bus";

    auto* crossbar = Open<CPendrelCrossbar>(AM_KSCATEGORY_CROSSBAR, "Pendrel Crossbar");
    ASSERT_NE(nullptr, crossbar);
    EXPECT_EQ(1, crossbar->RouteVideoInput(1));
}

// The card's own bus with every GPIO write noted as "value/mask" (a paused
// write adds its pause); it takes the card's bus over and goes with the card.
class GpioWriteRecorder final : public CBusAccess {
public:
    // Takes ownership of the bus it is given. The caller must then put the recorder in the card's
    // place for it, or two owners would delete the same bus.
    explicit GpioWriteRecorder(CBusAccess* inner) : m_inner(inner) {}
    ~GpioWriteRecorder() override { delete m_inner; }

    // The calls that are not GPIO writes go straight through, so the card behaves as it does
    // without the recorder.
    HRESULT Attach(IUnknown* filter, ULONG_PTR context) override { return m_inner->Attach(filter, context); }
    HRESULT I2C_ReadByte(BYTE device, int subAddress, BYTE* value) override
    {
        return m_inner->I2C_ReadByte(device, subAddress, value);
    }
    HRESULT I2C_WriteByte(BYTE device, int subAddress, BYTE value) override
    {
        return m_inner->I2C_WriteByte(device, subAddress, value);
    }
    HRESULT I2C_ReadSeq(BYTE* buffer, int length) override { return m_inner->I2C_ReadSeq(buffer, length); }
    HRESULT I2C_WriteSeq(BYTE* buffer, int length) override { return m_inner->I2C_WriteSeq(buffer, length); }
    HRESULT GPIO_Read(DWORD* word) override { return m_inner->GPIO_Read(word); }
    HRESULT GPIO_Write(DWORD value, DWORD mask) override
    {
        // Noted before it is passed on, so a write that the board refuses is listed as well.
        writes.push_back(Describe(value, mask));
        return m_inner->GPIO_Write(value, mask);
    }
    // Recorded separately from the plain write. Whatever the inner bus does for a paused write
    // stays inside that bus, so the write appears once, with its pause.
    HRESULT GPIO_WriteWait(DWORD value, DWORD mask, DWORD pauseMs) override
    {
        writes.push_back(Describe(value, mask) + " " + std::to_string(pauseMs) + "ms");
        return m_inner->GPIO_WriteWait(value, mask, pauseMs);
    }

    std::vector<std::string> writes;

private:
    static std::string Describe(DWORD value, DWORD mask)
    {
        // The longest text is two words of eight digits with a slash between them, 17 characters
        // and the ending zero. Leading zeros are not printed, so the expected strings must leave
        // them out too.
        char text[32];
        std::snprintf(text, sizeof text, "%X/%X", value, mask);
        return text;
    }

    CBusAccess* m_inner;
};

// Each exchange of the split-byte controller as the GPIO words the card
// writes: every command framed by the idle word, the data byte on bits
// 19-23 and 25-27, the state in bits 9-10.
struct LaneExchange {
    const char* name;
    const char* card;
    DWORD lines;  // bits 12-14 before the exchange
    // Runs the exchange on the opened card and must give 1 for success.
    std::function<int(CGpioControllerCard&)> run;
    std::vector<std::string> writes;
    std::vector<std::string> decoded;  // what the controller understood
};
void PrintTo(const LaneExchange& value, std::ostream* out) { *out << value.name; }

// Checks each exchange from both ends, the words put on the lines and the bytes the controller
// made of them, so that an error in the coding cannot hide behind a matching error in the
// decoding.
class LaneTranscript : public PciFamily, public testing::WithParamInterface<LaneExchange> {};

TEST_P(LaneTranscript, TheCardWritesTheseWordsAndTheControllerReadsTheseBytes)
{
    const LaneExchange& exchange = GetParam();
    auto board = PlugCard(StandardBoard(BoardKind::Pci713x, "card", exchange.card, 72));
    auto* card = Open<CGpioControllerCard>(CLSID_VideoInputDeviceCategory, exchange.card);
    ASSERT_NE(nullptr, card);
    // Gives the controller a known word, so that the cases that only read have something to find.
    board->GpioKeys()->SetControlWord(0x1234);
    // Done before the recorder is in place, so the test's own write does not appear among the
    // card's.
    board->Gpio().Write(exchange.lines, 0x7000);
    // Goes in after the card has opened, so the list starts empty and holds the writes of this
    // exchange alone.
    auto* recorder = new GpioWriteRecorder(card->m_pBus);
    card->m_pBus = recorder;
    EXPECT_EQ(1, exchange.run(*card));
    EXPECT_EQ(exchange.writes, recorder->writes);
    EXPECT_EQ(exchange.decoded, board->GpioKeys()->Transcript());
    // The lines must end as they began. For the PIP card that means 0x5000 has survived every
    // frame and data word.
    EXPECT_EQ(exchange.lines, board->Gpio().Lines() & 0x7000) << "the input and mute lines";
}

// Two framed queries. Byte 01 puts bit 19 on the lane, 0x80000, and byte 10 puts bit 23 there,
// 0x800000; the query state adds 0x600. The mask EF88600 is both lanes, EF80000, with bit 15 and
// the state bits. Frame words hold bit 15 high, and data words clear it.
const std::vector<std::string> kReadBack = {"8600/8600", "80600/EF88600 10ms", "8600/8600",
                                            "8600/8600", "800600/EF88600 10ms", "8600/8600"};

// The first list is taken by value, so the copy is extended and the caller's list stays as it was.
std::vector<std::string> Joined(std::vector<std::string> first, const std::vector<std::string>& second)
{
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

// The words follow from the lane coding. Sending 12 gives 0x12 << 19 = 0x900000 with state 0x400.
// For 34 the low five bits, 0x14, give 0xA00000 and the high three, 1, give 0x2000000, with state
// 0x200: 2A00200. The PIP card adds its input lines to each word and 0x7000 to each mask, so
// 8600/8600 becomes D600/F600.
INSTANTIATE_TEST_SUITE_P(
    Exchanges, LaneTranscript,
    testing::Values(
        LaneExchange{"SendControlWord", "713x_IO TV Card Capture", 0,
                     [](CGpioControllerCard& card) { return card.SendControlWord(0x1234); },
                     Joined({"8600/8600", "900400/EF88600 10ms", "8600/8600", "8600/8600", "2A00200/EF88600 10ms",
                             "8600/8600"},
                            kReadBack),
                     {"high 12", "low 34", "query 01", "query 10"}},
        LaneExchange{"ReadControlWord", "713x_3 TV Card Capture", 0,
                     [](CGpioControllerCard& card) {
                         DWORD word = 0;
                         // Folds the call's result and the word it read into one answer, so a
                         // successful read of a wrong word fails the case too.
                         return card.ReadControlWord(&word) && word == 0x1234 ? 1 : 0;
                     },
                     kReadBack, {"query 01", "query 10"}},
        LaneExchange{"FirstReadyQuery", "713x_IO TV Card Capture", 0,
                     [](CGpioControllerCard& card) { return card.WaitControlReady(0); },
                     {"8600/8600", "2000600/EF88600 10ms", "8600/8600"}, {"query 20"}},
        LaneExchange{"SecondReadyQuery", "713x_IO TV Card Capture", 0,
                     [](CGpioControllerCard& card) { return card.WaitControlReady(1); },
                     {"8600/8600", "2080600/EF88600 10ms", "8600/8600"}, {"query 21"}},
        LaneExchange{"PipKeepsTheInputLines", "713x_PIP TV Card Capture", 0x5000,
                     [](CGpioControllerCard& card) { return card.SendControlWord(0xFF00); },
                     {"D600/F600", "EF85400/EF8F600 10ms", "D600/F600", "D600/F600", "5200/EF8F600 10ms",
                      "D600/F600", "D600/F600", "85600/EF8F600 10ms", "D600/F600", "D600/F600",
                      "805600/EF8F600 10ms", "D600/F600"},
                     {"high FF", "low 00", "query 01", "query 10"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PciFamily, OnlyThePipCardTellsTheUserThatItsOpeningLockWasHeld)
{
    testing_support::ScaledClock fast(100);
    PlugCard(StandardBoard(BoardKind::Pci713x, "card", "713x_PIP TV Card Capture", 72));
    // Both events are manual-reset, so a signal stays visible however late the other thread starts
    // to wait.
    HANDLE taken = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    HANDLE release = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    // The lock needs another thread as its holder, because a Windows mutex lets its owner take it
    // again and an opening on the owner's thread would succeed. The same thread must also release
    // it.
    std::thread holder([&] {
        HANDLE mutex = CreateMutexA(nullptr, TRUE, "Mutex_Remote_Control");
        SetEvent(taken);
        WaitForSingleObject(release, INFINITE);
        ReleaseMutex(mutex);
        CloseHandle(mutex);
    });
    // Without this wait the card could be opened before the mutex is taken.
    WaitForSingleObject(taken, INFINITE);
    platform::user::ClearMessageBoxCalls();
    EXPECT_EQ(nullptr, Open<C713xPipCapture>(CLSID_VideoInputDeviceCategory, "713x_PIP TV Card Capture"));
    std::vector<platform::user::MessageBoxCall> calls = platform::user::MessageBoxCalls();
    ASSERT_EQ(1u, calls.size());
    EXPECT_EQ("Initfilter lock failed", calls[0].text);
    EXPECT_EQ(static_cast<UINT>(MB_OK), calls[0].type);

    // The recorded calls are cleared so that the first card's message cannot be counted against
    // the second.
    platform::user::ClearMessageBoxCalls();
    PlugCard(StandardBoard(BoardKind::Pci713x, "card", "713x_3 TV Card Capture", 72));
    // The lock is still held, so this card fails to open as well; what differs is that no message
    // box appears.
    EXPECT_EQ(nullptr, Open<C713x3Capture>(CLSID_VideoInputDeviceCategory, "713x_3 TV Card Capture"));
    EXPECT_TRUE(platform::user::MessageBoxCalls().empty()) << "its siblings stay silent";
    // Must come before the join, since the holder waits for this signal without a time limit.
    SetEvent(release);
    holder.join();
    CloseHandle(taken);
    CloseHandle(release);
}

}  // namespace
