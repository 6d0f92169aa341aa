/*
 * Drives the Windows multimedia mixer calls against a machine whose mixer is set up by a mixer.ini
 * under its root. A test writes its settings first where it needs any, then opens device 0, finds
 * the mute control of the first destination line and gets or sets its value through the fixture's
 * helpers. The checks cover good calls and the error codes for an absent mixer or control, a wrong
 * line, a bad handle and a wave-out number without a mixer.
 */
#include <gtest/gtest.h>

#include <mmsystem.h>

#include <fstream>

#include "TestMachine.h"
#include "platform/hardware/Hardware.h"
#include "platform/hardware/HardwareFile.h"
#include "platform/machine.h"

namespace {

class MixerTest : public testing_support::MachineTest {
protected:
    // Opening the stream truncates the file, so a call leaves just the settings in text. The
    // temporary closes at the end of the statement, before the next mixer call.
    void WriteState(const char* text) { std::ofstream(platform::MachineRoot() / "mixer.ini") << text; }

    // Remembers one handle for TearDown to close. A second call in the same test would replace it,
    // so a test that wants two openers opens the other itself.
    HMIXEROBJ Open()
    {
        HMIXER mixer = nullptr;
        EXPECT_EQ(mixerOpen(&mixer, 0, 0, 0, 0), MMSYSERR_NOERROR);
        m_mixer = mixer;
        return reinterpret_cast<HMIXEROBJ>(mixer);
    }
    void TearDown() override
    {
        if (m_mixer != nullptr) {
            EXPECT_EQ(mixerClose(m_mixer), MMSYSERR_NOERROR);
        }
    }

    // The zeroed line asks for destination 0, and its line ID narrows the search to one mute
    // control, written into the caller's control. The first error is returned as it came, so tests
    // can compare it.
    MMRESULT MuteControl(HMIXEROBJ mixer, MIXERCONTROL& control)
    {
        MIXERLINE line = {};
        line.cbStruct = sizeof(line);
        MMRESULT result = mixerGetLineInfo(mixer, &line, MIXER_OBJECTF_HMIXER | MIXER_GETLINEINFOF_DESTINATION);
        if (result != MMSYSERR_NOERROR) return result;
        MIXERLINECONTROLS controls = {};
        controls.cbStruct = sizeof(controls);
        controls.dwLineID = line.dwLineID;
        controls.dwControlType = MIXERCONTROL_CONTROLTYPE_MUTE;
        controls.cControls = 1;
        controls.cbmxctrl = sizeof(control);
        controls.pamxctrl = &control;
        return mixerGetLineControls(mixer, &controls, MIXER_OBJECTF_HMIXER | MIXER_GETLINECONTROLSF_ONEBYTYPE);
    }

    // The value goes in through flag and comes back out of it, for set and get alike. The object
    // flag tells the API how to read mixer: an open handle by default, a wave-out number with
    // MIXER_OBJECTF_WAVEOUT.
    MMRESULT Details(HMIXEROBJ mixer, DWORD id, LONG& value, bool set, DWORD object = MIXER_OBJECTF_HMIXER)
    {
        MIXERCONTROLDETAILS_BOOLEAN flag = {value};
        MIXERCONTROLDETAILS details = {};
        details.cbStruct = sizeof(details);
        details.dwControlID = id;
        details.cChannels = 1;
        details.cbDetails = sizeof(flag);
        details.paDetails = &flag;
        MMRESULT result = set ? mixerSetControlDetails(mixer, &details, object)
                              : mixerGetControlDetails(mixer, &details, object);
        value = flag.fValue;
        return result;
    }

