// The G.729 encoder's wrapper: the bit rate read, set and read again through
// the encoder's private interface by method number.
#include <gmock/gmock.h>

#include "G729EncoderWrapper.h"
#include "RecordingWrapperTestSupport.h"

namespace graph_test {
namespace {

using ::testing::ElementsAre;

class G729EncoderWrapperTest : public RecordingWrapperTest {
protected:
    void SetUp() override
    {
        m_encoder = Add<CG729EncoderWrapper>(CLSID_G729AudioEncoder, "G729 Encoder");
        ASSERT_NE(m_encoder, nullptr);
    }

    platform::dshow::ScriptedInterface& Settings()
    {
        return *Filter::From(m_encoder->m_pFilter)->Scripted(IID_IG729EncoderSettings);
    }

    CG729EncoderWrapper* m_encoder = nullptr;
};

TEST_F(G729EncoderWrapperTest, TheRateIsSetBetweenTwoReadings)
{
    ASSERT_TRUE(m_encoder->SetBitRate(44100));
    EXPECT_THAT(CallsTo(m_encoder, "IG729EncoderSettings"),
                ElementsAre("IG729EncoderSettings[5]()", "IG729EncoderSettings[6](44100)", "IG729EncoderSettings[5]()"));
    int rate = 0;
    ASSERT_TRUE(m_encoder->GetBitRate(&rate));
    EXPECT_EQ(rate, 44100);
}

TEST_F(G729EncoderWrapperTest, ARefusedRateFails)
{
    Settings().Return(6, S_FALSE);
    EXPECT_TRUE(m_encoder->SetBitRate(8000)) << "S_FALSE is not negative";
    Settings().Return(6, E_INVALIDARG);
    EXPECT_FALSE(m_encoder->SetBitRate(8000));
    Settings().Return(5, E_FAIL);
    int rate = 0;
    EXPECT_FALSE(m_encoder->GetBitRate(&rate));
}

}  // namespace
}  // namespace graph_test
