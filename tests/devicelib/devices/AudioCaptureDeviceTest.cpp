// The audio input device over a simulated sound card of hardware.ini: its
// mixer's recording destination and source lines, the capture format, the
// input pins' selection and mix level as a table of what the card then
// records (each line carries its own tone, measured in the captured sound),
// the fallback to mixer 0, and the card plugged and unplugged.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "AudioCaptureDevice.h"
#include "CardMachine.h"
#include "../graph/PictureAndSoundSources.h"
#include "TestClock.h"
#include "platform/dshow.h"

namespace {

// With 17 characters the name fits a mixer's product name whole, so the device can find the card's
// own mixer by it.
constexpr char kSoundCard[] = "Orvane Sound Card";
// The left channel of 16-bit stereo as values from -1 to 1.
std::vector<double> LeftChannel(const std::vector<BYTE>& bytes)
{
    std::vector<double> samples;
    // A stereo frame is 4 bytes with the left sample first. An incomplete frame at the end is left
    // out.
    for (size_t at = 0; at + 4 <= bytes.size(); at += 4) {
        int16_t value;
        std::memcpy(&value, &bytes[at], sizeof value);
        samples.push_back(value / 32768.0);
    }
    return samples;
}

// The amplitude of the component at `hz` (Goertzel), for a signal of `rate`.
double AmplitudeAt(const std::vector<double>& samples, double hz, double rate)
{
    // Fixed by the tone's step per sample. The loop then needs only the last two results to gather
    // the component at `hz`.
    double coefficient = 2 * std::cos(2 * std::numbers::pi * hz / rate);
    double previous = 0, beforePrevious = 0;
    for (double sample : samples) {
        double current = sample + coefficient * previous - beforePrevious;
        beforePrevious = previous;
        previous = current;
    }
    double power = previous * previous + beforePrevious * beforePrevious - coefficient * previous * beforePrevious;
    // Rounding can leave a tiny negative power, which sqrt would turn into NaN. The factor 2/N
    // scales the result so that a sine of amplitude 0.25 gives 0.25, provided the samples span
    // whole cycles, as one second of 440, 1000 or 2500 Hz does. An empty list would divide by
    // zero, so callers check the size first.
    return 2 * std::sqrt(std::max(power, 0.0)) / static_cast<double>(samples.size());
}

// The frequency of a single tone, from its rising zero crossings.
double ToneFrequency(const std::vector<double>& samples, double rate)
{
    int crossings = 0;
    for (size_t i = 1; i < samples.size(); ++i)
        if (samples[i - 1] < 0 && samples[i] >= 0) ++crossings;
    // 1000 crossings in 44100 samples at 44100 Hz give 1000 Hz. A cycle cut at either end can
    // shift the count by one, so compare with a tolerance.
    return crossings * rate / static_cast<double>(samples.size());
}

class AudioCaptureDeviceTest : public device_test::CardTest {
protected:
    void SetUp() override
    {
        CardTest::SetUp();
        // The card is present before each test body runs. A test that wants none has to write the
        // default hardware again.
        PlugSoundCard(kSoundCard);
    }

    // Starts from the default hardware and writes the whole file, so a second call replaces the
    // earlier card instead of adding one. The ASSERT leaves only this function, not the test that
    // called it.
    static void PlugSoundCard(const char* name)
    {
        auto hardware = platform::hardware::DefaultHardware();
        hardware.boards.push_back(platform::hardware::StandardBoard(platform::hardware::BoardKind::SoundCard, "sound", name, 0));
        ASSERT_TRUE(platform::hardware::WriteHardwareFile(platform::HardwareFile(), hardware));
    }

    // Null when no such device can be added, and also when the filter is of another class, so
    // tests check the pointer before using it.
    CAudioCaptureDevice* Open(const char* name = kSoundCard)
    {
        return dynamic_cast<CAudioCaptureDevice*>(m_graph.AddByName(&CLSID_AudioInputDeviceCategory, name, "Audio", 0, 0));
    }