    HMIXER m_mixer = nullptr;
};

TEST_F(MixerTest, TheMainLineHasAMuteControlWhoseValueTheMachineKeeps)
{
    EXPECT_EQ(mixerGetNumDevs(), 1u);
    HMIXEROBJ mixer = Open();
    MIXERCONTROL control = {};
    ASSERT_EQ(MuteControl(mixer, control), MMSYSERR_NOERROR);
    EXPECT_EQ(control.dwControlType, static_cast<DWORD>(MIXERCONTROL_CONTROLTYPE_MUTE));

    LONG value = 1;
    ASSERT_EQ(Details(mixer, control.dwControlID, value, true), MMSYSERR_NOERROR);
    HMIXER other = nullptr;
    ASSERT_EQ(mixerOpen(&other, 0, 0, 0, 0), MMSYSERR_NOERROR);
    // Cleared so that the 1 expected below has to come from the mixer.
    value = 0;
    EXPECT_EQ(Details(reinterpret_cast<HMIXEROBJ>(other), control.dwControlID, value, false), MMSYSERR_NOERROR);
    EXPECT_EQ(value, 1) << "a second opener sees the mute";
    EXPECT_EQ(mixerClose(other), MMSYSERR_NOERROR);
    EXPECT_EQ(mixerClose(other), static_cast<MMRESULT>(MMSYSERR_INVALHANDLE));
}

TEST_F(MixerTest, AMachineWithoutAMixerRefusesToOpenOne)
{
    WriteState("present = 0\n");
    HMIXER mixer = nullptr;
    EXPECT_EQ(mixerGetNumDevs(), 0u);
    EXPECT_EQ(mixerOpen(&mixer, 0, 0, 0, 0), static_cast<MMRESULT>(MMSYSERR_BADDEVICEID));
}

TEST_F(MixerTest, ALineWithoutMuteReportsNoSuchControl)
{
    WriteState("mute_control = 0\n");
    MIXERCONTROL control = {};
    EXPECT_EQ(MuteControl(Open(), control), static_cast<MMRESULT>(MIXERR_INVALCONTROL));
}

TEST_F(MixerTest, OnlyDestinationZeroAndRealHandlesAnswer)
{
    HMIXEROBJ mixer = Open();
    MIXERLINE line = {};
    line.cbStruct = sizeof(line);
    line.dwDestination = 1;
    EXPECT_EQ(mixerGetLineInfo(mixer, &line, MIXER_OBJECTF_HMIXER), static_cast<MMRESULT>(MIXERR_INVALLINE));
    // Valid again, which leaves the handle as the one thing to refuse.
    line.dwDestination = 0;
    EXPECT_EQ(mixerGetLineInfo(reinterpret_cast<HMIXEROBJ>(0x1), &line, MIXER_OBJECTF_HMIXER),
              static_cast<MMRESULT>(MMSYSERR_INVALHANDLE));
}

// A sound card's mixer only records; the machine's own mixer plays to the
// machine's one wave-out device, so that is the mixer wave-out 0 names.
TEST_F(MixerTest, WaveOutZeroNamesTheMachinesMixerAndNotASoundCard)
{
    auto hardware = platform::hardware::DefaultHardware();
    hardware.boards.push_back(
        platform::hardware::StandardBoard(platform::hardware::BoardKind::SoundCard, "sound", "Orvane Sound Card", 0));
    ASSERT_TRUE(platform::hardware::WriteHardwareFile(platform::HardwareFile(), hardware));
    ASSERT_EQ(mixerGetNumDevs(), 2u);
    // No mixer here has this number, so a 0 afterwards shows that the call wrote it.
    UINT id = 99;
    EXPECT_EQ(mixerGetID(nullptr, &id, MIXER_OBJECTF_WAVEOUT), MMSYSERR_NOERROR);
    EXPECT_EQ(id, 0u);
    EXPECT_EQ(mixerGetID(reinterpret_cast<HMIXEROBJ>(1), &id, MIXER_OBJECTF_WAVEOUT),
              static_cast<MMRESULT>(MMSYSERR_BADDEVICEID))
        << "one wave-out device only";

    // The master mute (control 1) through wave-out 0, read back through a handle.
    LONG value = 1;
    ASSERT_EQ(Details(nullptr, 1, value, true, MIXER_OBJECTF_WAVEOUT), MMSYSERR_NOERROR);
    value = 0;
    ASSERT_EQ(Details(Open(), 1, value, false), MMSYSERR_NOERROR);
    EXPECT_EQ(value, 1);
    // The card's recording volume (control 2) is not the wave-out mixer's.
    EXPECT_EQ(Details(nullptr, 2, value, false, MIXER_OBJECTF_WAVEOUT), static_cast<MMRESULT>(MIXERR_INVALCONTROL));

    // Takes away the machine's own mixer, so wave-out 0 has no mixer left to name although the
    // card's is still counted.
    WriteState("present = 0\n");
    ASSERT_EQ(mixerGetNumDevs(), 1u) << "the card's mixer alone";
    EXPECT_EQ(mixerGetID(nullptr, &id, MIXER_OBJECTF_WAVEOUT), static_cast<MMRESULT>(MMSYSERR_BADDEVICEID));
}

}  // namespace
