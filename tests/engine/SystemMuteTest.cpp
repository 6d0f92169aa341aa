#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "TVManager.h"
#include "TestMachine.h"
#include "platform/machine.h"

namespace {

class SystemMuteTest : public testing_support::MachineTest {
protected:
    std::string MixerFile()
    {
        std::ifstream in(platform::MachineRoot() / "mixer.ini");
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    void WriteMixer(const char* text) { std::ofstream(platform::MachineRoot() / "mixer.ini") << text; }
};

TEST_F(SystemMuteTest, MutesAndUnmutesTheMachineMixer)
{
    SetSystemMute(TRUE);
    EXPECT_NE(MixerFile().find("mute = 1"), std::string::npos) << MixerFile();
    SetSystemMute(FALSE);
    EXPECT_NE(MixerFile().find("mute = 0"), std::string::npos) << MixerFile();
}

TEST_F(SystemMuteTest, DoesNothingWithoutAMixerOrWithoutAMuteControl)
{
    for (const char* state : {"present = 0\nmute = 0\n", "mute_control = 0\nmute = 0\n"}) {
        WriteMixer(state);
        SetSystemMute(TRUE);
        EXPECT_EQ(MixerFile(), state);
    }
}

}  // namespace