    // One second of what the card records through the device's capture pin.
    std::vector<BYTE> Record(CAudioCaptureDevice* device)
    {
        CFilterWrapper* sink = m_graph.AddByClsid(&graph_test::sources::CLSID_TestKeepingSink, "Sink");
        // ASSERT works only in functions that return void, hence the EXPECT followed by a return
        // of no bytes.
        EXPECT_NE(sink, nullptr);
        if (!sink) return {};
        EXPECT_TRUE(m_graph.ConnectPins(device->FindPin("Capture"), sink->FindPin("In")));
        EXPECT_EQ(m_graph.SetState(1), S_OK);
        // The clock moves between the two state changes, so the sink holds exactly one second:
        // 44100 frames of 4 bytes in the default format.
        platform::AdvanceClock(1000);
        m_graph.SetState(0);
        return graph_test::sources::StandInOf<graph_test::sources::KeepingSink>(sink).Bytes();
    }

    // As a member of the fixture it exists before SetUp runs, so the device is opened and run
    // under virtual time.
    testing_support::VirtualClock m_clock;
};

TEST_F(AudioCaptureDeviceTest, TheWildcardRecordOpensTheCardWithItsMixerTables)
{
    CAudioCaptureDevice* device = Open();
    ASSERT_NE(device, nullptr);
    ASSERT_NE(device->FindPin("Capture"), nullptr);
    int count = 0;
    const MIXERLINE* lines = device->GetLines(&count);
    ASSERT_EQ(count, 3);
    EXPECT_STREQ(lines[0].szName, "Microphone");
    // The result is the line's index in the table from GetLines, and -1 means no such line.
    EXPECT_EQ(device->FindLine("Line In"), 1);
    EXPECT_EQ(device->FindLine("line in"), -1) << "names compare case for case";
    EXPECT_EQ(device->FindLine("Line"), -1) << "the full name, not the short one";
    EXPECT_EQ(device->FindLine("CD Audio"), 2);
}

TEST_F(AudioCaptureDeviceTest, TheRecordingDestinationAndEachLineKeepTheirMute)
{
    CAudioCaptureDevice* device = Open();
    ASSERT_NE(device, nullptr);
    // A value that no mute has, so the 0 expected below must have been written by the call. These
    // methods return 1 for success and 0 for failure, unlike an HRESULT.
    int value = -7;
    EXPECT_EQ(device->GetMute(&value), 1);
    EXPECT_EQ(value, 0);
    EXPECT_EQ(device->SetMute(TRUE), 1);
    EXPECT_EQ(device->GetMute(&value), 1);
    EXPECT_EQ(value, 1);

    EXPECT_EQ(device->SetLineMute("CD Audio", TRUE), 1);
    EXPECT_EQ(device->GetLineMute("CD Audio", &value), 1);
    EXPECT_EQ(value, 1);
    EXPECT_EQ(device->GetLineMute("Line In", &value), 1);
    EXPECT_EQ(value, 0) << "each line has its own mute";
    value = 99;
    EXPECT_EQ(device->GetLineMute("Phono", &value), 0);
    auto card = platform::hardware::FindBoard(kSoundCard)->SoundMixer();
    EXPECT_TRUE(card->Destination().mute);
    EXPECT_TRUE(card->Line(2).mute);
    EXPECT_FALSE(card->Line(1).mute);
}

// The volume operations address the mixer of wave-out device 0, the
// machine's own mixer, with the card's control ids: it has no such controls,
// so the card's volumes stay as they were and the calls fail.
TEST_F(AudioCaptureDeviceTest, TheVolumesGoToTheMixerOfWaveOutZero)
{
    CAudioCaptureDevice* device = Open();
    ASSERT_NE(device, nullptr);
    auto card = platform::hardware::FindBoard(kSoundCard)->SoundMixer();
    // Taken before any call, to compare with at the end.
    const DWORD destinationVolume = card->Destination().volume;
    const DWORD lineVolume = card->Line(1).volume;
    int value = 99;
    EXPECT_EQ(device->SetVolume(0x8000), 0);
    EXPECT_EQ(device->GetVolume(&value), 0);
    // The two failures leave different values: GetVolume writes -1, GetLineVolume below writes 0.
    EXPECT_EQ(value, -1);
    EXPECT_EQ(device->SetLineVolume("Line In", 1234), 0);
    value = 99;
    EXPECT_EQ(device->GetLineVolume("Line In", &value), 0);
    EXPECT_EQ(value, 0);
    EXPECT_EQ(card->Destination().volume, destinationVolume);
    EXPECT_EQ(card->Line(1).volume, lineVolume);
}

TEST_F(AudioCaptureDeviceTest, TheInputMixerOperationsTakeInputPinsOnly)
{
    CAudioCaptureDevice* device = Open();
    ASSERT_NE(device, nullptr);
    // Neither TRUE nor FALSE, so a call that wrote nothing would show.
    BOOL enabled = -1;
    EXPECT_EQ(device->GetInputEnable("Microphone", &enabled), 1);
    EXPECT_EQ(enabled, TRUE) << "the first line is selected to begin with";
    EXPECT_EQ(device->GetInputEnable("Line In", &enabled), 1);
    EXPECT_EQ(enabled, FALSE);
    double level = 0;
    EXPECT_EQ(device->SetInputMixLevel("Line In", 0.25), 1);
    EXPECT_EQ(device->GetInputMixLevel("Line In", &level), 1);
    // 0.25 has an exact binary form, so the level can be compared without a tolerance.
    EXPECT_EQ(level, 0.25);
    EXPECT_EQ(device->SetInputMixLevel("Line In", 1.5), 0) << "levels run from 0 to 1";
    // The pin exists, as Record connects it, but it is not an input, so it is refused just like
    // the unknown name below.
    EXPECT_EQ(device->SetInputEnable("Capture", TRUE), 0) << "an output pin";
    EXPECT_EQ(device->GetInputMixLevel("Capture", &level), 0);
    EXPECT_EQ(device->SetInputEnable("Nowhere", TRUE), 0);
}

// What the card records after the device set the inputs and the mixer.
struct RecordingCase {
    const char* name;
    std::vector<const char*> enabled;  // the input pins enabled; the others off
    std::vector<const char*> muted;    // the source lines muted in the mixer
    // Set in every case, even where "Line In" is off and the level has no effect.
    double lineInLevel;                // mix level of "Line In"
    BOOL destinationMuted;
    // In the order of the lines: "Microphone" carries 440 Hz, "Line In" 1000 Hz and "CD Audio"
    // 2500 Hz.
    std::vector<double> expected;  // amplitudes at 440, 1000 and 2500 Hz
};
// GoogleTest finds this by argument type and names the case in its messages instead of dumping the
// bytes of the struct.
void PrintTo(const RecordingCase& c, std::ostream* out) { *out << c.name; }

class AudioCaptureRecordings : public AudioCaptureDeviceTest, public testing::WithParamInterface<RecordingCase> {};

TEST_P(AudioCaptureRecordings, HoldTheTonesOfTheSelectedAudibleLines)
{
    const RecordingCase& c = GetParam();
    CAudioCaptureDevice* device = Open();
    ASSERT_NE(device, nullptr);
    for (const char* line : {"Microphone", "Line In", "CD Audio"}) {
        // The string_view makes the search compare the characters. Two plain pointers would be
        // compared by address.
        bool on = std::find(c.enabled.begin(), c.enabled.end(), std::string_view(line)) != c.enabled.end();
        // Every pin is set, off as well as on, because the microphone starts out selected and
        // would otherwise sound in the other cases.
        ASSERT_EQ(device->SetInputEnable(line, on), 1) << line;
    }
    for (const char* line : c.muted) ASSERT_EQ(device->SetLineMute(line, TRUE), 1) << line;
    ASSERT_EQ(device->SetInputMixLevel("Line In", c.lineInLevel), 1);
    ASSERT_EQ(device->SetMute(c.destinationMuted), 1);

    std::vector<double> samples = LeftChannel(Record(device));
    // Stops the test here on a wrong size, since the amplitudes below rely on whole cycles and a
    // list that is not empty.
    ASSERT_EQ(samples.size(), 44100u) << "one second at 44.1 kHz";
    const double tones[] = {440, 1000, 2500};
    for (size_t i = 0; i < std::size(tones); ++i) {
        EXPECT_NEAR(AmplitudeAt(samples, tones[i], 44100), c.expected[i], 0.01) << tones[i] << " Hz";
    }
    // Zero crossings give a frequency only for a single tone, so this check is left out when two
    // lines sound together or none does.
    if (std::count_if(c.expected.begin(), c.expected.end(), [](double a) { return a > 0; }) == 1) {
        double tone = tones[std::max_element(c.expected.begin(), c.expected.end()) - c.expected.begin()];
        EXPECT_NEAR(ToneFrequency(samples, 44100), tone, 2) << "the one tone heard";
    }
}

// A line at full level gives 0.25, so level 0.5 gives 0.125. The muted CD case keeps its pin
// enabled, which shows that the mixer's mute alone silences a line. The muted recording silences
// even selected lines.
INSTANTIATE_TEST_SUITE_P(
    Inputs, AudioCaptureRecordings,
    testing::Values(RecordingCase{"MicrophoneAlone", {"Microphone"}, {}, 1.0, FALSE, {0.25, 0, 0}},
                    RecordingCase{"LineInAlone", {"Line In"}, {}, 1.0, FALSE, {0, 0.25, 0}},
                    RecordingCase{"LineInAtHalfLevel", {"Line In"}, {}, 0.5, FALSE, {0, 0.125, 0}},
                    RecordingCase{"MicrophoneAndCd", {"Microphone", "CD Audio"}, {}, 1.0, FALSE, {0.25, 0, 0.25}},
                    RecordingCase{"CdMutedInTheMixer", {"Microphone", "CD Audio"}, {"CD Audio"}, 1.0, FALSE, {0.25, 0, 0}},
                    RecordingCase{"RecordingMuted", {"Microphone", "Line In"}, {}, 1.0, TRUE, {0, 0, 0}},
                    RecordingCase{"NothingSelected", {}, {}, 1.0, FALSE, {0, 0, 0}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(AudioCaptureDeviceTest, TheCaptureFormatIsReadAndSetThroughTheStreamConfiguration)
{
    CAudioCaptureDevice* device = Open();
    ASSERT_NE(device, nullptr);
    WAVEFORMATEX format{};
    ASSERT_EQ(device->GetCaptureFormat(&format), 1);
    EXPECT_EQ(format.nSamplesPerSec, 44100u);
    EXPECT_EQ(format.nChannels, 2);
    EXPECT_EQ(format.wBitsPerSample, 16);
    EXPECT_EQ(device->GetCaptureFormat(nullptr), 0);

    // PCM, 1 channel, 8000 samples and 8000 bytes per second, 1 byte per frame, 8 bits, no extra
    // bytes. The derived fields must agree: 8000 x 1 = 8000. A change to the rate or width changes
    // them too.
    WAVEFORMATEX narrow{WAVE_FORMAT_PCM, 1, 8000, 8000, 1, 8, 0};
    ASSERT_EQ(device->SetCaptureFormat(&narrow), 1);
    ASSERT_EQ(device->GetCaptureFormat(&format), 1);
    EXPECT_EQ(format.nSamplesPerSec, 8000u);
    EXPECT_EQ(format.wBitsPerSample, 8);
    EXPECT_EQ(Record(device).size(), 8000u) << "one second of 8 kHz 8-bit mono";
}

TEST_F(AudioCaptureDeviceTest, ACardWhoseMixerHasAnotherNameFallsBackToMixerZero)
{
    // A product name holds at most 31 characters, so a longer card name never matches.
    const char* longName = "Orvane Sound Card With A Very Long Name";
    // This takes the place of the card plugged in by SetUp. The name has 39 characters, 8 more
    // than a product name can hold.
    PlugSoundCard(longName);
    CAudioCaptureDevice* device = Open(longName);
    ASSERT_NE(device, nullptr);
    // Starts at -1, so the 0 below must come from the call.
    int count = -1;
    device->GetLines(&count);
    EXPECT_EQ(count, 0) << "the machine's own mixer has no recording sources";
    int value = 0;
    EXPECT_EQ(device->GetVolume(&value), 0) << "nor a volume control";
    EXPECT_EQ(value, -1);
    EXPECT_EQ(device->GetMute(&value), 1) << "its master mute answers";
}

TEST_F(AudioCaptureDeviceTest, HardwareIniPlugsAndUnplugsTheCardAndItsMixer)
{
    // The machine's own mixer and the card's.
    EXPECT_EQ(mixerGetNumDevs(), 2u);
    auto hardware = platform::hardware::DefaultHardware();
    // The default hardware has no sound card, so writing it back unplugs the one from SetUp.
    ASSERT_TRUE(platform::hardware::WriteHardwareFile(platform::HardwareFile(), hardware));
    EXPECT_EQ(Open(), nullptr) << "no card, no device";
    EXPECT_EQ(mixerGetNumDevs(), 1u);
    // Plugged in again within the same test, the card and its mixer return, so both follow the
    // file while the program runs.
    PlugSoundCard(kSoundCard);
    EXPECT_NE(Open(), nullptr);
    EXPECT_EQ(mixerGetNumDevs(), 2u);
}

}  // namespace
