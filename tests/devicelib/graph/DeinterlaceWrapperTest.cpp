// The deinterlace filter's wrapper: the values it sends by method number for
// each setting (the level and mode table), getters that report whatever the
// filter wrote, and a still picture of the running preview.
#include <gmock/gmock.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "CaseNames.h"
#include "DeinterlaceWrapper.h"
#include "RecordingWrapperTestSupport.h"
#include "fileapi.h"
#include "platform/paths.h"

namespace graph_test {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using platform::dshow::SlotCall;

class DeinterlaceWrapperTest : public RecordingWrapperTest {
protected:
    void SetUp() override
    {
        m_still = Add<CDeinterlaceWrapper>(CLSID_OrvaneDeinterlace, "Deinterlace Capture");
        ASSERT_NE(m_still, nullptr);
    }

    std::vector<std::string> Calls() { return CallsTo(m_still, "IDeinterlaceSettings"); }
    platform::dshow::ScriptedInterface& Settings()
    {
        return *Filter::From(m_still->m_pFilter)->Scripted(IID_IDeinterlaceSettings);
    }

    CDeinterlaceWrapper* m_still = nullptr;
};

struct LevelCase {
    int level;
    BOOL result;
    std::vector<std::string> calls;
};

class DeinterlaceLevelTest : public DeinterlaceWrapperTest, public ::testing::WithParamInterface<LevelCase> {};

TEST_P(DeinterlaceLevelTest, ALevelIsSentOnlyWithinItsRangeAndLevelZeroAlsoSwitchesOff)
{
    EXPECT_EQ(m_still->SetLevel(GetParam().level), GetParam().result);
    EXPECT_EQ(Calls(), GetParam().calls);
}

INSTANTIATE_TEST_SUITE_P(
    Levels, DeinterlaceLevelTest,
    ::testing::Values(LevelCase{11, FALSE, {}}, LevelCase{-1, FALSE, {}},
                      LevelCase{0, TRUE, {"IDeinterlaceSettings[10](0)", "IDeinterlaceSettings[6](0)"}},
                      LevelCase{5, TRUE, {"IDeinterlaceSettings[10](5)"}},
                      LevelCase{10, TRUE, {"IDeinterlaceSettings[10](10)"}}),
    [](const auto& info) { return "Level" + testing_support::CaseNumber(info.param.level); });

TEST_F(DeinterlaceWrapperTest, ModesAreSentFromTheirBaseAndSwitchesAsVariantBooleans)
{
    EXPECT_TRUE(m_still->SetMode(1));
    EXPECT_TRUE(m_still->SetMode(0));
    EXPECT_TRUE(m_still->SetEnabled(TRUE));
    EXPECT_TRUE(m_still->SetOption(FALSE));
    EXPECT_TRUE(m_still->SetSecondSwitch(2));
    EXPECT_THAT(Calls(), ElementsAre("IDeinterlaceSettings[4](1023)", "IDeinterlaceSettings[4](1022)",
                                     "IDeinterlaceSettings[6](-1)", "IDeinterlaceSettings[13](0)",
                                     "IDeinterlaceSettings[8](-1)"));
    int mode = -5;
    EXPECT_TRUE(m_still->GetMode(&mode));
    EXPECT_EQ(mode, 0) << "the filter reports 1022";
}

TEST_F(DeinterlaceWrapperTest, OnlySOkCountsAndGettersPassOnWhatTheFilterWrote)
{
    Settings().Return(10, S_FALSE);
    EXPECT_FALSE(m_still->SetLevel(0));
    EXPECT_THAT(Calls(), ElementsAre("IDeinterlaceSettings[10](0)")) << "no switching off after a refusal";

    Settings().Script(9, [](const SlotCall& call) {
        *call.Argument<int*>(0) = 7;
        return E_FAIL;
    });
    Settings().Script(5, [](const SlotCall& call) {
        *call.Argument<VARIANT_BOOL*>(0) = VARIANT_TRUE;
        return S_FALSE;
    });
    int level = 0, enabled = 0;
    EXPECT_FALSE(m_still->GetLevel(&level));
    EXPECT_EQ(level, 7);
    EXPECT_FALSE(m_still->GetEnabled(&enabled));
    EXPECT_EQ(enabled, 1);
}

TEST_F(DeinterlaceWrapperTest, APictureOfThePreviewIsWrittenAsTheLastFrameShowed)
{
    ASSERT_TRUE(CreateDirectoryA("C:\\Snap", nullptr));
    CFilterWrapper* camera = m_graph->AddByClsid(&CLSID_TestCamera, "Camera");
    CFilterWrapper* sink = m_graph->AddByClsid(&CLSID_TestKeepingSink, "Renderer");
    ASSERT_TRUE(m_graph->ConnectPins(camera->FindPin("Out"), m_still->FindFreePin(PINDIR_INPUT, TRUE)));
    ASSERT_TRUE(m_graph->ConnectPins(m_still->FindFreePin(PINDIR_OUTPUT, TRUE), sink->FindFreePin(PINDIR_INPUT, TRUE)));
    EXPECT_FALSE(m_still->SnapPicture("C:\\Snap\\still.bmp", SNAP_FORMAT_BMP, 100)) << "nothing shown yet";
    ASSERT_TRUE(m_graph->Run());
    platform::AdvanceClock(200);

    EXPECT_FALSE(m_still->SnapPicture(nullptr, SNAP_FORMAT_BMP, 100));
    ASSERT_TRUE(m_still->SnapPicture("C:\\Snap\\still.bmp", SNAP_FORMAT_BMP, 100));
    SlotCall snap = Settings().CallsOf(11).back();
    EXPECT_EQ(snap.Argument<int>(1), SNAP_FORMAT_BMP);
    EXPECT_EQ(snap.Argument<int>(2), 100);
    std::ifstream file(platform::TranslatePath("C:\\Snap\\still.bmp").path, std::ios::binary);
    std::vector<BYTE> bmp{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    // The fifth picture (filled with 5) was the last to pass by 200 ms.
    ASSERT_EQ(bmp.size(), 54u + kCameraWidth * kCameraHeight * 3);
    EXPECT_THAT(std::vector<BYTE>(bmp.begin() + 54, bmp.end()), ::testing::Each(5));
    m_graph->Stop();
}

}  // namespace
}  // namespace graph_test
