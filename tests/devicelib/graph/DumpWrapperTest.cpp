// The "Dump" writer's wrapper: the record file's name handed to the writer,
// as the MPEG recordings do before they run.
#include <gmock/gmock.h>

#include <fstream>
#include <iterator>

#include "DumpWrapper.h"
#include "PictureAndSoundSources.h"
#include "RootGraph.h"
#include "TestClock.h"
#include "platform/paths.h"

namespace graph_test {
namespace {

using namespace sources;

class DumpWrapperTest : public GraphTest {
protected:
    void SetUp() override
    {
        m_writer = dynamic_cast<CDumpWrapper*>(m_graph->AddByClsid(&CLSID_Dump, "MainConcept Writer"));
        ASSERT_NE(m_writer, nullptr);
    }
    void TearDown() override
    {
        m_graph.reset();
        GraphTest::TearDown();
    }

    std::unique_ptr<CRootGraph> m_graph = std::make_unique<CRootGraph>();
    CDumpWrapper* m_writer = nullptr;
};

TEST_F(DumpWrapperTest, WritesTheRecordingToTheFileItNamed)
{
    testing_support::VirtualClock clock;
    CFilterWrapper* source = m_graph->AddByClsid(&CLSID_TestSoundSource, "Source");
    ASSERT_NE(source, nullptr);
    ASSERT_TRUE(m_graph->ConnectPins(source->FindPin("Out"), m_writer->FindFreePin(PINDIR_INPUT, TRUE)));
    ASSERT_TRUE(m_writer->SetFileName("C:\\20240301-120000.mpg"));
    ASSERT_TRUE(m_graph->Run());
    platform::AdvanceClock(2000);
    ASSERT_TRUE(m_graph->Stop());

    std::ifstream file(platform::TranslatePath("C:\\20240301-120000.mpg").path, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    ASSERT_EQ(bytes.size(), 16000u);
    for (size_t i = 0; i < bytes.size(); ++i) ASSERT_EQ(static_cast<BYTE>(bytes[i]), static_cast<BYTE>(i)) << i;
}

// An empty name would be taken; the writer refuses only a null one.
TEST_F(DumpWrapperTest, ANullNameReachesTheWriterAsNull)
{
    EXPECT_FALSE(m_writer->SetFileName(nullptr));
    EXPECT_TRUE(m_writer->SetFileName(""));
}

TEST_F(DumpWrapperTest, AWriterThatRefusesOrHasNoFileSinkGivesZero)
{
    Filter& writer = *StandIn(m_writer->m_pFilter);
    writer.Faults().Fail("SetFileName", E_ACCESSDENIED, 1);
    EXPECT_FALSE(m_writer->SetFileName("C:\\a.mpg"));
    EXPECT_TRUE(m_writer->SetFileName("C:\\a.mpg"));
    writer.Faults().Hide(IID_IFileSinkFilter);
    EXPECT_FALSE(m_writer->SetFileName("C:\\b.mpg"));
}

}  // namespace
}  // namespace graph_test
