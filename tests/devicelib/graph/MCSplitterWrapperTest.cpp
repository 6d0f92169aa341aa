// The vendor splitter's wrapper: its outputs join the pin records once its
// input is connected, and its parameters go by method number.
#include <gmock/gmock.h>

#include "MCSplitterWrapper.h"
#include "RecordingWrapperTestSupport.h"

namespace graph_test {
namespace {

class MCSplitterWrapperTest : public RecordingWrapperTest {
protected:
    void SetUp() override { RegisterModules({"mcspmpeg.ax"}); }
};

TEST_F(MCSplitterWrapperTest, TheOutputsJoinTheRecordsOnceTheInputIsConnected)
{
    auto* splitter = Add<CMCSplitterWrapper>(CLSID_MCSplitter, "MainConcept Demo MPEG Splitter");
    ASSERT_NE(splitter, nullptr);
    EXPECT_EQ(splitter->FindPin("Video"), nullptr);
    CFilterWrapper* source = m_graph->AddByClsid(&CLSID_TestProgramSource, "Source");
    ASSERT_TRUE(m_graph->ConnectPins(source->FindPin("Out"), splitter->FindPin("Input")));
    EXPECT_NE(splitter->FindPin("Video"), nullptr);
    EXPECT_NE(splitter->FindPin("Audio"), nullptr);

    LONG value = 0;
    EXPECT_TRUE(splitter->SplitterParams4(2, 3));
    EXPECT_TRUE(splitter->SplitterParams3(2, &value));
    EXPECT_EQ(value, 3);
    EXPECT_THAT(CallsTo(splitter, "IMCSplitterParams"),
                ::testing::ElementsAre("IMCSplitterParams[4](2, 3)", "IMCSplitterParams[3](2)"));
}

TEST_F(MCSplitterWrapperTest, ASplitterWithoutItsParametersIsNotAdded)
{
    PreparedClass prepared(CLSID_MCSplitter, [](Filter& splitter) { splitter.Faults().Hide(IID_IMCSplitterParams); });
    EXPECT_EQ(m_graph->AddByClsid(&CLSID_MCSplitter, "Splitter"), nullptr);
}

}  // namespace
}  // namespace graph_test
