// The audio and video switch's wrapper: on and off by method number, read
// back, and only S_OK counting.
#include <gmock/gmock.h>

#include "AVSwitchWrapper.h"
#include "RecordingWrapperTestSupport.h"

namespace graph_test {
namespace {

class AVSwitchWrapperTest : public RecordingWrapperTest {};

TEST_F(AVSwitchWrapperTest, TheSwitchIsSetAndReadThroughMethodsFourAndThree)
{
    auto* avSwitch = Add<CAVSwitchWrapper>(CLSID_OrvaneAVSwitch, "AV Switch");
    ASSERT_NE(avSwitch, nullptr);
    int on = -1;
    ASSERT_TRUE(avSwitch->SetSwitch(FALSE));
    ASSERT_TRUE(avSwitch->GetSwitch(&on));
    EXPECT_EQ(on, 0);
    ASSERT_TRUE(avSwitch->SetSwitch(TRUE));
    ASSERT_TRUE(avSwitch->GetSwitch(&on));
    EXPECT_EQ(on, 1);
    EXPECT_THAT(CallsTo(avSwitch, "IAVSwitchControl"),
                ::testing::ElementsAre("IAVSwitchControl[4](0)", "IAVSwitchControl[3]()", "IAVSwitchControl[4](-1)",
                                       "IAVSwitchControl[3]()"));

    platform::dshow::ScriptedInterface& control = *Filter::From(avSwitch->m_pFilter)->Scripted(IID_IAVSwitchControl);
    control.Return(3, S_FALSE);
    control.Return(4, S_FALSE);
    on = 5;
    EXPECT_FALSE(avSwitch->GetSwitch(&on));
    EXPECT_EQ(on, 5) << "left alone";
    EXPECT_FALSE(avSwitch->SetSwitch(TRUE));
}

}  // namespace
}  // namespace graph_test
