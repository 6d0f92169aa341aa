// The vendor audio encoder's wrapper: the stream type as method 14, every
// forwarder at its own method, and an encoder without its parameters not added.
#include <gmock/gmock.h>

#include "MCAudioEncoderWrapper.h"
#include "RecordingWrapperTestSupport.h"

namespace graph_test {
namespace {

class MCAudioEncoderWrapperTest : public RecordingWrapperTest {
protected:
    void SetUp() override { RegisterModules({"mceampeg.ax"}); }

    CMCAudioEncoderWrapper* AddEncoder()
    {
        return Add<CMCAudioEncoderWrapper>(CLSID_MCAudioEncoder, "MainConcept Demo MPEG Audio Encoder");
    }
};

TEST_F(MCAudioEncoderWrapperTest, EachSettingGoesToItsMethod)
{
    CMCAudioEncoderWrapper* encoder = AddEncoder();
    ASSERT_NE(encoder, nullptr);
    using Setter = BOOL (CMCAudioEncoderWrapper::*)(LONG);
    // Listed in the order of their method numbers, from 3 to 11, because the loop counts the slot
    // along with them.
    const std::vector<Setter> setters = {
        &CMCAudioEncoderWrapper::AudioSettings3, &CMCAudioEncoderWrapper::AudioSettings4,
        &CMCAudioEncoderWrapper::AudioSettings5, &CMCAudioEncoderWrapper::AudioSettings6,
        &CMCAudioEncoderWrapper::AudioSettings7, &CMCAudioEncoderWrapper::AudioSettings8,
        &CMCAudioEncoderWrapper::AudioSettings9, &CMCAudioEncoderWrapper::AudioSettings10,
        &CMCAudioEncoderWrapper::AudioSettings11};
    std::vector<std::string> expected;
    LONG slot = 3;
    for (Setter setter : setters) {
        // Each setter gets a value of its own, so a forwarder that calls a neighbour's method is
        // caught: AudioSettings3 gets 103 and must log "IMCAudioSettings[3](103)".
        EXPECT_TRUE((encoder->*setter)(100 + slot));
        expected.push_back("IMCAudioSettings[" + std::to_string(slot) + "](" + std::to_string(100 + slot) + ")");
        ++slot;
    }
    EXPECT_TRUE(encoder->AudioSettings12(MCAudioSettingsRecord{}));
    MCAudioSettingsRecord defaults{};
    EXPECT_TRUE(encoder->AudioSettings13(MC_STREAM_VCD, &defaults));
    // The rate is put together from two bytes, the low one first: 0x44 and 0xAC give 0xAC44, which
    // is 44100.
    EXPECT_EQ(defaults.bytes[8] | defaults.bytes[9] << 8, 44100) << "a VCD's sound is at 44.1 kHz";
    EXPECT_TRUE(encoder->SetStreamType(MC_STREAM_VCD));
    expected.insert(expected.end(), {"IMCAudioSettings[12]()", "IMCAudioSettings[13](1)", "IMCAudioSettings[14](1)"});
    // Compares the whole list, so an additional, missing or misplaced call fails too. The calls
    // further down go to another interface and are checked by reading the value back.
    EXPECT_EQ(CallsTo(encoder, "IMCAudioSettings"), expected);

    LONG value = 0;
    EXPECT_TRUE(encoder->AudioParams4(3, 44));
    EXPECT_TRUE(encoder->AudioParams3(3, &value));
    EXPECT_EQ(value, 44);
}

TEST_F(MCAudioEncoderWrapperTest, AnEncoderWithoutItsParametersIsNotAdded)
{
    // Hides one interface of the encoder before the filter is made, since the wrapper looks for it
    // while it is being added.
    PreparedClass prepared(CLSID_MCAudioEncoder, [](Filter& encoder) { encoder.Faults().Hide(IID_IMCAudioParams); });
    EXPECT_EQ(AddEncoder(), nullptr);
    // Built directly and not through the graph, so that the results of Init and of a setter after
    // the failure can be looked at.
    CMCAudioEncoderWrapper unadded(m_graph.get(), &CLSID_MCAudioEncoder);
    EXPECT_FALSE(unadded.Init());
    EXPECT_FALSE(unadded.SetStreamType(MC_STREAM_MPEG2)) << "calls nothing";
}

}  // namespace
}  // namespace graph_test
