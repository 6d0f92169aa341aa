// The Ligos GoMotion wrappers and the snapshot wrapper: the eight default
// blocks as the encoder reports them back, the settings round trips, the
// auxiliary values, an encoding read by a media probe, and snapshots.
#include <gmock/gmock.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "GoMotionEncoderWrapper.h"
#include "GoMotionTranscodeWrapper.h"
#include "MediaProbe.h"
#include "RecordingWrapperTestSupport.h"
#include "SnapPictureWrapper.h"
#include "fileapi.h"
#include "platform/paths.h"

namespace graph_test {
namespace {

LONG FieldAt(const GoMotionSettings& block, size_t offset)
{
    LONG value;
    std::memcpy(&value, reinterpret_cast<const BYTE*>(&block) + offset, sizeof value);
    return value;
}

class GoMotionWrapperTest : public RecordingWrapperTest {
protected:
    void SetUp() override
    {
        RegisterModules({"GoMotion.ax"});
        ASSERT_TRUE(CreateDirectoryA("C:\\Rec", nullptr));
    }
    CGoMotionEncoderWrapper* AddEncoder()
    {
        return Add<CGoMotionEncoderWrapper>(CLSID_GoMotionEncoder, "Ligos GoMotion Capture Encoder Filter (Orvane)");
    }
    bool Link(CFilterWrapper* from, CFilterWrapper* to)
    {
        return m_graph->ConnectPins(from->FindFreePin(PINDIR_OUTPUT, TRUE), to->FindFreePin(PINDIR_INPUT, TRUE));
    }
};

// Block -> a sample of its offsets (from the table of default blocks),
// value 2 passed.
struct DefaultsCase {
    const char* name;
    HRESULT (*fill)(GoMotionSettings*, LONG);
    LONG at0, at8, at16, at36, at48, at52, at72, at124, at128, at172, second;
};
void PrintTo(const DefaultsCase& c, std::ostream* out) { *out << c.name; }

class GoMotionDefaultBlocks : public GoMotionWrapperTest, public ::testing::WithParamInterface<DefaultsCase> {};

TEST_P(GoMotionDefaultBlocks, ReachTheEncoderAndComeBackFromIt)
{
    const DefaultsCase& c = GetParam();
    GoMotionSettings sent;
    std::memset(&sent, 0x5A, sizeof sent);
    ASSERT_EQ(c.fill(&sent, 2), S_OK);
    auto* encoder = AddEncoder();
    ASSERT_NE(encoder, nullptr);
    ASSERT_EQ(encoder->SetSettings(&sent), S_OK);
    GoMotionSettings reported{};
    ASSERT_EQ(encoder->GetSettings(&reported), S_OK);
    EXPECT_EQ(std::memcmp(&reported, &sent, sizeof sent), 0) << "all 228 bytes come back";
    const LONG expected[] = {c.at0, c.at8, c.at16, c.at36, c.at48, c.at52, c.at72, c.at124, c.at128, c.at172, c.second};
    const size_t offsets[] = {0, 8, 16, 36, 48, 52, 72, 124, 128, 172, 224};
    for (size_t i = 0; i < std::size(offsets); ++i) {
        EXPECT_EQ(FieldAt(reported, offsets[i]), expected[i]) << "offset " << offsets[i];
    }
    float frameRate = 0;
    std::memcpy(&frameRate, reported.settings + 156, sizeof frameRate);
    EXPECT_EQ(frameRate, 30.0f);
    EXPECT_EQ(FieldAt(reported, 88), 999'999'999);
    EXPECT_EQ(FieldAt(reported, 40), 0) << "offsets the table does not list stay 0";
}

INSTANTIATE_TEST_SUITE_P(
    Blocks, GoMotionDefaultBlocks,
    ::testing::Values(
        DefaultsCase{"Defaults1", &GoMotionDefaults::GoMotionDefaults1, 1, 6, 2'520'000, 1, 3, 44100, 2, 720, 512, 5, 1},
        DefaultsCase{"Defaults2", &GoMotionDefaults::GoMotionDefaults2, 12, 1, 4'000'000, 2, 3, 44100, 8'000'000, 720, 480, 5, 2},
        DefaultsCase{"Defaults3", &GoMotionDefaults::GoMotionDefaults3, 15, 0, 2'000'000, 2, 6, 44100, 8'000'000, 720, 576, 5, 2},
        DefaultsCase{"Defaults4", &GoMotionDefaults::GoMotionDefaults4, 15, 2, 1'120'000, 2, 6, 44100, 8'000'000, 720, 480, 5, 0},
        DefaultsCase{"Defaults5", &GoMotionDefaults::GoMotionDefaults5, 15, 4, 220'000, 2, 6, 44100, 2'520'000, 720, 480, 5, 2},
        DefaultsCase{"Defaults6", &GoMotionDefaults::GoMotionDefaults6, 15, 7, 3'000'000, 2, 128, 44100, 8'000'000, 0, 0, 0, 2},
        DefaultsCase{"Defaults7", &GoMotionDefaults::GoMotionDefaults7, 6, 3, 4'500'000, 2, 9, 48000, 8'000'000, 720, 480, 5, 2},
        DefaultsCase{"Defaults8", &GoMotionDefaults::GoMotionDefaults8, 15, 3, 7'200'000, 2, 9, 48000, 8'000'000, 720, 480, 5, 2}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(GoMotionWrapperTest, BlocksFourAndFiveTakeTheirFirstFieldFromTheValue)
{
    GoMotionSettings block{};
    ASSERT_EQ(GoMotionDefaults::GoMotionDefaults4(&block, 1), S_OK);
    EXPECT_EQ(FieldAt(block, 0), 12);
    EXPECT_EQ(FieldAt(block, 36), 1);
    ASSERT_EQ(GoMotionDefaults::GoMotionDefaults5(&block, 1), S_OK);
    EXPECT_EQ(FieldAt(block, 0), 12);
    EXPECT_EQ(GoMotionDefaults::GoMotionDefaults1(nullptr, 1), E_POINTER);
}

TEST_F(GoMotionWrapperTest, ReapplyingReportsTheSecondReadsValuesAndAFailedReadWritesNothing)
{
    auto* encoder = AddEncoder();
    ASSERT_NE(encoder, nullptr);
    GoMotionSettings block{};
    ASSERT_EQ(GoMotionDefaults::GoMotionDefaults3(&block, 4), S_OK);
    block.first = 11;
    ASSERT_EQ(encoder->SetSettings(&block), S_OK);
    LONG first = 0, second = 0;
    ASSERT_EQ(encoder->ReapplySettings(&first, &second), S_OK);
    EXPECT_EQ(first, 11);
    EXPECT_EQ(second, 2);
    GoMotionSettings after{};
    ASSERT_EQ(encoder->GetSettings(&after), S_OK);
    EXPECT_EQ(std::memcmp(&after, &block, sizeof block), 0) << "written back unchanged";

    auto* settings = Filter::From(encoder->m_pFilter)->Scripted(IID_IGoMotionSettings);
    settings->ClearCalls();
    settings->Return(4, E_ACCESSDENIED);
    EXPECT_EQ(encoder->ReapplySettings(&first, &second), E_ACCESSDENIED);
    EXPECT_TRUE(settings->CallsOf(3).empty()) << "nothing written after a failed read";
}

TEST_F(GoMotionWrapperTest, TheEncoderWritesMpegTwoVideoOfItsSettingsIntoItsFile)
{
    CFilterWrapper* camera = m_graph->AddByClsid(&CLSID_TestCamera, "Camera");
    auto* encoder = AddEncoder();
    ASSERT_TRUE(camera && encoder);
    GoMotionSettings block{};
    ASSERT_EQ(GoMotionDefaults::GoMotionDefaults2(&block, 1), S_OK);
    ASSERT_EQ(encoder->SetSettings(&block), S_OK);
    ASSERT_TRUE(encoder->SetFileName("C:\\Rec\\ligos.m2v"));
    char name[MAX_PATH];
    ASSERT_TRUE(encoder->GetFileName(name));
    EXPECT_STREQ(name, "C:\\Rec\\ligos.m2v");
    ASSERT_TRUE(Link(camera, encoder));
    ASSERT_TRUE(m_graph->Run());
    platform::AdvanceClock(1000);
    ASSERT_TRUE(m_graph->Stop());

    testing_support::MediaProbe probe(platform::TranslatePath("C:\\Rec\\ligos.m2v").path);
    ASSERT_TRUE(probe.Opened());
    EXPECT_EQ(probe.Text("stream.0.codec_name"), "mpeg2video");
    EXPECT_EQ(probe.Number("stream.0.width"), 720);
    EXPECT_EQ(probe.Number("stream.0.height"), 480);
}

TEST_F(GoMotionWrapperTest, TheTranscoderPassesItsSettingsAndAuxiliaryValues)
{
    auto* transcode =
        Add<CGoMotionTranscodeWrapper>(CLSID_GoMotionTranscode, "Ligos GoMotion.MPG SDK Transcode Sample");
    ASSERT_NE(transcode, nullptr);
    GoMotionSettings block{};
    ASSERT_EQ(GoMotionDefaults::GoMotionDefaults7(&block, 3), S_OK);
    ASSERT_EQ(transcode->SetSettings(&block), S_OK);
    GoMotionSettings reported{};
    ASSERT_EQ(transcode->GetSettings(&reported), S_OK);
    EXPECT_EQ(std::memcmp(&reported, &block, sizeof block), 0);

    ASSERT_EQ(transcode->SetAuxValue(-1), S_OK);
    LONGLONG first = 0, second = 0;
    ASSERT_EQ(transcode->GetAuxValues(&first, &second), S_OK);
    EXPECT_EQ(first, -1) << "sign-extended";
    EXPECT_EQ(second, -1);
    EXPECT_TRUE(transcode->Call6(4));
    EXPECT_TRUE(transcode->SetFileName("C:\\Rec\\trans.mpg"));
    char name[MAX_PATH] = "untouched";
    EXPECT_EQ(transcode->GetFileName(name), E_NOTIMPL);
    EXPECT_STREQ(name, "untouched");

    PreparedClass refusing(CLSID_GoMotionTranscode, [](Filter& filter) {
        filter.Faults().Hide(IID_IGoMotionTranscode);
    });
    CGoMotionTranscodeWrapper unadded(m_graph.get(), &CLSID_GoMotionTranscode);
    EXPECT_FALSE(unadded.Init());
    EXPECT_EQ(unadded.SetAuxValue(1), E_POINTER);
    EXPECT_EQ(unadded.GetSettings(&block), E_POINTER);
}

class SnapPictureWrapperTest : public GoMotionWrapperTest {
protected:
    void SetUp() override
    {
        GoMotionWrapperTest::SetUp();
        m_snap = Add<CSnapPictureWrapper>(CLSID_OrvaneSnapPicture, "Orvane Snap Picture Filter");
        ASSERT_NE(m_snap, nullptr);
    }
    platform::dshow::ScriptedInterface& Control()
    {
        return *Filter::From(m_snap->m_pFilter)->Scripted(IID_ISnapPictureControl);
    }
    CSnapPictureWrapper* m_snap = nullptr;
};

TEST_F(SnapPictureWrapperTest, TheRequestCarriesTheTypeAndTheQualityHeldToItsRange)
{
    auto request = std::make_shared<SnapPictureRequest>();
    Control().Script(4, [request](const platform::dshow::SlotCall& call) {
        *request = *call.Argument<const SnapPictureRequest*>(1);
        return S_OK;
    });
    EXPECT_FALSE(m_snap->SnapPicture(3, "C:\\Rec\\a.bmp", 50));
    EXPECT_FALSE(m_snap->SnapPicture(1, nullptr, 50));
    EXPECT_TRUE(Control().Calls().empty()) << "type 3 and a null path make no call";
    std::string tooLong = "C:\\" + std::string(MAX_PATH, 'x');
    EXPECT_FALSE(m_snap->SnapPicture(1, tooLong.c_str(), 50)) << "a path too long for the request";
    EXPECT_TRUE(Control().Calls().empty());

    ASSERT_TRUE(m_snap->SnapPicture(5, "C:\\Rec\\a.bmp", 250));
    EXPECT_EQ(request->size, 272u);
    EXPECT_EQ(request->type, 0u);
    EXPECT_EQ(request->quality, 100);
    EXPECT_STREQ(request->path, "C:\\Rec\\a.bmp");
    ASSERT_TRUE(m_snap->SnapPicture(2, "C:\\Rec\\b.jpg", -4));
    EXPECT_EQ(request->type, 2u);
    EXPECT_EQ(request->quality, 0);
}

TEST_F(SnapPictureWrapperTest, TheFilterSavesItsLastPictureAsBmpOrJpeg)
{
    CFilterWrapper* camera = m_graph->AddByClsid(&CLSID_TestCamera, "Camera");
    ASSERT_NE(camera, nullptr);
    EXPECT_FALSE(m_snap->SnapPicture(1, "C:\\Rec\\early.bmp", 90)) << "no picture yet";
    ASSERT_TRUE(Link(camera, m_snap));
    ASSERT_TRUE(m_graph->Run());
    platform::AdvanceClock(120);
    ASSERT_TRUE(m_graph->Stop());
    ASSERT_TRUE(m_snap->SnapPicture(1, "C:\\Rec\\snap.bmp", 90));
    ASSERT_TRUE(m_snap->SnapPicture(2, "C:\\Rec\\snap.jpg", 90));

    std::ifstream bmp(platform::TranslatePath("C:\\Rec\\snap.bmp").path, std::ios::binary);
    std::vector<BYTE> bytes{std::istreambuf_iterator<char>(bmp), std::istreambuf_iterator<char>()};
    ASSERT_EQ(bytes.size(), 54u + kCameraWidth * kCameraHeight * 3);
    EXPECT_EQ(bytes[0], 'B');
    EXPECT_EQ(bytes[54], 3) << "the third picture is filled with 3";
    testing_support::MediaProbe jpeg(platform::TranslatePath("C:\\Rec\\snap.jpg").path);
    ASSERT_TRUE(jpeg.Opened());
    EXPECT_EQ(jpeg.Text("stream.0.codec_name"), "mjpeg");
    EXPECT_EQ(jpeg.Number("stream.0.width"), kCameraWidth);
}

}  // namespace
}  // namespace graph_test
