// The colour converter's wrapper: its two private calls by method number,
// whose HRESULT reaches the caller as it is.
#include <gmock/gmock.h>

#include "ColorConvertWrapper.h"
#include "GraphTestSupport.h"
#include "RootGraph.h"

namespace graph_test {
namespace {

class ColorConvertWrapperTest : public GraphTest {
protected:
    void SetUp() override
    {
        ASSERT_EQ(platform::com::RegisterModuleServer("C:\\Program Files\\Orvane\\ColorConvert.ax"), S_OK);
        m_wrapper = dynamic_cast<CColorConvertWrapper*>(
            m_graph->AddByClsid(&platform::outside::CLSID_ColorConvert, "Color Convert"));
        ASSERT_NE(m_wrapper, nullptr);
    }
    void TearDown() override
    {
        m_graph.reset();
        GraphTest::TearDown();
    }

    std::unique_ptr<CRootGraph> m_graph = std::make_unique<CRootGraph>();
    CColorConvertWrapper* m_wrapper = nullptr;
};

TEST_F(ColorConvertWrapperTest, CallsMethodsThreeAndFour)
{
    EXPECT_EQ(platform::com::SlotOf(&IColorConvertControl::Control3), 3u);
    EXPECT_EQ(platform::com::SlotOf(&IColorConvertControl::Control4), 4u);
    EXPECT_EQ(m_wrapper->Call3(11), S_OK);
    EXPECT_EQ(m_wrapper->Call4(-7), S_OK);
    std::vector<std::string> log = StandIn(m_wrapper->m_pFilter)->Log().Entries();
    ASSERT_GE(log.size(), 2u);
    EXPECT_THAT(std::vector<std::string>(log.end() - 2, log.end()),
                ::testing::ElementsAre("Control3(11)", "Control4(-7)"));
}

TEST_F(ColorConvertWrapperTest, WithoutTheInterfaceTheQuerysFailureComesBack)
{
    StandIn(m_wrapper->m_pFilter)->Faults().Hide(platform::outside::IID_IColorConvertControl);
    EXPECT_EQ(m_wrapper->Call3(1), E_NOINTERFACE);
    EXPECT_EQ(m_wrapper->Call4(1), E_NOINTERFACE);
}

TEST_F(ColorConvertWrapperTest, NotThereWhileItsModuleIsNotRegistered)
{
    ASSERT_EQ(platform::com::UnregisterModuleServer("C:\\Program Files\\Orvane\\ColorConvert.ax"), S_OK);
    EXPECT_EQ(m_graph->AddByClsid(&platform::outside::CLSID_ColorConvert, "Color Convert 2"), nullptr);
}

}  // namespace
}  // namespace graph_test
