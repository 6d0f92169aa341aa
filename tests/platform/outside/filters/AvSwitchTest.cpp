// The audio and video switch passes what it takes while on and drops it while off.
#include <gmock/gmock.h>

#include "OutsideFilterTestSupport.h"
#include "platform/outside/OrvaneFilters.h"

namespace outside_test {
namespace {

class AvSwitchTest : public OutsideFilterTest {};

TEST_F(AvSwitchTest, SamplesPassOnlyWhileTheSwitchIsOn)
{
    ByteSource& microphone = Add(Make<ByteSource>(), u"Microphone");
    Filter& avSwitch = Add(CLSID_OrvaneAVSwitch, u"Switch");
    KeepAllSink& sink = Add(Make<KeepAllSink>(), u"Sink");
    ASSERT_EQ(Connect(microphone, "Out", avSwitch, "Input"), S_OK);
    ASSERT_EQ(Connect(avSwitch, "Output", sink, "In"), S_OK);
    Ref<IAVSwitchControl> control;
    ASSERT_EQ(avSwitch.QueryInterface(IID_PPV_ARGS(control.Put())), S_OK);
    VARIANT_BOOL on = VARIANT_FALSE;
    ASSERT_EQ(control->GetSwitch(&on), S_OK);
    EXPECT_EQ(on, VARIANT_TRUE);

    RunFor(100);
    ASSERT_EQ(control->SetSwitch(VARIANT_FALSE), S_OK);
    platform::AdvanceClock(100);
    ASSERT_EQ(control->SetSwitch(VARIANT_TRUE), S_OK);
    platform::AdvanceClock(100);
    m_control->Stop();

    std::vector<BYTE> bytes = sink.Bytes();
    ASSERT_EQ(bytes.size(), 1600u);
    EXPECT_EQ(bytes[799], static_cast<BYTE>(799));
    EXPECT_EQ(bytes[800], static_cast<BYTE>(1600)) << "the middle 100 ms were dropped";
}

}  // namespace
}  // namespace outside_test
