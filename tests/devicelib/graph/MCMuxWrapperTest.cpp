// The vendor multiplexer's wrapper: the calls of the main road by method
// number, the output file's name, the plain forwarders, and a multiplexer
// without one of its three interfaces failing as a whole.
#include <gmock/gmock.h>

#include <cstring>
#include <memory>

#include "MCMuxWrapper.h"
#include "RecordingWrapperTestSupport.h"

namespace graph_test {
namespace {

using ::testing::ElementsAre;

class MCMuxWrapperTest : public RecordingWrapperTest {
protected:
    void SetUp() override { RegisterModules({"mcmuxmpeg.ax"}); }

    CMCMuxWrapper* AddMux() { return Add<CMCMuxWrapper>(CLSID_MCMultiplexer, "MainConcept Demo MPEG Multiplexer"); }
};

TEST_F(MCMuxWrapperTest, TheStreamTypeAndTheSoundSyncGoByMethodNumber)
{
    CMCMuxWrapper* mux = AddMux();
    ASSERT_NE(mux, nullptr);
    EXPECT_TRUE(mux->m_bRefreshPins);
    EXPECT_TRUE(mux->SetStreamType(MC_STREAM_MPEG2));
    EXPECT_TRUE(mux->SetAudioSyncOnFirstVideo(1));
    EXPECT_FALSE(mux->SetStreamType(7)) << "the multiplexer knows types 0 to 4";
    EXPECT_THAT(CallsTo(mux, "IMCMuxSettings"), ElementsAre("IMCMuxSettings[8](2)", "IMCMuxSettings[8](7)"));
    EXPECT_THAT(CallsTo(mux, "IMCMuxParams"), ElementsAre("IMCMuxParams[4](37, 1)"));
}

TEST_F(MCMuxWrapperTest, TheOutputFileNameGoesThroughTheFileSink)
{
    CMCMuxWrapper* mux = AddMux();
    ASSERT_NE(mux, nullptr);
    char name[MAX_PATH];
    std::memset(name, '#', sizeof name);
    ASSERT_TRUE(mux->GetFileName(name));
    EXPECT_STREQ(name, "") << "no file yet";
    ASSERT_TRUE(mux->SetFileName("C:\\Rec\\take.mpg"));
    ASSERT_TRUE(mux->GetFileName(name));
    EXPECT_STREQ(name, "C:\\Rec\\take.mpg");
    EXPECT_FALSE(mux->SetFileName(nullptr)) << "the filter refuses a null name";
}

TEST_F(MCMuxWrapperTest, TheForwardersPassTheirArgumentsToTheirMethods)
{
    CMCMuxWrapper* mux = AddMux();
    ASSERT_NE(mux, nullptr);
    auto record = std::make_shared<std::vector<BYTE>>();
    Filter::From(mux->m_pFilter)->Scripted(IID_IMCMuxSettings)->Script(6, [record](const platform::dshow::SlotCall& call) {
        const auto* bytes = call.Argument<const BYTE*>(0);
        record->assign(bytes, bytes + MC_MUX_SETTINGS_RECORD_SIZE);
        return S_OK;
    });
    MCMuxSettingsRecord sent{};
    for (size_t i = 0; i < sizeof sent.bytes; ++i) sent.bytes[i] = static_cast<BYTE>(i + 1);

    EXPECT_TRUE(mux->MuxSettings4(5));
    EXPECT_TRUE(mux->MuxSettings5(6));
    EXPECT_TRUE(mux->MuxSettings6(sent));
    EXPECT_TRUE(mux->MuxSettings7(1, 2));
    EXPECT_TRUE(mux->MuxParams4(9, 10));
    EXPECT_THAT(CallsTo(mux, "IMCMuxSettings"), ElementsAre("IMCMuxSettings[4](5)", "IMCMuxSettings[5](6)",
                                                            "IMCMuxSettings[6]()", "IMCMuxSettings[7](1, 2)"));
    EXPECT_THAT(CallsTo(mux, "IMCMuxParams"), ElementsAre("IMCMuxParams[4](9, 10)"));
    EXPECT_EQ(*record, std::vector<BYTE>(std::begin(sent.bytes), std::end(sent.bytes)));

    LONG value = 0;
    ASSERT_TRUE(mux->SetStreamType(MC_STREAM_DVD));
    ASSERT_TRUE(mux->MuxSettings3(&value));
    EXPECT_EQ(value, MC_STREAM_DVD);
    ASSERT_TRUE(mux->MuxParams3(9, &value));
    EXPECT_EQ(value, 10);
}

TEST_F(MCMuxWrapperTest, AMultiplexerWithoutOneOfItsInterfacesIsNotAddedAndIsNotCalled)
{
    for (const IID& missing : {IID_IMCMuxSettings, IID_IMCMuxParams, IID_IFileSinkFilter}) {
        PreparedClass prepared(CLSID_MCMultiplexer, [&](Filter& mux) { mux.Faults().Hide(missing); });
        EXPECT_EQ(AddMux(), nullptr);
        EXPECT_FALSE(GraphHolds("MainConcept Demo MPEG Multiplexer"));

        CMCMuxWrapper unadded(m_graph.get(), &CLSID_MCMultiplexer);
        EXPECT_FALSE(unadded.Init());
        EXPECT_FALSE(unadded.SetStreamType(MC_STREAM_MPEG2));
        EXPECT_FALSE(unadded.SetAudioSyncOnFirstVideo(1));
        EXPECT_THAT(CallsTo(&unadded, "IMCMux"), ::testing::IsEmpty());
    }
}

}  // namespace
}  // namespace graph_test
